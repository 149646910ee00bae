#pragma once

// What a plan's pick card says of one stock: the action pill, a few short figures, a small
// picture of the strategy chart kit (as a description the kit paints), the plain-language trade
// note and which feature chart the stock sheet shows with its price lines. Pure: built each time
// a card is.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/charts/models/feature_overlay.h"
#include "app/features/strategies/lab/models/strategies_models.h"

namespace veltaro {

struct RowAction {
  std::string label;
  std::string icon;
  Color color;
  bool operator==(const RowAction&) const = default;
};

struct RowStat {
  std::string label, value;
  bool operator==(const RowStat&) const = default;
};

// The chart kit's pictures a card can carry.
struct CalmnessMeter {
  double value = 0;
  double calmEnd = 8, wildEnd = 40, height = 8;
  bool operator==(const CalmnessMeter&) const = default;
};
struct FactorBar {
  std::string label;
  Color color;
  double strength = 0;  // 0..1
  bool operator==(const FactorBar&) const = default;
};
struct FactorBars {
  std::vector<FactorBar> factors;
  bool operator==(const FactorBars&) const = default;
};
struct TrendlineProximity {
  double distancePct = 0;  // signed
  bool rising = false;
  double range = 5, height = 30;
  bool operator==(const TrendlineProximity&) const = default;
};
struct PriceLadder {
  double stop = 0, ltp = 0, target = 0;
  double height = 34;
  bool operator==(const PriceLadder&) const = default;
};
using StrategyVisual = std::variant<CalmnessMeter, FactorBars, TrendlineProximity, PriceLadder>;

struct StrategyRowSpec {
  RowAction action;
  std::vector<RowStat> stats;
  std::optional<StrategyVisual> visual;
  std::string tradeNote;
  std::optional<FeatureChartKind> chartKind;
  std::optional<FeatureChartOverlay> overlay;

  static StrategyRowSpec of(StrategyKind kind, const StrategyRow& row);
};

// A factor's strength from its rank: 1 - rank / 70 within 0..1; none gives 0.
double strategyFactorStrength(std::optional<std::int64_t> rank);

}  // namespace veltaro
