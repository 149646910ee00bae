/*
 * Turns the MACD filter's JSON replies into records and builds the query a scan sends. Each
 * fromJson looks its fields up with member and converts them with the lenient as... readers, so a
 * bad field costs its own value, while a list element lacking its identifying date, symbol or key
 * is dropped whole. Discovery lists may come out empty; mergeWithFallback then fills them from one
 * shared built-in set. The query writes its keys exactly as held, so they have to match what the
 * discovery offered.
 */
#include "app/features/ma_scanners/models/macd_signal_models.h"

#include <algorithm>
#include <cctype>

#include "app/core/utils/text.h"

namespace veltaro::macd_signal {

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Each entry's text; entries blank after trimming are dropped, the others kept as sent.
std::vector<std::string> names(const nlohmann::json* value) {
  std::vector<std::string> out;
  if (value == nullptr || !value->is_array()) return out;
  for (const auto& item : *value) {
    if (item.is_null()) continue;
    // Strings are taken with get rather than asString so that they stay exactly as sent; the
    // trimmed copy below serves only the blank test. Other kinds, such as a number, go through
    // asString.
    std::string text = item.is_string() ? item.get<std::string>() : asString(&item);
    if (!trimmed(text).empty()) out.push_back(std::move(text));
  }
  return out;
}

// Reads the object elements of a list in order. T needs a `key` member, since an entry with an
// empty key could not be looked up or sent in a query and is dropped.
template <typename T, typename Read>
std::vector<T> objects(const nlohmann::json* value, Read read) {
  std::vector<T> out;
  if (value == nullptr || !value->is_array()) return out;
  for (const auto& item : *value) {
    if (!item.is_object()) continue;
    T t = read(item);
    if (!t.key.empty()) out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

// The text "none" is kept, because it is a divergence key of its own and differs from having no
// value.
std::optional<std::string> nullableString(const nlohmann::json* value) {
  std::string text = asString(value);
  if (text.empty() || upper(text) == "NULL") return std::nullopt;
  return text;
}

// The date is the one required field. The figures stay optional, so a bar with no MACD yet can be
// told from a bar whose MACD is 0.
std::optional<MacdSeriesPoint> MacdSeriesPoint::fromJson(const nlohmann::json& map) {
  const auto day = asWrittenDay(member(map, "date"));
  if (!day) return std::nullopt;
  return MacdSeriesPoint{*day, asDouble(member(map, "macd")), asDouble(member(map, "signal")),
                         asDouble(member(map, "histogram")),
                         nullableString(member(map, "divergence"))};
}

// Points are neither sorted nor checked for duplicate dates. A missing or mistyped series leaves
// the list empty, with symbol and timeframe still filled.
MacdSeriesResponse MacdSeriesResponse::fromJson(const nlohmann::json& map) {
  MacdSeriesResponse r;
  r.symbol = upper(asString(member(map, "symbol")));
  r.timeframe = asString(member(map, "timeframe"));
  const auto* series = member(map, "series");
  if (series == nullptr || !series->is_array()) return r;
  for (const auto& item : *series) {
    if (!item.is_object()) continue;
    if (auto point = MacdSeriesPoint::fromJson(item)) r.series.push_back(std::move(*point));
  }
  return r;
}

MacdSymbolSnapshot MacdSymbolSnapshot::fromJson(const nlohmann::json& map) {
  MacdSymbolSnapshot s;
  if (const auto* signals = member(map, "signals"); signals && signals->is_object()) {
    for (const auto& [key, on] : signals->items()) {
      // Only real booleans count: "true" or 1 is left out altogether, not recorded as off. A false
      // entry is kept, so being present in the list does not mean a signal is active.
      if (on.is_boolean()) s.signals.emplace_back(key, on.get<bool>());
    }
  }
  s.symbol = upper(asString(member(map, "symbol")));
  s.timeframe = asString(member(map, "timeframe"));
  s.macd = asDouble(member(map, "macd"));
  s.signal = asDouble(member(map, "signal"));
  s.histogram = asDouble(member(map, "histogram"));
  s.divergence = nullableString(member(map, "divergence"));
  return s;
}

// Unlike the snapshot, a row stores plain doubles, so a missing figure and a true 0 look the same
// afterwards.
MacdStockResult MacdStockResult::fromJson(const nlohmann::json& map) {
  MacdStockResult r;
  r.symbol = upper(asString(member(map, "symbol")));
  r.companyName = asString(member(map, "companyName"));
  r.sector = asString(member(map, "sector"));
  r.macd = asDouble(member(map, "macd")).value_or(0);
  r.signal = asDouble(member(map, "signal")).value_or(0);
  r.histogram = asDouble(member(map, "histogram")).value_or(0);
  r.divergence = nullableString(member(map, "divergence"));
  return r;
}

// The date is read before the list is checked, so a reply without results still carries its day.
MacdScanResponse MacdScanResponse::fromJson(const nlohmann::json& map) {
  MacdScanResponse r;
  r.date = asDay(member(map, "date"));
  const auto* results = member(map, "results");
  if (results == nullptr || !results->is_array()) return r;
  for (const auto& item : *results) {
    if (!item.is_object()) continue;
    MacdStockResult row = MacdStockResult::fromJson(item);
    if (!row.symbol.empty()) r.results.push_back(std::move(row));
  }
  return r;
}

// Each period falls back by itself to the initial value in the struct: a reply with only fast 8
// gives 8 / 26 / 9.
MacdConfig MacdConfig::fromJson(const nlohmann::json& map) {
  MacdConfig c;
  c.fast = asInt(member(map, "fast")).value_or(c.fast);
  c.slow = asInt(member(map, "slow")).value_or(c.slow);
  c.signal = asInt(member(map, "signal")).value_or(c.signal);
  return c;
}

std::string MacdConfig::label() const {
  return std::to_string(fast) + " / " + std::to_string(slow) + " / " + std::to_string(signal);
}

MacdDiscovery MacdDiscovery::fromJson(const nlohmann::json& map) {
  MacdDiscovery d;
  const auto* config = member(map, "config");
  // An empty object stands in for a missing config, which makes every period take its default.
  d.config =
      MacdConfig::fromJson(config && config->is_object() ? *config : nlohmann::json::object());
  d.timeframes = names(member(map, "timeframes"));
  d.signals = objects<MacdSignalOption>(member(map, "signals"), [](const nlohmann::json& o) {
    return MacdSignalOption{asString(member(o, "key")), asString(member(o, "label")),
                            asString(member(o, "description"))};
  });
  d.divergences = objects<MacdDivergence>(member(map, "divergence"), [](const nlohmann::json& o) {
    return MacdDivergence{asString(member(o, "key")), asString(member(o, "label")),
                          asString(member(o, "signal"))};
  });
  d.sectors = names(member(map, "sectors"));
  return d;
}

// A linear search in which the first of duplicate keys wins. The pointer refers into `signals`, so
// it must not outlive this object or a change to that list.
const MacdSignalOption* MacdDiscovery::signalByKey(const std::string& key) const {
  auto it =
      std::find_if(signals.begin(), signals.end(), [&](const auto& s) { return s.key == key; });
  return it == signals.end() ? nullptr : &*it;
}

// Gives null for an unknown key; the pointer has the same lifetime limits as the one from
// signalByKey.
const MacdDivergence* MacdDiscovery::divergenceByKey(const std::string& key) const {
  auto it = std::find_if(divergences.begin(), divergences.end(),
                         [&](const auto& d) { return d.key == key; });
  return it == divergences.end() ? nullptr : &*it;
}

// Built once on first use, which C++ makes thread-safe for a local static, and shared for the rest
// of the run. The config is not set here and keeps the struct's defaults.
const MacdDiscovery& fallbackMacdDiscovery() {
  static const MacdDiscovery d = [] {
    MacdDiscovery out;
    out.timeframes = {"daily", "weekly", "monthly"};
    out.signals = {
        {"bullish_crossover", "Bullish Crossover", "MACD crosses above Signal"},
        {"bearish_crossover", "Bearish Crossover", "MACD crosses below Signal"},
        {"above_zero", "MACD Above Zero", "MACD line > 0"},
        {"below_zero", "MACD Below Zero", "MACD line < 0"},
        {"histogram_expanding", "Histogram Expanding", "Bars growing larger"},
        {"histogram_contracting", "Histogram Contracting", "Bars shrinking"},
    };
    out.divergences = {
        {"bullish_divergence", "Bullish Divergence", "Bounce incoming"},
        {"bearish_divergence", "Bearish Divergence", "Reversal warning"},
        {"bullish_confirmation", "Bullish Confirmation", "Trend is healthy"},
        {"bearish_confirmation", "Bearish Confirmation", "Downtrend is healthy"},
        {"none", "No Divergence", "Flat / insufficient data"},
    };
    out.sectors = {"Commercial Banks",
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
    return out;
  }();
  return d;
}

// Lists are replaced whole, never blended: a backend that sends one timeframe offers just that
// one. The argument is a copy, so the caller's discovery stays as it was, and config passes
// through untouched.
MacdDiscovery mergeWithFallback(MacdDiscovery d) {
  const MacdDiscovery& f = fallbackMacdDiscovery();
  if (d.timeframes.empty()) d.timeframes = f.timeframes;
  if (d.signals.empty()) d.signals = f.signals;
  if (d.divergences.empty()) d.divergences = f.divergences;
  if (d.sectors.empty()) d.sectors = f.sectors;
  return d;
}

// The signal and timeframe are sent even when empty; the two optional filters are left out when
// unset or empty.
std::vector<std::pair<std::string, std::string>> MacdScanQuery::toQueryParameters() const {
  std::vector<std::pair<std::string, std::string>> out{{"signal", signalKey},
                                                       {"timeframe", timeframe}};
  if (divergenceKey && !divergenceKey->empty()) out.emplace_back("divergence", *divergenceKey);
  if (sector && !sector->empty()) out.emplace_back("sector", *sector);
  return out;
}

}  // namespace veltaro::macd_signal
