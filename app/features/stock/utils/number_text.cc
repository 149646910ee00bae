#include "app/core/utils/plain_number.h"
#include "app/features/stock/utils/number_text.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace veltaro {

std::string toFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  // Far more digits than a double's exact expansion needs near any rounding position we use,
  // so the digit after the kept ones is exact and decides alone: 5 or more rounds away from 0.
  constexpr int kExtra = 80;
  const std::string digits = plainFixed(std::fabs(value), decimals + kExtra);
  const std::size_t point = digits.find('.');
  const std::size_t keepEnd =
      decimals == 0 ? point : point + 1 + static_cast<std::size_t>(decimals);
  const char next = digits[decimals == 0 ? point + 1 : keepEnd];
  std::string kept = digits.substr(0, keepEnd);
  if (next >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[i] == '.') continue;
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  return (value < 0 ? "-" : "") + kept;
}

std::string groupIndian(std::int64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t fromHere = digits.size() - i;
    const bool afterSign = i == 1 && digits[0] == '-';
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
  for (std::size_t i = point; i > sign + 3; i -= 3) text.insert(i - 3, ",");
  return text;
}

}  // namespace veltaro
