#pragma once

// The MACD filter's records: a scan row and reply, the choices the filter offers with the
// built-in set that stands in for what the backend leaves out, the query a scan sends, and a
// stock's MACD history and latest reading (the indicator chart reads the history too). Every
// reader is lenient: a missing, null or mistyped value takes its field's default and never
// fails. The backend works out every MACD value and signal; these records carry them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"

namespace veltaro::macd_signal {

// A text, none when it is empty or reads "null" in any letter case.
std::optional<std::string> nullableString(const nlohmann::json* value);

// One bar of a stock's MACD history, on the calendar day its stamp writes (in its own zone).
struct MacdSeriesPoint {
  Day date{};
  std::optional<double> macd;
  std::optional<double> signal;
  std::optional<double> histogram;
  std::optional<std::string> divergence;
  static std::optional<MacdSeriesPoint> fromJson(const nlohmann::json& map);
  bool operator==(const MacdSeriesPoint&) const = default;
};

// A stock's MACD history on one timeframe, in the order sent; points without a date dropped.
struct MacdSeriesResponse {
  std::string symbol;  // upper case
  std::string timeframe;
  std::vector<MacdSeriesPoint> series;
  static MacdSeriesResponse fromJson(const nlohmann::json& map);
  bool operator==(const MacdSeriesResponse&) const = default;
};

// A stock's latest MACD reading with the signals active on it now.
struct MacdSymbolSnapshot {
  std::string symbol;  // upper case
  std::string timeframe;
  std::optional<double> macd;
  std::optional<double> signal;
  std::optional<double> histogram;
  std::vector<std::pair<std::string, bool>> signals;  // boolean entries only, reply order
  std::optional<std::string> divergence;
  static MacdSymbolSnapshot fromJson(const nlohmann::json& map);
  bool operator==(const MacdSymbolSnapshot&) const = default;
};

struct MacdStockResult {
  std::string symbol;  // upper case
  std::string companyName;
  std::string sector;
  double macd = 0;
  double signal = 0;
  double histogram = 0;
  std::optional<std::string> divergence;
  static MacdStockResult fromJson(const nlohmann::json& map);
  bool operator==(const MacdStockResult&) const = default;
};

struct MacdScanResponse {
  std::optional<Day> date;
  std::vector<MacdStockResult> results;  // rows without a symbol dropped
  static MacdScanResponse fromJson(const nlohmann::json& map);
  bool operator==(const MacdScanResponse&) const = default;
};

struct MacdConfig {
  std::int64_t fast = 12;
  std::int64_t slow = 26;
  std::int64_t signal = 9;
  static MacdConfig fromJson(const nlohmann::json& map);
  bool operator==(const MacdConfig&) const = default;
  // "12 / 26 / 9".
  std::string label() const;
};

struct MacdSignalOption {
  std::string key;
  std::string label;
  std::string description;
  bool operator==(const MacdSignalOption&) const = default;
};

struct MacdDivergence {
  std::string key;
  std::string label;
  std::string signal;  // a short phrase of what it suggests
  bool operator==(const MacdDivergence&) const = default;
};

struct MacdDiscovery {
  MacdConfig config;
  std::vector<std::string> timeframes;
  std::vector<MacdSignalOption> signals;
  std::vector<MacdDivergence> divergences;  // sent under "divergence"
  std::vector<std::string> sectors;
  static MacdDiscovery fromJson(const nlohmann::json& map);
  bool operator==(const MacdDiscovery&) const = default;
  const MacdSignalOption* signalByKey(const std::string& key) const;
  const MacdDivergence* divergenceByKey(const std::string& key) const;
};

// What the filter offers when the backend lists nothing: 12 / 26 / 9, the three timeframes, the
// six signals, the five divergence keys and thirteen sectors.
const MacdDiscovery& fallbackMacdDiscovery();
// The backend's choices with each empty list taken from the built-in set.
MacdDiscovery mergeWithFallback(MacdDiscovery discovery);

struct MacdScanQuery {
  std::string signalKey = "bullish_crossover";
  std::string timeframe = "daily";
  std::optional<std::string> divergenceKey;
  std::optional<std::string> sector;
  bool operator==(const MacdScanQuery&) const = default;
  // signal, timeframe, then divergence and sector when not empty ("none" is sent as it is).
  std::vector<std::pair<std::string, std::string>> toQueryParameters() const;
};

}  // namespace veltaro::macd_signal
