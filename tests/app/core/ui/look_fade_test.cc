#include "app/core/ui/look_fade.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>

#include <cstdlib>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/patch.h"
#include "tests/support/ui/drawn_colour.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::redInTheMiddle;

// A look that fills its place: opaque red, or green at half cover.
Gtk::Widget* solidRed() {
  return ui::paint([](const Cairo::RefPtr<Cairo::Context>& cr, double, double) {
    cr->set_source_rgb(1, 0, 0);
    cr->paint();
  });
}
Gtk::Widget* seeThroughGreen() {
  return ui::paint([](const Cairo::RefPtr<Cairo::Context>& cr, double, double) {
    cr->set_source_rgba(0, 1, 0, 0.5);
    cr->paint();
  });
}

Gtk::Widget* filling(Gtk::Widget* w) {
  w->set_hexpand(true);
  w->set_vexpand(true);
  return w;
}

TEST(LookFade, TheLookBlendsOnTheTestersClockAndRestsOnTheChosenOneAlone) {
  test::UiTester t({.width = 200, .height = 120});
  test::ManualAnimations clock(t);
  auto* fade = ui::lookFade(solidRed(), seeThroughGreen(), false,
                            {.durationMs = 200, .curve = Curve::linear});
  t.mount(filling(fade));
  const int underGreen = [&] {
    // The chosen look alone: half the window's ground shows through it.
    fade->choose(true, false);
    t.pump();
    return redInTheMiddle(t.window());
  }();
  fade->choose(false, false);
  t.pump();
  ASSERT_EQ(redInTheMiddle(t.window()), 255);

  fade->choose(true);
  t.pump();  // the first frame starts the run
  EXPECT_EQ(redInTheMiddle(t.window()), 255);
  clock.advance(100);
  EXPECT_NEAR(fade->share(), 0.5, 0.05);
  // Half the red, and a quarter of the ground where neither look covers.
  EXPECT_NEAR(redInTheMiddle(t.window()), 128 + underGreen / 2, 12);
  clock.advance(100);
  ASSERT_TRUE(t.pumpUntil([&] { return fade->share() == 1; }, 3000));
  // No red under the chosen look's see-through fill: the plain look is gone, not covered.
  EXPECT_NEAR(redInTheMiddle(t.window()), underGreen, 3);
  EXPECT_FALSE(fade->plainLook().get_mapped());
}

TEST(LookFade, APatchMovesTheShownHolderAndARebuiltOneCarriesTheRunOn) {
  test::UiTester t({.width = 200, .height = 120});
  test::ManualAnimations clock(t);
  auto share = std::make_shared<ui::CarriedTween>(200, Curve::linear);
  auto build = [&](bool chosen) {
    return ui::lookFade(ui::text("Levels"), ui::text("Levels"), chosen, {.share = share});
  };
  auto* holder = dynamic_cast<Gtk::Box*>(ui::column({build(false)}));
  ASSERT_NE(holder, nullptr);
  t.mount(holder);
  auto* shown = dynamic_cast<ui::LookFade*>(holder->get_children().front());
  ASSERT_NE(shown, nullptr);

  // The choice of a fresh build reaches the holder on screen, which stays and moves.
  Gtk::Widget* fresh = ui::column({build(true)});
  ASSERT_TRUE(ui::patchAndFree(*holder, fresh));
  EXPECT_EQ(holder->get_children().front(), shown);
  t.pump();
  clock.advance(100);
  EXPECT_NEAR(shown->share(), 0.5, 0.05);

  // A holder built anew part-way (the old one dropped) starts where the run stands.
  ui::discard(shown);
  auto* rebuilt = build(true);
  EXPECT_NEAR(rebuilt->share(), 0.5, 0.05);
  holder->pack_start(*rebuilt);
  t.pump();
  clock.advance(100);
  ASSERT_TRUE(t.pumpUntil([&] { return rebuilt->share() == 1; }, 3000));
  EXPECT_TRUE(rebuilt->chosen());
}

}  // namespace
}  // namespace veltaro
