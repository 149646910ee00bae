/*
 * Turns scanner JSON into typed records and turns a scan's filters back into request parameters.
 * Discovery JSON comes in first: its defaults seed a query in fromDiscovery, toQueryParameters
 * flattens that query for one kind, and the reply is parsed into rows, level counts and dates.
 * Parsing is lenient, so an unreadable field becomes zero, empty or none, and list entries of the
 * wrong shape are skipped instead of failing the whole reply. Rows and discoveries hold on to
 * their JSON, so several accessors look fields up at each call.
 */
#include "app/features/market_scanners/models/market_scanner_models.h"

#include <algorithm>

#include "app/core/utils/text.h"

namespace veltaro {

namespace {

// A key that is missing and a key that holds null count alike, which is what lets the fallback
// keys in ltp and distancePct take over in both cases.
bool absent(const nlohmann::json* v) {
  return v == nullptr || v->is_null();
}

// A count that cannot be read becomes 0, so one bad field does not cost the whole record.
int intOr0(const nlohmann::json* v) {
  return static_cast<int>(asInt(v).value_or(0));
}

// The map entries of a list, each built with `make`; anything else gives nothing.
template <typename T, typename Make>
std::vector<T> mapEntries(const nlohmann::json* list, Make make) {
  std::vector<T> out;
  if (!list || !list->is_array()) return out;
  for (const auto& entry : *list) {
    // Skipped entries leave no gap, so the result can be shorter than the list: [{}, 3, {}] gives
    // two items, in their original order.
    if (entry.is_object()) out.push_back(make(entry));
  }
  return out;
}

}  // namespace

std::string_view marketScannerKindName(MarketScannerKind kind) {
  switch (kind) {
    case MarketScannerKind::pivot:
      return "pivot";
    case MarketScannerKind::capitalization:
      return "capitalization";
    case MarketScannerKind::fibonacci:
      return "fibonacci";
    case MarketScannerKind::supportResistance:
      return "supportResistance";
  }
  // Reached only by a value outside the four enumerators. The switch has no default label, so a
  // compiler can warn when a new kind is added without a name here.
  return "pivot";
}

std::string marketScannerKindTitle(MarketScannerKind kind) {
  switch (kind) {
    case MarketScannerKind::pivot:
      return "Pivot Points";
    case MarketScannerKind::capitalization:
      return "Capitalization";
    case MarketScannerKind::fibonacci:
      return "Fibonacci Levels";
    case MarketScannerKind::supportResistance:
      return "Support & Resistance";
  }
  return "Pivot Points";
}

// Only the two bounds are required. A zone without touches, distancePct or lastTouch is still
// returned, with 0, 0 and no date in their place.
std::optional<SrZone> SrZone::tryParse(const nlohmann::json* value) {
  if (!value || !value->is_object()) return std::nullopt;
  const auto low = asDouble(member(*value, "low"));
  const auto high = asDouble(member(*value, "high"));
  if (!low || !high) return std::nullopt;
  SrZone zone;
  zone.low = *low;
  zone.high = *high;
  zone.touches = intOr0(member(*value, "touches"));
  zone.distancePct = asDouble(member(*value, "distancePct")).value_or(0);
  zone.lastTouch = asDate(member(*value, "lastTouch"));
  return zone;
}

// The braces fill the struct by position, so the order here must follow the field order: ratio,
// label, count.
FibonacciLevelCount FibonacciLevelCount::fromJson(const nlohmann::json& json) {
  return {asDouble(member(json, "ratio")).value_or(0), asString(member(json, "label")),
          intOr0(member(json, "count"))};
}

MarketSector MarketSector::fromJson(const nlohmann::json& json) {
  MarketSector s;
  s.slug = asString(member(json, "slug"));
  s.displayName = asString(member(json, "displayName"));
  // The slug stands in for a missing name, so {"slug": "banks"} is shown as "banks".
  if (s.displayName.empty()) s.displayName = s.slug;
  return s;
}

// The choice between the keys depends on presence, not on value: {"ltp": null, "price": 12.5}
// gives 12.5, while {"ltp": 0, "price": 12.5} gives 0.
double MarketScannerRow::ltp() const {
  const nlohmann::json* v = field("ltp");
  if (absent(v)) v = field("price");
  return asDouble(v).value_or(0);
}

// Uses the same presence rule as ltp, so a distancePct of 0 is kept and does not fall through to
// nearestDistancePct.
double MarketScannerRow::distancePct() const {
  const nlohmann::json* v = field("distancePct");
  if (absent(v)) v = field("nearestDistancePct");
  return asDouble(v).value_or(0);
}

bool MarketScannerRow::flag(std::string_view key) const {
  const nlohmann::json* v = field(key);
  // The type is checked before get<bool>, which throws on any other JSON type. A 1 or the text
  // "true" therefore reads as false.
  return v && v->is_boolean() && v->get<bool>();
}

MarketScannerDiscovery MarketScannerDiscovery::fromJson(const nlohmann::json& json) {
  MarketScannerDiscovery d;
  // Stored first because the sectors and the defaults below are both looked up in this copy, not
  // in the argument.
  d.json_ = asMap(&json);
  for (MarketSector& s :
       mapEntries<MarketSector>(member(d.json_, "sectors"), &MarketSector::fromJson)) {
    // A sector without a slug is dropped, even if it has a display name, since the slug is the
    // value a query's sector filter carries.
    if (!s.slug.empty()) d.sectors_.push_back(std::move(s));
  }
  d.defaults_ = asMap(member(d.json_, "defaults"));
  return d;
}

std::vector<double> MarketScannerDiscovery::fibonacciLevels(std::string_view mode) const {
  // The map needs a name of its own: member returns a pointer into it, which must stay valid until
  // asDoubleList has built its vector.
  const nlohmann::json levels = asMap(member(json_, "levels"));
  return asDoubleList(member(levels, mode));
}

std::vector<std::string> MarketScannerDiscovery::optionKeys(std::string_view key) const {
  std::vector<std::string> out;
  const nlohmann::json* list = member(json_, key);
  if (!list || !list->is_array()) return out;
  for (const auto& entry : *list) {
    // Both entry shapes can be mixed in one list: ["all", {"key": "min20"}] gives "all" and
    // "min20". Keys are not trimmed here, and duplicates stay.
    std::string k = asString(entry.is_object() ? member(entry, "key") : &entry);
    if (!k.empty()) out.push_back(std::move(k));
  }
  return out;
}

std::vector<std::string> MarketScannerDiscovery::objectOptionKeys(std::string_view key) const {
  std::vector<std::string> out;
  const nlohmann::json* list = member(json_, key);
  if (!list || !list->is_array()) return out;
  for (const auto& entry : *list) {
    if (!entry.is_object()) continue;
    // Trimming comes before the empty check, so a key made only of spaces is left out as well.
    std::string k = trimmed(asString(member(entry, "key")));
    if (!k.empty()) out.push_back(std::move(k));
  }
  return out;
}

// Each part is read on its own, so a reply without meta or levelCounts still yields its rows.
MarketScannerResponse MarketScannerResponse::fromJson(const nlohmann::json& json) {
  MarketScannerResponse r;
  r.meta = asMap(member(json, "meta"));
  // The lambda is needed because the address of a constructor cannot be passed as `make`.
  r.results = mapEntries<MarketScannerRow>(
      member(json, "results"), [](const nlohmann::json& e) { return MarketScannerRow(e); });
  r.levelCounts =
      mapEntries<FibonacciLevelCount>(member(json, "levelCounts"), &FibonacciLevelCount::fromJson);
  r.date = asDate(member(json, "date"));
  // asOfDate is consulted only when date gives no readable date, so date wins when both are
  // present.
  if (!r.date) r.date = asDate(member(json, "asOfDate"));
  const nlohmann::json* live = member(json, "live");
  r.live = live && live->is_boolean() && live->get<bool>();
  r.fetchedAt = asDate(member(json, "fetchedAt"));
  r.basedOn = asDate(member(json, "basedOn"));
  return r;
}

std::int64_t MarketScannerResponse::total() const {
  if (auto t = asInt(member(meta, "total"))) return *t;
  return static_cast<std::int64_t>(results.size());
}

// Sets only the fields the kind uses and leaves the others at the struct's own defaults. Optional
// filters such as sector, signal and date start unset, so building a query anew also clears them.
MarketScannerQuery MarketScannerQuery::fromDiscovery(MarketScannerKind kind,
                                                     const MarketScannerDiscovery& discovery) {
  const nlohmann::json& d = discovery.defaults();
  // An empty text counts as missing and gives way to the fallback.
  auto text = [&](const char* key, const std::string& fallback) {
    std::string v = asString(member(d, key));
    return v.empty() ? fallback : v;
  };
  auto whole = [&](const char* key, int fallback) {
    auto v = asInt(member(d, key));
    return v ? static_cast<int>(*v) : fallback;
  };
  // Only an unreadable number falls back, so a server default of 0 is kept.
  auto fraction = [&](const char* key, double fallback) {
    return asDouble(member(d, key)).value_or(fallback);
  };
  auto offers = [](const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
  };
  MarketScannerQuery q;
  switch (kind) {
    case MarketScannerKind::pivot:
      // With a default timeframe of "1D", the query starts on "1M" if timeframes lists it and on
      // "1D" if not. Without a default either, it starts on "1W".
      q.method = text("method", "STD");
      // A server that offers the month always starts on it.
      q.timeframe =
          offers(discovery.stringList("timeframes"), "1M") ? "1M" : text("timeframe", "1W");
      q.proximity = fraction("proximity", 0.01);
      q.limit = whole("limit", 50);
      break;
    case MarketScannerKind::capitalization:
      q.sort = text("sort", "marketCap");
      q.direction = text("direction", "desc");
      q.limit = whole("limit", 50);
      // The starting tier is fixed here and not read from the defaults.
      q.tiers = {"high"};
      break;
    case MarketScannerKind::fibonacci:
      q.mode = text("mode", "retracement");
      q.tolerance = fraction("tolerance", 0.005);
      // The offered list outranks the default: "min20" is taken whenever it is an option, and the
      // server's default counts only when it is not.
      q.swingSize =
          offers(discovery.optionKeys("swingSizes"), "min20") ? "min20" : text("swingSize", "all");
      q.lookback = text("lookback", "3M");
      q.sort = text("sort", "distance");
      q.direction = text("direction", "asc");
      q.limit = whole("limit", 50);
      // No chosen levels means that toQueryParameters leaves the parameter out, so the request
      // does not narrow by ratio.
      q.levels.clear();
      break;
    case MarketScannerKind::supportResistance:
      q.proximity = fraction("proximity", 0.01);
      q.minTouches = whole("minTouches", 2);
      q.strength = whole("strength", 3);
      q.clusterWidth = fraction("clusterWidth", 2.5);
      q.nearMinPct = fraction("nearMinPct", 1.0);
      q.nearMaxPct = fraction("nearMaxPct", 2.0);
      q.lookbackDays = whole("lookbackDays", 365);
      q.sort = text("sort", "distance");
      q.direction = text("direction", "asc");
      q.limit = whole("limit", 50);
      break;
  }
  return q;
}

// Each kind sends only its own filters, so values set for another kind never reach the request.
// Unset optionals and empty lists are left out entirely instead of being sent as empty text.
std::vector<std::pair<std::string, std::string>> MarketScannerQuery::toQueryParameters(
    MarketScannerKind kind) const {
  std::vector<std::pair<std::string, std::string>> p;
  auto add = [&](const char* key, std::string value) { p.emplace_back(key, std::move(value)); };
  // Puts commas between items only: the tiers "high" and "mid" become "high,mid", and a single
  // tier has no comma.
  auto joined = [](const auto& items, auto text) {
    std::string out;
    for (const auto& item : items) {
      if (!out.empty()) out += ',';
      out += text(item);
    }
    return out;
  };
  switch (kind) {
    case MarketScannerKind::pivot:
      add("method", method);
      // A live pivot scan sends no timeframe, but the query keeps its value, so it is sent again
      // once live is switched off.
      if (!isLive) add("timeframe", timeframe);
      if (signal) add("signal", *signal);
      if (pivotLevel) add("level", *pivotLevel);
      add("proximity", queryNumber(proximity));
      if (sector) add("sector", *sector);
      break;
    case MarketScannerKind::capitalization:
      if (sector) add("sector", *sector);
      if (!tiers.empty()) add("tiers", joined(tiers, [](const std::string& t) { return t; }));
      add("sort", sort);
      add("direction", direction);
      break;
    case MarketScannerKind::fibonacci:
      add("mode", mode);
      if (!levels.empty()) add("levels", joined(levels, [](double r) { return formatNumber(r); }));
      add("tolerance", queryNumber(tolerance));
      add("swingSize", swingSize);
      add("lookback", lookback);
      if (date) add("date", asApiDate(*date));
      if (sector) add("sector", *sector);
      add("sort", sort);
      add("direction", direction);
      break;
    case MarketScannerKind::supportResistance:
      if (type) add("type", *type);
      add("proximity", queryNumber(proximity));
      add("minTouches", std::to_string(minTouches));
      add("strength", std::to_string(strength));
      add("clusterWidth", queryNumber(clusterWidth));
      add("nearMinPct", queryNumber(nearMinPct));
      add("nearMaxPct", queryNumber(nearMaxPct));
      add("lookbackDays", std::to_string(lookbackDays));
      if (date) add("date", asApiDate(*date));
      if (sector) add("sector", *sector);
      add("sort", sort);
      add("direction", direction);
      break;
  }
  // Limit and offset come last for every kind.
  add("limit", std::to_string(limit));
  add("offset", "0");
  return p;
}

}  // namespace veltaro
