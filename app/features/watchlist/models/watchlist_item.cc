/*
 * Converts one stock of a watchlist between its JSON record and WatchlistItem, and maps alert
 * types to their wire texts and labels through a single table. Reading combines RecordReader for
 * texts with the watchlist_json readers for numbers, flags, dates and positions, and any bad field
 * fails the whole item. Writing emits all keys, using null for absent values, so both directions
 * have to name the same keys. copyWith() leaves the original untouched and changes only what the
 * caller names.
 */
#include "app/features/watchlist/models/watchlist_item.h"

#include <array>
#include <stdexcept>

#include "app/core/models/json_fields.h"
#include "app/core/models/record_reader.h"
#include "app/features/watchlist/models/watchlist.h"

namespace veltaro {

namespace {

struct AlertTypeNames {
  AlertType type;
  const char* wire;
  const char* label;
};
// The rows must stand in the order of the AlertType enumerators, because the lookups below use the
// enum value as the index: volumeChange has the value 3 and so reads row 3. A new type needs its
// row at the matching place and a larger array size.
constexpr std::array<AlertTypeNames, 5> kAlertTypes = {{
    {AlertType::priceAbove, "priceAbove", "Price Above"},
    {AlertType::priceBelow, "priceBelow", "Price Below"},
    {AlertType::percentageChange, "percentageChange", "Percentage Change"},
    {AlertType::volumeChange, "volumeChange", "Volume Change"},
    {AlertType::none, "none", "None"},
}};

std::string numberText(const std::optional<double>& value) {
  return valueText(value);
}

}  // namespace

// There is no range check, so `type` has to be one of the declared enumerators.
const char* alertTypeWire(AlertType type) {
  return kAlertTypes[static_cast<int>(type)].wire;
}
const char* alertTypeLabel(AlertType type) {
  return kAlertTypes[static_cast<int>(type)].label;
}

// An unknown text gives nullopt and not AlertType::none, which lets fromJson() tell a bad record
// from an item without an alert. "PriceAbove", for one, matches no row.
std::optional<AlertType> alertTypeFromWire(const std::string& text) {
  for (const auto& names : kAlertTypes) {
    if (text == names.wire) return names.type;
  }
  return std::nullopt;
}

WatchlistItem WatchlistItem::copyWith(std::optional<std::string> watchlistId,
                                      std::optional<bool> alertEnabled,
                                      std::optional<AlertType> alertType,
                                      std::optional<std::optional<double>> alertValue) const {
  WatchlistItem copy = *this;
  if (watchlistId) copy.watchlistId = std::move(*watchlistId);
  if (alertEnabled) copy.alertEnabled = *alertEnabled;
  if (alertType) copy.alertType = *alertType;
  // The outer optional says whether the field was named, and the inner one is then copied as it
  // is. With 5.0 stored, passing std::nullopt keeps 5.0, while passing an empty
  // std::optional<double> clears it.
  if (alertValue) copy.alertValue = *alertValue;
  return copy;
}

WatchlistItem WatchlistItem::fromJson(const nlohmann::json& json) {
  namespace wj = watchlist_json;
  constexpr const char* kRecord = "WatchlistItem";
  RecordReader reader(json, kRecord);
  WatchlistItem item;
  reader.texts({{"watchlistId", &item.watchlistId}, {"symbol", &item.symbol}});
  // A missing name becomes "" and is written back as "", whereas a missing sector stays absent and
  // is written as null.
  item.stockName = reader.optionalText("stockName").value_or("");
  item.sector = reader.optionalText("sector");
  item.lastTradedPrice = wj::number(json, kRecord, "lastTradedPrice");
  item.previousClose = wj::number(json, kRecord, "previousClose");
  item.high = wj::number(json, kRecord, "high");
  item.low = wj::number(json, kRecord, "low");
  item.change = wj::number(json, kRecord, "change");
  item.changePercent = wj::number(json, kRecord, "changePercent");
  item.alertEnabled = wj::flag(json, kRecord, "alertEnabled");
  // Without the key the default AlertType::none stands. An unrecognised text must not get past
  // reader.fail(), since *parsed is read right after it.
  if (auto type = reader.optionalText("alertType")) {
    auto parsed = alertTypeFromWire(*type);
    if (!parsed) reader.fail("alertType", "one of the alert types");
    item.alertType = *parsed;
  }
  item.alertValue = wj::number(json, kRecord, "alertValue");
  item.alertTriggered = wj::flag(json, kRecord, "alertTriggered");
  item.lastTriggeredAt = wj::date(json, kRecord, "lastTriggeredAt");
  item.isFavorite = wj::flag(json, kRecord, "isFavorite");
  item.position = wj::position(json, kRecord, "position");
  item.createdAt = wj::date(json, kRecord, "createdAt");
  item.updatedAt = wj::date(json, kRecord, "updatedAt");
  return item;
}

nlohmann::ordered_json WatchlistItem::toJson() const {
  namespace wj = watchlist_json;
  // Serves both the text and the number fields. Both branches build an ordered_json because the
  // conditional operator needs one common type.
  auto opt = [](const auto& v) {
    return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["watchlistId"] = watchlistId;
  j["symbol"] = symbol;
  j["stockName"] = stockName;
  j["sector"] = opt(sector);
  j["lastTradedPrice"] = opt(lastTradedPrice);
  j["previousClose"] = opt(previousClose);
  j["high"] = opt(high);
  j["low"] = opt(low);
  j["change"] = opt(change);
  j["changePercent"] = opt(changePercent);
  j["alertEnabled"] = alertEnabled;
  // The text is stored and not the enum's number, so reordering the enumerators together with
  // their table rows leaves existing records readable.
  j["alertType"] = alertTypeWire(alertType);
  j["alertValue"] = opt(alertValue);
  j["alertTriggered"] = alertTriggered;
  j["lastTriggeredAt"] = wj::dateValue(lastTriggeredAt);
  j["isFavorite"] = isFavorite;
  j["position"] = position;
  j["createdAt"] = wj::dateValue(createdAt);
  j["updatedAt"] = wj::dateValue(updatedAt);
  return j;
}

// For reading by people only: an absent sector and a sector whose text is "null" print the same.
std::string WatchlistItem::toString() const {
  namespace wj = watchlist_json;
  auto b = [](bool v) { return v ? std::string("true") : std::string("false"); };
  return "WatchlistItem(watchlistId: " + watchlistId + ", symbol: " + symbol +
         ", stockName: " + stockName + ", sector: " + sector.value_or("null") +
         ", lastTradedPrice: " + numberText(lastTradedPrice) +
         ", previousClose: " + numberText(previousClose) + ", high: " + numberText(high) +
         ", low: " + numberText(low) + ", change: " + numberText(change) +
         ", changePercent: " + numberText(changePercent) + ", alertEnabled: " + b(alertEnabled) +
         ", alertType: AlertType." + alertTypeWire(alertType) +
         ", alertValue: " + numberText(alertValue) + ", alertTriggered: " + b(alertTriggered) +
         ", lastTriggeredAt: " + wj::dateText(lastTriggeredAt) + ", isFavorite: " + b(isFavorite) +
         ", position: " + std::to_string(position) + ", createdAt: " + wj::dateText(createdAt) +
         ", updatedAt: " + wj::dateText(updatedAt) + ")";
}

}  // namespace veltaro
