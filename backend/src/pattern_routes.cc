// GET /api/patterns/{live/list,today,live/today,scan,symbol/<SYMBOL>}: the candlestick patterns of
// the sample market, found in each stock's session bars. The live requests count the forming bar
// of an open session; the settled ones stop at the last closed session. Today's hits come
// grouped by pattern, a scan's as one list of stocks, a stock's history as its own pattern list.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "request_parsing.h"
#include "server.h"

namespace veltaro::backend {

// Named, not anonymous: the backend is compiled in unity batches beside the other route files.
namespace candle_scan {

using json = nlohmann::json;

// Counted in a stock's own traded sessions, since stockOf leaves out those without trades, so 60
// bars can span more than 60 market sessions. The window includes the bar being described.
constexpr int kRangeBars = 60;      // the range a pattern's position is measured in
// The session being compared is not part of its own average, so a burst of volume does not raise
// the yardstick it is measured by.
constexpr int kVolumeBars = 20;     // the average volume a session is compared with
constexpr int kTrendBars = 5;       // the move before a pattern
constexpr int kScanSessions = 5;    // a scan looks this many sessions back
constexpr int kHistoryBars = 120;   // a stock's history reaches this far back
constexpr size_t kHistoryMax = 40;  // and lists at most this many patterns

// `candles` only informs the app through the live list; patternsAt decides by itself how many bars
// each shape reads. The strings are literals, so pointers to these entries and their texts can be
// kept freely.
struct PatternDef {
  const char* key;
  const char* name;
  const char* bias;
  int candles;
  const char* description;
};

// Every key that patternsAt passes to its `add` helper must have an entry here, because hitJson
// dereferences the definition without a null check. The order of the entries is the order of the
// live list reply.
constexpr PatternDef kPatterns[] = {
    {"doji", "Doji", "indecision", 1, "Open and close almost equal: neither side won the session."},
    {"dragonfly_doji", "Dragonfly Doji", "bullish", 1,
     "Sellers pushed the price down and buyers brought it back to the open."},
    {"gravestone_doji", "Gravestone Doji", "bearish", 1,
     "Buyers pushed the price up and sellers brought it back to the open."},
    {"hammer", "Hammer", "bullish", 1, "A long lower wick after a decline."},
    {"hanging_man", "Hanging Man", "bearish", 1, "A hammer shape after a rise."},
    {"inverted_hammer", "Inverted Hammer", "bullish", 1, "A long upper wick after a decline."},
    {"shooting_star", "Shooting Star", "bearish", 1, "A long upper wick after a rise."},
    {"bullish_marubozu", "Bullish Marubozu", "bullish", 1, "A rising candle with almost no wicks."},
    {"bullish_engulfing", "Bullish Engulfing", "bullish", 2,
     "A rising body covers the falling body before it."},
    {"bearish_engulfing", "Bearish Engulfing", "bearish", 2,
     "A falling body covers the rising body before it."},
    {"piercing", "Piercing Line", "bullish", 2,
     "A rising candle closes above the middle of the falling one before it."},
    {"dark_cloud", "Dark Cloud Cover", "bearish", 2,
     "A falling candle closes below the middle of the rising one before it."},
    {"bullish_harami", "Bullish Harami", "bullish", 2,
     "A small rising body inside the falling body before it."},
    {"bearish_harami", "Bearish Harami", "bearish", 2,
     "A small falling body inside the rising body before it."},
    {"tweezer_bottom", "Tweezer Bottom", "bullish", 2, "Two sessions stop at the same low."},
    {"rising_window", "Rising Window", "bullish", 2,
     "The session trades wholly above the one before it."},
    {"three_white_soldiers", "Three White Soldiers", "bullish", 3,
     "Three rising candles, each closing higher."},
};

// The returned pointer leads into kPatterns itself, so two results for the same key are equal; the
// scan compares definitions by address on that basis. An unknown key gives null, which the scan
// turns into a 400.
const PatternDef* patternDef(const std::string& key) {
  for (const auto& p : kPatterns) {
    if (key == p.key) return &p;
  }
  return nullptr;
}

// For a bar whose open and close lie between low and high, upper wick, body and lower wick add up
// to the range. A close equal to the open is neither up nor down, so such a bar fails every test
// that needs a direction.
struct Candle {
  int64_t day = 0;
  double open = 0, high = 0, low = 0, close = 0;
  int64_t volume = 0;
  double body() const { return std::fabs(close - open); }
  double range() const { return high - low; }
  double upper() const { return high - std::max(open, close); }
  double lower() const { return std::min(open, close) - low; }
  bool up() const { return close > open; }
  bool down() const { return close < open; }
};

// `c` is borrowed from the market data and must not outlive it. `bars` may end earlier than the
// session that `lastTraded` and `changePct` speak of, when the stock did not trade in that one.
struct Stock {
  const Company* c = nullptr;
  std::vector<Candle> bars;  // traded sessions, oldest first
  double changePct = 0;      // of the last bar, against the session before it
  bool lastTraded = false;   // whether the session described traded at all
};

// `def` points into kPatterns and is not owned. hitJson scales the score to at most 80 points of
// strength and adds its own volume and range factors to the list.
struct Found {
  const PatternDef* def = nullptr;
  double score = 0;  // 0 to 1: how textbook the shape is
  std::vector<std::string> factors;
};

double r2(double v) {
  return std::round(v * 100) / 100;
}

// Keeps scores whose formula can overshoot within 0 to 1: a rising window with a 2% gap computes
// 0.4 + 0.02 * 50 = 1.4 and counts as 1.
double fit(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// The patterns the bar at `i` completes, with the move before it.
std::vector<Found> patternsAt(const std::vector<Candle>& b, size_t i, double trendPct) {
  std::vector<Found> out;
  const Candle& c = b[i];
  const double range = c.range();
  // A bar with one single price has no shape, and the ratios below divide by the range.
  if (range <= 0) return out;
  const double body = c.body();
  // Moves within 1% either way count as flat: then neither flag is set, and the shapes that need a
  // prior fall or rise are not reported at all.
  const bool fell = trendPct < -1;
  const bool rose = trendPct > 1;
  auto add = [&](const char* key, double score, std::vector<std::string> factors = {}) {
    out.push_back({patternDef(key), fit(score), std::move(factors)});
  };
  // One-candle shapes.
  if (body <= 0.1 * range) {
    if (c.upper() <= 0.1 * range && c.lower() >= 0.6 * range) {
      add("dragonfly_doji", 0.5 + c.lower() / range / 2, {"Long lower wick"});
    } else if (c.lower() <= 0.1 * range && c.upper() >= 0.6 * range) {
      add("gravestone_doji", 0.5 + c.upper() / range / 2, {"Long upper wick"});
    } else {
      // A body of 5% of the range scores 1 - 0.05 * 5 = 0.75; at the 10% limit the score is 0.5.
      add("doji", 1 - body / range * 5);
    }
  } else {
    // The same candle is a hammer after a fall and a hanging man after a rise. With range 10, body
    // 2, lower wick 7.5 and upper wick 0.5, the upper limit is 0.7 + 0.5 = 1.2, so it fits and
    // scores 0.35 + 0.375 = 0.725.
    if (c.lower() >= 2 * body && c.upper() <= 0.35 * body + 0.05 * range) {
      if (fell) add("hammer", 0.35 + c.lower() / range / 2, {"Lower wick over twice the body"});
      if (rose) add("hanging_man", 0.35 + c.lower() / range / 2, {"Appeared after a rise"});
    }
    if (c.upper() >= 2 * body && c.lower() <= 0.35 * body + 0.05 * range) {
      if (fell) add("inverted_hammer", 0.35 + c.upper() / range / 2, {"Upper wick tested higher"});
      if (rose) add("shooting_star", 0.35 + c.upper() / range / 2, {"Sellers erased the highs"});
    }
    if (c.up() && body >= 0.85 * range)
      add("bullish_marubozu", body / range, {"Closed near the high"});
  }
  // The first bar has no predecessor, so it can only carry one-candle shapes.
  if (i < 1) return out;
  // Two-candle shapes.
  const Candle& p = b[i - 1];
  const double pBody = p.body();
  if (p.down() && c.up() && c.open <= p.close && c.close >= p.open && body > pBody) {
    // Scored by how far the body outgrows the previous one: 1.5 times gives 0.4 + 0.5 * 0.6 = 0.7,
    // twice or more gives the full 1.
    add("bullish_engulfing", 0.4 + (pBody > 0 ? std::min(body / pBody - 1, 1.0) * 0.6 : 0.6),
        {"Body covers the previous one"});
  }
  if (p.up() && c.down() && c.open >= p.close && c.close <= p.open && body > pBody) {
    add("bearish_engulfing", 0.4 + (pBody > 0 ? std::min(body / pBody - 1, 1.0) * 0.6 : 0.6),
        {"Body covers the previous one"});
  }
  const double pMid = (p.open + p.close) / 2;
  // The close must stay below the previous open, which keeps this apart from bullish engulfing.
  // After a fall from 110 to 100 the middle is 105, and a close at 108 scores 0.4 + 3 / 10 = 0.7.
  if (p.down() && pBody >= 0.5 * p.range() && c.up() && c.open <= p.close && c.close > pMid &&
      c.close < p.open) {
    add("piercing", 0.4 + (c.close - pMid) / pBody, {"Closed past the middle of the fall"});
  }
  if (p.up() && pBody >= 0.5 * p.range() && c.down() && c.open >= p.close && c.close < pMid &&
      c.close > p.open) {
    add("dark_cloud", 0.4 + (pMid - c.close) / pBody, {"Closed past the middle of the rise"});
  }
  // Opening above the previous close rules out engulfing and piercing, which both need an open at
  // or below it. A body of 2 inside one of 10 scores 0.8.
  if (p.down() && pBody >= 0.5 * p.range() && c.up() && c.open > p.close && c.close < p.open &&
      body < 0.6 * pBody) {
    add("bullish_harami", 1 - body / pBody, {"Inside the previous body"});
  }
  if (p.up() && pBody >= 0.5 * p.range() && c.down() && c.open < p.close && c.close > p.open &&
      body < 0.6 * pBody) {
    add("bearish_harami", 1 - body / pBody, {"Inside the previous body"});
  }
  // The lows may differ by 0.2% of the close. At a close of 500 that is 1.0, so lows 0.5 apart
  // score 0.75, equal lows 1 and lows at the limit 0.5.
  if (fell && p.down() && c.up() && std::fabs(c.low - p.low) <= 0.002 * c.close) {
    add("tweezer_bottom", 1 - std::fabs(c.low - p.low) / (0.002 * c.close) / 2,
        {"Two sessions held the same low"});
  }
  if (c.low > p.high && c.up()) {
    add("rising_window", 0.4 + (c.low - p.high) / c.close * 50, {"Gap above the previous high"});
  }
  if (i < 2) return out;
  const Candle& q = b[i - 2];
  // The body must fill at least half the range, so the score, the mean of the three body shares,
  // starts at 0.5. Each later candle must also open within the body before it.
  auto soldier = [](const Candle& x) { return x.up() && x.body() >= 0.5 * x.range(); };
  if (soldier(q) && soldier(p) && soldier(c) && p.close > q.close && c.close > p.close &&
      p.open >= q.open && p.open <= q.close && c.open >= p.open && c.open <= p.close) {
    add("three_white_soldiers", (q.body() / q.range() + p.body() / p.range() + body / range) / 3,
        {"Three higher closes"});
  }
  return out;
}

// Builds the bar list that every pattern index refers to. Settled requests leave out the current
// day only while its session is open; once it has closed, both modes see the same sessions.
Stock stockOf(const MarketView& view, size_t company, bool live) {
  Stock s;
  s.c = &view.data().companies[company];
  const int64_t current = view.session().day;
  const bool dropCurrent = !live && view.session().open;
  DatedBar last{};
  for (int i = 0; i < view.data().sessions; ++i) {
    const DatedBar d = view.stockBar(company, i);
    if (dropCurrent && d.day == current) continue;
    last = d;
    // Recorded before untraded sessions are skipped, so that after the loop `last` and
    // `lastTraded` describe the final session kept, even when it added no bar.
    s.lastTraded = d.bar.trades > 0;
    if (d.bar.trades == 0) continue;
    s.bars.push_back({d.day, d.bar.open, d.bar.high, d.bar.low, d.bar.close, d.bar.volume});
  }
  // Without trades in the final session the change stays 0. The base is that session's own
  // previous close: 505 against 500 gives 1.0.
  if (s.lastTraded && last.previousClose > 0) {
    s.changePct = r2((last.bar.close - last.previousClose) / last.previousClose * 100);
  }
  return s;
}

// One hit as the app reads it; `withPattern` leaves the pattern keys out for a reply that
// names its pattern at the top.
json hitJson(const Stock& s, size_t i, const Found& f, double trendPct, bool forming,
             bool withPattern) {
  const std::vector<Candle>& b = s.bars;
  const Candle& c = b[i];
  // With i = 60 this starts at bar 1, giving 60 bars with bar i included. A shorter history uses
  // what there is.
  const size_t from = i + 1 > kRangeBars ? i + 1 - kRangeBars : 0;
  double hi = c.high, lo = c.low, volumes = 0;
  for (size_t k = from; k <= i; ++k) {
    hi = std::max(hi, b[k].high);
    lo = std::min(lo, b[k].low);
  }
  const size_t vFrom = i > kVolumeBars ? i - kVolumeBars : 0;
  for (size_t k = vFrom; k < i; ++k) volumes += static_cast<double>(b[k].volume);
  const double avgVolume = i > vFrom ? volumes / static_cast<double>(i - vFrom) : 0;
  // With no earlier bars or no earlier volume the ratio falls back to 1, which neither confirms
  // the pattern nor adds strength.
  const double volumeRatio = avgVolume > 0 ? static_cast<double>(c.volume) / avgVolume : 1;
  // Measured by the close, not the wicks: in a range of 400 to 500 a close at 492 gives 0.92,
  // which counts as extreme. A range without height counts as the middle.
  const double position = hi > lo ? (c.close - lo) / (hi - lo) : 0.5;
  const bool extreme = position <= 0.1 || position >= 0.9;
  const std::string bias = f.def->bias;
  // Aligned means the pattern points against the move before it, as a reversal does. Any nonzero
  // move is enough here, indecision patterns never qualify, and the flag does not enter the
  // strength.
  const bool aligned = (bias == "bullish" && trendPct < 0) || (bias == "bearish" && trendPct > 0);
  // A score of 0.7 with high volume in mid-range gives 56 + 10 = 66, reported as confidence 0.66.
  // A perfect score with both bonuses reaches exactly 100, and the weakest hit still shows 5.
  double strength = f.score * 80 + (volumeRatio >= 1.5 ? 10 : 0) + (extreme ? 10 : 0);
  strength = std::round(std::clamp(strength, 5.0, 100.0) * 10) / 10;
  std::vector<std::string> factors = f.factors;
  if (volumeRatio >= 1.5)
    factors.push_back("Volume " + std::to_string(volumeRatio).substr(0, 3) +
                      "× the 20-day average");
  if (extreme) factors.push_back(position >= 0.5 ? "Near the 60-day high" : "Near the 60-day low");
  // The newest bar takes the change stockOf worked out from the session's previous close; older
  // bars are compared with the traded bar before them.
  const double change = i == b.size() - 1
                            ? s.changePct
                            : (i > 0 ? r2((c.close - b[i - 1].close) / b[i - 1].close * 100) : 0);
  json hit = {{"symbol", s.c->symbol},
              {"companyName", s.c->companyName},
              {"sector", s.c->sectorName},
              {"bias", bias},
              {"date", dateText(c.day)},
              {"open", c.open},
              {"high", c.high},
              {"low", c.low},
              {"close", c.close},
              {"changePercent", change},
              {"volume", c.volume},
              {"imageUrl", nullptr},
              {"description", f.def->description},
              {"factors", factors},
              {"strength", strength},
              {"confidence", r2(strength / 100)},
              {"volumeRatio", r2(volumeRatio)},
              {"volumeConfirmed", volumeRatio >= 1.5},
              {"rangePosition", r2(position)},
              {"atExtreme", extreme},
              {"priorTrendPct", r2(trendPct)},
              {"trendAligned", aligned},
              {"forming", forming},
              {"stale", false}};
  if (withPattern) {
    hit["pattern"] = f.def->key;
    hit["patternName"] = f.def->name;
  }
  return hit;
}

// The move ends at the close before bar i, so the bar itself cannot bend its own trend. For i = 6
// it runs from bar 0 to bar 5. Fewer bars give 0, which reads as flat and suppresses the
// trend-dependent shapes.
double trendBefore(const std::vector<Candle>& b, size_t i) {
  if (i < kTrendBars + 1) return 0;
  const double from = b[i - 1 - kTrendBars].close;
  return from > 0 ? (b[i - 1].close - from) / from * 100 : 0;
}

void requireSymbolSegment(const std::string& text) {
  if (text.empty()) throw HttpError{400, "Stock symbol is missing."};
}

}  // namespace candle_scan

// Each branch only fills `body` or throws an HttpError; the response is written once at the end. A
// single view serves all stocks of a request.
void Backend::patterns(const Request& req, Response& res) const {
  using namespace candle_scan;
  const std::string what = req.matches[1];
  const MarketView view = viewNow();
  const MarketData& data = market_.data();
  const Session& session = view.session();
  json body;
  if (what == "live/list") {
    json list = json::array();
    for (const auto& p : kPatterns) {
      list.push_back({{"key", p.key},
                      {"name", p.name},
                      {"bias", p.bias},
                      {"description", p.description},
                      {"candles", p.candles}});
    }
    body = {{"patterns", std::move(list)}};
  } else if (what == "today" || what == "live/today") {
    const bool live = what == "live/today";
    const bool forming = live && session.open;
    // Must agree with stockOf, which drops the current day under the same condition; otherwise no
    // stock's last bar would match this date.
    const int64_t day = session.open && !live ? previousTradingDay(session.day) : session.day;
    json groups = json::object();
    for (size_t k = 0; k < data.companies.size(); ++k) {
      const Stock s = stockOf(view, k, live);
      // Keeps out stocks whose newest bar is from an older day, so a stale pattern is not shown as
      // today's. The empty test has to come first, before back() and the size() - 1 below.
      if (s.bars.empty() || !s.lastTraded || s.bars.back().day != day) continue;
      const size_t i = s.bars.size() - 1;
      const double trend = trendBefore(s.bars, i);
      for (const Found& f : patternsAt(s.bars, i, trend)) {
        // The first hit turns the missing entry into an array, so patterns without hits have no
        // key in the reply.
        groups[f.def->key].push_back(hitJson(s, i, f, trend, forming, false));
      }
    }
    body = {{"date", dateText(day)},
            {"live", live},
            {"forming", forming},
            {"provisional", forming},
            {"sessionProgress",
             live ? static_cast<double>(session.open ? session.second : kSessionSeconds) /
                        kSessionSeconds
                  : 1.0},
            {"byPattern", std::move(groups)}};
    if (live) body["fetchedAt"] = nepalTimestamp(session.nowUtc);
  } else if (what == "scan") {
    const std::string key = req.has_param("pattern") ? req.get_param_value("pattern") : "";
    if (key.empty()) throw HttpError{400, "Please choose a pattern to scan for."};
    const PatternDef* def = patternDef(key);
    if (def == nullptr) throw HttpError{400, "Unknown candlestick pattern: " + key + "."};
    std::string bias;
    if (req.has_param("bias")) {
      bias = req.get_param_value("bias");
      if (bias != "bullish" && bias != "bearish" && bias != "indecision" && bias != "neutral") {
        throw HttpError{400, "Please choose a bias: bullish, bearish, indecision or neutral."};
      }
    }
    // Each stock's latest session among the last few that printed the pattern, newest first.
    std::vector<std::pair<int64_t, json>> found;
    // A valid bias that differs from the pattern's own is no error: hammer with bearish skips the
    // loop and replies with an empty list.
    const bool biasFits = bias.empty() || bias == def->bias;
    for (size_t k = 0; biasFits && k < data.companies.size(); ++k) {
      const Stock s = stockOf(view, k, true);
      const size_t n = s.bars.size();
      // Counts back over bars the stock traded in, newest first, and stops at the first hit, so
      // each stock appears at most once.
      for (size_t back = 0; back < static_cast<size_t>(kScanSessions) && back < n; ++back) {
        const size_t i = n - 1 - back;
        const double trend = trendBefore(s.bars, i);
        bool hit = false;
        for (const Found& f : patternsAt(s.bars, i, trend)) {
          if (f.def != def) continue;
          const bool forming = session.open && s.bars[i].day == session.day;
          found.emplace_back(s.bars[i].day, hitJson(s, i, f, trend, forming, false));
          hit = true;
        }
        if (hit) break;
      }
    }
    // Stable, so stocks with the same day keep the order of the company list.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    json stocks = json::array();
    for (auto& [day, hit] : found) stocks.push_back(std::move(hit));
    body = {{"pattern", def->key},
            {"patternName", def->name},
            {"bias", bias.empty() ? json(nullptr) : json(bias)},
            {"date", dateText(session.day)},
            {"total", stocks.size()},
            {"stocks", std::move(stocks)}};
  } else {
    const std::string raw = req.matches[2];
    requireSymbolSegment(raw);
    const std::string symbol = cleanSymbol(raw);
    auto it = data.bySymbol.find(symbol);
    if (it == data.bySymbol.end()) throw HttpError{404, "No stock with symbol " + symbol + "."};
    const Stock s = stockOf(view, it->second, true);
    json list = json::array();
    const size_t n = s.bars.size();
    // Walking from the newest bar back means the cap of 40 drops the oldest patterns. The break
    // below leaves only the inner loop; later rounds find the list full and add nothing.
    for (size_t back = 0; back < static_cast<size_t>(kHistoryBars) && back < n; ++back) {
      const size_t i = n - 1 - back;
      const double trend = trendBefore(s.bars, i);
      const bool forming = session.open && s.bars[i].day == session.day;
      for (const Found& f : patternsAt(s.bars, i, trend)) {
        if (list.size() >= kHistoryMax) break;
        json hit = hitJson(s, i, f, trend, forming, true);
        // The reply names the company once at the top, so the entries drop what hitJson repeats
        // for lists of many stocks.
        hit.erase("symbol");
        hit.erase("companyName");
        hit.erase("sector");
        list.push_back(std::move(hit));
      }
    }
    body = {{"symbol", s.c->symbol},
            {"companyName", s.c->companyName},
            {"sector", s.c->sectorName},
            {"patterns", std::move(list)}};
  }
  res.status = 200;
  res.set_content(body.dump(), "application/json");
}

}  // namespace veltaro::backend
