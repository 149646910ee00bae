#pragma once

// Bulk deals (large block trades): the record and reply of /api/bulk-transactions, the day's
// figures worked out from the loaded deals, and the hints a deal card shows.

#include <cstdint>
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
  // One deal object of a reply; "tradedTime" (ISO-8601) is moved to the Nepal clock.
  static BulkTransactionModel fromBackendJson(const nlohmann::json& json);
};

struct BulkTransactionsResult {
  std::vector<BulkTransactionModel> items;
  std::int64_t currentPage = 1;
  std::int64_t totalPages = 1;
  std::int64_t totalItems = 0;
  bool hasMore() const { return currentPage < totalPages; }
};
BulkTransactionsResult parseBulkTransactionsResponse(const nlohmann::json& body);

// The figures of a list of deals when the server gives no totals.
struct BulkDaySummary {
  double totalAmount = 0;
  std::int64_t totalQuantity = 0;
  int dealCount = 0;
  int symbolCount = 0;
  double medianAmount = 0;
  std::optional<BulkTransactionModel> biggest;  // the first deal with the largest amount
  static BulkDaySummary of(const std::vector<BulkTransactionModel>& deals);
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
  double amount = 0;
  std::int64_t quantity = 0;
  int deals = 0;
  // Money per broker number, in the order brokers were first seen.
  std::vector<std::pair<std::string, double>> buyMoney;
  std::vector<std::pair<std::string, double>> sellMoney;
  std::map<std::string, std::string> names;  // last name seen per number

  std::optional<BulkTopBroker> topBuyer() const;
  std::optional<BulkTopBroker> topSeller() const;
  // Rollups by non-empty symbol, largest amount first.
  static std::vector<BulkStockRollup> of(const std::vector<BulkTransactionModel>& deals);
};

enum class BulkHintTone { good, bad, info, neutral };
struct BulkHint {
  std::string text;
  BulkHintTone tone = BulkHintTone::neutral;
  bool operator==(const BulkHint&) const = default;
};

// The hints of one deal: its rate against today's price, its size against the day, and a broker
// on both sides.
std::vector<BulkHint> bulkDealHints(const BulkTransactionModel& deal,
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
