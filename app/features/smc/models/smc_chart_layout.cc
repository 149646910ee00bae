/*
 * Turns candles, an overlay and an animation progress into plain coordinates and opacities for a
 * chart of a given size, drawing nothing itself. The price range is settled first, from the
 * candles and then the overlay, because every later step places its prices through the same
 * mapping. As progress runs from 0 to 1, candles grow in from left to right, the zigzag is traced
 * along its length and the markers come last.
 */
#include "app/features/smc/models/smc_chart_layout.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltaro {

namespace {

double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

std::string axisLabel(double v) {
  return plainFixed(v, v >= 1000 ? 0 : 1);
}

// The first candle of the day, or none.
std::optional<std::size_t> slotOf(const std::vector<OhlcPoint>& candles, Day day) {
  for (std::size_t i = 0; i < candles.size(); ++i) {
    if (candles[i].date == day) return i;
  }
  return std::nullopt;
}

}  // namespace

// Keeps the order of the series. The layout dereferences open, high, low and close unchecked, so
// it should be given bars filtered this way.
std::vector<OhlcPoint> smcCompleteBars(const OhlcSeries& series) {
  std::vector<OhlcPoint> out;
  for (const OhlcPoint& p : series.points) {
    if (p.complete()) out.push_back(p);
  }
  return out;
}

// Each candle starts later than the one on its left and takes a fifth of the progress to grow.
// Candle 5 of 10 starts at 0.4 and is done at 0.6; at 0.5 its t is (0.625 - 0.5) / 0.25 = 0.5 and
// the result 1 - 0.125 = 0.875, fast at first and then slowing.
double smcCandleReveal(std::size_t index, std::size_t count, double progress) {
  if (count == 0) return 0;
  if (progress >= 1) return 1;
  const double start = static_cast<double>(index) / static_cast<double>(count);
  const double t = clamp01((1.25 * progress - start) / 0.25);
  return 1 - std::pow(1 - t, 3);
}

// Band and line opacities multiply by progress unclamped, so callers should keep it within 0 to 1.
SmcChartLayout smcChartLayout(const std::vector<OhlcPoint>& candles, const SmcChartOverlay& overlay,
                              double progress, double width, double height) {
  SmcChartLayout out;
  const double pw = width - kSmcChartAxisWidth;
  const double ph = height - kSmcChartTopGap - kSmcChartBottomGap;
  // Written as !(x > 0) so that a NaN size is turned away too. The layout is then returned with
  // its defaults.
  if (candles.empty() || !(pw > 0) || !(ph > 0)) return out;
  out.empty = false;
  out.plotWidth = pw;
  out.plotHeight = ph;
  out.progress = progress;
  const double top = kSmcChartTopGap;

  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  for (const OhlcPoint& c : candles) {
    lo = std::min(lo, *c.low);
    hi = std::max(hi, *c.high);
  }
  // A flat range would divide by zero later, so candles all at 250 get 250 to 251. If no finite
  // low was found, hi is still infinite here and the next check falls back to 0 to 1.
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi <= lo) hi = lo + 1;
  if (!std::isfinite(hi)) {
    lo = 0;
    hi = 1;
  }
  // The overlay may stretch the range by at most 35% on each side, so a far-off price can't
  // flatten the candles. With candles from 100 to 200, a line at 400 widens the top only to 235
  // and is later pinned to the plot's edge.
  const double pad = (hi - lo) * 0.35;
  const double loX = lo - pad, hiX = hi + pad;
  double mn = lo, mx = hi;
  auto widen = [&](double p) {
    if (!std::isfinite(p)) return;
    const double c = std::clamp(p, loX, hiX);
    mn = std::min(mn, c);
    mx = std::max(mx, c);
  };
  for (const SmcChartLine& l : overlay.lines) widen(l.price);
  for (const SmcChartZone& z : overlay.zones) {
    widen(z.low);
    widen(z.high);
  }
  if (overlay.zigZag) {
    for (const SmcChartPoint& p : overlay.zigZag->points) widen(p.price);
  }
  // A margin of 8% at both ends: 100 to 200 becomes 92 to 208.
  const double m = (mx - mn) * 0.08;
  const double minP = mn - m, maxP = mx + m, span = maxP - minP;
  out.minPrice = minP;
  out.maxPrice = maxP;
  // Screen y grows downwards, hence the 1 minus: minP lands on the plot's bottom and maxP on its
  // top.
  auto y = [&](double p) { return (1 - (p - minP) / span) * ph + top; };
  auto yc = [&](double p) { return std::clamp(y(p), top, top + ph); };

  for (int j = 0; j < 4; ++j) {
    const double v = minP + j * span / 3;
    out.grid.push_back({.y = y(v), .price = v, .label = axisLabel(v)});
  }

  for (const SmcChartZone& z : overlay.zones) {
    // Clamped edges cut a zone off at the plot; one wholly outside shrinks to no height at the
    // border.
    SmcChartBand b{.top = yc(z.high),
                   .bottom = yc(z.low),
                   .color = z.color,
                   .fillOpacity = (z.used ? 0.06 : 0.13) * progress,
                   .edgeOpacity = (z.used ? 0.3 : 0.6) * progress};
    if (z.label) b.tag = SmcChartTag{{6, yc(z.high) + 2}, *z.label, z.color};
    out.bands.push_back(std::move(b));
  }
  for (const SmcChartLine& l : overlay.lines) {
    SmcChartLevel v{.y = yc(l.price),
                    .color = l.color,
                    .opacity = (l.emphasis ? 0.95 : 0.7) * progress,
                    .width = l.emphasis ? 1.6 : 1.1,
                    .dashed = l.dashed};
    if (l.label) v.tag = SmcChartTag{{6, v.y - 14}, *l.label, l.color};
    out.levels.push_back(std::move(v));
  }

  const std::size_t n = candles.size();
  const double slot = pw / static_cast<double>(n);
  // In a 300 px plot, 60 candles give 5 px slots and 3.1 px bodies; the floor of 1.5 px keeps
  // crowded candles visible.
  const double bodyWidth = std::max(1.5, 0.62 * slot);
  auto xOf = [&](std::size_t j) { return static_cast<double>(j) * slot + slot / 2; };
  for (std::size_t j = 0; j < n; ++j) {
    const double r = smcCandleReveal(j, n, progress);
    // Candles not yet started are left out, so indexes in the result needn't match the input's.
    if (r <= 0) continue;
    const OhlcPoint& c = candles[j];
    const double yo = y(*c.open), yk = y(*c.close);
    const double mid = (yo + yk) / 2;
    // Body and wicks grow outwards from the body's middle. The 0.5 floor gives a candle with equal
    // open and close a body 1 px high once fully grown.
    const double half = std::max(std::fabs(yo - yk) / 2, 0.5) * r;
    out.candles.push_back({.x = xOf(j),
                           .wickTop = mid - (mid - y(*c.high)) * r,
                           .wickBottom = mid + (y(*c.low) - mid) * r,
                           .bodyTop = mid - half,
                           .bodyBottom = mid + half,
                           .bodyWidth = bodyWidth,
                           .up = *c.close >= *c.open});
  }

  if (overlay.zigZag && overlay.zigZag->points.size() >= 2) {
    std::vector<SmcChartXY> placed;
    for (const SmcChartPoint& p : overlay.zigZag->points) {
      // A point whose day has no candle is dropped, and its neighbours are joined directly.
      if (auto j = slotOf(candles, p.date)) placed.push_back({xOf(*j), y(p.price)});
    }
    if (placed.size() >= 2) {
      double length = 0;
      for (std::size_t i = 1; i < placed.size(); ++i) {
        length += std::hypot(placed[i].x - placed[i - 1].x, placed[i].y - placed[i - 1].y);
      }
      // The length still to trace. With legs of 30 and 10 px at progress 0.8 it is 32: the first
      // leg is drawn whole, the second for 2 px, a t of 0.2.
      double left = clamp01(progress) * length;
      out.zigZagPath.push_back(placed.front());
      for (std::size_t i = 1; i < placed.size() && left > 0; ++i) {
        const double seg = std::hypot(placed[i].x - placed[i - 1].x, placed[i].y - placed[i - 1].y);
        if (seg <= left) {
          out.zigZagPath.push_back(placed[i]);
          left -= seg;
        } else {
          const double t = left / seg;
          out.zigZagPath.push_back({placed[i - 1].x + (placed[i].x - placed[i - 1].x) * t,
                                    placed[i - 1].y + (placed[i].y - placed[i - 1].y) * t});
          left = 0;
        }
      }
      if (out.zigZagPath.size() < 2) out.zigZagPath.clear();
      out.zigZagDots = placed;
      out.dotOpacity = clamp01(progress);
    }
  }

  // Markers wait until progress passes 0.55 and are complete at 1; at 0.775, f is 0.5.
  const double f = clamp01((progress - 0.55) / 0.45);
  if (f > 0) {
    for (const SmcChartMarker& mk : overlay.markers) {
      const auto j = slotOf(candles, mk.date);
      if (!j) continue;
      const double x = xOf(*j), my = yc(mk.price);
      // Positive is downwards, so a marker that isn't bearish sits below its price with the apex
      // nearest to it, and a bearish one is mirrored above.
      const double d = mk.bearish ? -1 : 1;
      out.marks.push_back({.apex = {x, my + 4 * d},
                           .baseLeft = {x - 5, my + 16 * f * d},
                           .baseRight = {x + 5, my + 16 * f * d},
                           .centre = {x, my},
                           .ringRadius = 3 * f,
                           .opacity = f,
                           .color = mk.color});
    }
  }
  return out;
}

}  // namespace veltaro
