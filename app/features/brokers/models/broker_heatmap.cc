/*
 * Sorts broker rows into sub-indices and ranks the brokers on each side. aggregateBrokerEntries
 * sums each group once and stores the totals beside the rows, so turnover, net amount and buy
 * share come from stored sums, while the counts and top lists go through the kept rows again on
 * every call. Rows are picked for a side by quantity but ranked by amount. The format functions at
 * the end hold no state and build on heatmapAmount.
 */
#include "app/features/brokers/models/broker_heatmap.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/core/utils/text.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

std::vector<HeatmapTopBroker> topBrokers(const std::vector<AccDistEntry>& entries, bool buyers) {
  std::vector<AccDistEntry> side;
  for (const AccDistEntry& e : entries) {
    // A row with equal quantities, such as 100 bought and 100 sold, belongs to neither side.
    if (buyers ? e.buyQty > e.sellQty : e.buyQty < e.sellQty) side.push_back(e);
  }
  auto net = [](double buy, double sell) { return buy - sell; };
  // Sorting before the merge fixes what a merged record inherits: its name comes from the broker's
  // strongest row, and its symbols run from the strongest row down.
  std::stable_sort(side.begin(), side.end(), [&](const AccDistEntry& a, const AccDistEntry& b) {
    return buyers ? net(a.buyAmt, a.sellAmt) > net(b.buyAmt, b.sellAmt)
                  : net(a.buyAmt, a.sellAmt) < net(b.buyAmt, b.sellAmt);
  });
  std::vector<HeatmapTopBroker> merged;
  for (const AccDistEntry& e : side) {
    auto it = std::find_if(merged.begin(), merged.end(),
                           [&](const HeatmapTopBroker& t) { return t.brokerId == e.brokerId; });
    if (it == merged.end()) {
      merged.push_back(HeatmapTopBroker::from(e));
    } else {
      *it = it->merge(e);
    }
  }
  // Merging can change the ranking, so the sums are sorted again. Rows of A with net 50 and B with
  // 40 and 30 merge to A 50, B 70, and B moves to the front.
  std::stable_sort(merged.begin(), merged.end(),
                   [&](const HeatmapTopBroker& a, const HeatmapTopBroker& b) {
                     return buyers ? net(a.buyAmt, a.sellAmt) > net(b.buyAmt, b.sellAmt)
                                   : net(a.buyAmt, a.sellAmt) < net(b.buyAmt, b.sellAmt);
                   });
  if (merged.size() > 5) merged.resize(5);
  return merged;
}

// Each search starts again at the beginning, so a match formed by an erasure is removed too.
// `what` must not be empty, because an empty text is found at 0 every time and the loop would not
// end.
void replaceAll(std::string& s, const std::string& what) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what))
    s.erase(at, what.size());
}

}  // namespace

HeatmapTopBroker HeatmapTopBroker::from(const AccDistEntry& e) {
  return {e.brokerId, e.brokerName, e.buyQty, e.buyAmt, e.sellQty, e.sellAmt, 1, {e.symbol}};
}

HeatmapTopBroker HeatmapTopBroker::merge(const AccDistEntry& e) const {
  HeatmapTopBroker out = *this;
  out.buyQty += e.buyQty;
  out.buyAmt += e.buyAmt;
  out.sellQty += e.sellQty;
  out.sellAmt += e.sellAmt;
  // Counts merged rows, not distinct symbols: a symbol that comes twice adds two.
  out.stockCount += 1;
  out.symbols.push_back(e.symbol);
  return out;
}

int SectorBrokerAggregation::accumulatorCount() const {
  return static_cast<int>(std::count_if(
      entries.begin(), entries.end(), [](const AccDistEntry& e) { return e.buyQty > e.sellQty; }));
}

int SectorBrokerAggregation::distributorCount() const {
  return static_cast<int>(std::count_if(
      entries.begin(), entries.end(), [](const AccDistEntry& e) { return e.buyQty < e.sellQty; }));
}

std::vector<HeatmapTopBroker> SectorBrokerAggregation::topAccumulators() const {
  return topBrokers(entries, true);
}

std::vector<HeatmapTopBroker> SectorBrokerAggregation::topDistributors() const {
  return topBrokers(entries, false);
}

double SectorBrokerAggregation::buyShare() const {
  const std::int64_t total = totalBuyQty + totalSellQty;
  // Keeps the division below from a zero total. With 300 bought and 100 sold the share is 75.
  if (total < 1) return 50;
  return static_cast<double>(totalBuyQty) / static_cast<double>(total) * 100;
}

std::vector<SectorBrokerAggregation> aggregateBrokerEntries(
    const std::vector<AccDistEntry>& entries, const std::map<std::string, std::int64_t>& subIndexOf,
    const std::vector<MarketIndexModel>& subIndices) {
  std::vector<std::int64_t> order;
  std::map<std::int64_t, std::vector<AccDistEntry>> groups;
  for (const AccDistEntry& e : entries) {
    auto it = subIndexOf.find(e.symbol);
    const std::int64_t id = it == subIndexOf.end() ? 0 : it->second;
    if (id == 0) continue;
    auto& group = groups[id];
    // An empty group means the id is new, so each id enters `order` once; the map alone would give
    // the ids in numeric order.
    if (group.empty()) order.push_back(id);
    group.push_back(e);
  }
  std::vector<SectorBrokerAggregation> out;
  for (std::int64_t id : order) {
    SectorBrokerAggregation a;
    a.subIndexId = id;
    a.sectorName = "Unknown";
    for (const MarketIndexModel& m : subIndices) {
      if (m.id == id) {
        a.sectorName = m.index;
        break;
      }
    }
    std::set<std::string> brokers, stocks;
    for (const AccDistEntry& e : groups[id]) {
      brokers.insert(e.brokerId);
      stocks.insert(e.symbol);
      a.totalBuyQty += e.buyQty;
      a.totalBuyAmt += e.buyAmt;
      a.totalSellQty += e.sellQty;
      a.totalSellAmt += e.sellAmt;
    }
    a.brokerCount = static_cast<int>(brokers.size());
    a.stockCount = static_cast<int>(stocks.size());
    // The move comes last because the loop above still reads the group, and no later pass needs it
    // since ids in `order` are unique.
    a.entries = std::move(groups[id]);
    out.push_back(std::move(a));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.turnover() > b.turnover(); });
  return out;
}

int countNonZero(const std::map<std::string, std::int64_t>& subIndexOf) {
  return static_cast<int>(std::count_if(subIndexOf.begin(), subIndexOf.end(),
                                        [](const auto& kv) { return kv.second > 0; }));
}

std::string heatmapAmount(double amount) {
  // The unit is chosen before rounding, from the largest down. 250,000 misses the first test and
  // gives "2.50 L".
  if (amount >= 10'000'000) return toFixed(amount / 10'000'000, 2) + " Cr";
  if (amount >= 100'000) return toFixed(amount / 100'000, 2) + " L";
  if (amount >= 1'000) return toFixed(amount / 1'000, 1) + " K";
  return groupIndian(static_cast<std::int64_t>(std::llround(amount)));
}

std::string signedHeatmapAmount(double amount, const std::string& prefix) {
  const std::string body = heatmapAmount(std::fabs(amount));
  // Tests the formatted text, not the number, so -0.3, which rounds to "0", loses its sign as
  // well.
  if (body.find_first_not_of("0.,") == std::string::npos) return prefix + "0";
  return (amount > 0 ? "+" : "-") + prefix + body;
}

std::string heatmapNetFlow(double net) {
  // A small loss such as -0.3 takes the second branch and shows "0", while exactly 0 shows "+0".
  return net >= 0 ? "+" + heatmapAmount(net) : signedHeatmapAmount(net);
}

std::string shortenSectorName(const std::string& name) {
  std::string s = name;
  replaceAll(s, "Sub Index");
  replaceAll(s, "SubIndex");
  replaceAll(s, "Sub-Index");
  return trimmed(s);
}

}  // namespace veltaro
