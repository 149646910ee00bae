#pragma once

#include <string>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// The short number texts of the new-style portfolio: Indian digit grouping, "," and "." always.
class Pv3Format {
 public:
  // The magnitude with Indian grouping and exactly `decimals` decimals (correctly rounded from
  // the stored value, a tie away from zero), "-" in front when the value is below zero.
  static std::string amount(double value, int decimals);
  // "Rs " and `amount`.
  static std::string rupees(double value, int decimals = 2);
  // "+ Rs 1,235" / "- Rs 42": the sign of the value, whole rupees.
  static std::string signedRupees(double value);
  // "+12.50%", "-3.46%", "+0.00%".
  static std::string percent(double value, int decimals = 2);
  // Whole numbers without decimals, anything else with two.
  static std::string units(double value);
  // "5 Mar 2025": the day, the month's abbreviation and the year, in the value's own zone.
  static std::string date(const DateTime& value);
  // "29 days", "12 months", "1.4 years", "3 years": a holding period, no singular forms.
  static std::string relativeDays(long long days);
  // Trimmed, words joined by single blanks, each word's first letter upper-cased (a word that
  // is already all upper case stays as it is).
  static std::string titleCase(const std::string& text);

  // Indian grouping of integer digits: 1234567 -> 12,34,567.
  static std::string groupIndian(const std::string& digits);
};

}  // namespace veltaro
