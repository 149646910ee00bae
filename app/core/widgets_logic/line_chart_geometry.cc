/*
 * Turns a data series into the numbers a line chart is drawn from. computeLineChartBounds sets the
 * value and x ranges, and chartPixelX, chartPixelY, touchedPoint and kiteAnchor scale by those
 * bounds, so they agree on where a point lies. A point whose y is not finite is a gap: it is left
 * out of the value range, the touch search and the kite's points, yet still widens the x range.
 */
#include "app/core/widgets_logic/line_chart_geometry.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltaro {

LineChartBounds computeLineChartBounds(const std::vector<ChartPoint>& points,
                                       std::optional<double> minY, std::optional<double> maxY,
                                       double fallbackInterval) {
  LineChartBounds b;
  b.low = minY.value_or(0);
  b.high = maxY.value_or(100);
  bool any = false;
  double low = 0, high = 0;
  for (const auto& p : points) {
    if (!std::isfinite(p.y)) continue;
    if (!any) {
      low = high = p.y;
      any = true;
    } else {
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
  }
  if (any) {
    if (!minY) b.low = std::max(0.0, low - (high - low) * 0.05);
    if (!maxY) {
      double margin = (high - low) * 0.05;
      // A flat series at 250 gets 2.5 here, so high becomes 252.5 and the span stays above zero.
      if (!(margin > 0)) margin = 0.01 * high;
      b.high = high + margin;
    }
  }
  if (!points.empty()) {
    b.minX = b.maxX = points.front().x;
    for (const auto& p : points) {
      b.minX = std::min(b.minX, p.x);
      b.maxX = std::max(b.maxX, p.x);
    }
  }
  double span = b.high - b.low;
  // Values from 100 to 200 give bounds of 95 and 205, a span of 110 and an interval of 27.5.
  b.interval = span > 0 ? span / 4 : fallbackInterval;
  return b;
}

std::vector<double> chartTicks(double low, double high, double interval) {
  std::vector<double> out;
  // The negated test also turns away NaN bounds, which a plain high < low would let through.
  if (!(high >= low)) return out;
  out.push_back(low);
  if (interval > 0 && std::isfinite(interval)) {
    const double eps = interval * 1e-6;
    // Each tick is computed from low, not from the tick before, so rounding errors do not add up.
    // The cap ends the loop when the interval is tiny against the range.
    for (int i = 1; i < 10000; ++i) {
      double v = low + interval * i;
      // high is added after the loop, so a tick landing within a millionth of an interval of it is
      // dropped; otherwise the top could be labelled twice.
      if (v >= high - eps) break;
      out.push_back(v);
    }
  }
  if (high > low) out.push_back(high);
  return out;
}

std::string defaultValueLabel(double value, double step) {
  if (!std::isfinite(value)) return "";
  int decimals = 0;
  if (std::isfinite(step) && step > 0 && step < 1) {
    // A step of 0.25 gives 0.602, rounded up to one decimal; 0.05 gives 1.301, so two. The 1e-9
    // keeps a power of ten from gaining a decimal when its logarithm lands a hair high.
    decimals = std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  }
  const double scale = std::pow(10.0, decimals);
  // Cut toward zero at that many decimals; the nudge keeps 2793.6 from reading 2793.5999.
  double cut = std::trunc(value * scale + (value >= 0 ? 1e-6 : -1e-6)) / scale;
  if (cut == 0) cut = 0.0;  // no "-0"
  return plainFixed(cut, decimals);
}

std::vector<std::optional<double>> placeBottomLabels(
    const std::vector<std::pair<double, double>>& centreAndWidth, double minLeft, double width,
    double gap) {
  std::vector<std::optional<double>> out(centreAndWidth.size());
  // The overlap test adds gap to a label's right edge, so starting at width + gap lets the last
  // label end exactly at width.
  double freeRight = width + gap;
  for (std::size_t i = centreAndWidth.size(); i-- > 0;) {
    const auto [centre, labelWidth] = centreAndWidth[i];
    if (!(labelWidth > 0)) continue;
    const double x =
        std::clamp(centre - labelWidth / 2, minLeft, std::max(minLeft, width - labelWidth));
    // With width 300 and gap 8, 60-wide labels centred at 220 and 290: the later is clamped to
    // start at 240, and the earlier would need room up to 258, so it is dropped. freeRight then
    // stays at 240 for the next one.
    if (x + labelWidth + gap > freeRight) continue;
    out[i] = x;
    freeRight = x;
  }
  return out;
}

void blankRepeatedLabels(std::vector<std::string>& texts) {
  const std::string* later = nullptr;
  for (std::size_t i = texts.size(); i-- > 0;) {
    // Empty texts do not reset later, so equal labels with only blanks between them still count as
    // repeats.
    if (texts[i].empty()) continue;
    if (later != nullptr && texts[i] == *later) {
      texts[i].clear();
      continue;
    }
    later = &texts[i];
  }
}

std::string defaultTooltipText(double y) {
  return plainFixed(y, 2);
}

TooltipLines splitTooltip(const std::string& text) {
  auto nl = text.find('\n');
  if (nl == std::string::npos) return {text, ""};
  // Only the first line break splits; further ones stay inside main.
  return {text.substr(nl + 1), text.substr(0, nl)};
}

bool sameSeries(const std::vector<ChartPoint>& a, const std::vector<ChartPoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i].x == b[i].x) || !(a[i].y == b[i].y)) return false;
  }
  return true;
}

ChartRect plotRect(double width, double height) {
  return {kChartLeftLabelWidth, 0, std::max(0.0, width - kChartLeftLabelWidth),
          std::max(0.0, height - kChartBottomLabelHeight)};
}

double chartPixelX(const LineChartBounds& b, const ChartRect& plot, double x) {
  double range = b.maxX - b.minX;
  // With a single x there is no range to divide by, so the point stands mid-plot.
  if (!(range > 0)) return plot.left + plot.width / 2;
  return plot.left + (x - b.minX) / range * plot.width;
}

double chartPixelY(const LineChartBounds& b, const ChartRect& plot, double y) {
  double range = b.high - b.low;
  if (!(range > 0)) return plot.bottom();
  // Pixel y grows downward, hence high - y. Values outside the bounds are not clamped and land
  // outside the plot.
  return plot.top + (b.high - y) / range * plot.height;
}

std::optional<std::size_t> touchedPoint(const std::vector<ChartPoint>& points,
                                        const LineChartBounds& b, const ChartRect& plot,
                                        double pointerX) {
  std::optional<std::size_t> best;
  double bestDistance = 10.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!std::isfinite(points[i].y)) continue;
    double d = std::abs(chartPixelX(b, plot, points[i].x) - pointerX);
    if (d <= bestDistance) {
      // On a tie the earlier point stays; the <= above is there to admit a first point exactly 10
      // pixels away.
      if (best && d == bestDistance) continue;
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

std::optional<KiteAnchor> kiteAnchor(const std::vector<ChartPoint>& points,
                                     const LineChartBounds& b) {
  if (points.size() < 2) return std::nullopt;
  double range = b.maxX - b.minX;
  double span = b.high - b.low;
  if (!(range > 0) || !(span > 0)) return std::nullopt;
  std::size_t tip = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Points need not be sorted: the largest x wins, and among equal ones the later entry.
    if (points[i].x >= points[tip].x) tip = i;
  }
  // When the newest point is a gap there is no kite at all, instead of one tied to an older point.
  if (!std::isfinite(points[tip].y)) return std::nullopt;
  auto place = [&](const ChartPoint& p) {
    return NormalisedPoint{(p.x - b.minX) / range, (b.high - p.y) / span};
  };
  KiteAnchor k;
  k.anchor = place(points[tip]);
  for (const auto& p : points) {
    if (std::isfinite(p.y)) k.points.push_back(place(p));
  }
  return k;
}

bool clearOfPriceTags(double y, double height, std::initializer_list<double> tags) {
  for (const double tag : tags) {
    // For a height of 12 the limit is 15: a label at 86 is hidden by a tag at 100, one at 85 is
    // kept.
    if (!std::isnan(tag) && std::fabs(y - tag) < height + 3) return false;
  }
  return true;
}

}  // namespace veltaro
