#pragma once

// The Bollinger scanner's records: a scan row and reply, the live summary counts, a stock's band
// history and latest reading, the choices the scanner offers with its band limits, and the query
// a scan sends. Every reader is lenient: a missing, null or mistyped value takes its field's
// default and never fails. The backend works out every band and signal; these records carry
// them.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro::bollinger {

using Moment = std::chrono::system_clock::time_point;

struct BollingerStockResult {
  std::string symbol;  // upper case
  std::string companyName;
  std::string sector;
  double close = 0;  // "close", else "ltp"
  double basis = 0;
  double upper = 0;
  double lower = 0;
  double percentB = 0;  // 0 at the lower band, 1 at the upper
  double width = 0;     // a fraction of the basis
  std::optional<double> changePct;
  std::optional<double> volume;
  std::optional<double> turnover;
  std::optional<double> previousPercentB;
  std::optional<double> percentBChange;
  bool crossedIntoBreakout = false;
  bool crossedIntoOversold = false;
  std::vector<std::string> activeSignals;
  bool stale = false;
  std::optional<std::int64_t> heldBars;
  std::optional<Moment> since;

  static BollingerStockResult fromJson(const nlohmann::json& map);
  bool operator==(const BollingerStockResult&) const = default;
  // "0.82 → 1.05"; none without a previous %B.
  std::optional<std::string> percentBJourney() const;
};

struct BollingerScanResponse {
  std::optional<Moment> date;
  // Echoed parameters: the value under "params" wins over the top level's.
  std::string signal;
  std::string timeframe;
  std::int64_t period = 20;
  double multiplier = 2.0;
  double proximity = 1.0;
  std::optional<std::string> sector;
  std::vector<BollingerStockResult> results;
  bool live = false;
  bool provisional = false;
  std::optional<Moment> fetchedAt;
  std::optional<std::int64_t> total;

  static BollingerScanResponse fromJson(const nlohmann::json& map);
  bool operator==(const BollingerScanResponse&) const = default;
};

using CountMap = std::vector<std::pair<std::string, std::int64_t>>;  // in reply order

struct BollingerLiveSummary {
  CountMap signalCounts;
  CountMap crossings;
  static BollingerLiveSummary fromJson(const nlohmann::json& map);
  bool operator==(const BollingerLiveSummary&) const = default;
  std::int64_t signalCount(const std::string& key) const;
  std::int64_t crossingCount(const std::string& key) const;
};

struct BollingerSeriesPoint {
  std::optional<Moment> date;
  std::optional<double> close, basis, upper, lower;
  static BollingerSeriesPoint fromJson(const nlohmann::json& map);
  bool operator==(const BollingerSeriesPoint&) const = default;
};

struct BollingerSeriesResponse {
  std::string symbol;
  // Read from "params" alone.
  std::string timeframe;
  std::int64_t period = 20;
  double multiplier = 2.0;
  std::vector<BollingerSeriesPoint> series;  // points without a date dropped
  static BollingerSeriesResponse fromJson(const nlohmann::json& map);
  bool operator==(const BollingerSeriesResponse&) const = default;
};

struct BollingerSymbolSnapshot {
  std::string symbol;
  std::string timeframe;
  std::int64_t period = 20;
  double multiplier = 2.0;
  double proximity = 1.0;
  std::optional<double> close, basis, upper, lower, percentB, width;
  std::vector<std::pair<std::string, bool>> signals;  // boolean entries only, reply order
  static BollingerSymbolSnapshot fromJson(const nlohmann::json& map);
  bool operator==(const BollingerSymbolSnapshot&) const = default;
};

struct BollingerProximityConfig {
  std::vector<double> allowed{0.5, 1.0, 2.0, 3.0};
  double defaultValue = 1.0;
  static BollingerProximityConfig fromJson(const nlohmann::json& map);
  bool operator==(const BollingerProximityConfig&) const = default;
  bool allows(double proximity) const;
};

struct BollingerSignalOption {
  std::string key;
  std::string label;
  std::string description;
  static BollingerSignalOption fromJson(const nlohmann::json& map);
  bool operator==(const BollingerSignalOption&) const = default;
};

struct BollingerCrossing {
  std::string key;
  std::string label;
  static BollingerCrossing fromJson(const nlohmann::json& map);
  bool operator==(const BollingerCrossing&) const = default;
};

struct BollingerSector {
  std::string slug;
  std::string displayName;
  std::string metadataSector;
  // An object, or a plain name (all three fields that name).
  static BollingerSector from(const nlohmann::json& value);
  bool operator==(const BollingerSector&) const = default;
  // The value a query holds for this sector.
  const std::string& matchValue() const { return metadataSector.empty() ? slug : metadataSector; }
};

struct BollingerBandSettings {
  std::int64_t standardPeriod = 20;
  double standardMultiplier = 2.0;
  std::int64_t minPeriod = 5;
  std::int64_t maxPeriod = 200;
  double minMultiplier = 0.5;
  double maxMultiplier = 4.0;
  static BollingerBandSettings fromJson(const nlohmann::json& map);
  bool operator==(const BollingerBandSettings&) const = default;
  bool isStandard(std::int64_t period, double multiplier) const;
  // "20 · 2σ".
  std::string standardLabel() const;
};

struct BollingerDiscovery {
  std::vector<BollingerSignalOption> signals;
  std::vector<std::string> timeframes;
  BollingerBandSettings bandSettings;
  BollingerProximityConfig proximity;
  std::vector<BollingerSector> sectors;
  std::vector<BollingerCrossing> crossings;

  static BollingerDiscovery fromJson(const nlohmann::json& map);
  bool operator==(const BollingerDiscovery&) const = default;
  const BollingerSignalOption* signalByKey(const std::string& key) const;
  // The first sector whose query value (or slug) is `value`.
  const BollingerSector* sectorByValue(const std::string& value) const;
};

// 2.0 as "2", 2.5 as "2.5": how multipliers and proximities are written.
std::string trimDecimal(double value);

struct BollingerScanQuery {
  std::string signalKey = "breakout";
  std::string timeframe = "1D";
  std::int64_t period = 20;
  double multiplier = 2.0;
  double proximity = 1.0;
  std::optional<std::string> sector;
  bool isLive = true;
  std::optional<std::string> crossingKey;  // live scans
  std::optional<std::string> sort;
  // Historical breakout and oversold scans; no part of equality.
  std::optional<std::int64_t> minHoldDays;

  // Every field but the hold length.
  bool operator==(const BollingerScanQuery& other) const;
  // The same, the hold length included: what a reply must have been sent for to land.
  bool sameScan(const BollingerScanQuery& other) const {
    return *this == other && minHoldDays == other.minHoldDays;
  }
  bool supportsStreak() const { return signalKey == "breakout" || signalKey == "oversold"; }
  std::vector<std::pair<std::string, std::string>> toQueryParameters() const;
};

// The rows ordered for a signal: squeeze by width (narrowest first), breakout and bullish by %B
// from the highest, oversold and bearish by %B from the lowest, any other by symbol.
void sortForSignal(std::vector<BollingerStockResult>& rows, const std::string& signalKey);

}  // namespace veltaro::bollinger
