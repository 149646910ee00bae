#include "app/features/target_alerts/models/target_alert.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/core/models/json_fields.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

namespace {

std::string textOr(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<DateTime> dateOf(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return std::nullopt;
  try {
    return parseBackendDateTimeText(it->get<std::string>());
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

nlohmann::json dateJson(const std::optional<DateTime>& value) {
  return value ? nlohmann::json(value->toIso8601()) : nlohmann::json(nullptr);
}

std::string dateText(const std::optional<DateTime>& value) {
  return value ? value->toIso8601() : "null";
}

std::size_t hashText(const std::string& s) {
  return std::hash<std::string>{}(s);
}

void combineDate(std::size_t& seed, const std::optional<DateTime>& value) {
  hashCombine(seed, value ? std::hash<std::int64_t>{}(value->microsecondsSinceEpoch) ^
                                (value->isUtc ? 1u : 0u)
                          : 0x9e37u);
}

}  // namespace

const char* targetAlertTypeName(TargetAlertType type) {
  return type == TargetAlertType::stoploss ? "stoploss" : "target";
}

PriceLevel PriceLevel::fromJson(const nlohmann::json& json) {
  PriceLevel level;
  if (!json.is_object()) return level;
  if (auto it = json.find("price"); it != json.end() && it->is_number()) {
    level.price = it->get<double>();
  }
  if (auto it = json.find("triggered"); it != json.end() && it->is_boolean()) {
    level.triggered = it->get<bool>();
  }
  level.triggeredAt = dateOf(json, "triggeredAt");
  return level;
}

std::size_t PriceLevel::hash() const {
  std::size_t seed = hashText("PriceLevel");
  hashCombine(seed, hashReal(price));
  hashCombine(seed, triggered ? 1 : 0);
  combineDate(seed, triggeredAt);
  return seed;
}

std::string PriceLevel::toString() const {
  return "PriceLevel(price: " + valueText(price) + ", triggered: " + valueText(triggered) +
         ", triggeredAt: " + dateText(triggeredAt) + ")";
}

nlohmann::json PriceLevel::toJson() const {
  return {{"price", price}, {"triggered", triggered}, {"triggeredAt", dateJson(triggeredAt)}};
}

std::vector<PriceLevel> TargetAlert::sortedLevels() const {
  std::vector<PriceLevel> levels = priceLevels;
  const bool up = alertType == TargetAlertType::target;
  std::stable_sort(levels.begin(), levels.end(), [up](const PriceLevel& a, const PriceLevel& b) {
    return up ? a.price < b.price : a.price > b.price;
  });
  return levels;
}

std::size_t TargetAlert::hash() const {
  std::size_t seed = hashText("TargetAlert");
  hashCombine(seed, hashText(id));
  hashCombine(seed, hashText(symbol));
  hashCombine(seed, hashText(stockName));
  hashCombine(seed, static_cast<std::size_t>(alertType));
  std::size_t levels = 0;
  for (const PriceLevel& level : priceLevels) hashCombine(levels, level.hash());
  hashCombine(seed, levels);
  hashCombine(seed, enabled ? 1 : 0);
  combineDate(seed, createdAt);
  combineDate(seed, updatedAt);
  return seed;
}

std::string TargetAlert::toString() const {
  std::string levels = "[";
  for (std::size_t i = 0; i < priceLevels.size(); ++i) {
    if (i) levels += ", ";
    levels += priceLevels[i].toString();
  }
  levels += "]";
  return "TargetAlert(id: " + id + ", symbol: " + symbol + ", stockName: " + stockName +
         ", alertType: TargetAlertType." + targetAlertTypeName(alertType) +
         ", priceLevels: " + levels + ", enabled: " + valueText(enabled) +
         ", createdAt: " + dateText(createdAt) + ", updatedAt: " + dateText(updatedAt) + ")";
}

int TargetAlert::triggeredCount() const {
  return static_cast<int>(std::count_if(priceLevels.begin(), priceLevels.end(),
                                        [](const PriceLevel& l) { return l.triggered; }));
}

TargetAlert TargetAlert::fromJson(const nlohmann::json& json) {
  TargetAlert alert;
  if (!json.is_object()) return alert;
  alert.id = textOr(json, "id");
  alert.symbol = textOr(json, "symbol");
  alert.stockName = textOr(json, "stockName");
  alert.alertType =
      textOr(json, "alertType") == "stoploss" ? TargetAlertType::stoploss : TargetAlertType::target;
  if (auto it = json.find("priceLevels"); it != json.end() && it->is_array()) {
    for (const auto& level : *it) {
      if (level.is_object()) alert.priceLevels.push_back(PriceLevel::fromJson(level));
    }
  }
  if (auto it = json.find("enabled"); it != json.end() && it->is_boolean()) {
    alert.enabled = it->get<bool>();
  }
  alert.createdAt = dateOf(json, "createdAt");
  alert.updatedAt = dateOf(json, "updatedAt");
  return alert;
}

nlohmann::json TargetAlert::toJson() const {
  nlohmann::json levels = nlohmann::json::array();
  for (const PriceLevel& level : priceLevels) levels.push_back(level.toJson());
  return {{"id", id},
          {"symbol", symbol},
          {"stockName", stockName},
          {"alertType", targetAlertTypeName(alertType)},
          {"priceLevels", levels},
          {"enabled", enabled},
          {"createdAt", dateJson(createdAt)},
          {"updatedAt", dateJson(updatedAt)}};
}

TargetAlert withPriceLevels(const TargetAlert& alert, const std::vector<double>& prices) {
  TargetAlert next = alert;
  next.priceLevels.clear();
  for (double price : prices) {
    auto kept = std::find_if(alert.priceLevels.begin(), alert.priceLevels.end(),
                             [price](const PriceLevel& l) { return l.price == price; });
    next.priceLevels.push_back(kept != alert.priceLevels.end() ? *kept
                                                               : PriceLevel{price, false, {}});
  }
  return next;
}

std::string levelOrdinal(int n) {
  if (n >= 11 && n <= 13) return std::to_string(n) + "th";
  switch (n % 10) {
    case 1:
      return std::to_string(n) + "st";
    case 2:
      return std::to_string(n) + "nd";
    case 3:
      return std::to_string(n) + "rd";
    default:
      return std::to_string(n) + "th";
  }
}

std::string targetLevelPriceText(double price) {
  return "Rs " + journalGrouped(price, 2);
}

}  // namespace veltaro
