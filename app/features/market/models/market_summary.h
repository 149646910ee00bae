#pragma once

// The market's state for the day: open or closed, which moment and trading day the figures
// describe, and the day's totals. Built from the REST snapshot and the live `market-summary` and
// `market-status` events; the whole app treats the market as open only when `marketStatus` is
// "open".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/utils/market_time.h"
#include "app/features/stock/models/market_index_model.h"

namespace veltaro {

struct MarketSummary {
  static constexpr const char* kTypeName = "MarketSummary";

  double totalTurnover = 0.0;
  std::int64_t totalTradedShares = 0;
  std::int64_t totalTransactions = 0;
  std::int64_t totalScriptsTraded = 0;
  std::int64_t increased = 0;
  std::int64_t declined = 0;
  std::int64_t unchanged = 0;
  std::int64_t positiveCircuit = 0;
  std::int64_t negativeCircuit = 0;
  std::string marketStatus = "closed";
  std::string marketStatusMessage = "Market Closed";
  bool isTradingDay = false;
  std::optional<std::string> lastUpdatedFormatted;
  std::optional<std::string> asOf;
  // The moment the backend fetched the figures (UTC).
  std::optional<Moment> updatedAt;

  bool operator==(const MarketSummary&) const = default;

  bool isOpen() const { return marketStatus == "open"; }

  // The cache form: fifteen keys named as the fields, `updatedAt` as ISO-8601 UTC text.
  nlohmann::ordered_json toJson() const;
  // Strict: a missing or non-numeric total, or a value of the wrong kind, throws
  // JsonConversionError naming "MarketSummary" and the key.
  static MarketSummary fromJson(const nlohmann::json& json);
  // "MarketSummary(totalTurnover: ..., ..., updatedAt: ...)".
  std::string toString() const;

  // `updatedAt` as ISO-8601 UTC text (2025-01-05T08:00:00.000Z); without it, `asOf`.
  std::optional<std::string> freshnessKey() const;
};

std::size_t hashValue(const MarketSummary& summary);

// A moment as ISO-8601 UTC text with milliseconds (microseconds when they are not whole).
std::string isoUtcText(Moment moment);

// "open" for "open"; "closed" for "pre-open", "pre-open-closed", "closed"; anything else is
// "closed" after a warning.
std::string mapBackendState(const std::string& raw);

// The "as of" label: the minute of the figures while the market is open and they were fetched on
// the trading day, else the trading day's label; none without a valid day.
std::optional<std::string> summaryAsOf(const std::string& day, const std::string& rawState,
                                       const std::string& fetchedAt);
// "" for none, else `MarketTime::label`.
std::string formatAsOfDate(const std::optional<Moment>& moment);

// The body of GET /api/market/snapshot.
MarketSummary parseSnapshot(const nlohmann::json& body);
// The data of one `market-summary` event.
MarketSummary parseLiveSummary(const nlohmann::json& data);
// What one `market-status` event says: the backend's state and its trading day.
struct MarketStatusEvent {
  std::string state = "closed";
  std::string asOfDate;
  bool operator==(const MarketStatusEvent&) const = default;
};
MarketStatusEvent readMarketStatusEvent(const nlohmann::json& data);
// The data of one `market-status` event laid over the last summary (or the empty one).
MarketSummary applyStatusEvent(const std::optional<MarketSummary>& previous,
                               const MarketStatusEvent& event);
MarketSummary applyStatusToSummary(const std::optional<MarketSummary>& previous,
                                   const nlohmann::json& data);

// A JSON object as is; anything else an empty object.
nlohmann::json asJsonObject(const nlohmann::json* value);

// The "as of" text of a market screen: the index's own time stamp when it reads, else the
// summary's non-empty `asOf`, else none.
// The home header's status badge text at `now`: the summary's status message; without a summary
// or a message, "Market Closed" on a day the summary says is not a trading day or that the
// exchange never trades (Friday and Saturday, Nepal time), else the device clock's label
// (MarketIndexUtils::getMarketStatus).
std::string marketStatusBadgeText(const std::optional<MarketSummary>& summary, Moment now);

// A market status that, trimmed and lower-cased, reads "open".
bool marketStatusReadsOpen(const std::optional<std::string>& status);

std::optional<std::string> marketAsOf(const MarketIndexModel* index, const MarketSummary* summary);
std::optional<std::string> marketAsOf(const std::optional<MarketIndexModel>& index,
                                      const std::optional<MarketSummary>& summary);

// The NEPSE index of a list: key "NEPSE" or name "NEPSE" / "NEPSE INDEX", any letter case.
std::optional<MarketIndexModel> nepseIndexIn(const std::vector<MarketIndexModel>& indices);
bool isNepseIndex(const MarketIndexModel& index);

}  // namespace veltaro
