#include "app/core/utils/curves.h"

#include <algorithm>
#include <cmath>

namespace veltaro {
namespace {

// A cubic Bézier from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2), the form
// style sheets use for easing.
struct Cubic {
  double x1, y1, x2, y2;

  static double at(double a, double b, double s) {
    // B(s) = 3(1-s)^2 s a + 3(1-s) s^2 b + s^3
    const double u = 1.0 - s;
    return 3.0 * u * u * s * a + 3.0 * u * s * s * b + s * s * s;
  }
  static double slope(double a, double b, double s) {
    const double u = 1.0 - s;
    return 3.0 * u * u * a + 6.0 * u * s * (b - a) + 3.0 * s * s * (1.0 - b);
  }

  double operator()(double t) const {
    // x(s) is increasing (x1, x2 in [0, 1]): find s with x(s) = t, Newton first, then halving.
    double s = t;
    for (int i = 0; i < 8; ++i) {
      const double err = at(x1, x2, s) - t;
      if (std::abs(err) < 1e-7) return at(y1, y2, s);
      const double d = slope(x1, x2, s);
      if (std::abs(d) < 1e-6) break;
      s = std::clamp(s - err / d, 0.0, 1.0);
    }
    double lo = 0.0, hi = 1.0;
    s = t;
    for (int i = 0; i < 60; ++i) {
      const double x = at(x1, x2, s);
      if (std::abs(x - t) < 1e-9) break;
      (x < t ? lo : hi) = s;
      s = (lo + hi) / 2.0;
    }
    return at(y1, y2, s);
  }
};

constexpr Cubic kEaseIn{0.42, 0.0, 1.0, 1.0};
constexpr Cubic kEaseOut{0.0, 0.0, 0.58, 1.0};
constexpr Cubic kEaseInOut{0.42, 0.0, 0.58, 1.0};
constexpr Cubic kEaseOutCubic{0.215, 0.61, 0.355, 1.0};
constexpr Cubic kEaseInOutCubic{0.645, 0.045, 0.355, 1.0};
constexpr Cubic kEaseOutBack{0.175, 0.885, 0.32, 1.275};
constexpr Cubic kFastOutSlowIn{0.4, 0.0, 0.2, 1.0};
constexpr Cubic kEaseInCubic{0.55, 0.055, 0.675, 0.19};

}  // namespace

double applyCurve(Curve curve, double t) {
  if (!(t > 0.0)) return 0.0;  // also NaN
  if (t >= 1.0) return 1.0;
  switch (curve) {
    case Curve::linear:
      return t;
    case Curve::easeIn:
      return kEaseIn(t);
    case Curve::easeOut:
      return kEaseOut(t);
    case Curve::easeInOut:
      return kEaseInOut(t);
    case Curve::easeOutCubic:
      return kEaseOutCubic(t);
    case Curve::easeInOutCubic:
      return kEaseInOutCubic(t);
    case Curve::easeOutBack:
      return kEaseOutBack(t);
    case Curve::fastOutSlowIn:
      return kFastOutSlowIn(t);
    case Curve::easeInCubic:
      return kEaseInCubic(t);
    case Curve::elasticOut: {
      // A spring settling at 1: swings of period 0.4 that shrink by half every tenth.
      constexpr double kPeriod = 0.4;
      return std::pow(2.0, -10.0 * t) * std::sin((t - kPeriod / 4.0) * 2.0 * M_PI / kPeriod) + 1.0;
    }
  }
  return t;
}

}  // namespace veltaro
