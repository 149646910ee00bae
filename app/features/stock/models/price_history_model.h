#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

// One trading day of a stock.
struct PriceHistoryModel {
  std::string symbol;
  std::string date;
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  std::int64_t volume = 0;
  double turnover = 0;
  std::int64_t transactions = 0;
  double averageTradedPrice = 0;
  double change = 0;
  double changePercent = 0;

  // Strict storage form; a wrong kind throws JsonConversionError naming "_PriceHistoryModel".
  static PriceHistoryModel fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  // One backend row, read leniently; `change` is worked out from "previousClose".
  static PriceHistoryModel fromApi(const nlohmann::json& row);

  // " Cr" / " L" with two decimals, else no decimals.
  std::string formattedTurnover() const;
  // " Cr" / " L" with two decimals, else the digits with Indian grouping.
  std::string formattedVolume() const;
  // "+" for 0 and above, two decimals, "%".
  std::string formattedChangePercent() const;

  std::string toString() const;
  bool operator==(const PriceHistoryModel& other) const;
};

// One page of price history. `nextCursor` is the next page number.
struct PriceHistoryResult {
  std::vector<PriceHistoryModel> items;
  std::optional<std::int64_t> nextCursor;
  bool hasMore = false;
  bool operator==(const PriceHistoryResult&) const = default;
};

// A page-1 read gives page 1; any integer cursor is the page to read.
inline constexpr int kPriceHistoryPageSize = 30;

// Reads one reply of the price-history endpoints for `page`: items, whether a next page exists
// (exactly 30 rows, or currentPage < totalPages when the reply gives totalPages > 0) and the next
// cursor. No value when the body is not an object.
std::optional<PriceHistoryResult> readPriceHistoryPage(const nlohmann::json& body,
                                                       std::int64_t page);

// The state of a paged price-history list.
struct PriceHistoryState {
  std::vector<PriceHistoryModel> items;
  bool isLoading = true;
  bool isLoadingMore = false;
  bool hasMore = true;
  std::optional<std::string> error;
  std::optional<std::int64_t> nextCursor;

  // Replaces only what is given; `clearCursor` clears the cursor (and ignores a given one); an
  // error can be set but not cleared; `isLoading` is kept.
  PriceHistoryState copyWith(bool isLoadingMore,
                             std::optional<std::vector<PriceHistoryModel>> items = std::nullopt,
                             std::optional<bool> hasMore = std::nullopt,
                             std::optional<std::string> error = std::nullopt,
                             std::optional<std::int64_t> nextCursor = std::nullopt,
                             bool clearCursor = false) const;
  bool operator==(const PriceHistoryState&) const = default;
};

}  // namespace veltaro
