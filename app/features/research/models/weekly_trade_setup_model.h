#pragma once

// A weekly trade setup: an analyst's plan for one stock with its minor and major levels, the
// risk-reward in words, the kind of trade and the observations. Documents at
// premium_content/weekly_trade_setup/items/<id>.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/research/models/premium_publication.h"

namespace veltaro {

enum class TradeType { swing, positional };

const char* tradeTypeName(TradeType type);
// Ignoring letter case; `swing` for an empty text or no match.
TradeType tradeTypeFromString(const std::string& text);

struct WeeklyTradeSetupModel : PremiumPublication {
  std::string id;
  DateTime date;
  std::string stockSymbol;
  std::string stockName;
  double minorSupport = 0;
  double minorResistance = 0;
  double majorSupport = 0;
  double majorResistance = 0;
  std::string riskRewardRatio;  // as the analyst wrote it ("1:2")
  TradeType tradeType = TradeType::swing;
  std::string keyObservations;

  // Field by field; a decimal matches itself also when it is not a number.
  bool operator==(const WeeklyTradeSetupModel& other) const;
  std::size_t hash() const;
  // "WeeklyTradeSetupModel(id: ..., ...)".
  std::string toString() const;

  static WeeklyTradeSetupModel fromJson(const CloudJson& json);
  // Any stored trade type text reads as a trade type.
  static WeeklyTradeSetupModel fromFirestore(const DocumentSnapshot& document);
  CloudJson toJson() const;
  CloudJson toFirestore() const;

  // "Swing" or "Positional".
  std::string tradeTypeDisplay() const;
  std::string dateDisplay() const;
  std::string minorSupportDisplay() const;
  std::string minorResistanceDisplay() const;
  std::string majorSupportDisplay() const;
  std::string majorResistanceDisplay() const;
};

}  // namespace veltaro
