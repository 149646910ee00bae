#include "app/core/widgets_logic/date_picker_logic.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using D = CalendarDay;

std::vector<std::string> labels(const std::vector<QuickChoice>& q) {
  std::vector<std::string> out;
  for (const auto& c : q) out.push_back(c.label);
  return out;
}

TEST(DatePickerLogic, OpeningDayIsClamped) {
  EXPECT_EQ(clampInitialDay({2019, 5, 1}, {2020, 1, 1}, {2020, 12, 31}), (D{2020, 1, 1}));
  EXPECT_EQ(clampInitialDay({2021, 5, 1}, {2020, 1, 1}, {2020, 12, 31}), (D{2020, 12, 31}));
  EXPECT_EQ(clampInitialDay({2020, 5, 1}, {2020, 1, 1}, {2020, 12, 31}), (D{2020, 5, 1}));
  // First after last: the last day wins.
  EXPECT_EQ(clampInitialDay({2020, 5, 1}, {2021, 1, 1}, {2020, 12, 31}), (D{2020, 12, 31}));
}

TEST(DatePickerLogic, QuickChoices) {
  const D today{2025, 3, 31};
  DatePickerModel wide(today, {1900, 1, 1}, {2100, 1, 1});
  auto q = wide.quickChoices(today);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[1].day, (D{2025, 3, 30}));
  EXPECT_EQ(q[2].day, (D{2025, 3, 24}));
  EXPECT_EQ(q[3].day, (D{2025, 3, 3}));                                 // 31 February rolls over
  EXPECT_EQ(wide.quickChoices({2024, 3, 31})[3].day, (D{2024, 3, 2}));  // leap year
  EXPECT_EQ(wide.quickChoices({2025, 1, 15})[3].day, (D{2024, 12, 15}));

  // Last day in the past: "Today" is the last day and the others count back from it.
  DatePickerModel past(today, {2020, 1, 1}, {2024, 6, 10});
  auto p = past.quickChoices(today);
  EXPECT_EQ(p[0], (QuickChoice{"Today", {2024, 6, 10}}));
  EXPECT_EQ(p[1].day, (D{2024, 6, 9}));

  // First day later than yesterday: only "Today".
  DatePickerModel recent(today, today, {2100, 1, 1});
  EXPECT_EQ(labels(recent.quickChoices(today)), (std::vector<std::string>{"Today"}));

  // Every candidate rejected: no row at all.
  DatePickerModel none(today, {1900, 1, 1}, {2100, 1, 1}, [](const D& d) { return d.day == 7; });
  EXPECT_TRUE(none.quickChoices(today).empty());
}

TEST(DatePickerLogic, PickingAndMonthNavigation) {
  auto weekdaysOnly = [](const D& d) {
    int w = d.weekdayFromSunday();
    return w != 0 && w != 6;
  };
  // 1 March 2025 is a Saturday: the initial day is still selected although rejected.
  DatePickerModel m({2025, 3, 1}, {2025, 1, 31}, {2025, 4, 15}, weekdaysOnly);
  EXPECT_EQ(m.selected(), (D{2025, 3, 1}));
  EXPECT_FALSE(m.isSelectable(m.selected()));
  EXPECT_FALSE(m.pick({2025, 3, 2}));   // Sunday
  EXPECT_FALSE(m.pick({2025, 4, 16}));  // after the last day
  EXPECT_EQ(m.selected(), (D{2025, 3, 1}));

  // A quick choice in another month turns the grid there.
  EXPECT_TRUE(m.pick({2025, 2, 28}));
  EXPECT_EQ(m.month(), (D{2025, 2, 1}));

  // Month arrows: January holds the first day (its last day), April the last.
  EXPECT_TRUE(m.canShowPrevious());
  EXPECT_TRUE(m.shiftMonth(-1));
  EXPECT_EQ(m.month(), (D{2025, 1, 1}));
  EXPECT_FALSE(m.canShowPrevious());
  EXPECT_FALSE(m.shiftMonth(-1));
  EXPECT_EQ(m.selected(), (D{2025, 2, 28}));  // shifting never changes the selection
  EXPECT_TRUE(m.shiftMonth(3));
  EXPECT_EQ(m.month(), (D{2025, 4, 1}));
  EXPECT_FALSE(m.canShowNext());
  EXPECT_FALSE(m.shiftMonth(1));
}

TEST(DatePickerLogic, MonthGridAndFormats) {
  EXPECT_EQ(monthGrid({2025, 6, 20}).leadingBlanks, 0);  // starts on a Sunday
  EXPECT_EQ(monthGrid({2025, 2, 1}).leadingBlanks, 6);   // starts on a Saturday
  EXPECT_EQ(monthGrid({2100, 2, 1}).days, 28);
  EXPECT_EQ(monthGrid({2000, 2, 1}).days, 29);
  EXPECT_EQ(monthGrid({2024, 2, 1}).cells(), 4 + 29);
  EXPECT_EQ(formatWeekdayDayMonth({2025, 3, 5}), "Wed, 5 Mar");
  EXPECT_EQ(formatMonthYear({2025, 3, 5}), "March 2025");
  EXPECT_EQ(formatDdMmYyyy({2025, 3, 5}), "05/03/2025");
  EXPECT_EQ(CalendarDay::normalised(2025, 0, 31), (D{2024, 12, 31}));
  EXPECT_EQ(CalendarDay::fromSerial(D{1900, 1, 1}.serial()), (D{1900, 1, 1}));
}

}  // namespace
}  // namespace veltaro
