#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

// Whether an alert waits for the price to rise to its levels (target) or fall to them.
enum class TargetAlertType { target, stoploss };

// "target" / "stoploss".
const char* targetAlertTypeName(TargetAlertType type);
// "TargetAlertType.target", for the records' text forms.
std::string recordEnumText(TargetAlertType type);

// One price level of an alert; the backend marks it triggered when it fires.
struct PriceLevel {
  double price = 0;
  bool triggered = false;
  std::optional<DateTime> triggeredAt;

  bool operator==(const PriceLevel&) const = default;
  // Over the record's type and its fields; equal levels hash alike.
  std::size_t hash() const;
  // "PriceLevel(price: 100.0, triggered: false, triggeredAt: null)".
  std::string toString() const;
  static PriceLevel fromJson(const nlohmann::json& json);
  nlohmann::json toJson() const;
};

// A target or stop-loss alert the backend keeps for the user (/api/alerts/target).
struct TargetAlert {
  std::string id;
  std::string symbol;
  std::string stockName;
  TargetAlertType alertType = TargetAlertType::target;
  std::vector<PriceLevel> priceLevels;
  bool enabled = true;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> updatedAt;

  bool operator==(const TargetAlert&) const = default;
  // Over the record's type and its fields, the levels by their contents in order.
  std::size_t hash() const;
  // "TargetAlert(id: a1, symbol: NABIL, stockName: ..., alertType: TargetAlertType.target,
  // priceLevels: [PriceLevel(...), ...], enabled: true, createdAt: null, updatedAt: null)".
  std::string toString() const;

  // The levels by price: ascending for a target, descending for a stop loss.
  std::vector<PriceLevel> sortedLevels() const;
  int triggeredCount() const;
  int totalLevels() const { return static_cast<int>(priceLevels.size()); }

  // Lenient: a missing or mistyped field takes its default ("stoploss" is the only other
  // type; a level that is not an object is left out).
  static TargetAlert fromJson(const nlohmann::json& json);
  nlohmann::json toJson() const;
};

// The alert with its levels replaced by `prices`, in their order: a level whose price equals a
// new one is kept as it is (with its triggered state), the others come new and untriggered.
TargetAlert withPriceLevels(const TargetAlert& alert, const std::vector<double>& prices);

// "Rs " and the price in the en_US "#,##0.00" pattern: "Rs 1,234.50" (halves away from zero).
std::string targetLevelPriceText(double price);

// "1st", "2nd", "3rd", "4th", "11th", "21st", ...
std::string levelOrdinal(int n);

}  // namespace veltaro
