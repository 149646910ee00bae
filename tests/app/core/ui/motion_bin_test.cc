// A popped-in child fades in as it grows; its way out shrinks and fades it to nothing, on the
// app's animation time.
#include "app/core/ui/motion_bin.h"

#include <gtest/gtest.h>
#include <gtkmm/widget.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(MotionBinTest, PopInFadesInAndPopOutFadesAway) {
  test::UiTester t({.width = 300, .height = 200});
  test::ManualAnimations frames(t);
  Gtk::Widget* in = popIn(ui::text("Top stories"), 300, Curve::easeOutBack, 0.6, true);
  Gtk::Widget* out = popOut(ui::text("Leaving"), 300, Curve::linear, 0.6);
  Gtk::Widget* plain = popIn(ui::text("Plain"), 300);
  t.mount(ui::column({in, out, plain}));
  frames.advance(0);
  EXPECT_NEAR(in->get_opacity(), 0, 0.01);
  EXPECT_NEAR(out->get_opacity(), 1, 0.01);
  EXPECT_NEAR(plain->get_opacity(), 1, 0.01);  // without a fade only the scale moves
  frames.advance(30);  // early: the overshooting curve passes 1 before the middle
  EXPECT_GT(in->get_opacity(), 0.1);
  EXPECT_LT(in->get_opacity(), 1);
  frames.advance(120);
  EXPECT_NEAR(out->get_opacity(), 0.5, 0.05);
  frames.advance(160);
  EXPECT_NEAR(in->get_opacity(), 1, 0.01);
  EXPECT_NEAR(out->get_opacity(), 0, 0.01);
}

}  // namespace
}  // namespace veltaro
