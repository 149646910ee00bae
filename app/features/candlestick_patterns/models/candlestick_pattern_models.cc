/*
 * Turns loosely shaped JSON replies into candlestick records and supplies the labels, colours and
 * readings shown with them. For hits, extractHits seeds a HitFallbacks from the top of the reply
 * and hands each element to Collector::parse, which recurses through wrappers, passing down what
 * each level knows, until CandlestickPatternHit::fromJson builds a leaf. A value found closer to
 * the hit generally beats one from further out, and the scan's own key and bias come last. Repeats
 * are dropped only after the whole reply is walked, so the order of the walk decides which copy
 * survives. The lookup tables are function-level constants built on first use and never changed.
 */
#include "app/features/candlestick_patterns/models/candlestick_pattern_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "app/core/models/json_values.h"
#include "app/core/theme/app_colors.h"
#include "app/core/utils/text.h"
#include "app/features/candlestick_patterns/utils/pattern_visuals.h"

namespace veltaro::candlestick {

using nlohmann::json;

namespace {

// Folds "no such member" and JSON null into one case, so the result of member() can be passed
// straight in without a pointer check first.
bool missing(const json* v) {
  return v == nullptr || v->is_null();
}

// The first of `keys` that is present and not null.
const json* firstPresent(const json& object, std::initializer_list<std::string_view> keys) {
  // The order of the keys is their priority. An empty text counts as present here and ends the
  // search, whereas readText moves on to the next key.
  for (std::string_view key : keys) {
    const json* v = member(object, key);
    if (!missing(v)) return v;
  }
  return nullptr;
}

std::string upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so a byte of a multi-byte character
  // must go through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. `from` must not be empty: an empty text is found at every position and the
// loop would not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Only a JSON boolean counts: the text "true" or the number 1 reads as false, as does an absent
// member.
bool isTrue(const json& object, std::string_view key) {
  const json* v = member(object, key);
  return v != nullptr && v->is_boolean() && v->get<bool>();
}

// A reply-level text (a symbol, a company, a sector): a text or a number, trimmed; any other
// kind of value is read as absent rather than failing the reply.
std::optional<std::string> levelText(const json& object, std::string_view key) {
  const json* v = member(object, key);
  if (v == nullptr || !(v->is_string() || v->is_number())) return std::nullopt;
  return asString(v);
}

// A stock's own date for the hits under it: the date it carries, else the one given.
std::optional<PatternDate> levelDate(const json& object, const std::optional<PatternDate>& given) {
  // readPatternDate gives none both for an absent date and for one that does not parse, so an
  // unreadable date also takes the given one.
  auto own = readPatternDate(member(object, "date"));
  return own ? own : given;
}

// The first array under one of the hit-array keys.
const json* hitArray(const json& object) {
  // A value of another kind is passed over, but an empty array ends the search: with an empty
  // "stocks" and a filled "data", the empty one is returned.
  for (std::string_view key :
       {"stocks", "matches", "content", "items", "signals", "data", "symbols"}) {
    const json* v = member(object, key);
    if (v != nullptr && v->is_array()) return v;
  }
  return nullptr;
}

// Gathers the hits of one reply while parse walks it. `fallbackKey` is a reference, so the
// optional it was built from must outlive the collector; extractHits keeps both within one call.
struct Collector {
  const std::optional<std::string>& fallbackKey;
  std::optional<CandlestickBias> fallbackBias;
  std::vector<CandlestickPatternHit> hits;

  // The bias a level's own word gives, else the given one, else the one its key implies.
  static std::optional<CandlestickBias> levelBias(const json* word,
                                                  std::optional<CandlestickBias> given,
                                                  const std::optional<std::string>& key) {
    // An unrecognised word counts as no word and lets the next source decide, while "neutral" is a
    // real answer and stops here. With no usable word, no given bias and the key "hammer", the
    // result is bullish.
    const CandlestickBias own = biasFromWire(word);
    if (own != CandlestickBias::unknown) return own;
    if (given) return given;
    if (key) {
      const CandlestickBias implied = biasForPatternKey(*key);
      if (implied != CandlestickBias::unknown) return implied;
    }
    // None rather than unknown, so that a leaf can still tell that nothing was found and take the
    // scan's bias.
    return std::nullopt;
  }

  // Sorts an element into one of three shapes: a stock with its own list of patterns, a wrapper
  // around an array of further elements, or a single hit. The first two recurse with updated
  // fallbacks; the last is built and stored. Anything that is not an object is ignored.
  void parse(const json& element, const HitFallbacks& given) {
    if (!element.is_object()) return;
    std::optional<std::string> ownKey;
    if (const json* k = firstPresent(element, {"key", "patternKey", "pattern"})) {
      std::string text = asString(k);
      if (!text.empty()) ownKey = std::move(text);
    }
    if (!ownKey) ownKey = given.patternKey;
    const std::optional<CandlestickBias> ownBias =
        levelBias(member(element, "bias"), given.bias, ownKey);

    const json* patterns = member(element, "patterns");
    const json* symbol = member(element, "symbol");
    // Only a stock that names its symbol is unfolded this way. Each entry of the list becomes a
    // hit of its own, and the stock itself adds none, even if no entry is an object.
    if (patterns != nullptr && patterns->is_array() && !patterns->empty() && !missing(symbol)) {
      // The copy must lose "patterns": each merged entry goes back through parse, and with the
      // list and the symbol still in it the same branch would be taken without end.
      json stock = element;
      stock.erase("patterns");
      // Key and bias are those from outside, not the stock's own, because the stock's own values
      // already travel inside the merged object.
      HitFallbacks inner{.patternKey = given.patternKey,
                         .symbol = levelText(element, "symbol"),
                         .bias = given.bias,
                         .companyName = levelText(element, "companyName"),
                         .sector = levelText(element, "sector"),
                         .date = levelDate(element, given.date)};
      for (const json& p : *patterns) {
        if (!p.is_object()) continue;
        json merged = stock;
        // The pattern's fields overwrite the stock's. A stock with close 100 and the patterns
        // {"key": "doji"} and {"key": "hammer", "close": 101} gives two hits, closing at 100 and
        // 101. A null overwrites as well; for symbol, company, sector and date the copies in
        // `inner` then step in.
        for (auto it = p.begin(); it != p.end(); ++it) merged[it.key()] = it.value();
        parse(merged, inner);
      }
      return;
    }
    // An object with a filled array and no symbol is a wrapper. {"pattern": "hammer", "stocks":
    // [{"symbol": "abc"}]} with no outer bias passes the key "hammer" and its implied bullish bias
    // down, giving one bullish hit for ABC. With a symbol present the object is treated as a hit,
    // whatever arrays it holds.
    const json* array = hitArray(element);
    if (array != nullptr && !array->empty() && missing(symbol)) {
      HitFallbacks inner{.patternKey = ownKey,
                         .symbol = given.symbol,
                         .bias = ownBias,
                         .companyName = given.companyName,
                         .sector = given.sector,
                         .date = levelDate(element, given.date)};
      for (const json& e : *array) parse(e, inner);
      return;
    }
    // The element's own key needs no copying, since fromJson reads it from the element. The scan's
    // key and bias enter only here, after every enclosing level had its chance.
    HitFallbacks leaf = given;
    leaf.patternKey = given.patternKey ? given.patternKey : fallbackKey;
    leaf.bias = ownBias ? ownBias : fallbackBias;
    CandlestickPatternHit hit = CandlestickPatternHit::fromJson(element, leaf);
    // An object without a symbol, its own or inherited, is no hit; an empty wrapper normally ends
    // here.
    if (!hit.symbol.empty()) hits.push_back(std::move(hit));
  }
};

// The date part of the key that finds repeats. The text for an undated hit can't equal a number,
// so undated hits match one another but never a dated one.
std::string dateKey(const std::optional<PatternDate>& d) {
  if (!d) return "\x01none";
  return std::to_string(
      std::chrono::duration_cast<std::chrono::microseconds>(d->moment.time_since_epoch()).count());
}

}  // namespace

// The order also matters to extractHits, which reads a reply's per-bias arrays in this sequence
// and keeps the first of equal hits.
const std::vector<CandlestickBias>& allBiases() {
  static const std::vector<CandlestickBias> all = {
      CandlestickBias::bullish, CandlestickBias::bearish, CandlestickBias::indecision,
      CandlestickBias::neutral, CandlestickBias::unknown};
  return all;
}

std::string biasLabel(CandlestickBias bias) {
  switch (bias) {
    case CandlestickBias::bullish:
      return "Bullish";
    case CandlestickBias::bearish:
      return "Bearish";
    case CandlestickBias::indecision:
      return "Indecision";
    case CandlestickBias::neutral:
      return "Neutral";
    case CandlestickBias::unknown:
      break;
  }
  return "Unknown";
}

// Derived from the display label, so rewording or translating a label would also change the member
// names extractHits looks for and the words biasFromWire must recognise.
std::string biasWire(CandlestickBias bias) {
  return asciiLower(biasLabel(bias));
}

Color biasColor(CandlestickBias bias) {
  switch (bias) {
    case CandlestickBias::bullish:
      return AppColors::gain();
    case CandlestickBias::bearish:
      return AppColors::loss();
    case CandlestickBias::indecision:
      return Color::hex(0xC98F0A);
    case CandlestickBias::neutral:
      return AppColors::info();
    case CandlestickBias::unknown:
      break;
  }
  return AppColors::textTertiary();
}

// extractHits also tries this table on group names, so a new word that equals a pattern key would
// set the bias of that pattern's group before biasForPatternKey is asked. "doji" is in both
// tables, with the same result.
CandlestickBias biasFromWire(std::string_view word) {
  static const std::map<std::string, CandlestickBias, std::less<>> words = {
      {"bull", CandlestickBias::bullish},          {"bullish", CandlestickBias::bullish},
      {"positive", CandlestickBias::bullish},      {"bear", CandlestickBias::bearish},
      {"bearish", CandlestickBias::bearish},       {"negative", CandlestickBias::bearish},
      {"indecision", CandlestickBias::indecision}, {"mixed", CandlestickBias::indecision},
      {"doji", CandlestickBias::indecision},       {"neutral", CandlestickBias::neutral}};
  auto it = words.find(asciiLower(trimmed(word)));
  return it == words.end() ? CandlestickBias::unknown : it->second;
}

CandlestickBias biasFromWire(const json* value) {
  if (missing(value)) return CandlestickBias::unknown;
  return biasFromWire(asString(value));
}

// insightFor covers the same set of keys; a new pattern needs an entry in both tables to get an
// implied bias as well as a reading.
CandlestickBias biasForPatternKey(std::string_view key) {
  static const std::map<std::string, CandlestickBias, std::less<>> keys = [] {
    std::map<std::string, CandlestickBias, std::less<>> out;
    for (const char* k :
         {"dragonfly_doji", "hammer", "inverted_hammer", "bullish_marubozu", "bullish_engulfing",
          "piercing", "bullish_harami", "tweezer_bottom", "rising_window", "three_white_soldiers"})
      out[k] = CandlestickBias::bullish;
    for (const char* k : {"gravestone_doji", "hanging_man", "shooting_star", "bearish_engulfing",
                          "dark_cloud", "bearish_harami"})
      out[k] = CandlestickBias::bearish;
    out["doji"] = CandlestickBias::indecision;
    return out;
  }();
  auto it = keys.find(key);
  return it == keys.end() ? CandlestickBias::unknown : it->second;
}

std::string formatPatternName(std::string_view key) {
  if (key.empty()) return "Pattern";
  std::string out;
  std::size_t start = 0;
  // Cuts at underscores and skips empty pieces. For "dark_cloud" (10 characters) the pieces are 0
  // to 4 and 5 to 10; `start` then becomes 11 and the loop ends. "_doji__star" gives "Doji Star".
  while (start <= key.size()) {
    std::size_t end = key.find('_', start);
    if (end == std::string_view::npos) end = key.size();
    if (end > start) {
      if (!out.empty()) out += ' ';
      out += capitalizeFirst(key.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

// Keeps looking past values that are null or whose text is empty, so a blank "name" does not hide
// a filled "label".
std::string readText(const json& object, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    const json* v = member(object, key);
    if (missing(v)) continue;
    std::string text = asString(v);
    if (!text.empty()) return text;
  }
  return {};
}

std::optional<std::string> optionalText(const json* value) {
  if (missing(value)) return std::nullopt;
  std::string text = asString(value);
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<double> toDouble(const json* value) {
  if (missing(value)) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  if (!value->is_string()) return std::nullopt;
  // The sign is dropped without dividing: "4.5%" is read as 4.5, the same as the number 4.5.
  const json text = replaceAll(value->get<std::string>(), "%", "");
  return asDouble(&text);
}

std::optional<std::int64_t> toInt(const json* value) {
  if (missing(value)) return std::nullopt;
  if (value->is_number()) return asInt(value);
  if (!value->is_string()) return std::nullopt;
  // Removes grouping commas, so "1,250" is read from "1250".
  const json text = replaceAll(value->get<std::string>(), ",", "");
  return asInt(&text);
}

std::vector<std::string> toTextList(const json* value) {
  return asStringList(value);
}

std::optional<double> normalizeConfidence(const json* value) {
  auto v = toDouble(value);
  if (!v) return std::nullopt;
  // Exactly 1 counts as a fraction and gives 100, while 1.5 stays 1.5. A score sent on the percent
  // scale must therefore be above 1 to pass unchanged: 0.5 becomes 50.
  return *v > 1 ? *v : *v * 100;
}

// The spaced forms must go first. Replacing the bare dash first would leave its surrounding blanks
// behind, with one before the comma and two after it.
std::string stripEmDash(std::string text) {
  text = replaceAll(std::move(text), " \u2014 ", ", ");
  text = replaceAll(std::move(text), "\u2014", ", ");
  text = replaceAll(std::move(text), " \u2013 ", ", ");
  return replaceAll(std::move(text), "\u2013", ", ");
}

// Moment and day are parsed separately from the same value and both must succeed. Taking the day
// from the text keeps it independent of how the moment is placed in a time zone.
std::optional<PatternDate> readPatternDate(const json* value) {
  if (missing(value)) return std::nullopt;
  const std::string text = asString(value);
  auto moment = asDate(value);
  auto day = parseIsoDay(text);
  if (!moment || !day) return std::nullopt;
  return PatternDate{*moment, *day};
}

// --- Records

CandlestickPatternDefinition CandlestickPatternDefinition::fromJson(const json& map) {
  CandlestickPatternDefinition d;
  // The key may stay empty here; readPatternList drops such entries. The name is filled second
  // because its fallback is built from the key.
  d.key = readText(map, {"key", "patternKey", "pattern", "id", "slug"});
  d.name = readText(map, {"name", "label", "displayName"});
  if (d.name.empty()) d.name = formatPatternName(d.key);
  // No bias is implied from the key here, unlike for hits: an entry without a usable word stays
  // unknown.
  d.bias = biasFromWire(firstPresent(map, {"bias", "signal"}));
  d.description = optionalText(firstPresent(map, {"description", "summary", "meaning"}));
  d.candles = toInt(firstPresent(map, {"candles", "candleCount", "length"}));
  return d;
}

// Reads the object's own values under several spellings and uses `given` for the gaps. It neither
// rejects nor reports anything, so a hit may come out without a symbol; Collector::parse filters
// those.
CandlestickPatternHit CandlestickPatternHit::fromJson(const json& map, const HitFallbacks& given) {
  CandlestickPatternHit h;
  h.patternKey = readText(map, {"patternKey", "pattern", "key", "pattern_key", "type"});
  if (h.patternKey.empty()) h.patternKey = given.patternKey.value_or("");
  h.patternName = readText(map, {"patternName", "patternLabel", "pattern_name", "name"});
  h.symbol = readText(map, {"symbol", "stockSymbol", "ticker", "s"});
  if (h.symbol.empty()) h.symbol = given.symbol.value_or("");
  // Done after the fallback so that own and inherited symbols end up in the same case. The repeat
  // check in extractHits compares symbols exactly and relies on it.
  h.symbol = upper(std::move(h.symbol));
  // Must follow the filling of patternKey, or a hit that inherits its key would be named
  // "Pattern".
  if (h.patternName.empty()) h.patternName = formatPatternName(h.patternKey);
  // A word that is present decides even if it is not recognised, giving unknown; the given bias
  // serves only when both members are absent or null.
  if (const json* word = firstPresent(map, {"bias", "signal"})) {
    h.bias = biasFromWire(word);
  } else if (given.bias) {
    // The trip through the wire word returns the bias it started from; "unknown" is not in the
    // word table and so also comes back as unknown.
    h.bias = biasFromWire(biasWire(*given.bias));
  }
  // A name that is present but blank gives none and does not take the outer one, unlike the
  // symbol, where blank counts as absent. The sector follows the same rule.
  if (const json* v = firstPresent(map, {"companyName", "stockName", "company"})) {
    h.companyName = optionalText(v);
  } else {
    h.companyName = given.companyName;
  }
  if (const json* v = firstPresent(map, {"sector", "formattedSector"})) {
    h.sector = optionalText(v);
  } else {
    h.sector = given.sector;
  }
  h.date =
      readPatternDate(firstPresent(map, {"date", "detectedDate", "tradingDate", "signalDate"}));
  if (!h.date) h.date = given.date;
  h.close = toDouble(firstPresent(map, {"close", "closePrice", "closingPrice", "ltp", "price"}));
  h.changePercent =
      toDouble(firstPresent(map, {"changePercent", "changePct", "percentChange", "change"}));
  h.volume = toInt(firstPresent(map, {"volume", "totalVolume", "qty"}));
  // "strength" doubles as the confidence when no other score is given, scaled here but kept raw in
  // its own field: a strength of 0.7 gives confidence 70 and strength 0.7.
  h.confidence = normalizeConfidence(firstPresent(map, {"confidence", "score", "strength"}));
  h.imageUrl = optionalText(firstPresent(map, {"imageUrl", "image", "logo", "icon"}));
  h.description = optionalText(member(map, "description"));
  h.factors = toTextList(member(map, "factors"));
  h.strength = toDouble(member(map, "strength"));
  h.volumeRatio = toDouble(member(map, "volumeRatio"));
  h.volumeConfirmed = isTrue(map, "volumeConfirmed");
  h.rangePosition = toDouble(member(map, "rangePosition"));
  h.atExtreme = isTrue(map, "atExtreme");
  h.priorTrendPct = toDouble(member(map, "priorTrendPct"));
  h.trendAligned = isTrue(map, "trendAligned");
  h.forming = isTrue(map, "forming");
  h.stale = isTrue(map, "stale");
  h.open = toDouble(member(map, "open"));
  h.high = toDouble(member(map, "high"));
  h.low = toDouble(member(map, "low"));
  return h;
}

std::optional<double> CandlestickPatternHit::strengthFraction() const {
  if (!strength) return std::nullopt;
  // A score of 72 gives 0.72, one of 120 gives 1 and a negative one gives 0.
  return std::clamp(*strength / 100.0, 0.0, 1.0);
}

// The stored description keeps its dashes, so comparing hits works on the text as received; only
// this reading replaces them. plainFactors does the same for each factor.
std::optional<std::string> CandlestickPatternHit::plainDescription() const {
  if (!description) return std::nullopt;
  return stripEmDash(*description);
}

std::vector<std::string> CandlestickPatternHit::plainFactors() const {
  std::vector<std::string> out;
  out.reserve(factors.size());
  for (const auto& f : factors) out.push_back(stripEmDash(f));
  return out;
}

bool CandlestickPatternHit::hasCandle() const {
  // The first four tests ask whether a price is present, not whether it is non-zero, and must come
  // before the dereferences. Equal high and low are refused because the candle would have no
  // range.
  return open && high && low && close && *high > *low;
}

CandlestickTodayResponse CandlestickTodayResponse::fromJson(const json& body) {
  CandlestickTodayResponse r;
  r.date = replyDate(body);
  r.hits = extractHits(body);
  // A reply may be a bare array, so the hits are taken before this exit; such a reply keeps the
  // defaults for everything else.
  if (!body.is_object()) return r;
  r.live = isTrue(body, "live");
  r.forming = isTrue(body, "forming");
  const json* fetched = member(body, "fetchedAt");
  if (fetched != nullptr && fetched->is_string()) r.fetchedAt = asDate(fetched);
  // A progress of another kind is read as absent: the hits stay readable.
  const json* progress = member(body, "sessionProgress");
  if (progress != nullptr && progress->is_number()) r.sessionProgress = progress->get<double>();
  return r;
}

std::optional<std::string> CandlestickTodayResponse::sessionProgressLabel() const {
  if (!sessionProgress || !live) return std::nullopt;
  // The threshold lets a progress a hair below 1 count as finished. A candle still forming keeps
  // its label even at 1.0. showsFormingNotice uses the same figure, and the two should change
  // together.
  if (!forming && *sessionProgress >= 0.999) return std::nullopt;
  return formingLead(*sessionProgress);
}

bool CandlestickTodayResponse::showsFormingNotice() const {
  // A live, forming reply without a progress shows the notice although sessionProgressLabel gives
  // none, since the label needs a figure.
  return live && (forming || sessionProgress.value_or(1) < 0.999);
}

// --- Insight table

const CandlestickPatternInsight* insightFor(std::string_view patternKey) {
  // The table lives until the program ends, so the returned pointer stays valid and must not be
  // deleted.
  static const std::map<std::string, CandlestickPatternInsight, std::less<>> table = {
      {"doji",
       {"Market indecision",
        "Open and close are almost equal. It often warns that momentum is pausing before the "
        "next move.",
        1}},
      {"dragonfly_doji",
       {"Bullish rejection",
        "Sellers pushed price down, but buyers recovered most of the candle. Stronger near "
        "support.",
        1}},
      {"gravestone_doji",
       {"Bearish rejection",
        "Buyers pushed price up, but sellers erased the move. Stronger near resistance.", 1}},
      {"hammer",
       {"Potential bullish reversal",
        "Long lower wick after weakness shows buyers stepping in. Confirmation is stronger on a "
        "follow-through candle.",
        1}},
      {"hanging_man",
       {"Potential bearish reversal",
        "Hammer-like shape after an uptrend. It warns that selling pressure is appearing near "
        "higher prices.",
        1}},
      {"inverted_hammer",
       {"Early bullish pressure",
        "A long upper wick after decline shows buyers tested higher prices. Needs confirmation.",
        1}},
      {"shooting_star",
       {"Potential top signal",
        "A long upper wick after strength shows buyers failed to hold highs. Stronger with "
        "volume.",
        1}},
      {"bullish_marubozu",
       {"Strong bullish candle",
        "A full-bodied bullish candle with little wick. It shows decisive demand for the session.",
        1}},
      {"bullish_engulfing",
       {"Bullish reversal setup",
        "A bullish body overwhelms the previous bearish body. Best used after a short down move.",
        2}},
      {"bearish_engulfing",
       {"Bearish reversal setup",
        "A bearish body overwhelms the previous bullish body. Best used after a short up move.",
        2}},
      {"piercing",
       {"Bullish recovery",
        "A second candle closes deeply into the prior bearish candle. It signals demand "
        "returning.",
        2}},
      {"dark_cloud",
       {"Bearish pressure",
        "A second candle closes deeply into the prior bullish candle. It warns of supply "
        "returning.",
        2}},
      {"bullish_harami",
       {"Downtrend pause",
        "A small bullish candle forms inside the prior bearish body. It can mark selling "
        "exhaustion.",
        2}},
      {"bearish_harami",
       {"Uptrend pause",
        "A small bearish candle forms inside the prior bullish body. It can mark buying "
        "exhaustion.",
        2}},
      {"tweezer_bottom",
       {"Support test",
        "Two candles reject a similar low. It often marks buyers defending a level.", 2}},
      {"rising_window",
       {"Bullish continuation",
        "A gap-style continuation signal. In NEPSE data, confirm with price follow-through and "
        "volume.",
        2}},
      {"three_white_soldiers",
       {"Strong bullish continuation",
        "Three consecutive bullish candles show sustained demand and improving trend quality.", 3}},
  };
  auto it = table.find(patternKey);
  return it == table.end() ? nullptr : &it->second;
}

int candleCountFor(std::string_view patternKey) {
  const CandlestickPatternInsight* i = insightFor(patternKey);
  return i ? i->candles : 1;
}

// --- Reply parsing

std::optional<PatternDate> replyDate(const json& body) {
  if (!body.is_object()) return std::nullopt;
  const json* v = firstPresent(body, {"date", "asOfDate", "asOf", "tradingDate", "latestDate"});
  return readPatternDate(v);
}

// An object may hold hits in several places, read in a fixed order: the hit array, the groups,
// "patterns", then the arrays named after a bias. All of them contribute, and for a repeated hit
// the earliest place wins.
std::vector<CandlestickPatternHit> extractHits(const json& body,
                                               const std::optional<std::string>& fallbackPatternKey,
                                               std::optional<CandlestickBias> fallbackBias) {
  Collector c{fallbackPatternKey, fallbackBias, {}};
  if (body.is_array()) {
    const HitFallbacks given{.patternKey = fallbackPatternKey, .bias = fallbackBias};
    for (const json& e : body) c.parse(e, given);
  } else if (body.is_object()) {
    std::optional<std::string> replyKey;
    if (const json* k = firstPresent(body, {"patternKey", "pattern"})) {
      replyKey = asString(k);
    } else if (fallbackPatternKey) {
      replyKey = trimmed(*fallbackPatternKey);
    }
    // The reply's own word comes first, then the scan's bias, then the one the key implies. A
    // reply with only the pattern "hammer" makes its hits bullish unless they say otherwise.
    std::optional<CandlestickBias> replyBias =
        Collector::levelBias(member(body, "bias"), fallbackBias, replyKey);
    const HitFallbacks reply{.patternKey = replyKey,
                             .symbol = levelText(body, "symbol"),
                             .bias = replyBias,
                             .companyName = levelText(body, "companyName"),
                             .sector = levelText(body, "sector"),
                             .date = replyDate(body)};
    if (const json* array = hitArray(body)) {
      for (const json& e : *array) c.parse(e, reply);
    }
    if (const json* groups = firstPresent(body, {"byPattern", "grouped", "groups", "results"});
        groups != nullptr && groups->is_object()) {
      for (auto it = groups->begin(); it != groups->end(); ++it) {
        const std::string key = it.key();
        // A group may be named after a bias or a pattern. "bearish" matches as a word;
        // "three_white_soldiers" does not, and its key implies bullish; a name known to neither
        // table takes the scan's bias.
        std::optional<CandlestickBias> bias = biasFromWire(key);
        if (*bias == CandlestickBias::unknown) {
          const CandlestickBias implied = biasForPatternKey(key);
          bias = implied != CandlestickBias::unknown ? std::optional(implied) : fallbackBias;
        }
        // Only the date is carried over from the reply level; its symbol, company and sector do
        // not reach grouped hits.
        const HitFallbacks group{.patternKey = key, .bias = bias, .date = reply.date};
        if (it.value().is_array()) {
          for (const json& e : it.value()) c.parse(e, group);
        } else if (it.value().is_object()) {
          // A group that is an object may be a wrapper, such as {"hammer": {"stocks": [...]}}, or
          // a single hit; parse tells them apart.
          c.parse(it.value(), group);
        }
      }
    }
    if (const json* patterns = member(body, "patterns");
        patterns != nullptr && patterns->is_array()) {
      HitFallbacks p = reply;
      // Hits listed here without a date stay undated instead of taking the reply's, so they sort
      // last and do not count as repeats of a dated copy.
      p.date.reset();
      for (const json& e : *patterns) c.parse(e, p);
    }
    for (CandlestickBias bias : allBiases()) {
      const json* array = member(body, biasWire(bias));
      if (array == nullptr || !array->is_array()) continue;
      // The array's name supplies the bias and the scan supplies the key; nothing else from the
      // reply level is passed on, so these hits too are dated only by their own levels.
      const HitFallbacks given{.patternKey = fallbackPatternKey, .bias = bias};
      for (const json& e : *array) c.parse(e, given);
    }
  }
  std::vector<CandlestickPatternHit> out;
  out.reserve(c.hits.size());
  std::set<std::string> seen;
  for (auto& hit : c.hits) {
    // insert reports whether the key was new, so the first copy stays and reply order is kept. The
    // key text is complete before the hit is moved from.
    if (seen.insert(hit.symbol + "|" + hit.patternKey + "|" + dateKey(hit.date)).second)
      out.push_back(std::move(hit));
  }
  return out;
}

std::vector<CandlestickPatternDefinition> readPatternList(const json& body) {
  const json* list = nullptr;
  if (body.is_array()) {
    list = &body;
  } else {
    // The first of these that holds an array is taken, even an empty one; a reply without any
    // gives an empty catalogue.
    for (std::string_view key : {"patterns", "data", "content"}) {
      const json* v = member(body, key);
      if (v != nullptr && v->is_array()) {
        list = v;
        break;
      }
    }
  }
  std::vector<CandlestickPatternDefinition> out;
  if (list == nullptr) return out;
  for (const json& e : *list) {
    if (!e.is_object()) continue;
    auto d = CandlestickPatternDefinition::fromJson(e);
    if (!d.key.empty()) out.push_back(std::move(d));
  }
  return out;
}

void sortNewestFirst(std::vector<CandlestickPatternHit>& hits) {
  auto when = [](const CandlestickPatternHit& h) {
    // An undated hit counts as the start of 1970 and so sorts after every dated one.
    return h.date ? h.date->moment : Moment{};
  };
  // The stable sort leaves hits of the same moment in reply order. It compares moments, not
  // calendar days, so a later time on the same day comes first.
  std::stable_sort(hits.begin(), hits.end(),
                   [&](const auto& a, const auto& b) { return when(a) > when(b); });
}

}  // namespace veltaro::candlestick
