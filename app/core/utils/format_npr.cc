/*
 * Formats rupee amounts: not-a-number and infinities are answered first, then the rounded amount
 * is grouped as text, the last three digits together and the rest in pairs.
 */
#include "app/core/utils/format_npr.h"
#include "app/core/utils/plain_number.h"

#include <cmath>
#include <cstdio>

namespace veltaro {

std::string groupIndian(const std::string& number) {
  const bool negative = !number.empty() && number[0] == '-';
  const std::string digits = negative ? number.substr(1) : number;
  if (digits.size() <= 3) return number;
  std::string head = digits.substr(0, digits.size() - 3);
  std::string out = "," + digits.substr(digits.size() - 3);
  // For 1234567 the head goes from "1234" to "12" while the tail grows from ",567" to ",34,567".
  // The loop leaves one or two digits, so no comma comes first.
  while (head.size() > 2) {
    out = "," + head.substr(head.size() - 2) + out;
    head.resize(head.size() - 2);
  }
  return (negative ? "-" : "") + head + out;
}

std::string formatNpr(double amount) {
  if (std::isnan(amount)) return "Rs NaN";
  if (std::isinf(amount)) return amount > 0 ? "Rs ∞" : "Rs -∞";
  const double rounded = std::round(amount);  // halves away from zero
  if (rounded == 0) return "Rs 0";            // no "-0"
  return "Rs " + groupIndian(plainFixed(rounded, 0));
}

}  // namespace veltaro
