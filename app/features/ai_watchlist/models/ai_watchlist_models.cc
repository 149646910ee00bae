/*
 * Reads watchlist JSON into rows, sectors and preset weights, turns their values into texts,
 * colours and gauge angles, and computes the price chart's moving average. Reading is lenient: a
 * number that is missing or unreadable becomes 0 or stays empty, and list items without their
 * identifying key are left out. Scores are clamped to 0 to 100 as they are read. The cutoffs 40,
 * 55, 70 and 85 recur in the colour, the label, the sentence and the gauge bands, so a change to
 * one has to be made in all four.
 */
#include "app/features/ai_watchlist/models/ai_watchlist_models.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "app/core/models/json_values.h"
#include "app/core/theme/app_colors.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/features/ai_watchlist/models/watchlist_candles.h"

namespace veltaro {

namespace {

using json = nlohmann::json;

const json* at(const json& m, const char* key) {
  return member(m, key);
}

// Accepts a number or a text that is a whole number from start to end. A fraction is rounded half
// away from zero, so 72.5 gives 73, but the text "72.5" gives nothing because strtoll stops at the
// point. Booleans are refused rather than read as 0 or 1.
std::optional<std::int64_t> wlInt(const json* v) {
  if (!v || v->is_null() || v->is_boolean()) return std::nullopt;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number()) return static_cast<std::int64_t>(std::llround(v->get<double>()));
  const std::string t = asString(v);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const long long n = std::strtoll(t.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return n;
}

// As wlInt, for fractions. strtod also accepts "nan" and "inf" and returns infinity for a text
// such as "1e999", so the result must be finite to count.
std::optional<double> wlDouble(const json* v) {
  if (!v || v->is_null() || v->is_boolean()) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  const std::string t = asString(v);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  if (*end != '\0' || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Clamps while still in 64 bits and narrows afterwards, so 5000000000 becomes 100 instead of an
// arbitrary int. A missing score becomes 0.
int scoreOf(const json* v) {
  return static_cast<int>(std::clamp<std::int64_t>(wlInt(v).value_or(0), 0, 100));
}

std::string fixed(double v, int d) {
  return plainFixed(v, d);
}

// Commas every three digits of the integer part.
std::string grouped(const std::string& plain) {
  // The sign is set aside so that it does not count as a digit; otherwise "-123456" would get a
  // comma right after the minus.
  const bool neg = !plain.empty() && plain[0] == '-';
  std::string digits = neg ? plain.substr(1) : plain;
  const auto dot = digits.find('.');
  std::string whole = digits.substr(0, dot);
  const std::string frac = dot == std::string::npos ? "" : digits.substr(dot);
  std::string out;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: "1234567" gets
    // one at i = 1 with six left and one at i = 4 with three left, giving "1,234,567". The test i
    // > 0 prevents ",123".
    if (i > 0 && (whole.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(whole[i]);
  }
  return (neg ? "-" : "") + out + frac;
}

}  // namespace

// Ignores case and surrounding space. An unknown or empty key becomes swing, so a row without a
// preset is worded as a swing pick.
WatchlistPreset watchlistPresetFromKey(const std::string& key) {
  const std::string k = asciiLower(trimmed(key));
  if (k == "invest") return WatchlistPreset::invest;
  if (k == "hold") return WatchlistPreset::hold;
  if (k == "momentum") return WatchlistPreset::momentum;
  return WatchlistPreset::swing;
}

// The counterpart of watchlistPresetFromKey. weightsFor also looks up with these keys, so they
// must match the "key" values in the discovery data.
std::string watchlistPresetKey(WatchlistPreset p) {
  switch (p) {
    case WatchlistPreset::invest:
      return "invest";
    case WatchlistPreset::hold:
      return "hold";
    case WatchlistPreset::momentum:
      return "momentum";
    default:
      return "swing";
  }
}
std::string watchlistPresetLabel(WatchlistPreset p) {
  switch (p) {
    case WatchlistPreset::invest:
      return "Invest";
    case WatchlistPreset::hold:
      return "Hold";
    case WatchlistPreset::momentum:
      return "Momentum";
    default:
      return "Swing";
  }
}
std::string watchlistPresetTagline(WatchlistPreset p) {
  switch (p) {
    case WatchlistPreset::invest:
      return "Good companies at a fair price";
    case WatchlistPreset::hold:
      return "Steady names to hold for a while";
    case WatchlistPreset::momentum:
      return "Stocks breaking out now";
    default:
      return "Buy dips, sell bounces";
  }
}
std::string watchlistPresetIcon(WatchlistPreset p) {
  switch (p) {
    case WatchlistPreset::invest:
      return "gem";
    case WatchlistPreset::hold:
      return "shield-check";
    case WatchlistPreset::momentum:
      return "rocket";
    default:
      return "activity";
  }
}
// Just the presets to choose from. The functions above handle all four, so a row that carries
// another preset's key still gets its own wording.
const std::vector<WatchlistPreset>& offeredPresets() {
  static const std::vector<WatchlistPreset> p{WatchlistPreset::swing, WatchlistPreset::momentum};
  return p;
}

// The order has an effect: topFactors goes through this list and keeps its order among factors
// with equal scores.
const std::vector<WatchlistFactor>& allWatchlistFactors() {
  static const std::vector<WatchlistFactor> f{WatchlistFactor::value,    WatchlistFactor::quality,
                                              WatchlistFactor::momentum, WatchlistFactor::rsi,
                                              WatchlistFactor::trend,    WatchlistFactor::volume,
                                              WatchlistFactor::squeeze};
  return f;
}

namespace {
struct FactorWords {
  const char* key;
  const char* label;
  const char* shortLabel;
  const char* phrase;
  const char* icon;
};
// Indexed by the enum's numeric value, so the rows must stand in the order in which
// WatchlistFactor declares its members, and a new factor needs a row at its own index. The key
// column also has to match the keys of a row's "breakdown".
const FactorWords& wordsOf(WatchlistFactor f) {
  static const FactorWords w[] = {
      {"value", "Value", "Val", "Cheap", "tag"},
      {"quality", "Quality", "Qual", "Profitable", "award"},
      {"momentum", "Momentum", "Mom", "Rising", "trending-up"},
      {"rsi", "RSI", "RSI", "Good entry", "gauge"},
      {"trend", "Trend", "Trend", "Uptrend", "chart-line"},
      {"volume", "Volume", "Vol", "High volume", "chart-column"},
      {"squeeze", "Squeeze", "Sqz", "Ready to move", "unfold-vertical"},
  };
  return w[static_cast<int>(f)];
}
}  // namespace

std::string watchlistFactorKey(WatchlistFactor f) {
  return wordsOf(f).key;
}
std::string watchlistFactorLabel(WatchlistFactor f) {
  return wordsOf(f).label;
}
std::string watchlistFactorShortLabel(WatchlistFactor f) {
  return wordsOf(f).shortLabel;
}
std::string watchlistFactorPhrase(WatchlistFactor f) {
  return wordsOf(f).phrase;
}
std::string watchlistFactorIcon(WatchlistFactor f) {
  return wordsOf(f).icon;
}

std::string watchlistFactorFormatRaw(WatchlistFactor f, std::optional<double> raw) {
  if (!raw) return "\u2014";
  switch (f) {
    case WatchlistFactor::value:
      return "PE " + fixed(*raw, 1);
    case WatchlistFactor::quality:
      return wlCompactRupees(*raw);
    case WatchlistFactor::momentum:
    case WatchlistFactor::trend:
      return wlSignedPct(*raw);
    case WatchlistFactor::rsi:
      return fixed(*raw, 1);
    case WatchlistFactor::volume:
      return fixed(*raw, 2) + "\u00d7";
    case WatchlistFactor::squeeze:
      return fixed(*raw, 0) + "/100";
  }
  return "\u2014";
}

// The score falls back to 0 but `raw` stays empty when missing, which is what makes
// watchlistFactorFormatRaw show its dash.
FactorScore FactorScore::fromJson(const json& m) {
  return {scoreOf(at(m, "score")), wlDouble(at(m, "raw"))};
}

WatchlistRow WatchlistRow::fromJson(const json& m) {
  WatchlistRow r;
  r.symbol = asString(at(m, "symbol"));
  r.companyName = asString(at(m, "companyName"));
  r.sector = asString(at(m, "sector"));
  r.ltp = wlDouble(at(m, "ltp")).value_or(0);
  r.changePct = wlDouble(at(m, "changePct")).value_or(0);
  r.score = scoreOf(at(m, "score"));
  r.baseScore = scoreOf(at(m, "baseScore"));
  r.preset = asString(at(m, "preset"));
  // Kept in a local because the iterators below need the object to live through the loop. An entry
  // that is not an object is skipped, so factor() reports it as absent rather than as a score of
  // 0.
  const json breakdown = asMap(at(m, "breakdown"));
  for (auto it = breakdown.begin(); it != breakdown.end(); ++it) {
    if (it.value().is_object()) r.breakdown[it.key()] = FactorScore::fromJson(it.value());
  }
  const json bonuses = asMap(at(m, "bonuses"));
  r.structureBonus = wlDouble(at(bonuses, "structure")).value_or(0);
  r.accumulationBonus = wlDouble(at(bonuses, "accumulation")).value_or(0);
  if (const json* tags = at(m, "tags"); tags && tags->is_array()) {
    for (const json& t : *tags) {
      // Blank tags are dropped here, so plainSummary can show the first tag without checking its
      // text.
      std::string s = asString(&t);
      if (!s.empty()) r.tags.push_back(std::move(s));
    }
  }
  return r;
}

std::optional<FactorScore> WatchlistRow::factor(WatchlistFactor f) const {
  const auto it = breakdown.find(watchlistFactorKey(f));
  if (it == breakdown.end()) return std::nullopt;
  return it->second;
}

// Keeps factors scoring 70 or more, strongest first. With value 82, momentum 91, trend 82 and rsi
// 60 the result is momentum, value, trend: rsi falls short, and the stable sort leaves value
// before trend on equal scores. A factor missing from the breakdown counts as 0 and so is left
// out.
std::vector<WatchlistFactor> WatchlistRow::topFactors() const {
  std::vector<std::pair<WatchlistFactor, int>> strong;
  for (WatchlistFactor f : allWatchlistFactors()) {
    const int s = factor(f) ? factor(f)->score : 0;
    if (s >= 70) strong.emplace_back(f, s);
  }
  std::stable_sort(strong.begin(), strong.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<WatchlistFactor> out;
  for (const auto& [f, s] : strong) out.push_back(f);
  return out;
}

// Matches the words anywhere in the tag and in any case, so "RSI Overbought" is a warning too.
bool WatchlistRow::tagIsWarning(const std::string& tag) {
  const std::string t = asciiLower(tag);
  for (const char* w : {"overbought", "oversold", "caution", "bearish"}) {
    if (t.find(w) != std::string::npos) return true;
  }
  return false;
}

// The first match wins, so a tag with both "overbought" and "bearish" gets the overbought text. A
// tag with none of the three words, such as one with "caution", comes back in its own spelling,
// not the lowered copy.
std::string WatchlistRow::shortWarning(const std::string& tag) {
  const std::string t = asciiLower(tag);
  if (t.find("overbought") != std::string::npos) return "Overbought, be careful";
  if (t.find("oversold") != std::string::npos) return "Oversold";
  if (t.find("bearish") != std::string::npos) return "Bearish signal";
  return tag;
}

std::string WatchlistRow::plainSummary() const {
  for (const std::string& t : tags) {
    if (tagIsWarning(t)) return shortWarning(t);
  }
  const auto top = topFactors();
  if (!top.empty()) {
    std::string s = watchlistFactorPhrase(top[0]);
    if (top.size() > 1) s += " \u00b7 " + watchlistFactorPhrase(top[1]);
    return s;
  }
  if (!tags.empty()) return tags.front();
  return "Mixed signals";
}

WatchlistMeta WatchlistMeta::fromJson(const json& m) {
  return {static_cast<int>(wlInt(at(m, "returned")).value_or(0)), asString(at(m, "asOfDate"))};
}

// Keeps the order of "results". Items that are not objects or have no symbol are skipped, so the
// number of rows can be lower than the count in `meta`.
WatchlistResponse WatchlistResponse::fromJson(const json& m) {
  WatchlistResponse r;
  r.meta = WatchlistMeta::fromJson(asMap(at(m, "meta")));
  if (const json* list = at(m, "results"); list && list->is_array()) {
    for (const json& item : *list) {
      if (!item.is_object()) continue;
      WatchlistRow row = WatchlistRow::fromJson(item);
      if (!row.symbol.empty()) r.results.push_back(std::move(row));
    }
  }
  return r;
}

WatchlistSector WatchlistSector::fromJson(const json& m) {
  WatchlistSector s;
  s.slug = asString(at(m, "slug"));
  s.displayName = asString(at(m, "displayName"));
  // The slug stands in for a missing name, so a listed sector has something to show.
  if (s.displayName.empty()) s.displayName = s.slug;
  return s;
}

// Presets need a key and sectors a slug to be kept. If a preset key appears twice, the later
// weights replace the earlier ones.
WatchlistDiscovery WatchlistDiscovery::fromJson(const json& m) {
  WatchlistDiscovery d;
  if (const json* presets = at(m, "presets"); presets && presets->is_array()) {
    for (const json& p : *presets) {
      if (!p.is_object()) continue;
      const std::string key = asString(at(p, "key"));
      if (key.empty()) continue;
      std::map<std::string, double> weights;
      const json w = asMap(at(p, "weights"));
      for (auto it = w.begin(); it != w.end(); ++it) {
        // A weight that cannot be read is left out instead of being stored as 0, so the map holds
        // only weights that were given.
        if (auto v = wlDouble(&it.value())) weights[it.key()] = *v;
      }
      d.presetWeights[key] = std::move(weights);
    }
  }
  if (const json* sectors = at(m, "sectors"); sectors && sectors->is_array()) {
    for (const json& s : *sectors) {
      if (!s.is_object()) continue;
      WatchlistSector sector = WatchlistSector::fromJson(s);
      if (!sector.slug.empty()) d.sectors.push_back(std::move(sector));
    }
  }
  d.defaults = asMap(at(m, "defaults"));
  return d;
}

// Returns a copy, and an empty map for a preset the data did not list, so callers need no separate
// check for a missing preset.
std::map<std::string, double> WatchlistDiscovery::weightsFor(WatchlistPreset p) const {
  const auto it = presetWeights.find(watchlistPresetKey(p));
  return it == presetWeights.end() ? std::map<std::string, double>{} : it->second;
}

// Each cutoff belongs to the band above it: 70 gets the second colour, 69.9 the third. The values
// must agree with kBounds in wlGaugeBands, or the arc and the score would differ in colour.
Color wlScoreColor(double score) {
  const double s = std::clamp(score, 0.0, 100.0);
  if (s >= 85) return AppColors::gain();
  if (s >= 70) return Color::hex(0x3FB37F);
  if (s >= 55) return Color::hex(0xE0A93B);
  if (s >= 40) return Color::hex(0xE08A3B);
  return AppColors::loss();
}

// Spreads 0 to 100 over a half turn: 0 is at pi, 50 at 1.5 pi and 100 at 2 pi. The value is not
// clamped here, so one outside that range points beyond the gauge.
double wlGaugeNeedleAngle(double value) {
  return M_PI + value / 100 * M_PI;
}

// Splits the half circle into five bands and fills them up to the needle. At 60 the first two are
// filled to their ends, the third, from 55 to 70, as far as 1.6 pi, and the last two have no
// fillEnd.
std::vector<WlGaugeBand> wlGaugeBands(double value) {
  constexpr double kBounds[] = {0, 40, 55, 70, 85, 100};
  // In radians, taken off both sides of each inner boundary, which leaves a gap of 0.045 between
  // neighbours. The first band's start and the last band's end keep the full half circle.
  constexpr double kHalfGap = 0.0225;
  const double needle = wlGaugeNeedleAngle(value);
  std::vector<WlGaugeBand> out;
  for (int k = 0; k < 5; ++k) {
    WlGaugeBand b;
    b.lower = kBounds[k];
    b.start = M_PI + kBounds[k] / 100 * M_PI + (k == 0 ? 0 : kHalfGap);
    b.end = M_PI + kBounds[k + 1] / 100 * M_PI - (k == 4 ? 0 : kHalfGap);
    if (value > b.lower) {
      const double to = std::min(needle, b.end);
      // The needle can stand inside the gap before a band. At 55.2 it is about 0.006 past the
      // boundary, less than the half gap, so the third band stays unfilled instead of getting an
      // end that lies before its start.
      if (to > b.start) b.fillEnd = to;
    }
    out.push_back(b);
  }
  return out;
}

std::string wlScoreLabel(int score) {
  const int s = std::clamp(score, 0, 100);
  if (s >= 85) return "Elite";
  if (s >= 70) return "Strong";
  if (s >= 55) return "Solid";
  if (s >= 40) return "Neutral";
  return "Weak";
}

// The preset goes through its key to its label, so an unknown one reads as "swing". A score of 74
// with momentum gives "A strong fit for momentum."
std::string wlScoreSentence(const WatchlistRow& row) {
  const std::string word = asciiLower(watchlistPresetLabel(watchlistPresetFromKey(row.preset)));
  const int s = row.score;
  if (s >= 85) return "One of the best names right now for " + word + ".";
  if (s >= 70) return "A strong fit for " + word + ".";
  if (s >= 55) return "A decent option for " + word + ".";
  if (s >= 40) return "An average pick for " + word + ".";
  return "A weak fit for " + word + " today.";
}

// Two decimals, with commas from 1000 up in either direction: 1234.5 gives "1,234.50".
std::string wlFmt(double x) {
  const std::string plain = fixed(x, 2);
  return std::fabs(x) >= 1000 ? grouped(plain) : plain;
}

// The unit is chosen by magnitude, testing the largest first, since a smaller threshold would also
// match larger amounts. L is 100 thousand and Cr is 10 million, so 25000000 gives "Rs 2.50Cr". The
// minus goes before "Rs", which is why the digits are made from the absolute value.
std::string wlCompactRupees(double x) {
  const double a = std::fabs(x);
  std::string n;
  if (a >= 1e9)
    n = fixed(a / 1e9, 2) + "B";
  else if (a >= 1e7)
    n = fixed(a / 1e7, 2) + "Cr";
  else if (a >= 1e5)
    n = fixed(a / 1e5, 2) + "L";
  else if (a >= 1e3)
    n = fixed(a / 1e3, 1) + "K";
  else
    n = fixed(a, 0);
  return (x < 0 ? "\u2212" : "") + std::string("Rs ") + n;
}

// The sign is written here and the digits come from the absolute value, so a negative number does
// not get a second minus. 2.36 gives "+2.4%", and zero has no sign.
std::string wlSignedPct(double x) {
  const std::string sign = x > 0 ? "+" : x < 0 ? "\u2212" : "";
  return sign + fixed(std::fabs(x), 1) + "%";
}

// Unlike wlCompactRupees this has no B step, so 2500000000 stays in crores as "Rs 250.0Cr".
std::string wlFmtTurnover(double v) {
  if (v >= 1e7) return "Rs " + fixed(v / 1e7, 1) + "Cr";
  if (v >= 1e5) return "Rs " + fixed(v / 1e5, 1) + "L";
  if (v >= 1e3) return "Rs " + fixed(v / 1e3, 0) + "K";
  return "Rs " + fixed(v, 0);
}

// Snaps to the nearest of the evenly spaced stops: with max 50 and 10 divisions a step is 5, and
// 23 becomes 4.6 steps, rounded to 5, which is 25. Writing !(max > 0) also catches a NaN max, and
// v is tested for NaN because clamp would let it through.
double wlSliderStep(double v, double max, int divisions) {
  if (!(max > 0) || divisions <= 0 || std::isnan(v)) return 0;
  const double step = max / divisions;
  return std::clamp(std::round(std::clamp(v, 0.0, max) / step), 0.0,
                    static_cast<double>(divisions)) *
         step;
}

}  // namespace veltaro

// --- The price chart's average (watchlist_candles.h) ---

namespace veltaro {

// Returns one slot per point of the series, empty until kWatchlistSmaPeriod closes in a row have
// been seen. If the period were 3, closes 10, 11, 12, none, 13 would give an average of 11 at the
// third point and nothing elsewhere.
std::vector<std::optional<double>> simpleMovingAverage(const OhlcSeries& series) {
  std::vector<std::optional<double>> out(series.points.size());
  std::deque<double> window;
  double sum = 0;
  for (size_t i = 0; i < series.points.size(); ++i) {
    const auto v = series.points[i].effectiveClose();
    if (!v) {
      // A point without a close starts the count again, so no average spans a gap. The sum has to
      // be reset together with the window, or the dropped closes would remain in later averages.
      window.clear();
      sum = 0;
      continue;
    }
    window.push_back(*v);
    sum += *v;
    // The oldest close leaves as soon as the window is one too long, so `sum` matches the window's
    // content and each point costs one addition and at most one subtraction.
    if (window.size() > static_cast<size_t>(kWatchlistSmaPeriod)) {
      sum -= window.front();
      window.pop_front();
    }
    if (window.size() == static_cast<size_t>(kWatchlistSmaPeriod)) {
      out[i] = sum / kWatchlistSmaPeriod;
    }
  }
  return out;
}

// Drops the averages of incomplete points with the same test as completeBars, so index i here
// belongs to bar i there. `sma` must come from the same unfiltered series; where it is shorter,
// the slot is left empty.
std::vector<std::optional<double>> alignSma(const OhlcSeries& series,
                                            const std::vector<std::optional<double>>& sma) {
  std::vector<std::optional<double>> out;
  for (size_t i = 0; i < series.points.size(); ++i) {
    if (!series.points[i].complete()) continue;
    out.push_back(i < sma.size() ? sma[i] : std::nullopt);
  }
  return out;
}

// The bars to pair with alignSma's result. The two filters must stay the same, or the average
// would shift against the bars.
std::vector<OhlcPoint> completeBars(const OhlcSeries& series) {
  std::vector<OhlcPoint> out;
  for (const OhlcPoint& p : series.points) {
    if (p.complete()) out.push_back(p);
  }
  return out;
}

}  // namespace veltaro
