/*
 * Turns the scanner's JSON into records, turns a scan query into request parameters, and formats
 * metric values for display. One static table of metric keys, labels and range keys feeds the
 * label functions and the built-in discovery. The record readers go through the small converters
 * here, so bad values become none or a default, while list entries without their key text are
 * dropped. Building the parameters of a query needs a discovery, because the names of the range
 * parameters come from there.
 */
#include "app/features/fundamental_scanner/models/fundamental_models.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"

namespace veltaro::fundamental {

namespace {

using nlohmann::json;

// The cast to unsigned char is required: toupper has undefined behaviour for most negative values,
// and bytes of non-ASCII text can be negative chars.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct MetricWords {
  const char* key;
  const char* label;
  const char* longLabel;
  const char* description;
  const char* minKey;
  const char* maxKey;
};

// The order here is the order of the metric keys and of the built-in range parameters. The min and
// max names can't be built from the key: netProfitAnnual uses npMin and npMax. A row added here
// also needs a branch in valueFor, else its value reads as none and shows as "-".
constexpr MetricWords kMetrics[] = {
    {"eps", "EPS", "EPS", "Earnings per share", "epsMin", "epsMax"},
    {"pe", "PE", "PE Ratio", "Price divided by earnings", "peMin", "peMax"},
    {"pb", "PB", "PB Ratio", "Price divided by book value", "pbMin", "pbMax"},
    {"bvps", "BV", "Book Value", "Net worth per share", "bvpsMin", "bvpsMax"},
    {"mcap", "MCap", "Market Cap", "Total company value", "mcapMin", "mcapMax"},
    {"netProfitAnnual", "NP", "Net Profit", "Latest annual profit", "npMin", "npMax"},
    {"listedShares", "Listed", "Listed Shares", "Total shares issued", "listedSharesMin",
     "listedSharesMax"},
    {"floatedShares", "Floated", "Floated Shares", "Shares available to public", "floatedSharesMin",
     "floatedSharesMax"},
};

const MetricWords* wordsOf(const std::string& key) {
  for (const MetricWords& m : kMetrics) {
    // Points into the static table, so the result stays valid for the whole run.
    if (key == m.key) return &m;
  }
  return nullptr;
}

// Decides the display of single values only; range labels use the compact form whatever the
// metric.
bool isCompactMetric(const std::string& key) {
  return key == "mcap" || key == "netProfitAnnual" || key == "listedShares" ||
         key == "floatedShares";
}

// The objects of a list, converted, without those whose key text is empty.
template <typename T, typename Convert, typename Key>
std::vector<T> objectsOf(const json* list, Convert convert, Key key) {
  std::vector<T> out;
  if (list == nullptr || !list->is_array()) return out;
  for (const json& e : *list) {
    if (!e.is_object()) continue;
    T item = convert(e);
    // The key is tested before the move, because it refers to a string inside item. Order and
    // duplicates are kept.
    if (!key(item).empty()) out.push_back(std::move(item));
  }
  return out;
}

// Each entry's text, dropping entries blank after trimming; kept entries are not trimmed.
std::vector<std::string> stringList(const json* value) {
  std::vector<std::string> out;
  if (value == nullptr || !value->is_array()) return out;
  for (const json& e : *value) {
    // Entries that are not text are kept as their JSON text: ["pe", 5, null, " "] gives "pe" and
    // "5".
    std::string text = e.is_string() ? e.get<std::string>() : (e.is_null() ? "" : e.dump());
    if (!trimmed(text).empty()) out.push_back(std::move(text));
  }
  return out;
}

std::string text(const json& map, const char* key) {
  return asString(member(map, key));
}

}  // namespace

std::optional<double> toDouble(const json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  if (!value->is_string()) return std::nullopt;
  std::string s = value->get<std::string>();
  s.erase(std::remove(s.begin(), s.end(), ','), s.end());
  s = trimmed(s);
  if (s.empty()) return std::nullopt;
  std::size_t used = 0;
  auto parsed = plainParse(s, &used);
  // The whole text has to be a finite number, so one with a unit behind it, such as "12.5 Rs",
  // gives none.
  if (!parsed || used != s.size() || !std::isfinite(*parsed)) return std::nullopt;
  return parsed;
}

std::optional<std::int64_t> toInt(const json* value) {
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number_float()) {
    const double d = value->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    // A JSON number is cut toward zero, -2.7 to -2, while the same digits as text give none.
    return static_cast<std::int64_t>(std::trunc(d));
  }
  if (!value->is_string()) return std::nullopt;
  std::string s = trimmed(value->get<std::string>());
  // from_chars accepts a minus sign but not a plus, so "+42" needs its sign removed.
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // Rejects empty text, a number that does not fit 64 bits, and characters left over: "12.5" stops
  // at the point.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return out;
}

std::optional<std::string> nullableString(const json* value) {
  std::string s = asString(value);
  if (s.empty() || s == "null") return std::nullopt;
  return s;
}

const std::vector<std::string>& fundamentalMetricKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (const MetricWords& m : kMetrics) out.emplace_back(m.key);
    return out;
  }();
  return keys;
}

std::string metricLabel(const std::string& key) {
  const MetricWords* w = wordsOf(key);
  return w ? w->label : key;
}

std::string metricLongLabel(const std::string& key) {
  const MetricWords* w = wordsOf(key);
  // An unknown key comes back as itself by way of metricLabel.
  return w ? w->longLabel : metricLabel(key);
}

std::string metricDescription(const std::string& key) {
  const MetricWords* w = wordsOf(key);
  return w ? w->description : "";
}

std::string metricRangeUnit(const std::string& key) {
  // The leading space lets labelFor append the unit directly.
  return key == "eps" || key == "bvps" || key == "mcap" || key == "netProfitAnnual" ? " Rs" : "";
}

std::string formatCompactNumber(double x) {
  // The absolute value picks the unit and the sign stays with x. The steps must run from large to
  // small, as the first match wins: 2.5e6 fails 1e9 and 1e7, passes 1e5 and gives "25.00 L". Below
  // 1000 there is no unit, and 12.5 gives "12.50".
  const double a = std::fabs(x);
  if (a >= 1e9) return plainFixed(x / 1e9, 2) + " Ar";
  if (a >= 1e7) return plainFixed(x / 1e7, 2) + " Cr";
  if (a >= 1e5) return plainFixed(x / 1e5, 2) + " L";
  if (a >= 1e3) return plainFixed(x / 1e3, 2) + " K";
  if (x == std::trunc(x)) return plainFixed(x, 0);
  return plainFixed(x, 2);
}

std::string formatMetricValue(const std::string& metric, std::optional<double> value) {
  if (!value) return "-";
  if (metric == "eps" || metric == "bvps") return "Rs " + plainFixed(*value, 2);
  if (isCompactMetric(metric)) return formatCompactNumber(*value);
  return plainFixed(*value, 2);
}

std::string formatRangeValue(double value) {
  // This text goes into the request, so a bound of 1.236 is sent with only two decimals. Whole
  // numbers of 1e18 or more also take the two-decimal form.
  if (value == std::trunc(value) && std::fabs(value) < 1e18) return plainFixed(value, 0);
  return plainFixed(value, 2);
}

// --- Records --------------------------------------------------------------------------------

FundamentalStock FundamentalStock::fromJson(const json& map) {
  FundamentalStock s;
  // An entry without a symbol still converts; the response reader is what drops it.
  s.symbol = upper(text(map, "symbol"));
  s.companyName = text(map, "companyName");
  s.sector = text(map, "sector");
  s.ltp = toDouble(member(map, "ltp"));
  s.eps = toDouble(member(map, "eps"));
  s.pe = toDouble(member(map, "pe"));
  s.bvps = toDouble(member(map, "bvps"));
  s.pb = toDouble(member(map, "pb"));
  s.mcap = toDouble(member(map, "mcap"));
  s.netProfitAnnual = toDouble(member(map, "netProfitAnnual"));
  s.listedShares = toDouble(member(map, "listedShares"));
  s.floatedShares = toDouble(member(map, "floatedShares"));
  s.epsFiscalYear = nullableString(member(map, "epsFiscalYear"));
  s.epsQuarter = nullableString(member(map, "epsQuarter"));
  s.netProfitFiscalYear = nullableString(member(map, "netProfitFiscalYear"));
  s.netProfitQuarter = nullableString(member(map, "netProfitQuarter"));
  return s;
}

std::optional<double> FundamentalStock::valueFor(const std::string& metric) const {
  if (metric == "eps") return eps;
  if (metric == "pe") return pe;
  if (metric == "pb") return pb;
  if (metric == "bvps") return bvps;
  if (metric == "mcap") return mcap;
  if (metric == "netProfitAnnual") return netProfitAnnual;
  if (metric == "listedShares") return listedShares;
  if (metric == "floatedShares") return floatedShares;
  return std::nullopt;
}

FundamentalScanResponse FundamentalScanResponse::fromJson(const json& map) {
  FundamentalScanResponse r;
  // Named variables, because the pointers that member returns lead into them and are used in the
  // lines below.
  const json params = asMap(member(map, "params"));
  const json meta = asMap(member(map, "meta"));
  r.params.offset = toInt(member(params, "offset")).value_or(0);
  r.meta.total = toInt(member(meta, "total")).value_or(0);
  r.meta.hiddenNoFiling = toInt(member(meta, "hiddenNoFiling")).value_or(0);
  // Rows without a symbol are dropped without changing meta.total, so total can't be taken as the
  // size of results.
  r.results = objectsOf<FundamentalStock>(
      member(map, "results"), [](const json& e) { return FundamentalStock::fromJson(e); },
      [](const FundamentalStock& s) -> const std::string& { return s.symbol; });
  return r;
}

FundamentalDiscovery FundamentalDiscovery::fromJson(const json& map) {
  FundamentalDiscovery d;
  // Missing lists stay empty and are not filled from fallback. Without range parameters,
  // toQueryParameters sends no range at all.
  d.metrics = stringList(member(map, "metrics"));
  d.sortKeys = stringList(member(map, "sortKeys"));
  d.sortDirections = stringList(member(map, "sortDirections"));
  const json defaults = asMap(member(map, "defaults"));
  // Empty text leaves the declared default in place, "mcap" for sort and "desc" for direction.
  if (std::string s = text(defaults, "sort"); !s.empty()) d.defaults.sort = s;
  if (std::string s = text(defaults, "direction"); !s.empty()) d.defaults.direction = s;
  // The 50 here and the 1 and 500 below repeat the defaults in the struct declarations, so change
  // both together.
  d.defaults.limit = toInt(member(defaults, "limit")).value_or(50);
  const json limit = asMap(member(asMap(member(map, "bounds")), "limit"));
  d.bounds.limit.min = toInt(member(limit, "min")).value_or(1);
  d.bounds.limit.max = toInt(member(limit, "max")).value_or(500);
  d.sectors = objectsOf<FundamentalSector>(
      member(map, "sectors"),
      [](const json& e) {
        return FundamentalSector{text(e, "slug"), text(e, "displayName"),
                                 text(e, "metadataSector")};
      },
      [](const FundamentalSector& s) -> const std::string& { return s.slug; });
  d.rangeParams = objectsOf<FundamentalRangeParam>(
      member(map, "rangeParams"),
      [](const json& e) {
        return FundamentalRangeParam{text(e, "metric"), text(e, "min"), text(e, "max")};
      },
      [](const FundamentalRangeParam& p) -> const std::string& { return p.metric; });
  const json notes = asMap(member(map, "notes"));
  // items() keeps a reference to its object, so notes has to be a named variable that lasts
  // through the loop.
  for (const auto& [key, value] : notes.items()) d.notes[key] = asString(&value);
  return d;
}

const FundamentalDiscovery& FundamentalDiscovery::fallback() {
  // Built once on first use and then shared, so the returned reference stays valid for the rest of
  // the run. Defaults and bounds are not set here and keep the values of their declarations.
  static const FundamentalDiscovery d = [] {
    FundamentalDiscovery out;
    out.metrics = fundamentalMetricKeys();
    out.sortKeys = fundamentalMetricKeys();
    out.sortDirections = {"asc", "desc"};
    for (const MetricWords& m : kMetrics) out.rangeParams.push_back({m.key, m.minKey, m.maxKey});
    out.sectors = {
        {"banking", "Banking", "Commercial Banks"},
        {"development_bank", "Development Bank", "Development Banks"},
        {"finance", "Finance", "Finance"},
        {"hotel_tourism", "Hotel & Tourism", "Hotels And Tourism"},
        {"hydro_power", "Hydropower", "Hydro Power"},
        {"investment", "Investment", "Investment"},
        {"life_insurance", "Life Insurance", "Life Insurance"},
        {"manufacturing", "Manufacturing", "Manufacturing And Processing"},
        {"microfinance", "Microfinance", "Microfinance"},
        {"mutual_fund", "Mutual Fund", "Mutual Fund"},
        {"non_life_insurance", "Non-Life Insurance", "Non Life Insurance"},
        {"others", "Others", "Others"},
        {"trading", "Trading", "Tradings"},
    };
    return out;
  }();
  return d;
}

const FundamentalSector* FundamentalDiscovery::sectorBySlug(const std::string& slug) const {
  // The returned pointer leads into sectors and is good only while this object lives and the
  // vector is unchanged. With duplicate slugs the first one wins.
  for (const FundamentalSector& s : sectors) {
    if (s.slug == slug) return &s;
  }
  return nullptr;
}

const FundamentalRangeParam* FundamentalDiscovery::rangeParamFor(const std::string& metric) const {
  // The same lifetime rule as in sectorBySlug applies to this pointer.
  for (const FundamentalRangeParam& p : rangeParams) {
    if (p.metric == metric) return &p;
  }
  return nullptr;
}

std::string FundamentalRange::labelFor(const std::string& metric) const {
  const std::string unit = metricRangeUnit(metric);
  // For example, eps from 10 to 20 gives "10-20 Rs", and netProfitAnnual with only a min of 5e7
  // gives ">= 5.00 Cr Rs".
  if (min && max) return formatCompactNumber(*min) + "-" + formatCompactNumber(*max) + unit;
  if (min) return ">= " + formatCompactNumber(*min) + unit;
  if (max) return "<= " + formatCompactNumber(*max) + unit;
  return "Any";
}

const FundamentalRange* rangeOf(const FundamentalRanges& ranges, const std::string& metric) {
  // Bound by reference, so that the returned address lies in ranges and not in a copy that ends
  // with the loop.
  for (const auto& [key, range] : ranges) {
    if (key == metric) return &range;
  }
  return nullptr;
}

FundamentalScanQuery FundamentalScanQuery::copyWith(const Changes& changes) const {
  FundamentalScanQuery q = *this;
  if (changes.sector) q.sector = changes.sector;
  // Has to follow the line above for clearSector to win over a given sector. The flag is needed
  // because an empty optional in changes means keep.
  if (changes.clearSector) q.sector.reset();
  if (changes.sort) q.sort = *changes.sort;
  if (changes.direction) q.direction = *changes.direction;
  if (changes.limit) q.limit = *changes.limit;
  // The whole list is replaced, not merged: to change one metric's range the caller passes the
  // others along too, and an empty list removes them.
  if (changes.ranges) q.ranges = *changes.ranges;
  // A position in the old result list says nothing about the new one: a copy made from offset 100
  // starts at 0, even when changes is empty.
  q.offset = 0;
  return q;
}

std::vector<std::pair<std::string, std::string>> FundamentalScanQuery::toQueryParameters(
    const FundamentalDiscovery& discovery) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (sector && !sector->empty()) out.emplace_back("sector", *sector);
  out.emplace_back("sort", sort);
  out.emplace_back("direction", direction);
  out.emplace_back("limit", std::to_string(limit));
  out.emplace_back("offset", std::to_string(offset));
  for (const auto& [metric, range] : ranges) {
    const FundamentalRangeParam* p = discovery.rangeParamFor(metric);
    // A metric the discovery does not name has no key to be sent under, so its range is left out
    // and the scan runs without it.
    if (p == nullptr) continue;
    // With the built-in discovery, pe from 10 to 20.5 adds peMin=10 and peMax=20.50; a missing
    // bound adds nothing.
    if (range.min) out.emplace_back(p->minKey, formatRangeValue(*range.min));
    if (range.max) out.emplace_back(p->maxKey, formatRangeValue(*range.max));
  }
  return out;
}

}  // namespace veltaro::fundamental
