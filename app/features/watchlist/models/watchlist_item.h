#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// The condition of a watchlist item's alert.
enum class AlertType { priceAbove, priceBelow, percentageChange, volumeChange, none };

// "priceAbove", "priceBelow", "percentageChange", "volumeChange", "none".
const char* alertTypeWire(AlertType type);
// The exact wire text (case counts), else none.
std::optional<AlertType> alertTypeFromWire(const std::string& text);
// "Price Above", "Price Below", "Percentage Change", "Volume Change", "None".
const char* alertTypeLabel(AlertType type);

// One stock on one of the user's watchlists, with its alert and the prices the backend attached.
struct WatchlistItem {
  std::string watchlistId;
  std::string symbol;
  std::string stockName;
  std::optional<std::string> sector;
  std::optional<double> lastTradedPrice;
  std::optional<double> previousClose;
  std::optional<double> high;
  std::optional<double> low;
  std::optional<double> change;
  std::optional<double> changePercent;
  bool alertEnabled = false;
  AlertType alertType = AlertType::none;
  std::optional<double> alertValue;
  bool alertTriggered = false;
  std::optional<DateTime> lastTriggeredAt;
  bool isFavorite = false;
  std::int64_t position = 0;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> updatedAt;

  bool operator==(const WatchlistItem&) const = default;

  // The item's identity: the list id, "_" and the symbol.
  std::string key() const { return watchlistId + "_" + symbol; }

  // A copy with the named fields replaced. `alertValue` tells "not named" (outer none, kept)
  // from "named as absent" (inner none, cleared).
  WatchlistItem copyWith(std::optional<std::string> watchlistId = std::nullopt,
                         std::optional<bool> alertEnabled = std::nullopt,
                         std::optional<AlertType> alertType = std::nullopt,
                         std::optional<std::optional<double>> alertValue = std::nullopt) const;

  // "watchlistId" and "symbol" must be text; a value of the wrong kind, an alert type that is
  // not one of the wire texts, or a date that is not ISO 8601 text fails the item.
  static WatchlistItem fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;  // keys in field order
  std::string toString() const;
};

}  // namespace veltaro
