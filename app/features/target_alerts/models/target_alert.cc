#include "app/features/target_alerts/models/target_alert.h"

#include <algorithm>
#include <cmath>

#include "app/core/models/json_fields.h"
#include "app/core/models/record_semantics.h"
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
  return value ? nlohmann::json(storedInstantText(*value)) : nlohmann::json(nullptr);
}

constexpr auto kPriceLevelFields = [](auto&& f, auto&... r) {
  f("price", r.price...);
  f("triggered", r.triggered...);
  f("triggeredAt", r.triggeredAt...);
};

constexpr auto kTargetAlertFields = [](auto&& f, auto&... r) {
  f("id", r.id...);
  f("symbol", r.symbol...);
  f("stockName", r.stockName...);
  f("alertType", r.alertType...);
  f("priceLevels", r.priceLevels...);
  f("enabled", r.enabled...);
  f("createdAt", r.createdAt...);
  f("updatedAt", r.updatedAt...);
};

}  // namespace

VELTARO_RECORD_HASH_AND_TEXT(PriceLevel, kPriceLevelFields)
VELTARO_RECORD_HASH_AND_TEXT(TargetAlert, kTargetAlertFields)

std::string recordEnumText(TargetAlertType type) {
  return std::string("TargetAlertType.") + targetAlertTypeName(type);
}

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
