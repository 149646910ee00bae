/*
 * Maps clock time to eased fractions without keeping any state. progress gives the linear share of
 * a time window, cubic bends such a share along a Bézier curve, and the named curves fix cubic's
 * control points so that they fit keyframes' curve argument.
 */
#include "app/core/widgets_logic/festive_timing.h"

#include <algorithm>
#include <cmath>

namespace veltaro::festive {

double progress(double t, double start, double length) {
  return std::clamp((t - start) / length, 0.0, 1.0);
}

double cubic(double x1, double y1, double x2, double y2, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  auto bez = [](double a, double b, double m) {
    return 3 * a * (1 - m) * (1 - m) * m + 3 * b * (1 - m) * m * m + m * m * m;
  };
  // Bisection needs the x polynomial to rise with its parameter, which holds while x1 and x2 lie
  // in 0..1. The y values may pass 1, so pop and fly overshoot before they settle.
  double lo = 0, hi = 1;
  for (int i = 0; i < 48; ++i) {
    double mid = (lo + hi) / 2;
    if (bez(x1, x2, mid) < x) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return bez(y1, y2, (lo + hi) / 2);
}

double keyframes(const std::vector<double>& stops, const std::vector<double>& values,
                 double (*curve)(double), double p) {
  // A p before the first stop clamps to the first value; one past the last stop falls through to
  // values.back().
  for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
    if (stops[k + 1] >= p) {
      double f = std::clamp((p - stops[k]) / (stops[k + 1] - stops[k]), 0.0, 1.0);
      return values[k] + (values[k + 1] - values[k]) * curve(f);
    }
  }
  return values.back();
}

double pingPong(double t, double period, double a, double b) {
  double f = std::fmod(t, period) / period;
  // fmod keeps t's sign: t = -0.5 with period 2 gives -0.25, moved to 0.75.
  if (f < 0) f += 1;
  return f < 0.5 ? a + (b - a) * 2 * f : b + (a - b) * 2 * (f - 0.5);
}

double pop(double x) {
  return cubic(0.3, 1.4, 0.5, 1.0, x);
}
double grow(double x) {
  return cubic(0.3, 1.3, 0.5, 1.0, x);
}
double draw(double x) {
  return cubic(0.6, 0.0, 0.3, 1.0, x);
}
double fly(double x) {
  return cubic(0.25, 0.9, 0.3, 1.15, x);
}
double swing(double x) {
  return cubic(0.45, 0.0, 0.55, 1.0, x);
}
double ease(double x) {
  return cubic(0.25, 0.1, 0.25, 1.0, x);
}
double easeOut(double x) {
  return cubic(0.0, 0.0, 0.58, 1.0, x);
}
double easeInOut(double x) {
  return cubic(0.42, 0.0, 0.58, 1.0, x);
}

}  // namespace veltaro::festive
