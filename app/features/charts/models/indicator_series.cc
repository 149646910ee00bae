/*
 * Lines indicator history up with the candles, finds the events to mark on them, and derives the
 * texts and start date of an indicator load. The align functions return one record per candle, and
 * the detect functions read those records, so an event's index is also the candle's index. Both
 * steps are templates that the EMA, MACD and, for aligning, RSI versions fill in with small
 * lambdas. Nothing is kept between calls.
 */
#include "app/features/charts/models/indicator_series.h"

#include <cctype>
#include <unordered_map>

namespace veltaro {

namespace {

// Maps the series by day, then looks each candle up, so neither list has to be sorted. Candles on
// days 1, 2 and 3 with series points on days 1 and 3 give three records, the middle one empty.
template <typename Out, typename Series, typename Copy>
std::vector<Out> align(const std::vector<OhlcPoint>& candles, const Series* series, Copy copy) {
  std::vector<Out> out(candles.size());
  if (!series) return out;
  // Equal calendar days are equal day keys, so the days' numbers stand in for the texts.
  std::unordered_map<long, const typename decltype(series->series)::value_type*> byDay;
  byDay.reserve(series->series.size());
  // The map holds pointers into the series, which is not changed during the call. Assigning
  // through [] lets a later point of the same day replace an earlier one.
  for (const auto& p : series->series) byDay[p.date.time_since_epoch().count()] = &p;
  for (size_t i = 0; i < candles.size(); ++i) {
    auto it = byDay.find(candles[i].date.time_since_epoch().count());
    if (it != byDay.end()) out[i] = copy(*it->second);
  }
  return out;
}

// Remembers the last known side and reports a change. For pairs (9, 10), a gap and (11, 10), the
// side goes from below to above, giving one bullish event at index 2.
template <typename Event, typename Point, typename A, typename B>
std::vector<Event> crosses(const std::vector<Point>& points, A first, B second) {
  std::vector<Event> out;
  std::optional<bool> side;
  for (size_t i = 0; i < points.size(); ++i) {
    const auto a = first(points[i]);
    const auto b = second(points[i]);
    // A record missing either value leaves the side as it was, so a cross over a gap is reported
    // at the first complete record after it.
    if (!a || !b) continue;
    // Equal values count as above: going from (9, 10) to (10, 10) is a bullish cross, and moving
    // on to (11, 10) adds nothing.
    const bool above = *a >= *b;
    // The first complete record only sets the side; with nothing before it, it can't be a cross.
    if (side && *side != above) out.push_back({static_cast<int>(i), above});
    side = above;
  }
  return out;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<EmaSeriesPoint> alignEmaToCandles(const std::vector<OhlcPoint>& candles,
                                              const ma_scanners::EmaSeriesResponse* series) {
  return align<EmaSeriesPoint>(candles, series, [](const ma_scanners::EmaSeriesPoint& p) {
    return EmaSeriesPoint{p.fast, p.slow};
  });
}

std::vector<MacdSeriesPoint> alignMacdToCandles(const std::vector<OhlcPoint>& candles,
                                                const macd_signal::MacdSeriesResponse* series) {
  return align<MacdSeriesPoint>(candles, series, [](const macd_signal::MacdSeriesPoint& p) {
    return MacdSeriesPoint{p.macd, p.signal, p.histogram, p.divergence};
  });
}

std::vector<RsiSeriesPoint> alignRsiToCandles(const std::vector<OhlcPoint>& candles,
                                              const rsi_filter::RsiSeriesResponse* series) {
  return align<RsiSeriesPoint>(candles, series, [](const rsi_filter::RsiSeriesPoint& p) {
    return RsiSeriesPoint{p.rsi, p.divergence};
  });
}

std::vector<EmaCrossEvent> detectEmaCrosses(const std::vector<EmaSeriesPoint>& points) {
  return crosses<EmaCrossEvent>(
      points, [](const EmaSeriesPoint& p) { return p.fast; },
      [](const EmaSeriesPoint& p) { return p.slow; });
}

std::vector<MacdCrossEvent> detectMacdCrosses(const std::vector<MacdSeriesPoint>& points) {
  return crosses<MacdCrossEvent>(
      points, [](const MacdSeriesPoint& p) { return p.macd; },
      [](const MacdSeriesPoint& p) { return p.signal; });
}

std::vector<RsiDivergenceMarker> detectRsiDivergences(const std::vector<RsiSeriesPoint>& points) {
  std::vector<RsiDivergenceMarker> out;
  std::optional<std::string> previous;
  for (size_t i = 0; i < points.size(); ++i) {
    // A divergence without an RSI value is ignored, as there is no point to mark.
    const std::optional<std::string> tag = points[i].rsi ? points[i].divergence : std::nullopt;
    const int index = static_cast<int>(i);
    if (tag == "bullish_divergence" && previous != "bullish_divergence")
      out.push_back({index, true});
    if (tag == "bearish_divergence" && previous != "bearish_divergence") {
      out.push_back({index, false});
    }
    // Stored even when unset, so a gap ends the run, unlike in crosses. Bullish, bullish, gap,
    // bullish gives markers at 0 and 3.
    previous = tag;
  }
  return out;
}

// Absent options are written as "any", so a 14-period RSI without a zone gives
// "ABC|1D|6M|rsi_14_any". The symbol, timeframe and range go in as passed, so a difference in case
// makes a different key. The EMA direction is not part of the key.
std::string indicatorRequestKey(const std::string& symbol, const std::string& timeframe,
                                const std::string& range, const IndicatorChartConfig& config) {
  std::string part;
  if (const auto* r = config.rsi()) {
    part = "rsi_" + std::to_string(r->period) + "_" + r->zone.value_or("any");
  } else if (const auto* m = config.macd()) {
    part = "macd_" + m->signal + "_" + m->divergence.value_or("any");
  } else if (const auto* e = config.ema()) {
    part = "ema_" + e->indicator + "_" + std::to_string(e->fast) + "_" + std::to_string(e->slow);
  }
  return symbol + "|" + timeframe + "|" + range + "|" + part;
}

std::string scannerTimeframe(const std::string& timeframe) {
  const std::string t = upper(timeframe);
  if (t == "1W") return "weekly";
  if (t == "1M") return "monthly";
  return "daily";
}

std::optional<std::chrono::system_clock::time_point> indicatorFrom(
    const std::string& range, std::chrono::system_clock::time_point now) {
  const std::string r = upper(range);
  // The list is checked first because fromForRange turns unknown text into 93 days: "5Y" gives no
  // start here. "ALL" also ends here.
  if (r != "1M" && r != "3M" && r != "6M" && r != "1Y") return std::nullopt;
  return fromForRange(r, now);
}

std::string indicatorTitle(const IndicatorChartConfig& config) {
  if (const auto* r = config.rsi()) return "RSI " + std::to_string(r->period);
  if (config.macd()) return "MACD";
  // With RSI and MACD ruled out, the variant can only hold the EMA settings, so the pointer isn't
  // tested. A fourth kind of config would need its own branch above.
  const auto* e = config.ema();
  return upper(e->indicator) + " " + std::to_string(e->fast) + " / " + std::to_string(e->slow);
}

}  // namespace veltaro
