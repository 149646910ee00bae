/*
 * Turns scanner keys and raw numbers into the short texts the views show. Words for keys come
 * mainly from small fixed tables, one per function; a key missing from its table gives
 * levelTitle's wording, the key itself or an empty text, depending on the function. Numbers become
 * plain decimal text first and are then trimmed or given commas where the format asks for it,
 * except that deskRupees hands them to DeskFormat. Nothing is kept between calls, so their order
 * does not matter.
 */
#include "app/features/market_scanners/utils/level_labels.h"

#include <cctype>
#include <cmath>
#include <map>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

namespace {

// Keys match only in their exact case, so "1w" does not find "1W". The caller has already built
// the fallback, whether or not it is needed.
std::string lookup(const std::map<std::string, std::string>& table, const std::string& key,
                   const std::string& fallback) {
  auto it = table.find(key);
  return it == table.end() ? fallback : it->second;
}

// Commas between thousands in the whole part of a plain decimal text.
std::string grouped(std::string text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.erase(0, 1);
  const size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  const std::string rest = dot == std::string::npos ? "" : text.substr(dot);
  // Commas go in from the right, so an insert never shifts a position still to come: 1234567
  // becomes 1234,567 at index 4, then 1,234,567 at index 1.
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, ",");
  return (negative ? "-" : "") + whole + rest;
}

// At most `decimals` decimals, trailing zeros dropped.
std::string trimmedDecimals(double value, int decimals) {
  std::string text = plainFixed(value, decimals);
  // Only text with a point loses zeros, or 100 would shrink to 1. The point also stops the loop,
  // so 3.000 ends as 3.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

}  // namespace

std::string levelTitle(const std::string& text) {
  if (text.empty()) return text;
  std::string out;
  std::string piece;
  auto flush = [&] {
    // Skipping empty pieces means leading, trailing or doubled separators add no spaces:
    // "__near__support" still gives "Near Support".
    if (piece.empty()) return;
    piece[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(piece[0])));
    if (!out.empty()) out += ' ';
    out += piece;
    piece.clear();
  };
  for (char c : text) {
    if (c == '_' || c == ' ')
      flush();
    else
      piece += c;
  }
  flush();
  return out;
}

std::string tierLabel(const std::string& tier) {
  return lookup({{"high", "Large"}, {"mid", "Medium"}, {"low", "Small"}}, tier, levelTitle(tier));
}

std::string tierTooltip(const std::string& tier) {
  return lookup({{"high", "Market cap 2,500 Cr or more"},
                 {"mid", "Market cap 500 to 2,500 Cr"},
                 {"low", "Market cap under 500 Cr"}},
                tier, "");
}

std::string periodLabel(const std::string& key) {
  return lookup({{"1D", "1 day"},
                 {"1W", "1 week"},
                 {"1M", "1 month"},
                 {"3M", "3 months"},
                 {"6M", "6 months"},
                 {"1Y", "1 year"}},
                key, key);
}

std::string deskPeriodWord(const std::string& key) {
  return lookup({{"1D", "daily"},
                 {"1W", "weekly"},
                 {"1M", "monthly"},
                 {"3M", "3 months"},
                 {"6M", "6 months"},
                 {"1Y", "1 year"}},
                key, key);
}

std::string pivotMethodLabel(const std::string& key) {
  return lookup({{"STD", "Standard"},
                 {"FIB", "Fibonacci"},
                 {"CAM", "Camarilla"},
                 {"WDI", "Woodie"},
                 {"DM", "DeMark"}},
                key, key);
}

std::string fibModeLabel(const std::string& mode) {
  return lookup({{"retracement", "Pullback"}, {"extension", "Breakout"}}, mode, levelTitle(mode));
}

std::string deskFibModeLabel(const std::string& mode) {
  return lookup({{"retracement", "Pullback"},
                 {"extension", "Breakout"},
                 {"breakout", "Pullback, then breakout"}},
                mode, levelTitle(mode));
}

std::string pivotLevelLabel(const std::string& key) {
  std::string out = key;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string fractionPct(double fraction) {
  return plainFixed(fraction * 100, fraction < 0.01 ? 1 : 0) + "%";
}

std::string zoneRange(const SrZone& zone) {
  const std::string low = grouped(plainFixed(std::round(zone.low), 0));
  const std::string high = grouped(plainFixed(std::round(zone.high), 0));
  // The finished texts are compared, not the bounds: 1200.2 and 1200.4 both read 1,200 and give
  // one number.
  return low == high ? low : low + "\u2013" + high;
}

std::string compactMoney(double amount) {
  const double m = std::fabs(amount);
  // The unit is picked before rounding, so 9,999,999 stays in L and reads "Rs 100.00 L". Both the
  // pick and the printed number use the magnitude, so a minus sign does not show.
  if (m >= 1e9) return "Rs " + plainFixed(m / 1e9, 2) + " Arba";
  if (m >= 1e7) return "Rs " + plainFixed(m / 1e7, 2) + " Cr";
  if (m >= 1e5) return "Rs " + plainFixed(m / 1e5, 2) + " L";
  return "Rs " + grouped(trimmedDecimals(m, 3));
}

std::string compactQty(double quantity) {
  const double m = std::fabs(quantity);
  if (m >= 1e7) return plainFixed(m / 1e7, 2) + " Cr";
  if (m >= 1e5) return plainFixed(m / 1e5, 2) + " L";
  if (m >= 1e3) return plainFixed(m / 1e3, 1) + " K";
  return plainFixed(m, 0);
}

std::string rupeeText(double price) {
  return "Rs " + grouped(trimmedDecimals(price, 3));
}

std::string percentText(double value) {
  return plainFixed(value, 2) + "%";
}

std::string deskRupees(double amount) {
  // The magnitude only picks the branch; the signed amount is what gets divided and formatted.
  if (std::fabs(amount) >= 1e7) return "Rs " + DeskFormat::price(amount / 1e7) + " Cr";
  return DeskFormat::rupees(amount);
}

}  // namespace veltaro
