// The turns section's rows keep their date line whole: on a narrow row it is drawn smaller, not
// cut short. The trend track's knob moves on from where it rested.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/swing/widgets/swing_detail_widgets.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

Day march(int day) {
  return std::chrono::sys_days(std::chrono::year{2024} / 3 / day);
}

TEST(SwingTurnsSection, AConfirmedTurnsDateLineShrinksToFitANarrowRow) {
  SwingAnalysis a;
  a.symbol = "NABIL";
  SwingPoint p;
  p.date = march(4);
  p.confirmedOn = march(12);
  p.price = 1234.5;
  p.isHigh = true;
  p.label = "HH";
  a.swings = {p};
  test::UiTester t({.width = 200, .height = 600});
  t.mount(swingTurnsSection(a));
  t.settle();
  auto* when = dynamic_cast<DeskFitText*>(t.find("swing-turn-when"));
  ASSERT_NE(when, nullptr);
  EXPECT_NE(when->text().find("  \u00b7  confirmed "), std::string::npos) << when->text();
  EXPECT_LT(when->lastScale(), 1.0);
}

// The section's structure ladder is 120 design units high, on the phone scale.
TEST(SwingTurnsSection, TheStructureLadderFollowsThePhoneScale) {
  SwingAnalysis a;
  a.symbol = "NABIL";
  SwingPoint p;
  p.date = march(4);
  p.price = 1234.5;
  p.isHigh = true;
  p.label = "HH";
  a.swings = {p};
  for (double scale : {1.0, 1.25}) {
    SCOPED_TRACE(scale);
    test::UiTester t({.width = 360, .height = 800});
    const double factor = ScreenScale::factor();
    ScreenScale::set(scale);
    Gtk::Widget* section = swingTurnsSection(a);
    ScreenScale::set(factor);
    t.mount(section);
    t.settle();
    ASSERT_NE(t.find("swing-structure"), nullptr);
    EXPECT_EQ(t.find("swing-structure")->get_allocated_height(), std::lround(120 * scale));
  }
}

// The trend track's knob enters from "Unsettled"; shown again under its key it rests where it
// was, and with another trend it moves on from there rather than from the middle again.
TEST(SwingTrendTrack, AKnobMovesOnFromWhereItRested) {
  const std::string key = "test-swing-track-knob";
  EXPECT_EQ(swingTrackStart(key, 1.0), 0.5);  // first shown: out from the middle
  EXPECT_EQ(swingTrackStart(key, 1.0), 1.0);  // the same trend again: at rest
  EXPECT_EQ(swingTrackStart(key, 0.0), 1.0);  // a falling trend: from "Rising" down
  EXPECT_EQ(swingTrackStart(key, 0.5), 0.0);
  EXPECT_EQ(swingTrackStart("", 1.0), 0.5);  // without a key it always enters
  EXPECT_EQ(swingTrackStart("", 1.0), 0.5);
}

}  // namespace
}  // namespace veltaro
