#pragma once

// Bulk deals (large block trades): the record and reply of /api/bulk-transactions, the day's
// figures worked out from the loaded deals, and the hints a deal card shows.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// A wall-clock time on the Nepal clock, without a zone.
struct NepalWallTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool operator==(const NepalWallTime&) const = default;
};

struct BulkTransactionModel {
  std::int64_t contractId = 0;
  std::string symbol;
  std::string companyName;
  std::int64_t quantity = 0;
  double rate = 0;
  double amount = 0;
  std::string buyerBrokerId;
  std::string buyerBrokerName;
  std::string sellerBrokerId;
  std::string sellerBrokerName;
  std::optional<NepalWallTime> tradedTime;

  bool operator==(const BulkTransactionModel&) const = default;
  // One deal object of a reply; "tradedTime" (ISO-8601) is moved to the Nepal clock, a stamp
  // without a zone being Nepal time already, whatever the machine's zone.
  static BulkTransactionModel fromBackendJson(const nlohmann::json& json);
};

// The server's figures of a whole day (a missing or unreadable field reads 0).
struct BulkDayTotals {
  double totalAmount = 0;
  std::int64_t totalQuantity = 0;
  std::int64_t totalTrades = 0;
  bool operator==(const BulkDayTotals&) const = default;
};

struct BulkTransactionsResult {
  std::vector<BulkTransactionModel> items;
  std::int64_t currentPage = 1;
  std::int64_t totalPages = 1;
  std::int64_t totalItems = 0;
  std::optional<std::string> date;      // the reply's "date"; none when missing or empty
  std::optional<BulkDayTotals> totals;  // from a "summary" object
  bool hasMore() const { return currentPage < totalPages; }
};
BulkTransactionsResult parseBulkTransactionsResponse(const nlohmann::json& body);

// The figures of a list of deals: the money, shares and deal count are the server's when its
// totals are given (they may describe more deals than were loaded), else the loaded deals'.
struct BulkDaySummary {
  double totalAmount = 0;
  std::int64_t totalQuantity = 0;
  std::int64_t dealCount = 0;
  int symbolCount = 0;
  double medianAmount = 0;
  std::optional<BulkTransactionModel> biggest;  // the first deal with the largest amount
  std::optional<std::size_t> biggestIndex;      // its place in the list the summary was made of
  // Whether the deal at `position` of that list is the day's biggest, among two deals or more
  // (a later deal with the same figures is not).
  bool isBiggest(std::size_t position) const { return biggestIndex == position && dealCount >= 2; }
  static BulkDaySummary of(const std::vector<BulkTransactionModel>& deals,
                           const std::optional<BulkDayTotals>& totals = std::nullopt);
};

// One broker on one side of a stock's bulk deals.
struct BulkTopBroker {
  std::string brokerId;
  std::string brokerName;
  double money = 0;
};

// One stock's deals added up.
struct BulkStockRollup {
  std::string symbol;
  std::string companyName;  // of the stock's first deal
  double amount = 0;
  std::int64_t quantity = 0;
  int deals = 0;
  // The lowest positive rate (infinity without one) and the highest rate (from 0).
  double minPrice = std::numeric_limits<double>::infinity();
  double maxPrice = 0;
  // Money per broker number, in the order brokers were first seen.
  std::vector<std::pair<std::string, double>> buyMoney;
  std::vector<std::pair<std::string, double>> sellMoney;
  std::map<std::string, std::string> names;  // last name seen per number

  std::optional<BulkTopBroker> topBuyer() const;
  std::optional<BulkTopBroker> topSeller() const;
  // Rollups by non-empty symbol, largest amount first.
  static std::vector<BulkStockRollup> of(const std::vector<BulkTransactionModel>& deals);
};

// One broker's bulk deals of the day, either side.
struct BulkBrokerRollup {
  std::string brokerId;
  std::string brokerName;  // the side's name in the first deal with this number
  double buyAmount = 0;
  double sellAmount = 0;
  int buyDeals = 0;
  int sellDeals = 0;
  std::vector<std::string> symbols;  // distinct, in the order first traded
  int stocks() const { return static_cast<int>(symbols.size()); }
  // Rollups by non-empty broker number, largest bought plus sold first; a broker on both sides
  // of a deal counts one buy and one sell.
  static std::vector<BulkBrokerRollup> of(const std::vector<BulkTransactionModel>& deals);
};

// Whether one broker number is on both sides.
bool isSameBrokerDeal(const BulkTransactionModel& deal);
// "Only bought in bulk", "Only sold in bulk", "Bought and sold about the same", "Bought 2.5x
// more than it sold", "Sold 15x more than it bought".
std::string bulkBrokerVerdict(const BulkBrokerRollup& rollup);

// One loaded trading day: every deal loaded (at most 10 pages of 200), its figures and rollups.
struct BulkDay {
  static constexpr int kPageSize = 200;
  static constexpr int kMaxPages = 10;

  std::optional<std::string> date;  // page 1's, as received
  std::vector<BulkTransactionModel> deals;
  BulkDaySummary summary;
  std::vector<BulkStockRollup> stocks;
  std::vector<BulkBrokerRollup> brokers;

  static BulkDay build(std::optional<std::string> date, std::vector<BulkTransactionModel> deals,
                       const std::optional<BulkDayTotals>& totals);
  // The money of the loaded deals (what shares of the day are taken of).
  double loadedAmount() const;
  // The server counts more deals than were loaded (the page cap).
  bool capped() const { return summary.dealCount > static_cast<std::int64_t>(deals.size()); }
  // "12 DEALS", or "first 2,000 of 2,345 deals" for a capped day: the summary above counts the
  // whole day, and "2,000 DEALS" under it would read as a contradiction.
  std::string dealsHeading() const;
};

enum class BulkHintTone { good, bad, info, neutral };
struct BulkHint {
  std::string text;
  BulkHintTone tone = BulkHintTone::neutral;
  bool operator==(const BulkHint&) const = default;
};

// The hints of one deal, at `position` of the list `summary` was made of: its rate against
// today's price, its size against the day, and a broker on both sides.
std::vector<BulkHint> bulkDealHints(const BulkTransactionModel& deal, std::size_t position,
                                    std::optional<double> todaysPrice,
                                    const BulkDaySummary& summary);

// "#58 bought in 2 of 3 deals" when one broker is on more than half of the loaded deals.
std::optional<std::string> bulkConcentrationHint(const std::vector<BulkTransactionModel>& deals,
                                                 const std::optional<std::string>& topBuyerId,
                                                 const std::optional<std::string>& topSellerId);

// "Jan 5"; "1:05 PM".
std::string bulkDayBadge(const NepalWallTime& time);
std::string bulkTimeText(const NepalWallTime& time);

}  // namespace veltaro
