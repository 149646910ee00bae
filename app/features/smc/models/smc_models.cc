/*
 * Turns scan and options replies into records, and answers what the hub needs to know about each
 * concept from fixed tables. The tables are indexed by the SmcConcept value, so their order must
 * follow the enum. A scan reply is read in one pass: counts first, then rows, either from lists
 * grouped under "lists" or from a flat "results" array, with each row given its bucket as it is
 * read. Rows keep their JSON, and the accessors and direction tests work from that and the bucket.
 * Elements of the wrong shape are skipped, not reported.
 */
#include "app/features/smc/models/smc_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace veltaro {

namespace {

using json = nlohmann::json;

// One table line per concept, filled by position; nearly all the fields share one type, so a
// swapped pair compiles unnoticed. freshParam and freshTitle are either both set or both null in
// each row, and that pairing should be kept, since hasFreshFilter looks at freshParam alone.
struct ConceptRow {
  const char* name;
  const char* segment;
  const char* bucketParam;
  const char* freshParam;  // null: none
  const char* defaultSort;
  const char* listKey;
  const char* title;
  const char* tabLabel;
  const char* phrase;
  const char* icon;
  const char* freshTitle;  // null: none
  const char* freshHint;
};

const ConceptRow& rowOf(SmcConcept c) {
  static const ConceptRow rows[] = {
      {"structure", "structure", "event", nullptr, "barsSince", "swings", "Market Structure",
       "Structure", "broke their structure", "git-commit-horizontal", nullptr, ""},
      {"liquidity", "liquidity", "side", nullptr, "nearestDistance", "pools", "Liquidity Pools",
       "Liquidity", "near a liquidity pool", "droplets", nullptr, ""},
      {"orderBlocks", "order-blocks", "kind", "freshOnly", "nearestDistance", "orderBlocks",
       "Order Blocks", "Order Blocks", "near an order block", "boxes", "Fresh only",
       "Hide blocks price has already mitigated"},
      {"fvg", "fvg", "kind", "unfilledOnly", "nearestDistance", "fvgs", "Fair Value Gaps",
       "Fair Value Gaps", "near a fair value gap", "square-split-vertical", "Unfilled only",
       "Hide gaps that have already filled"},
      {"zones", "zones", "type", "freshOnly", "nearestDistance", "zones", "Supply & Demand Zones",
       "S/D Zones", "near a supply or demand zone", "layers-2", "Fresh only",
       "Hide zones price has already tested"},
      {"falseBreakout", "false-breakout", "kind", nullptr, "barsAgo", "traps", "False Breakouts",
       "False Breakouts", "with a false breakout", "shield-alert", nullptr, ""},
      {"sweep", "sweep", "kind", nullptr, "barsAgo", "sweeps", "Liquidity Sweep", "Liquidity Sweep",
       "with a liquidity sweep", "waves", nullptr, ""},
  };
  // Unchecked index: orderBlocks has the value 2 and takes the third row. A new concept needs its
  // entry at the same position here, in buckets and in sortOptions.
  return rows[static_cast<int>(c)];
}

// Drops the sign so that distances on opposite sides of price can be compared: -1.2 and 1.5 become
// 1.2 and 1.5. No distance stays apart from a distance of 0, which is a real value and the nearest
// possible.
std::optional<double> absDistance(const json& row, const char* key) {
  const json* object = member(row, key);
  if (object == nullptr || !object->is_object()) return std::nullopt;
  const auto d = asDouble(member(*object, "distancePct"));
  if (!d) return std::nullopt;
  return std::fabs(*d);
}

}  // namespace

std::string SmcConceptX::name(SmcConcept c) {
  return rowOf(c).name;
}
std::string SmcConceptX::apiBase(SmcConcept c) {
  // The path uses the hyphenated segment, not the enum's name: falseBreakout gives
  // "/api/smc/false-breakout".
  return std::string("/api/smc/") + rowOf(c).segment;
}
std::string SmcConceptX::bucketParam(SmcConcept c) {
  return rowOf(c).bucketParam;
}
std::optional<std::string> SmcConceptX::freshParam(SmcConcept c) {
  // The null test must come first, because building a std::string from a null pointer is undefined
  // behaviour.
  if (rowOf(c).freshParam == nullptr) return std::nullopt;
  return std::string(rowOf(c).freshParam);
}
std::string SmcConceptX::defaultSort(SmcConcept c) {
  return rowOf(c).defaultSort;
}
std::string SmcConceptX::listKey(SmcConcept c) {
  return rowOf(c).listKey;
}
std::string SmcConceptX::title(SmcConcept c) {
  return rowOf(c).title;
}
std::string SmcConceptX::tabLabel(SmcConcept c) {
  return rowOf(c).tabLabel;
}
std::string SmcConceptX::phrase(SmcConcept c) {
  return rowOf(c).phrase;
}
std::string SmcConceptX::icon(SmcConcept c) {
  return rowOf(c).icon;
}
std::optional<std::string> SmcConceptX::freshTitle(SmcConcept c) {
  if (rowOf(c).freshTitle == nullptr) return std::nullopt;
  return std::string(rowOf(c).freshTitle);
}
std::string SmcConceptX::freshHint(SmcConcept c) {
  return rowOf(c).freshHint;
}

// The values have to match the words smcInferBucket returns and pointsUp and pointsDown compare,
// while labels are free text. For false breakouts the two seem to disagree on purpose: "bullish"
// is labelled Bear Trap, since a failed breakdown points up.
const std::vector<SmcBucket>& SmcConceptX::buckets(SmcConcept c) {
  static const std::vector<SmcBucket> lists[] = {
      {{"BOS", "BOS", "Break of Structure \u00b7 continuation"},
       {"CHoCH", "CHoCH", "Change of Character \u00b7 reversal"},
       {"rangeBreak", "Range Break", "Break with no clean trend"}},
      {{"buy", "Buy-side", "Equal highs above price"},
       {"sell", "Sell-side", "Equal lows below price"}},
      {{"bullish", "Bullish", "Demand block below price"},
       {"bearish", "Bearish", "Supply block above price"}},
      {{"bullish", "Bullish", "Demand gap below price"},
       {"bearish", "Bearish", "Supply gap above price"}},
      {{"demand", "Demand", "Support below price"}, {"supply", "Supply", "Resistance above price"}},
      {{"bullish", "Bear Trap", "Failed breakdown"}, {"bearish", "Bull Trap", "Failed breakout"}},
      {{"bullish", "Low Swept", "Closed back above"},
       {"bearish", "High Swept", "Closed back below"}},
  };
  return lists[static_cast<int>(c)];
}

// In each list the first option is the concept's defaultSort; keep the two in step when changing
// either.
const std::vector<SmcSortOption>& SmcConceptX::sortOptions(SmcConcept c) {
  static const std::vector<SmcSortOption> lists[] = {
      {{"barsSince", "Freshest"}, {"distance", "Nearest"}, {"ltp", "Price"}, {"change", "Change"}},
      {{"nearestDistance", "Nearest"},
       {"touches", "Most touches"},
       {"ltp", "Price"},
       {"change", "Change"}},
      {{"nearestDistance", "Nearest"},
       {"impulse", "Strongest"},
       {"ltp", "Price"},
       {"change", "Change"}},
      {{"nearestDistance", "Nearest"},
       {"gap", "Biggest gap"},
       {"ltp", "Price"},
       {"change", "Change"}},
      {{"nearestDistance", "Nearest"},
       {"width", "Tightest"},
       {"ltp", "Price"},
       {"change", "Change"}},
      {{"barsAgo", "Freshest"},
       {"pierce", "Deepest pierce"},
       {"ltp", "Price"},
       {"change", "Change"}},
      {{"barsAgo", "Freshest"},
       {"wickFrac", "Strongest wick"},
       {"pierce", "Deepest pierce"},
       {"ltp", "Price"},
       {"change", "Change"}},
  };
  return lists[static_cast<int>(c)];
}

std::string SmcConceptX::sortLabel(SmcConcept c, const std::string& value) {
  for (const SmcSortOption& o : sortOptions(c)) {
    if (o.value == value) return o.label;
  }
  return value;
}

std::string SmcRow::symbol() const {
  return asString(at("symbol"));
}
std::string SmcRow::companyName() const {
  return asString(at("companyName"));
}
std::string SmcRow::sector() const {
  return asString(at("sector"));
}
double SmcRow::ltp() const {
  const json* v = at("ltp");
  // Only an absent or null "ltp" falls back: {"ltp": null, "price": 12.5} gives 12.5, but an "ltp"
  // that is present and unreadable gives 0 without trying "price".
  if (v == nullptr || v->is_null()) v = at("price");
  return asDouble(v).value_or(0.0);
}
double SmcRow::changePct() const {
  return asDouble(at("changePct")).value_or(0.0);
}

namespace {

// "bullish" or "bearish" from a structure row's "bias", "" otherwise.
std::string rowBias(const SmcRow& row) {
  // Other concepts never use a "bias" member, even if their rows carry one; their bucket alone
  // decides the side.
  if (row.kind != SmcConcept::structure) return "";
  std::string b = asString(row.at("bias"));
  // The cast to unsigned char is required: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  for (char& ch : b) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return b == "bullish" || b == "bearish" ? b : "";
}

}  // namespace

// Not the opposite of pointsDown: a "rangeBreak" or empty bucket without a usable bias makes both
// false, so neither can be replaced by negating the other.
bool SmcRow::pointsUp() const {
  const std::string b = rowBias(*this);
  if (!b.empty()) return b == "bullish";
  return bucket == "BOS" || bucket == "bullish" || bucket == "demand" || bucket == "buy";
}
bool SmcRow::pointsDown() const {
  const std::string b = rowBias(*this);
  if (!b.empty()) return b == "bearish";
  return bucket == "CHoCH" || bucket == "bearish" || bucket == "supply" || bucket == "sell";
}
std::string SmcRow::biasLabel() const {
  const std::string b = rowBias(*this);
  if (b.empty()) return "";
  return b == "bullish" ? "Bullish" : "Bearish";
}

// The result points into the array passed in, so it is valid only while that JSON lives unchanged.
const json* smcFirstMap(const json* value) {
  if (value == nullptr || !value->is_array()) return nullptr;
  for (const json& e : *value) {
    if (e.is_object()) return &e;
  }
  return nullptr;
}

std::string smcNearestKind(const json& row, const char* keyA, const char* keyB,
                           const std::string& kindA, const std::string& kindB,
                           const char* listKey) {
  const auto a = absDistance(row, keyA);
  const auto b = absDistance(row, keyB);
  // With A at -2.0 and B at 1.5 the test 2.0 <= 1.5 fails, and the next line returns kindB.
  if (a && (!b || *a <= *b)) return kindA;
  if (b) return kindB;
  const json* first = smcFirstMap(member(row, listKey));
  if (first == nullptr) return kindA;
  const json* kind = member(*first, "kind");
  if (kind == nullptr || kind->is_null()) kind = member(*first, "type");
  return asString(kind);
}

std::string smcInferBucket(SmcConcept kind, const json& row) {
  switch (kind) {
    case SmcConcept::structure:
      return asString(member(row, "event"));
    // Compared here instead of through smcNearestKind because a pool row without distances must
    // stay without a bucket, not take one from its list or default to the first side.
    case SmcConcept::liquidity: {
      const auto b = absDistance(row, "nearestBuy");
      const auto s = absDistance(row, "nearestSell");
      if (b && (!s || *b <= *s)) return "buy";
      if (s) return "sell";
      return "";
    }
    case SmcConcept::orderBlocks:
      return smcNearestKind(row, "nearestBullish", "nearestBearish", "bullish", "bearish",
                            "orderBlocks");
    case SmcConcept::fvg:
      return smcNearestKind(row, "nearestUnfilledBelow", "nearestUnfilledAbove", "bullish",
                            "bearish", "fvgs");
    case SmcConcept::zones:
      return smcNearestKind(row, "nearestDemand", "nearestSupply", "demand", "supply", "zones");
    case SmcConcept::falseBreakout:
    case SmcConcept::sweep: {
      const json latest = asMap(member(row, "latest"));
      return asString(member(latest, "kind"));
    }
  }
  // Reached only by a value outside the enum. Leaving out a default case lets compilers warn when
  // a new concept is not handled.
  return "";
}

namespace {

// The members of `object` in the order the reply's text sends them under `section`; members the
// text does not name (or every member, without a text) follow in the object's own order.
std::vector<json::const_iterator> inReplyOrder(const json& object, std::string_view text,
                                               std::string_view section) {
  // These iterators point into object, so it must outlive the result. If it holds a, b and c and
  // the text names c then a, the order is c, a, b.
  std::vector<json::const_iterator> out;
  out.reserve(object.size());
  if (!text.empty()) {
    for (const std::string& name : memberNamesAsSent(text, section)) {
      if (auto it = object.find(name); it != object.end()) out.push_back(it);
    }
  }
  if (out.size() < object.size()) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (std::find(out.begin(), out.end(), it) == out.end()) out.push_back(it);
    }
  }
  return out;
}

}  // namespace

SmcResponse SmcResponse::fromJson(SmcConcept kind, const json& body, std::string_view bodyText) {
  SmcResponse out;
  // Kept in a named local because the loop walks iterators into it; a temporary passed straight to
  // inReplyOrder would be destroyed before the first pass. The same holds for lists below.
  const json counts = asMap(member(body, "counts"));
  for (const auto& it : inReplyOrder(counts, bodyText, "counts")) {
    // A count that does not read as an integer is left out, so count() later reports none for it,
    // not 0.
    if (auto n = asInt(&it.value())) out.counts.emplace_back(it.key(), *n);
  }
  if (SmcConceptX::usesListsShape(kind)) {
    const json lists = asMap(member(body, "lists"));
    for (const auto& it : inReplyOrder(lists, bodyText, "lists")) {
      if (!it.value().is_array()) continue;
      for (const json& e : it.value()) {
        if (!e.is_object()) continue;
        SmcRow row{.kind = kind, .raw = e};
        const json* event = member(e, "event");
        // The bucket comes from the row's own event, not from the name of the list that holds it.
        row.bucket = event == nullptr || event->is_null() ? "" : asString(event);
        out.rows.push_back(std::move(row));
      }
    }
  } else {
    const json* results = member(body, "results");
    // A missing or non-array "results" leaves rows empty, the same as a scan that found nothing.
    if (results != nullptr && results->is_array()) {
      for (const json& e : *results) {
        if (!e.is_object()) continue;
        out.rows.push_back({.kind = kind, .raw = e, .bucket = smcInferBucket(kind, e)});
      }
    }
  }
  return out;
}

std::optional<std::int64_t> SmcResponse::count(const std::string& key) const {
  for (const auto& [k, v] : counts) {
    if (k == key) return v;
  }
  return std::nullopt;
}

SmcSector SmcSector::fromJson(const json& j) {
  SmcSector s{.slug = asString(member(j, "slug")),
              .displayName = asString(member(j, "displayName"))};
  if (s.displayName.empty()) s.displayName = s.slug;
  return s;
}

SmcDiscovery SmcDiscovery::fromJson(const json& j) {
  SmcDiscovery d;
  // Stores an empty object for any other JSON type, so defaults() and biases() always look into an
  // object.
  d.raw = j.is_object() ? j : json::object();
  const json* sectors = member(j, "sectors");
  if (sectors != nullptr && sectors->is_array()) {
    for (const json& e : *sectors) {
      if (!e.is_object()) continue;
      SmcSector s = SmcSector::fromJson(e);
      // Tested after fromJson, which falls back from name to slug but never the other way, so a
      // sector with only a name is dropped.
      if (!s.slug.empty()) d.sectors.push_back(std::move(s));
    }
  }
  return d;
}

json SmcDiscovery::defaults() const {
  return asMap(member(raw, "defaults"));
}

std::vector<std::string> SmcDiscovery::biases() const {
  return asStringList(member(raw, "biases"));
}

}  // namespace veltaro
