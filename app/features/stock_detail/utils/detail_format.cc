/*
 * Turns amounts, counts and symbols into the texts the stock tabs show, building on the shared
 * fixed-decimal and grouping helpers.
 */
#include "app/features/stock_detail/utils/detail_format.h"

#include <cmath>

#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// The largest unit that fits wins because the tests run downwards: 25,700,000 fails 1e9, passes
// 1e7 and gives "2.57 Cr". A negative value passes none of them.
std::string scaled(double value) {
  if (value >= 1e12) return toFixed(value / 1e12, 2) + " Tr";
  if (value >= 1e9) return toFixed(value / 1e9, 2) + " Ar";
  if (value >= 1e7) return toFixed(value / 1e7, 2) + " Cr";
  if (value >= 1e5) return toFixed(value / 1e5, 2) + " L";
  if (value >= 1e3) return toFixed(value / 1e3, 2) + " K";
  return toFixed(value, 2);
}

}  // namespace

std::string detailMoney(double value) {
  return groupedFixed(value, 2);
}

std::string detailCount(std::int64_t value) {
  return groupedFixed(static_cast<double>(value), 0);
}

std::string groupedUpToTwoDecimals(double value) {
  std::string text = groupedFixed(value, 2);
  // Infinity and NaN leave before the trimming, which expects a text with decimals.
  if (!std::isfinite(value)) return text;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The point ends the zero trimming, which protects the whole part: "1,000.00" becomes "1,000."
  // and then "1,000".
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::string detailLargeRupees(double value) {
  return "Rs " + scaled(value);
}

std::string detailLargeCount(double value) {
  return scaled(value);
}

std::string formatNepaliNumber(std::int64_t n) {
  if (n > 9'999'999) return toFixed(static_cast<double>(n) / 1e7, 2) + " Cr";
  if (n > 99'999) return toFixed(static_cast<double>(n) / 1e5, 2) + " L";
  return detailCount(n);
}

std::string signedPrefix(double value, const std::string& text) {
  // A negative number's text already has its minus sign, so nothing is added for it.
  return (value >= 0 ? "+" : "") + text;
}

std::string upperSymbol(std::string symbol) {
  for (char& c : symbol) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return symbol;
}

}  // namespace veltaro
