#pragma once

// A tradable breakout: a stock that broke a resistance, with the breakout day's range, its
// stage and five confirmations. Documents at premium_content/breakout_stock/items/<id>.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/research/models/premium_publication.h"

namespace veltaro {

struct BreakoutStockModel : PremiumPublication {
  std::string id;
  DateTime date;
  std::string stockSymbol;
  std::string stockName;
  std::vector<double> keySupportLevels;
  std::vector<double> keyResistanceLevels;
  double nextSupport = 0;
  double nextResistance = 0;
  double breakoutLevel = 0;
  double dayLow = 0;
  double dayHigh = 0;
  double closingSupport = 0;
  double entryPrice = 0;
  double majorResistance = 0;
  double majorSupport = 0;
  std::string breakoutType;
  bool volumeConfirmation = false;
  bool candleClosingConfirmation = false;
  bool emaConfirmation = false;
  bool pullbackConfirmation = false;
  bool trendConfirmation = false;

  // Field by field; a decimal matches itself also when it is not a number.
  bool operator==(const BreakoutStockModel& other) const;
  std::size_t hash() const;
  // "BreakoutStockModel(id: ..., ...)".
  std::string toString() const;

  static BreakoutStockModel fromJson(const CloudJson& json);
  static BreakoutStockModel fromFirestore(const DocumentSnapshot& document);
  // Every field in order; dates as ISO-8601 text, the optional ones as date-time values.
  CloudJson toJson() const;
  // The stored document: no "id", dates as cloud timestamps (null when empty).
  CloudJson toFirestore() const;

  // How many of the five confirmations hold (0 to 5).
  int strength() const;

  std::string breakoutLevelDisplay() const;
  std::string dayLowDisplay() const;
  std::string dayHighDisplay() const;
  std::string nextResistanceDisplay() const;
  std::string closingSupportDisplay() const;
  std::string dateDisplay() const;
};

// The breakout stages, in order.
const std::vector<std::string>& breakoutTypeOptions();

}  // namespace veltaro
