// GET /api/rsi/{scan,live/scan,live/list,live/summary} and
// /api/bollinger/{live/list,scan,live/scan,live/summary,symbol/<SYMBOL>,symbol/<SYMBOL>/series}:
// the RSI filter and the Bollinger scanner of the sample market, worked out from each stock's
// session bars. A live scan counts the forming bar of an open session; a settled scan stops at
// the last closed session.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "indicators.h"
#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

namespace {

using json = nlohmann::json;

// RSI values are rounded with this before they are compared with zones and crossings, so it shapes
// results and not just their display.
double r2(double v) {
  return std::round(v * 100) / 100;
}

// For ratios such as %B and band width, where two decimals would lose too much.
double r4(double v) {
  return std::round(v * 10000) / 10000;
}

// A missing and an empty parameter both give "". Callers that treat the two differently ask
// has_param first.
std::string param(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

// A whole finite number, or none.
std::optional<double> number(const std::string& text) {
  // An empty parameter is refused here, so "period=" is an error and not the default.
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end check refuses "14x", and isfinite refuses "inf" and "nan", which from_chars reads as
  // numbers.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

// "Hydro Power" -> "hydro-power".
std::string slugOf(const std::string& name) {
  // Runs of other characters become one hyphen: "Hotels & Tourism" gives "hotels-tourism". The RSI
  // filter list offers these slugs and the RSI scan compares against them, so both sides must keep
  // using this function.
  std::string out;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// One stock as the scans see it: its traded bars, oldest first, folded to the timeframe.
struct ScanStock {
  size_t company = 0;
  // Points into the market data, which has to outlive the scan.
  const Company* c = nullptr;
  std::vector<DayBar> bars;
  bool stale = false;  // no trade in the session the scan describes
  // This and the two below describe the last session looked at, not the folded bar: in a weekly
  // scan the change is still one day's.
  double changePct = 0;
  double volume = 0;
  double turnover = 0;
};

// The stock's bars; `live` keeps the forming bar of an open session.
ScanStock scanStockOf(const MarketView& view, size_t company, bool live, BarPeriod period) {
  // Walks the sessions once, collecting traded bars for the indicators and remembering the last
  // session for the day's figures.
  ScanStock s;
  s.company = company;
  s.c = &view.data().companies[company];
  const int64_t current = view.session().day;
  // During an open session a settled scan must not see the forming bar, or its results would move
  // with each trade. Once the session is closed, both kinds of scan read the same bars.
  const bool dropCurrent = !live && view.session().open;
  std::vector<DayBar> daily;
  DatedBar last{};
  bool tradedLast = false;
  for (int i = 0; i < view.data().sessions; ++i) {
    const DatedBar d = view.stockBar(company, i);
    if (dropCurrent && d.day == current) continue;
    // Overwritten for each session that is kept, so after the loop it and `last` describe the
    // newest one, traded or not.
    tradedLast = d.bar.trades > 0;
    last = d;
    // An untraded session gives no bar, so indicators count traded bars: a 20-bar average may
    // reach back over more than 20 sessions.
    if (d.bar.trades == 0) continue;
    daily.push_back({d.day, d.bar.open, d.bar.high, d.bar.low, d.bar.close, d.bar.volume});
  }
  s.stale = !tradedLast;
  // Without a trade or a previous close the change stays 0, which also avoids dividing by zero.
  if (tradedLast && last.previousClose > 0) {
    s.changePct = r2((last.bar.close - last.previousClose) / last.previousClose * 100);
  }
  s.volume = tradedLast ? static_cast<double>(last.bar.volume) : 0;
  s.turnover = tradedLast ? last.turnover : 0;
  // Folded last, after the day's change, volume and turnover were taken from the daily bars.
  s.bars = foldBars(daily, period);
  return s;
}

// Keeps one close per bar in the same order. Callers use one index for bars, closes, RSI values
// and bands, so nothing may be skipped here.
std::vector<double> closesOf(const std::vector<DayBar>& bars) {
  std::vector<double> closes;
  closes.reserve(bars.size());
  for (const DayBar& b : bars) closes.push_back(b.close);
  return closes;
}

std::string stamp(const MarketView& view) {
  return nepalTimestamp(view.session().nowUtc);
}

// --- RSI --------------------------------------------------------------------------------------

struct RsiZoneDef {
  // Both bounds belong to the zone.
  const char* key;
  const char* label;
  double min, max;
};
constexpr RsiZoneDef kRsiZones[] = {{"overbought", "Overbought (70+)", 70.001, 100.0},
                                    {"bullish_zone", "Bullish zone (50-70)", 50.0, 70.0},
                                    {"bearish_zone", "Bearish zone (30-50)", 30.0, 49.999},
                                    {"oversold", "Oversold (below 30)", 0.0, 29.999}};
constexpr int64_t kRsiPeriods[] = {7, 9, 14, 21};
// The keys must match the strings rsiCrossingOf returns. The scan filters by them, and the summary
// counts under them.
const char* const kRsiCrossings[][2] = {{"into_oversold", "Crossed below 30"},
                                        {"out_of_oversold", "Crossed back above 30"},
                                        {"into_overbought", "Crossed above 70"},
                                        {"out_of_overbought", "Crossed back below 70"}};
// What a live scan accepts. "rsi" has no branch of its own in sortRsiRows; it is the order used
// when no other name matches.
const char* const kRsiSorts[] = {"rsi",     "-rsi",   "strength", "rsiChange",
                                 "-change", "change", "turnover"};

struct RsiQuery {
  int64_t period = 14;
  std::string timeframe = "daily";
  BarPeriod bars = BarPeriod::day;
  // Inclusive bounds on the rounded RSI.
  double min = 0, max = 100;
  // Set by a zone, a min/max range or a crossing; rsiQueryOf refuses a query that has none of
  // them.
  bool hasCondition = false;
  // "", "any", or a row label ("bullish_divergence") or its side ("bullish") to start with.
  std::string divergence;
  std::string sector;  // a slug
  std::string crossing;
  std::string sort = "rsi";
  double minVolume = 0;
  bool includeStale = false;
};

// The period and timeframe, as every RSI route takes them.
void readRsiSettings(const httplib::Request& req, RsiQuery& q) {
  if (req.has_param("period")) {
    const auto p = number(param(req, "period"));
    // The parsed number is compared as it is, so "14.0" passes and "14.5" matches no entry. The
    // cast below therefore loses nothing.
    if (!p ||
        std::find(std::begin(kRsiPeriods), std::end(kRsiPeriods), *p) == std::end(kRsiPeriods)) {
      throw HttpError{400, "invalid_period"};
    }
    q.period = static_cast<int64_t>(*p);
  }
  if (req.has_param("timeframe")) {
    q.timeframe = param(req, "timeframe");
    if (q.timeframe == "daily") {
      q.bars = BarPeriod::day;
    } else if (q.timeframe == "weekly") {
      q.bars = BarPeriod::week;
    } else if (q.timeframe == "monthly") {
      q.bars = BarPeriod::month;
    } else {
      throw HttpError{400, "invalid_timeframe"};
    }
  }
}

// Checks the parameters in a fixed order and throws at the first bad one, so a request with
// several mistakes reports one of them.
RsiQuery rsiQueryOf(const httplib::Request& req, bool live, const MarketData& data) {
  RsiQuery q;
  readRsiSettings(req, q);
  if (req.has_param("zone")) {
    const std::string zone = param(req, "zone");
    const RsiZoneDef* found = nullptr;
    for (const auto& z : kRsiZones) {
      if (zone == z.key) found = &z;
    }
    if (!found) throw HttpError{400, "invalid_zone"};
    q.min = found->min;
    q.max = found->max;
    q.hasCondition = true;
  }
  // Comes after the zone and replaces its bounds when both are sent. Sending one end alone is
  // refused, because the missing one reads as no number.
  if (req.has_param("min") || req.has_param("max")) {
    const auto lo = number(param(req, "min"));
    const auto hi = number(param(req, "max"));
    if (!lo || !hi || *lo < 0 || *hi > 100 || *lo > *hi) throw HttpError{400, "invalid_range"};
    q.min = *lo;
    q.max = *hi;
    q.hasCondition = true;
  }
  q.divergence = param(req, "divergence");
  if (!q.divergence.empty() && q.divergence != "bullish" && q.divergence != "bearish" &&
      q.divergence != "bullish_divergence" && q.divergence != "bearish_divergence" &&
      q.divergence != "any") {
    throw HttpError{400, "invalid_divergence"};
  }
  q.sector = param(req, "sector");
  if (!q.sector.empty()) {
    bool known = false;
    // Checked against the slugs of the loaded companies, so a misspelt sector is an error and not
    // an empty result.
    for (const Company& c : data.companies) known = known || slugOf(c.sectorName) == q.sector;
    if (!known) throw HttpError{400, "invalid_sector"};
  }
  // A settled scan ignores these parameters, even with bad values, and keeps the defaults.
  if (live) {
    q.crossing = param(req, "crossing");
    if (!q.crossing.empty()) {
      bool known = false;
      for (const auto& c : kRsiCrossings) known = known || q.crossing == c[0];
      if (!known) throw HttpError{400, "invalid_crossing"};
      q.hasCondition = true;
    }
    if (req.has_param("sort")) {
      q.sort = param(req, "sort");
      if (std::find(std::begin(kRsiSorts), std::end(kRsiSorts), q.sort) == std::end(kRsiSorts)) {
        throw HttpError{400, "invalid_sort"};
      }
    }
    if (req.has_param("minVolume")) {
      const auto v = number(param(req, "minVolume"));
      if (!v || *v <= 0) throw HttpError{400, "invalid_min_volume"};
      q.minVolume = *v;
    }
    // Exactly "1" turns it on; "true" does not.
    q.includeStale = param(req, "includeStale") == "1";
  }
  if (!q.hasCondition) throw HttpError{400, "missing_filter"};
  return q;
}

// The crossing the RSI made from the previous bar to the last, if any.
const char* rsiCrossingOf(double previous, double now) {
  // 30 itself is not oversold and 70 itself not overbought, in line with the zones. One crossing
  // is reported per bar, the first that fits: a jump from 25 to 75 gives "out_of_oversold", a drop
  // from 75 to 25 "into_oversold".
  if (previous >= 30 && now < 30) return "into_oversold";
  if (previous < 30 && now >= 30) return "out_of_oversold";
  if (previous <= 70 && now > 70) return "into_overbought";
  if (previous > 70 && now <= 70) return "out_of_overbought";
  return nullptr;
}

struct RsiRow {
  // Points into the list the row was made from. That list must outlive the rows and must not grow
  // or move meanwhile.
  const ScanStock* stock = nullptr;
  double rsi = 0;
  // The rounded RSI one bar earlier; none when that bar has no reading yet.
  std::optional<double> previous;
  std::string divergence = "none";
  // How far price (in percent) and RSI (in points) moved over the divergence lookback; none when
  // history is too short.
  std::optional<double> pricePct, rsiDelta;
  // Stays 0 unless the last bar carries a divergence.
  double strength = 0;
  const char* crossing = nullptr;
  // The close of the bar before in the chosen timeframe, so for a weekly scan that of an earlier
  // week's bar.
  double previousClose = 0;
};

// Counted in bars of the timeframe and independent of the RSI period.
constexpr int kDivergenceLookback = 14;

// The stock's RSI reading on its last bar; none with too few bars.
std::optional<RsiRow> rsiRowOf(const ScanStock& s, int64_t period) {
  const std::vector<double> closes = closesOf(s.bars);
  // Two closes are the least that give a previous close; below, closes[n - 2] would be out of
  // range.
  if (closes.size() < 2) return std::nullopt;
  const Series values = rsi(closes, static_cast<int>(period));
  if (!values.back()) return std::nullopt;
  RsiRow row;
  row.stock = &s;
  // Rounded before any comparison, so the number shown is the number that zones and crossings were
  // decided on.
  row.rsi = r2(*values.back());
  const size_t n = closes.size();
  if (values[n - 2]) row.previous = r2(*values[n - 2]);
  row.previousClose = closes[n - 2];
  const auto tags = divergences(s.bars, values, kDivergenceLookback);
  if (tags.back()) row.divergence = *tags.back();
  // Leaves room for a bar exactly 14 back: with 20 bars, from is 5 and the last is 19; with 14 or
  // fewer there is none.
  if (n > static_cast<size_t>(kDivergenceLookback)) {
    const size_t from = n - 1 - kDivergenceLookback;
    if (closes[from] > 0 && values[from]) {
      row.pricePct = r2((closes.back() - closes[from]) / closes[from] * 100);
      // Taken from the unrounded values, so it may differ by 0.01 from a difference of two shown
      // readings.
      row.rsiDelta = r2(*values.back() - *values[from]);
    }
  }
  // Price counts six points per percent and RSI two per point: a 4% fall with RSI up 5.5 gives 24
  // + 11 = 35. Capped at 100.
  if (row.divergence != "none" && row.pricePct && row.rsiDelta) {
    row.strength = std::min(100.0, r2(std::fabs(*row.pricePct) * 6 + std::fabs(*row.rsiDelta) * 2));
  }
  // Works on the rounded pair: a raw 29.996 counts as 30 and so is not below the line.
  if (row.previous) row.crossing = rsiCrossingOf(*row.previous, row.rsi);
  return row;
}

// Reading the last bar is sound because rsiRowOf gives no row for fewer than two bars. For a stale
// stock the price is the close of its last traded bar.
json rsiRowJson(const RsiRow& r) {
  const ScanStock& s = *r.stock;
  json row = {{"symbol", s.c->symbol},
              {"companyName", s.c->companyName},
              {"sector", s.c->sectorName},
              {"rsi", r.rsi},
              {"divergence", r.divergence},
              {"previousRsi", r.previous ? json(*r.previous) : json(nullptr)},
              {"rsiChange", r.previous ? json(r2(r.rsi - *r.previous)) : json(nullptr)},
              {"ltp", s.bars.back().close},
              {"previousClose", r.previousClose},
              {"changePct", s.changePct},
              {"volume", s.volume},
              {"turnover", r2(s.turnover)},
              {"pricePct", r.pricePct ? json(*r.pricePct) : json(nullptr)},
              {"rsiDelta", r.rsiDelta ? json(*r.rsiDelta) : json(nullptr)},
              {"divStrength", r.strength},
              {"divRatio", r.rsiDelta && r.pricePct && *r.pricePct != 0
                               ? json(r4(*r.rsiDelta / *r.pricePct))
                               : json(nullptr)},
              {"stale", s.stale}};
  return row;
}

bool matchesDivergence(const std::string& filter, const std::string& tag) {
  if (filter.empty()) return true;
  // Has to precede the test for "any", which would otherwise match rows without a divergence.
  if (tag == "none") return false;
  // A match at position 0 means "starts with", so "bullish" accepts "bullish_divergence" and the
  // full label accepts itself.
  return filter == "any" || tag.rfind(filter, 0) == 0;
}

// Names the order by a key and a direction. Ties go by ascending symbol in both directions, so the
// order is the same from one request to the next.
void sortRsiRows(std::vector<RsiRow>& rows, const std::string& sort) {
  auto by = [&rows](auto key, bool descending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const RsiRow& a, const RsiRow& b) {
      const double x = key(a), y = key(b);
      if (x != y) return descending ? x > y : x < y;
      return a.stock->c->symbol < b.stock->c->symbol;
    });
  };
  if (sort == "-rsi") return by([](const RsiRow& r) { return r.rsi; }, true);
  if (sort == "strength") return by([](const RsiRow& r) { return r.strength; }, true);
  if (sort == "rsiChange") {
    // Sorts by the size of the move in either direction; a row without a previous reading counts
    // as unmoved and goes towards the end.
    return by([](const RsiRow& r) { return r.previous ? std::fabs(r.rsi - *r.previous) : 0.0; },
              true);
  }
  if (sort == "-change") return by([](const RsiRow& r) { return r.stock->changePct; }, true);
  if (sort == "change") return by([](const RsiRow& r) { return r.stock->changePct; }, false);
  if (sort == "turnover") return by([](const RsiRow& r) { return r.stock->turnover; }, true);
  by([](const RsiRow& r) { return r.rsi; }, false);
}

// --- Bollinger --------------------------------------------------------------------------------

struct SignalDef {
  const char* key;
  const char* label;
  const char* description;
};
// This order is also that of a row's activeSignals. The keys are written out again in
// bandSignalsAt and bandRowOf, so a renamed key must change there too.
constexpr SignalDef kBandSignals[] = {
    {"breakout", "Breakout (Above Upper Band)",
     "Price closed strictly above the upper band — strong upside momentum."},
    {"bullish", "Bullish (Near Upper Band)",
     "Price is within proximity% of the upper band but not above."},
    {"squeeze", "Squeeze (Bands Narrowing)",
     "Band width at its lowest of the last 120 bars — volatility compression."},
    {"cross", "Cross (Crosses Mid Band)",
     "Close just crossed the basis (centerline) — trend-shift cue."},
    {"bearish", "Bearish (Near Lower Band)",
     "Price is within proximity% of the lower band but not below."},
    {"oversold", "Oversold (Below Lower Band)",
     "Price closed strictly below the lower band — strong downside."}};
// Percentages. All four are exact in binary, so comparing the parsed parameter for equality works.
constexpr double kProximities[] = {0.5, 1.0, 2.0, 3.0};
// bandQueryOf reads these by position, while the summary and the scan spell the keys out.
const char* const kBandCrossings[][2] = {{"into_breakout", "Broke above the upper band"},
                                         {"into_oversold", "Fell below the lower band"}};
// In bars of the timeframe, the current one included.
constexpr int kSqueezeLookback = 120;

struct BandQuery {
  std::string signal = "breakout";
  std::string timeframe = "1D";
  BarPeriod bars = BarPeriod::day;
  int64_t period = 20;
  double multiplier = 2.0;
  double proximity = 1.0;
  std::string sector;  // a sector name
  std::string crossing;
  // Empty leaves the rows in company file order.
  std::string sort;
  int64_t minHoldDays = 0;
};

// Timeframe, period, multiplier and proximity, as every Bollinger route takes them.
void readBandSettings(const httplib::Request& req, BandQuery& q) {
  if (req.has_param("timeframe")) {
    q.timeframe = param(req, "timeframe");
    if (q.timeframe == "1D") {
      q.bars = BarPeriod::day;
    } else if (q.timeframe == "1W") {
      q.bars = BarPeriod::week;
    } else if (q.timeframe == "1M") {
      q.bars = BarPeriod::month;
    } else {
      throw HttpError{400, "invalid_timeframe"};
    }
  }
  if (req.has_param("period")) {
    const auto p = number(param(req, "period"));
    // The floor test refuses fractions such as 20.5 instead of cutting them down.
    if (!p || *p != std::floor(*p) || *p < 5 || *p > 200) throw HttpError{400, "invalid_period"};
    q.period = static_cast<int64_t>(*p);
  }
  if (req.has_param("multiplier")) {
    const auto m = number(param(req, "multiplier"));
    if (!m || *m < 0.5 || *m > 4.0) throw HttpError{400, "invalid_multiplier"};
    q.multiplier = *m;
  }
  if (req.has_param("proximity")) {
    const auto p = number(param(req, "proximity"));
    if (!p ||
        std::find(std::begin(kProximities), std::end(kProximities), *p) == std::end(kProximities)) {
      throw HttpError{400, "invalid_proximity"};
    }
    q.proximity = *p;
  }
}

// The signal is checked here because later steps look it up with at(), which throws for an unknown
// key.
BandQuery bandQueryOf(const httplib::Request& req, bool live, const MarketData& data) {
  BandQuery q;
  if (req.has_param("signal")) {
    q.signal = param(req, "signal");
    bool known = false;
    for (const auto& s : kBandSignals) known = known || q.signal == s.key;
    if (!known) throw HttpError{400, "invalid_signal"};
  }
  readBandSettings(req, q);
  q.sector = param(req, "sector");
  if (!q.sector.empty()) {
    bool known = false;
    // Compared as the full name, unlike the RSI scan, which takes a slug.
    for (const Company& c : data.companies) known = known || c.sectorName == q.sector;
    if (!known) throw HttpError{400, "invalid_sector"};
  }
  q.sort = param(req, "sort");
  // The two kinds of scan take different parameters: crossings and figures of the moment when
  // live, the length of the run when settled. A sort name of the other kind is refused.
  if (live) {
    q.crossing = param(req, "crossing");
    if (!q.crossing.empty() && q.crossing != kBandCrossings[0][0] &&
        q.crossing != kBandCrossings[1][0]) {
      throw HttpError{400, "invalid_crossing"};
    }
    static const std::set<std::string> kSorts = {"percentB", "-percentB", "width",   "change",
                                                 "-change",  "volume",    "turnover"};
    if (!q.sort.empty() && !kSorts.count(q.sort)) throw HttpError{400, "invalid_sort"};
  } else {
    if (!q.sort.empty() && q.sort != "signal" && q.sort != "newest" && q.sort != "oldest") {
      throw HttpError{400, "invalid_sort"};
    }
    if (req.has_param("minHoldDays")) {
      const auto d = number(param(req, "minHoldDays"));
      if (!d || *d < 1 || *d > 250) throw HttpError{400, "invalid_min_hold_days"};
      // The fraction is dropped, so 2.5 asks for 2.
      q.minHoldDays = static_cast<int64_t>(*d);
    }
  }
  return q;
}

// One bar's bands; none before `period` closes.
struct Band {
  double basis = 0, upper = 0, lower = 0;
};

std::vector<std::optional<Band>> bandsOf(const std::vector<double>& closes, int64_t period,
                                         double multiplier) {
  // As long as the closes, so index i means the same bar in both. Entries without enough history
  // stay empty.
  std::vector<std::optional<Band>> out(closes.size());
  // With fewer closes than the period no bar can have bands, so the calculation is not started.
  if (period < 1 || period > static_cast<int64_t>(closes.size())) return out;
  const Bands b = bollinger(closes, static_cast<int>(period), multiplier);
  for (size_t i = 0; i < closes.size(); ++i) {
    // Relies on basis, upper and lower being filled for the same bars; just the basis is tested.
    if (b.basis[i]) out[i] = Band{*b.basis[i], *b.upper[i], *b.lower[i]};
  }
  return out;
}

// Where the close lies between the bands: 0 on the lower, 1 on the upper, beyond that outside.
// Bands of 90 and 110 with a close of 105 give 0.75. Bands that have met count as the middle, 0.5,
// which avoids dividing by zero.
double percentBOf(double close, const Band& b) {
  return b.upper > b.lower ? (close - b.lower) / (b.upper - b.lower) : 0.5;
}

// The distance between the bands relative to the basis, so that cheap and dear stocks compare: 90
// and 110 around 100 give 0.2.
double widthOf(const Band& b) {
  return b.basis > 0 ? (b.upper - b.lower) / b.basis : 0;
}

// Which signals the bar `i` shows.
std::map<std::string, bool> bandSignalsAt(const std::vector<double>& closes,
                                          const std::vector<std::optional<Band>>& bands, size_t i,
                                          double proximity) {
  std::map<std::string, bool> s;
  // Each key is present from the start, so callers may use at() even for a bar without bands,
  // which shows no signal.
  for (const auto& def : kBandSignals) s[def.key] = false;
  if (!bands[i]) return s;
  const Band& b = *bands[i];
  const double c = closes[i];
  // Strictly outside: a close on the upper band is "bullish" and not a breakout. The lower band
  // mirrors this.
  s["breakout"] = c > b.upper;
  s["oversold"] = c < b.lower;
  // With an upper band of 200 and a close of 198.5 the distance is 0.75%, within a proximity of 1.
  // On narrow bands this and "bearish" can both hold.
  s["bullish"] = c <= b.upper && b.upper > 0 && (b.upper - c) / b.upper * 100 <= proximity;
  s["bearish"] = c >= b.lower && b.lower > 0 && (c - b.lower) / b.lower * 100 <= proximity;
  if (i > 0 && bands[i - 1]) {
    // A close exactly on the basis counts as below it, so moving from the line upwards is a cross
    // and from below onto it is not.
    const bool above = c > b.basis, wasAbove = closes[i - 1] > bands[i - 1]->basis;
    s["cross"] = above != wasAbove;
  }
  double narrowest = widthOf(b);
  // The window ends at bar i and holds 120 bars: for i = 200 it runs from 81 to 200. Earlier in
  // the history it starts at 0.
  const size_t from = i >= kSqueezeLookback ? i - kSqueezeLookback + 1 : 0;
  size_t seen = 0;
  for (size_t j = from; j <= i; ++j) {
    if (!bands[j]) continue;
    narrowest = std::min(narrowest, widthOf(*bands[j]));
    ++seen;
  }
  // Since bar i is in the window, this holds when its width equals the minimum, ties included. At
  // least 20 bars with bands are required, or the first bars of a short history would pass as the
  // narrowest.
  s["squeeze"] = seen >= 20 && widthOf(b) <= narrowest;
  return s;
}

struct BandRow {
  // Points into the scan's stock list, which has to outlive the rows.
  const ScanStock* stock = nullptr;
  Band band;
  double percentB = 0, width = 0;
  std::optional<double> previousPercentB;
  std::map<std::string, bool> signals;
  bool crossedIntoBreakout = false, crossedIntoOversold = false;
  // Length of the unbroken run up to the last bar, in bars of the timeframe. Filled for the
  // breakout and oversold signals.
  std::optional<int64_t> heldBars;
  std::optional<int64_t> since;  // the day the signal started
};

// Works out the last bar's bands and signals, then looks at the bar before for crossings and
// further back for the run. No row when the last bar has no bands.
std::optional<BandRow> bandRowOf(const ScanStock& s, const BandQuery& q) {
  const std::vector<double> closes = closesOf(s.bars);
  if (closes.empty()) return std::nullopt;
  const auto bands = bandsOf(closes, q.period, q.multiplier);
  const size_t last = closes.size() - 1;
  if (!bands[last]) return std::nullopt;
  BandRow row;
  row.stock = &s;
  row.band = *bands[last];
  row.percentB = percentBOf(closes[last], row.band);
  row.width = widthOf(row.band);
  row.signals = bandSignalsAt(closes, bands, last, q.proximity);
  if (last > 0 && bands[last - 1]) {
    row.previousPercentB = percentBOf(closes[last - 1], *bands[last - 1]);
    // A crossing needs the signal now and not one bar earlier. Without bands on the bar before
    // nothing counts as crossed, so a stock's first banded bar is no crossing.
    const auto before = bandSignalsAt(closes, bands, last - 1, q.proximity);
    row.crossedIntoBreakout = row.signals["breakout"] && !before.at("breakout");
    row.crossedIntoOversold = row.signals["oversold"] && !before.at("oversold");
  }
  if (q.signal == "breakout" || q.signal == "oversold") {
    int64_t held = 0;
    // i stays one past the bar being tested, so the unsigned index cannot drop below zero and ends
    // on the first bar of the run. With a breakout on bars 7, 8 and 9, i goes from 10 to 7, held
    // is 3 and since is the day of bar 7.
    size_t i = last + 1;
    while (i > 0 && bandSignalsAt(closes, bands, i - 1, q.proximity)[q.signal]) {
      ++held;
      --i;
    }
    if (held > 0) {
      row.heldBars = held;
      row.since = s.bars[i].day;
    }
  }
  return row;
}

// Rounding happens here and not earlier, so signals and sorting are decided on the full values.
json bandRowJson(const BandRow& r) {
  const ScanStock& s = *r.stock;
  json active = json::array();
  for (const auto& def : kBandSignals) {
    if (r.signals.at(def.key)) active.push_back(def.key);
  }
  return {{"symbol", s.c->symbol},
          {"companyName", s.c->companyName},
          {"sector", s.c->sectorName},
          {"close", s.bars.back().close},
          {"ltp", s.bars.back().close},
          {"basis", r2(r.band.basis)},
          {"upper", r2(r.band.upper)},
          {"lower", r2(r.band.lower)},
          {"percentB", r4(r.percentB)},
          {"width", r4(r.width)},
          {"changePct", s.changePct},
          {"volume", s.volume},
          {"turnover", r2(s.turnover)},
          {"previousPercentB", r.previousPercentB ? json(r4(*r.previousPercentB)) : json(nullptr)},
          {"percentBChange",
           r.previousPercentB ? json(r4(r.percentB - *r.previousPercentB)) : json(nullptr)},
          {"crossedIntoBreakout", r.crossedIntoBreakout},
          {"crossedIntoOversold", r.crossedIntoOversold},
          {"activeSignals", std::move(active)},
          {"stale", s.stale},
          {"heldBars", r.heldBars ? json(*r.heldBars) : json(nullptr)},
          {"since", r.since ? json(dateText(*r.since)) : json(nullptr)}};
}

// Ties go by symbol, as for RSI rows. An empty sort or "signal" matches no branch and leaves the
// rows as they were collected.
void sortBandRows(std::vector<BandRow>& rows, const std::string& sort) {
  auto by = [&rows](auto key, bool descending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const BandRow& a, const BandRow& b) {
      const double x = key(a), y = key(b);
      if (x != y) return descending ? x > y : x < y;
      return a.stock->c->symbol < b.stock->c->symbol;
    });
  };
  if (sort == "percentB") return by([](const BandRow& r) { return r.percentB; }, false);
  if (sort == "-percentB") return by([](const BandRow& r) { return r.percentB; }, true);
  if (sort == "width") return by([](const BandRow& r) { return r.width; }, false);
  if (sort == "change") return by([](const BandRow& r) { return r.stock->changePct; }, false);
  if (sort == "-change") return by([](const BandRow& r) { return r.stock->changePct; }, true);
  if (sort == "volume") return by([](const BandRow& r) { return r.stock->volume; }, true);
  if (sort == "turnover") return by([](const BandRow& r) { return r.stock->turnover; }, true);
  if (sort == "newest" || sort == "oldest") {
    // Day numbers grow with time, so descending puts the latest start first. Rows without a run
    // count as day 0 and tie with one another, which leaves them in symbol order.
    return by([](const BandRow& r) { return static_cast<double>(r.since.value_or(0)); },
              sort == "newest");
  }
}

// Stays in company order with one entry per company, even for a stock that has no bars.
std::vector<ScanStock> stocksOf(const MarketView& view, bool live, BarPeriod period) {
  std::vector<ScanStock> out;
  out.reserve(view.data().companies.size());
  for (size_t i = 0; i < view.data().companies.size(); ++i) {
    out.push_back(scanStockOf(view, i, live, period));
  }
  return out;
}

}  // namespace

// The first match picks the answer: the filter list, the live summary, or a scan for anything
// else. The view is taken once, so one answer describes one moment.
void Backend::rsiScans(const Request& req, Response& res) const {
  const std::string what = req.matches[1];
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  json body;
  if (what == "live/list") {
    json zones = json::array(), periods = json::array(), crossings = json::array();
    for (const auto& z : kRsiZones) {
      zones.push_back({{"key", z.key}, {"label", z.label}, {"min", z.min}, {"max", z.max}});
    }
    for (auto p : kRsiPeriods) periods.push_back(p);
    for (const auto& c : kRsiCrossings) crossings.push_back({{"key", c[0]}, {"label", c[1]}});
    // The set removes repeats and sorts the names, so the sectors come in a steady order.
    std::set<std::string> names;
    for (const Company& c : data.companies) names.insert(c.sectorName);
    json sectors = json::array();
    for (const auto& n : names) sectors.push_back({{"slug", slugOf(n)}, {"displayName", n}});
    body = {{"periods", std::move(periods)},
            {"timeframes", {"daily", "weekly", "monthly"}},
            {"zones", std::move(zones)},
            {"divergence",
             // Keyed by the label a row carries, so a row's divergence names its option.
             {{{"key", "bullish_divergence"},
               {"label", "Bullish divergence"},
               {"signal", "Price made a lower low while RSI held higher."},
               {"description", "Selling is losing strength."}},
              {{"key", "bearish_divergence"},
               {"label", "Bearish divergence"},
               {"signal", "Price made a higher high while RSI stayed lower."},
               {"description", "Buying is losing strength."}}}},
            {"sectors", std::move(sectors)},
            {"crossings", std::move(crossings)}};
  } else if (what == "live/summary") {
    RsiQuery q;
    readRsiSettings(req, q);
    const auto stocks = stocksOf(view, true, q.bars);
    std::map<std::string, int64_t> zoneCounts, crossingCounts;
    // Set to zero first so that zones and crossings without a stock are still reported.
    for (const auto& z : kRsiZones) zoneCounts[z.key] = 0;
    for (const auto& c : kRsiCrossings) crossingCounts[c[0]] = 0;
    int64_t bullish = 0, bearish = 0, rising = 0, falling = 0, universe = 0;
    double total = 0;
    for (const ScanStock& s : stocks) {
      const auto row = rsiRowOf(s, q.period);
      // Stale stocks and those with too little history are left out of the universe, so the
      // average and the counts cover the same stocks.
      if (!row || s.stale) continue;
      ++universe;
      total += row->rsi;
      for (const auto& z : kRsiZones) {
        if (row->rsi >= z.min && row->rsi <= z.max) ++zoneCounts[z.key];
      }
      if (row->crossing) ++crossingCounts[row->crossing];
      if (row->divergence.rfind("bullish", 0) == 0) ++bullish;
      if (row->divergence.rfind("bearish", 0) == 0) ++bearish;
      // An unchanged RSI counts as neither, so rising and falling may add up to less than the
      // universe.
      if (row->previous && row->rsi > *row->previous) ++rising;
      if (row->previous && row->rsi < *row->previous) ++falling;
    }
    body = {{"universe", universe},
            {"zones", zoneCounts},
            {"crossings", crossingCounts},
            {"divergence", {{"bullish", bullish}, {"bearish", bearish}}},
            {"averageRsi", universe > 0 ? r2(total / static_cast<double>(universe)) : 0.0},
            {"momentum", {{"rising", rising}, {"falling", falling}}},
            {"fetchedAt", stamp(view)}};
  } else {
    const bool live = what == "live/scan";
    const RsiQuery q = rsiQueryOf(req, live, data);
    const auto stocks = stocksOf(view, live, q.bars);
    std::vector<RsiRow> rows;
    for (const ScanStock& s : stocks) {
      if (!q.sector.empty() && slugOf(s.c->sectorName) != q.sector) continue;
      // A settled scan keeps stale stocks and marks them in the row; a live one drops them unless
      // asked.
      if (live && s.stale && !q.includeStale) continue;
      if (live && q.minVolume > 0 && s.volume < q.minVolume) continue;
      auto row = rsiRowOf(s, q.period);
      if (!row) continue;
      // A crossing takes the place of the range test. A range sent along with it is still echoed
      // in the answer's filter but drops no row.
      if (!q.crossing.empty()) {
        if (!row->crossing || q.crossing != row->crossing) continue;
      } else if (row->rsi < q.min || row->rsi > q.max) {
        continue;
      }
      if (!matchesDivergence(q.divergence, row->divergence)) continue;
      // The copy still points into `stocks`, which is not changed again and lives until the JSON
      // is built.
      rows.push_back(*row);
    }
    sortRsiRows(rows, live ? q.sort : "rsi");
    json results = json::array();
    for (const RsiRow& r : rows) results.push_back(rsiRowJson(r));
    // Names the session the rows describe: during an open session a settled scan left out today's
    // bar, so it carries the previous trading day.
    const int64_t day =
        view.session().open && !live ? previousTradingDay(view.session().day) : view.session().day;
    // Braced lists are evaluated from left to right, so total is read before results is moved
    // from; swapping the two would break the count.
    body = {{"date", dateText(day)},
            {"period", q.period},
            {"timeframe", q.timeframe},
            {"filter", {{"min", q.min}, {"max", q.max}}},
            {"divergence", q.divergence.empty() ? json(nullptr) : json(q.divergence)},
            {"live", live},
            {"provisional", live && view.session().open},
            {"basedOnClose", !(live && view.session().open)},
            {"total", results.size()},
            {"results", std::move(results)}};
    if (live) body["fetchedAt"] = stamp(view);
  }
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

void Backend::bollingerScans(const Request& req, Response& res) const {
  const std::string what = req.matches[1];
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  json body;
  if (what == "live/list") {
    json signals = json::array(), crossings = json::array(), sectors = json::array();
    for (const auto& s : kBandSignals) {
      signals.push_back({{"key", s.key}, {"label", s.label}, {"description", s.description}});
    }
    for (const auto& c : kBandCrossings) crossings.push_back({{"key", c[0]}, {"label", c[1]}});
    std::set<std::string> names;
    for (const Company& c : data.companies) names.insert(c.sectorName);
    // The full name is sent as well, because the Bollinger scan filters by that and not by the
    // slug.
    for (const auto& n : names) {
      sectors.push_back({{"slug", slugOf(n)}, {"displayName", n}, {"metadataSector", n}});
    }
    // These defaults and limits repeat those of BandQuery and readBandSettings by hand; a change
    // there has to be made here too.
    body = {{"signals", std::move(signals)},
            {"timeframes", {"1D", "1W", "1M"}},
            {"bandSettings",
             {{"standard", {{"period", 20}, {"multiplier", 2.0}}},
              {"custom",
               {{"period", {{"min", 5}, {"max", 200}}},
                {"multiplier", {{"min", 0.5}, {"max", 4.0}}}}}}},
            {"proximity",
             {{"allowed", std::vector<double>(std::begin(kProximities), std::end(kProximities))},
              {"default", 1.0}}},
            {"sectors", std::move(sectors)},
            {"crossings", std::move(crossings)}};
  } else if (what == "live/summary") {
    BandQuery q;
    readBandSettings(req, q);
    const auto stocks = stocksOf(view, true, q.bars);
    std::map<std::string, int64_t> counts, crossings;
    for (const auto& s : kBandSignals) counts[s.key] = 0;
    for (const auto& c : kBandCrossings) crossings[c[0]] = 0;
    for (const ScanStock& s : stocks) {
      // Stocks that did not trade in the session are counted here as well, unlike in the RSI
      // summary.
      const auto row = bandRowOf(s, q);
      if (!row) continue;
      // A row carries each signal key, on or off, and one stock may add to several counts.
      for (const auto& [key, on] : row->signals) counts[key] += on ? 1 : 0;
      crossings["into_breakout"] += row->crossedIntoBreakout ? 1 : 0;
      crossings["into_oversold"] += row->crossedIntoOversold ? 1 : 0;
    }
    body = {{"signalCounts", counts}, {"crossings", crossings}, {"fetchedAt", stamp(view)}};
  } else if (what.rfind("symbol", 0) == 0) {
    if (req.matches[2].str().empty()) throw HttpError{400, "missing_symbol"};
    const std::string symbol = cleanSymbol(req.matches[2]);
    auto it = data.bySymbol.find(symbol);
    if (it == data.bySymbol.end()) throw HttpError{404, "No stock with symbol " + symbol};
    BandQuery q;
    readBandSettings(req, q);
    // The single-stock routes use live bars, so during an open session the last bar can still
    // change.
    const ScanStock s = scanStockOf(view, it->second, true, q.bars);
    const std::vector<double> closes = closesOf(s.bars);
    const auto bands = bandsOf(closes, q.period, q.multiplier);
    // The third match tells the series route from the reading of the last bar alone.
    if (req.matches[3].matched) {
      // Lower than any real day, so without "from" the whole history is sent.
      int64_t fromDay = INT64_MIN;
      if (req.has_param("from")) {
        const std::string text = param(req, "from");
        int y = 0;
        unsigned m = 0, d = 0;
        if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3) {
          throw HttpError{400, "invalid_from"};
        }
        // Turned into a count of days from 1970-01-01, the form the bars' days are compared in:
        // 1970-01-02 is 1.
        fromDay = std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} /
                                        std::chrono::day{d}}
                      .time_since_epoch()
                      .count();
      }
      json series = json::array();
      for (size_t i = 0; i < s.bars.size(); ++i) {
        // Skipped here and not before the calculation, so the first bar sent has bands built on
        // the earlier closes. Bars before the first full period are listed with null bands.
        if (s.bars[i].day < fromDay) continue;
        series.push_back({{"date", dateText(s.bars[i].day)},
                          {"close", s.bars[i].close},
                          {"basis", bands[i] ? json(r2(bands[i]->basis)) : json(nullptr)},
                          {"upper", bands[i] ? json(r2(bands[i]->upper)) : json(nullptr)},
                          {"lower", bands[i] ? json(r2(bands[i]->lower)) : json(nullptr)}});
      }
      body = {{"symbol", s.c->symbol},
              {"params",
               {{"timeframe", q.timeframe}, {"period", q.period}, {"multiplier", q.multiplier}}},
              {"series", std::move(series)}};
    } else {
      // Starts with nulls and no signals, so a stock with too little history gets an answer of the
      // same shape and not an error.
      body = {
          {"symbol", s.c->symbol},      {"timeframe", q.timeframe}, {"period", q.period},
          {"multiplier", q.multiplier}, {"proximity", q.proximity}, {"close", nullptr},
          {"basis", nullptr},           {"upper", nullptr},         {"lower", nullptr},
          {"percentB", nullptr},        {"width", nullptr},         {"signals", json::object()}};
      // The empty test must come first, since back() on an empty list is undefined.
      if (!closes.empty() && bands.back()) {
        const Band& b = *bands.back();
        body["close"] = closes.back();
        body["basis"] = r2(b.basis);
        body["upper"] = r2(b.upper);
        body["lower"] = r2(b.lower);
        body["percentB"] = r4(percentBOf(closes.back(), b));
        body["width"] = r4(widthOf(b));
        body["signals"] = bandSignalsAt(closes, bands, closes.size() - 1, q.proximity);
      }
    }
  } else {
    const bool live = what == "live/scan";
    const BandQuery q = bandQueryOf(req, live, data);
    const auto stocks = stocksOf(view, live, q.bars);
    std::vector<BandRow> rows;
    for (const ScanStock& s : stocks) {
      if (!q.sector.empty() && s.c->sectorName != q.sector) continue;
      auto row = bandRowOf(s, q);
      // Stocks without bands on the last bar drop out here. Stale ones stay in both kinds of scan,
      // marked in the row.
      if (!row || !row->signals.at(q.signal)) continue;
      if (q.crossing == "into_breakout" && !row->crossedIntoBreakout) continue;
      if (q.crossing == "into_oversold" && !row->crossedIntoOversold) continue;
      // A minimum of 1 asks for nothing more than the signal itself, so the test starts at 2. The
      // run counts bars of the timeframe, so in a weekly scan 3 means three weekly bars.
      if (q.minHoldDays > 1 && row->heldBars.value_or(0) < q.minHoldDays) continue;
      rows.push_back(std::move(*row));
    }
    sortBandRows(rows, q.sort);
    json results = json::array();
    for (const BandRow& r : rows) results.push_back(bandRowJson(r));
    // As in the RSI scan, the date follows the last bar that was counted.
    const int64_t day =
        view.session().open && !live ? previousTradingDay(view.session().day) : view.session().day;
    // The total is again read before the results are moved, thanks to the left-to-right order of
    // the list.
    body = {{"date", dateText(day)},
            {"params",
             {{"signal", q.signal},
              {"timeframe", q.timeframe},
              {"period", q.period},
              {"multiplier", q.multiplier},
              {"proximity", q.proximity},
              {"sector", q.sector.empty() ? json(nullptr) : json(q.sector)}}},
            {"live", live},
            {"provisional", live && view.session().open},
            {"total", results.size()},
            {"results", std::move(results)}};
    if (live) body["fetchedAt"] = stamp(view);
  }
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
