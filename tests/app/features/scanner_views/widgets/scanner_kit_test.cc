/*
 * Mounts columns of built scanner widgets in a UiTester, checks the texts they show, then taps
 * them by name or label. The callbacks write into locals of the test, so a tap's effect is read
 * back as a count or a list of values. Taps that must reach nothing are expected to return false,
 * and the counters read afterwards confirm it. Each test ends with a screenshot, one in the dark
 * theme and one in the light.
 */
#include "app/features/scanner_views/widgets/scanner_kit.h"

#include <gtest/gtest.h>

#include "app/core/ui/builders.h"
#include "app/features/scanner_views/widgets/live_scanner_bar.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(ScannerKitTest, DateChipSolidButtonAndCards) {
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  int picks = 0, clears = 0, taps = 0, retries = 0;
  t.mount(ui::column({
      ScannerHero{.icon = "activity",
                  .title = "RSI Filter",
                  .subtitle = "Momentum at a glance",
                  .onLearn = [] {}}
          .build(),
      ScannerDateSelector{.date = std::nullopt,
                          .isLatest = false,
                          .onPick = [&] { ++picks; },
                          .onClear = [&] { ++clears; }}
          .build(),
      ScannerDateSelector{.date = CalendarDay{2025, 3, 2},
                          .isLatest = false,
                          .onPick = [&] { ++picks; },
                          .onClear = [&] { ++clears; }}
          .build(),
      ScannerSolidButton{.label = "Scan", .onTap = [&] { ++taps; }, .loading = true}.build(),
      ScannerSolidButton{.label = "Apply", .onTap = [&] { ++taps; }, .enabled = false}.build(),
      ScannerErrorCard{
          .title = "Couldn't scan", .message = "Network error", .onRetry = [&] { ++retries; }}
          .build(),
      ScannerEmptyCard{.title = "No stocks", .message = "Try another zone", .icon = "search-x"}
          .build(),
      ScannerSheetActionBar{.onReset = [] {}, .onApply = [&] { ++taps; }}.build(),
  }));
  // No day: "Latest" and no clear control, whatever the flag says; a chosen day can be cleared.
  EXPECT_TRUE(t.hasText("Latest"));
  EXPECT_TRUE(t.hasText("2nd Mar"));
  // Both selectors pass onClear, so a single match shows that the control hangs on the date and
  // not on the callback.
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name() == "scanner-date-clear"; }).size(),
            1u);
  ASSERT_TRUE(t.tap("scanner-date-clear"));
  EXPECT_EQ(clears, 1);
  // A loading or disabled solid button takes no taps.
  EXPECT_FALSE(t.tap("Scan"));
  EXPECT_FALSE(t.tap("Apply"));
  ASSERT_TRUE(t.tap("Show results"));
  // Scan, Apply and Show results share this counter, so 1 also shows that the two refused taps ran
  // nothing.
  EXPECT_EQ(taps, 1);
  ASSERT_TRUE(t.tap("Try again"));
  EXPECT_EQ(retries, 1);
  t.screenshot("scanner_kit_dark");
}

TEST(ScannerKitTest, LiveBarShowsCountFreshnessAndPace) {
  test::UiTester t({.width = 420, .height = 700, .dark = false});
  std::vector<bool> changes;
  t.mount(ui::column({
      LiveModeRail{.live = false,
                   .marketOpen = true,
                   .onChanged = [&](bool live) { changes.push_back(live); }}
          .build(),
      LiveResultHeader{
          .count = 0, .noun = "stock", .live = false, .settledDate = CalendarDay{2025, 3, 5}}
          .build(),
      LiveResultHeader{.count = 1, .noun = "signal", .live = true, .scanning = true}.build(),
      VolumePaceBanner{.pace = 0.456}.build(),
  }));
  // A count of 0 takes the plural; the header with a count of 1 keeps "signal" as given.
  EXPECT_TRUE(t.hasText("stocks"));
  EXPECT_TRUE(t.hasText("Mar 5, 2025"));
  EXPECT_TRUE(t.hasText("signal"));
  EXPECT_TRUE(t.hasText("Updating"));
  // 0.456 is 45.6 %, which rounds up to 46; cutting off the fraction would give 45.
  EXPECT_TRUE(t.hasText(
      "46% of a typical day traded so far. Figures estimate the full day and settle at 3:00 PM."));
  // The callback only records the value and nothing rebuilds the rail, so it still stands at live
  // = false when the settled pill is tapped next.
  ASSERT_TRUE(t.tap("pill:__live__"));
  ASSERT_TRUE(t.tap("pill:settled"));  // already chosen: nothing
  EXPECT_EQ(changes, std::vector<bool>{true});
  t.screenshot("live_scanner_bar_light");
}

}  // namespace
}  // namespace veltaro
