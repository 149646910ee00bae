#pragma once

// The figures every moving-average scan row carries, read alike by the EMA 9/30 scanner and the
// crossover scanner: the symbol in upper case, the company, the sector, the close, the fast and
// slow averages and the gap between them ("gapPct", else (fast - slow) / slow * 100, 0 when slow
// is 0).

#include <string>

#include <nlohmann/json.hpp>

namespace veltaro::ma_scanners {

struct MaRowFigures {
  std::string symbol;
  std::string companyName;
  std::string sector;
  double close = 0;
  double fast = 0;
  double slow = 0;
  double gapPct = 0;

  static MaRowFigures fromJson(const nlohmann::json& map);
  // Sets the fields of the same names in `row`.
  template <typename Row>
  void into(Row& row) const {
    row.symbol = symbol;
    row.companyName = companyName;
    row.sector = sector;
    row.close = close;
    row.fast = fast;
    row.slow = slow;
    row.gapPct = gapPct;
  }
};

}  // namespace veltaro::ma_scanners
