#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// Formatters of market figures in the local units Arab (1e9), Cr (1e7), L (1e5) and K (1e3).
// A scaled figure shows two decimals below 100 and none from 100 up, decided on the unrounded
// quotient. Pure; never fail.
class MarketIndexUtils {
 public:
  static std::string formatTurnover(double value);
  static std::string formatVolume(double value);
  static std::string formatTransactions(double value);
  static std::string getDisplayValue(double value);
  static std::string formatChange(double value);
  // "Market Open" from 11:00 to 14:59, "Market Closed" otherwise; read on Nepal's clock, as every
  // time the app shows (docs/ui.md), not the computer's zone. No weekday or holiday test.
  static std::string getMarketStatus();
  static std::string getMarketStatusAt(int hour, int minute);
};

// The exchange's sector sub-index id of a sector name, 0 when none matches.
std::int64_t subIndexIdFromSector(std::string_view sectorName);

// One display row of the home screen's top-gainers and top-losers lists.
struct SymbolChangeItem {
  std::string symbol;
  std::string changeText;
  std::string percentText;
  std::string ltpText;
  bool isPositive = false;
  bool operator==(const SymbolChangeItem&) const = default;
};

class TopStockUtils {
 public:
  static SymbolChangeItem toSymbolChangeItem(const StockModel& stock);
  static std::vector<SymbolChangeItem> toSymbolChangeItems(const std::vector<StockModel>& stocks);
};

}  // namespace veltaro
