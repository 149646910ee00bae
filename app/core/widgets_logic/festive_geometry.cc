/*
 * Computes the shapes and motion of the kite decorations as plain numbers, with no drawing of its
 * own. The pull-to-refresh gesture turns scroll events into phases and a held gap, and the sky
 * functions place kites and stars from values like these. The chart overlay first looks for a free
 * spot left of its anchor, then moves the kite there along an eased climb. Looping motion uses
 * sines of a phase, so a phase of 0 and of 1 give the same picture.
 */
#include "app/core/widgets_logic/festive_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veltaro {
namespace {
constexpr double kPi = std::numbers::pi;
}

std::vector<Vec2> kiteTailPath(double phase, double length) {
  std::vector<Vec2> out;
  out.reserve(15);
  out.push_back({0, 0});
  for (int i = 1; i <= 14; ++i) {
    // Runs from 1/14 at the first step to 1 at the tip, where the sideways swing has grown to 8.
    double s = i / 14.0;
    out.push_back({std::sin(2 * kPi * (2.2 * s - phase)) * (6 * s + 2), s * length});
  }
  return out;
}

// Curves of the standard animation library, as cubic Béziers solved for x.
namespace {
// Finds the curve parameter whose x equals `t` by halving the interval 40 times, then returns y
// there. This needs x to rise along the curve, which holds while `x1` and `x2` lie in 0..1.
double cubicBezier(double x1, double y1, double x2, double y2, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  auto eval = [](double a, double b, double m) {
    return 3 * a * (1 - m) * (1 - m) * m + 3 * b * (1 - m) * m * m + m * m * m;
  };
  double lo = 0, hi = 1;
  for (int i = 0; i < 40; ++i) {
    double mid = (lo + hi) / 2;
    if (eval(x1, x2, mid) < t)
      lo = mid;
    else
      hi = mid;
  }
  return eval(y1, y2, (lo + hi) / 2);
}
}  // namespace

double easeOutCubic(double t) {
  return cubicBezier(0.215, 0.61, 0.355, 1.0, t);
}
double easeOut(double t) {
  return cubicBezier(0.0, 0.0, 0.58, 1.0, t);
}
double easeIn(double t) {
  return cubicBezier(0.42, 0.0, 1.0, 1.0, t);
}
double easeInOut(double t) {
  return cubicBezier(0.42, 0.0, 0.58, 1.0, t);
}

// ---- Festive pull-to-refresh ----

FestiveRefreshGesture::Reaction FestiveRefreshGesture::onScroll(ScrollEventKind kind, double pull) {
  // Stored even during a refresh, although the phase then ignores scroll events.
  pull_ = std::max(0.0, pull);
  Reaction r;
  if (phase_ == RefreshPhase::refreshing) return r;
  if (kind == ScrollEventKind::dragUpdate) {
    RefreshPhase next = pull_ >= kArmDistance ? RefreshPhase::armed : RefreshPhase::pulling;
    // True just on the step into armed; dragging back below the distance and over it again gives
    // another one.
    r.haptic = next == RefreshPhase::armed && phase_ != RefreshPhase::armed;
    phase_ = next;
    return r;
  }
  if (phase_ == RefreshPhase::armed &&
      (kind == ScrollEventKind::settleUpdate || kind == ScrollEventKind::scrollEnd)) {
    // The phase stays armed until `beginRefresh` is called, so another settle or end event before
    // that asks again.
    r.startRefresh = true;
    return r;
  }
  if (phase_ == RefreshPhase::pulling && pull_ == 0) phase_ = RefreshPhase::idle;
  return r;
}

void FestiveRefreshGesture::beginRefresh() {
  phase_ = RefreshPhase::refreshing;
  holdFrom_ = pull_;
  // `held` reads 0 as no hold, so a refresh begun from a pull starts just above it and the gap
  // continues from about the pulled distance.
  hold_ = holdFrom_ > 0 ? 0.0001 : 0;
}

void FestiveRefreshGesture::endRefresh() {
  // With the start at 0, the held gap shrinks to nothing as `hold_` goes back to 0, instead of to
  // the old pull distance.
  holdFrom_ = 0;
}

double FestiveRefreshGesture::held() const {
  if (hold_ == 0) return 0;
  return holdFrom_ + (kHeldGap - holdFrom_) * easeOut(hold_);
}

double FestiveRefreshGesture::labelOpacity() const {
  // Fades in over 24 units of gap: 40 gives 0, 52 gives 0.5 and 64 gives 1.
  return std::clamp((gap() - 40) / 24, 0.0, 1.0);
}

std::string FestiveRefreshGesture::labelText() const {
  if (phase_ == RefreshPhase::armed) return "Release to refresh";
  if (phase_ == RefreshPhase::refreshing) return "Updating prices";
  return "Pull to refresh";
}

std::vector<KiteDraw> refreshSkyKites(double w, double gap, double t, double pull, double hold,
                                      bool refreshing) {
  std::vector<KiteDraw> out;
  double sway = std::sin(2 * kPi * t);
  double p = refreshing ? 1.0 : std::clamp(pull / FestiveRefreshGesture::kArmDistance, 0.0, 1.0);
  double k = 0.3 + 0.28 * p;
  // The kite follows the middle of the gap but keeps a least depth that grows with its scale: 25.8
  // at no pull, 44.28 at full pull.
  Vec2 pos{w / 2 + 4 * sway + (refreshing ? 18 : 0), std::max(66 * k + 6, gap / 2)};
  double swing = (refreshing ? 0.16 : 0.06) * sway;
  // Tilted by 0.25 at the start of a pull and upright once it is far enough to arm.
  double lean = refreshing ? 0 : -0.25 * (1 - p);
  out.push_back({pos, KiteColors::red(), swing + lean, k, std::fmod(2 * t, 1.0), 1});
  // The two side kites fade in with `hold`, and their phases are offset by 0.3 and 0.6 so the
  // three do not move in step.
  if (refreshing && hold > 0) {
    out.push_back({{0.18 * w, 0.55 * gap},
                   KiteColors::blue(),
                   0.7 * swing - 0.2,
                   0.17,
                   std::fmod(2 * t + 0.3, 1.0),
                   0.9 * hold});
    out.push_back({{0.84 * w, 0.45 * gap},
                   KiteColors::yellow(),
                   0.24 - 0.7 * swing,
                   0.14,
                   std::fmod(2 * t + 0.6, 1.0),
                   0.9 * hold});
  }
  return out;
}

std::vector<Vec2> refreshSkyStars(double w, double gap) {
  const Vec2 stars[] = {{0.10 * w, 18}, {0.24 * w, 44}, {0.67 * w, 10},
                        {0.82 * w, 22}, {0.90 * w, 58}, {0.33 * w, 70}};
  std::vector<Vec2> out;
  for (const auto& s : stars) {
    // A star appears once the gap reaches more than 8 below it: the one at 18 needs a gap above
    // 26.
    if (s.y < gap - 8) out.push_back(s);
  }
  return out;
}

// ---- Chart kite overlay ----

double chartKiteClearestX(const PlotBox& plot, Vec2 anchorPx,
                          const std::vector<Vec2>& normalisedPoints, double clearanceY) {
  double lo = plot.left + 22;
  double hi = plot.left + plot.width - 18;
  // The lower limit is applied last and wins when the plot is so narrow that `lo` exceeds `hi`, a
  // case `std::clamp` does not allow.
  auto clampX = [&](double x) { return std::max(lo, std::min(x, hi)); };
  double best = -1;
  double bestX = anchorPx.x - 56;
  // Tries the nearest place first; each further one lies more to the left, so the first beyond
  // `lo` ends the search.
  for (double offset : {56.0, 76.0, 96.0, 116.0, 136.0}) {
    double x = anchorPx.x - offset;
    if (x < lo) break;
    // Starts at the plot's bottom, so a column without points within 14 pixels counts as fully
    // free.
    double top = plot.top + plot.height;
    for (const auto& p : normalisedPoints) {
      double px = plot.left + p.x * plot.width;
      if (std::abs(px - x) <= 14) top = std::min(top, plot.top + p.y * plot.height);
    }
    // y grows downwards: the spot fits when the highest nearby point is no higher than
    // `clearanceY`. If no spot fits, the one with the most room above the line is used.
    if (clearanceY <= top) return clampX(x);
    if (top > best) {
      best = top;
      bestX = x;
    }
  }
  return clampX(bestX);
}

std::optional<ChartKiteFrame> chartKiteFrame(double width, double height, Vec2 anchor,
                                             const std::vector<Vec2>& points, double climb,
                                             double s) {
  PlotBox plot{40, 0, width - 40, height - 30};
  // Written as a negation so that a NaN size is turned away too.
  if (!(plot.width > 0) || !(plot.height > 0)) return std::nullopt;
  ChartKiteFrame f;
  f.anchor = {plot.left + std::clamp(anchor.x, 0.0, 1.0) * plot.width,
              plot.top + std::clamp(anchor.y, 0.0, 1.0) * plot.height};
  double yr = plot.top + kChartKiteRestDrop;
  double xr = chartKiteClearestX(plot, f.anchor, points, yr + kChartKiteTailClearance);
  double c = easeOutCubic(climb);
  double sw1 = std::sin(2 * kPi * s), sw2 = std::sin(4 * kPi * s);
  // The vertical sway runs twice as fast as the horizontal one, which makes the resting kite trace
  // a figure of eight.
  Vec2 rest{xr + 3 * sw1, yr + 1.5 * sw2};
  // At a climb of 0 the kite sits on the anchor, and at 1 it has reached its resting place.
  f.kite = {f.anchor.x + c * (rest.x - f.anchor.x), f.anchor.y + c * (rest.y - f.anchor.y)};
  double scale = 0.092 + c * (0.23 - 0.092);
  Vec2 d{f.kite.x - f.anchor.x, f.kite.y - f.anchor.y};
  // Both control points scale with the distance climbed, so the string shrinks to almost nothing
  // at the anchor.
  f.control1 = {f.anchor.x + 0.5 * d.x, f.anchor.y + 0.12 * d.y};
  f.control2 = {f.kite.x - 0.12 * d.x + 3 * sw1, f.kite.y - 0.5 * d.y};
  f.stringAlpha = 0.5 * c;
  f.draw = {f.kite, KiteColors::red(),     0.07 * sw1 - 0.16,
            scale,  std::fmod(2 * s, 1.0), 0.4 + 0.55 * c};
  return f;
}

BandLayout dashainBandLayout(double bottomViewPadding) {
  // Both padded values move together and stay 14 apart: no padding gives 114 and 100.
  return {bottomViewPadding + 114, 0, bottomViewPadding + 100};
}

}  // namespace veltaro
