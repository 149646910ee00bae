#pragma once

// A calendar day in the Gregorian calendar, without a time of day: what the date picker
// works in. The app's days are the exchange's (Nepal time, UTC + 5:45): a day a person picks, the
// day of a moment and "today" are all days on that calendar, whatever the computer's zone.

#include <compare>
#include <ctime>
#include <string>

namespace veltaro {

struct CalendarDay {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  auto operator<=>(const CalendarDay&) const = default;

  // Days since 1970-01-01.
  long long serial() const;
  static CalendarDay fromSerial(long long days);
  // Builds year/month/day the lenient way: a day or month beyond its range rolls over into the
  // following months (31 February is 3 March, month 0 is December of the year before).
  static CalendarDay normalised(int year, int month, int day);
  // The Nepal calendar day of a moment (seconds since the epoch).
  static CalendarDay ofMoment(std::time_t t);
  // The Nepal day now, on the app's clock (MarketTime::now).
  static CalendarDay today();
  // The moment this day begins: Nepal midnight, in seconds since the epoch.
  std::time_t startMoment() const;

  CalendarDay plusDays(long long n) const { return fromSerial(serial() + n); }
  CalendarDay firstOfMonth() const { return {year, month, 1}; }
  CalendarDay lastOfMonth() const;
  int weekdayFromSunday() const;  // Sunday 0 .. Saturday 6
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// "Wed, 5 Mar"
std::string formatWeekdayDayMonth(const CalendarDay& d);
// "March 2025"
std::string formatMonthYear(const CalendarDay& d);
// "05/03/2025"
std::string formatDdMmYyyy(const CalendarDay& d);

}  // namespace veltaro
