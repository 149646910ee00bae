/*
 * Converts between Bikram Sambat and Gregorian dates by counting days from one anchor, the first
 * day of the month table. bsDaysInMonth() is the single way into the table and returns 0 outside
 * it; validation and both conversions rest on that. Today's date is found by shifting the UTC
 * seconds to Nepal time, cutting them into whole days and converting the day.
 */
#include "app/core/utils/bikram_sambat.h"
#include "app/core/utils/market_time.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace veltaro {

namespace {

// Month lengths of BS 2070 onwards, as the published calendars give them up to 2083; the years
// after that are not published yet and follow the projection most published tables agree on.
constexpr std::array<std::array<int, 12>, 21> kMonths = {{
    {31, 31, 31, 32, 31, 31, 29, 30, 30, 29, 30, 30},  // 2070
    {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30},  // 2071
    {31, 32, 31, 32, 31, 30, 30, 29, 30, 29, 30, 30},  // 2072
    {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 31},  // 2073
    {31, 31, 31, 32, 31, 31, 30, 29, 30, 29, 30, 30},  // 2074
    {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30},  // 2075
    {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 30},  // 2076
    {31, 32, 31, 32, 31, 30, 30, 30, 29, 30, 29, 31},  // 2077
    {31, 31, 31, 32, 31, 31, 30, 29, 30, 29, 30, 30},  // 2078
    {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30},  // 2079
    {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 30},  // 2080
    {31, 32, 31, 32, 31, 30, 30, 30, 29, 30, 29, 31},  // 2081
    {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30},  // 2082
    {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30},  // 2083
    {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 31},  // 2084
    {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 29, 31},  // 2085
    {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30},  // 2086
    {31, 31, 32, 31, 31, 31, 30, 30, 29, 30, 30, 30},  // 2087
    {30, 31, 32, 32, 30, 31, 30, 30, 29, 30, 30, 30},  // 2088
    {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 30, 30},  // 2089
    {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 30, 30},  // 2090
}};

// Must stay the Gregorian date of the table's first row; a table that began with another year
// would need this and kBsFirstYear changed together.
constexpr CalendarDay kFirstDay{2013, 4, 14};  // BS 2070-01-01

const char* const kMonthNames[] = {"Baishakh", "Jestha",  "Ashadh", "Shrawan", "Bhadra", "Ashwin",
                                   "Kartik",   "Mangsir", "Poush",  "Magh",    "Falgun", "Chaitra"};

}  // namespace

int bsLastYear() {
  // 21 rows from 2070 on end at 2090, so adding a row extends the range by itself.
  return kBsFirstYear + static_cast<int>(kMonths.size()) - 1;
}

int bsDaysInMonth(int year, int month) {
  if (year < kBsFirstYear || year > bsLastYear() || month < 1 || month > 12) return 0;
  return kMonths[static_cast<std::size_t>(year - kBsFirstYear)]
                [static_cast<std::size_t>(month - 1)];
}

std::string bsMonthName(int month) {
  if (month < 1 || month > 12) return "";
  return kMonthNames[month - 1];
}

bool isValidBsDate(const BsDate& d) {
  // A year or month outside the table has 0 days, so no day passes and neither needs a check of
  // its own.
  return d.day >= 1 && d.day <= bsDaysInMonth(d.year, d.month);
}

std::optional<CalendarDay> bsToGregorian(const BsDate& d) {
  if (!isValidBsDate(d)) return std::nullopt;
  long long days = 0;
  for (int y = kBsFirstYear; y < d.year; ++y) {
    for (int m = 1; m <= 12; ++m) days += bsDaysInMonth(y, m);
  }
  for (int m = 1; m < d.month; ++m) days += bsDaysInMonth(d.year, m);
  // The first day of the month is 0 days in. BS 2070-02-03 is 31 + 2 = 33 days after 14 April
  // 2013, which is 17 May 2013.
  days += d.day - 1;
  return kFirstDay.plusDays(days);
}

// The reverse walk takes off whole months until the rest falls inside one. 33 days less the 31 of
// the first month leave 2, which is day 3 of month 2. Days before the anchor or past the last row
// give none.
std::optional<BsDate> gregorianToBs(const CalendarDay& d) {
  long long left = d.serial() - kFirstDay.serial();
  if (left < 0) return std::nullopt;
  for (int y = kBsFirstYear; y <= bsLastYear(); ++y) {
    for (int m = 1; m <= 12; ++m) {
      const int n = bsDaysInMonth(y, m);
      // Strictly less: a rest equal to the month's length is the first day of the next month.
      if (left < n) return BsDate{y, m, static_cast<int>(left) + 1};
      left -= n;
    }
  }
  return std::nullopt;
}

std::optional<BsDate> bsTodayInNepal(long long utcSeconds) {
  const long long nepal = utcSeconds + (5 * 60 + 45) * 60;
  long long days = nepal / 86400;
  // Division rounds towards zero, but a moment before 1970 belongs to the earlier day: -1 second
  // is day -1, not day 0.
  if (nepal % 86400 < 0) --days;
  return gregorianToBs(CalendarDay::fromSerial(days));
}

BsDate bsToday() {
  return bsTodayInNepal(MarketTime::nowSeconds())
      .value_or(BsDate{bsLastYear(), 12, bsDaysInMonth(bsLastYear(), 12)});
}

std::string formatBsDate(const BsDate& d) {
  char buf[24];
  // The zero padding makes four-digit years sort as text in date order.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace veltaro
