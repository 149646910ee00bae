/*
 * Computes the positions behind the swing-run drawings without drawing anything. runPreviewLegs
 * lays out the small preview from pivots alone. For the candle chart, candleRunScale fixes the
 * plot area and price range, and swingMarkers uses that scale to place a row's swings on the bars,
 * after which tagOrigin positions each label.
 */
#include "app/features/trend_scanners/models/swing_run_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "app/core/layout/screen_layout.h"

namespace veltaro::strong_trend {

namespace {
double ms(Day d) {
  return static_cast<double>(d.time_since_epoch().count()) * 86'400'000.0;
}
}  // namespace

std::vector<PreviewLeg> runPreviewLegs(const std::vector<StrongPivot>& highs,
                                       const std::vector<StrongPivot>& lows, double width,
                                       double height, double progress) {
  if (highs.empty() && lows.empty()) return {};
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  std::set<Day> days;
  for (const auto* run : {&highs, &lows}) {
    for (const StrongPivot& p : *run) {
      // Both runs share one price range, so highs and lows stay comparable. A pivot with an
      // unreadable date still widens the range but adds no day.
      lo = std::min(lo, p.price());
      hi = std::max(hi, p.price());
      if (auto d = parseIsoDay(p.date())) days.insert(*d);
    }
  }
  if (days.empty()) return {};
  // With equal prices the range would be zero and the height formula would divide by it, so it is
  // opened by 1 each way.
  if (hi - lo < 1e-9) {
    lo -= 1;
    hi += 1;
  }
  // Prices from 100 to 200 get 16 of padding at each end, so the range becomes 84 to 216.
  const double pad = (hi - lo) * 0.16;
  lo -= pad;
  hi += pad;
  const double t0 = ms(*days.begin());
  double span = ms(*days.rbegin()) - t0;
  // When all pivots fall on one day this avoids dividing by zero and puts them at x 0.
  if (span < 1) span = 1;
  std::vector<PreviewLeg> out;
  for (const auto* run : {&lows, &highs}) {
    if (run->empty()) continue;
    PreviewLeg leg{.high = run == &highs, .dotRadius = run == &highs ? 3.0 : 2.6};
    for (const StrongPivot& p : *run) {
      const auto d = parseIsoDay(p.date());
      const double x = d ? width * (ms(*d) - t0) / span : 0;
      leg.points.push_back({x, height * (1 - (p.price() - lo) / (hi - lo))});
    }
    const auto n = leg.points.size();
    // Rounds up, so 4 points at progress 0.3 show 2, and at least one shows at progress 0. Empty
    // runs were skipped above, which keeps the clamp's bounds in order.
    leg.shown = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::ceil(static_cast<double>(n) * progress)), 1, n);
    out.push_back(std::move(leg));
  }
  return out;
}

double CandleRunScale::bodyWidth() const {
  if (count == 0) return 1.5;
  // Bodies fill 60% of a bar's slot within limits: 30 bars on 300 give 6, while 10 bars would give
  // 18 and are held at 9.
  return std::clamp(plotWidth / static_cast<double>(count) * 0.6, 1.5, 9.0);
}

std::vector<OhlcPoint> completeBars(const std::vector<OhlcPoint>& points) {
  std::vector<OhlcPoint> out;
  for (const OhlcPoint& p : points) {
    if (p.complete()) out.push_back(p);
  }
  return out;
}

CandleRunScale candleRunScale(const std::vector<OhlcPoint>& bars, double width, double height) {
  // The margins are phone design sizes: scaled with the screen (exactly 1 on the desktop).
  CandleRunScale s;
  s.top = scaled(14);
  s.plotWidth = width - scaled(42);
  s.plotHeight = height - s.top - scaled(18);
  s.count = bars.size();
  if (bars.empty()) return s;
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const OhlcPoint& b : bars) {
    // Low and high are read without a check, so every bar passed in must have both.
    lo = std::min(lo, *b.low);
    hi = std::max(hi, *b.high);
  }
  if (!(hi > lo)) {
    // hi must be set before lo changes: a flat 50 becomes 49 to 51, then 48.8 to 51.2 with the
    // padding.
    hi = lo + 1;
    lo = lo - 1;
  }
  const double pad = (hi - lo) * 0.1;
  s.lo = lo - pad;
  s.hi = hi + pad;
  return s;
}

std::size_t candlesShown(std::size_t count, double t) {
  if (count == 0) return 0;
  return std::clamp<std::size_t>(
      static_cast<std::size_t>(std::ceil(static_cast<double>(count) * t)), 1, count);
}

std::optional<std::size_t> barIndexOf(const std::vector<OhlcPoint>& bars, const std::string& date) {
  const auto day = parseIsoDay(date);
  if (!day || bars.empty()) return std::nullopt;
  std::optional<std::size_t> best;
  long long bestGap = 0;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const long long gap = std::llabs((bars[i].date - *day).count());
    // The strict comparison keeps the earlier index on a tie: with bars on the 1st and the 3rd, a
    // date on the 2nd picks the 1st.
    if (!best || gap < bestGap) {
      best = i;
      bestGap = gap;
    }
  }
  return best;
}

std::vector<SwingMarker> swingMarkers(const std::vector<OhlcPoint>& bars, const StrongRow& row,
                                      const CandleRunScale& scale) {
  std::vector<SwingMarker> out;
  for (const SwingLabel& s : row.swingSequence()) {
    // The marker takes its x from the nearest bar but its y from the swing's own price. Swings
    // with unreadable dates get no marker.
    if (auto i = barIndexOf(bars, s.date)) out.push_back({s, {scale.x(*i), scale.y(s.price)}});
  }
  return out;
}

ChartPoint tagOrigin(const SwingMarker& marker, double textWidth, double plotWidth) {
  const double x =
      std::clamp(marker.at.x - textWidth / 2, 0.0, std::max(0.0, plotWidth - textWidth));
  return {x, marker.swing.isHigh() ? marker.at.y - 16 : marker.at.y + 8};
}

std::vector<double> levelDashStarts(double plotWidth) {
  std::vector<double> out;
  for (double x = 0; x < plotWidth; x += 9) out.push_back(x);
  return out;
}

std::string shortPrice(double value) {
  // Limits are tested from the largest down: 125000 gives "125k", 250.4 gives "250" and 99.5 keeps
  // its decimal.
  if (value >= 100'000) return class_scan::fixed(value / 1000, 0) + "k";
  if (value >= 1000) return class_scan::groupedNumber(std::round(value), 0);
  if (value >= 100) return class_scan::fixed(value, 0);
  return class_scan::fixed(value, 1);
}

}  // namespace veltaro::strong_trend
