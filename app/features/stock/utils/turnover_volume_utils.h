#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// One ready-formatted row of the top traded, volume and turnover lists.
struct TurnoverListItem {
  std::string symbol;
  std::string valueText;
  std::string percentText;
  std::string ltpText;
  bool isPositive = false;
  bool operator==(const TurnoverListItem&) const = default;
};
using TradedItem = TurnoverListItem;
using VolumeItem = TurnoverListItem;
using TurnoverItem = TurnoverListItem;

// Formatting of the leader lists; no blank between a number and its unit.
class TurnoverVolumeUtils {
 public:
  // >= 1e7: "1.23Cr"; >= 1e5: "2.50L"; >= 1e3: "1.50K"; else the Indian-grouped digits.
  static std::string formatVolume(std::int64_t volume);
  // As the volume rule, but below 1,000 the value with no decimals (NaN takes that branch).
  static std::string formatTurnover(double turnover);
  // "+" for 0 and above, two decimals, "%".
  static std::string formatPercent(double percent);
  static std::string formatPrice(double price);

  static std::vector<TradedItem> toTradedItems(const std::vector<StockModel>& stocks);
  static std::vector<VolumeItem> toVolumeItems(const std::vector<StockModel>& stocks);
  static std::vector<TurnoverItem> toTurnoverItems(const std::vector<StockModel>& stocks);
};

}  // namespace veltaro
