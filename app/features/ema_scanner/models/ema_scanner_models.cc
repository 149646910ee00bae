/*
 * Turns the scanner's JSON reply into rows, counts and periods, and derives from them what the
 * screens list and label. EmaScannerResponse::fromJson reads each row through
 * EmaScannerRow::fromJson, which takes a computed signal where the reply has no readable one.
 * Filtering, searching and sector collection then work on the finished rows and return new
 * vectors, leaving the response unchanged. The functions share no mutable state.
 */
#include "app/features/ema_scanner/models/ema_scanner_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/features/ma_scanners/models/ma_row_figures.h"

namespace veltaro::ema_scanner {

namespace {

std::string upper(std::string text) {
  // The cast to unsigned char is required: std::toupper is undefined for negative values other
  // than EOF, which bytes of non-ASCII text can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// None for any other word, which lets the row reader tell "unreadable" from a real hold.
std::optional<EmaSignal> signalOf(const nlohmann::json* value) {
  const std::string word = asciiLower(asString(value));
  if (word == "buy") return EmaSignal::buy;
  if (word == "sell") return EmaSignal::sell;
  if (word == "hold") return EmaSignal::hold;
  return std::nullopt;
}

// Takes a real boolean first, then the texts "true", in any case, and "1"; anything else counts as
// false.
bool flagOf(const nlohmann::json* value) {
  if (value && value->is_boolean()) return value->get<bool>();
  const std::string text = asciiLower(asString(value));
  return text == "true" || text == "1";
}

int countOf(const nlohmann::json& map, const char* key) {
  return static_cast<int>(asInt(member(map, key)).value_or(0));
}

// A period from "params", else from the top level.
int periodOf(const nlohmann::json& map, const char* key) {
  const nlohmann::json* params = member(map, "params");
  if (params && params->is_object()) {
    // Each key falls back by itself: with only "fast" in "params", "slow" is still looked up at
    // the top level.
    if (auto v = asInt(member(*params, key))) return static_cast<int>(*v);
  }
  return static_cast<int>(asInt(member(map, key)).value_or(0));
}

}  // namespace

const char* signalWord(EmaSignal signal) {
  switch (signal) {
    case EmaSignal::buy:
      return "BUY";
    case EmaSignal::sell:
      return "SELL";
    case EmaSignal::hold:
      return "HOLD";
  }
  // Reached only by a value outside the enumerators; with no default label, compilers can warn
  // when a new enumerator lacks a case.
  return "HOLD";
}

const char* signalLabel(EmaSignal signal) {
  switch (signal) {
    case EmaSignal::buy:
      return "Buy";
    case EmaSignal::sell:
      return "Sell";
    case EmaSignal::hold:
      return "Hold";
  }
  return "Hold";
}

const char* filterLabel(EmaSignalFilter filter) {
  switch (filter) {
    case EmaSignalFilter::all:
      return "All";
    case EmaSignalFilter::buy:
      return "Buy";
    case EmaSignalFilter::sell:
      return "Sell";
    case EmaSignalFilter::hold:
      return "Hold";
  }
  return "All";
}

std::string filterKey(EmaSignalFilter filter) {
  // The key is built from the visible label, so rewording a label also changes the key its sort
  // state is kept under.
  return "EmaSignalFilter." + asciiLower(filterLabel(filter));
}

EmaSignal fallbackSignal(double fast, double slow, double gapPct) {
  // The gap is tested before the averages: 100.05 over 100 with a gap of 0.05 is a hold, not a
  // buy.
  if (std::fabs(gapPct) < 0.1) return EmaSignal::hold;
  return fast >= slow ? EmaSignal::buy : EmaSignal::sell;
}

EmaScannerRow EmaScannerRow::fromJson(const nlohmann::json& map) {
  // The shared figures are read first because the fallback signal below needs fast, slow and
  // gapPct.
  EmaScannerRow r{ma_scanners::MaRowFigures::fromJson(map)};
  r.signal = signalOf(member(map, "signal")).value_or(fallbackSignal(r.fast, r.slow, r.gapPct));
  r.stale = flagOf(member(map, "stale"));
  // Depends on the stale flag set just above, so the order of these two lines matters.
  if (!r.stale) r.dayChangePct = asDouble(member(map, "dayChangePct"));
  r.signalPrice = asDouble(member(map, "signalPrice"));
  r.fromSignalPct = asDouble(member(map, "fromSignalPct"));
  r.recentCrossDate = asDay(member(map, "recentCrossDate"));
  return r;
}

int EmaSignalCounts::forFilter(EmaSignalFilter filter) const {
  switch (filter) {
    case EmaSignalFilter::all:
      // A sum of the three counts, not the number of rows; the two can differ when the counts came
      // from the reply.
      return buy + sell + hold;
    case EmaSignalFilter::buy:
      return buy;
    case EmaSignalFilter::sell:
      return sell;
    case EmaSignalFilter::hold:
      return hold;
  }
  return 0;
}

EmaSignalCounts EmaSignalCounts::fromRows(const std::vector<EmaScannerRow>& rows) {
  EmaSignalCounts c;
  for (const EmaScannerRow& r : rows) {
    (r.signal == EmaSignal::buy ? c.buy : r.signal == EmaSignal::sell ? c.sell : c.hold) += 1;
  }
  return c;
}

std::optional<Day> weekdayFloor(std::optional<Day> day) {
  if (!day) return day;
  // Saturday the 8th becomes Friday the 7th, while a Sunday passes through unchanged.
  if (std::chrono::weekday(*day) == std::chrono::Saturday) return *day - std::chrono::days(1);
  return day;
}

EmaScannerResponse EmaScannerResponse::fromJson(const nlohmann::json& map) {
  EmaScannerResponse r;
  r.date = weekdayFloor(asDay(member(map, "date")));
  const nlohmann::json* params = member(map, "params");
  std::string indicator;
  if (params && params->is_object()) indicator = asString(member(*params, "indicator"));
  // The top-level indicator serves only when "params" gives none or an empty one.
  if (indicator.empty()) indicator = asString(member(map, "indicator"));
  r.indicator = asciiLower(indicator);
  r.fast = periodOf(map, "fast");
  r.slow = periodOf(map, "slow");
  if (const nlohmann::json* rows = member(map, "results"); rows && rows->is_array()) {
    for (const auto& item : *rows) {
      if (!item.is_object()) continue;
      EmaScannerRow row = EmaScannerRow::fromJson(item);
      if (!row.symbol.empty()) r.results.push_back(std::move(row));
    }
  }
  const nlohmann::json* counts = member(map, "counts");
  // Counts sent with the reply win as a whole: a key absent from that object reads as 0 and is not
  // recounted from the rows. Without the object the rows are counted, which is why results must be
  // filled first.
  if (counts && counts->is_object()) {
    r.counts = {countOf(*counts, "buy"), countOf(*counts, "sell"), countOf(*counts, "hold")};
  } else {
    r.counts = EmaSignalCounts::fromRows(r.results);
  }
  return r;
}

std::vector<EmaScannerRow> EmaScannerResponse::rowsFor(EmaSignalFilter filter) const {
  if (filter == EmaSignalFilter::all) return results;
  // Hold is what remains here, since `all` has already returned; a new filter value would need its
  // own branch.
  const EmaSignal want = filter == EmaSignalFilter::buy    ? EmaSignal::buy
                         : filter == EmaSignalFilter::sell ? EmaSignal::sell
                                                           : EmaSignal::hold;
  std::vector<EmaScannerRow> out;
  for (const EmaScannerRow& r : results) {
    if (r.signal == want) out.push_back(r);
  }
  return out;
}

std::vector<std::string> sectorsFromRows(const std::vector<EmaScannerRow>& rows) {
  std::set<std::string> seen;
  for (const EmaScannerRow& r : rows) {
    // Trimming serves only the blank test; the stored text keeps its spaces, so "Banks" and "Banks
    // " stay two sectors.
    if (!trimmed(r.sector).empty()) seen.insert(r.sector);
  }
  return {seen.begin(), seen.end()};
}

std::vector<std::string> sectorsFromList(const nlohmann::json& body) {
  std::vector<std::string> out;
  const nlohmann::json* list = body.is_object() ? member(body, "sectors") : nullptr;
  if (!list || !list->is_array()) return out;
  for (const auto& entry : *list) {
    std::string text = asString(&entry);
    // Entries keep the list's order and any repeats, unlike the sorted, distinct set made from the
    // rows.
    if (!text.empty()) out.push_back(std::move(text));
  }
  return out;
}

std::vector<EmaScannerRow> searchRows(const std::vector<EmaScannerRow>& rows,
                                      const std::string& text) {
  const std::string needle = upper(trimmed(text));
  // Blank text means no search and returns all rows.
  if (needle.empty()) return rows;
  std::vector<EmaScannerRow> out;
  for (const EmaScannerRow& r : rows) {
    // The symbol is compared as stored while the name is upper-cased here, so a symbol holding
    // lower-case letters would not match on them. For example " ban " becomes "BAN" and finds the
    // name "Urban Foods".
    if (r.symbol.find(needle) != std::string::npos ||
        upper(r.companyName).find(needle) != std::string::npos) {
      out.push_back(r);
    }
  }
  return out;
}

std::string resultCountLabel(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " result" : " results");
}

std::string emptyText(EmaSignalFilter filter, bool searching) {
  // An active search decides the message whatever the filter is.
  if (searching) return "No stocks match your search.";
  return "No " + asciiLower(filterLabel(filter)) + " signals right now.";
}

std::string deskResultTitle(std::size_t count, EmaSignalFilter filter, const std::string& search) {
  const std::string n = std::to_string(count);
  // Uses the same trimmed test as searchRows, so text of spaces alone still shows the filter's own
  // title.
  if (!trimmed(search).empty()) return count == 1 ? "1 match" : n + " matches";
  switch (filter) {
    case EmaSignalFilter::all:
      return count == 1 ? "1 stock" : n + " stocks";
    case EmaSignalFilter::buy:
      return n + " buy " + (count == 1 ? "signal" : "signals");
    case EmaSignalFilter::sell:
      return n + " sell " + (count == 1 ? "signal" : "signals");
    case EmaSignalFilter::hold:
      return n + " on hold";
  }
  return n;
}

std::vector<EmaDeskColumn> deskColumnsFor(EmaSignalFilter filter, double width) {
  struct Spec {
    EmaDeskColumn column;
    std::optional<double> width;
    int priority;
  };
  // Under a single filter each listed row has the same signal, so the column drops from the rank
  // of stock and gap to that of crossed.
  const int signalPriority = filter == EmaSignalFilter::all ? 0 : 5;
  const Spec specs[] = {{EmaDeskColumn::stock, std::nullopt, 0},
                        {EmaDeskColumn::ltp, 92, 1},
                        {EmaDeskColumn::change, 92, 1},
                        {EmaDeskColumn::signal, 84, signalPriority},
                        {EmaDeskColumn::gap, 84, 0},
                        {EmaDeskColumn::fast, 92, 3},
                        {EmaDeskColumn::slow, 92, 3},
                        {EmaDeskColumn::signalAt, 92, 4},
                        {EmaDeskColumn::fromSignal, 96, 2},
                        {EmaDeskColumn::crossed, 84, 5}};
  std::vector<DeskFitColumn> fit;
  // Must keep the order of specs, because the indices returned for fit are used to look up specs.
  for (const Spec& s : specs) fit.push_back({s.width, s.priority});
  std::vector<EmaDeskColumn> out;
  for (std::size_t i : deskFitColumnIndices(fit, width)) out.push_back(specs[i].column);
  return out;
}

EmaStagger emaStagger(std::size_t index, int totalMs) {
  const double start = std::min(static_cast<double>(index) * 0.06, 0.6);
  const double end = std::min(start + 0.5, 1.0);
  const int delay = static_cast<int>(std::lround(start * totalMs));
  // The duration is the rounded end less the rounded delay, so the two always add up to that end.
  // With 520 ms, index 3 starts at 94 and runs 260 to end at 354; index 10 starts at 312 and has
  // 208 left.
  return {.delayMs = delay, .durationMs = static_cast<int>(std::lround(end * totalMs)) - delay};
}

}  // namespace veltaro::ema_scanner
