/*
 * Reads a stock's signals record and turns it into plain values for the technicals tab: labels,
 * tones, levels, dated rows, panel placements and gauge coordinates. The small helpers at the top
 * fetch and tidy raw fields. Missing numbers become 0, missing texts become empty, and the public
 * functions skip such entries. Levels flow from deskLevelsOf through deskNearLevels into
 * deskKeyLevels, while deskTechPlacements asks the panel predicates which panels to place and
 * yields cells in the form techGridRows packs. No function changes shared state, so they may be
 * called in any order.
 */
#include "app/features/desk_stock/kit/desk_tech_reads.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/core/models/json_values.h"
#include "app/core/utils/plain_number.h"

namespace veltaro {

namespace {

std::string lower(std::string text) {
  // The character goes through unsigned char because tolower is undefined for negative values,
  // which the bytes of UTF-8 text can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, since an empty one matches at every position.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Runs of white space as one blank.
std::string foldBlanks(const std::string& text, std::size_t minRun) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      std::size_t j = i;
      while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
      // Runs shorter than minRun are copied unchanged. With a minRun of 2 a lone tab or line break
      // therefore survives, while with 1 it becomes a blank.
      if (j - i >= minRun) {
        out += ' ';
      } else {
        out.append(text, i, j - i);
      }
      i = j;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string fixed(double value, int decimals) {
  return plainFixed(value, decimals);
}

// A text that is wholly a number.
std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Rejects text where nothing was converted, where characters are left over ("61.8%") and where
  // the result is infinite or not a number. strtod skips leading blanks but not trailing ones, so
  // callers trim first.
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A missing number and a real 0 look the same here, which is why callers treat a price of 0 or
// less as absent.
double num(const nlohmann::json& object, const char* key) {
  return asDouble(member(object, key)).value_or(0);
}

std::string str(const nlohmann::json& object, const char* key) {
  return asString(member(object, key));
}

// The level a Dow row stands for: the projected line of a trendline, the broken edge of a range.
double dowLevel(DowKind kind, const DowRow& row) {
  switch (kind) {
    case DowKind::trendline:
      return row.projected();
    case DowKind::range:
      return row.brokenEdge();
    default:
      return row.level();
  }
}

// The order in which Dow kinds are visited. It decides which completed break the chart shows and
// how Dow rows of the same day follow each other in the events table.
constexpr DowKind kDowOrder[] = {DowKind::level, DowKind::swing, DowKind::trendline,
                                 DowKind::range};

std::string dowTypeName(DowKind kind) {
  switch (kind) {
    case DowKind::level:
      return "Level";
    case DowKind::swing:
      return "Swing";
    case DowKind::trendline:
      return "Trendline";
    case DowKind::range:
      return "Range";
  }
  return "";
}

std::optional<DeskDay> dayOf(const std::optional<Day>& day) {
  if (!day) return std::nullopt;
  return DeskDay{*day};
}

}  // namespace

// ---- Words ----

std::string deskSentence(const std::string& text) {
  // A blank goes in only where a lower-case letter meets an upper-case one, so words wholly in
  // capitals stay in one piece. This has to happen before the lower-casing, which erases those
  // boundaries.
  std::string spaced;
  for (std::size_t i = 0; i < text.size(); ++i) {
    spaced += text[i];
    if (text[i] >= 'a' && text[i] <= 'z' && i + 1 < text.size() && text[i + 1] >= 'A' &&
        text[i + 1] <= 'Z') {
      spaced += ' ';
    }
  }
  std::replace(spaced.begin(), spaced.end(), '_', ' ');
  std::string out = lower(trim(foldBlanks(spaced, 1)));
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

std::string deskClean(const std::string& text) {
  std::string out = text;
  replaceAll(out, " \u2014 ", ", ");
  replaceAll(out, "\u2014", ", ");
  replaceAll(out, " \u2013 ", " to ");
  replaceAll(out, "\u2013", "-");
  replaceAll(out, "\u00d7", "x");
  return trim(foldBlanks(out, 2));
}

DeskTone deskToneOf(const std::string& word) {
  const std::string w = lower(word);
  // Matches parts of words, so "bullish", "BULL" and "accumulation" all read as up, but "up" and
  // "down" must be the whole word. The up test runs first and wins when a text contains both
  // kinds.
  if (contains(w, "bull") || contains(w, "accum") || w == "up") return DeskTone::up;
  if (contains(w, "bear") || contains(w, "distrib") || w == "down") return DeskTone::down;
  return DeskTone::neutral;
}

std::optional<DeskDay> deskIso(const std::string& text) {
  std::string t = trim(text);
  if (t.empty()) return std::nullopt;
  // Cuts a date-time down to its date part: "2024-05-17T10:00" becomes "2024-05-17". Shorter text
  // is left alone and fails the length check below.
  if (t.size() > 9) t = t.substr(0, 10);
  // A plain calendar date only.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  return dayOf(parseIsoDay(t));
}

std::string deskFibLabel(const std::string& label) {
  const std::optional<double> v = parseNumber(trim(label));
  // A magnitude above 5 is not taken as a ratio, so a label already in per cent such as "61.8"
  // comes back unchanged instead of becoming 6180%.
  if (!v || std::fabs(*v) > 5) return label;
  const double pct = *v * 100;
  // A decimal is printed only when it would not round to zero: 0.786 gives "78.6%" and 1 gives
  // "100%". The tolerance also absorbs the binary rounding of the multiplication by 100.
  const bool fraction = std::fabs(pct - std::round(pct)) >= 0.05;
  return fixed(pct, fraction ? 1 : 0) + "%";
}

std::string deskEmaName(const EmaRead& ema) {
  std::string name = upper(ema.indicator());
  if (name.empty()) name = "EMA";
  const auto fast = ema.fast();
  const auto slow = ema.slow();
  // A missing period leaves its side of the slash empty, as in "EMA 9/".
  return name + " " + (fast ? std::to_string(*fast) : "") + "/" +
         (slow ? std::to_string(*slow) : "");
}

// Prefers the ready-made label, then the bias word, and says "Neutral" when the summary has
// neither.
std::string deskVerdictLabel(const std::optional<TechnicalSummary>& summary) {
  if (!summary) return "Neutral";
  const std::string label = str(summary->raw, "biasLabel");
  if (!label.empty()) return deskSentence(label);
  const std::string bias = str(summary->raw, "bias");
  if (!bias.empty()) return deskSentence(bias);
  return "Neutral";
}

DeskTone deskVerdictTone(const std::optional<TechnicalSummary>& summary) {
  if (!summary) return DeskTone::neutral;
  const std::string bias = str(summary->raw, "bias");
  if (!bias.empty()) {
    const DeskTone t = deskToneOf(bias);
    // A stated bias that leans neither way shows as caution. Plain neutral is kept for a stock
    // without any summary.
    return t == DeskTone::neutral ? DeskTone::caution : t;
  }
  // The score counts only when no bias is given: above 57 is up, above 42 and up to 57 is caution,
  // and 42 or less is down.
  const auto score = summary->score();
  if (score > 57) return DeskTone::up;
  if (score > 42) return DeskTone::caution;
  return DeskTone::down;
}

std::string deskRsiZone(const RsiRead& rsi) {
  const std::string zone = str(rsi.raw, "zoneLabel");
  // The record's own zone words win. The thresholds below are only a fallback, and the extremes
  // must be tested before the midpoint, or a value of 75 would read as "Bullish zone".
  if (!zone.empty()) return deskSentence(zone);
  const auto v = rsi.value();
  if (!v) return "";
  if (*v >= 70) return "Overbought";
  if (*v <= 30) return "Oversold";
  if (*v >= 50) return "Bullish zone";
  return "Bearish zone";
}

std::string deskDowLabel(DowKind kind, const std::string& type) {
  // These pairs depend on the kind and must come before the table, which looks at the type alone.
  // "breakout" on a level is "Broke resistance", but on any other kind it is "Breakout".
  if (kind == DowKind::level && type == "breakout") return "Broke resistance";
  if (kind == DowKind::level && type == "breakdown") return "Broke support";
  if (kind == DowKind::trendline && type == "nearResistance") return "Near trendline resistance";
  if (kind == DowKind::trendline && type == "nearSupport") return "Near trendline support";
  static const std::pair<const char*, const char*> kWords[] = {
      {"nearResistance", "Near resistance"},
      {"nearSupport", "Near support"},
      {"brokeSwingHigh", "Broke swing high"},
      {"brokeSwingLow", "Broke swing low"},
      {"nearSwingHigh", "Near swing high"},
      {"nearSwingLow", "Near swing low"},
      {"breaksResistance", "Trendline breakout"},
      {"breaksSupport", "Trendline breakdown"},
      {"breakoutZone", "Range breakout"},
      {"breakdownZone", "Range breakdown"},
      {"breakoutLongZone", "Long range breakout"},
      {"breakdownLongZone", "Long range breakdown"},
      {"breakout", "Breakout"},
      {"breakdown", "Breakdown"},
  };
  for (const auto& [key, words] : kWords) {
    if (type == key) return words;
  }
  // A type not in the table still gets readable words from its own spelling.
  return deskSentence(type);
}

// ---- Live preference ----

std::optional<RsiRead> deskRsi(const StockSignals& s) {
  if (s.live && s.live->isLive()) {
    auto live = s.live->rsi();
    // A live read replaces the record's only when it carries a value. An empty live section would
    // otherwise hide a usable reading from the record.
    if (live && asDouble(member(live->raw, "value"))) return live;
  }
  return s.rsi;
}

std::optional<BollingerRead> deskBollinger(const StockSignals& s) {
  if (s.live && s.live->isLive()) {
    auto live = s.live->bollinger();
    // The live bands are taken only when percentB is present, otherwise the record's bands are
    // kept.
    if (live && asDouble(member(live->raw, "percentB"))) return live;
  }
  return s.bollinger;
}

std::optional<double> deskVolumeRatio(const StockSignals& s) {
  // A ratio of 0 counts as unknown and falls through to the next source, so a returned ratio is
  // above 0.
  if (s.volume && s.volume->ratio() > 0) return s.volume->ratio();
  if (s.pva && s.pva->volumeRatio() > 0) return s.pva->volumeRatio();
  return std::nullopt;
}

// ---- Levels and events ----

std::vector<DeskChartLevel> deskChartLevels(const StockSignals& s) {
  std::vector<DeskChartLevel> out;
  std::optional<SrLevel> support, resistance;
  if (s.sr) {
    for (const SrLevel& level : s.sr->levels()) {
      if (num(level.raw, "price") <= 0) continue;
      // Any kind other than "support" fills the resistance slot. The distance is compared without
      // its sign, and on a tie the level listed first stays.
      std::optional<SrLevel>& slot = level.kind() == "support" ? support : resistance;
      const double d = std::fabs(num(level.raw, "distancePct"));
      if (!slot || d < std::fabs(num(slot->raw, "distancePct"))) slot = level;
    }
  }
  if (resistance) out.push_back({num(resistance->raw, "price"), "R", DeskTone::down});
  if (support) out.push_back({num(support->raw, "price"), "S", DeskTone::up});
  if (s.fibonacci) {
    const std::string nearest = asString(member(s.fibonacci->raw, "nearestLevelLabel"));
    for (const FibLevel& level : s.fibonacci->levels()) {
      // Only the level whose label equals the record's nearest label is drawn. If that entry has
      // no usable price, the search goes on to a later entry with the same label.
      if (asString(member(level.raw, "label")) != nearest) continue;
      const double price = num(level.raw, "price");
      if (price <= 0) continue;
      out.push_back(
          {price, "Fib " + deskFibLabel(asString(member(level.raw, "label"))), DeskTone::info});
      break;
    }
  }
  for (DowKind kind : kDowOrder) {
    // The inner break leaves only the row loop, so this flag is needed to stop the kinds as well
    // and keep the chart to one "Broke" line.
    bool found = false;
    for (const DowRow& row : s.dowRows(kind)) {
      if (!dowIsBreakEvent(asString(member(row.json, "kind")))) continue;
      const double level = dowLevel(kind, row);
      if (level <= 0) continue;
      out.push_back({level, "Broke", DeskTone::caution});
      found = true;
      break;
    }
    if (found) break;
  }
  return out;
}

std::vector<DeskLevel> deskLevelsOf(const StockSignals& s) {
  std::vector<DeskLevel> all;
  if (s.sr) {
    for (const SrLevel& level : s.sr->levels()) {
      const double price = num(level.raw, "price");
      if (price <= 0) continue;
      const bool isSupport = level.kind() == "support";
      const auto touches = asInt(member(level.raw, "touches"));
      std::optional<std::string> note;
      // A single touch is not noted; the note starts at two.
      if (touches && *touches >= 2) note = std::to_string(*touches) + " touches";
      all.push_back({price, isSupport ? DeskLevelKind::support : DeskLevelKind::resistance,
                     isSupport ? "Support" : "Resistance", note});
    }
  }
  if (s.pivot) {
    for (const auto& [name, value] : s.pivot->orderedLevels()) {
      // The pivot values are raw JSON, and get<double>() throws on a value that is not a number,
      // so the type is checked first.
      if (!value.is_number()) continue;
      const double price = value.get<double>();
      if (price > 0) all.push_back({price, DeskLevelKind::pivot, upper(name), std::nullopt});
    }
  }
  if (s.fibonacci) {
    for (const FibLevel& level : s.fibonacci->levels()) {
      const double price = num(level.raw, "price");
      if (price <= 0) continue;
      all.push_back({price, DeskLevelKind::fib,
                     "Fib " + deskFibLabel(asString(member(level.raw, "label"))), std::nullopt});
    }
  }
  return all;
}

std::vector<DeskLevel> deskNearLevels(const std::vector<DeskLevel>& all, double ltp) {
  // The price scales the window and is the divisor of the spacing test below, so without a
  // positive price there are no near levels.
  if (ltp <= 0) return {};
  std::vector<DeskLevel> near;
  for (const DeskLevel& level : all) {
    if (std::fabs(level.price - ltp) <= ltp * 0.12) near.push_back(level);
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const DeskLevel& a, const DeskLevel& b) { return a.price > b.price; });
  std::vector<DeskLevel> kept;
  for (const DeskLevel& level : near) {
    // Each level is compared with the kept ones, not with its direct neighbour. At a price of
    // 1000, levels 1003, 1000 and 999 leave 1003 and 999: 1000 is 0.3 % from 1003 and is dropped,
    // while 999 is 0.4 % away and stays. The descending sort above is what makes the highest of a
    // cluster survive.
    const bool crowded = std::any_of(kept.begin(), kept.end(), [&](const DeskLevel& k) {
      return std::fabs(k.price - level.price) / ltp * 100 < 0.35;
    });
    if (!crowded) kept.push_back(level);
  }
  return kept;
}

std::vector<DeskLevel> deskNearLevels(const StockSignals& s) {
  if (s.ltp <= 0) return {};
  return deskNearLevels(deskLevelsOf(s), s.ltp);
}

DeskKeyLevels deskKeyLevels(const std::vector<DeskLevel>& levels, double recordPrice,
                            std::optional<double> livePrice) {
  DeskKeyLevels out{.price = livePrice && *livePrice > 0 ? *livePrice : recordPrice};
  // The near levels arrive highest first and are appended in that order, so both lists stay
  // sorted. A level exactly at the price goes to the lower list.
  for (const DeskLevel& level : deskNearLevels(levels, out.price)) {
    (level.price > out.price ? out.above : out.below).push_back(level);
  }
  return out;
}

// Events come from the record's own sections, not through deskRsi or deskBollinger, so a live
// reading adds no row. Dow, MACD, RSI and Bollinger events without a readable date take the
// record's as-of day, volume spikes use that day directly, and candle patterns and average crosses
// stay undated.
std::vector<DeskSignalRow> deskSignalRows(const StockSignals& s) {
  const std::optional<DeskDay> fallback = deskIso(s.asOfDate);
  std::vector<DeskSignalRow> rows;
  for (DowKind kind : kDowOrder) {
    for (const DowRow& row : s.dowRows(kind)) {
      const std::string type = asString(member(row.json, "kind"));
      const double level = dowLevel(kind, row);
      std::optional<DeskDay> date = deskIso(asString(member(row.json, "brokeOn")));
      // A level of 0 or less is passed on as no price, so the row does not show a made-up 0.
      rows.push_back({date ? date : fallback, deskDowLabel(kind, type), dowTypeName(kind),
                      dowIsBullish(type) ? DeskTone::up : DeskTone::down,
                      level > 0 ? std::optional<double>(level) : std::nullopt});
    }
  }
  for (const CandlestickHit& hit : s.candlestick) {
    const nlohmann::json* close = member(hit.raw, "close");
    std::optional<double> price;
    if (close != nullptr && close->is_number() && close->get<double>() > 0) {
      price = close->get<double>();
    }
    rows.push_back({deskIso(asString(member(hit.raw, "date"))), deskClean(hit.patternLabel()),
                    "Candle", deskToneOf(asString(member(hit.raw, "bias"))), price});
  }
  // A cross needs both its name and its date text to make a row.
  if (s.ema && !s.ema->cross().empty() && !s.ema->crossDate().empty()) {
    const bool golden = contains(lower(s.ema->cross()), "golden");
    rows.push_back({deskIso(s.ema->crossDate()), golden ? "Golden cross" : "Death cross",
                    deskEmaName(*s.ema), golden ? DeskTone::up : DeskTone::down, std::nullopt});
  }
  if (s.macd) {
    const std::string crossover = str(s.macd->raw, "crossover");
    if (!crossover.empty()) {
      const bool bullish = deskToneOf(crossover) == DeskTone::up;
      const auto date = deskIso(str(s.macd->raw, "date"));
      rows.push_back({date ? date : fallback, bullish ? "Bullish crossover" : "Bearish crossover",
                      "MACD", bullish ? DeskTone::up : DeskTone::down, std::nullopt});
    }
  }
  if (s.rsi && s.rsi->hasDivergence()) {
    const auto date = deskIso(str(s.rsi->raw, "date"));
    const std::string label = str(s.rsi->raw, "divergenceLabel");
    const std::string divergence = str(s.rsi->raw, "divergence");
    // The label supplies the words when there is one, but the tone always comes from the
    // divergence field.
    rows.push_back({date ? date : fallback, deskSentence(label.empty() ? divergence : label), "RSI",
                    deskToneOf(divergence), std::nullopt});
  }
  if (s.bollinger && (s.bollinger->breakoutUp() || s.bollinger->breakoutDown())) {
    const auto date = deskIso(s.bollinger->date());
    const bool up = s.bollinger->breakoutUp();
    // The row's price is the band that was crossed, the upper or the lower one.
    rows.push_back({date ? date : fallback, up ? "Above upper band" : "Below lower band",
                    "Bollinger", up ? DeskTone::up : DeskTone::down,
                    up ? s.bollinger->upper() : s.bollinger->lower()});
  }
  if (s.volume && s.volume->isSpike() && s.volume->ratio() > 0) {
    rows.push_back({fallback, "Volume spike " + fixed(s.volume->ratio(), 1) + "x", "Volume",
                    deskToneOf(s.volume->direction()), std::nullopt});
  }
  // Dated rows sort before undated ones, newest first. The sort is stable, so rows of the same day
  // keep the order in which they were added above: Dow, candles, averages, MACD, RSI, Bollinger,
  // volume.
  std::stable_sort(rows.begin(), rows.end(), [](const DeskSignalRow& a, const DeskSignalRow& b) {
    if (a.date && b.date) return *a.date > *b.date;
    return a.date.has_value() && !b.date.has_value();
  });
  return rows;
}

// ---- Panel reads ----

DeskTrendDirection deskTrendDirection(const StockSignals& s) {
  const std::string t = s.trend ? str(s.trend->raw, "trend") : "";
  if (t == "uptrend") return {"Uptrend", DeskTone::up};
  if (t == "downtrend") return {"Downtrend", DeskTone::down};
  if (t == "sideways") return {"Sideways", DeskTone::neutral};
  if (s.strongTrend && s.strongTrend->isStrong()) {
    return str(s.strongTrend->raw, "trend") == "strongUp"
               ? DeskTrendDirection{"Uptrend", DeskTone::up}
               : DeskTrendDirection{"Downtrend", DeskTone::down};
  }
  if (s.channel) {
    return s.channel->slopePerBar() > 0 ? DeskTrendDirection{"Uptrend", DeskTone::up}
                                        : DeskTrendDirection{"Downtrend", DeskTone::down};
  }
  if (s.consolidation && s.consolidation->consolidating()) return {"Sideways", DeskTone::neutral};
  return {"No clear trend", DeskTone::neutral};
}

bool deskTrendPanelHas(const StockSignals& s) {
  // A consolidation section counts only while it reports consolidating, unlike the other sections,
  // whose presence is enough.
  return s.trend || s.strongTrend || s.channel ||
         (s.consolidation && s.consolidation->consolidating());
}

bool deskMomentumPanelHas(const StockSignals& s) {
  return s.rsi || s.macd || s.bollinger || s.ema;
}

bool deskCandlePanelHas(const StockSignals& s) {
  if (!s.lastCandle) return false;
  const LastCandle& c = *s.lastCandle;
  // The high must lie above the low because techCandleY has no height to give for a candle without
  // a range.
  return c.open() && c.high() && c.low() && c.close() && *c.high() > *c.low();
}

bool deskVotesPanelHas(const StockSignals& s) {
  return s.technicalSummary && !s.technicalSummary->signals().empty();
}

bool deskSeasonPanelHas(const StockSignals& s) {
  return s.seasonality && s.seasonality->currentMonth().has_value();
}

// The extremes are tested first and turn the tone around: 72 is down and 25 is up. Between them 55
// and more is up, above 45 is neutral and the rest is down.
DeskTone deskRsiHeroTone(std::optional<double> v) {
  if (!v) return DeskTone::neutral;
  if (*v >= 70) return DeskTone::down;
  if (*v <= 30) return DeskTone::up;
  if (*v >= 55) return DeskTone::up;
  if (*v > 45) return DeskTone::neutral;
  return DeskTone::down;
}

std::string deskVolumeWord(const StockSignals& s) {
  if (s.technicalSummary) {
    for (const auto& [key, value] : s.technicalSummary->components()) {
      if (key == "volume") return value;
    }
  }
  const double r = deskVolumeRatio(s).value_or(0);
  // The ratio may have come from s.pva, so s.volume has to be checked before its direction is
  // read.
  if (r >= 1.5 && s.volume) {
    const DeskTone t = deskToneOf(s.volume->direction());
    if (t == DeskTone::up) return "accumulation";
    if (t == DeskTone::down) return "distribution";
  }
  return "neutral";
}

// Measured against the level, not the current price: 110 against a level of 100 gives 10.
std::optional<double> deskVsLtp(double ltp, std::optional<double> price) {
  if (!price || *price <= 0 || ltp <= 0) return std::nullopt;
  return (ltp - *price) / *price * 100;
}

// ---- Grid ----

int deskTechColumns(double width) {
  if (width >= 1080) return 3;
  if (width >= 700) return 2;
  return 1;
}

std::vector<std::vector<int>> techGridRows(int columns,
                                           const std::vector<TechCellPlacement>& cells) {
  std::vector<std::vector<int>> rows;
  std::vector<int> current;
  int used = 0;
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    // A span wider than the grid is cut to fit. The inner max keeps the upper bound at 1 or more,
    // as std::clamp is undefined when its upper bound is below the lower one.
    const int span = std::clamp(cells[i].span, 1, std::max(1, columns));
    // A row closes when the next cell does not fit, even if a later one would. With 3 columns,
    // spans 2, 1, 2, 2 give the rows {0, 1}, {2} and {3}.
    if (!current.empty() && used + span > columns) {
      rows.push_back(std::move(current));
      // A moved-from vector has an unspecified content, so it is cleared before it is filled
      // again.
      current.clear();
      used = 0;
    }
    current.push_back(i);
    used += span;
  }
  if (!current.empty()) rows.push_back(std::move(current));
  return rows;
}

// The order of the pushes is the order on the page, because techGridRows never moves a later cell
// into a gap. The verdict, chart and signals panels are always placed; the others need data.
std::vector<DeskTechPlacement> deskTechPlacements(const StockSignals& s, int columns) {
  const bool levels = !deskNearLevels(s).empty();
  const bool votes = deskVotesPanelHas(s);
  std::vector<DeskTechPlacement> out;
  out.push_back({DeskTechPanel::verdict, {.span = columns}});
  out.push_back({DeskTechPanel::chart,
                 {.span = columns == 3 && levels ? 2 : columns,
                  .height = columns == 1 ? 340.0 : 420.0,
                  .stretch = true}});
  const TechCellPlacement one{.span = 1, .stretch = true};
  if (levels) out.push_back({DeskTechPanel::levels, one});
  if (deskTrendPanelHas(s)) out.push_back({DeskTechPanel::trend, one});
  if (deskMomentumPanelHas(s)) out.push_back({DeskTechPanel::momentum, one});
  if (deskVolumeRatio(s)) out.push_back({DeskTechPanel::volume, one});
  out.push_back(
      {DeskTechPanel::signals, {.span = votes ? std::min(2, columns) : columns, .stretch = true}});
  if (votes) out.push_back({DeskTechPanel::votes, one});
  if (deskCandlePanelHas(s)) out.push_back({DeskTechPanel::candle, one});
  if (s.candlePredict) out.push_back({DeskTechPanel::odds, one});
  if (deskSeasonPanelHas(s)) out.push_back({DeskTechPanel::season, one});
  return out;
}

// ---- Gauge geometry ----

double techArcAngle(double value) {
  // The ends of the arc are 150 and 390 degrees, and 0.5 lands on 270. Values outside 0 to 1 stop
  // at the ends.
  return 150 + 240 * std::clamp(value, 0.0, 1.0);
}

TechBalanceParts techBalanceParts(double bull, double bear, double width) {
  TechBalanceParts parts;
  // Guards the division below: with nothing on either side there is no split to work out.
  if (bull + bear <= 0) {
    parts.empty = true;
    return parts;
  }
  const double split = bull / (bull + bear) * width;
  // Two present sides are held 3 px apart, 1.5 px on each side of the split. A bull of 3 and a
  // bear of 1 on 200 px split at 150, giving [0, 148.5] and [151.5, 200]. A side that stands alone
  // fills the whole width.
  if (bull > 0) parts.bull = std::pair{0.0, bear > 0 ? split - 1.5 : width};
  if (bear > 0) parts.bear = std::pair{bull > 0 ? split + 1.5 : 0.0, width};
  return parts;
}

double techRatioFill(double ratio, double max) {
  // The lower bound keeps a sliver visible for tiny ratios. With a max of 3, a ratio of 1.5 fills
  // half, and 3 or more fills the bar.
  return std::clamp(ratio / max, 0.02, 1.0);
}

double techRangeThumbX(double position, double width) {
  const double x = std::clamp(position, 0.0, 1.0) * width;
  // Keeps the thumb's centre 6 px from both ends, so at 200 px it runs from 6 to 194. The max is
  // applied last, so a bar narrower than 12 px gives 6.
  return std::max(6.0, std::min(x, width - 6));
}

double techWeightFill(double weight) {
  return std::clamp(weight, 0.05, 1.0);
}

double techMiniLineY(double value, double height, double min, double max) {
  const double v = std::clamp(value, min, max);
  // Screen heights grow downwards, hence the 1 minus, and 4 px stay free at the top and bottom. At
  // a height of 48 with the default bounds, 85 lies at 4, 50 at 24 and 15 at 44.
  return (1 - (v - min) / (max - min)) * (height - 8) + 4;
}

std::vector<std::pair<double, double>> techStructurePoints(double lowOld, double highOld,
                                                           double lowNew, double highNew) {
  const double values[] = {lowOld, highOld, lowNew, highNew};
  double lo = *std::min_element(std::begin(values), std::end(values));
  double hi = *std::max_element(std::begin(values), std::end(values));
  // Four equal values would divide by zero below. Widening the range by 1 each way puts them all
  // on the middle line, at 26.
  if (hi - lo < 1e-9) {
    lo -= 1;
    hi += 1;
  }
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 4; ++i) {
    // A margin of 6 px on every side leaves x running from 6 to 98 in three equal steps and y from
    // 6 for the highest value to 46 for the lowest.
    points.emplace_back(6 + i * (104.0 - 12) / 3,
                        6 + (1 - (values[i] - lo) / (hi - lo)) * (52.0 - 12));
  }
  return points;
}

std::optional<double> techCandleY(double price, double high, double low) {
  if (high - low <= 0) return std::nullopt;
  // The high lies at 4 and the low at 108, which leaves 4 px free at each end of the glyph.
  return (1 - (price - low) / (high - low)) * (112.0 - 8) + 4;
}

std::vector<double> techTagCentres(const std::vector<double>& ys, double bottom) {
  // Sorts indexes instead of heights, so each centre can be written back to the position of its
  // own line and the result matches the order of ys.
  std::vector<int> order(ys.size());
  for (std::size_t i = 0; i < ys.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ys[a] < ys[b]; });
  std::vector<double> centres(ys.size());
  // The bound is the highest point the next tag's top edge may take, and 8.5 is half a tag. Lines
  // at 30 and 35 with a bottom of 200 give centres 30 and 48: the first tag ends at 38.5 and the
  // second starts at 39.5.
  double bound = 10;
  for (int i : order) {
    bound += 8.5;
    double centre = std::max(ys[i], bound);
    centre = std::min(std::max(centre, 18.5), bottom - 8.5);
    centres[i] = centre;
    bound = centre + 8.5 + 1;
  }
  return centres;
}

double deskTableSkeletonWidth(int row, int column) {
  // Gives one of five widths from 34 to 70 px, in steps of 9. It depends only on the cell, so the
  // bars look uneven but keep their widths on every redraw: row 1, column 0 is always 52.
  return 34 + 9 * ((7 * row + 13 * column) % 5);
}

}  // namespace veltaro
