#include "app/core/ui/cross_fade.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/settings.h>

#include <algorithm>
#include <vector>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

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

}  // namespace
}  // namespace veltaro
