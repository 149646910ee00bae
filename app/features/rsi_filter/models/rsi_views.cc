/*
 * Turns RSI values, scan queries and the offered discovery data into the words, tones, icon names
 * and column lists that the screens show. Nothing here keeps state between calls, and a null
 * discovery is accepted wherever one is passed by pointer. A zone is described either from a
 * number, by fixed bounds, or from its key, where an unknown key gets a neutral answer. The result
 * title and the empty card test the query's filters in a set order, so the first one present
 * decides the text.
 */
#include "app/features/rsi_filter/models/rsi_views.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

namespace veltaro::rsi_filter {

namespace {

// The cast to unsigned char is needed because tolower on a negative char is undefined.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string whole(double v) {
  return plainFixed(v, 0);
}

// rfind from position 0 can match only at the start, so the rest of the text is not searched; an
// absent value does not match.
bool startsWith(const std::optional<std::string>& s, const char* prefix) {
  return s && s->rfind(prefix, 0) == 0;
}

}  // namespace

// Exactly 70 is still amber because the first test is strict, while 50 and 30 belong to the band
// above them. NaN fails each comparison and so reaches the last return.
RsiTone rsiTone(double rsi) {
  if (rsi > 70) return RsiTone::loss;
  if (rsi >= 50) return RsiTone::amber;
  if (rsi >= 30) return RsiTone::info;
  return RsiTone::gain;
}

// The bounds must stay those of rsiTone, or the word and the colour of one value would disagree.
// rsiRowFacts also counts these words to decide on the Zone column.
std::string rsiZoneWord(double rsi) {
  if (rsi > 70) return "Overbought";
  if (rsi >= 50) return "Strong";
  if (rsi >= 30) return "Weak";
  return "Oversold";
}

// An unknown key gets the brand tone; rsiGauge relies on this when it passes an empty key for no
// zone.
RsiTone zoneTone(const std::string& key) {
  if (key == "overbought") return RsiTone::loss;
  if (key == "bullish_zone") return RsiTone::amber;
  if (key == "bearish_zone") return RsiTone::info;
  if (key == "oversold") return RsiTone::gain;
  return RsiTone::brand;
}

std::string zoneIcon(const std::string& key) {
  if (key == "overbought") return "chevrons-up";
  if (key == "bullish_zone") return "arrow-up";
  if (key == "bearish_zone") return "arrow-down";
  if (key == "oversold") return "chevrons-down";
  return "activity";
}

std::string zoneReadingIcon(const RsiZone* zone) {
  return zoneIcon(zone ? zone->key : std::string());
}

// An optional without a value is unequal to each of these texts, so an absent key reaches the last
// return just as `none` does.
RsiTone divergenceTone(const std::optional<std::string>& key) {
  if (key == "bullish_divergence" || key == "bullish_confirmation") return RsiTone::gain;
  if (key == "bearish_divergence" || key == "bearish_confirmation") return RsiTone::loss;
  return RsiTone::tertiary;
}

std::string divergenceIcon(const std::optional<std::string>& key) {
  if (key == "bullish_divergence" || key == "bullish_confirmation") return "trending-up";
  if (key == "bearish_divergence" || key == "bearish_confirmation") return "trending-down";
  // Unlike the tone, the icon tells `none` apart from an absent or unknown key.
  if (key == "none") return "minus";
  return "signal";
}

// Collects characters up to an underscore, then appends the piece with its first letter raised.
// Empty pieces are dropped, so `a__b_` reads `A B`, and a key of underscores alone gives an empty
// text.
std::string prettyKey(const std::optional<std::string>& key) {
  if (!key || key->empty()) return "No divergence preference";
  std::string out, piece;
  auto flush = [&] {
    if (piece.empty()) return;
    piece[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(piece[0])));
    if (!out.empty()) out += ' ';
    out += piece;
    piece.clear();
  };
  for (char c : *key) {
    if (c == '_') {
      flush();
    } else {
      piece += c;
    }
  }
  // The last piece has no underscore after it and would be lost without this call.
  flush();
  return out;
}

// Both bounds are inclusive, so with zones 30..50 and 50..70 a value of 50 belongs to whichever is
// listed first. The result points into `discovery` and lives no longer than it.
const RsiZone* zoneHolding(const RsiDiscovery* discovery, double rsi) {
  if (!discovery) return nullptr;
  for (const RsiZone& z : discovery->zones) {
    if (z.min <= rsi && z.max >= rsi) return &z;
  }
  return nullptr;
}

std::string rsiCrossLabel(const RsiCrossing& crossing) {
  if (crossing.key == "into_oversold") return "Below 30";
  if (crossing.key == "out_of_oversold") return "Back above 30";
  if (crossing.key == "into_overbought") return "Above 70";
  if (crossing.key == "out_of_overbought") return "Back below 70";
  return crossing.shortLabel();
}

std::string rsiResultTitle(std::int64_t count, const RsiScanQuery& q,
                           const RsiDiscovery* discovery) {
  const std::string n = std::to_string(count);
  const std::string noun = count == 1 ? "stock" : "stocks";
  // A crossing outranks a custom range, which outranks a zone. An empty crossing key counts as
  // none.
  if (q.crossingKey && !q.crossingKey->empty()) {
    const RsiCrossing* c = discovery ? discovery->crossingByKey(q.crossingKey) : nullptr;
    // The label is lower-cased because it lands inside a sentence: `Below 30` with a count of 1
    // gives `1 stock crossed below 30`.
    if (c) return n + " " + noun + " crossed " + lower(rsiCrossLabel(*c));
    return n + " " + noun + " crossed a level";
  }
  if (q.useCustomRange) return n + " " + noun + ", RSI " + whole(q.min) + " to " + whole(q.max);
  const std::string zone = q.zoneKey.value_or("");
  if (zone == "oversold") return n + " oversold " + noun;
  if (zone == "overbought") return n + " overbought " + noun;
  if (zone == "bullish_zone") return n + " " + noun + " in bullish zone";
  if (zone == "bearish_zone") return n + " " + noun + " in bearish zone";
  return n + " " + noun;
}

std::string rsiTimeframeLabel(const std::string& key) {
  std::string label = key;
  if (!label.empty()) {
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  }
  return label;
}

std::string rsiSortLabel(RsiSort sort) {
  switch (sort) {
    case RsiSort::rsiAsc:
      return "Lowest RSI";
    case RsiSort::rsiDesc:
      return "Highest RSI";
    case RsiSort::strength:
      return "Strongest";
    case RsiSort::rsiChange:
      return "Biggest move";
    case RsiSort::changeDesc:
      return "Top gainers";
    case RsiSort::changeAsc:
      return "Top losers";
    case RsiSort::turnover:
      return "Most traded";
  }
  // Reached only by a value outside the enum; without a default label a compiler can warn when a
  // new sort has no case.
  return {};
}

// The four known keys get fixed figures whatever bounds the zone carries; another key shows the
// zone's own range.
std::string rsiZoneHeadline(const RsiZone& zone) {
  if (zone.key == "overbought") return "RSI > 70";
  if (zone.key == "bullish_zone") return "RSI 50-70";
  if (zone.key == "bearish_zone") return "RSI 30-50";
  if (zone.key == "oversold") return "RSI < 30";
  return "RSI " + zone.rangeLabel();
}

std::string rsiPeriodSubtitle(std::int64_t period) {
  switch (period) {
    case 9:
      return "Short-term";
    case 14:
      return "Standard default";
    case 21:
      return "Medium-term";
    case 50:
      return "Long-term";
    default:
      return "RSI lookback";
  }
}

std::string rsiAdvancedSummary(const RsiScanQuery& q) {
  std::vector<std::string> parts{"RSI " + std::to_string(q.period), q.timeframe};
  if (q.useCustomRange) parts.push_back("range " + whole(q.min) + "\u2013" + whole(q.max));
  if (q.divergenceKey) parts.push_back("divergence");
  if (q.minVolume) parts.push_back("min volume");
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : " \u00b7 ") + part;
  return out;
}

RsiGaugeReading rsiGauge(const RsiDiscovery* d, const RsiScanQuery& q) {
  // A custom range wins even when a zone key is still set beside it. A range of 30 to 70 points
  // the needle at 50, and the clamp keeps it on the 0..100 dial for bounds beyond that.
  if (q.useCustomRange) {
    return {.value = std::clamp((q.min + q.max) / 2, 0.0, 100.0),
            .label = "RSI " + whole(q.min) + "-" + whole(q.max),
            .tone = RsiTone::brand};
  }
  const RsiZone* zone = d ? d->zoneByKey(q.zoneKey) : nullptr;
  if (zone == nullptr) return {.value = 50, .label = "Select zone", .tone = zoneTone("")};
  return {.value = std::clamp((zone->min + zone->max) / 2, 0.0, 100.0),
          .label = zone->friendlyName(),
          .tone = zoneTone(zone->key)};
}

RsiChangeMark rsiChangeMark(double change) {
  const std::string text = plainFixed(std::fabs(change), 1);
  // Works on the rounded text, so a tiny move does not show as `0.0` with a direction: 0.04 reads
  // `flat`, while -1.26 reads `1.3` with `up` false.
  if (text.find_first_not_of("0.") == std::string::npos) return {.text = "flat", .flat = true};
  return {.text = text, .up = change > 0};
}

// The filters are tested in the order crossing, divergence, volume, custom range, sector.
// relaxNarrowestFilter in the notifier drops them in that same order, so a change on one side must
// be made on the other, or the button would name a step it does not take.
RsiEmptyCopy rsiEmptyCopy(const RsiScanQuery& q, const RsiDiscovery* d) {
  const RsiZone* zone = d ? d->zoneByKey(q.zoneKey) : nullptr;
  const std::optional<std::string> zonePhrase =
      zone ? std::optional<std::string>(lower(zone->friendlyName())) : std::nullopt;
  if (q.crossingKey) {
    const RsiCrossing* c = d ? d->crossingByKey(q.crossingKey) : nullptr;
    return {"arrow-right-left", "Nothing has crossed yet",
            c ? "No stock has " + lower(c->shortLabel()) + " today."
              : "No stock has crossed that level today.",
            "Show all stocks", "Crossings appear as the market moves."};
  }
  if (q.divergenceKey) {
    return {startsWith(q.divergenceKey, "bullish") ? "trending-up" : "trending-down",
            "No divergence right now", "Price and momentum agree across the market.",
            "Clear this signal", "This is a rare signal \u2014 often none all day."};
  }
  if (q.minVolume) {
    return {"chart-column", "Nothing this actively traded", "No match above your volume floor.",
            "Lower the volume", std::nullopt};
  }
  if (q.useCustomRange) {
    return {"sliders-horizontal", "No stock in that range",
            "Nothing sits between RSI " + whole(q.min) + " and " + whole(q.max) + ".",
            "Widen the range", std::nullopt};
  }
  if (q.sectorSlug) {
    // The message names sector and zone only when both are found; the title needs the sector
    // alone.
    const RsiSector* s = d ? d->sectorBySlug(q.sectorSlug) : nullptr;
    return {"layers", s ? "No " + s->displayName + " match" : "Nothing in this sector",
            s && zonePhrase ? "No " + s->displayName + " stock is " + *zonePhrase + " right now."
                            : "No stock in this sector matches right now.",
            "Search all sectors", "Other sectors may still have matches."};
  }
  return {"search-x", "No matches right now",
          zonePhrase ? "No stock is " + *zonePhrase + " at the moment."
                     : "No stock matches this filter.",
          "Reset filters", std::nullopt};
}

// Compares with the exact action texts that rsiEmptyCopy writes, so a rewording there must be
// repeated here. A text without a match comes back unchanged.
std::string rsiDeskEmptyAction(const std::string& phone) {
  if (phone == "Show all stocks") return "All stocks";
  if (phone == "Clear this signal") return "Any divergence";
  if (phone == "Lower the volume") return "Any volume";
  if (phone == "Widen the range") return "Widen range";
  if (phone == "Search all sectors") return "All sectors";
  if (phone == "Reset filters") return "Reset";
  return phone;
}

std::pair<double, double> rsiRangeWithFrom(std::optional<double> from, double max) {
  return {from.value_or(0.0), max};
}

std::pair<double, double> rsiRangeWithTo(double min, std::optional<double> to) {
  return {min, to.value_or(100.0)};
}

RsiRowFacts rsiRowFacts(const std::vector<RsiStockResult>& rows) {
  RsiRowFacts f;
  // The set keeps each zone word once: rows at 55 and 65 are both `Strong` and make one zone, rows
  // at 25 and 55 make two.
  std::set<std::string> words;
  for (const auto& r : rows) {
    // One row is enough to turn a fact on for the whole table; without rows all three stay false.
    f.live = f.live || r.previousRsi.has_value() || r.ltp.has_value();
    f.divergence = f.divergence || r.hasDivergence();
    words.insert(rsiZoneWord(r.rsi));
  }
  f.manyZones = words.size() > 1;
  return f;
}

// The order of the pushes is the order on screen. With no fact set the table is Stock, Sector and
// RSI; live rows replace Sector with price and change, and add the RSI move, volume and turnover.
std::vector<RsiColumnSpec> rsiColumnSpecs(const RsiRowFacts& f, std::int64_t period) {
  std::vector<RsiColumnSpec> out{{"Stock", 0, 0}};
  if (!f.live) out.push_back({"Sector", 170, 3});
  if (f.live) {
    out.push_back({"LTP", 92, 1});
    out.push_back({"Change", 92, 1});
  }
  out.push_back({"RSI " + std::to_string(period), 112, 0});
  if (f.live) out.push_back({"RSI ch", 76, 2});
  if (f.manyZones) out.push_back({"Zone", 100, 2});
  if (f.divergence) out.push_back({"Divergence", 108, 3});
  if (f.live) {
    out.push_back({"Vol", 92, 4});
    out.push_back({"Turnover", 104, 5});
  }
  return out;
}

}  // namespace veltaro::rsi_filter
