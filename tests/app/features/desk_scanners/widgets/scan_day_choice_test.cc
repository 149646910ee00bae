// The trading-day control of a scanner page that opens the calendar itself: the scan's day on
// the calendar and back, and the phone chip and the desktop picker handing the page "none" when
// the choice is cleared (and nothing while disabled); with the query's sort-direction toggle.
#include "app/features/desk_scanners/widgets/scan_day_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using std::chrono::sys_days;
using Days = std::vector<std::optional<sys_days>>;

TEST(ScanDayChoiceTest, TheScanDayOnTheCalendarAndBack) {
  const sys_days day{std::chrono::year{2025} / 3 / 5};
  EXPECT_EQ(calendarDayOfScan(day), (CalendarDay{2025, 3, 5}));
  EXPECT_EQ(scanDayOf(CalendarDay{2025, 3, 5}), day);
  EXPECT_EQ(calendarDayOfScan(std::nullopt), std::nullopt);
  EXPECT_EQ(scanDayOf(CalendarDay{1969, 12, 31}), sys_days{std::chrono::days{-1}});
}

TEST(ScanDayChoiceTest, ClearingTellsThePageNone) {
  test::UiTester t({.width = 1280, .height = 500, .dark = false});
  Days told;
  ScanDayChoice choice{.shown = sys_days{std::chrono::year{2025} / 3 / 2},
                       .latest = false,
                       .onDay = [&](std::optional<sys_days> d) { told.push_back(d); }};
  t.mount(ui::column({choice.phoneChip(), choice.deskPicker()}));
  EXPECT_TRUE(t.hasText("2nd Mar"));
  ASSERT_TRUE(t.tap("scanner-date-clear"));
  ASSERT_TRUE(t.tap("desk-trading-day-clear"));
  EXPECT_EQ(told, (Days{std::nullopt, std::nullopt}));

  // While a scan runs the controls take no taps.
  choice.enabled = false;
  t.mount(ui::column({choice.phoneChip(), choice.deskPicker()}));
  t.tap("scanner-date-clear");
  t.tap("desk-trading-day-clear");
  EXPECT_EQ(told.size(), 2u);

  // The latest session offers nothing to clear.
  choice.latest = true;
  choice.enabled = true;
  t.mount(ui::column({choice.phoneChip(), choice.deskPicker()}));
  EXPECT_TRUE(t.hasText("Latest session"));
  EXPECT_EQ(t.find("desk-trading-day-clear"), nullptr);
}

TEST(ScanDayChoiceTest, TheSortToggleHandsTheOtherDirection) {
  test::UiTester t({.width = 1280, .height = 500, .dark = true});
  std::vector<std::string> set;
  auto onSet = [&](const std::string& d) { set.push_back(d); };
  t.mount(DeskSortDirectionButton::toggling("desc", onSet).build());
  ASSERT_TRUE(t.tap("desk-sort-direction"));
  t.mount(DeskSortDirectionButton::toggling("asc", onSet).build());
  ASSERT_TRUE(t.tap("desk-sort-direction"));
  EXPECT_EQ(set, (std::vector<std::string>{"asc", "desc"}));
  EXPECT_TRUE(DeskSortDirectionButton::toggling("desc", onSet).descending);
  EXPECT_FALSE(DeskSortDirectionButton::toggling("", onSet).descending);
}

}  // namespace
}  // namespace veltaro
