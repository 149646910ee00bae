/*
 * Reads the figures moving-average scan rows share from one JSON object; a price or average that
 * cannot be read becomes 0.
 */
#include "app/features/ma_scanners/models/ma_row_figures.h"

#include <cctype>

#include "app/core/models/json_values.h"

namespace veltaro::ma_scanners {

MaRowFigures MaRowFigures::fromJson(const nlohmann::json& map) {
  MaRowFigures f;
  f.symbol = asString(member(map, "symbol"));
  for (char& c : f.symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  f.companyName = asString(member(map, "companyName"));
  f.sector = asString(member(map, "sector"));
  f.close = asDouble(member(map, "close")).value_or(0);
  f.fast = asDouble(member(map, "fast")).value_or(0);
  f.slow = asDouble(member(map, "slow")).value_or(0);
  // A gap in the reply wins, even 0; otherwise fast 105 over slow 100 gives 5.
  if (auto gap = asDouble(member(map, "gapPct"))) {
    f.gapPct = *gap;
  } else {
    f.gapPct = f.slow == 0 ? 0 : (f.fast - f.slow) / f.slow * 100;
  }
  return f;
}

}  // namespace veltaro::ma_scanners
