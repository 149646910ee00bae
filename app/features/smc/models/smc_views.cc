/*
 * Turns scan rows into the texts, tones, levels and column lists that tiles, detail views and the
 * desk table show. smcFocus picks the one JSON object that best stands for a row, and smcTileStats
 * reads its figures from it; the level and event functions walk the row's whole list instead. The
 * helpers at the top read fields as optionals, and each caller decides what a missing value
 * becomes: a dash, a zero or no tone. Nothing here changes a row: the functions work on copies and
 * build new values.
 */
#include "app/features/smc/models/smc_views.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/scanner_kit_text.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/smc/utils/smc_format.h"

namespace veltaro {

namespace {

using json = nlohmann::json;

const json* at(const json& object, const char* key) {
  return member(object, key);
}

std::optional<double> num(const json& object, const char* key) {
  return asDouble(at(object, key));
}

std::optional<std::int64_t> whole(const json& object, const char* key) {
  return asInt(at(object, key));
}

std::string intOrDash(std::optional<std::int64_t> v) {
  return v ? std::to_string(*v) : std::string("\u2014");
}

bool isTrue(const json* v) {
  return v != nullptr && v->is_boolean() && v->get<bool>();
}

// Not the opposite of isTrue: an absent value is neither true nor false. A pool without "unswept"
// is therefore not marked as used.
bool isFalse(const json* v) {
  if (v == nullptr) return false;
  if (v->is_boolean()) return !v->get<bool>();
  return v->is_string() && asString(v) == "false";
}

// Hands back an empty object when there is no first entry, so later field lookups simply find
// nothing.
json firstOf(const json& row, const char* key) {
  const json* first = smcFirstMap(at(row, key));
  return first != nullptr ? *first : json::object();
}

std::optional<double> absDistance(const json& pool) {
  const auto d = num(pool, "distancePct");
  // Stays empty instead of becoming 0, because a 0 would make a pool of unknown distance win as
  // the nearest.
  if (!d) return std::nullopt;
  return std::fabs(*d);
}

json nearestPool(const json& row) {
  const json buy = asMap(at(row, "nearestBuy"));
  const json sell = asMap(at(row, "nearestSell"));
  const auto b = absDistance(buy), s = absDistance(sell);
  // Buy wins ties and wins when sell has no distance. With buy at 2.0 and sell at -1.5, 1.5 is
  // less than 2.0, so this test fails and the next line returns sell.
  if (b && (!s || !(*s < *b))) return buy;
  if (s) return sell;
  // Neither side has a distance here: buy is kept if it holds any data, else sell, which may be
  // empty too.
  return buy.empty() ? sell : buy;
}

json nearestSide(const SmcRow& row, const char* bearKey, const char* bullKey, const char* list) {
  // Buckets outside the bearish set, unknown ones included, read the bullish key. If the chosen
  // side is empty, the list's first entry stands in; the opposite side's key is not tried.
  json picked = asMap(row.at(smcBearishSide(row.bucket) ? bearKey : bullKey));
  if (picked.empty()) picked = firstOf(row.raw, list);
  return picked;
}

std::string firstText(const json& entry, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const std::string t = asString(at(entry, k));
    if (!t.empty()) return t;
  }
  return "";
}

SmcStat distanceStat(const json& feature) {
  const auto d = num(feature, "distancePct");
  // A missing distance prints as zero but carries no tone, which tells it apart from a real 0,
  // toned as a gain.
  SmcStat s{.label = "Distance", .value = smcSignedPct(d.value_or(0))};
  if (d) s.tone = *d >= 0 ? SmcTone::gain : SmcTone::loss;
  return s;
}

std::string pricePair(const json& feature) {
  return smcFmt(num(feature, "low")) + "\u2013" + smcFmt(num(feature, "high"));
}

std::string deskEnd(std::optional<double> v) {
  if (!v) return "-";
  // Each end of a band is judged alone, so a band from 990 to 1010 uses the price format for its
  // low end and the whole format for its high end.
  return *v >= 1000 ? DeskFormat::whole(*v) : DeskFormat::price(*v);
}

}  // namespace

SmcTone smcBucketTone(const std::string& b) {
  if (smcBullishBucket(b)) return SmcTone::gain;
  if (smcBearishSide(b)) return SmcTone::loss;
  return SmcTone::brand;
}

// Matching is exact and case-sensitive. The result sets the bucket's tone and also which nearest
// entry nearestSide reads, so adding a value here changes both.
bool smcBearishSide(const std::string& b) {
  return b == "CHoCH" || b == "bearish" || b == "supply" || b == "sell";
}

bool smcBullishBucket(const std::string& b) {
  return b == "BOS" || b == "bullish" || b == "demand" || b == "buy";
}

// Goes by the row's own direction, not by its bucket as smcBucketTone does, so the two can differ
// for one row.
SmcTone smcRowTone(const SmcRow& row) {
  if (row.pointsUp()) return SmcTone::gain;
  if (row.pointsDown()) return SmcTone::loss;
  return SmcTone::brand;
}

std::string smcRowSignal(const SmcRow& row) {
  const std::string label = smcDeskSentence(smcBucketLabel(row));
  const std::string bias = row.biasLabel();
  return bias.empty() ? label : label + " \u00b7 " + bias;
}

const SmcBucket* smcBucketOf(const SmcRow& row) {
  for (const SmcBucket& b : SmcConceptX::buckets(row.kind)) {
    // The pointer refers to an element of the list that SmcConceptX::buckets returns, so this
    // relies on that list outliving the call. Callers must handle null, which means the bucket is
    // not among the concept's own.
    if (b.value == row.bucket) return &b;
  }
  return nullptr;
}

std::string smcBucketLabel(const SmcRow& row) {
  const SmcBucket* b = smcBucketOf(row);
  return b != nullptr ? b->label : row.bucket;
}

SmcTone smcChangeTone(double value) {
  return value > 0 ? SmcTone::gain : value < 0 ? SmcTone::loss : SmcTone::neutral;
}

// The returned object is a copy, so it stays valid after the row is gone. It is empty when the row
// has no matching entry; smcTileStats then still builds its three stats from the fallbacks.
json smcFocus(const SmcRow& row) {
  switch (row.kind) {
    case SmcConcept::structure:
      // Structure fields such as brokenLevel lie on the row itself, so the whole row serves as the
      // focus.
      return row.raw;
    case SmcConcept::liquidity:
      return nearestPool(row.raw);
    case SmcConcept::orderBlocks:
      return nearestSide(row, "nearestBearish", "nearestBullish", "orderBlocks");
    case SmcConcept::fvg:
      // A bearish bucket looks at the unfilled gap above, other buckets at the one below.
      return nearestSide(row, "nearestUnfilledAbove", "nearestUnfilledBelow", "fvgs");
    case SmcConcept::zones:
      return nearestSide(row, "nearestSupply", "nearestDemand", "zones");
    case SmcConcept::falseBreakout:
    case SmcConcept::sweep:
      return asMap(row.at("latest"));
  }
  return json::object();
}

// Missing counts show as a dash, while missing percentages count as 0.
std::vector<SmcStat> smcTileStats(const SmcRow& row) {
  const json f = smcFocus(row);
  switch (row.kind) {
    case SmcConcept::structure:
      return {{"Broken level", smcFmt(num(f, "brokenLevel")), std::nullopt},
              distanceStat(f),
              {"Bars since", intOrDash(whole(f, "barsSinceBreak")), std::nullopt}};
    case SmcConcept::liquidity:
      return {{"Nearest pool", smcFmt(num(f, "level")), std::nullopt},
              distanceStat(f),
              {"Touches", intOrDash(whole(f, "touches")), std::nullopt}};
    case SmcConcept::orderBlocks:
      return {{"Zone", pricePair(f), std::nullopt},
              distanceStat(f),
              {"Impulse", smcPct(num(f, "impulsePct").value_or(0), 0), std::nullopt}};
    case SmcConcept::fvg:
      return {{"Gap", pricePair(f), std::nullopt},
              distanceStat(f),
              {"Fill", smcPct(num(f, "fillPct").value_or(0), 0), std::nullopt}};
    case SmcConcept::zones: {
      const std::string pattern = asString(at(f, "pattern"));
      return {{"Zone", pricePair(f), std::nullopt},
              distanceStat(f),
              {"Pattern", pattern.empty() ? "\u2014" : pattern, std::nullopt}};
    }
    case SmcConcept::falseBreakout:
      return {{"Level", smcFmt(num(f, "level")), std::nullopt},
              {"Pierce", smcPct(num(f, "piercePct").value_or(0), 2), std::nullopt},
              {"Bars ago", intOrDash(whole(f, "barsAgo")), std::nullopt}};
    case SmcConcept::sweep:
      // wickFrac is a fraction, so it is scaled first: 0.42 becomes 42 percent.
      return {{"Level", smcFmt(num(f, "level")), std::nullopt},
              {"Wick", smcPct(num(f, "wickFrac").value_or(0) * 100, 0), std::nullopt},
              {"Bars ago", intOrDash(whole(f, "barsAgo")), std::nullopt}};
  }
  return {};
}

SmcLevelItem SmcLevelItem::fromZone(const json& e) {
  SmcLevelItem item;
  item.low = num(e, "low").value_or(0);
  item.high = num(e, "high").value_or(0);
  // A missing distance becomes 0, which makes the item count as above the price and sorts it to
  // the front in smcDetailLevels.
  item.distancePct = num(e, "distancePct").value_or(0);
  const std::string note = firstText(e, {"pattern", "kind", "type"});
  if (!note.empty()) item.note = note;
  // Any one of the three flags is enough, so one reader serves blocks, gaps and zones alike.
  item.isUsed = isTrue(at(e, "mitigated")) || isTrue(at(e, "filled")) || isTrue(at(e, "tested"));
  item.isAbove = item.distancePct >= 0;
  return item;
}

SmcLevelItem SmcLevelItem::fromPool(const json& e) {
  SmcLevelItem item;
  // Setting both ends to the same value is what makes priceText print one price instead of a
  // range.
  item.low = item.high = num(e, "level").value_or(0);
  const auto d = num(e, "distancePct");
  item.distancePct = d.value_or(0);
  const std::string side = asString(at(e, "side"));
  // A pool with no distance reads as at the price (above it); a buy-side pool stands above it.
  item.isAbove = item.distancePct >= 0 || side == "buy";
  std::string note = side;
  if (const auto touches = whole(e, "touches")) {
    // With side "buy" and 3 touches the note reads "buy · 3 touches"; without a touch count it is
    // the side alone.
    note += " \u00b7 " + std::to_string(*touches) + " touches";
  }
  item.note = note;
  item.isUsed = isFalse(at(e, "unswept"));
  return item;
}

std::string SmcLevelItem::priceText() const {
  if (low != high) return smcFmt(low) + " \u2013 " + smcFmt(high);
  return smcFmt(low);
}

std::vector<json> smcListEntries(const SmcRow& row) {
  std::vector<json> out;
  // The temporary key string lives until the end of this statement, long enough for the lookup.
  const json* list = row.at(SmcConceptX::listKey(row.kind).c_str());
  if (list == nullptr || !list->is_array()) return out;
  for (const json& e : *list) {
    if (e.is_object()) out.push_back(e);
  }
  return out;
}

std::vector<SmcLevelItem> smcDetailLevels(const SmcRow& row) {
  std::vector<SmcLevelItem> items;
  const bool pool = row.kind == SmcConcept::liquidity;
  for (const json& e : smcListEntries(row)) {
    items.push_back(pool ? SmcLevelItem::fromPool(e) : SmcLevelItem::fromZone(e));
  }
  // Compares sizes without sign, so -1.2 comes before 1.5. The stable sort keeps list order for
  // equal distances.
  std::stable_sort(items.begin(), items.end(), [](const SmcLevelItem& a, const SmcLevelItem& b) {
    return std::fabs(a.distancePct) < std::fabs(b.distancePct);
  });
  // Has to follow the sort, so that the six nearest levels remain and not the first six of the
  // list.
  if (items.size() > 6) items.resize(6);
  return items;
}

std::string smcSectionTitle(SmcConcept kind) {
  switch (kind) {
    case SmcConcept::structure:
      return "STRUCTURE";
    case SmcConcept::liquidity:
      return "LIQUIDITY POOLS";
    case SmcConcept::orderBlocks:
      return "ORDER BLOCKS";
    case SmcConcept::fvg:
      return "FAIR VALUE GAPS";
    case SmcConcept::zones:
      return "SUPPLY & DEMAND ZONES";
    case SmcConcept::falseBreakout:
      return "TRAPS";
    case SmcConcept::sweep:
      return "SWEEPS";
  }
  return "";
}

std::vector<SmcStat> smcEventStats(const json& e, bool sweep) {
  // Any kind other than exactly "bullish", a missing one included, takes the loss tone.
  const SmcTone tone = asString(at(e, "kind")) == "bullish" ? SmcTone::gain : SmcTone::loss;
  std::vector<SmcStat> out;
  out.push_back({"LEVEL", smcFmt(num(e, "level")), tone});
  out.push_back({"PIERCE", smcPct(num(e, "piercePct").value_or(0), 2), std::nullopt});
  if (sweep) {
    out.push_back({"WICK", smcPct(num(e, "wickFrac").value_or(0) * 100, 0), std::nullopt});
  } else {
    out.push_back({"RECLAIM", intOrDash(whole(e, "reclaimBars")) + " bar", std::nullopt});
  }
  out.push_back({"AGO", intOrDash(whole(e, "barsAgo")), std::nullopt});
  return out;
}

std::vector<SmcStat> smcStructureStats(const SmcRow& row) {
  const std::string trend = asString(row.at("trend"));
  return {{"TREND", trend.empty() ? "\u2014" : smcTitleCase(trend), std::nullopt},
          {"BROKEN LEVEL", smcFmt(asDouble(row.at("brokenLevel"))), std::nullopt},
          {"BARS SINCE", intOrDash(asInt(row.at("barsSinceBreak"))), std::nullopt}};
}

std::vector<SmcStat> smcSwingStats(const SmcRow& row) {
  return {{"LAST SWING HIGH", smcFmt(asDouble(row.at("lastSwingHigh"))), SmcTone::gain},
          {"LAST SWING LOW", smcFmt(asDouble(row.at("lastSwingLow"))), SmcTone::loss}};
}

std::vector<SmcLegendEntry> smcLegend(SmcConcept kind) {
  switch (kind) {
    case SmcConcept::structure:
      return {{"Swings", SmcTone::brand, false}, {"Broken", SmcTone::loss, true}};
    case SmcConcept::liquidity:
      return {{"Buy-side", SmcTone::gain, false}, {"Sell-side", SmcTone::loss, false}};
    case SmcConcept::orderBlocks:
    case SmcConcept::zones:
      return {{"Demand", SmcTone::gain, false}, {"Supply", SmcTone::loss, false}};
    case SmcConcept::fvg:
      return {{"Bullish", SmcTone::gain, false}, {"Bearish", SmcTone::loss, false}};
    case SmcConcept::falseBreakout:
    case SmcConcept::sweep:
      return {{"Level", SmcTone::brand, true}};
  }
  return {};
}

std::pair<double, double> smcStaggerInterval(int index) {
  // Each index starts 0.06 later and runs for 0.5, with caps at 0.6 and 1.0: index 0 gives 0 to
  // 0.5, index 4 gives 0.24 to 0.74, and from index 10 on it is 0.6 to 1.0. The index must not be
  // negative, or the start falls below 0.
  const double b = std::min(index * 0.06, 0.6);
  return {b, std::min(b + 0.5, 1.0)};
}

std::optional<std::int64_t> smcTotal(SmcConcept kind, const std::optional<SmcResponse>& r) {
  if (!r) return std::nullopt;
  // Without counts the total is just the number of rows in this response.
  if (r->counts.empty()) return static_cast<std::int64_t>(r->rows.size());
  std::int64_t sum = 0;
  // Adds up the concept's own buckets only: counts of 12 and 5 give 17, a bucket without a count
  // adds 0, and counts under other keys are left out.
  for (const SmcBucket& b : SmcConceptX::buckets(kind)) sum += r->count(b.value).value_or(0);
  return sum;
}

std::string smcDeskCountLabel(SmcConcept kind, std::size_t count) {
  return std::to_string(count) + (count == 1 ? " stock " : " stocks ") + SmcConceptX::phrase(kind);
}

// The order of the entries is the order of the columns. Each entry's width and priority go to
// deskFitColumnIndices through smcDeskColumnsFor; Stock alone has no width of its own.
std::vector<SmcColSpec> smcDeskColumnSpecs(SmcConcept kind) {
  const std::string above = "Plus means it sits above price";
  std::vector<SmcColSpec> out = {
      {SmcColKey::stock, "Stock", std::nullopt, 0},
      {SmcColKey::ltp, "LTP", 92, 0, true},
      {SmcColKey::change, "Change", 92, 2, true},
      {SmcColKey::signal, "Signal", 108, 0, true},
  };
  switch (kind) {
    case SmcConcept::structure:
      out.push_back({SmcColKey::brokenLevel, "Broken level", 104, 1, true});
      out.push_back({SmcColKey::distance, "Distance", 90, 1, true});
      out.push_back({SmcColKey::days, "Days", 90, 2, true});
      // A spacer carries the same priority as the column after it, here Trend, so that the fitting
      // sees the two as equals. Keep them in step when changing either.
      out.push_back({SmcColKey::spacer, "", 16, 3});
      out.push_back({SmcColKey::trend, "Trend", 90, 3});
      break;
    case SmcConcept::liquidity:
      out.push_back({SmcColKey::nearestPool, "Nearest pool", 108, 1, true});
      out.push_back({SmcColKey::distance, "Distance", 90, 1, true, above});
      out.push_back({SmcColKey::touches, "Touches", 80, 2, true});
      break;
    case SmcConcept::orderBlocks:
    case SmcConcept::fvg:
    case SmcConcept::zones: {
      const char* band = kind == SmcConcept::orderBlocks ? "Block"
                         : kind == SmcConcept::fvg       ? "Gap"
                                                         : "Zone";
      out.push_back({SmcColKey::band, band, 130, 1, true});
      out.push_back({SmcColKey::distance, "Distance", 90, 1, true, above});
      if (kind == SmcConcept::orderBlocks) {
        out.push_back({SmcColKey::impulse, "Impulse", 84, 2, true});
      } else if (kind == SmcConcept::fvg) {
        out.push_back({SmcColKey::filled, "Filled", 80, 2, true});
      } else {
        out.push_back({SmcColKey::spacer, "", 16, 2});
        out.push_back({SmcColKey::pattern, "Pattern", 140, 2});
      }
      break;
    }
    case SmcConcept::falseBreakout:
    case SmcConcept::sweep: {
      const bool sweep = kind == SmcConcept::sweep;
      out.push_back({SmcColKey::level, "Level", 96, 1, true});
      if (sweep) out.push_back({SmcColKey::wick, "Wick", 72, 1, true});
      // A sweep also has a Wick column at priority 1, and its Pierce ranks at 3; a trap has no
      // Wick, and its Pierce ranks at 1.
      out.push_back({SmcColKey::pierce, "Pierce", 80, sweep ? 3 : 1, true});
      out.push_back({SmcColKey::days, "Days", 84, 2, true});
      break;
    }
  }
  out.push_back({SmcColKey::spacer, "", 16, 4});
  out.push_back({SmcColKey::sector, "Sector", 130, 4});
  return out;
}

std::vector<SmcColSpec> smcDeskColumnsFor(SmcConcept kind, double width) {
  const std::vector<SmcColSpec> all = smcDeskColumnSpecs(kind);
  std::vector<DeskFitColumn> fit;
  // Needs one entry per spec, in the same order, because the returned indices are used to look up
  // the specs in all.
  for (const SmcColSpec& c : all) fit.push_back({c.width, c.priority});
  std::vector<SmcColSpec> out;
  for (std::size_t i : deskFitColumnIndices(fit, width, 160)) out.push_back(all[i]);
  return out;
}

std::string smcDeskBand(const json& map) {
  const auto low = num(map, "low"), high = num(map, "high");
  // A single dash stands for a band with no ends at all. If one end is known, the other shows as a
  // dash beside it.
  if (!low && !high) return "-";
  return deskEnd(low) + " to " + deskEnd(high);
}

std::string smcPct0(std::optional<double> value) {
  if (!value) return "-";
  return smcPct(*value, 0);
}

std::string smcIntText(std::optional<double> value) {
  if (!value) return "-";
  // Cuts toward zero, so 4.9 gives "4" and -4.9 gives "-4". The value must be finite and fit in 64
  // bits, as the cast is undefined otherwise.
  return std::to_string(static_cast<std::int64_t>(std::trunc(*value)));
}

std::optional<std::string> smcDeskLabel(const SmcRow& row,
                                        const std::optional<std::string>& label) {
  if (!label || label->empty()) return label;
  // rfind from position 0 tests whether the label starts with the bucket. Structure lines are
  // labelled that way: "BOS" followed by two spaces and a price keeps the price and swaps "BOS"
  // for the bucket's label. The empty check matters, since an empty bucket would match any label.
  if (!row.bucket.empty() && label->rfind(row.bucket, 0) == 0) {
    return smcDeskSentence(smcBucketLabel(row)) + label->substr(row.bucket.size());
  }
  return smcDeskSentence(smcTitleCase(*label));
}

std::optional<std::string> smcCalloutTooltip(const SmcRow& row) {
  const SmcBucket* b = smcBucketOf(row);
  if (b == nullptr) return std::nullopt;
  // Works on a copy, so the shared bucket entry keeps its wording.
  std::string hint = b->hint;
  const std::string dot = " \u00b7 ";
  for (std::size_t at = hint.find(dot); at != std::string::npos; at = hint.find(dot, at)) {
    // Turns "A · B" into "A: B". The search can go on from the same position because the new text
    // holds no dot; the length is counted in bytes, which dot.size() gives.
    hint.replace(at, dot.size(), ": ");
  }
  return plainCopy(hint);
}

std::vector<SmcDeskLevel> smcDeskLevels(const SmcRow& row, const std::string& key, bool pool) {
  std::vector<json> levels;
  const json* list = row.at(key.c_str());
  if (list != nullptr && list->is_array()) {
    for (const json& e : *list) {
      if (e.is_object()) levels.push_back(e);
    }
  }
  auto distanceOf = [](const json& e) {
    const auto d = num(e, "distancePct");
    return d ? std::fabs(*d) : 1e9;
  };
  std::stable_sort(levels.begin(), levels.end(),
                   [&](const json& a, const json& b) { return distanceOf(a) < distanceOf(b); });
  if (levels.size() > 6) levels.resize(6);
  std::vector<SmcDeskLevel> out;
  for (const json& e : levels) {
    SmcDeskLevel l;
    const double d = num(e, "distancePct").value_or(0);
    const std::string side = asString(at(e, "side"));
    // A level without a distance reads as 0 and so counts as above. The side matters only for
    // pools: a buy-side pool counts as above even at a negative distance.
    l.above = d >= 0 || (pool && side == "buy");
    std::string caption;
    if (pool) {
      l.main = DeskFormat::price(num(e, "level").value_or(0));
      if (side == "buy") {
        caption = "Buy-side";
      } else if (!side.empty()) {
        caption = "Sell-side";
      }
      if (const auto touches = whole(e, "touches")) {
        // The comma is added only after a side, giving "Buy-side, 3 touches" or just "3 touches".
        if (!caption.empty()) caption += ", ";
        caption += std::to_string(*touches) + " touches";
      }
      l.used = isFalse(at(e, "unswept"));
    } else {
      l.main = smcDeskBand(e);
      caption = firstText(e, {"pattern", "kind", "type"});
      l.used = isTrue(at(e, "mitigated")) || isTrue(at(e, "filled")) || isTrue(at(e, "tested"));
    }
    if (!caption.empty()) l.caption = smcDeskSentence(smcTitleCase(caption));
    l.distance = deskPct1(d);
    out.push_back(std::move(l));
  }
  return out;
}

std::vector<std::vector<SmcDeskFact>> smcDeskEvents(const SmcRow& row, bool sweep) {
  std::vector<std::vector<SmcDeskFact>> out;
  const json* list = row.at(sweep ? "sweeps" : "traps");
  if (list == nullptr || !list->is_array()) return out;
  for (const json& e : *list) {
    if (!e.is_object()) continue;
    // Counts the events already built, so entries that are not objects take no place among the
    // four. The list is not sorted: the first four in its own order are shown.
    if (out.size() == 4) break;
    // Surrounding blanks are trimmed before the comparison, which smcEventStats does not do.
    const bool bullish = trimmed(asString(at(e, "kind"))) == "bullish";
    const auto level = num(e, "level");
    std::vector<SmcDeskFact> facts;
    facts.push_back(
        {bullish ? (sweep ? "Low swept" : "Bear trap") : (sweep ? "High swept" : "Bull trap"),
         level && *level != 0 ? DeskFormat::price(*level) : "-",
         bullish ? SmcTone::gain : SmcTone::loss});
    facts.push_back({"Pierce", smcPct(num(e, "piercePct").value_or(0), 2), std::nullopt});
    if (sweep) {
      facts.push_back({"Wick", smcPct(num(e, "wickFrac").value_or(0) * 100, 0), std::nullopt});
    } else {
      const auto reclaim = whole(e, "reclaimBars");
      facts.push_back({"Reclaimed", (reclaim ? std::to_string(*reclaim) : std::string("-")) + "d",
                       std::nullopt});
    }
    const auto ago = whole(e, "barsAgo");
    facts.push_back({"Days ago", ago ? std::to_string(*ago) : "-", std::nullopt});
    out.push_back(std::move(facts));
  }
  return out;
}

std::vector<SmcDeskFact> smcDeskStructureFacts(const SmcRow& row) {
  const std::string trend = asString(row.at("trend"));
  const auto distance = asDouble(row.at("distancePct"));
  // A distance that is missing or exactly 0 keeps the neutral tone, unlike distanceStat, where a
  // missing one has no tone and 0 is a gain.
  std::optional<SmcTone> tone = SmcTone::neutral;
  if (distance && *distance > 0) tone = SmcTone::gain;
  if (distance && *distance < 0) tone = SmcTone::loss;
  // Read as a double so that smcIntText can cut off any fraction and show a dash when the count is
  // missing.
  const auto days = asDouble(row.at("barsSinceBreak"));
  return {{"Trend", trend.empty() ? "-" : smcTitleCase(trend), std::nullopt},
          {"Broken level", deskPriceC(asDouble(row.at("brokenLevel"))), std::nullopt},
          {"Distance", deskPct1(distance), tone},
          {"Days since", smcIntText(days), std::nullopt},
          {"Last swing high", deskPriceC(asDouble(row.at("lastSwingHigh"))), SmcTone::gain},
          {"Last swing low", deskPriceC(asDouble(row.at("lastSwingLow"))), SmcTone::loss}};
}

}  // namespace veltaro
