#pragma once

// The broker and floor-sheet replies of the sample backend, worked out from the session's
// trades: accumulation/distribution per broker, the floor sheet, the bulk deals (a stock's
// largest trades) and the broker houses.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "market.h"

namespace veltaro::backend {

struct BrokerAnalysisQuery {
  bool accumulation = true;       // else distribution
  std::string duration = "1D";    // 1D 3D 1W 1M 3M 6M 1Y
  std::optional<size_t> company;  // none: every stock
  int64_t page = 1;
  int64_t size = 100;
};
// Sessions a duration code covers; none for an unknown code.
std::optional<int> sessionsOfDuration(const std::string& duration);
// Rows of the brokers that accumulated (or distributed) a stock, largest net first; for one
// stock the accumulation side lists every broker that traded it.
nlohmann::json brokerAnalysisJson(const MarketView& view, const BrokerAnalysisQuery& query);

struct FloorSheetQuery {
  std::optional<size_t> company;
  std::optional<std::string> date;  // yyyy-MM-dd
  std::optional<int> buyer;
  std::optional<int> seller;
  std::string sortBy;  // "" for the newest trade first
  bool descending = false;
  int64_t page = 1;
  int64_t size = 100;
};
// Throws HttpError 400 for an unknown sort key.
nlohmann::json floorSheetJson(const MarketView& view, const FloorSheetQuery& query);

struct BulkQuery {
  std::optional<size_t> company;
  std::optional<std::string> date;
  int64_t page = 1;
  int64_t size = 20;
};
nlohmann::json bulkTransactionsJson(const MarketView& view, const BulkQuery& query);

nlohmann::json brokerHousesJson(const MarketData& data);

}  // namespace veltaro::backend
