#pragma once

namespace veltaro {

// The easing curves of the app's motion.
enum class Curve {
  linear,
  easeIn,
  easeOut,
  easeInOut,
  easeOutCubic,
  easeInOutCubic,
  easeOutBack,
  fastOutSlowIn,
  easeInCubic,
  elasticOut
};

// The curve's value at `t` (clamped to [0, 1]); every curve gives 0 at 0 and 1 at 1. Most stay
// within [0, 1]; easeOutBack overshoots past 1 before it settles.
double applyCurve(Curve curve, double t);

}  // namespace veltaro
