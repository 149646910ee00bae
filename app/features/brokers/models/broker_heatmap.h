#pragma once

// The broker heatmap's figures: one period's accumulation and distribution rows condensed into
// one record per sub-index, with each side's leading brokers, and the heatmap's number and name
// formats.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/features/brokers/models/broker_records.h"
#include "app/features/stock/models/market_index_model.h"

namespace veltaro {

// One broker's rows of one sub-index and side, summed.
struct HeatmapTopBroker {
  std::string brokerId;
  std::string brokerName;
  std::int64_t buyQty = 0;
  double buyAmt = 0;
  std::int64_t sellQty = 0;
  double sellAmt = 0;
  int stockCount = 0;
  std::vector<std::string> symbols;  // in merge order, repeats kept
  HeatmapTopBroker merge(const AccDistEntry& e) const;
  static HeatmapTopBroker from(const AccDistEntry& e);
  bool operator==(const HeatmapTopBroker&) const = default;
};

struct SectorBrokerAggregation {
  std::string sectorName;  // "Unknown" for an id the sub-index list lacks
  std::int64_t subIndexId = 0;
  int brokerCount = 0;
  int stockCount = 0;
  std::int64_t totalBuyQty = 0;
  double totalBuyAmt = 0;
  std::int64_t totalSellQty = 0;
  double totalSellAmt = 0;
  std::vector<AccDistEntry> entries;
  bool operator==(const SectorBrokerAggregation&) const = default;

  bool isNetBuyer() const { return totalBuyQty - totalSellQty > 0; }
  int accumulatorCount() const;
  int distributorCount() const;
  // At most five brokers each, largest net buy (sale) first.
  std::vector<HeatmapTopBroker> topAccumulators() const;
  std::vector<HeatmapTopBroker> topDistributors() const;
  double turnover() const { return totalBuyAmt + totalSellAmt; }
  double netAmount() const { return totalBuyAmt - totalSellAmt; }
  std::int64_t netQty() const { return totalBuyQty - totalSellQty; }
  // Bought share of the quantity traded, in percent; 50 without trading.
  double buyShare() const;
};

// Groups the rows by their symbol's sub-index (rows of unknown or 0 ids are left out), in the
// order ids first occur, then sorts by turnover, largest first (stable).
std::vector<SectorBrokerAggregation> aggregateBrokerEntries(
    const std::vector<AccDistEntry>& entries, const std::map<std::string, std::int64_t>& subIndexOf,
    const std::vector<MarketIndexModel>& subIndices);
// How many symbols have an id above 0.
int countNonZero(const std::map<std::string, std::int64_t>& subIndexOf);

// "12.35 Cr", "2.50 L", "1.5 K", else the whole rupees with Indian grouping ("999").
std::string heatmapAmount(double amount);
// A net amount with its sign before `prefix` and the amount ("+Rs 1.50 L", "-950"); one that
// shows as zero has no sign ("0", never "-0").
std::string signedHeatmapAmount(double amount, const std::string& prefix = "");
// The overview's net flow: "+" for 0 or more ("+0"), else as `signedHeatmapAmount`.
std::string heatmapNetFlow(double net);
// Without "Sub Index", "SubIndex", "Sub-Index", trimmed.
std::string shortenSectorName(const std::string& name);

}  // namespace veltaro
