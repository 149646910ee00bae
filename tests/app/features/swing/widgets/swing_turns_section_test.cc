// The turns section's rows keep their date line whole: on a narrow row it is drawn smaller, not
// cut short.
#include <gtest/gtest.h>

#include <chrono>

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

}  // namespace
}  // namespace veltaro
