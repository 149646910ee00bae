#pragma once

// The trending screens' quick company filters (presets), the short sector names of small tiles,
// and TrendingFormat, the number texts of the trending screens in short Nepali units ("K", "L",
// "Cr", and for rupees "Ar"), thousands grouped by three. Other tools (the strategy screens, the
// desktop discovery pages) write money and prices with the same functions.

#include <optional>
#include <string>
#include <vector>

#include "app/features/trending/models/trending_models.h"

namespace veltaro {

struct TrendingPreset {
  std::string key;
  std::string label;
  char32_t icon = 0;  // Lucide
  TrendingFilters filters;
  std::string description;

  // The five presets in their fixed order: all, profitable, big, fairPe, small.
  static const std::vector<TrendingPreset>& all();
  // The first preset whose filters equal `filters` (same keys, equal numbers, any order).
  static const TrendingPreset* matching(const TrendingFilters& filters);
};

// "Hydro Power" -> "Hydro", ...; a name outside the table unchanged (exact match).
std::string shortSector(const std::string& sector);

namespace TrendingFormat {
// A count or amount without currency: "1.5K", "2.5L", "100Cr", "999".
std::string compact(double x);
// A rupee amount: "Rs 1,000", "Rs 10L", "Rs 1.23Cr", "Rs 5Ar".
std::string compactRs(double x);
// A price: thousands grouped, one or two decimals ("1,000,000.0", "0.46").
std::string price(double x);
// Exactly one decimal with a trailing ".0" dropped: 3.04 -> "3", 2.46 -> "2.5".
std::string oneDp(double x);
// Two decimals, a trailing "0" and then ".0" dropped: 1.5 -> "1.5", 2 -> "2", 10.1 -> "10.1".
std::string twoDp(double x);
// A whole number with thousands grouped by three.
std::string plain(double x);
}  // namespace TrendingFormat

}  // namespace veltaro
