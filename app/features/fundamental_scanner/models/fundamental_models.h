#pragma once

// The fundamental scanner's records: a screened company and a scan reply, the choices the
// scanner offers (with the built-in set that stands in when the backend's cannot be read), the
// query a scan sends with its exact keys, and the metric vocabulary: labels, descriptions and
// number formats. Every reader is lenient: a missing or mistyped value takes its field's
// default and never fails.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro::fundamental {

// JSON readers of this scanner. `toDouble` drops every "," of a text first ("1,25,000" reads
// 125000); `toInt` reads a whole number with an optional sign ("12.5" reads none);
// `nullableString` is none for a blank text or "null".
std::optional<double> toDouble(const nlohmann::json* value);
std::optional<std::int64_t> toInt(const nlohmann::json* value);
std::optional<std::string> nullableString(const nlohmann::json* value);

// The eight metric keys, in the order the scanner offers them.
const std::vector<std::string>& fundamentalMetricKeys();
std::string metricLabel(const std::string& key);      // "EPS", "PE", ..., else the key
std::string metricLongLabel(const std::string& key);  // "PE Ratio", ..., else metricLabel
std::string metricDescription(const std::string& key);
// " Rs" for the rupee metrics (eps, bvps, mcap, netProfitAnnual), else "".
std::string metricRangeUnit(const std::string& key);
// 25e9 -> "25.00 Ar", 3.2e8 -> "32.00 Cr", 150000 -> "1.50 L", -2500 -> "-2.50 K", 999 -> "999".
std::string formatCompactNumber(double value);
// "Rs 25.40" for eps and bvps, the compact form for amounts and share counts, else two decimals;
// none gives "-".
std::string formatMetricValue(const std::string& metric, std::optional<double> value);
// A whole number without decimals (10, -5), any other with two ("2.50").
std::string formatRangeValue(double value);

struct FundamentalStock {
  std::string symbol;  // upper case
  std::string companyName;
  std::string sector;
  std::optional<double> ltp, eps, pe, bvps, pb, mcap, netProfitAnnual, listedShares, floatedShares;
  std::optional<std::string> epsFiscalYear, epsQuarter, netProfitFiscalYear, netProfitQuarter;

  static FundamentalStock fromJson(const nlohmann::json& map);
  // The value of a metric key; none for any other key (ltp included).
  std::optional<double> valueFor(const std::string& metric) const;
  bool operator==(const FundamentalStock&) const = default;
};

// The reply's "params": only the first result's position is kept (the rows are numbered from it).
struct FundamentalResponseParams {
  std::int64_t offset = 0;
  bool operator==(const FundamentalResponseParams&) const = default;
};

// The reply's "meta": companies that match, and those left out for want of a filing.
struct FundamentalMeta {
  std::int64_t total = 0;
  std::int64_t hiddenNoFiling = 0;
  bool operator==(const FundamentalMeta&) const = default;
};

struct FundamentalScanResponse {
  FundamentalResponseParams params;
  FundamentalMeta meta;
  std::vector<FundamentalStock> results;

  static FundamentalScanResponse fromJson(const nlohmann::json& map);
  bool operator==(const FundamentalScanResponse&) const = default;
};

struct FundamentalSector {
  std::string slug;
  std::string displayName;
  std::string metadataSector;
  bool operator==(const FundamentalSector&) const = default;
};

struct FundamentalRangeParam {
  std::string metric;
  std::string minKey;
  std::string maxKey;
  bool operator==(const FundamentalRangeParam&) const = default;
};

// What a scan asks for before the user changes anything.
struct FundamentalDefaults {
  std::string sort = "mcap";
  std::string direction = "desc";
  std::int64_t limit = 50;
  bool operator==(const FundamentalDefaults&) const = default;
};

// How many results a scan may ask for.
struct FundamentalLimitBounds {
  std::int64_t min = 1;
  std::int64_t max = 500;
  bool operator==(const FundamentalLimitBounds&) const = default;
};

struct FundamentalBounds {
  FundamentalLimitBounds limit;
  bool operator==(const FundamentalBounds&) const = default;
};

struct FundamentalDiscovery {
  std::vector<std::string> metrics;
  std::vector<std::string> sortKeys;
  std::vector<std::string> sortDirections;
  FundamentalDefaults defaults;
  FundamentalBounds bounds;
  std::vector<FundamentalSector> sectors;
  std::vector<FundamentalRangeParam> rangeParams;
  std::map<std::string, std::string> notes;

  static FundamentalDiscovery fromJson(const nlohmann::json& map);
  // The built-in set.
  static const FundamentalDiscovery& fallback();
  const FundamentalSector* sectorBySlug(const std::string& slug) const;
  const FundamentalRangeParam* rangeParamFor(const std::string& metric) const;
  bool operator==(const FundamentalDiscovery&) const = default;
};

// One metric's inclusive bounds; neither bound means no filter.
struct FundamentalRange {
  std::optional<double> min;
  std::optional<double> max;
  bool empty() const { return !min && !max; }
  // "10-20", ">= 20 Rs", "<= 2", ">= 10.00 Ar Rs", "Any".
  std::string labelFor(const std::string& metric) const;
  bool operator==(const FundamentalRange&) const = default;
};

// Range filters in the order they were first added.
using FundamentalRanges = std::vector<std::pair<std::string, FundamentalRange>>;
const FundamentalRange* rangeOf(const FundamentalRanges& ranges, const std::string& metric);

struct FundamentalScanQuery {
  std::optional<std::string> sector;  // a slug; none: every sector
  std::string sort = "mcap";
  std::string direction = "desc";
  std::int64_t limit = 50;
  std::int64_t offset = 0;  // no paging: every copy asks from the first result
  FundamentalRanges ranges;

  // A copy with each given field replaced; `clearSector` removes the sector, over a given one.
  struct Changes {
    std::optional<std::string> sector;
    bool clearSector = false;
    std::optional<std::string> sort;
    std::optional<std::string> direction;
    std::optional<std::int64_t> limit;
    std::optional<FundamentalRanges> ranges;
  };
  FundamentalScanQuery copyWith(const Changes& changes) const;

  bool hasFilters() const { return (sector && !sector->empty()) || !ranges.empty(); }
  // The scan's parameters in the order sent: sector, sort, direction, limit, offset, then each
  // range's keys as the discovery names them (a range on a metric it does not list sends none).
  std::vector<std::pair<std::string, std::string>> toQueryParameters(
      const FundamentalDiscovery& discovery) const;
  bool operator==(const FundamentalScanQuery&) const = default;
};

}  // namespace veltaro::fundamental
