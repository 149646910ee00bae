#pragma once

// What the four broker-intelligence pages hand the desktop views in the desktop layout: the
// share tool of big buys or big sells, the holdings tool and the matching tool. Each is a record
// of the page's state and the callbacks that change it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/app_state.h"
#include "app/core/theme/color.h"
#include "app/features/brokers/models/broker_intel_records.h"
#include "app/features/brokers/notifiers/broker_intel_notifiers.h"

namespace veltaro {

enum class SmSide { buy, sell };

using SmTier = std::variant<AccumulatorTier, DistributorTier>;

struct SmShareRow {
  std::string symbol;
  std::string brokerId;
  std::string brokerName;
  std::int64_t qty = 0;  // units bought or sold
  std::int64_t totalVolume = 0;
  double pctShare = 0;  // percent of the stock's volume
  SmTier tier;
  int tierRank = 0;  // 0 to 2
  std::string tierLabel;
  std::string tierNote;  // the tier's share band in words
  Color tierColor;
  std::optional<DateTime> date;
  // Symbol, broker id and the date's ISO text joined by "|".
  std::string key() const;
};

struct SmTierChoice {
  std::optional<SmTier> tier;  // none: every tier
  std::string label;
  std::optional<Color> color;
};

struct SmShareToolHandover {
  SmSide side = SmSide::buy;
  std::string title;
  bool loading = true;
  std::optional<std::string> error;
  std::function<void()> onRefresh;
  std::function<void()> onRetry;
  std::optional<std::string> dateRange;
  std::vector<SmShareRow> rows;                    // of the chosen tier
  std::optional<std::vector<SmShareRow>> allRows;  // none until the list loaded
  AccDistTimeframe period = AccDistTimeframe::oneDay;
  std::function<void(AccDistTimeframe)> onPeriod;
  std::optional<std::string> sector;
  std::function<void(std::optional<std::string>)> onSector;
  std::vector<SmTierChoice> tiers;
  std::optional<SmTier> tier;
  std::function<void(std::optional<SmTier>)> onTier;
};

// The choices a share page's callbacks reach.
struct SmShareActions {
  std::function<void()> refresh;  // the forced load
  std::function<void(AccDistTimeframe)> onPeriod;
  std::function<void(std::optional<std::string>)> onSector;
  std::function<void(std::optional<SmTier>)> onTier;
};

SmShareRow aaDeskRow(const AggressiveAccumulator& record);
SmShareRow dlDeskRow(const DistributionLeader& record);

// The big-buys tool: "Aggressive Accumulators", tiers "All sizes", "Aggressive", "Dominant",
// "Apex".
SmShareToolHandover accumulatorsDeskHandover(const AppState<AggressiveAccumulatorsData>& state,
                                             const std::vector<AggressiveAccumulator>& filtered,
                                             std::optional<AccumulatorTier> tier,
                                             AccDistTimeframe period,
                                             std::optional<std::string> sector,
                                             SmShareActions actions);
// The big-sells tool: "Distribution Leaders", tiers "All sizes", "Pressure", "High supply",
// "Peak".
SmShareToolHandover leadersDeskHandover(const AppState<DistributionLeadersData>& state,
                                        const std::vector<DistributionLeader>& filtered,
                                        std::optional<DistributorTier> tier,
                                        AccDistTimeframe period, std::optional<std::string> sector,
                                        SmShareActions actions);

struct SmHoldingsHandover {
  bool loading = true;
  std::optional<std::string> error;
  std::vector<AggressiveHolding> rows;
  HoldingThreshold threshold = HoldingThreshold::fiveLakh;
  std::function<void(HoldingThreshold)> onThreshold;
  intel::HoldingSort sort = intel::HoldingSort::accUnits;
  std::function<void(intel::HoldingSort)> onSort;
  std::function<void()> refresh;
};
SmHoldingsHandover holdingsDeskHandover(const AppState<std::vector<AggressiveHolding>>& state,
                                        HoldingThreshold threshold, intel::HoldingSort sort,
                                        std::function<void(HoldingThreshold)> onThreshold,
                                        std::function<void(intel::HoldingSort)> onSort,
                                        std::function<void()> refresh);

struct SmMatchingHandover {
  bool loading = true;
  std::optional<std::string> error;
  std::vector<MatchingPair> pairs;
  MatchingBand band = MatchingBand::all;
  std::function<void(MatchingBand)> onBand;
  std::optional<std::string> sector;
  std::function<void(std::optional<std::string>)> onSector;
  std::function<void()> refresh;
};
SmMatchingHandover matchingDeskHandover(const AppState<std::vector<MatchingPair>>& state,
                                        MatchingBand band, std::optional<std::string> sector,
                                        std::function<void(MatchingBand)> onBand,
                                        std::function<void(std::optional<std::string>)> onSector,
                                        std::function<void()> refresh);

// The tier colours of the two share pages, by rank.
Color accumulatorTierColor(AccumulatorTier tier);  // 0xFF22C55E, 0xFF3B82F6, 0xFF8B5CF6
Color distributorTierColor(DistributorTier tier);  // 0xFFF59E0B, 0xFFFB7185, 0xFFEF4444

}  // namespace veltaro
