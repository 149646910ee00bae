#pragma once

// The broker and floor-sheet replies of the sample backend, worked out from the session's
// trades: accumulation/distribution per broker, the floor sheet, the bulk deals (a stock's
// largest trades) and the broker houses.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "market.h"

namespace veltaro::backend {

struct BrokerAnalysisQuery {
  bool accumulation = true;           // else distribution
  std::string duration = "1D";        // 1D 3D 1W 1M 3M 6M 1Y
  std::optional<size_t> company;      // none: every stock
  std::optional<std::string> sector;  // a slug of brokerSectorSlug; none: every sector
  // Trading dates (yyyy-MM-dd, both included) in place of the duration.
  std::optional<std::pair<std::string, std::string>> dates;
  int64_t page = 1;
  int64_t size = 100;
};
// Sessions a duration code covers; none for an unknown code.
std::optional<int> sessionsOfDuration(const std::string& duration);
// One broker's trading in one stock over a period.
struct BrokerStockTotals {
  int64_t buyQty = 0, sellQty = 0;
  double buyAmt = 0, sellAmt = 0;
};
using BrokerStockKey = std::pair<int, size_t>;  // broker number, company position
using BrokerStockList = std::vector<std::pair<BrokerStockKey, BrokerStockTotals>>;
// Every broker's figures per stock over sessions `from` to `to` (bar positions, both included;
// of one stock, or of all), summed from each session's figures; the current session counts its
// trades so far. Ordered by stock, then broker.
BrokerStockList brokerStockTotals(const MarketView& view, std::optional<size_t> company, int from,
                                  int to);
// The same over the last `sessions` sessions.
BrokerStockList brokerStockTotals(const MarketView& view, std::optional<size_t> company,
                                  int sessions);
// "2025-01-01 to 2025-01-05": the dates the last `sessions` sessions cover.
std::string sessionsDateRange(const MarketView& view, int sessions);
// The session held on a date (yyyy-MM-dd); none for a day without one.
std::optional<int> sessionOfDate(const MarketView& view, const std::string& date);

// The sector slug a stock is narrowed by ("hydro_power", "commercial_bank"); empty for a sector
// the broker tools do not offer.
std::string brokerSectorSlug(const Company& company);
// {"content": [{"slug", "displayName", "name"}]}: the sectors broker analysis can be narrowed to.
nlohmann::json brokerSectorsJson();
bool isBrokerSector(const std::string& slug);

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

// Every house with its contacts and trading-system address; a few have closed (inactive).
nlohmann::json brokerHousesJson(const MarketData& data);

// Brokers ranked by what they bought (or sold) over the duration, every stock together.
nlohmann::json topBrokersJson(const MarketView& view, const std::string& duration, bool buySide,
                              int64_t limit);

struct BrokerHoldingsQuery {
  int broker = 0;
  std::string duration = "1D";
  bool accumulation = true;  // "acc": the stocks it bought most of, net; "dist": sold
  int64_t page = 1;
  int64_t size = 10;
};
// One broker's stocks, in the rows of the accumulation reply; none for a broker the market does
// not list.
std::optional<nlohmann::json> brokerHoldingsJson(const MarketView& view,
                                                 const BrokerHoldingsQuery& query);

// The reply of the callable get_broker_holdings: per stock, the brokers whose holding rose most
// and fell most over one day, week, month and six months ({"success", "data"} or
// {"success": false, "message"}).
nlohmann::json brokerHoldingsFunctionJson(const MarketView& view,
                                          const std::optional<std::string>& sector);

}  // namespace veltaro::backend
