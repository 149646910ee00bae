/*
 * Computes pager, thumb and chevron positions from plain numbers, keeping no state between calls.
 * During a drag the position comes from pv3PagerDragPosition; on release pv3PagerSettlePage picks
 * the target page, which pv3PagePositionAt can then approach over time.
 */
#include "app/features/portfolio_v3/utils/pv3_motion.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/curves.h"

namespace veltaro {

double pv3SegmentedThumb(double position, int count) {
  // The inner max keeps the upper bound from falling below the lower one when count is 0, which
  // std::clamp does not allow.
  return std::clamp(position, 0.0, std::max(0.0, count - 1.0));
}

double pv3SegmentedLabelMix(double position, int index) {
  // At position 1.25 label 1 gets 0.75 and label 2 gets 0.25.
  return std::clamp(1 - std::abs(position - index), 0.0, 1.0);
}

int pv3PageAt(double position) {
  return static_cast<int>(std::lround(position));
}

double pv3ChevronTurnAt(double fromTurn, double toTurn, double elapsedMs) {
  return fromTurn +
         (toTurn - fromTurn) * applyCurve(Curve::easeOutCubic, elapsedMs / kPv3ChevronTurnMs);
}

double pv3PagePositionAt(double from, double to, double elapsedMs) {
  return from + (to - from) * applyCurve(Curve::easeOutCubic, elapsedMs / kPv3PageMoveMs);
}

namespace {
constexpr double kPv3PagerGive = 0.55;
constexpr double kPv3PagerFlingPxPerSecond = 50;

// The drawn overshoot of an overshoot of `x` pages, and back.
double pagerOvershootShown(double x) {
  return 1 - 1 / (kPv3PagerGive * x + 1);
}
double pagerOvershootHeld(double shown) {
  // Exact inverse of pagerOvershootShown: one page shows as about 0.355, and 0.355 leads back to
  // one. The cap at 0.999 keeps the divisor above zero.
  return (1 / (1 - std::min(shown, 0.999)) - 1) / kPv3PagerGive;
}
}  // namespace

double pv3PagerDragPosition(double from, double pagesDragged, int pageCount) {
  const double last = std::max(0, pageCount - 1);
  // A drag begun during an overshoot takes it up where it stands.
  double raw = from;
  // `from` is a drawn position, so it is turned back into finger travel before the drag is added;
  // otherwise the resistance would be applied twice and the page would jump when caught.
  if (from < 0) raw = -pagerOvershootHeld(-from);
  if (from > last) raw = last + pagerOvershootHeld(from - last);
  raw += pagesDragged;
  if (raw < 0) return -pagerOvershootShown(-raw);
  if (raw > last) return last + pagerOvershootShown(raw - last);
  return raw;
}

int pv3PagerSettlePage(double position, double velocityPxPerSecond, int pageCount) {
  int page = pv3PageAt(position);
  if (velocityPxPerSecond < -kPv3PagerFlingPxPerSecond)
    page = static_cast<int>(std::ceil(position));
  if (velocityPxPerSecond > kPv3PagerFlingPxPerSecond)
    page = static_cast<int>(std::floor(position));
  // A fling past the end is held here: at 2.3 of three pages ceil gives 3, and the result is 2.
  return std::clamp(page, 0, std::max(0, pageCount - 1));
}

}  // namespace veltaro
