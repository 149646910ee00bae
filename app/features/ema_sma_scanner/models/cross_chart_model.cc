/*
 * Turns series points into plain pixel geometry. CrossChartScale::of finds one range over price
 * and both averages, and x, y and gridYs map into the canvas with it. crossLinePieces places a
 * line with that scale, and dashesAlong can cut a polyline such as one of its pieces into dashes.
 * Scale and points belong together, because x spreads exactly `count` points over the width.
 */
#include "app/features/ema_sma_scanner/models/cross_chart_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltaro::ema_sma_scanner {

namespace {

std::optional<double> valueOf(const ma_scanners::EmaSeriesPoint& p, CrossLine line) {
  switch (line) {
    case CrossLine::price:
      return p.close;
    case CrossLine::fast:
      return p.fast;
    case CrossLine::slow:
      return p.slow;
  }
  return std::nullopt;
}

}  // namespace

// At height 108, `lo` lands on 104 and `lo + span` on 4; values outside the range are held at
// those edges.
double CrossChartScale::y(double v, double height) const {
  const double bottom = height - 4, plot = bottom - 4;
  return bottom - std::clamp((v - lo) / span, 0.0, 1.0) * plot;
}

// Five points over 200 px stand 50 px apart; the early return avoids dividing by 0 for a single
// point.
double CrossChartScale::x(std::size_t i, double width) const {
  if (count < 2) return 0;
  return static_cast<double>(i) / static_cast<double>(count - 1) * width;
}

std::vector<double> CrossChartScale::gridYs(double height) const {
  const double plot = height - 8;
  return {plot / 4 + 4, plot / 2 + 4, plot * 3 / 4 + 4};
}

CrossChartScale CrossChartScale::of(const std::vector<ma_scanners::EmaSeriesPoint>& points) {
  CrossChartScale s;
  s.count = points.size();
  if (points.size() < 2) return s;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  int values = 0;
  for (const auto& p : points) {
    for (CrossLine line : {CrossLine::price, CrossLine::fast, CrossLine::slow}) {
      const auto v = valueOf(p, line);
      // Written as a negation so that NaN is rejected too.
      if (!v || !(*v > 0)) continue;
      lo = std::min(lo, *v);
      hi = std::max(hi, *v);
      ++values;
    }
  }
  if (values < 2) return s;
  // Values from 100 to 200 get a pad of 8 on each side: lo 92, span 116.
  const double pad = (hi - lo) * 0.08;
  s.lo = lo - pad;
  s.span = (hi + pad) - s.lo;
  // When all values are equal the span would be 0 and y would divide by it; with 1 the line lies
  // on the bottom edge.
  if (!(s.span > 0)) s.span = 1;
  s.drawable = true;
  return s;
}

std::vector<std::vector<std::pair<double, double>>> crossLinePieces(
    const std::vector<ma_scanners::EmaSeriesPoint>& points, CrossLine line,
    const CrossChartScale& scale, double width, double height) {
  std::vector<std::vector<std::pair<double, double>>> pieces;
  // Values 5, none, 6, 7 give two pieces, of one and two points.
  bool open = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto v = valueOf(points[i], line);
    if (!v || !(*v > 0)) {
      open = false;
      continue;
    }
    if (!open) pieces.emplace_back();
    open = true;
    pieces.back().emplace_back(scale.x(i, width), scale.y(*v, height));
  }
  return pieces;
}

std::vector<std::vector<std::pair<double, double>>> dashesAlong(
    const std::vector<std::pair<double, double>>& piece, double on, double off) {
  std::vector<std::vector<std::pair<double, double>>> dashes;
  if (piece.size() < 2) return dashes;
  bool drawing = true;
  // What is left of the current dash or gap carries over corners, so the pattern does not restart
  // at each point. A straight 10 px line with 4 on and 2 off gives dashes 0 to 4 and 6 to 10.
  double left = on;
  dashes.push_back({piece[0]});
  for (std::size_t i = 1; i < piece.size(); ++i) {
    auto [x0, y0] = piece[i - 1];
    const auto [x1, y1] = piece[i];
    double len = std::hypot(x1 - x0, y1 - y0);
    while (len > 0) {
      const double step = std::min(left, len);
      // x0, y0 and `len` describe the rest of the segment after each step, so t is a share of that
      // rest, not of the whole segment.
      const double t = step / len;
      x0 += (x1 - x0) * t;
      y0 += (y1 - y0) * t;
      len -= step;
      left -= step;
      if (drawing) dashes.back().emplace_back(x0, y0);
      if (left <= 0) {
        drawing = !drawing;
        left = drawing ? on : off;
        if (drawing) dashes.push_back({{x0, y0}});
      }
    }
  }
  // A dash that began exactly at the line's end holds only its start point.
  if (dashes.back().size() < 2) dashes.pop_back();
  return dashes;
}

}  // namespace veltaro::ema_sma_scanner
