#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

// One level of a stock's order book.
struct DepthOrder {
  bool buy = false;
  std::int64_t isBuy = 0;  // the buy-side marker as the exchange sends it
  double orderBookOrderPrice = 0;
  std::int64_t orderCount = 0;
  std::int64_t quantity = 0;
  bool sell = false;
  std::int64_t stockId = 0;

  // Throws JsonConversionError naming "DepthOrder" and the key on a value of the wrong kind.
  static DepthOrder fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  std::string toString() const;
  std::size_t hash() const;
  bool operator==(const DepthOrder& other) const;
};

// A stock's order book: bid and ask levels in the order received. Owns its lists; readers get
// read-only views.
class MarketDepth {
 public:
  MarketDepth() = default;
  MarketDepth(std::vector<DepthOrder> buy, std::vector<DepthOrder> sell)
      : buy_(std::move(buy)), sell_(std::move(sell)) {}

  std::span<const DepthOrder> buyMarketDepthList() const { return buy_; }
  std::span<const DepthOrder> sellMarketDepthList() const { return sell_; }

  static MarketDepth fromJson(const nlohmann::json& json);
  nlohmann::ordered_json toJson() const;
  std::string toString() const;
  std::size_t hash() const;
  bool operator==(const MarketDepth& other) const = default;

 private:
  std::vector<DepthOrder> buy_;
  std::vector<DepthOrder> sell_;
};

// One listed security with its latest trade, the day's figures, identity, sector, fundamentals
// and shareholding. Its JSON form (each key the field's name) is its one storage form. Every date
// is held as text.
struct StockModel {
  std::string symbol;
  double change = 0;
  double changePercent = 0;
  std::string companyEmail;
  std::string companyName;
  std::string createdAt;
  double highPrice = 0;
  std::int64_t id = 0;
  std::string instrumentType;
  double lowPrice = 0;
  double ltp = 0;
  MarketDepth marketDepth;
  std::int64_t totalBuyQty = 0;
  std::int64_t totalSellQty = 0;
  double openPrice = 0;
  double previousClose = 0;
  std::string regulatoryBody;
  std::string sectorName;
  std::int64_t sectorId = 0;
  std::int64_t subIndexId = 0;
  std::string securityName;
  std::string status;
  std::int64_t totalTradeQuantity = 0;
  double totalTradeValue = 0;
  std::string updatedAt;
  std::string website;
  std::optional<double> closePrice;
  std::optional<std::int64_t> totalTrades;
  std::optional<double> fiftyTwoWeekHigh;
  std::optional<double> fiftyTwoWeekLow;
  std::optional<std::string> businessDate;
  std::optional<double> eps;
  std::optional<std::string> epsFiscalYear;
  std::optional<std::int64_t> epsQuarter;
  std::optional<double> peRatio;
  std::optional<double> bookValue;
  std::optional<double> pbv;
  std::optional<double> oneYearYield;
  std::optional<double> dividendPercent;
  std::optional<std::string> dividendFiscalYear;
  std::optional<double> avg120Day;
  std::optional<double> avg180Day;
  std::optional<double> sharesOutstanding;
  std::optional<double> listedSharesMerolagani;
  std::optional<double> paidupValueMerolagani;
  std::optional<double> totalPaidupValueMerolagani;
  std::optional<double> marketCapMerolagani;
  std::optional<std::string> financialDataUpdatedAt;
  std::optional<std::string> holdingListedDate;
  std::optional<std::int64_t> holdingPublicShares;
  std::optional<double> holdingPublicSharePercent;
  std::optional<std::int64_t> holdingPromoterShares;
  std::optional<double> holdingPromoterSharePercent;
  std::optional<std::string> holdingUnlockingDate;

  // Reads the storage form. Unknown keys are ignored; a missing symbol or a value of the wrong
  // kind throws JsonConversionError naming "StockModel" and the key (no partial record).
  static StockModel fromJson(const nlohmann::json& json);
  // All 54 keys in field order; an optional field without value is written as null.
  nlohmann::ordered_json toJson() const;
  // "StockModel(symbol: ..., change: ..., ...)" with every field in order.
  std::string toString() const;
  std::size_t hash() const;
  // Field by field; reals match when equal or of the same bits (a NaN matches a NaN).
  bool operator==(const StockModel& other) const;
};

}  // namespace veltaro
