/*
 * Writes numbers as fixed-decimal or comma-grouped text. groupedFixed builds on toFixed and then
 * inserts commas, while groupIndian works on the plain integer digits.
 */
#include "app/features/stock/utils/number_text.h"
#include "app/core/utils/plain_number.h"

#include <cmath>

namespace veltaro {

std::string toFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // -0.0 writes no sign; a value below zero keeps it even when its digits are all 0.
  return plainFixed(value == 0 ? 0.0 : value, decimals);
}

std::string groupIndian(std::int64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t fromHere = digits.size() - i;
    const bool afterSign = i == 1 && digits[0] == '-';
    // A comma goes where an odd count of three or more digits remains: 123456 breaks at 5 and 3
    // left, giving 1,23,456. Without afterSign, -123 would become "-,123".
    if (i > 0 && !afterSign && fromHere >= 3 && fromHere % 2 == 1) out += ',';
    out += digits[i];
  }
  return out;
}

std::string groupedFixed(double value, int decimals) {
  std::string text = toFixed(value, decimals);
  if (!std::isfinite(value)) return text;
  const std::size_t sign = text[0] == '-' ? 1 : 0;
  std::size_t point = text.find('.');
  if (point == std::string::npos) point = text.size();
  // Runs from the right, so an insertion never shifts the positions still to come.
  for (std::size_t i = point; i > sign + 3; i -= 3) text.insert(i - 3, ",");
  return text;
}

}  // namespace veltaro
