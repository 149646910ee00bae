/*
 * Reads the backend's JSON replies for the strategy plans into plain records and keeps the plans'
 * fixed texts. Each `fromJson` takes single values through the lenient readers in `strategy_json`,
 * so an absent or unreadable number ends as a default or an empty optional. Lists go through
 * `objects` and then `slotsIn` or `rowsIn`, which drop entries without a symbol. Nothing here
 * keeps state or calls the network, and the results own copies of what they read.
 */
#include "app/features/strategies/lab/models/strategies_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "app/core/models/json_values.h"

namespace veltaro {

namespace {

// Entries stand in the order of the `StrategyKind` enumerators, because `strategyKindInfo` uses
// the enum value as the index: `bookClosure` is 3 and must stay the fourth entry. The last field
// is `restsWhenWeak`.
const StrategyKindInfo kInfos[] = {
    {"alpha", "/api/strategies/alpha", "VeltaroAlpha", "The all-in-one plan",
     "Our flagship. It mixes dividend picks with steady stocks and knows when to wait in cash. If "
     "you only follow one, follow this.",
     "target", false},
    {"low-vol", "/api/strategies/low-vol", "Steady Stocks", "Calmest stocks",
     "Holds the ten calmest, least jumpy stocks. A smoother ride with fewer surprises. Sits in "
     "cash during a few historically bad months.",
     "shield", false},
    {"conservative", "/api/strategies/conservative", "Safe & Steady", "Slow and steady",
     "Picks calm stocks that are also rising and pay good dividends. The lowest-churn plan, "
     "meaning you trade the least.",
     "landmark", false},
    {"book-closure", "/api/strategies/book-closure", "Dividend Hunter", "Catch the dividend",
     "Finds companies about to pay a bonus (a dividend) and tells you when to buy and, "
     "importantly, when to sell before the deadline.",
     "gift", false},
    {"trend-pullback", "/api/strategies/trend-pullback", "Buy the Dip", "Buy the dip in an uptrend",
     "In a rising stock, waits for a small dip to buy at a better price. Only works when the "
     "whole market is healthy, so it rests otherwise.",
     "trending-up", true},
    {"support-bounce", "/api/strategies/support-bounce", "Bounce Play", "Bounce off a floor",
     "Spots stocks bouncing up off a price \"floor\" they have held before, with a clear exit if "
     "it fails. Only runs in a healthy market.",
     "arrow-up-from-dot", true},
};

std::string lower(std::string s) {
  // The cast to unsigned char is needed: `std::tolower` is undefined for negative values other
  // than EOF, and a plain char can be negative for the bytes of non-ASCII text.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A key that holds JSON null counts as absent, just like a missing key.
bool present(const nlohmann::json& object, std::string_view key) {
  const auto* v = member(object, key);
  return v != nullptr && !v->is_null();
}

// The objects of the list under `key`; a value that is no list gives none.
std::vector<const nlohmann::json*> objects(const nlohmann::json& object, std::string_view key) {
  // The pointers lead into `object`, so they hold only while that document lives unchanged.
  // Callers read them at once and keep copies.
  std::vector<const nlohmann::json*> out;
  const auto* list = member(object, key);
  if (list == nullptr || !list->is_array()) return out;
  for (const auto& entry : *list) {
    if (entry.is_object()) out.push_back(&entry);
  }
  return out;
}

// `cashPct` wins as soon as it is present, even when it cannot be read: `cashPct` null with
// `cashDividendPct` 5 gives 5, but `cashPct` true with `cashDividendPct` 5 gives none.
std::optional<double> cashOf(const nlohmann::json& object) {
  if (present(object, "cashPct")) return strategy_json::number(object, "cashPct");
  return strategy_json::number(object, "cashDividendPct");
}

std::vector<AlphaSlot> slotsIn(const nlohmann::json& object, std::string_view key) {
  std::vector<AlphaSlot> out;
  for (const auto* o : objects(object, key)) {
    AlphaSlot s = AlphaSlot::fromJson(*o);
    if (!s.symbol.empty()) out.push_back(std::move(s));
  }
  return out;
}

std::vector<StrategyRow> rowsIn(const nlohmann::json& object, std::string_view key) {
  std::vector<StrategyRow> out;
  for (const auto* o : objects(object, key)) {
    StrategyRow r = StrategyRow::fromJson(*o);
    if (!r.symbol.empty()) out.push_back(std::move(r));
  }
  return out;
}

// A bucket of the alpha reply: its own list when that is a non-empty list, else the combined
// book's slots of that bucket.
std::vector<AlphaSlot> bucket(const nlohmann::json& object, const std::string& name) {
  const auto* list = member(object, name);
  // The test looks at the raw list, before entries without a symbol are dropped. A non-empty
  // `event` list whose entries all lack a symbol therefore gives an empty bucket and does not fall
  // back to `book`.
  if (list != nullptr && list->is_array() && !list->empty()) return slotsIn(object, name);
  std::vector<AlphaSlot> out;
  for (AlphaSlot& s : slotsIn(object, "book")) {
    // `AlphaSlot::fromJson` has already lower-cased the slot and filled in a missing one, so an
    // exact comparison is enough. A book entry with some third slot name lands in neither bucket.
    if (s.slot == name) out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

namespace strategy_json {

std::string text(const nlohmann::json& object, std::string_view key) {
  return asString(member(object, key));
}

// Empty text counts as absent, so a caller needs to test only the optional and not the string as
// well.
std::optional<std::string> optText(const nlohmann::json& object, std::string_view key) {
  std::string t = text(object, key);
  if (t.empty()) return std::nullopt;
  return t;
}

std::optional<double> number(const nlohmann::json& object, std::string_view key) {
  const auto* v = member(object, key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  // Numbers sent as text are accepted, but one that parses to infinity or NaN counts as
  // unreadable. Booleans, lists and objects fall through to none.
  if (v->is_string()) {
    const auto d = asDouble(v);
    if (d && std::isfinite(*d)) return d;
  }
  return std::nullopt;
}

std::optional<std::int64_t> whole(const nlohmann::json& object, std::string_view key) {
  const auto* v = member(object, key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number_float()) {
    const double d = v->get<double>();
    // Casting NaN or infinity to an integer is undefined, so both are turned away before the cast.
    // Finite values round: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<std::int64_t>(std::round(d));
  }
  if (v->is_string()) {
    // The integer reading comes first because a double holds whole numbers exactly only up to
    // 2^53.
    if (const auto i = asInt(v)) return i;
    const auto d = asDouble(v);
    if (d && std::isfinite(*d)) return static_cast<std::int64_t>(std::round(*d));
  }
  return std::nullopt;
}

}  // namespace strategy_json

using namespace strategy_json;

const StrategyKindInfo& strategyKindInfo(StrategyKind kind) {
  return kInfos[static_cast<int>(kind)];
}

StrategyKind strategyKindFromKey(std::string_view key) {
  std::string k(key);
  const auto first = k.find_first_not_of(" \t\r\n");
  const auto last = k.find_last_not_of(" \t\r\n");
  // A blank text has no first character, and `substr` would throw on `npos`, so it becomes empty
  // and ends as alpha. " Low-Vol " becomes "low-vol" and gives `lowVol`.
  k = first == std::string::npos ? "" : lower(k.substr(first, last - first + 1));
  for (StrategyKind kind : kStrategyKinds) {
    if (k == strategyKindInfo(kind).key) return kind;
  }
  return StrategyKind::alpha;
}

AlphaSlot AlphaSlot::fromJson(const nlohmann::json& o) {
  AlphaSlot s;
  s.slot = lower(text(o, "slot"));
  if (s.slot.empty()) {
    // Without a slot name, the mere presence of a dividend key decides, not its size:
    // `totalDividendPct` 0 still makes an "event".
    s.slot = present(o, "totalDividendPct") || present(o, "bookClosureDate") ? "event" : "core";
  }
  s.symbol = upper(text(o, "symbol"));
  s.companyName = text(o, "companyName");
  s.sector = text(o, "sector");
  s.ltp = number(o, "ltp").value_or(0);
  s.changePct = number(o, "changePct").value_or(0);
  s.weightPct = number(o, "weightPct");
  s.totalDividendPct = number(o, "totalDividendPct");
  s.bonusPct = number(o, "bonusPct");
  s.cashPct = cashOf(o);
  s.bookClosureDate = optText(o, "bookClosureDate");
  s.daysToBookClose = whole(o, "daysToBookClose");
  s.annVolPct = number(o, "annVolPct");
  s.avgTurnover20 = number(o, "avgTurnover20");
  return s;
}

// Returns a fresh copy on each call. `exitNow` is not part of it.
std::vector<AlphaSlot> AlphaResponse::holdings() const {
  std::vector<AlphaSlot> all = event;
  all.insert(all.end(), core.begin(), core.end());
  return all;
}

AlphaResponse AlphaResponse::fromJson(const nlohmann::json& o) {
  AlphaResponse r;
  r.event = bucket(o, "event");
  r.core = bucket(o, "core");
  r.exitNow = slotsIn(o, "exitNow");
  // This is the plan's own cash share, so it is read directly. `cashOf` would accept
  // `cashDividendPct`, which belongs to a single stock.
  r.cashPct = number(o, "cashPct").value_or(0);
  return r;
}

bool BreadthResponse::isRiskOn() const {
  // Any text other than "risk-on", in whatever case, counts as risk-off, so an unknown state falls
  // on the cautious side.
  return lower(state) == "risk-on";
}

BreadthResponse BreadthResponse::fromJson(const nlohmann::json& o) {
  BreadthResponse b;
  b.asOf = text(o, "asOf");
  b.state = text(o, "state");
  if (b.state.empty()) b.state = "risk-off";
  b.pctAbove = number(o, "pctAbove").value_or(0);
  // A point without a readable value stays in the series as 0 instead of being dropped.
  for (const auto* p : objects(o, "series"))
    b.series.push_back({number(*p, "pctAbove").value_or(0)});
  return b;
}

// Only price and change fall back to 0. The other numbers stay optional, so a value that was not
// sent can be told from a real zero.
StrategyRow StrategyRow::fromJson(const nlohmann::json& o) {
  StrategyRow r;
  r.symbol = upper(text(o, "symbol"));
  r.companyName = text(o, "companyName");
  r.sector = text(o, "sector");
  r.ltp = number(o, "ltp").value_or(0);
  r.changePct = number(o, "changePct").value_or(0);
  r.annVolPct = number(o, "annVolPct");
  r.dailyVolPct = number(o, "dailyVolPct");
  r.momPct = number(o, "momPct");
  r.divYieldPct = number(o, "divYieldPct");
  r.volRank = whole(o, "volRank");
  r.momRank = whole(o, "momRank");
  r.yieldRank = whole(o, "yieldRank");
  r.avgTurnover20 = number(o, "avgTurnover20");
  r.totalDividendPct = number(o, "totalDividendPct");
  r.bonusPct = number(o, "bonusPct");
  r.cashPct = cashOf(o);
  r.bookClosureDate = optText(o, "bookClosureDate");
  r.daysToBookClose = whole(o, "daysToBookClose");
  r.phase = optText(o, "phase");
  r.action = optText(o, "action");
  r.ma = number(o, "ma");
  r.distanceToMaPct = number(o, "distanceToMaPct");
  r.maSlope20dPct = number(o, "maSlope20dPct");
  r.support = number(o, "support");
  r.touches = whole(o, "touches");
  r.candle = optText(o, "candle");
  r.stop = number(o, "stop");
  r.target = number(o, "target");
  r.rewardRisk = number(o, "rewardRisk");
  return r;
}

bool StrategyResult::isCash() const {
  return lower(signal) == "cash";
}

StrategyResult StrategyResult::fromJson(StrategyKind kind, const nlohmann::json& o) {
  StrategyResult r;
  if (kind == StrategyKind::bookClosure) {
    // This plan spreads its picks over three lists and all of them count, in this order: two in
    // `exitNow` and one in `upcoming` give three rows, exits first. A stock named in two lists
    // appears twice.
    for (const char* key : {"exitNow", "entryWindow", "upcoming"}) {
      auto part = rowsIn(o, key);
      r.rows.insert(r.rows.end(), part.begin(), part.end());
    }
  } else {
    // For the other plans the first list with a usable row wins and the later ones are not merged.
    // An empty `holdings` beside four `setups` gives the four setups.
    for (const char* key : {"holdings", "setups", "entryWindow", "book", "rows"}) {
      r.rows = rowsIn(o, key);
      if (!r.rows.empty()) break;
    }
  }
  r.candidates = rowsIn(o, "candidates");
  r.signal = text(o, "signal");
  r.warning = text(o, "warning");
  // Must come after the rows are filled. Resting needs a plan that may rest, no rows and a note:
  // an empty `supportBounce` reply without a note is merely empty, and a `lowVol` reply never
  // rests.
  r.isResting = strategyKindInfo(kind).restsWhenWeak && r.rows.empty() && !text(o, "note").empty();
  return r;
}

}  // namespace veltaro
