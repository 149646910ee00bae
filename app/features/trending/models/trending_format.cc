/*
 * Holds the company presets and turns numbers into short display texts. The formatters build on
 * one another: toFixed rounds, oneDp and twoDp strip needless zeros, and the compact forms choose
 * a unit by magnitude before falling back to plain grouping. Presets are compared with a query's
 * filters by content, so the chosen preset need not be stored separately.
 */
#include "app/features/trending/models/trending_format.h"

#include <cmath>
#include <map>

#include "app/features/stock/utils/number_text.h"

namespace veltaro {

// The list is built once and lives until the program ends, which keeps the pointers returned by
// matching() valid. One Arba is 1,000,000,000, so the 30 Arba limit is written as 30000000000.
const std::vector<TrendingPreset>& TrendingPreset::all() {
  static const std::vector<TrendingPreset> presets = {
      {"all", "All stocks", 0xE529, {}, "Every actively traded company, ranked by activity."},
      {"profitable",
       "Profitable",
       0xE241,
       {{"epsMin", 0.01}},
       "Only companies that made a profit in their latest report."},
      {"big",
       "Big companies",
       0xE290,
       {{"marketCapMin", 30000000000.0}},
       "Market value above Rs 30 Arba. Usually steadier names."},
      {"fairPe",
       "Fair P/E",
       0xE212,
       {{"epsMin", 0.01}, {"peMax", 25}},
       "Earning companies priced at 25× profit or less."},
      {"small",
       "Small companies",
       0xE1EB,
       {{"marketCapMax", 5000000000.0}},
       "Market value under Rs 5 Arba. Can move fast both ways."},
  };
  return presets;
}

namespace {

// Equal sizes plus every preset entry being found is enough because no preset repeats a key.
// Values are compared exactly: a peMax of 25.5 does not match 25.
bool sameFilters(const TrendingFilters& preset, const TrendingFilters& given) {
  if (preset.size() != given.size()) return false;
  for (const auto& [key, value] : preset) {
    bool found = false;
    for (const auto& [k, v] : given) {
      if (k == key && v == value) found = true;
    }
    if (!found) return false;
  }
  return true;
}

// Digits of a whole, non-negative magnitude with a comma every three.
std::string groupThrees(std::string digits) {
  // Works from the right so that positions still to come are not shifted: "1234567" becomes
  // "1234,567", then "1,234,567". The index is signed so that it can drop below zero and end the
  // loop.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

// `text` (as toFixed writes it) with its integer part grouped by three.
std::string groupedFixed(const std::string& text) {
  // The sign is set aside first; otherwise "-123456" would be grouped as "-,123,456".
  std::string sign, body = text;
  if (!body.empty() && body[0] == '-') {
    sign = "-";
    body.erase(0, 1);
  }
  const auto dot = body.find('.');
  const std::string whole = dot == std::string::npos ? body : body.substr(0, dot);
  const std::string rest = dot == std::string::npos ? "" : body.substr(dot);
  return sign + groupThrees(whole) + rest;
}

}  // namespace

// An empty filter list matches "all", whose own list is empty. A custom combination gives null,
// which callers must handle.
const TrendingPreset* TrendingPreset::matching(const TrendingFilters& filters) {
  for (const TrendingPreset& p : all()) {
    if (sameFilters(p.filters, filters)) return &p;
  }
  return nullptr;
}

std::string shortSector(const std::string& sector) {
  static const std::map<std::string, std::string> kShort = {
      {"Commercial Banks", "Banks"},
      {"Development Banks", "Dev Banks"},
      {"Manufacturing And Processing", "Manufacturing"},
      {"Hotels And Tourism", "Hotels"},
      {"Life Insurance", "Life Ins."},
      {"Non Life Insurance", "Non-Life Ins."},
      {"Microfinance", "Microfinance"},
      {"Hydro Power", "Hydro"},
      {"Finance", "Finance"},
      {"Investment", "Investment"},
      {"Tradings", "Trading"},
  };
  auto it = kShort.find(sector);
  return it == kShort.end() ? sector : it->second;
}

namespace TrendingFormat {

std::string oneDp(double x) {
  std::string t = toFixed(x, 1);
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.erase(t.size() - 2);
  // A small negative such as -0.04 rounds to "-0.0" and is cut to "-0", so the sign is dropped
  // here.
  if (t == "-0") t = "0";
  return t;
}

std::string twoDp(double x) {
  std::string t = toFixed(x, 2);
  // The order matters: "2.00" first becomes "2.0" and only then "2", while "1.50" stops at "1.5".
  if (!t.empty() && t.back() == '0' && t.find('.') != std::string::npos) t.pop_back();
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.erase(t.size() - 2);
  if (t == "-0") t = "0";
  return t;
}

std::string plain(double x) {
  // Non-finite values skip the grouping, which would put commas inside a word.
  if (!std::isfinite(x)) return toFixed(x, 0);
  return groupedFixed(toFixed(x, 0));
}

// The unit is chosen before rounding, so 99999 gives "100K" rather than "1L". Using the magnitude
// lets negatives shorten too: -2500 gives "-2.5K".
std::string compact(double x) {
  const double a = std::fabs(x);
  if (a >= 10000000) return oneDp(x / 10000000) + "Cr";
  if (a >= 100000) return oneDp(x / 100000) + "L";
  if (a >= 1000) return oneDp(x / 1000) + "K";
  return plain(x);
}

// Crore and Arba keep two decimals because a tenth of them is a large sum: 12345678 gives "Rs
// 1.23Cr". Below 1000 the amount is rounded to a whole, so 999.6 reads "Rs 1,000".
std::string compactRs(double x) {
  const double a = std::fabs(x);
  if (a >= 1000000000) return "Rs " + twoDp(x / 1000000000) + "Ar";
  if (a >= 10000000) return "Rs " + twoDp(x / 10000000) + "Cr";
  if (a >= 100000) return "Rs " + oneDp(x / 100000) + "L";
  if (a >= 1000) return "Rs " + oneDp(x / 1000) + "K";
  return "Rs " + plain(x);
}

std::string price(double x) {
  if (!std::isfinite(x)) return toFixed(x, 2);
  std::string t = toFixed(x, 2);
  if (t.back() == '0') t.pop_back();  // at least one decimal stays
  return groupedFixed(t);
}

}  // namespace TrendingFormat

}  // namespace veltaro
