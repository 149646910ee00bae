#pragma once

// What the stock screen's broker views read: one stock's broker lists (buyers, holders,
// sellers), its accumulation/distribution rows, its broker flow and the dominance row built
// from it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// The side of broker activity a list shows; the order carries meaning (titles, icons, colours).
enum class BrokerFlow { buy, holding, sell };
// What one row of such a list names: broker houses of one stock, or stocks of one broker.
enum class BrokerRowSubject { broker, stock };

// One broker's activity in one stock over a period, as the accumulation/distribution replies
// give it.
struct AccDistEntry {
  std::string symbol;
  std::string brokerId;
  std::string brokerName;
  std::int64_t buyQty = 0;
  double buyAmt = 0;
  std::int64_t sellQty = 0;
  double sellAmt = 0;
  std::string sector;

  bool isAccumulator() const { return buyQty > sellQty; }
  bool isDistributor() const { return buyQty < sellQty; }
  // |buy - sell| / sell * 100; 0 without sales.
  double distPercent() const;
  bool operator==(const AccDistEntry&) const = default;
};

// One reply of /api/broker-analysis/accumulation or /distribution: its rows ("content", with
// "brokerId", "symbol", "buyQuantity", "sellQuantity", "buyAmount", "sellAmount") and its
// "dateRange". Loose numbers are read leniently.
struct AccDistPage {
  std::vector<AccDistEntry> entries;
  std::optional<std::string> dateRange;
  bool operator==(const AccDistPage&) const = default;
};
AccDistPage parseAccDistPage(const nlohmann::json& body);

// One row of a stock's broker lists. For broker rows `symbol` holds the broker's name (or
// "Broker " + number without one) and `sector` the broker's number.
struct BrokerStockEntry {
  std::string symbol;
  std::string sector;
  std::int64_t qty = 0;
  double amount = 0;
  double avgRate = 0;
  double totalPercent = 0;
  std::int64_t buyQty = 0;
  std::int64_t sellQty = 0;
  double buyAmt = 0;
  double sellAmt = 0;
  bool operator==(const BrokerStockEntry&) const = default;
};

// A stock's top buyers, holders and sellers (each at most 20, ranked).
struct StockBrokerLists {
  std::vector<BrokerStockEntry> topBuyStocks;
  std::vector<BrokerStockEntry> topHoldingStocks;
  std::vector<BrokerStockEntry> topSellStocks;
  bool operator==(const StockBrokerLists&) const = default;
};
// Buyers: accumulation rows with buys, by bought quantity; holders: accumulation rows with a
// positive net, by net quantity; sellers: distribution rows with sales, by sold amount. Rows keep
// their names as given (fill them first).
StockBrokerLists buildStockBrokerLists(const std::vector<AccDistEntry>& accumulation,
                                       const std::vector<AccDistEntry>& distribution);
// A broker's stocks: the 10 it bought most by rupees, the first 10 it holds (net bought, in the
// reply's order) and the 10 it sold most by rupees.
StockBrokerLists buildBrokerStockLists(const std::vector<AccDistEntry>& bought,
                                       const std::vector<AccDistEntry>& sold);

// One broker on one side of a stock's flow.
struct BrokerDominanceContributor {
  std::string brokerId;
  std::string brokerName;
  std::int64_t buyQty = 0;
  std::int64_t sellQty = 0;
  bool operator==(const BrokerDominanceContributor&) const = default;
  // "brokerId", "brokerName" as text ("" when missing), "buyQty", "sellQty" as whole numbers (a
  // text that is no integer, or any other value, gives 0).
  static BrokerDominanceContributor fromJson(const nlohmann::json& json);
};

struct StockBrokerFlow {
  std::vector<BrokerDominanceContributor> accumulation;
  std::vector<BrokerDominanceContributor> distribution;
  std::optional<std::string> dateRange;
  bool operator==(const StockBrokerFlow&) const = default;
};

enum class BrokerDominanceGroup { top5, top10 };
int brokerDominanceGroupSize(BrokerDominanceGroup group);
// "Top 5", "Top 10".
std::string brokerDominanceGroupLabel(BrokerDominanceGroup group);

// The minimum ratio a market-wide list asks for.
enum class DominanceRatioThreshold { x1_5, x2, x3, x4, x5 };
inline constexpr DominanceRatioThreshold kDominanceRatioThresholds[] = {
    DominanceRatioThreshold::x1_5, DominanceRatioThreshold::x2, DominanceRatioThreshold::x3,
    DominanceRatioThreshold::x4, DominanceRatioThreshold::x5};
// 1.5, 2.0, 3.0, 4.0, 5.0.
double dominanceRatioValue(DominanceRatioThreshold threshold);
// "1.5×", "2×", "3×", "4×", "5×".
std::string dominanceRatioLabel(DominanceRatioThreshold threshold);
// What the request sends: "1.5", "2.0", "3.0", "4.0", "5.0".
std::string dominanceRatioQuery(DominanceRatioThreshold threshold);

enum class DominanceSide { buyers, sellers };
// "Buyers Dominance" / "Sellers Dominance".
std::string dominanceSideTitle(DominanceSide side);
// "Buyers" / "Sellers".
std::string dominanceSideLabel(DominanceSide side);
// "buyers" / "sellers".
std::string dominanceSideQuery(DominanceSide side);

enum class DominanceStrength { strong, dominant };
// "Strong" / "Dominant".
std::string dominanceStrengthLabel(DominanceStrength strength);

// The smallest ratio at which one side counts as in control (the lowest threshold).
inline constexpr double kMinDominanceRatio = 1.5;

struct BrokerDominanceRow {
  std::string symbol;
  std::string sector;
  std::int64_t topBuyersBuyQty = 0;
  std::int64_t topSellersSellQty = 0;
  std::int64_t totalVol = 0;
  std::vector<BrokerDominanceContributor> topBuyers;
  std::vector<BrokerDominanceContributor> topSellers;

  std::int64_t dominantQty() const;
  std::int64_t otherQty() const;
  // Infinity when the smaller side is below 1.
  double ratio() const;
  bool isBalanced() const { return ratio() < kMinDominanceRatio; }
  // Dominant from a ratio of 3 (infinity included), else strong; balanced rows too.
  DominanceStrength strength() const;
  // Equal totals count as buyers.
  bool buyersDominant() const { return topBuyersBuyQty >= topSellersSellQty; }
  DominanceSide dominantSide() const {
    return buyersDominant() ? DominanceSide::buyers : DominanceSide::sellers;
  }
  bool operator==(const BrokerDominanceRow&) const = default;

  // One row of /api/broker-dominance, read like the contributors; lists that are not arrays
  // give none, elements that are not objects are skipped.
  static BrokerDominanceRow fromJson(const nlohmann::json& json);

  static BrokerDominanceRow fromBrokerFlow(
      const std::vector<BrokerDominanceContributor>& accumulation, BrokerDominanceGroup group,
      const std::vector<BrokerDominanceContributor>& distribution, const std::string& symbol);
};

// One market-wide dominance list: its rows in the reply's order and the reply's "dateRange".
struct BrokerDominanceFetch {
  std::vector<BrokerDominanceRow> rows;
  std::optional<std::string> dateRange;
  bool operator==(const BrokerDominanceFetch&) const = default;
};

// "2.35×", or "∞".
std::string dominanceRatioText(double ratio);
// The verdict sentence of a dominance row.
std::string dominanceExplanation(const BrokerDominanceRow& row, const std::string& period);

// "Data as of 2025-01-05" for one date, "Data: a to b" for two, "Data: " + text otherwise; none
// for a blank text.
std::optional<std::string> formatBIDataDateRange(const std::optional<std::string>& range);
// Whether `text` holds a "yyyy-MM-dd" date at `at`.
bool isIsoDateAt(std::string_view text, std::size_t at);

}  // namespace veltaro
