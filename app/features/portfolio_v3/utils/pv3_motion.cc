#include "app/features/portfolio_v3/utils/pv3_motion.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/curves.h"

namespace veltaro {

double pv3SegmentedThumb(double position, int count) {
  return std::clamp(position, 0.0, std::max(0.0, count - 1.0));
}

double pv3SegmentedLabelMix(double position, int index) {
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

}  // namespace veltaro
