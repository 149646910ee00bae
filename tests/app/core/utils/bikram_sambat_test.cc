// The Bikram Sambat table: new-year days against the published Gregorian dates, round trips
// over the whole table, and the edges where it ends.
#include "app/core/utils/bikram_sambat.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(BikramSambat, NewYearDaysMatchThePublishedDates) {
  const struct {
    int bsYear;
    CalendarDay gregorian;
  } cases[] = {
      {2070, {2013, 4, 14}}, {2071, {2014, 4, 14}}, {2072, {2015, 4, 14}}, {2073, {2016, 4, 13}},
      {2074, {2017, 4, 14}}, {2075, {2018, 4, 14}}, {2076, {2019, 4, 14}}, {2077, {2020, 4, 13}},
      {2078, {2021, 4, 14}}, {2079, {2022, 4, 14}}, {2080, {2023, 4, 14}}, {2081, {2024, 4, 13}},
      {2082, {2025, 4, 14}}, {2083, {2026, 4, 14}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bsYear);
    EXPECT_EQ(bsToGregorian({c.bsYear, 1, 1}), c.gregorian);
    EXPECT_EQ(gregorianToBs(c.gregorian), (BsDate{c.bsYear, 1, 1}));
    EXPECT_EQ(gregorianToBs(c.gregorian.plusDays(-1)).value_or(BsDate{}).month,
              c.bsYear == 2070 ? 1 : 12);
  }
}

TEST(BikramSambat, KnownDaysAndRoundTrips) {
  EXPECT_EQ(bsToGregorian({2081, 4, 7}), (CalendarDay{2024, 7, 22}));
  EXPECT_EQ(bsToGregorian({2083, 9, 4}), (CalendarDay{2026, 12, 19}));
  for (CalendarDay d{2013, 4, 14}; d < CalendarDay{2034, 4, 1}; d = d.plusDays(1)) {
    const auto bs = gregorianToBs(d);
    ASSERT_TRUE(bs) << formatDdMmYyyy(d);
    ASSERT_EQ(bsToGregorian(*bs), d);
  }
}

TEST(BikramSambat, OutsideTheTableIsNone) {
  EXPECT_FALSE(gregorianToBs({2013, 4, 13}));
  EXPECT_FALSE(bsToGregorian({2069, 12, 30}));
  EXPECT_FALSE(bsToGregorian({2081, 1, 32}));
  EXPECT_FALSE(bsToGregorian({2081, 13, 1}));
  EXPECT_FALSE(bsToGregorian({bsLastYear() + 1, 1, 1}));
  EXPECT_EQ(bsDaysInMonth(2081, 0), 0);
  EXPECT_EQ(formatBsDate({2081, 4, 7}), "2081-04-07");
  EXPECT_EQ(bsMonthName(9), "Poush");
  // 18:30 UTC on 18 December is already the 19th in Nepal.
  const long long utc = CalendarDay{2026, 12, 18}.serial() * 86400 + 18 * 3600 + 30 * 60;
  EXPECT_EQ(bsTodayInNepal(utc), (BsDate{2083, 9, 4}));
}

}  // namespace
}  // namespace veltaro
