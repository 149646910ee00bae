/*
 * Converts between calendar dates and a count of days since 1970-01-01, and does the day
 * arithmetic on that count. Moments are shifted by the Nepal offset before they are cut into days,
 * and shifted back to find where a day begins. The formatters index the name tables directly, so
 * the month they are given must be 1 to 12.
 */
#include "app/core/widgets_logic/calendar_day.h"

#include <cstdio>

#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years run from March here, which puts the leap day at the very end; January and February count
  // to the year before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: that day itself gives 0 and 1 January gives 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 the sum is 4 * 146097 + 135080 = 719468, so the result is 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeapYear(year)) return 29;
  return kDays[(month - 1) % 12];
}

long long CalendarDay::serial() const {
  return daysFromCivil(year, month, day);
}

CalendarDay CalendarDay::fromSerial(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the count first, so that dividing by 365 does not run into the next
  // year too early.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

CalendarDay CalendarDay::normalised(int year, int month, int day) {
  int m0 = month - 1;
  // Rounds down for months below 1: month 0 gives one year back and December, month -12 two years
  // back and December.
  int y = year + (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
  int m = ((m0 % 12) + 12) % 12 + 1;
  // The day is an offset from the first of the month, so day 0 is the last day of the month
  // before.
  return fromSerial(daysFromCivil(y, static_cast<unsigned>(m), 1) + day - 1);
}

CalendarDay CalendarDay::ofMoment(std::time_t t) {
  const long long nepal = static_cast<long long>(t) + MarketTime::kNepalOffset.count();
  // Rounds down before 1970 as well: one second before Nepal's midnight gives -1, where plain
  // division would give 0.
  return fromSerial(nepal >= 0 ? nepal / 86400 : -((-nepal + 86399) / 86400));
}

CalendarDay CalendarDay::today() {
  return ofMoment(MarketTime::nowSeconds());
}

std::time_t CalendarDay::startMoment() const {
  return static_cast<std::time_t>(serial() * 86400 - MarketTime::kNepalOffset.count());
}

CalendarDay CalendarDay::lastOfMonth() const {
  return {year, month, daysInMonth(year, month)};
}

int CalendarDay::weekdayFromSunday() const {
  long long s = serial();  // 1970-01-01 was a Thursday
  // Thursday is 4, hence the shift; adding 7 keeps earlier days positive, so serial -1 gives 3, a
  // Wednesday.
  return static_cast<int>(((s % 7) + 7 + 4) % 7);
}

std::string formatWeekdayDayMonth(const CalendarDay& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s, %d %.3s", kWeekdays[d.weekdayFromSunday()], d.day,
                kMonths[d.month - 1]);
  return buf;
}

std::string formatMonthYear(const CalendarDay& d) {
  return std::string(kMonths[d.month - 1]) + " " + std::to_string(d.year);
}

std::string formatDdMmYyyy(const CalendarDay& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
  return buf;
}

}  // namespace veltaro
