#pragma once

// A support setup: a stock trading near a strong support zone, with its immediate, major and
// next levels, the kind of support and the trend. Documents at
// premium_content/stocks_near_support/items/<id>.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/research/models/premium_publication.h"

namespace veltaro {

struct StocksNearSupportModel : PremiumPublication {
  std::string id;
  DateTime date;
  std::string stockSymbol;
  std::string stockName;
  double immediateSupport = 0;
  double immediateResistance = 0;
  double majorSupport = 0;
  double majorResistance = 0;
  double nextSupport = 0;     // 0: not given
  double nextResistance = 0;  // 0: not given
  std::string supportType;
  std::string trendDirection;
  double entryPrice = 0;  // the price when the setup was alerted; 0: not recorded

  bool operator==(const StocksNearSupportModel&) const = default;
  std::size_t hash() const;
  // "StocksNearSupportModel(id: ..., ...)".
  std::string toString() const;

  // Strict: a missing required field or a value of the wrong type throws
  // std::invalid_argument naming the field.
  static StocksNearSupportModel fromJson(const CloudJson& json);
  static StocksNearSupportModel fromFirestore(const DocumentSnapshot& document);
  // Every field in order; dates as ISO-8601 text, the optional ones as date-time values.
  CloudJson toJson() const;
  // The stored document: no "id", dates as cloud timestamps (null when empty).
  CloudJson toFirestore() const;

  std::string immediateSupportDisplay() const;
  std::string immediateResistanceDisplay() const;
  std::string majorSupportDisplay() const;
  std::string majorResistanceDisplay() const;
  std::string nextSupportDisplay() const;
  std::string nextResistanceDisplay() const;
  std::string dateDisplay() const;
};

// The kinds of support and the trends the analysts choose from, in order.
const std::vector<std::string>& supportTypeOptions();
const std::vector<std::string>& trendDirectionOptions();

}  // namespace veltaro
