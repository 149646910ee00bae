#pragma once

// The Bikram Sambat calendar of Nepal from BS 2070 (Gregorian 14 April 2013) on: the length of
// every month comes from a published table, since the calendar follows no rule; conversions
// outside the table give none.

#include <compare>
#include <optional>
#include <string>

#include "app/core/widgets_logic/calendar_day.h"

namespace veltaro {

struct BsDate {
  int year = 2070;
  int month = 1;  // 1 (Baishakh) .. 12 (Chaitra)
  int day = 1;
  auto operator<=>(const BsDate&) const = default;
};

inline constexpr int kBsFirstYear = 2070;
int bsLastYear();
// Days in a month of the table; 0 outside it.
int bsDaysInMonth(int year, int month);
// "Baishakh" .. "Chaitra"; empty for a month out of 1..12.
std::string bsMonthName(int month);
bool isValidBsDate(const BsDate& d);

std::optional<CalendarDay> bsToGregorian(const BsDate& d);
std::optional<BsDate> gregorianToBs(const CalendarDay& d);
// Today in Nepal (UTC+5:45), whatever the machine's zone; `utcSeconds` is the moment.
std::optional<BsDate> bsTodayInNepal(long long utcSeconds);
// Today in Nepal by the system clock; the table's last day once the table has run out.
BsDate bsToday();

// "2081-04-07"
std::string formatBsDate(const BsDate& d);

}  // namespace veltaro
