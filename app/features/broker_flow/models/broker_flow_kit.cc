/*
 * Turns one broker's bought and sold figures for a stock into short sentences. The verdict and its
 * tone compare quantities, the share compares amounts across the list, and the price hint divides
 * amounts by quantities. The summary joins the three and leaves out the parts that return nothing.
 */
#include "app/features/broker_flow/models/broker_flow_kit.h"

#include <cmath>

#include "app/features/stock/utils/number_text.h"

namespace veltaro {

// The cases run from the most special to the general. After the first three both quantities are
// above zero, so neither division below can have a zero divisor.
std::string brokerVerdict(const BrokerStockEntry& entry) {
  const auto b = entry.buyQty, s = entry.sellQty;
  if (b <= 0 && s <= 0) return "No trades";
  if (s <= 0) return "Only bought, did not sell";
  if (b <= 0) return "Only sold, did not buy";
  if (b == s) return "Bought and sold the same";
  if (s < b) {
    // With 1,000 bought and 400 sold, 600 / 1,000 gives "Kept 60% of what it bought".
    const double kept = static_cast<double>(b - s) / static_cast<double>(b) * 100;
    return "Kept " + toFixed(kept, 0) + "% of what it bought";
  }
  const double r = static_cast<double>(s) / static_cast<double>(b);
  // A factor below 2 is left out: 300 sold against 200 bought is 1.5 and gets the plain sentence.
  // From 2 to below 10 it has one decimal, 250 / 100 giving "2.5x"; from 10 up it has none, 1,200
  // / 100 giving "12x".
  if (r < 2) return "Sold more than it bought";
  return "Sold " + toFixed(r, r < 10 ? 1 : 0) + "x more than it bought";
}

BrokerVerdictTone brokerVerdictTone(const BrokerStockEntry& entry) {
  if (entry.sellQty < entry.buyQty) return BrokerVerdictTone::kept;
  if (entry.buyQty < entry.sellQty) return BrokerVerdictTone::soldMore;
  return BrokerVerdictTone::even;
}

namespace {

double measureOf(const BrokerStockEntry& e, BrokerFlow flow) {
  switch (flow) {
    case BrokerFlow::buy:
      return e.buyAmt;
    case BrokerFlow::holding:
      return e.amount;
    case BrokerFlow::sell:
      return e.sellAmt;
  }
  // Reached by none of the three flows; it only gives the function a value after the switch.
  return 0;
}

}  // namespace

// The entry isn't looked up in the rows, so the caller must pass the list it belongs to. With
// amounts of 300, 500 and 200, the first has 300 / 1,000 and returns 30.
std::optional<long long> brokerSharePercent(const BrokerStockEntry& entry, BrokerFlow flow,
                                            const std::vector<BrokerStockEntry>& rows) {
  if (rows.size() <= 1) return std::nullopt;
  double total = 0;
  for (const BrokerStockEntry& r : rows) total += measureOf(r, flow);
  if (total <= 0) return std::nullopt;
  const long long p = std::llround(measureOf(entry, flow) / total * 100);
  // Drops shares that round to 0, such as 0.4 %, and negative ones.
  if (p <= 0) return std::nullopt;
  return p;
}

std::optional<std::string> brokerShareHint(const BrokerStockEntry& entry, BrokerFlow flow,
                                           const std::vector<BrokerStockEntry>& rows) {
  const std::optional<long long> p = brokerSharePercent(entry, flow, rows);
  if (!p) return std::nullopt;
  const char* what = flow == BrokerFlow::buy       ? "% of the buying"
                     : flow == BrokerFlow::holding ? "% of the holding"
                                                   : "% of the selling";
  return std::to_string(*p) + what;
}

std::optional<std::string> brokerPriceHint(const BrokerStockEntry& entry) {
  // Both quantities are divisors below, so this test has to come first.
  if (entry.buyQty <= 0 || entry.sellQty <= 0) return std::nullopt;
  const double avgBuy = entry.buyAmt / static_cast<double>(entry.buyQty);
  const double avgSell = entry.sellAmt / static_cast<double>(entry.sellQty);
  if (avgBuy <= 0 || avgSell <= 0) return std::nullopt;
  const double d = avgSell - avgBuy;
  // The threshold scales with the buy average. Bought at 100 and sold at 100.80, the difference of
  // 0.80 passes the limit of 0.50 and reads as higher; sold at 100.40 it counts as about the same.
  if (std::abs(d) >= 0.005 * avgBuy) {
    return d > 0 ? "Sold at a higher average price than it bought."
                 : "Sold at a lower average price than it bought.";
  }
  return "Bought and sold at about the same price.";
}

std::string brokerEntryRole(BrokerFlow flow) {
  return flow == BrokerFlow::buy ? "Buyer" : flow == BrokerFlow::holding ? "Holder" : "Seller";
}

std::string brokerEntrySummary(const BrokerStockEntry& entry, BrokerFlow flow,
                               const std::vector<BrokerStockEntry>& rows) {
  // The verdict comes without a full stop, so one is added here, while the price sentence brings
  // its own.
  std::string text = brokerVerdict(entry) + ".";
  if (auto hint = brokerShareHint(entry, flow, rows)) {
    text += " It made up " + *hint + " on this list.";
  }
  if (auto price = brokerPriceHint(entry)) text += " " + *price;
  return text;
}

std::string brokerPrice(double value) {
  return groupedFixed(value, 2);
}

}  // namespace veltaro
