#pragma once

// How the desktop layout writes figures, amounts, changes, dates and sector names. Pure
// functions of their arguments and the clock; dates and times are Nepal time (the exchange's
// clock, UTC + 5:45) whatever the computer's zone.
//
// Every number formatter takes a number or none; none and not-a-number (and the infinities,
// which no figure should ever be) give "-". Amounts are rounded once, from the stored value to
// the nearest figure, an exact half away from zero (0.125 -> "0.13"; 1.005 is stored just
// below its half and gives "1.00").

#include <chrono>
#include <optional>
#include <string>

namespace veltaro {

using DeskTime = std::chrono::system_clock::time_point;

class DeskFormat {
 public:
  // Two decimals, Indian digit grouping: 1234567.891 -> "12,34,567.89".
  static std::string price(std::optional<double> value);
  // The nearest whole number, Indian grouping: 1234567.5 -> "12,34,568".
  static std::string whole(std::optional<double> value);
  // A short amount with its unit: "12.35 Cr", "1,500.00 Cr", "2.50 L", "1.5 K", "999", "12.50".
  static std::string compact(std::optional<double> value, int decimals = 2);
  // "Rs " and the compact amount; none gives "-" without "Rs ".
  static std::string rupees(std::optional<double> value, int decimals = 2);
  // "+1.23%", "-0.50%", "0.00%"; unsigned writes the magnitude only. A value below zero that
  // rounds to zero has no "-" ("0.00%"); one above zero keeps its "+" ("+0.00%").
  static std::string percent(std::optional<double> value, int decimals = 2, bool sign = true);
  // As `percent` with a sign, without the "%": "+2.00", "0.00".
  static std::string signedValue(std::optional<double> value, int decimals = 2);
  // The sign `signedValue` writes: 1 ("+"), -1 ("-"), or 0 (none: zero, a value below zero that
  // rounds to zero, no number). A change's colour and arrow follow it.
  static int sign(std::optional<double> value, int decimals = 2);

  // "Jan 5" in the current year, else "Mar 15, 2023"; none gives "-".
  static std::string date(std::optional<DeskTime> time);
  // "Fri, Jan 5" in the current year, else "Wed, Mar 15, 2023"; none gives "-".
  static std::string day(std::optional<DeskTime> time);
  // "2:15 PM"; none gives "-".
  static std::string time(std::optional<DeskTime> time);
  // `day`, ", " and `time`.
  static std::string dateTime(DeskTime time);
  // A backend data-date text as a label: the yyyy-mm-dd dates in it become one day or a
  // "from to" range; a text without a date is shown trimmed; none or blank gives "".
  static std::string dataDate(const std::optional<std::string>& text);
  // Whether `time` falls in the current year, both in Nepal time.
  static bool thisYear(DeskTime time);

  // Midnight in Nepal of a calendar date, or none when the date does not exist.
  static std::optional<DeskTime> localDate(int year, int month, int day);
};

// The canonical short name of a sector label from the backend ("Hotels And Tourism Index" ->
// "Hotels & Tourism"; with `shortName`, "Hotels").
std::string deskSectorName(const std::string& name, bool shortName = false);

}  // namespace veltaro
