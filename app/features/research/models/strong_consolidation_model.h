#pragma once

// A consolidating pick: a stock held in a price box, with the box's bounds, its days and
// touches, and the next levels. Documents at premium_content/strong_consolidation/items/<id>.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/research/models/premium_publication.h"

namespace veltaro {

struct StrongConsolidationModel : PremiumPublication {
  std::string id;
  DateTime date;
  std::string stockSymbol;
  std::string stockName;
  double consolidationRangeUpper = 0;
  double consolidationRangeLower = 0;
  double nextSupport = 0;
  double nextResistance = 0;
  std::int64_t consolidationDays = 0;
  std::int64_t upperRangeTouches = 0;
  std::int64_t lowerRangeTouches = 0;
  double entryPrice = 0;

  bool operator==(const StrongConsolidationModel&) const = default;
  std::size_t hash() const;
  // "StrongConsolidationModel(id: ..., ...)".
  std::string toString() const;

  static StrongConsolidationModel fromJson(const CloudJson& json);
  static StrongConsolidationModel fromFirestore(const DocumentSnapshot& document);
  // Every field in order; dates as ISO-8601 text, the optional ones as date-time values.
  CloudJson toJson() const;
  // The stored document: no "id", dates as cloud timestamps (null when empty).
  CloudJson toFirestore() const;

  // "Rs. 410.00 - Rs. 455.50".
  std::string consolidationRangeDisplay() const;
  // (upper - lower) / lower * 100; 0 when the lower bound is not above 0.
  double rangeWidth() const;
  // rangeWidth() with two decimals and "%".
  std::string rangeWidthDisplay() const;
  std::string dateDisplay() const;
};

}  // namespace veltaro
