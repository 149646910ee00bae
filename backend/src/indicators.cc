/*
 * Turns daily price bars into indicator series, swing points and the JSON record of trading
 * signals. The series functions return one slot per input value and leave a slot empty until
 * enough values have come in, so a result lines up with its bar by index. Swing detection feeds
 * the trend class, the support and resistance ladder and the Dow section; the averages and bands
 * run over the whole history, while the levels, channel and swings of the record use its last 63
 * bars. Bars must come oldest first, because "last", "previous" and every run are read from
 * position. Nothing is kept between calls.
 */
#include "indicators.h"

#include <algorithm>
#include <cmath>

#include "market.h"

namespace veltaro::backend {

using nlohmann::json;

namespace {

// An empty slot becomes JSON null rather than 0, so a reader can tell "not enough bars yet" from a
// real value.
json value(const std::optional<double>& v) {
  return v ? json(round2(*v)) : json(nullptr);
}

std::vector<double> closes(const std::vector<DayBar>& bars) {
  std::vector<double> out;
  out.reserve(bars.size());
  for (const auto& b : bars) out.push_back(b.close);
  return out;
}

// Indices of swing highs (or lows): a bar above (below) the `width` bars on each side.

}  // namespace

// The comparison is strict on both sides, so a tie disqualifies a bar: highs 5, 8, 8, 4 with width
// 1 give no swing high, while 5, 8, 7 give index 1. Indices come out in ascending order, which
// callers rely on when they take back() as the latest swing.
std::vector<size_t> swings(const std::vector<DayBar>& bars, bool highs, size_t width) {
  std::vector<size_t> out;
  // The first and last `width` bars lack a full set of neighbours and are never reported, so a
  // fresh extreme shows up only after `width` more bars. Writing the bound as i + width avoids
  // unsigned wrap-around when there are fewer bars than `width`.
  for (size_t i = width; i + width < bars.size(); ++i) {
    bool pivot = true;
    for (size_t k = i - width; k <= i + width && pivot; ++k) {
      if (k == i) continue;
      pivot = highs ? bars[k].high < bars[i].high : bars[k].low > bars[i].low;
    }
    if (pivot) out.push_back(i);
  }
  return out;
}

// Each folded bar keeps the day and open of the first session in its period, the close of the last
// and the summed volume. Only the latest output bar is compared with the next session, so unsorted
// input would split a period into several bars.
std::vector<DayBar> foldBars(const std::vector<DayBar>& daily, BarPeriod period) {
  if (period == BarPeriod::day) return daily;
  std::vector<DayBar> out;
  for (const DayBar& d : daily) {
    bool starts = out.empty();
    if (!starts) {
      // The comparison uses the day of the period's first session, which is enough because every
      // session of one week or month yields the same key. Day 0 was a Thursday, so adding 4 puts
      // the week boundary on Sunday: Saturday, day 2, gives 6 / 7 = 0 and Sunday, day 3, gives 7 /
      // 7 = 1. Months compare the first seven characters of the date text.
      const int64_t previous = out.back().day;
      starts = period == BarPeriod::week
                   ? (d.day + 4) / 7 != (previous + 4) / 7
                   : dateText(d.day).substr(0, 7) != dateText(previous).substr(0, 7);
    }
    if (starts) {
      out.push_back(d);
    } else {
      DayBar& b = out.back();
      b.high = std::max(b.high, d.high);
      b.low = std::min(b.low, d.low);
      b.close = d.close;
      b.volume += d.volume;
    }
  }
  return out;
}

// Seeded with the plain mean of the first `period` values, placed at index period - 1. For 1, 2,
// 3, 4 and period 3 the seed is 2 at index 2, k is 0.5, and index 3 gets 4 * 0.5 + 2 * 0.5 = 3.
// Too few values or a period below 1 leave every slot empty.
Series ema(const std::vector<double>& values, int period) {
  Series out(values.size());
  if (period < 1 || values.size() < static_cast<size_t>(period)) return out;
  double sum = 0;
  for (int i = 0; i < period; ++i) sum += values[static_cast<size_t>(i)];
  double current = sum / period;
  out[static_cast<size_t>(period - 1)] = current;
  const double k = 2.0 / (period + 1);
  for (size_t i = static_cast<size_t>(period); i < values.size(); ++i) {
    current = values[i] * k + current * (1 - k);
    out[i] = current;
  }
  return out;
}

// Keeps a running sum, so the cost does not grow with the period. With period 3, index 3 adds
// values[3] and drops values[0] before dividing.
Series sma(const std::vector<double>& values, int period) {
  Series out(values.size());
  if (period < 1) return out;
  double sum = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    sum += values[i];
    if (i >= static_cast<size_t>(period)) sum -= values[i - static_cast<size_t>(period)];
    if (i + 1 >= static_cast<size_t>(period)) out[i] = sum / period;
  }
  return out;
}

// Works on changes between closes, so it needs period + 1 closes and its first value sits at index
// `period`, one later than an average of the same period.
Series rsi(const std::vector<double>& c, int period) {
  Series out(c.size());
  if (period < 1 || c.size() <= static_cast<size_t>(period)) return out;
  double gain = 0, loss = 0;
  for (size_t i = 1; i <= static_cast<size_t>(period); ++i) {
    const double d = c[i] - c[i - 1];
    (d > 0 ? gain : loss) += std::fabs(d);
  }
  // From here on `gain` and `loss` are averages, not sums; the smoothing below depends on that,
  // giving the old average a weight of period - 1 and the new change a weight of 1.
  gain /= period;
  loss /= period;
  // Without losses the ratio would divide by zero, so the result is set to 100, which a completely
  // flat run gets too. An average gain of 2 against an average loss of 1 gives 100 - 100 / 3,
  // about 66.67.
  auto at = [&] { return loss == 0 ? 100.0 : 100.0 - 100.0 / (1 + gain / loss); };
  out[static_cast<size_t>(period)] = at();
  for (size_t i = static_cast<size_t>(period) + 1; i < c.size(); ++i) {
    const double d = c[i] - c[i - 1];
    gain = (gain * (period - 1) + std::max(d, 0.0)) / period;
    loss = (loss * (period - 1) + std::max(-d, 0.0)) / period;
    out[i] = at();
  }
  return out;
}

// The signal line is an EMA of the MACD line itself, so the defined MACD values are first packed
// into `line` and the result is shifted back by `first`. With 12, 26 and 9 the MACD starts at
// index 25 and the signal and histogram at index 33.
Macd macd(const std::vector<double>& c, int fast, int slow, int signal) {
  const Series f = ema(c, fast), s = ema(c, slow);
  Macd m{Series(c.size()), Series(c.size()), Series(c.size())};
  std::vector<double> line;
  size_t first = c.size();
  for (size_t i = 0; i < c.size(); ++i) {
    // Both averages stay defined once they have started, so the packed values are consecutive and
    // a single offset is enough to map them back. If the closes are too few, `line` stays empty
    // and all three series do as well.
    if (f[i] && s[i]) {
      m.macd[i] = *f[i] - *s[i];
      if (first == c.size()) first = i;
      line.push_back(*m.macd[i]);
    }
  }
  const Series sig = ema(line, signal);
  for (size_t k = 0; k < sig.size(); ++k) {
    if (!sig[k]) continue;
    m.signal[first + k] = sig[k];
    m.histogram[first + k] = *m.macd[first + k] - *sig[k];
  }
  return m;
}

double averageTrueRange(const std::vector<DayBar>& bars, size_t end, int period) {
  if (bars.empty() || period < 1) return 0;
  // An `end` past the last bar is clamped to it, so callers may pass a large value to mean "up to
  // the newest bar".
  end = std::min(end, bars.size() - 1);
  // Reads the close of bar i - 1, so it must not be called with 0; both loops below start at 1 or
  // later.
  const auto range = [&](size_t i) {
    const DayBar& b = bars[i];
    const double prev = bars[i - 1].close;
    return std::max({b.high - b.low, std::fabs(b.high - prev), std::fabs(b.low - prev)});
  };
  const auto p = static_cast<size_t>(period);
  // With end 5 and period 14 the seed is the mean of five ranges and the smoothing loop, which
  // starts at 15, does not run. That loop runs only when a full seed of `period` ranges exists.
  const size_t seeded = std::min(end, p);
  double sum = 0;
  for (size_t i = 1; i <= seeded; ++i) sum += range(i);
  if (seeded == 0) return 0;
  double atr = sum / static_cast<double>(seeded);
  for (size_t i = p + 1; i <= end; ++i) {
    atr = (atr * static_cast<double>(period - 1) + range(i)) / static_cast<double>(period);
  }
  return atr;
}

Bands bollinger(const std::vector<double>& values, int period, double multiplier) {
  Bands b{Series(values.size()), Series(values.size()), Series(values.size())};
  // This check must come before the loop, whose start p - 1 would wrap around for a period of 0.
  if (period < 1) return b;
  const auto p = static_cast<size_t>(period);
  // Each window's deviations from its own mean: a flat window has a width of exactly 0.
  for (size_t i = p - 1; i < values.size(); ++i) {
    // Measured from the window's first value, so that equal values give their own value.
    const double first = values[i + 1 - p];
    // Summing offsets from the first value also keeps the sum small. For the window 1, 3 the
    // offsets add up to 2, the mean is 1 + 2 / 2 = 2 and the deviation is 1, so a multiplier of 2
    // puts the bands at 4 and 0.
    double offset = 0, squares = 0;
    for (size_t k = i + 1 - p; k <= i; ++k) offset += values[k] - first;
    const double mean = first + offset / static_cast<double>(p);
    for (size_t k = i + 1 - p; k <= i; ++k) squares += (values[k] - mean) * (values[k] - mean);
    const double sd = std::sqrt(squares / static_cast<double>(p));
    b.basis[i] = mean;
    b.upper[i] = mean + multiplier * sd;
    b.lower[i] = mean - multiplier * sd;
  }
  return b;
}

// `indicator` must have a slot for every bar, since both are read with the same index. The first
// `lookback` bars get no tag because their window is incomplete.
std::vector<std::optional<std::string>> divergences(const std::vector<DayBar>& bars,
                                                    const Series& indicator, int lookback) {
  std::vector<std::optional<std::string>> out(bars.size());
  for (size_t i = static_cast<size_t>(lookback); i < bars.size(); ++i) {
    if (!indicator[i]) continue;
    // The close has to beat every earlier close in the window, and a tie cancels the new low or
    // high. For the indicator one earlier value beyond the current one is enough. With lookback 2,
    // closes 10, 9, 8 and indicator values 30, 25, 28 tag the last bar bullish: 8 is a new low,
    // yet 25 lies below 28.
    bool newLow = true, newHigh = true, indicatorLower = false, indicatorHigher = false;
    for (size_t k = i - static_cast<size_t>(lookback); k < i; ++k) {
      newLow = newLow && bars[i].close < bars[k].close;
      newHigh = newHigh && bars[i].close > bars[k].close;
      if (indicator[k]) {
        indicatorLower = indicatorLower || *indicator[k] < *indicator[i];
        indicatorHigher = indicatorHigher || *indicator[k] > *indicator[i];
      }
    }
    if (newLow && indicatorLower) out[i] = "bullish_divergence";
    if (newHigh && indicatorHigher) out[i] = "bearish_divergence";
  }
  return out;
}

// Each side is filled in only when it has two swings to compare. A high of 110 after one of 100
// gives "HH" and a move of 10 percent.
json trendSwingsJson(const std::vector<DayBar>& bars, size_t width) {
  const auto highs = swings(bars, true, width);
  const auto lows = swings(bars, false, width);
  auto code = [](double now, double before, char kind) {
    return std::string(1, now > before ? 'H' : now < before ? 'L' : 'E') + kind;
  };
  json trend = json::object();
  if (highs.size() >= 2) {
    const DayBar& a = bars[highs[highs.size() - 2]];
    const DayBar& b = bars[highs.back()];
    trend["highNew"] = b.high;
    trend["highOld"] = a.high;
    trend["highDate"] = dateText(b.day);
    trend["highSeq"] = code(b.high, a.high, 'H');
    trend["highMovePct"] = round2((b.high - a.high) / a.high * 100);
  }
  if (lows.size() >= 2) {
    const DayBar& a = bars[lows[lows.size() - 2]];
    const DayBar& b = bars[lows.back()];
    trend["lowNew"] = b.low;
    trend["lowOld"] = a.low;
    trend["lowDate"] = dateText(b.day);
    trend["lowSeq"] = code(b.low, a.low, 'L');
    trend["lowMovePct"] = round2((b.low - a.low) / a.low * 100);
  }
  // A side without two swings reads as an empty code here, so the class falls to "sideways", as it
  // does for mixed or equal codes.
  const std::string h = trend.value("highSeq", ""), l = trend.value("lowSeq", "");
  trend["trend"] = h == "HH" && l == "HL"   ? "uptrend"
                   : h == "LH" && l == "LL" ? "downtrend"
                                            : "sideways";
  return trend;
}

// Builds one section per signal. The blocks after `recent` share its index space: hi, lo, highs
// and lows are positions in `recent`, not in `daily`.
json signalsJson(const std::string& symbol, const std::vector<DayBar>& daily) {
  json out{{"symbol", symbol}};
  // A shorter history yields the symbol alone. The limit also protects the code below: n - 2 and n
  // - 20 cannot wrap, and the 20-bar bands and the 21-bar average have a value at the last bar.
  if (daily.size() < 30) return out;
  const std::vector<double> c = closes(daily);
  const size_t n = daily.size();
  const DayBar& last = daily.back();
  const std::string lastDate = dateText(last.day);

  // Bollinger bands (20, 2).
  {
    const Bands b = bollinger(c);
    out["bollinger"] = {{"upper", value(b.upper.back())},
                        {"basis", value(b.basis.back())},
                        {"lower", value(b.lower.back())}};
  }
  // Both figures are exponential averages, of 9 and 21 closes.
  out["emaSma"] = {{"fast", value(ema(c, 9).back())}, {"slow", value(ema(c, 21).back())}};

  // Classic pivots from the previous session.
  {
    const DayBar& p = daily[n - 2];
    // A session with high 110, low 100 and close 105 gives pp 105, r1 110, r2 115, r3 120, s1 100,
    // s2 95 and s3 90.
    const double pp = (p.high + p.low + p.close) / 3;
    const double r = p.high - p.low;
    out["pivot"] = {{"levels",
                     {{"pp", round2(pp)},
                      {"r1", round2(2 * pp - p.low)},
                      {"r2", round2(pp + r)},
                      {"r3", round2(p.high + 2 * (pp - p.low))},
                      {"s1", round2(2 * pp - p.high)},
                      {"s2", round2(pp - r)},
                      {"s3", round2(p.low - 2 * (p.high - pp))}}}};
  }

  // The last three months (63 sessions).
  const size_t from = n > 63 ? n - 63 : 0;
  // With 70 bars this copies from index 7 on; with 63 or fewer it copies the whole history.
  const std::vector<DayBar> recent(daily.begin() + static_cast<long>(from), daily.end());
  size_t hi = 0, lo = 0;
  for (size_t i = 0; i < recent.size(); ++i) {
    // Strict comparisons keep the earliest bar when several share the extreme, which decides both
    // the reported date and the direction below.
    if (recent[i].high > recent[hi].high) hi = i;
    if (recent[i].low < recent[lo].low) lo = i;
  }
  {
    const double high = recent[hi].high, low = recent[lo].low;
    // The move counts as up when the low came before the high. If one bar holds both extremes, it
    // counts as down.
    const bool up = lo < hi;
    static const std::pair<const char*, double> kRatios[] = {
        {"0%", 0},        {"23.6%", 0.236}, {"38.2%", 0.382}, {"50%", 0.5},
        {"61.8%", 0.618}, {"78.6%", 0.786}, {"100%", 1}};
    json levels = json::array();
    std::string nearest;
    double nearestGap = 1e18;
    for (const auto& [label, ratio] : kRatios) {
      // Levels retrace from the end of the move back to its start. Between 100 and 200 the 38.2%
      // level is 161.8 after a rise and 138.2 after a fall.
      const double price = up ? high - (high - low) * ratio : low + (high - low) * ratio;
      levels.push_back({{"label", label}, {"price", round2(price)}});
      // The distance uses the unrounded price, and on equal distances the earlier label in the
      // table wins.
      if (std::fabs(price - last.close) < nearestGap) {
        nearestGap = std::fabs(price - last.close);
        nearest = label;
      }
    }
    out["fibonacci"] = {{"trend", up ? "up" : "down"},
                        {"swingHigh", round2(high)},
                        {"swingLow", round2(low)},
                        {"swingHighDate", dateText(recent[hi].day)},
                        {"swingLowDate", dateText(recent[lo].day)},
                        {"levels", levels},
                        {"nearestLevelLabel", nearest}};
  }

  // A width of 3 means the newest possible swing is the fourth bar from the end.
  const auto highs = swings(recent, true, 3);
  const auto lows = swings(recent, false, 3);

  // Support and resistance: swing levels with the closes that came within 1% of them.
  {
    json ladder = json::array();
    auto add = [&](double price, const char* kind) {
      // One level per 3% band: a nearby swing is the same level touched again.
      for (const json& level : ladder) {
        // The 3% is taken from the candidate price: beside a level at 100, a candidate at 103 is
        // dropped (3 <= 3.09) and one at 104 is kept. Levels of both kinds are compared, so a
        // support too close to a listed resistance is dropped as well.
        if (std::fabs(level["price"].get<double>() - price) <= price * 0.03) return;
      }
      int touches = 0;
      for (const DayBar& b : recent) touches += std::fabs(b.close - price) <= price * 0.01;
      ladder.push_back({{"price", round2(price)}, {"kind", kind}, {"touches", touches}});
    };
    // Walking back from the newest swing lets the most recent one stand for its band. Resistances
    // stop at four; supports may fill the ladder up to eight in total, so fewer resistances leave
    // room for more supports.
    for (auto it = highs.rbegin(); it != highs.rend() && ladder.size() < 4; ++it) {
      if (recent[*it].high > last.close) add(recent[*it].high, "resistance");
    }
    for (auto it = lows.rbegin(); it != lows.rend() && ladder.size() < 8; ++it) {
      if (recent[*it].low < last.close) add(recent[*it].low, "support");
    }
    out["sr"] = {{"ladder", ladder}};
  }

  // A least-squares channel over the last three months of closes.
  {
    const double m = static_cast<double>(recent.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < recent.size(); ++i) {
      const double x = static_cast<double>(i), y = recent[i].close;
      sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    // x is the bar's position, not its date, so the slope here is per session.
    const double slope = (m * sxy - sx * sy) / std::max(1e-9, m * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / m;
    double up = 0, down = 0;
    for (size_t i = 0; i < recent.size(); ++i) {
      const double fit = intercept + slope * static_cast<double>(i);
      // The rails are shifted by the largest overshoot of a high and of a low, so the parallel
      // channel encloses every bar of the window.
      up = std::max(up, recent[i].high - fit);
      down = std::max(down, fit - recent[i].low);
    }
    const double middle = intercept + slope * (m - 1);
    // The rails' slope per calendar day, as the app back-projects them over calendar days.
    const double days = static_cast<double>(recent.back().day - recent.front().day);
    // The line's whole rise over the window is spread over calendar days: a slope of 2 over 6 bars
    // spanning 7 days gives 10 / 7, about 1.43 per day. This value goes out as "slopePerBar",
    // whereas the Dow trendline below uses the same key for a slope per session.
    const double perDay = days > 0 ? slope * (m - 1) / days : 0;
    out["channel"] = {{"upper", round2(middle + up)},
                      {"middle", round2(middle)},
                      {"lower", round2(middle - down)},
                      {"slopePerBar", perDay},
                      {"fromDate", dateText(recent.front().day)},
                      {"toDate", lastDate}};
  }

  // Trend: the last two swing highs and lows.
  {
    json trend = trendSwingsJson(recent, 3);
    out["trend"] = trend;
    json highRun = json::array(), lowRun = json::array();
    for (size_t i = highs.size() > 4 ? highs.size() - 4 : 0; i < highs.size(); ++i) {
      highRun.push_back(
          {{"date", dateText(recent[highs[i]].day)}, {"price", recent[highs[i]].high}});
    }
    for (size_t i = lows.size() > 4 ? lows.size() - 4 : 0; i < lows.size(); ++i) {
      lowRun.push_back({{"date", dateText(recent[lows[i]].day)}, {"price", recent[lows[i]].low}});
    }
    // This direction compares only the window's first and last close, equal counting as rising, so
    // it can differ from the swing-based class in "trend".
    const bool rising = recent.back().close >= recent.front().close;
    // The current runs: how many swings in a row, counted back from the latest, each above (or
    // below) the one before.
    auto run = [&recent](const std::vector<size_t>& swings, bool useHigh, bool up) {
      int64_t n = 0;
      // Stopping at i = 1 keeps i - 2 from wrapping and makes zero or one swing return 0. For
      // highs 105, 103, 108, 112 the rising run is 2: 112 > 108 and 108 > 103 count, 103 > 105
      // ends it. Equal swings end both a rising and a falling run.
      for (size_t i = swings.size(); i > 1; --i) {
        const double now = useHigh ? recent[swings[i - 1]].high : recent[swings[i - 1]].low;
        const double before = useHigh ? recent[swings[i - 2]].high : recent[swings[i - 2]].low;
        if (up ? !(now > before) : !(now < before)) break;
        ++n;
      }
      return n;
    };
    out["strongTrend"] = {{"trend", rising ? "strongUp" : "strongDown"},
                          {"risingHighs", run(highs, true, true)},
                          {"fallingHighs", run(highs, true, false)},
                          {"risingLows", run(lows, false, true)},
                          {"fallingLows", run(lows, false, false)},
                          {"highRun", highRun},
                          {"lowRun", lowRun}};

    // Dow: the last swing levels, the swings as a zig-zag and a trendline through two lows.
    json level = json::array(), swing = json::array(), trendline = json::array();
    if (!highs.empty()) {
      const DayBar& h = recent[highs.back()];
      // Only the last close is tested against the level, so "brokeOn" is present only on a break
      // and carries the last session's date.
      json row{{"kind", last.close > h.high ? "breakout" : "nearResistance"}, {"level", h.high}};
      if (last.close > h.high) row["brokeOn"] = lastDate;
      level.push_back(row);
    }
    if (!lows.empty()) {
      const DayBar& l = recent[lows.back()];
      json row{{"kind", last.close < l.low ? "breakdown" : "nearSupport"}, {"level", l.low}};
      if (last.close < l.low) row["brokeOn"] = lastDate;
      level.push_back(row);
    }
    std::vector<size_t> all(highs);
    all.insert(all.end(), lows.begin(), lows.end());
    // The swings are positions in `recent`, so sorting the numbers puts highs and lows in date
    // order for the zig-zag.
    std::sort(all.begin(), all.end());
    for (size_t i : all) {
      const bool isHigh = std::find(highs.begin(), highs.end(), i) != highs.end();
      swing.push_back({{"swingDate", dateText(recent[i].day)},
                       {"level", isHigh ? recent[i].high : recent[i].low}});
    }
    if (lows.size() >= 2) {
      const DayBar& a = recent[lows[lows.size() - 2]];
      const DayBar& b = recent[lows.back()];
      const double bars = static_cast<double>(lows.back() - lows[lows.size() - 2]);
      const double slope = (b.low - a.low) / std::max(1.0, bars);
      // Extends the line through the two lows to the last bar. Lows of 100 at bar 10 and 106 at
      // bar 20 give a slope of 0.6; in a 63-bar window 42 bars remain, so the projection is 106 +
      // 25.2 = 131.2.
      const double projected = b.low + slope * static_cast<double>(recent.size() - 1 - lows.back());
      json row{{"anchorA", {{"date", dateText(a.day)}, {"price", a.low}}},
               {"anchorB", {{"date", dateText(b.day)}, {"price", b.low}}},
               {"slopePerBar", slope},
               {"projected", round2(projected)}};
      if (last.close < projected) row["brokeOn"] = lastDate;
      trendline.push_back(row);
    }
    out["dow"] = {
        {"level", level}, {"swing", swing}, {"trendline", trendline}, {"range", json::array()}};
  }

  // The sideways range of the last 20 sessions.
  {
    double top = 0, bottom = 1e18;
    for (size_t i = n - 20; i < n; ++i) {
      top = std::max(top, daily[i].high);
      bottom = std::min(bottom, daily[i].low);
    }
    // The width is relative to the bottom: a range from 100 to 110 has its middle at 105 and a
    // width of 10 percent.
    out["consolidation"] = {{"upperRange", round2(top)},
                            {"lowerRange", round2(bottom)},
                            {"midRange", round2((top + bottom) / 2)},
                            {"widthPct", round2((top - bottom) / bottom * 100)}};
  }
  {
    const DayBar& p = daily[n - 2];
    // An unchanged close counts as bullish and an unchanged volume as high.
    const bool up = last.close >= p.close;
    const bool heavy = last.volume >= p.volume;
    out["pva"] = {{"close", last.close},
                  {"bucket", std::string(up ? "bullish" : "bearish") +
                                 (heavy ? "_high_volume" : "_low_volume")}};
  }
  return out;
}

}  // namespace veltaro::backend
