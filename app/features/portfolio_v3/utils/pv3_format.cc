/*
 * Turns numbers, day counts, dates and names into the short texts shown on screen. Amounts are
 * rounded by fixedDigits first and grouped afterwards, so a carry such as 999.5 to 1000 still gets
 * its comma. rupees, signedRupees and units all go through amount, while percent uses the rounded
 * digits without grouping.
 */
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/core/utils/plain_number.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "app/features/portfolio_v3/models/daily_closes.h"

namespace veltaro {

namespace {

// Fixed-point digits of a non-negative value, correctly rounded with ties away from zero.
std::string fixedDigits(double magnitude, int decimals) {
  // The 40 extra digits separate a true tie from a near one. 0.125 at two decimals is stored
  // exactly, so it is nudged up and gives 0.13; 1.005 is stored slightly lower, its rest starts
  // with 4, and it gives 1.00.
  const std::string long_ = plainFixed(magnitude, decimals + 40);
  const std::size_t point = long_.find('.');
  if (point != std::string::npos) {
    const std::string rest = long_.substr(point + 1 + static_cast<std::size_t>(decimals));
    // An exact tie: the digit after the last one kept is 5 and nothing follows it.
    if (!rest.empty() && rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos) {
      magnitude = std::nextafter(magnitude, std::numeric_limits<double>::infinity());
    }
  }
  return plainFixed(magnitude, decimals);
}

}  // namespace

std::string Pv3Format::groupIndian(const std::string& digits) {
  if (digits.size() < 4) return digits;
  const std::string tail = digits.substr(digits.size() - 3);
  std::string head = digits.substr(0, digits.size() - 3);
  std::string grouped;
  // The first group takes one digit when the head has an odd length, so that pairs fill the rest:
  // 123456 has head 123 and gives 1,23,456.
  std::size_t first = head.size() % 2 == 0 ? 2 : 1;
  grouped = head.substr(0, first);
  for (std::size_t i = first; i < head.size(); i += 2) grouped += "," + head.substr(i, 2);
  return grouped + "," + tail;
}

std::string Pv3Format::amount(double value, int decimals) {
  const double magnitude = value == 0 ? 0 : std::abs(value);
  const std::string fixed = fixedDigits(magnitude, decimals);
  const std::size_t point = fixed.find('.');
  std::string out = groupIndian(fixed.substr(0, point));
  if (point != std::string::npos) out += fixed.substr(point);
  // The sign is added after grouping, as groupIndian expects digits alone.
  return (value < 0 ? "-" : "") + out;
}

std::string Pv3Format::rupees(double value, int decimals) {
  return "Rs " + amount(value, decimals);
}

std::string Pv3Format::signedRupees(double value) {
  return std::string(value >= 0 ? "+" : "-") + " Rs " + amount(std::abs(value), 0);
}

std::string Pv3Format::percent(double value, int decimals) {
  std::string digits = fixedDigits(std::abs(value), decimals);
  return std::string(value >= 0 ? "+" : "-") + digits + "%";
}

std::string Pv3Format::units(double value) {
  return amount(value, value == std::round(value) ? 0 : 2);
}

std::string Pv3Format::titleCase(const std::string& text) {
  std::istringstream words(text);
  std::string word, out;
  while (words >> word) {
    bool allUpper = true;
    for (unsigned char c : word) {
      if (std::toupper(c) != c) allUpper = false;
    }
    // Digits count as upper case here, so "A1" stays whole. Only the first byte of other words
    // changes; later letters keep their case.
    if (!(word.size() >= 2 && allUpper)) {
      word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    }
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

std::string Pv3Format::date(const DateTime& value) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::tm parts = calendarParts(value);
  return std::to_string(parts.tm_mday) + " " + kMonths[parts.tm_mon] + " " +
         std::to_string(parts.tm_year + 1900);
}

std::string Pv3Format::relativeDays(long long days) {
  if (days < 30) return std::to_string(days) + " days";
  if (days < 365) return std::to_string(days / 30) + " months";
  const double years = static_cast<double>(days) / 365.0;
  // From two years on the fraction is cut, not rounded: 1094 days gives "2 years".
  if (years >= 2) return std::to_string(static_cast<long long>(years)) + " years";
  return plainFixed(years, 1) + " years";
}

}  // namespace veltaro
