#include "app/core/ui/cross_fade.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/settings.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/core/ui/builders.h"
#include "tests/support/ui/drawn_colour.h"
#include "tests/support/ui/toolkit_complaints.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::redInTheMiddle;

struct AnimationsOff {
  AnimationsOff() { Gtk::Settings::get_default()->property_gtk_enable_animations() = false; }
  ~AnimationsOff() { Gtk::Settings::get_default()->property_gtk_enable_animations() = true; }
};

TEST(CrossFade, TheOldChildGoesWhenTheFadeEndsOrAtOnceWithAnimationsOff) {
  test::UiTester t({.width = 300, .height = 200});
  auto* fade = ui::crossFade(ui::text("first"), {.durationMs = 200});
  t.mount(ui::column({fade}));
  fade->switchTo(ui::text("second"));
  t.pump();
  EXPECT_TRUE(fade->animating());
  EXPECT_TRUE(t.hasText("first"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("first"); }, 3000));
  EXPECT_TRUE(t.hasText("second"));

  AnimationsOff off;
  fade->switchTo(ui::text("third"));
  EXPECT_FALSE(fade->animating());
  EXPECT_FALSE(t.hasText("second"));
  fade->switchTo(nullptr);
  t.pump();
  int minimum = 0, natural = 0;
  fade->get_preferred_height(minimum, natural);
  EXPECT_EQ(natural, 0);
}

// A picture taken of a part with a layout pending (a part rebuilt during the same event, then a
// fade begun) lays it out first: drawn as it is, with no complaint from the toolkit.
TEST(PictureFade, APartWithALayoutPendingIsLaidOutBeforeItsPicture) {
  test::UiTester t({.width = 300, .height = 200});
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  box->show();
  t.mount(box);
  t.settle();
  test::ToolkitComplaints complaints;
  auto* late = Gtk::make_managed<Gtk::DrawingArea>();
  late->set_size_request(120, 40);
  late->show();
  box->pack_start(*late, false, false);  // laid out only at the next frame
  ui::PictureFade fade;
  bool changed = false;
  fade.run(*box, 200, Curve::linear, [&] { changed = true; });
  EXPECT_TRUE(changed);
  EXPECT_EQ(late->get_allocated_height(), 40);
  EXPECT_TRUE(complaints.messages().empty()) << complaints.text();
}

TEST(PictureFade, TheOldLookFadesOutOverTheNewOneOnTheFrames) {
  test::UiTester t({.width = 300, .height = 200});
  test::ManualAnimations clock(t);
  auto red = std::make_shared<double>(0.0);
  auto* area = Gtk::make_managed<Gtk::DrawingArea>();
  area->signal_draw().connect([red](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->set_source_rgb(*red, 0, 0);
    cr->paint();
    return true;
  });
  area->set_hexpand(true);
  area->set_vexpand(true);
  area->show();
  t.mount(area);
  auto paint = [&](double to) {
    *red = to;
    area->queue_draw();
  };
  auto near = [&](int want) {
    return t.pumpUntil([&] { return std::abs(redInTheMiddle(t.window()) - want) <= 6; }, 3000);
  };

  ui::PictureFade fade;
  fade.run(t.window(), 300, Curve::linear, [&] { paint(1.0); });
  EXPECT_EQ(*red, 1.0);  // the change is made at once, under the picture
  EXPECT_TRUE(fade.running());
  t.pump();  // the first frame starts the run
  EXPECT_TRUE(near(0));
  clock.advance(150);
  EXPECT_TRUE(near(128));
  // A change during the fade starts again from what shows: half red fading to black.
  fade.run(t.window(), 300, Curve::linear, [&] { paint(0.0); });
  t.pump();
  EXPECT_TRUE(near(128));
  clock.advance(150);
  EXPECT_TRUE(near(64));
  clock.advance(200);
  ASSERT_TRUE(t.pumpUntil([&] { return !fade.running(); }, 3000));
  EXPECT_TRUE(near(0));

  // With animations off the change shows at once.
  AnimationsOff off;
  fade.run(t.window(), 300, Curve::linear, [&] { paint(1.0); });
  EXPECT_FALSE(fade.running());
  EXPECT_TRUE(near(255));
}

}  // namespace
}  // namespace veltaro
