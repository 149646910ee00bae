#pragma once

// The RSI filter's records: a scan row and reply, the choices the filter offers, the live
// summary counts, and the query a scan sends with its sort order. Every reader is lenient: a
// missing, null or mistyped value takes its field's default and never fails. The backend works
// out every RSI value, zone, crossing and divergence; these records only carry them.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro::rsi_filter {

using Moment = std::chrono::system_clock::time_point;

// One stock of a scan reply.
struct RsiStockResult {
  std::string symbol;  // upper case
  std::string companyName;
  std::string sector;
  double rsi = 0;
  // The backend's divergence label ("none" when there is none); blank or "null" gives none.
  std::optional<std::string> divergence;
  std::optional<double> previousRsi;
  std::optional<double> rsiChange;
  std::optional<double> ltp;
  std::optional<double> changePct;
  std::optional<double> volume;
  std::optional<double> turnover;
  std::optional<double> pricePct;
  std::optional<double> rsiDelta;
  std::optional<double> divStrength;
  // The stock has not traded in the current session.
  bool stale = false;

  static RsiStockResult fromJson(const nlohmann::json& map);
  bool operator==(const RsiStockResult&) const = default;

  // A label that names a divergence (letter case exact): present, not "none", and containing
  // "divergence".
  bool hasDivergence() const;
  bool isBullishDivergence() const;
  // "Price -4.2%, RSI only +3.1"; none without a divergence or either move.
  std::optional<std::string> divergenceEvidence() const;
  // "2.5L", "1.5K", "999"; none for no volume or one of 0 or less.
  std::optional<std::string> volumeLabel() const;
};

struct RsiScanResponse {
  std::optional<Moment> date;  // "date", else "asOfDate"
  std::vector<RsiStockResult> results;
  bool live = false;
  std::optional<Moment> fetchedAt;
  std::optional<std::int64_t> total;

  static RsiScanResponse fromJson(const nlohmann::json& map);
  bool operator==(const RsiScanResponse&) const = default;
};

struct RsiZone {
  std::string key;
  std::string label;
  // The reply's bounds, else the standard bounds of the four known keys, else 0 to 100.
  double min = 0;
  double max = 100;

  static RsiZone fromJson(const nlohmann::json& map);
  bool operator==(const RsiZone&) const = default;
  std::string friendlyName() const;
  // "70 - 100": both bounds rounded to whole numbers.
  std::string rangeLabel() const;
};

struct RsiCrossing {
  std::string key;
  std::string label;
  static RsiCrossing fromJson(const nlohmann::json& map);
  bool operator==(const RsiCrossing&) const = default;
  std::string shortLabel() const;
};

struct RsiSector {
  std::string slug;
  std::string displayName;  // the slug when the reply names none
  static RsiSector fromJson(const nlohmann::json& map);
  bool operator==(const RsiSector&) const = default;
};

struct RsiDivergence {
  std::string key;
  std::string label;
  std::string signal;  // one line that explains it
  static RsiDivergence fromJson(const nlohmann::json& map);
  bool operator==(const RsiDivergence&) const = default;
};

// What the filter offers, as the backend lists it.
struct RsiDiscovery {
  std::vector<std::int64_t> periods;
  std::vector<std::string> timeframes;
  std::vector<RsiZone> zones;
  std::vector<RsiDivergence> divergences;
  std::vector<RsiSector> sectors;
  std::vector<RsiCrossing> crossings;

  static RsiDiscovery fromJson(const nlohmann::json& map);
  bool operator==(const RsiDiscovery&) const = default;

  // The first option whose key is exactly `key`; none for no key or no match.
  const RsiZone* zoneByKey(const std::optional<std::string>& key) const;
  const RsiCrossing* crossingByKey(const std::optional<std::string>& key) const;
  const RsiSector* sectorBySlug(const std::optional<std::string>& slug) const;
  const RsiDivergence* divergenceByKey(const std::optional<std::string>& key) const;
  bool offersPeriod(std::int64_t period) const;
  bool offersTimeframe(const std::string& timeframe) const;
};

// How many stocks of the whole market sit in each zone and made each crossing today.
struct RsiLiveSummary {
  std::map<std::string, std::int64_t> zones;
  std::map<std::string, std::int64_t> crossings;
  std::int64_t bearish = 0;
  std::int64_t bullish = 0;
  static RsiLiveSummary fromJson(const nlohmann::json& map);
  bool operator==(const RsiLiveSummary&) const = default;
};

// The order of a live scan's rows, asked of the backend.
enum class RsiSort { rsiAsc, rsiDesc, strength, rsiChange, changeDesc, changeAsc, turnover };
inline constexpr RsiSort kRsiSorts[] = {RsiSort::rsiAsc,    RsiSort::rsiDesc,    RsiSort::strength,
                                        RsiSort::rsiChange, RsiSort::changeDesc, RsiSort::changeAsc,
                                        RsiSort::turnover};
std::string rsiSortWire(RsiSort sort);
std::string rsiSortDescription(RsiSort sort);

// What the next scan asks for.
struct RsiScanQuery {
  std::int64_t period = 14;
  std::string timeframe = "daily";
  std::optional<std::string> zoneKey = std::string("oversold");
  bool useCustomRange = false;
  double min = 30.0;
  double max = 70.0;
  std::optional<std::string> divergenceKey;
  std::optional<std::string> sectorSlug;
  bool isLive = true;
  std::optional<std::string> crossingKey;  // live scans only
  RsiSort sort = RsiSort::rsiAsc;          // live scans only
  std::optional<double> minVolume;         // live scans only
  bool includeStale = false;               // live scans only

  bool operator==(const RsiScanQuery&) const = default;

  // A zone, a custom range or a crossing.
  bool hasRsiFilter() const;
  // The advanced settings in use: custom range, divergence, crossing, minimum volume, the stale
  // switch, a period other than 14 and a timeframe other than "daily".
  int advancedCount() const;
  // The scan's parameters, in the order they are added. A historical scan sends no crossing,
  // sort, minimum volume or stale switch, and always some RSI condition (the full range when it
  // has none).
  std::vector<std::pair<std::string, std::string>> toQueryParameters() const;
};

}  // namespace veltaro::rsi_filter
