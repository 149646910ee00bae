#pragma once

// The backend's detail document of one listed stock: today's figures, per-share performance,
// ownership, general company figures and the latest dividends. Read leniently: a missing or
// malformed value is absent, a missing block has every field absent.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/stock_detail/models/dividend.h"

namespace veltaro {

struct StockDetailToday {
  std::optional<double> ltp, change, percentChange, previousClose, open, high, low;
  std::optional<std::int64_t> totalTradedQuantity, totalTrades;
  static StockDetailToday fromJson(const nlohmann::json& json);
  bool operator==(const StockDetailToday&) const = default;
};

struct StockDetailPerformance {
  std::optional<double> oneYearYield, eps, peRatio, bookValue, pbv;
  static StockDetailPerformance fromJson(const nlohmann::json& json);
  bool operator==(const StockDetailPerformance&) const = default;
};

// Share counts and percentages of the listed shares.
struct StockDetailOwnership {
  std::optional<double> publicShares, promoterShares, totalListedShares;
  std::optional<double> publicPercentage, promoterPercentage;
  static StockDetailOwnership fromJson(const nlohmann::json& json);
  bool hasAny() const;
  bool operator==(const StockDetailOwnership&) const = default;
};

// Money in rupees; dates as the backend writes them.
struct StockDetailGeneral {
  std::optional<std::string> companyName, sector;
  std::optional<double> marketCapitalization, marketCapitalizationFloat, paidUpCapital, faceValue;
  std::optional<double> fiftyTwoWeekHigh, fiftyTwoWeekLow, fiftyTwoWeekHighAdj, fiftyTwoWeekLowAdj;
  std::optional<double> average120Days, average180Days, allTimeHigh, allTimeLow;
  std::optional<std::string> listingDate, unlockingDate;
  static StockDetailGeneral fromJson(const nlohmann::json& json);
  // Any of the twelve numbers, or a non-empty listing or unlocking date.
  bool hasAnyData() const;
  bool operator==(const StockDetailGeneral&) const = default;
};

struct StockDetail {
  std::string symbol;
  std::optional<std::string> asOfDate;
  StockDetailToday today;
  StockDetailPerformance performance;
  StockDetailOwnership ownership;
  StockDetailGeneral general;
  std::vector<DividendEntry> recentDividends;  // reply order; non-objects skipped

  static StockDetail fromJson(const nlohmann::json& json);
  // The total of the first dividend in reply order; none without dividends.
  std::optional<double> latestDividendPct() const;
  bool operator==(const StockDetail&) const = default;
};

}  // namespace veltaro
