#include "app/desk_kit/widgets/desk_scan_kit.h"

#include <gtest/gtest.h>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskScanKitTest, TradingDayFactsCalloutAndMeter) {
  test::UiTester t({.width = 1280, .height = 700, .dark = true});
  int clears = 0;
  t.mount(ui::column({
      DeskScanTradingDay{.date = CalendarDay{2025, 3, 5}, .latest = true}.build(),
      DeskScanTradingDay{.date = std::nullopt, .latest = true}.build(),
      DeskScanTradingDay{
          .date = CalendarDay{2025, 3, 4}, .latest = false, .onClear = [&] { ++clears; }}
          .build(),
      DeskScanCallout{.title = "Oversold", .body = std::string("RSI under 30"), .icon = "activity"}
          .build(),
      DeskScanFacts{.facts = {{"RSI", "28.5", std::nullopt}, {"Zone", "Oversold", std::nullopt}}}
          .build(),
      DeskScanFacts{}.build(),
      DeskScanMeter{.value = 28.5,
                    .label = "28.5",
                    .color = Color::hex(0x16A34A),
                    .band = std::make_pair(30.0, 70.0)}
          .build(),
      DeskScanTag{.text = "Near support", .color = Color::hex(0x16A34A), .icon = "shield"}.build(),
  }));
  // With the latest flag and a date: the date, and no "Latest" control.
  EXPECT_TRUE(t.hasText(DeskFormat::day(DeskFormat::localDate(2025, 3, 5))));
  EXPECT_TRUE(t.hasText("Latest session"));
  EXPECT_EQ(
      t.findAll([](Gtk::Widget* w) { return w->get_name() == "scan-trading-day-latest"; }).size(),
      1u);
  ASSERT_TRUE(t.tap("scan-trading-day-latest"));
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(t.hasText("RSI under 30"));
  EXPECT_TRUE(t.hasText("Oversold"));
  EXPECT_TRUE(t.hasText("Near support"));
  t.screenshot("desk_scan_kit_dark");
}

}  // namespace
}  // namespace veltaro
