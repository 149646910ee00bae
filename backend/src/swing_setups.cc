/*
 * Finds chart setups in a stock's session bars and writes them as JSON. A single Study record is
 * filled by a chain of finders: the zigzag's pivots come first, since trend, swing breaks, zones
 * and lines are all read from them, and every kind of break is added to one shared list of moves.
 * One path turns a Study into the full analysis of a stock; the other turns it into setup names
 * and ready-made row texts, which are then joined into the scan's lists. Bars are addressed by
 * index from oldest to newest, and a Study only points at its stock, which must outlive it.
 */
#include "swing_setups.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace veltaro::backend {

namespace {

using json = nlohmann::json;

// The least move, in percent, from a zone's edge to the next pivot for the zone to count.
constexpr double kMinDeparturePct = 3.0;
constexpr double kRangeMaxWidthPct = 12.0;
constexpr int kRangeBars = 20;
// How many closes after a break can still mark it as failed.
constexpr int kFailBars = 3;

// Days are counted from 1970-01-01, so 19723 gives 2024-01-01.
std::string dayText(int64_t day) {
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

// Used for output only; the finders compare unrounded values, so a printed figure may seem to sit
// exactly on a limit it just missed.
double r2(double x) {
  return std::round(x * 100) / 100;
}

// `confirmed` is always later than `at`, so anything that asks what was known on a given bar must
// go by `confirmed`. The label stays empty for the first top and the first dip, which have nothing
// to be compared with.
struct Pivot {
  size_t at = 0;         // the bar of the top or dip
  size_t confirmed = 0;  // the bar that turned away far enough
  bool high = false;
  double price = 0;
  std::string label;
};

// `event` stays empty for failed breaks, for range and trendline breaks, and for swing breaks with
// no labelled pivot before them. `range` is null except for range breaks.
struct Move {
  bool bullish = false;
  double level = 0;
  int64_t levelDay = 0;
  size_t brokenAt = 0;
  double pushPct = 0;
  double volumeRatio = 0;
  double displacementAtr = 0;
  std::string kind;  // swing, range, trendline
  bool failed = false;
  std::string event;  // BOS, CHOCH, MSS for a structure shift of a swing break
  json range;
};

// The status goes from fresh to mitigated at the first touch and to broken at a close through the
// far side; `brokenAt` is set exactly when it is broken.
struct Zone {
  bool demand = false;
  double top = 0, bottom = 0;
  std::string status = "fresh";
  int touches = 0;
  int64_t formedDay = 0;
  double departurePct = 0;
  std::optional<size_t> brokenAt;
};

// `a` and `b` are the bars of the two anchors, with a before b, and `pa` and `pb` their prices.
// lineAt divides by b - a, so the two must differ.
struct Line {
  bool ascending = false;
  size_t a = 0, b = 0;
  double pa = 0, pb = 0;
  double projected = 0;
  double distancePct = 0;
  int touches = 0;
  std::optional<size_t> brokenAt;
};

// Everything the replies are made of, worked out once per stock.
struct Study {
  const SwingStock* stock = nullptr;
  SwingParams params;
  std::vector<Pivot> pivots;
  std::vector<Move> moves;
  std::vector<Zone> zones;
  std::vector<Line> lines;
  std::string trend = "sideways";
  int confirmations = 0;
  double atr = 0;
  std::optional<json> range;

  const std::vector<DayBar>& bars() const { return stock->bars; }
  // Needs at least one bar, as size() - 1 wraps round on an empty list. That is why study stops
  // before the finders when there are fewer than two bars.
  size_t last() const { return bars().size() - 1; }
  double ltp() const { return bars().back().close; }
  int64_t barsSince(size_t at) const { return static_cast<int64_t>(last() - at); }
  bool recent(size_t at) const { return barsSince(at) <= params.maxBarsSince; }
  // Anchors of 100 at bar 10 and 110 at bar 20 give a slope of 1 and 115 at bar 25. `i` must not
  // lie before the first anchor, as the unsigned difference would wrap.
  double lineAt(const Line& l, size_t i) const {
    const double slope = (l.pb - l.pa) / static_cast<double>(l.b - l.a);
    return l.pa + slope * static_cast<double>(i - l.a);
  }
};

// Compares a bar's volume with the average of up to 20 bars before it, itself left out: 1500
// against an average of 1000 gives 1.5. With no earlier bars or no earlier volume it gives the
// neutral 1.
double volumeRatioAt(const std::vector<DayBar>& bars, size_t at) {
  double sum = 0;
  int n = 0;
  for (size_t i = at; i > 0 && n < 20; --i, ++n) sum += static_cast<double>(bars[i - 1].volume);
  return n == 0 || sum <= 0 ? 1 : static_cast<double>(bars[at].volume) / (sum / n);
}

// Tops and dips of a zigzag that turns after a move of half the threshold.
void findPivots(Study& s) {
  const auto& bars = s.bars();
  // A threshold of 8 gives 0.04: a top at 100 is confirmed by a low under 96, a dip at 100 by a
  // high over 104.
  const double turn = s.params.thresholdPct / 2 / 100;
  // 0 until the first pivot, so either a top or a dip may come first; after that the two kinds
  // strictly alternate.
  int dir = 0;
  size_t hi = 0, lo = 0;
  for (size_t i = 1; i < bars.size(); ++i) {
    // Strictly higher, so of several equal highs the earliest bar is kept.
    if (bars[i].high > bars[hi].high) hi = i;
    if (bars[i].low < bars[lo].low) lo = i;
    if (dir >= 0 && hi >= lo && bars[i].low < bars[hi].high * (1 - turn) && i > hi) {
      s.pivots.push_back({hi, i, true, bars[hi].high, {}});
      dir = -1;
      lo = i;
    } else if (dir <= 0 && lo >= hi && bars[i].high > bars[lo].low * (1 + turn) && i > lo) {
      s.pivots.push_back({lo, i, false, bars[lo].low, {}});
      dir = 1;
      hi = i;
    }
  }
  const Pivot* lastHigh = nullptr;
  const Pivot* lastLow = nullptr;
  for (Pivot& p : s.pivots) {
    // A reference to the pointer, so the assignment at the end of the loop updates lastHigh or
    // lastLow itself. The pointers stay valid because no pivot is added during this loop.
    const Pivot*& prev = p.high ? lastHigh : lastLow;
    if (prev != nullptr) {
      // An equal price counts as lower: tops at 100, 105 and 105 are labelled with nothing, HH and
      // LH.
      if (p.high)
        p.label = p.price > prev->price ? "HH" : "LH";
      else
        p.label = p.price > prev->price ? "HL" : "LL";
    }
    prev = &p;
  }
}

// A trend needs the latest top and the latest dip to agree. When they do not, for example HH with
// LL, the width of the last 30 bars decides between sideways and transition.
void findTrend(Study& s) {
  std::string lastHigh, lastLow;
  for (const Pivot& p : s.pivots) (p.high ? lastHigh : lastLow) = p.label;
  const auto& bars = s.bars();
  double top = 0, bottom = 1e300;
  for (size_t i = bars.size() > 30 ? bars.size() - 30 : 0; i < bars.size(); ++i) {
    top = std::max(top, bars[i].high);
    bottom = std::min(bottom, bars[i].low);
  }
  // With a threshold of 8, the last 30 bars are narrow when their height is under 12 percent of
  // their lowest low.
  const bool narrow = bottom > 0 && (top - bottom) / bottom * 100 < 1.5 * s.params.thresholdPct;
  if (lastHigh == "HH" && lastLow == "HL")
    s.trend = "uptrend";
  else if (lastHigh == "LH" && lastLow == "LL")
    s.trend = "downtrend";
  else if (narrow)
    s.trend = "sideways";
  else
    s.trend = "transition";
  // Counts back from the newest pivot until a label does not fit the trend: LH, HL, HH, HL in an
  // uptrend gives 3. Sideways and transition keep 0.
  for (auto it = s.pivots.rbegin(); it != s.pivots.rend(); ++it) {
    const bool up = it->label == "HH" || it->label == "HL";
    const bool down = it->label == "LH" || it->label == "LL";
    if ((s.trend == "uptrend" && up) || (s.trend == "downtrend" && down))
      ++s.confirmations;
    else
      break;
  }
}

// Measures a break that the caller has already found at bar `at`. The push uses the best close
// from the break up to the newest bar, so a level of 100 and a best close of 106 give 6 even if
// the price has since come back. The level must be above zero, as it is a divisor.
Move breakAt(const Study& s, bool bullish, double level, int64_t levelDay, size_t at,
             std::string kind) {
  const auto& bars = s.bars();
  Move m;
  m.bullish = bullish;
  m.level = level;
  m.levelDay = levelDay;
  m.brokenAt = at;
  m.kind = std::move(kind);
  double best = bars[at].close;
  for (size_t j = at; j <= s.last(); ++j) {
    best = bullish ? std::max(best, bars[j].close) : std::min(best, bars[j].close);
  }
  m.pushPct = std::fabs(best - level) / level * 100;
  m.volumeRatio = volumeRatioAt(bars, at);
  const double atr = averageTrueRange(bars, at, 14);
  // The size of the break in average true ranges: a close of 103 over a level of 100 with an
  // average of 2 gives 1.5. An average of zero gives 0 instead of a division by zero.
  m.displacementAtr = atr > 0 ? std::fabs(bars[at].close - level) / atr : 0;
  // One close back across the level within the three bars after the break marks it as failed; a
  // close exactly on the level does not. Near the end fewer bars are looked at, so a new break may
  // still turn into a failed one as sessions are added.
  for (size_t j = at + 1; j <= std::min(s.last(), at + kFailBars); ++j) {
    if (bullish ? bars[j].close < level : bars[j].close > level) m.failed = true;
  }
  return m;
}

// The first close beyond `level` after bar `from`, or none.
std::optional<size_t> firstCloseBeyond(const Study& s, size_t from, double level, bool up) {
  for (size_t j = from + 1; j <= s.last(); ++j) {
    if (up ? s.bars()[j].close > level : s.bars()[j].close < level) return j;
  }
  return std::nullopt;
}

void findSwingBreaks(Study& s) {
  // The structure before each break: the labels of the pivots confirmed by then.
  for (size_t k = 0; k < s.pivots.size(); ++k) {
    const Pivot& p = s.pivots[k];
    // The search starts after the confirming bar, since the pivot was not known before. Tops are
    // broken by a close above, dips by a close below.
    const auto at = firstCloseBeyond(s, p.confirmed, p.price, p.high);
    // Only the first close beyond the level counts: once that is too old, a later crossing of the
    // same pivot gives no new move.
    if (!at || !s.recent(*at)) continue;
    Move m = breakAt(s, p.high, p.price, s.bars()[p.at].day, *at, "swing");
    if (!m.failed) {
      std::string lastHigh, lastLow;
      // Pivots stand in order of confirmation, so the loop can stop at the first one not yet known
      // before the break. The broken pivot itself is among those read.
      for (const Pivot& q : s.pivots) {
        if (q.confirmed >= *at) break;
        (q.high ? lastHigh : lastLow) = q.label;
      }
      // One label is enough for either side, so after HH and LL both are true. The test for BOS
      // comes first, and such a break counts as going with the structure whichever way it goes.
      const bool wasUp = lastHigh == "HH" || lastLow == "HL";
      const bool wasDown = lastHigh == "LH" || lastLow == "LL";
      if ((m.bullish && wasUp) || (!m.bullish && wasDown))
        m.event = "BOS";
      else if (wasUp || wasDown)
        m.event = m.displacementAtr >= 1.0 ? "MSS" : "CHOCH";
    }
    s.moves.push_back(std::move(m));
  }
}

void findRange(Study& s) {
  const auto& bars = s.bars();
  const int64_t window = s.params.maxBarsSince;
  // The range needs its 20 bars plus the window and one more: a window of 10 asks for at least 31
  // bars.
  if (static_cast<int64_t>(bars.size()) < kRangeBars + window + 1) return;
  // With 100 bars and a window of 10, `end` is 89 and the range covers bars 69 to 88. A break can
  // then only lie in bars 89 to 99, at most 10 bars back, so no test for a recent break is needed
  // below.
  const size_t end = bars.size() - 1 - static_cast<size_t>(window);
  const size_t begin = end - kRangeBars;
  double top = 0, bottom = 1e300;
  for (size_t i = begin; i < end; ++i) {
    top = std::max(top, bars[i].high);
    bottom = std::min(bottom, bars[i].low);
  }
  // Height as a percentage of the bottom: 110 over 100 is 10 and passes, 113 over 100 is 13 and is
  // dropped.
  const double widthPct = (top - bottom) / bottom * 100;
  if (widthPct > kRangeMaxWidthPct) return;
  int touchesTop = 0, touchesBottom = 0;
  for (size_t i = begin; i < end; ++i) {
    // A bar within one percent of an edge touches it, and in a narrow range one bar may touch
    // both.
    touchesTop += bars[i].high >= top * 0.99 ? 1 : 0;
    touchesBottom += bars[i].low <= bottom * 1.01 ? 1 : 0;
  }
  const double atr = averageTrueRange(bars, end, 14);
  json range = {{"top", r2(top)},
                {"bottom", r2(bottom)},
                {"touchesTop", touchesTop},
                {"touchesBottom", touchesBottom},
                {"widthPct", r2(widthPct)},
                {"widthAtr", atr > 0 ? json(r2((top - bottom) / atr)) : json(nullptr)},
                {"fromDate", dayText(bars[begin].day)},
                {"toDate", dayText(bars[end - 1].day)}};
  // Kept even if neither side is broken, as the replies show the range by itself.
  s.range = range;
  // Each side is searched separately, so a range can give one upward and one downward move.
  // Starting from end - 1 makes `end` the first bar examined.
  for (bool up : {true, false}) {
    const auto at = firstCloseBeyond(s, end - 1, up ? top : bottom, up);
    if (!at) continue;
    Move m = breakAt(s, up, up ? top : bottom, bars[begin].day, *at, "range");
    m.range = range;
    s.moves.push_back(std::move(m));
  }
}

void findZones(Study& s) {
  const auto& bars = s.bars();
  // The newest pivot has no next one to measure the departure by, so it gives no zone yet.
  for (size_t k = 0; k + 1 < s.pivots.size(); ++k) {
    const Pivot& p = s.pivots[k];
    const Pivot& next = s.pivots[k + 1];
    Zone z;
    z.demand = !p.high;
    const DayBar& b = bars[p.at];
    if (z.demand) {
      z.bottom = b.low;
      // The zone runs from the low to the top of the bar's body, but is at least half a percent
      // high: a low of 100 with a body ending at 100.2 gives a top of 100.5. Supply zones mirror
      // this from the high down.
      z.top = std::max({std::max(b.open, b.close), b.low * 1.005});
      // Measured from the edge the price left by: a zone top of 102 and a next top at 110.16 give
      // 8 percent.
      z.departurePct = (next.price - z.top) / z.top * 100;
    } else {
      z.top = b.high;
      z.bottom = std::min({std::min(b.open, b.close), b.high * 0.995});
      z.departurePct = (z.bottom - next.price) / z.bottom * 100;
    }
    if (z.departurePct < kMinDeparturePct) continue;
    z.formedDay = b.day;
    bool inside = false;
    // Starts at the next pivot, because the bars before it still belong to the price leaving the
    // zone. The test for a break comes first, so the breaking bar adds no touch and nothing after
    // it is counted.
    for (size_t j = next.at; j <= s.last(); ++j) {
      const DayBar& x = bars[j];
      if (z.demand ? x.close < z.bottom : x.close > z.top) {
        z.brokenAt = j;
        z.status = "broken";
        break;
      }
      const bool touching = z.demand ? x.low <= z.top : x.high >= z.bottom;
      // Consecutive bars in the zone are one visit: three touching bars, one clear of it and one
      // more touching make 2 touches.
      if (touching && !inside) {
        ++z.touches;
        z.status = "mitigated";
      }
      inside = touching;
    }
    s.zones.push_back(z);
  }
}

void findLines(Study& s) {
  const auto& bars = s.bars();
  for (bool ascending : {true, false}) {
    const Pivot* a = nullptr;
    const Pivot* b = nullptr;
    for (const Pivot& p : s.pivots) {
      if (p.high == ascending) continue;  // ascending lines join dips, descending lines tops
      a = b;
      b = &p;
    }
    // The loop leaves the two latest pivots of the kind in `a` and `b`; with fewer than two there
    // is no line.
    if (a == nullptr || b == nullptr) continue;
    // A line joining dips must rise and one joining tops must fall; equal prices give neither.
    if (ascending ? b->price <= a->price : b->price >= a->price) continue;
    Line l;
    l.ascending = ascending;
    l.a = a->at;
    l.b = b->at;
    l.pa = a->price;
    l.pb = b->price;
    l.projected = s.lineAt(l, s.last());
    // A steeply falling line can reach zero by the newest bar. Since the line is straight and its
    // anchors are positive, a positive value here means it is positive at every bar of the loop
    // below, which divides by it.
    if (l.projected <= 0) continue;
    l.distancePct = (s.ltp() - l.projected) / l.projected * 100;
    // Starting at the first anchor counts both anchors as touches, so a third touch is the first
    // real evidence for the line.
    for (size_t j = l.a; j <= s.last(); ++j) {
      const double y = s.lineAt(l, j);
      const double price = ascending ? bars[j].low : bars[j].high;
      if (std::fabs(price - y) / y <= 0.01) ++l.touches;
      // A break needs a close 1.5 percent beyond the line, after the second anchor: with a rising
      // line at 200, a close below 197. The first such bar is kept.
      if (j > l.b && !l.brokenAt &&
          (ascending ? bars[j].close < y * 0.985 : bars[j].close > y * 1.015)) {
        l.brokenAt = j;
      }
    }
    if (l.brokenAt && s.recent(*l.brokenAt)) {
      // Losing a rising line is bearish and passing a falling one is bullish. The level is the
      // line's value on the breaking bar, dated by the second anchor.
      Move m =
          breakAt(s, !ascending, s.lineAt(l, *l.brokenAt), bars[l.b].day, *l.brokenAt, "trendline");
      s.lines.push_back(l);
      s.moves.push_back(std::move(m));
      continue;
    }
    s.lines.push_back(l);
  }
}

// Pivots must be found before the trend, swing breaks, zones and lines, which read them. Under two
// bars the result keeps its defaults: sideways, with empty lists.
Study study(const SwingStock& stock, const SwingParams& params) {
  Study s;
  s.stock = &stock;
  s.params = params;
  if (stock.bars.size() < 2) return s;
  findPivots(s);
  findTrend(s);
  s.atr = averageTrueRange(stock.bars, s.last(), 14);
  findSwingBreaks(s);
  findRange(s);
  findZones(s);
  findLines(s);
  return s;
}

json pivotJson(const Study& s, const Pivot& p) {
  json j = {{"date", dayText(s.bars()[p.at].day)},
            {"price", r2(p.price)},
            {"type", p.high ? "high" : "low"},
            {"confirmedOn", dayText(s.bars()[p.confirmed].day)}};
  j["label"] = p.label.empty() ? json(nullptr) : json(p.label);
  return j;
}

// Two touches give a confidence of 60, three give 75, and from five on it is capped at 100.
json lineJson(const Study& s, const Line& l) {
  return {{"kind", l.ascending ? "ascending" : "descending"},
          {"valid", !l.brokenAt},
          {"validated", l.touches >= 3},
          {"anchorA", {{"price", r2(l.pa)}, {"date", dayText(s.bars()[l.a].day)}}},
          {"anchorB", {{"price", r2(l.pb)}, {"date", dayText(s.bars()[l.b].day)}}},
          {"projected", r2(l.projected)},
          {"touches", l.touches},
          {"confidence", std::min(100, 30 + 15 * l.touches)},
          {"distancePct", r2(l.distancePct)},
          {"brokenOn", l.brokenAt ? json(dayText(s.bars()[*l.brokenAt].day)) : json(nullptr)}};
}

// One move has two forms: with `structure` set it carries its event, otherwise its strength, its
// kind and whether it failed.
json moveJson(const Study& s, const Move& m, bool structure) {
  json j = {{"direction", m.bullish ? "bullish" : "bearish"},
            {"level", r2(m.level)},
            {"levelDate", dayText(m.levelDay)},
            {"brokenOn", dayText(s.bars()[m.brokenAt].day)},
            {"barsSince", s.barsSince(m.brokenAt)},
            {"pushPct", r2(m.pushPct)},
            {"volumeRatio", r2(m.volumeRatio)},
            {"displacementAtr", r2(m.displacementAtr)}};
  if (structure) {
    j["event"] = m.event;
    return j;
  }
  // Strong needs both volume and distance: a ratio of 2 with a displacement of 0.5 is only
  // moderate.
  const bool strong = m.volumeRatio >= 1.5 && m.displacementAtr >= 1.0;
  j["strength"] = strong ? "strong" : m.volumeRatio >= 1.0 ? "moderate" : "weak";
  j["kind"] = m.kind;
  j["falseBreakout"] = m.failed;
  if (!m.range.is_null()) j["range"] = m.range;
  if (m.kind == "trendline") {
    for (const Line& l : s.lines) {
      if (l.brokenAt == m.brokenAt) j["trendline"] = lineJson(s, l);
    }
  }
  return j;
}

json zoneJson(const Study& s, const Zone& z) {
  return {{"side", z.demand ? "demand" : "supply"},
          {"top", r2(z.top)},
          {"bottom", r2(z.bottom)},
          {"status", z.status},
          {"touches", z.touches},
          {"formedOn", dayText(z.formedDay)},
          {"departurePct", r2(z.departurePct)},
          {"brokenOn", z.brokenAt ? json(dayText(s.bars()[*z.brokenAt].day)) : json(nullptr)},
          {"barsSinceBroken", z.brokenAt ? json(s.barsSince(*z.brokenAt)) : json(nullptr)}};
}

// Zero inside the zone, positive above its top and negative below its bottom, so the sign tells
// which side the price is on. For a zone of 100 to 102, a price of 104.04 gives 2.
double zoneDistancePct(const Zone& z, double price) {
  if (price >= z.bottom && price <= z.top) return 0;
  const double r = price > z.top ? z.top : z.bottom;
  return (price - r) / r * 100;
}

}  // namespace

// Each run of other characters becomes one dash, with none at either end: "Oil & Gas" gives
// "oil-gas". A name without letters or digits gives an empty slug.
std::string swingSectorSlug(const std::string& name) {
  std::string slug;
  for (char c : name) {
    // std::isalnum is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII.
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u))
      slug += static_cast<char>(std::tolower(u));
    else if (!slug.empty() && slug.back() != '-')
      slug += '-';
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

json swingAnalysisJson(const SwingStock& stock, const SwingParams& params) {
  const Study s = study(stock, params);
  json out = {{"symbol", stock.symbol},
              {"ltp", stock.bars.empty() ? 0.0 : r2(s.ltp())},
              {"trend", s.trend},
              {"confirmations", s.confirmations}};
  json swings = json::array();
  for (const Pivot& p : s.pivots) swings.push_back(pivotJson(s, p));
  out["swings"] = swings;
  out["labeled"] = swings;
  json active = json::array(), historical = json::array();
  for (const Zone& z : s.zones) (z.brokenAt ? historical : active).push_back(zoneJson(s, z));
  out["zones"] = {{"active", active}, {"historical", historical}};
  json smc = json::array(), breakouts = json::array(), falseBreakouts = json::array();
  bool choch = false;
  for (const Move& m : s.moves) {
    // A move with an event is listed twice, here and under the breakouts. Failed moves have no
    // event, so they appear only among the false breakouts.
    if (!m.event.empty()) {
      smc.push_back(moveJson(s, m, true));
      choch = choch || m.event != "BOS";
    }
    (m.failed ? falseBreakouts : breakouts).push_back(moveJson(s, m, false));
  }
  out["smc"] = smc;
  out["breakouts"] = breakouts;
  out["falseBreakouts"] = falseBreakouts;
  json lines = json::array();
  for (const Line& l : s.lines) lines.push_back(lineJson(s, l));
  out["trendlines"] = lines;
  // Any event other than BOS counts, so an MSS alone is reported as CHOCH here too.
  out["transitionConfirmedBy"] = s.trend == "transition" && choch ? json("CHOCH") : json(nullptr);
  out["range"] = s.range ? *s.range : json(nullptr);
  return out;
}

std::optional<SwingScanRow> swingScanRowOf(const SwingStock& stock, const SwingParams& params) {
  if (stock.bars.size() < 30) return std::nullopt;
  const Study s = study(stock, params);
  // A set, so several moves or zones of one kind put the stock into that list only once.
  std::set<std::string> setups;
  for (const Move& m : s.moves) {
    if (m.failed)
      setups.insert("falseBreakout");
    else
      setups.insert(m.bullish ? "breakoutBullish" : "breakoutBearish");
    if (m.event == "BOS") setups.insert("bos");
    if (m.event == "CHOCH") setups.insert("choch");
    if (m.event == "MSS") setups.insert("mss");
  }
  for (const Zone& z : s.zones) {
    // A broken zone counts only while the break is recent, and never as a zone the price is near.
    if (z.brokenAt) {
      if (s.recent(*z.brokenAt)) setups.insert(z.demand ? "brokeDemand" : "brokeSupply");
      continue;
    }
    const double d = zoneDistancePct(z, s.ltp());
    // Demand is approached from above and supply from below. With a zone top of 102 and a price of
    // 103 the distance is about 0.98, which counts when nearZonePct is 1; a price under an
    // unbroken demand zone does not count.
    if (z.demand && d >= 0 && d <= params.nearZonePct) setups.insert("atDemand");
    if (!z.demand && d <= 0 && -d <= params.nearZonePct) setups.insert("atSupply");
  }
  // The trend is itself a setup name, so every row stands in at least one list.
  setups.insert(s.trend == "uptrend" ? "uptrend" : s.trend == "downtrend" ? "downtrend" : s.trend);
  for (const Line& l : s.lines) {
    if (!l.brokenAt && std::fabs(l.distancePct) <= params.nearLinePct) {
      setups.insert(l.ascending ? "ascendingLine" : "descendingLine");
    }
  }

  const auto& bars = stock.bars;
  // The check for 30 bars above makes sure that there is a bar before the last.
  const double prev = bars[bars.size() - 2].close;
  json row = {{"symbol", stock.symbol},
              {"companyName", stock.companyName},
              {"sector", stock.sector},
              {"ltp", r2(s.ltp())},
              {"changePct", prev > 0 ? r2((s.ltp() - prev) / prev * 100) : 0.0},
              {"trend", s.trend},
              {"confirmations", s.confirmations},
              {"atrPct", r2(s.atr / s.ltp() * 100)},
              {"range", s.range ? *s.range : json(nullptr)}};
  json recent = json::array();
  // The six newest pivots, oldest of them first.
  for (size_t k = s.pivots.size() > 6 ? s.pivots.size() - 6 : 0; k < s.pivots.size(); ++k) {
    recent.push_back(pivotJson(s, s.pivots[k]));
  }
  row["recentSwings"] = std::move(recent);
  json signals = json::array();
  for (const Move& m : s.moves) {
    json b = moveJson(s, m, false);
    b["type"] = "breakout";
    signals.push_back(std::move(b));
    if (!m.event.empty()) {
      json e = moveJson(s, m, true);
      e["type"] = "smc";
      signals.push_back(std::move(e));
    }
  }
  for (const Zone& z : s.zones) {
    // Zones broken too long ago are left out, while unbroken ones stay whatever their age.
    if (z.brokenAt && !s.recent(*z.brokenAt)) continue;
    json zj = zoneJson(s, z);
    zj["type"] = "zone";
    signals.push_back(std::move(zj));
  }
  for (const Line& l : s.lines) {
    json lj = lineJson(s, l);
    lj["type"] = "trendline";
    signals.push_back(std::move(lj));
  }
  // Break and structure signals go only with the setups that are about a move.
  json quietSignals = json::array();
  for (const json& sig : signals) {
    if (sig["type"] != "breakout" && sig["type"] != "smc") quietSignals.push_back(sig);
  }
  SwingScanRow out;
  out.setups.assign(setups.begin(), setups.end());
  // The quiet signals must be picked out before this move empties `signals`. The same row is then
  // written twice, so its two texts differ only in their signals.
  row["signals"] = std::move(signals);
  out.full = row.dump();
  row["signals"] = std::move(quietSignals);
  out.quiet = row.dump();
  return out;
}

std::string swingScanTextOf(const std::vector<const SwingScanRow*>& rows, int64_t limit,
                            int64_t lastDay) {
  // Each stock's row is written out once, in its two forms, and the lists are made of those
  // texts: a row stands in several lists, and copying JSON values is most of a scan's cost.
  static const std::set<std::string> kMoveSetups = {
      "breakoutBullish", "breakoutBearish", "falseBreakout", "bos", "choch", "mss"};
  // Holds pointers to the rows' texts, not copies, so the rows must stay in place until the reply
  // is joined.
  std::map<std::string, std::vector<const std::string*>> lists;
  for (const SwingScanRow* row : rows) {
    for (const std::string& setup : row->setups) {
      lists[setup].push_back(kMoveSetups.count(setup) ? &row->full : &row->quiet);
    }
  }
  static const char* kSetups[] = {"breakoutBullish", "breakoutBearish",
                                  "falseBreakout",   "atDemand",
                                  "atSupply",        "brokeSupply",
                                  "brokeDemand",     "uptrend",
                                  "downtrend",       "sideways",
                                  "transition",      "bos",
                                  "choch",           "mss",
                                  "ascendingLine",   "descendingLine"};
  // The reply as a JSON object writes it: keys in order, no blanks.
  std::vector<std::string> keys(std::begin(kSetups), std::end(kSetups));
  std::sort(keys.begin(), keys.end());
  std::string out = "{\"asOf\":" + (lastDay ? json(dayText(lastDay)) : json(nullptr)).dump();
  out += ",\"counts\":{";
  for (size_t k = 0; k < keys.size(); ++k) {
    // Counts are taken before the limit applies: 700 stocks with a limit of 500 show a count of
    // 700 and a list of 500. Looking up a setup that no stock has creates an empty list, so each
    // name is written, with 0 if need be.
    out += (k ? ",\"" : "\"") + keys[k] + "\":" + std::to_string(lists[keys[k]].size());
  }
  out += "},\"lists\":{";
  for (size_t k = 0; k < keys.size(); ++k) {
    out += (k ? ",\"" : "\"") + keys[k] + "\":[";
    const std::vector<const std::string*>& listed = lists[keys[k]];
    for (size_t i = 0; i < listed.size() && static_cast<int64_t>(i) < limit; ++i) {
      if (i) out += ',';
      // The row is already JSON text and goes in as it is, without quotes or escapes.
      out += *listed[i];
    }
    out += ']';
  }
  out += "}}";
  return out;
}

std::string swingScanText(const std::vector<SwingStock>& stocks, const SwingParams& params,
                          int64_t limit) {
  std::vector<SwingScanRow> made;
  made.reserve(stocks.size());
  int64_t lastDay = 0;
  for (const SwingStock& stock : stocks) {
    if (!stock.bars.empty()) lastDay = std::max(lastDay, stock.bars.back().day);
    if (auto row = swingScanRowOf(stock, params)) made.push_back(std::move(*row));
  }
  std::vector<const SwingScanRow*> rows;
  rows.reserve(made.size());
  // Addresses are taken only once `made` is full, since a growing vector could move its rows.
  for (const SwingScanRow& row : made) rows.push_back(&row);
  return swingScanTextOf(rows, limit, lastDay);
}

json swingListJson(const std::vector<std::string>& sectorNames) {
  json sectors = json::array();
  std::set<std::string> seen;
  for (const std::string& name : sectorNames) {
    const std::string slug = swingSectorSlug(name);
    // The first name with a given slug supplies the display name; later ones and names with an
    // empty slug are passed over.
    if (slug.empty() || !seen.insert(slug).second) continue;
    sectors.push_back({{"slug", slug}, {"displayName", name}});
  }
  json bounds = json::object();
  for (const SwingLimit& l : kSwingLimits) {
    bounds[l.name] = {{"min", l.min}, {"max", l.max}, {"default", l.fallback}};
  }
  return {{"sectors", sectors},
          {"bounds", bounds},
          {"tuning", {{"zones", {{"minDeparturePct", kMinDeparturePct}}}}}};
}

}  // namespace veltaro::backend
