/*
 * Reads the scanner's JSON into typed records and supplies the option lists and quick-scan values
 * used with them. Each record's fromJson looks its fields up with member and converts them through
 * a few shared readers; volumeToInt and volumeToDouble refuse null and booleans before the general
 * converters see them. Nested records are read by their own fromJson, and the parent decides which
 * to keep. Plain number fields fall back to a default, while optional ones stay empty so that a
 * missing figure can be told from zero. Discovery lists that are missing come out empty until
 * withFallbackLists fills them from the shared built-in set.
 */
#include "app/features/volume_scanner/models/volume_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "app/core/utils/text.h"

namespace veltaro {

namespace {

using json = nlohmann::json;

// An empty result is how the list readers recognise a row to drop. The cast to unsigned char is
// needed because toupper is undefined for negative char values, which non-ASCII bytes can be.
std::string symbolOf(const json* value) {
  std::string s = asString(value);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// For fields where a missing figure may read as the fallback; records that must tell missing from
// zero call volumeToDouble directly.
double num(const json& j, const char* key, double fallback = 0) {
  return volumeToDouble(member(j, key)).value_or(fallback);
}

// The entries of an array that are objects; nothing for any other value.
std::vector<const json*> objectsOf(const json* value) {
  std::vector<const json*> out;
  if (value == nullptr || !value->is_array()) return out;
  for (const json& entry : *value) {
    // The pointers refer into the given array, so the JSON body must outlive their use.
    if (entry.is_object()) out.push_back(&entry);
  }
  return out;
}

// Only an empty text becomes "flat"; an unknown word passes through unchanged.
std::string directionOf(const json& j) {
  std::string d = asString(member(j, "direction"));
  return d.empty() ? "flat" : d;
}

// Each entry's text form; blank entries dropped, the others kept untrimmed (a null entry gives
// the text "null").
std::vector<std::string> textList(const json* value) {
  std::vector<std::string> out;
  if (value == nullptr || !value->is_array()) return out;
  for (const json& entry : *value) {
    // A value that is not a string is kept as its JSON text, so the number 15 gives "15".
    std::string text = entry.is_string() ? entry.get<std::string>() : entry.dump();
    if (!trimmed(text).empty()) out.push_back(std::move(text));
  }
  return out;
}

// The presets at presets.<key> when the body has a presets object with that key, else at the
// body's own `flatKey`; a value that is not an array gives nothing.
const json* presetsOf(const json& body, const char* key, const char* flatKey) {
  const json* presets = member(body, "presets");
  // The key's presence decides, not its value: with
  // {"presets":{"period":null},"periodPresets":[5]} the flat list is not consulted, and the
  // caller, finding no array, leaves its list empty.
  if (presets != nullptr && presets->is_object() && presets->contains(key)) {
    return member(*presets, key);
  }
  return member(body, flatKey);
}

// Standing in an empty object for a missing one lets lookups be chained without a check at each
// level. It is static because callers keep the reference after the call.
const json& objectOr(const json* value) {
  static const json empty = json::object();
  return value != nullptr && value->is_object() ? *value : empty;
}

}  // namespace

// Fractions are cut toward zero: 20.9 gives 20 and -3.7 gives -3.
std::optional<int> volumeToInt(const json* value) {
  if (value == nullptr || value->is_null() || value->is_boolean()) return std::nullopt;
  if (value->is_number_float()) {
    const double d = value->get<double>();
    // This must come before the cast, because converting a double outside the range of int, or a
    // NaN, is undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(std::trunc(d));
  }
  auto i = asInt(value);
  // Checked before narrowing, so 3000000000 gives none instead of a wrapped number.
  if (!i || *i > std::numeric_limits<int>::max() || *i < std::numeric_limits<int>::min()) {
    return std::nullopt;
  }
  return static_cast<int>(*i);
}

// Booleans are turned away first, so a JSON true can never count as 1.
std::optional<double> volumeToDouble(const json* value) {
  if (value == nullptr || value->is_null() || value->is_boolean()) return std::nullopt;
  return asDouble(value);
}

// An entry without a symbol still gives a record here; VolumeScanResponse::fromJson is what drops
// it.
VolumeStockResult VolumeStockResult::fromJson(const json& j) {
  VolumeStockResult r;
  r.symbol = symbolOf(member(j, "symbol"));
  r.companyName = asString(member(j, "companyName"));
  r.sector = asString(member(j, "sector"));
  r.volume = num(j, "volume");
  r.avgVolume = num(j, "avgVolume");
  r.ratio = num(j, "ratio");
  r.close = num(j, "close");
  r.prevClose = num(j, "prevClose");
  r.direction = directionOf(j);
  return r;
}

VolumeScanResponse VolumeScanResponse::fromJson(const json& j) {
  VolumeScanResponse r;
  r.date = asDay(member(j, "date"));
  r.updatedAt = asDate(member(j, "updatedAt"));
  for (const json* row : objectsOf(member(j, "results"))) {
    VolumeStockResult s = VolumeStockResult::fromJson(*row);
    if (!s.symbol.empty()) r.results.push_back(std::move(s));
  }
  return r;
}

// Gaps stay gaps: a missing ratio is not turned into 0, nor a missing direction into "flat" as
// directionOf would do.
VolumeTrendCell VolumeTrendCell::fromJson(const json& j) {
  VolumeTrendCell c;
  c.date = asDay(member(j, "date"));
  c.ratio = volumeToDouble(member(j, "ratio"));
  std::string d = asString(member(j, "direction"));
  if (!d.empty()) c.direction = std::move(d);
  return c;
}

// daysSeen and totalRatio are taken as sent, not recomputed from the cells, so dropping or
// changing cells does not alter them.
VolumeTrendRow VolumeTrendRow::fromJson(const json& j) {
  VolumeTrendRow r;
  r.symbol = symbolOf(member(j, "symbol"));
  r.companyName = asString(member(j, "companyName"));
  r.sector = asString(member(j, "sector"));
  r.daysSeen = volumeToInt(member(j, "daysSeen")).value_or(0);
  r.totalRatio = num(j, "totalRatio");
  for (const json* cell : objectsOf(member(j, "cells"))) {
    r.cells.push_back(VolumeTrendCell::fromJson(*cell));
  }
  return r;
}

VolumeTrendResponse VolumeTrendResponse::fromJson(const json& j) {
  VolumeTrendResponse r;
  if (const json* days = member(j, "days"); days != nullptr && days->is_array()) {
    for (const json& d : *days) {
      // An unreadable day is skipped, so positions in `days` need not line up with a row's cells.
      // Each cell has its own date to match by.
      if (auto day = asDay(&d)) r.days.push_back(*day);
    }
  }
  for (const json* row : objectsOf(member(j, "results"))) {
    VolumeTrendRow t = VolumeTrendRow::fromJson(*row);
    if (!t.symbol.empty()) r.results.push_back(std::move(t));
  }
  return r;
}

VolumeSeriesResponse VolumeSeriesResponse::fromJson(const json& j) {
  VolumeSeriesResponse r;
  const json& params = objectOr(member(j, "params"));
  r.symbol = symbolOf(member(j, "symbol"));
  r.timeframe = asString(member(params, "timeframe"));
  r.period = volumeToInt(member(params, "period")).value_or(20);
  for (const json* p : objectsOf(member(j, "series"))) {
    auto day = asDay(member(*p, "date"));
    // A point needs a date, so one without it is dropped; a point lacking only its volumes is kept
    // with those empty. The order of the reply is kept.
    if (!day) continue;
    // The braces fill VolumeSeriesPoint by position, so these values must follow the order of its
    // fields.
    r.series.push_back({*day, volumeToDouble(member(*p, "volume")),
                        volumeToDouble(member(*p, "avgVolume")), directionOf(*p)});
  }
  return r;
}

// Settings are looked up in `params` first and then in the body itself, while the figures come
// from `evaluation` when that is an object and otherwise from the body.
VolumeSymbolSnapshot VolumeSymbolSnapshot::fromJson(const json& j) {
  VolumeSymbolSnapshot s;
  const json& params = objectOr(member(j, "params"));
  const json* evaluation = member(j, "evaluation");
  // All figures come from one place: once `evaluation` is an object, even an empty one, a figure
  // it lacks is not looked up in the body.
  const json& reading = evaluation != nullptr && evaluation->is_object() ? *evaluation : j;
  s.symbol = symbolOf(member(j, "symbol"));
  const json* tf = member(params, "timeframe");
  s.timeframe = tf != nullptr && tf->is_string() && !tf->get<std::string>().empty()
                    ? asString(tf)
                    : asString(member(j, "timeframe"));
  // A null under `params` counts as absent, but an unusable value there still hides the body's
  // own: {"params":{"period":true},"period":50} gives the default 20.
  auto pickParam = [&](const char* key) {
    const json* p = member(params, key);
    return p != nullptr && !p->is_null() ? p : member(j, key);
  };
  s.period = volumeToInt(pickParam("period")).value_or(20);
  // Kept apart from the default below, so that the spike test can tell whether the reply named a
  // threshold at all.
  const std::optional<double> rawThreshold = volumeToDouble(pickParam("threshold"));
  s.threshold = rawThreshold.value_or(2.0);
  s.volume = volumeToDouble(member(reading, "volume"));
  s.avgVolume = volumeToDouble(member(reading, "avgVolume"));
  s.ratio = volumeToDouble(member(reading, "ratio"));
  s.close = volumeToDouble(member(reading, "close"));
  auto isTrue = [](const json* v) { return v != nullptr && v->is_boolean() && v->get<bool>(); };
  // Any one of the three is enough. A ratio of 2.5 against a sent threshold of 2.0 is a spike even
  // when the flags are false, and an equal ratio counts too. Without a sent threshold the ratio is
  // not compared, although the record then shows 2.0.
  s.isSpiking = isTrue(member(reading, "isSpiking")) || isTrue(member(reading, "spiking")) ||
                (s.ratio && rawThreshold && *s.ratio >= *rawThreshold);
  return s;
}

// Each limit falls back on its own to the struct's initial value, so {"period":{"max":60}} gives 5
// to 60 with a default of 20.
VolumeBounds VolumeBounds::fromJson(const json& j) {
  VolumeBounds b;
  const json& period = objectOr(member(j, "period"));
  const json& threshold = objectOr(member(j, "threshold"));
  b.periodMin = volumeToInt(member(period, "min")).value_or(b.periodMin);
  b.periodMax = volumeToInt(member(period, "max")).value_or(b.periodMax);
  b.periodDefault = volumeToInt(member(period, "default")).value_or(b.periodDefault);
  b.thresholdMin = volumeToDouble(member(threshold, "min")).value_or(b.thresholdMin);
  b.thresholdMax = volumeToDouble(member(threshold, "max")).value_or(b.thresholdMax);
  b.thresholdDefault = volumeToDouble(member(threshold, "default")).value_or(b.thresholdDefault);
  return b;
}

std::string volumeDirectionLabel(const std::string& key) {
  if (key == "bullish") return "Bullish vol";
  if (key == "bearish") return "Bearish vol";
  return "All";
}

// Both forms lead to the same option: "bullish" and {"key":"bullish"} each get the label "Bullish
// vol". A label that is sent wins over the derived one.
std::optional<VolumeDirectionOption> VolumeDirectionOption::fromAny(const json& value) {
  if (value.is_string()) {
    std::string key = trimmed(value.get<std::string>());
    if (key.empty()) return std::nullopt;
    return VolumeDirectionOption{key, volumeDirectionLabel(key)};
  }
  if (value.is_object()) {
    std::string key = asString(member(value, "key"));
    if (key.empty()) return std::nullopt;
    std::string label = asString(member(value, "label"));
    if (label.empty()) label = volumeDirectionLabel(key);
    // The key may be moved only here, after the label has been derived from it.
    return VolumeDirectionOption{std::move(key), std::move(label)};
  }
  return std::nullopt;
}

// Leaves missing lists empty and does not apply the fallback itself, so a caller can still see
// what the backend sent.
VolumeDiscovery VolumeDiscovery::fromJson(const json& j) {
  VolumeDiscovery d;
  d.timeframes = textList(member(j, "timeframes"));
  if (const json* dirs = member(j, "directions"); dirs != nullptr && dirs->is_array()) {
    for (const json& entry : *dirs) {
      if (auto option = VolumeDirectionOption::fromAny(entry)) d.directions.push_back(*option);
    }
  }
  if (const json* p = presetsOf(j, "period", "periodPresets"); p != nullptr && p->is_array()) {
    for (const json& entry : *p) {
      // Entries that are not usable numbers are skipped one by one: [7, null, 20] gives 7 and 20.
      if (auto i = volumeToInt(&entry)) d.periodPresets.push_back(*i);
    }
  }
  if (const json* t = presetsOf(j, "threshold", "thresholdPresets");
      t != nullptr && t->is_array()) {
    for (const json& entry : *t) {
      if (auto x = volumeToDouble(&entry)) d.thresholdPresets.push_back(*x);
    }
  }
  d.bounds = VolumeBounds::fromJson(objectOr(member(j, "bounds")));
  d.sectors = textList(member(j, "sectors"));
  return d;
}

// Built on the first call and shared from then on. `bounds` is not set here, so it keeps the
// initial values of VolumeBounds.
const VolumeDiscovery& VolumeDiscovery::fallback() {
  static const VolumeDiscovery d = [] {
    VolumeDiscovery f;
    f.timeframes = {"1D", "1W", "1M"};
    f.directions = {{"all", "All"}, {"bullish", "Bullish vol"}, {"bearish", "Bearish vol"}};
    f.periodPresets = {7, 10, 20};
    f.thresholdPresets = {2.0, 3.0, 5.0};
    f.sectors = {"Commercial Banks",
                 "Development Banks",
                 "Finance",
                 "Microfinance",
                 "Hydro Power",
                 "Hotels And Tourism",
                 "Investment",
                 "Life Insurance",
                 "Non Life Insurance",
                 "Manufacturing And Processing",
                 "Mutual Fund",
                 "Others",
                 "Trading"};
    return f;
  }();
  return d;
}

// Works list by list on a copy, leaving this object as it was. The bounds need no filling, since
// VolumeBounds::fromJson already gives each limit a value.
VolumeDiscovery VolumeDiscovery::withFallbackLists() const {
  const VolumeDiscovery& f = fallback();
  VolumeDiscovery d = *this;
  if (d.timeframes.empty()) d.timeframes = f.timeframes;
  if (d.directions.empty()) d.directions = f.directions;
  if (d.periodPresets.empty()) d.periodPresets = f.periodPresets;
  if (d.thresholdPresets.empty()) d.thresholdPresets = f.thresholdPresets;
  if (d.sectors.empty()) d.sectors = f.sectors;
  return d;
}

// The threshold is all that separates `big` from `active`, as both use the direction "all".
// volumeQuickScanOf relies on each threshold and direction pair being distinct.
double volumeQuickScanThreshold(VolumeQuickScan scan) {
  return scan == VolumeQuickScan::big ? 3.0 : 2.0;
}

std::string volumeQuickScanDirection(VolumeQuickScan scan) {
  switch (scan) {
    case VolumeQuickScan::bullish:
      return "bullish";
    case VolumeQuickScan::bearish:
      return "bearish";
    default:
      return "all";
  }
}

// The return after the switch is reached only by a value outside the enumerators.
std::string volumeQuickScanLabel(VolumeQuickScan scan) {
  switch (scan) {
    case VolumeQuickScan::active:
      return "All spikes";
    case VolumeQuickScan::big:
      return "Big spikes";
    case VolumeQuickScan::bullish:
      return "Buying";
    case VolumeQuickScan::bearish:
      return "Selling";
  }
  return "";
}

std::string volumeModeTimeframe(VolumeViewMode mode) {
  switch (mode) {
    case VolumeViewMode::timeframe1D:
      return "1D";
    case VolumeViewMode::timeframe1W:
      return "1W";
    case VolumeViewMode::timeframe1M:
      return "1M";
    case VolumeViewMode::live:
      break;
  }
  return "";
}

}  // namespace veltaro
