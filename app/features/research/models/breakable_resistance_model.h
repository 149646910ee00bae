#pragma once

// A next breakout: a stock under a resistance that may break, with its closing and next
// levels. Documents at premium_content/breakable_resistance/items/<id>.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/research/models/premium_publication.h"

namespace veltaro {

struct BreakableResistanceModel : PremiumPublication {
  std::string id;
  DateTime date;
  std::string stockSymbol;
  std::string stockName;
  double breakableResistanceLevel = 0;
  std::vector<double> targetLevels;
  std::vector<double> keySupportLevels;
  std::vector<double> keyResistanceLevels;
  double closingResistance = 0;
  double nextResistance = 0;
  double closingSupport = 0;
  double nextSupport = 0;
  double entryPrice = 0;

  bool operator==(const BreakableResistanceModel&) const = default;
  std::size_t hash() const;
  // "BreakableResistanceModel(id: ..., ...)".
  std::string toString() const;

  static BreakableResistanceModel fromJson(const CloudJson& json);
  static BreakableResistanceModel fromFirestore(const DocumentSnapshot& document);
  // Every field in order; dates as ISO-8601 text, the optional ones as date-time values.
  CloudJson toJson() const;
  // The stored document: no "id", dates as cloud timestamps (null when empty).
  CloudJson toFirestore() const;

  std::string nextSupportDisplay() const;
  std::string closingSupportDisplay() const;
  std::string dateDisplay() const;
};

}  // namespace veltaro
