/*
 * Fits candles and their overlay into one price range and maps prices, indexes and days onto the
 * plot. The constructor fixes the range once, and the y conversions read it from then on. The
 * geometry keeps a pointer to the candle vector, which must outlive it, and the day lookups rely
 * on its oldest-first order.
 */
#include "app/features/charts/models/feature_chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltaro {

FeatureChartGeometry::FeatureChartGeometry(const std::vector<OhlcPoint>& complete,
                                           const FeatureChartOverlay& overlay, double w, double h)
    : candles(&complete), width(w), height(h) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  for (const OhlcPoint& c : complete) {
    // Low and high are read without a check, so callers pass candles that have them, as
    // completeCandles returns.
    lo = std::min(lo, *c.low);
    hi = std::max(hi, *c.high);
  }
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) hi = lo + 1;
  // With no candles both ends are infinite here, and the range becomes 0 to 1.
  if (!std::isfinite(lo)) lo = 0, hi = 1;
  const double reach = 0.4 * (hi - lo);
  min = lo;
  max = hi;
  auto widen = [&](double price) {
    // The limit is measured from the candles, not from the growing range, so overlay items cannot
    // extend it in turn. For candles from 100 to 200, a line at 500 counts as 240.
    const double p = std::clamp(price, lo - reach, hi + reach);
    min = std::min(min, p);
    max = std::max(max, p);
  };
  for (const auto& l : overlay.lines) widen(l.price);
  for (const auto& z : overlay.zones) widen(z.low), widen(z.high);
  for (const auto& s : overlay.segments) widen(s.start.price), widen(s.end.price);
  for (const auto& p : overlay.polylines) {
    for (const auto& pt : p.points) widen(pt.price);
  }
  if (overlay.zigZag) {
    for (const auto& pt : overlay.zigZag->points) widen(pt.price);
  }
  const double pad = 0.08 * (max - min);
  min -= pad;
  max += pad;
  span = max - min == 0 ? 1 : max - min;
}

double FeatureChartGeometry::bodyWidth() const {
  return std::max(0.62 * slot(), 1.5);
}

double FeatureChartGeometry::yOf(double price) const {
  return kTop + plotHeight() * (1 - (price - min) / span);
}

double FeatureChartGeometry::yClamp(double price) const {
  // Overlay prices beyond the limit fall outside the range and are held at the plot's edge.
  return std::clamp(yOf(price), kTop, kTop + plotHeight());
}

std::optional<int> FeatureChartGeometry::indexOfDate(Day day) const {
  for (size_t i = 0; i < candles->size(); ++i) {
    if ((*candles)[i].date == day) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<double> FeatureChartGeometry::fractionalIndexOfDate(Day day) const {
  const auto& c = *candles;
  if (c.empty()) return std::nullopt;
  const Day first = c.front().date, last = c.back().date;
  const double total = static_cast<double>((last - first).count());
  if (total == 0) return 0.0;
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    if (day < c[i].date || day > c[i + 1].date) continue;
    const double gap = static_cast<double>((c[i + 1].date - c[i].date).count());
    if (gap == 0) return static_cast<double>(i);
    // Days between candles are interpolated: Saturday, between a Friday candle 4 and a Monday
    // candle 5, gives 4.33.
    return i + static_cast<double>((day - c[i].date).count()) / gap;
  }
  // Days outside the series continue at the average spacing: 11 candles over 20 days make 2 days
  // each, so 6 days after the last gives 13.
  const double perCandle = total / static_cast<double>(c.size() - 1);
  return static_cast<double>((day - first).count()) / perCandle;
}

std::vector<OhlcPoint> completeCandles(const OhlcSeries& series) {
  std::vector<OhlcPoint> out;
  out.reserve(series.points.size());
  for (const auto& p : series.points) {
    if (p.complete()) out.push_back(p);
  }
  return out;
}

double candleReveal(int index, int count, double progress) {
  if (count <= 0) return 0;
  if (progress >= 1) return 1;
  // Candle i starts at progress i / (1.25 n) and grows over the remaining reveal, so the last
  // candle also reaches full size at progress 1.
  const double start = index / (1.25 * count);
  const double length = 1 - start;
  return std::clamp((progress - start) / length, 0.0, 1.0);
}

double markerAppear(double progress) {
  return std::clamp((progress - 0.55) / 0.45, 0.0, 1.0);
}

}  // namespace veltaro
