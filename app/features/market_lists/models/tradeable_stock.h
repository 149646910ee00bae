#pragma once

// One entry of the operators' short list of stocks worth trading now (`tradeable_stocks`), with
// the note on why. Removing an entry only marks it inactive; inactive entries are not read.

#include <optional>
#include <string>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

inline constexpr const char* kTradeableStocksCollection = "tradeable_stocks";

struct TradeableStock {
  std::string id;
  std::string symbol;
  std::string note;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::string createdBy;
  bool isActive = true;

  bool operator==(const TradeableStock&) const = default;

  // `id`, `symbol`, `note` (texts) and `createdAt` (ISO-8601 text) are required; `updatedAt`
  // missing or null is none, `createdBy` missing is empty, `isActive` missing is true. Throws
  // std::invalid_argument naming the key that does not read.
  static TradeableStock fromJson(const CloudJson& json);
  // The document's data with its id; its cloud time stamps as local ISO-8601 text.
  static TradeableStock fromDocument(const DocumentSnapshot& document);
  CloudJson toJson() const;
};

// The symbol as stored: the typed text without the blanks around it, upper-cased.
std::string tradeableSymbol(const std::string& typed);
// What is wrong with a typed symbol, if anything: "Please enter a stock symbol" when it is blank,
// "Please enter a valid stock symbol" when it holds more than letters and digits (at most 20).
// A symbol of blanks or stray signs names no stock; stored, it would show every user a card for
// nothing, so it is refused here rather than saved as typed.
std::optional<std::string> tradeableSymbolProblem(const std::string& typed);

// "Added Mar 05, 2025".
std::string tradeableAddedLine(const TradeableStock& stock);

}  // namespace veltaro
