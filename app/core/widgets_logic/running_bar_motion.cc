#include "app/core/widgets_logic/running_bar_motion.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

namespace {

constexpr double kRunningStretch = 0.4;  // of the track's width

double easeInOutRunning(double t) {
  return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

}  // namespace

RunningBarSpan runningBarSpan(double phase) {
  const double p = std::clamp(phase, 0.0, 1.0);
  // The head runs from the left edge to a stretch past the right one.
  const double head = easeInOutRunning(p) * (1 + kRunningStretch);
  return {.left = std::clamp(head - kRunningStretch, 0.0, 1.0),
          .right = std::clamp(head, 0.0, 1.0)};
}

}  // namespace veltaro
