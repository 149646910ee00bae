#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace veltaro {

// One market-wide index (`type` "index") or sector sub-index (`type` "sector"). Its `id` is the
// exchange's index id and equals `StockModel::subIndexId` of the stocks of that sector.
struct MarketIndexModel {
  std::int64_t id = 0;
  std::string index;
  std::string type;
  std::string key;
  double currentValue = 0;
  double open = 0;
  double close = 0;
  double change = 0;
  double perChange = 0;
  double high = 0;
  double low = 0;
  double previousClose = 0;
  double fiftyTwoWeekHigh = 0;
  double fiftyTwoWeekLow = 0;
  std::string generatedTime;
  double turnover = 0;
  double turnoverChange = 0;
  double turnoverChangePercent = 0;
  double volume = 0;
  double volumeChange = 0;
  double volumeChangePercent = 0;
  double transactions = 0;
  double transactionsChange = 0;
  double transactionsChangePercent = 0;

  // Throws JsonConversionError naming "MarketIndexModel" and the key on a value of the wrong
  // kind; unknown keys are ignored.
  static MarketIndexModel fromJson(const nlohmann::json& json);
  // All 24 keys in field order.
  nlohmann::ordered_json toJson() const;
  std::string toString() const;
  std::size_t hash() const;
  bool operator==(const MarketIndexModel& other) const;
};

}  // namespace veltaro
