#pragma once

// The rows of the four broker-intelligence lists (aggressive accumulators, distribution leaders,
// aggressive holdings, matching buy/sell pairs), their tiers and bands, read from one object of a
// reply's `content` list. A text field present with another type throws `std::invalid_argument`
// (a malformed reply, not mapped to a user sentence).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

enum class AccumulatorTier { aggressive, dominant, apex };
enum class DistributorTier { pressure, highSupply, distributionPeak };

struct BrokerIntelTierText {
  const char* label;
  const char* rangeLabel;
  const char* wireName;
};
// "Aggressive" "5–10%" "aggressive", "Dominant" "10–25%" "dominant", "Apex" ">25%" "apex".
const BrokerIntelTierText& tierText(AccumulatorTier tier);
// "Pressure" "2–5%" "pressure", "High Supply" "5–10%" "high_supply", "Distribution Peak" ">10%"
// "distribution_peak".
const BrokerIntelTierText& tierText(DistributorTier tier);
// The tier whose wire name is `wire` exactly; else by the share of volume from the top; none
// below the lowest bound or for a share that is not a number.
std::optional<AccumulatorTier> accumulatorTierFromWire(const std::optional<std::string>& wire,
                                                       double pctShare);
std::optional<DistributorTier> distributorTierFromWire(const std::optional<std::string>& wire,
                                                       double pctShare);

// In a namespace of its own: the portfolio's and the operator console's types of this name are
// others.
namespace intel {
enum class HoldingSort { accUnits, pbvLow, epsHigh, floatedShares };
}  // namespace intel
// "acc_units", "pbv_low", "eps_high", "floated_shares".
const char* holdingSortWire(intel::HoldingSort sort);

enum class HoldingThreshold { fiveLakh, sevenLakh, tenLakh };
std::int64_t holdingThresholdValue(HoldingThreshold threshold);  // 500000, 700000, 1000000
const char* holdingThresholdLabel(HoldingThreshold threshold);   // "5L+", "7L+", "10L+"

enum class MatchingBand { small, mid, high, all };
struct MatchingBandInfo {
  std::int64_t minUnits;
  std::optional<std::int64_t> maxUnits;
  const char* label;
  const char* rangeLabel;
};
const MatchingBandInfo& matchingBandInfo(MatchingBand band);
// What the request sends: the first of 50000, 25000, 10000, 4000 not above the band's minimum,
// else 4000.
std::int64_t matchingBandApiThreshold(MatchingBand band);

struct AggressiveAccumulator {
  std::string symbol;
  std::string brokerId;
  std::string brokerName;
  std::int64_t brokerBuyQty = 0;
  std::int64_t totalVolume = 0;
  double pctShare = 0;
  AccumulatorTier tier = AccumulatorTier::aggressive;
  std::optional<DateTime> date;
  bool operator==(const AggressiveAccumulator&) const = default;
  // None when the row has no tier.
  static std::optional<AggressiveAccumulator> fromJson(const nlohmann::json& row);
};

struct DistributionLeader {
  std::string symbol;
  std::string brokerId;
  std::string brokerName;
  std::int64_t brokerSellQty = 0;
  std::int64_t totalVolume = 0;
  double pctShare = 0;
  DistributorTier tier = DistributorTier::pressure;
  std::optional<DateTime> date;
  bool operator==(const DistributionLeader&) const = default;
  static std::optional<DistributionLeader> fromJson(const nlohmann::json& row);
};

struct AggressiveHolding {
  std::string symbol;
  std::int64_t accUnits = 0;
  std::optional<double> pbv;
  std::optional<double> eps;
  std::optional<double> floatedShares;
  std::optional<double> ltp;
  std::optional<double> marketCap;
  bool operator==(const AggressiveHolding&) const = default;
  static AggressiveHolding fromJson(const nlohmann::json& row);
};

struct MatchingPair {
  std::string symbol;
  std::string buyBrokerId;
  std::string buyBrokerName;
  std::string sellBrokerId;
  std::string sellBrokerName;
  std::int64_t matchedUnits = 0;
  double valueRs = 0;
  double tolerancePct = 0;
  std::optional<double> avgPrice;
  std::optional<DateTime> date;
  bool operator==(const MatchingPair&) const = default;
  static MatchingPair fromJson(const nlohmann::json& row);
};

// One paged fetch: the rows in the order sent, page after page, and the server's description of
// the days covered ("2025-03-01 to 2025-03-05"), or none.
template <typename T>
struct BrokerIntelRows {
  std::vector<T> rows;
  std::optional<std::string> dateRange;
};

}  // namespace veltaro
