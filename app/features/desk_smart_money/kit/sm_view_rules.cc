/*
 * Derives the figures of the dominance and flow tools from broker records, without keeping state.
 * Dominance rows are first ordered by ratio and then summarised, because the summary reads its
 * biggest lead from the front row. Flow entries are measured by the absolute gap between bought
 * and sold, in units or in money, and that same gap drives their figures, order and totals.
 */
#include "app/features/desk_smart_money/kit/sm_view_rules.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace veltaro {

bool smDominanceInControl(const BrokerDominanceRow& row) {
  return row.ratio() >= kMinDominanceRatio;
}

SmTone smDominanceTone(const BrokerDominanceRow& row) {
  // The control test comes first, so a row with ratio 1.2 stays neutral whichever side leads.
  if (!smDominanceInControl(row)) return SmTone::neutral;
  return row.dominantSide() == DominanceSide::sellers ? SmTone::loss : SmTone::gain;
}

std::string smLeadText(double ratio) {
  if (std::isinf(ratio)) return "\xE2\x88\x9E";
  return plainFixed(ratio, 2) + "\xC3\x97";
}

std::optional<double> smTopShare(const BrokerDominanceRow& row) {
  if (row.totalVol <= 0) return std::nullopt;
  const double share = static_cast<double>(row.topBuyersBuyQty + row.topSellersSellQty) /
                       static_cast<double>(row.totalVol) * 100;
  // Buying and selling are added over one volume, so the sum can pass 100: 700 bought and 600 sold
  // of 1000 would be 130 and is held at 100. With 300 and 250 the share is 55.
  return std::clamp(share, 0.0, 100.0);
}

std::vector<BrokerDominanceRow> smDominanceOrder(std::vector<BrokerDominanceRow> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.ratio() > b.ratio(); });
  return rows;
}

// Expects rows already put in order by smDominanceOrder. Without rows the counts are 0 and both
// lead texts stay empty.
SmDominanceSummary smDominanceSummary(const std::vector<BrokerDominanceRow>& sorted) {
  SmDominanceSummary out;
  out.stocks = sorted.size();
  for (const auto& r : sorted) {
    if (r.dominantSide() == DominanceSide::buyers) ++out.buyersLead;
  }
  out.sellersLead = out.stocks - out.buyersLead;
  if (!sorted.empty()) {
    const auto& first = sorted.front();
    out.biggestLead = smLeadText(first.ratio());
    out.biggestSub =
        first.symbol + " \xC2\xB7 " +
        (first.dominantSide() == DominanceSide::buyers ? std::string("buyers") : "sellers");
  }
  return out;
}

// Example for the buy side: 100 units bought for 50,000 and 40 sold give 60 units, 60 percent kept
// and an average of 500; a live price of 550 then makes vsAvg 10.
SmFlowFigures smFlowFigures(const AccDistEntry& e, SmSide side, std::optional<double> ltp) {
  SmFlowFigures f;
  f.units = std::llabs(e.buyQty - e.sellQty);
  f.amount = std::fabs(e.buyAmt - e.sellAmt);
  if (side == SmSide::buy) {
    f.pct = e.buyQty < 1 ? 0 : static_cast<double>(e.buyQty - e.sellQty) / e.buyQty * 100;
    f.avg = e.buyQty > 0 ? e.buyAmt / static_cast<double>(e.buyQty) : 0;
  } else {
    f.pct = e.sellQty < 1 ? 0 : static_cast<double>(f.units) / e.sellQty * 100;
    f.avg = e.sellQty > 0 ? e.sellAmt / static_cast<double>(e.sellQty) : 0;
  }
  // Left unset without a positive live price or average, so a caller can tell "unknown" from a
  // change of 0.
  if (ltp && *ltp > 0 && f.avg > 0) f.vsAvg = (*ltp - f.avg) / f.avg * 100;
  return f;
}

std::string smFlowKey(const AccDistEntry& e) {
  return e.symbol + "|" + e.brokerId;
}

std::vector<AccDistEntry> smFlowOrder(std::vector<AccDistEntry> entries, bool byAmount) {
  auto measure = [byAmount](const AccDistEntry& e) {
    return byAmount ? std::fabs(e.buyAmt - e.sellAmt)
                    : static_cast<double>(std::llabs(e.buyQty - e.sellQty));
  };
  // Stable, so entries with equal measures keep the order they came in.
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const auto& a, const auto& b) { return measure(a) > measure(b); });
  return entries;
}

SmFlowSummary smFlowSummary(const std::vector<AccDistEntry>& entries) {
  SmFlowSummary out;
  std::set<std::string> stocks, brokers;
  for (const auto& e : entries) {
    stocks.insert(e.symbol);
    brokers.insert(e.brokerId);
    // Gaps are added without their sign: entries of +100 and -40 units make 140, not 60.
    out.units += std::llabs(e.buyQty - e.sellQty);
    out.amount += std::fabs(e.buyAmt - e.sellAmt);
  }
  out.stocks = stocks.size();
  out.brokers = brokers.size();
  return out;
}

std::string smFlowUnitsLabel(SmSide side) {
  return side == SmSide::buy ? "Shares kept" : "Extra sold";
}
std::string smFlowAmountLabel(SmSide side) {
  return side == SmSide::buy ? "Money kept" : "Money out";
}
std::string smFlowNoun(SmSide side) {
  return side == SmSide::buy ? "brokers buying" : "brokers selling";
}

std::pair<std::size_t, std::size_t> smSideCounts(const std::vector<AccDistEntry>& entries) {
  std::pair<std::size_t, std::size_t> out{0, 0};
  for (const auto& e : entries) {
    // An entry with equal units counts on neither side, so the two counts can add up to less than
    // the number of entries.
    if (e.buyQty > e.sellQty) ++out.first;
    if (e.buyQty < e.sellQty) ++out.second;
  }
  return out;
}

std::optional<double> smMedian(const std::vector<std::optional<double>>& values) {
  std::vector<double> present;
  for (const auto& v : values) {
    if (v) present.push_back(*v);
  }
  if (present.empty()) return std::nullopt;
  std::sort(present.begin(), present.end());
  // Of 1, 2, 4 and 9 this takes index 2, the value 4, with no averaging of the middle pair.
  return present[present.size() / 2];
}

}  // namespace veltaro
