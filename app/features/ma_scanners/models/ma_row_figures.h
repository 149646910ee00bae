#pragma once

// The figures every moving-average scan row carries, read alike by the EMA 9/30 scanner and the
// crossover scanner, whose rows extend it.

#include <string>

#include <nlohmann/json.hpp>

namespace veltaro::ma_scanners {

struct MaRowFigures {
  std::string symbol;  // trimmed, upper case
  std::string companyName;
  std::string sector;
  double close = 0;
  double fast = 0;
  double slow = 0;
  double gapPct = 0;  // "gapPct", else (fast - slow) / slow * 100, 0 when slow is 0

  static MaRowFigures fromJson(const nlohmann::json& map);
  bool operator==(const MaRowFigures&) const = default;
};

}  // namespace veltaro::ma_scanners
