#pragma once

// The floor sheet (the exchange's list of single trades): one page of /api/floor-sheet with the
// totals of the whole filtered sheet, and the order asked of the server.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/network/query_parameters.h"

namespace veltaro {

struct BrokerInfo {
  std::string id;  // the broker number as text
  std::string name;
  bool operator==(const BrokerInfo&) const = default;
};

struct FloorSheetItem {
  std::int64_t contractId = 0;
  std::string symbol;
  std::string companyName;
  std::int64_t quantity = 0;
  double rate = 0;
  double amount = 0;
  std::optional<BrokerInfo> buyerBroker;
  std::optional<BrokerInfo> sellerBroker;
  std::optional<std::string> tradeTime;     // "HH:mm:ss"
  std::optional<std::string> businessDate;  // "yyyy-MM-dd"
  std::optional<std::string> iconUrl;       // the company's logo address, as sent
  bool operator==(const FloorSheetItem&) const = default;
};

struct FloorSheetSummary {
  double totalAmount = 0;
  std::int64_t totalQuantity = 0;
  std::int64_t totalTrades = 0;
  bool operator==(const FloorSheetSummary&) const = default;
};

struct FloorSheetPagination {
  std::int64_t currentPage = 1;
  std::int64_t totalPages = 1;
  std::int64_t totalItems = 0;
  std::int64_t pageSize = 100;
  bool operator==(const FloorSheetPagination&) const = default;
};

struct FloorSheetResult {
  std::vector<FloorSheetItem> items;
  FloorSheetSummary summary;
  FloorSheetPagination pagination;
};
FloorSheetResult parseFloorSheetResponse(const nlohmann::json& body);

enum class FloorSheetSortField { symbol, buyer, seller, quantity, rate, amount };
// The name the backend expects in "sortBy".
std::string floorSheetSortKey(FloorSheetSortField field);

struct FloorSheetSort {
  FloorSheetSortField field = FloorSheetSortField::symbol;
  bool descending = false;
  bool operator==(const FloorSheetSort&) const = default;
};

// The buyer, seller and date a floor sheet is narrowed to; none or blank means no filter.
struct FloorSheetFiltersState {
  std::optional<std::string> buyerBroker;
  std::optional<std::string> sellerBroker;
  std::optional<std::string> date;  // "yyyy-MM-dd"
  bool operator==(const FloorSheetFiltersState&) const = default;
};

// The query of one page: "page", "size" 100, and each of "symbol", "date", "buyerMemberId",
// "sellerMemberId" only when set and not empty, "sortBy"/"sortOrder" only with a sort.
QueryParameters floorSheetQuery(std::int64_t page, const std::string& symbol,
                                const FloorSheetFiltersState& filters,
                                const std::optional<FloorSheetSort>& sort);

}  // namespace veltaro
