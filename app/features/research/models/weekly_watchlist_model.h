#pragma once

// A weekly watchlist: the analysts' stocks to watch in one trading week, each with its price,
// the reason, the kind of trigger and a support and a resistance level. Documents at
// premium_content/weekly_watchlist/items/<id>; only the administrator reads them.

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

enum class TriggerType { breakout, sectorStrength, newsTrigger, technical, accumulation };

const char* triggerTypeName(TriggerType type);
// The value named by `text` ignoring letter case; `technical` for an empty text or no match.
TriggerType triggerTypeFromString(const std::string& text);
// "Breakout", "Sector Strength", "News Trigger", "Technical", "Accumulation".
const char* triggerTypeLabel(TriggerType type);

struct WatchlistStock {
  std::string symbol;
  std::string name;
  double currentPrice = 0;
  std::string reason;
  TriggerType triggerType = TriggerType::technical;
  double supportLevel = 0;
  double resistanceLevel = 0;

  // Field by field; a decimal matches itself also when it is not a number.
  bool operator==(const WatchlistStock& other) const;
  std::size_t hash() const;
  // "WatchlistStock(symbol: ..., ...)".
  std::string toString() const;
  static WatchlistStock fromJson(const CloudJson& json);
  CloudJson toJson() const;
};

struct WeeklyWatchlistModel {
  std::string id;
  DateTime weekStartDate;
  DateTime weekEndDate;
  std::vector<WatchlistStock> stocks;
  std::optional<std::string> summary;
  bool isPublished = false;
  DateTime createdAt;
  std::optional<DateTime> updatedAt;
  std::string createdBy;

  bool operator==(const WeeklyWatchlistModel&) const = default;
  std::size_t hash() const;
  // "WeeklyWatchlistModel(id: ..., ...)".
  std::string toString() const;

  static WeeklyWatchlistModel fromJson(const CloudJson& json);
  // Any stored trigger text reads as a trigger type (`triggerTypeFromString`).
  static WeeklyWatchlistModel fromFirestore(const DocumentSnapshot& document);
  CloudJson toJson() const;
  CloudJson toFirestore() const;

  std::size_t stockCount() const { return stocks.size(); }
  // The week as the summaries name theirs (`weekRangeText`).
  std::string weekRangeDisplay() const;
};

}  // namespace veltaro
