// The Bikram Sambat table: new-year days against the published Gregorian dates, round trips
// over the whole table, and the edges where it ends.
#include "app/core/utils/bikram_sambat.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

// Reference data taken from published Bikram Sambat calendars: the length of every month and the
// Gregorian day of chosen BS days. Up to 2083 the calendar is published; later years are the
// projection that most published tables share.
struct YearMonths {
  int year;
  // The array is zero-based while BS months count from 1, so month m is found at days[m - 1].
  int days[12];
};
// These literals are typed out apart from the code under test, so a wrong length there can't
// confirm itself. A row's sum carries the calendar to the next new year: 2081 adds up to 366,
// which takes 13 April 2024 to 14 April 2025, the first day of 2082.
const YearMonths kPublishedMonths[] = {
    {2070, {31, 31, 31, 32, 31, 31, 29, 30, 30, 29, 30, 30}},
    {2071, {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}},
    {2072, {31, 32, 31, 32, 31, 30, 30, 29, 30, 29, 30, 30}},
    {2073, {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 31}},
    {2074, {31, 31, 31, 32, 31, 31, 30, 29, 30, 29, 30, 30}},
    {2075, {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}},
    {2076, {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 30}},
    {2077, {31, 32, 31, 32, 31, 30, 30, 30, 29, 30, 29, 31}},
    {2078, {31, 31, 31, 32, 31, 31, 30, 29, 30, 29, 30, 30}},
    {2079, {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}},
    {2080, {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 30}},
    {2081, {31, 32, 31, 32, 31, 30, 30, 30, 29, 30, 29, 31}},
    {2082, {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}},
    {2083, {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}},
    {2084, {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 31}},
    {2085, {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 29, 31}},
    {2086, {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}},
    {2087, {31, 31, 32, 31, 31, 31, 30, 30, 29, 30, 30, 30}},
    {2088, {30, 31, 32, 32, 30, 31, 30, 30, 29, 30, 30, 30}},
    {2089, {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 30, 30}},
    {2090, {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 30, 30}},
};

struct DayPair {
  BsDate bs;
  CalendarDay gregorian;
};

// Both ways, and the day before is the last of the previous month.
void expectPair(const DayPair& p) {
  // Many pairs run through the same assertions, so the trace is what tells which BS date failed.
  SCOPED_TRACE(formatBsDate(p.bs));
  EXPECT_EQ(bsToGregorian(p.bs), p.gregorian);
  EXPECT_EQ(gregorianToBs(p.gregorian), p.bs);
  // The first day of the table has no day before it to convert; gregorianToBs gives nothing for 13
  // April 2013.
  if (p.bs == BsDate{kBsFirstYear, 1, 1}) return;
  // An empty result becomes a default BsDate, so a failed conversion reaches the comparison below
  // instead of being dereferenced.
  const BsDate before = gregorianToBs(p.gregorian.plusDays(-1)).value_or(BsDate{});
  // Month 1 steps back into month 12 of the year before. For 2082-01-01, which is 14 April 2025,
  // the day before must be 2081-12-31, because month 12 of 2081 has 31 days.
  const int month = p.bs.month == 1 ? 12 : p.bs.month - 1;
  const int year = p.bs.month == 1 ? p.bs.year - 1 : p.bs.year;
  EXPECT_EQ(before, (BsDate{year, month, bsDaysInMonth(year, month)}));
}

TEST(BikramSambat, MonthLengthsMatchThePublishedCalendar) {
  for (const auto& y : kPublishedMonths) {
    for (int m = 1; m <= 12; ++m) {
      EXPECT_EQ(bsDaysInMonth(y.year, m), y.days[m - 1]) << y.year << "-" << m;
    }
  }
  // Extending the table means changing this year, adding a row above and moving the bounds used in
  // the tests below.
  EXPECT_EQ(bsLastYear(), 2090);
}

// Conversion adds up lengths from the start of the table, so one wrong year total shifts the new
// years after it. Two wrong months that cancel out within a year would pass here; the month-length
// test catches those.
TEST(BikramSambat, NewYearDaysMatchThePublishedDates) {
  const DayPair cases[] = {
      {{2070, 1, 1}, {2013, 4, 14}}, {{2071, 1, 1}, {2014, 4, 14}}, {{2072, 1, 1}, {2015, 4, 14}},
      {{2073, 1, 1}, {2016, 4, 13}}, {{2074, 1, 1}, {2017, 4, 14}}, {{2075, 1, 1}, {2018, 4, 14}},
      {{2076, 1, 1}, {2019, 4, 14}}, {{2077, 1, 1}, {2020, 4, 13}}, {{2078, 1, 1}, {2021, 4, 14}},
      {{2079, 1, 1}, {2022, 4, 14}}, {{2080, 1, 1}, {2023, 4, 14}}, {{2081, 1, 1}, {2024, 4, 13}},
      {{2082, 1, 1}, {2025, 4, 14}}, {{2083, 1, 1}, {2026, 4, 14}}, {{2084, 1, 1}, {2027, 4, 14}},
      {{2085, 1, 1}, {2028, 4, 14}}, {{2086, 1, 1}, {2029, 4, 14}}, {{2087, 1, 1}, {2030, 4, 14}},
      {{2088, 1, 1}, {2031, 4, 15}}, {{2089, 1, 1}, {2032, 4, 14}}, {{2090, 1, 1}, {2033, 4, 14}},
  };
  for (const auto& c : cases) expectPair(c);
}

// Month starts pin the running total inside a year. In 2081, month 1 has 31 days and month 2 has
// 32, which gives 13 April, 14 May and 15 June.
TEST(BikramSambat, FirstDaysOfTheMonthsOf2081To2083MatchThePublishedDates) {
  const DayPair cases[] = {
      {{2081, 1, 1}, {2024, 4, 13}},  {{2081, 2, 1}, {2024, 5, 14}},
      {{2081, 3, 1}, {2024, 6, 15}},  {{2081, 4, 1}, {2024, 7, 16}},
      {{2081, 5, 1}, {2024, 8, 17}},  {{2081, 6, 1}, {2024, 9, 17}},
      {{2081, 7, 1}, {2024, 10, 17}}, {{2081, 8, 1}, {2024, 11, 16}},
      {{2081, 9, 1}, {2024, 12, 16}}, {{2081, 10, 1}, {2025, 1, 14}},
      {{2081, 11, 1}, {2025, 2, 13}}, {{2081, 12, 1}, {2025, 3, 14}},
      {{2082, 1, 1}, {2025, 4, 14}},  {{2082, 2, 1}, {2025, 5, 15}},
      {{2082, 3, 1}, {2025, 6, 15}},  {{2082, 4, 1}, {2025, 7, 17}},
      {{2082, 5, 1}, {2025, 8, 17}},  {{2082, 6, 1}, {2025, 9, 17}},
      {{2082, 7, 1}, {2025, 10, 18}}, {{2082, 8, 1}, {2025, 11, 17}},
      {{2082, 9, 1}, {2025, 12, 16}}, {{2082, 10, 1}, {2026, 1, 15}},
      {{2082, 11, 1}, {2026, 2, 13}}, {{2082, 12, 1}, {2026, 3, 15}},
      {{2083, 1, 1}, {2026, 4, 14}},  {{2083, 2, 1}, {2026, 5, 15}},
      {{2083, 3, 1}, {2026, 6, 15}},  {{2083, 4, 1}, {2026, 7, 17}},
      {{2083, 5, 1}, {2026, 8, 17}},  {{2083, 6, 1}, {2026, 9, 17}},
      {{2083, 7, 1}, {2026, 10, 18}}, {{2083, 8, 1}, {2026, 11, 17}},
      {{2083, 9, 1}, {2026, 12, 16}}, {{2083, 10, 1}, {2027, 1, 15}},
      {{2083, 11, 1}, {2027, 2, 13}}, {{2083, 12, 1}, {2027, 3, 15}},
  };
  for (const auto& c : cases) expectPair(c);
}

TEST(BikramSambat, KnownDaysAndRoundTrips) {
  // Month 4 of 2081 starts on 16 July 2024, so its 7th day is six days later, on the 22nd.
  EXPECT_EQ(bsToGregorian({2081, 4, 7}), (CalendarDay{2024, 7, 22}));
  EXPECT_EQ(bsToGregorian({2083, 9, 4}), (CalendarDay{2026, 12, 19}));
  EXPECT_EQ(gregorianToBs({2026, 12, 29}), (BsDate{2083, 9, 14}));
  // The walk starts on the table's first day and ends within the last month of 2090, crossing
  // Gregorian leap days and month ends that the chosen pairs may miss.
  for (CalendarDay d{2013, 4, 14}; d < CalendarDay{2034, 4, 1}; d = d.plusDays(1)) {
    const auto bs = gregorianToBs(d);
    // This has to be an ASSERT because the next line dereferences the result.
    ASSERT_TRUE(bs) << formatDdMmYyyy(d);
    ASSERT_EQ(bsToGregorian(*bs), d);
  }
}

TEST(BikramSambat, OutsideTheTableIsNone) {
  EXPECT_FALSE(gregorianToBs({2013, 4, 13}));
  EXPECT_FALSE(bsToGregorian({2069, 12, 30}));
  // Month 1 of 2081 has 31 days, so day 32 must be refused rather than rolled over into month 2.
  EXPECT_FALSE(bsToGregorian({2081, 1, 32}));
  EXPECT_FALSE(bsToGregorian({2081, 13, 1}));
  EXPECT_FALSE(bsToGregorian({bsLastYear() + 1, 1, 1}));
  EXPECT_EQ(bsDaysInMonth(2081, 0), 0);
  EXPECT_EQ(formatBsDate({2081, 4, 7}), "2081-04-07");
  EXPECT_EQ(bsMonthName(9), "Poush");
  // 18:30 UTC on 18 December is already the 19th in Nepal.
  const long long utc = CalendarDay{2026, 12, 18}.serial() * 86400 + 18 * 3600 + 30 * 60;
  // Nepal is 5:45 ahead of UTC, so 18:30 becomes 00:15 on 19 December, the day that
  // KnownDaysAndRoundTrips pairs with 2083-09-04.
  EXPECT_EQ(bsTodayInNepal(utc), (BsDate{2083, 9, 4}));
}

}  // namespace
}  // namespace veltaro
