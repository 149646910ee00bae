#pragma once

// The results of the broker accumulation/distribution queries: pages of broker-stock rows with
// their paging and date range, the quantity bands a query may be narrowed by, and the top
// brokers of both sides.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/network/query_parameters.h"
#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

// Which side a query asked for; symbol and date queries list both sides together.
enum class AccDistFilterType { all, accumulators, distributors };

// A band of accumulated shares; the label takes no part in equality.
struct AccQtyBand {
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::string label;
  bool operator==(const AccQtyBand& other) const { return min == other.min && max == other.max; }
};
// "5K – 11K", "20K – 26K", "40K – 51K".
const std::vector<AccQtyBand>& standardAccQtyBands();

struct AccDistResponse {
  bool success = true;
  std::string timeframe;              // the period's key, "1_day"
  std::vector<AccDistEntry> entries;  // earlier pages first
  std::optional<std::string> error;
  bool hasMore = false;
  std::optional<std::string> lastDocId;  // the next page number as text
  std::int64_t totalCount = 0;
  std::int64_t currentPage = 1;
  std::optional<std::string> dateRange;
  bool operator==(const AccDistResponse&) const = default;

  std::vector<AccDistEntry> accumulators() const;
  std::vector<AccDistEntry> distributors() const;
  static AccDistResponse failure(std::string timeframe, std::string message);
  static AccDistResponse empty(std::string timeframe);
  // Ten keys; "updatedAt" is always null.
  nlohmann::ordered_json toJson() const;
};

// The eight keys "symbol", "broker_id", "broker_name", "buy_qty", "buy_amt", "sell_qty",
// "sell_amt", "sector".
nlohmann::ordered_json accDistEntryJson(const AccDistEntry& entry);

// A 200 reply of /api/broker-analysis/accumulation or /distribution, after `existing` rows.
// Paging and figures are read leniently; a reply without paging is one page.
AccDistResponse parseBrokerAnalysisResponse(const nlohmann::json& body, AccDistTimeframe timeframe,
                                            const std::vector<AccDistEntry>& existing = {});

// One precomputed row of the cloud's broker aggregates: "symbol", "broker_id", "broker_name",
// "sector", "buy_qty", "sell_qty", "buy_amt", "sell_amt", read as leniently as the replies.
AccDistEntry accDistEntryFromDocument(const nlohmann::json& data);

// What one row query asks: a date replaces the period by "start" and "end"; blank symbol and
// sector are left out.
struct AccDistQuery {
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::int64_t page = 1;
  std::int64_t size = 100;
  std::optional<std::string> date;  // "yyyy-MM-dd"
  std::optional<std::string> symbol;
  std::optional<std::string> sector;
  std::optional<AccQtyBand> band;
};
QueryParameters accDistQueryParameters(const AccDistQuery& query);

struct TopBrokerEntry {
  std::string brokerId;  // never empty
  std::string brokerName;
  double amount = 0;
  bool operator==(const TopBrokerEntry&) const = default;
};

struct TopBrokersResponse {
  bool success = false;
  std::vector<TopBrokerEntry> topBuyers;
  std::vector<TopBrokerEntry> topSellers;
  std::optional<std::string> error;
  std::optional<std::string> dateRange;
  bool operator==(const TopBrokersResponse&) const = default;
};

// One side's 200 reply: rows without a broker number are dropped.
struct TopBrokersSide {
  std::vector<TopBrokerEntry> rows;
  std::optional<std::string> dateRange;
};
TopBrokersSide parseTopBrokersSide(const nlohmann::json& body);

}  // namespace veltaro
