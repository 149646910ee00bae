#pragma once

// The records of the four level scanners (pivot points, capitalization, Fibonacci levels,
// support and resistance): the kind, the query a scan sends, the options the backend offers,
// and the reply with its rows. Rows, options and details keep the JSON object they came from and
// read their fields on demand through the tolerant readers.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/json_values.h"

namespace veltaro {

enum class MarketScannerKind { pivot, capitalization, fibonacci, supportResistance };

inline constexpr std::array<MarketScannerKind, 4> kMarketScannerKinds = {
    MarketScannerKind::pivot, MarketScannerKind::capitalization, MarketScannerKind::fibonacci,
    MarketScannerKind::supportResistance};

// "pivot", "capitalization", "fibonacci", "supportResistance".
std::string_view marketScannerKindName(MarketScannerKind kind);
// "Pivot Points", "Capitalization", "Fibonacci Levels", "Support & Resistance".
std::string marketScannerKindTitle(MarketScannerKind kind);

using ScanMoment = std::chrono::system_clock::time_point;

// A support or resistance band of a row.
struct SrZone {
  double low = 0;
  double high = 0;
  int touches = 0;
  double distancePct = 0;  // in percent
  std::optional<ScanMoment> lastTouch;

  // None unless the value is an object whose "low" and "high" both read as numbers.
  static std::optional<SrZone> tryParse(const nlohmann::json* value);
};

// How many Fibonacci results sit at one ratio.
struct FibonacciLevelCount {
  double ratio = 0;
  std::string label;
  int count = 0;
  static FibonacciLevelCount fromJson(const nlohmann::json& json);
};

// One sector option of a discovery.
struct MarketSector {
  std::string slug;
  std::string displayName;
  static MarketSector fromJson(const nlohmann::json& json);
};

// One result row of a scan.
class MarketScannerRow {
 public:
  explicit MarketScannerRow(nlohmann::json json) : json_(std::move(json)) {}
  const nlohmann::json& json() const { return json_; }
  const nlohmann::json* field(std::string_view key) const { return member(json_, key); }

  std::string symbol() const { return asString(field("symbol")); }
  std::string companyName() const { return asString(field("companyName")); }
  std::string sector() const { return asString(field("sector")); }
  // "ltp", or "price" only when "ltp" is absent or null; 0 when not a number.
  double ltp() const;
  // "distancePct", else "nearestDistancePct"; 0 when not a number. Pivot rows send a fraction,
  // Fibonacci and support/resistance rows a percent.
  double distancePct() const;
  std::optional<SrZone> supportZone() const { return SrZone::tryParse(field("supportZone")); }
  std::optional<SrZone> resistanceZone() const { return SrZone::tryParse(field("resistanceZone")); }
  // True only when the key holds the JSON value true.
  bool flag(std::string_view key) const;

 private:
  nlohmann::json json_;
};

// One stock's levels for one kind.
class MarketSymbolDetail {
 public:
  explicit MarketSymbolDetail(nlohmann::json json) : json_(std::move(json)) {}
  const nlohmann::json& json() const { return json_; }
  std::string symbol() const { return asString(member(json_, "symbol")); }

 private:
  nlohmann::json json_;
};

// The options and defaults of one kind.
class MarketScannerDiscovery {
 public:
  MarketScannerDiscovery() = default;
  static MarketScannerDiscovery fromJson(const nlohmann::json& json);

  const nlohmann::json& json() const { return json_; }
  const std::vector<MarketSector>& sectors() const { return sectors_; }
  const nlohmann::json& defaults() const { return defaults_; }
  std::vector<std::string> stringList(std::string_view key) const {
    return asStringList(member(json_, key));
  }
  // The Fibonacci tolerance options ("tolerances").
  std::vector<double> doubleList() const { return asDoubleList(member(json_, "tolerances")); }
  // The ratios offered for one Fibonacci mode.
  std::vector<double> fibonacciLevels(std::string_view mode) const;
  // The option keys of a list whose entries are texts or objects with a "key".
  std::vector<std::string> optionKeys(std::string_view key) const;
  // The "key" of each object entry of a list, trimmed; other entries and empty keys are left out.
  std::vector<std::string> objectOptionKeys(std::string_view key) const;

 private:
  nlohmann::json json_ = nlohmann::json::object();
  std::vector<MarketSector> sectors_;
  nlohmann::json defaults_ = nlohmann::json::object();
};

// The reply of one scan.
class MarketScannerResponse {
 public:
  static MarketScannerResponse fromJson(const nlohmann::json& json);

  nlohmann::json meta = nlohmann::json::object();
  std::vector<MarketScannerRow> results;
  std::vector<FibonacciLevelCount> levelCounts;
  std::optional<ScanMoment> date;  // the trading date the rows describe
  bool live = false;
  std::optional<ScanMoment> fetchedAt;
  std::optional<ScanMoment> basedOn;

  // The meta's "total", else the number of rows.
  std::int64_t total() const;
};

// The filters of one scan.
struct MarketScannerQuery {
  std::optional<std::string> sector;
  bool isLive = false;
  std::string method = "STD";
  std::string timeframe = "1W";
  std::optional<std::string> signal;
  std::optional<std::string> pivotLevel;
  double proximity = 0.01;
  std::vector<std::string> tiers = {"high"};
  std::string mode = "retracement";
  std::vector<double> levels;
  double tolerance = 0.005;
  std::string swingSize = "all";
  std::string lookback = "3M";
  std::optional<std::string> type;
  int minTouches = 2;
  int strength = 3;
  double clusterWidth = 2.5;
  double nearMinPct = 1.0;
  double nearMaxPct = 2.0;
  int lookbackDays = 365;
  std::optional<Day> date;
  std::string sort = "distance";
  std::string direction = "asc";
  int limit = 50;
  int offset = 0;

  bool operator==(const MarketScannerQuery&) const = default;

  // The query the kind starts from, read from the discovery's defaults.
  static MarketScannerQuery fromDiscovery(MarketScannerKind kind,
                                          const MarketScannerDiscovery& discovery);
  // The request parameters of a scan of the kind, in the order they are sent.
  std::vector<std::pair<std::string, std::string>> toQueryParameters(MarketScannerKind kind) const;
};

}  // namespace veltaro
