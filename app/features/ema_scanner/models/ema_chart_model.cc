/*
 * Computes the numbers behind the EMA chart: averages from the closes, then a price range and bar
 * spacing fitted to the widget's size. EmaChartFrame::of does this work once, and the grid, reveal
 * and cross-bar functions read the frame it returns. Both average vectors hold one entry per bar,
 * so one index addresses a bar and its averages.
 */
#include "app/features/ema_scanner/models/ema_chart_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/utils/plain_number.h"

namespace veltaro::ema_scanner {

std::vector<OhlcPoint> completeBars(const std::vector<OhlcPoint>& points) {
  std::vector<OhlcPoint> out;
  for (const OhlcPoint& p : points) {
    if (p.complete()) out.push_back(p);
  }
  return out;
}

std::vector<std::optional<double>> emaValues(const std::vector<double>& values, int n) {
  std::vector<std::optional<double>> out(values.size());
  if (n <= 0 || values.size() < static_cast<std::size_t>(n)) return out;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += values[static_cast<std::size_t>(i)];
  // The plain mean seeds the recursion: with n = 3, the values 1, 2, 3, 5 give 2 at index 2, then
  // 5 * 0.5 + 2 * 0.5 = 3.5.
  double prev = sum / n;
  out[static_cast<std::size_t>(n - 1)] = prev;
  const double a = 2.0 / (n + 1);
  for (std::size_t j = static_cast<std::size_t>(n); j < values.size(); ++j) {
    prev = values[j] * a + prev * (1 - a);
    out[j] = prev;
  }
  return out;
}

EmaChartFrame EmaChartFrame::of(const std::vector<OhlcPoint>& bars, double width, double height,
                                int fastPeriod, int slowPeriod) {
  EmaChartFrame f;
  f.plotWidth = width - 44;
  f.plotHeight = height - 12 - 16;
  std::vector<double> closes;
  closes.reserve(bars.size());
  // A bar without a close still adds an entry, 0, which keeps closes and bars index for index.
  for (const OhlcPoint& b : bars) closes.push_back(b.effectiveClose().value_or(0));
  f.fast = emaValues(closes, fastPeriod);
  f.slow = emaValues(closes, slowPeriod);
  // Leaves before the slot division below, which needs at least one bar.
  if (bars.empty()) return f;
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  for (const OhlcPoint& b : bars) {
    if (b.low) lo = std::min(lo, *b.low);
    if (b.high) hi = std::max(hi, *b.high);
  }
  // The averages widen the range too, since they can lie outside the candles' highs and lows.
  for (const auto* line : {&f.fast, &f.slow}) {
    for (const auto& v : *line) {
      if (!v) continue;
      lo = std::min(lo, *v);
      hi = std::max(hi, *v);
    }
  }
  if (!std::isfinite(lo)) lo = 0;
  // A flat range is opened to 1 so that y() never divides by a zero span.
  if (!std::isfinite(hi) || !(hi > lo)) hi = lo + 1;
  // Headroom of 8 % on each side: 100 to 200 is drawn as 92 to 208, a span of 116.
  const double p = (hi - lo) * 0.08;
  f.lo = lo - p;
  f.span = (hi + p) - f.lo;
  f.slot = f.plotWidth / static_cast<double>(bars.size());
  f.bodyWidth = std::max(0.58 * f.slot, 1.4);
  return f;
}

std::vector<double> EmaChartFrame::gridValues() const {
  std::vector<double> out;
  for (int k = 0; k < 4; ++k) out.push_back(lo + k * span / 3);
  return out;
}

double EmaChartFrame::reveal(std::size_t i, double progress) const {
  const double n = static_cast<double>(fast.size());
  if (n <= 0) return 0;
  // Each candle grows over 1 / 1.3 of the draw-in, the later ones starting later; the starts
  // are spread so that the last candle, too, is whole when the draw-in ends.
  return std::clamp(progress * 1.3 - static_cast<double>(i) / n * 0.3, 0.0, 1.0);
}

std::string emaGridLabel(double value) {
  return plainFixed(value, value >= 1000 ? 0 : 1);
}

std::optional<std::size_t> emaCrossBar(const std::vector<OhlcPoint>& bars,
                                       const EmaChartFrame& frame, std::optional<Day> crossDate) {
  if (!crossDate) return std::nullopt;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // The first bar of that date settles the answer, even when an average is absent there.
    if (bars[i].date != *crossDate) continue;
    if (i < frame.fast.size() && frame.fast[i] && frame.slow[i]) return i;
    return std::nullopt;
  }
  return std::nullopt;
}

double emaMarkerAlpha(double progress) {
  // Halfway through the fade, at progress 0.775, this gives 0.5.
  return std::clamp((progress - 0.55) / 0.45, 0.0, 1.0);
}

}  // namespace veltaro::ema_scanner
