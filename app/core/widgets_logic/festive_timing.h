#pragma once

// Time functions of the festive logo's scene: entrance windows, keyframes, triangle waves and
// the cubic easing curves.

#include <vector>

namespace veltaro::festive {

// clamp((t - start) / length, 0, 1)
double progress(double t, double start, double length);
// A cubic Bézier easing curve through (0, 0) and (1, 1) with the given control points.
double cubic(double x1, double y1, double x2, double y2, double x);
// The value at `p` of piecewise segments between `stops`, each eased by `curve`.
double keyframes(const std::vector<double>& stops, const std::vector<double>& values,
                 double (*curve)(double), double p);
// A linear triangle wave from a to b and back, one period every `period` seconds.
double pingPong(double t, double period, double a, double b);

double pop(double x);        // 0.3, 1.4, 0.5, 1.0
double grow(double x);       // 0.3, 1.3, 0.5, 1.0
double draw(double x);       // 0.6, 0.0, 0.3, 1.0
double fly(double x);        // 0.25, 0.9, 0.3, 1.15
double swing(double x);      // 0.45, 0.0, 0.55, 1.0
double ease(double x);       // 0.25, 0.1, 0.25, 1.0
double easeOut(double x);    // 0.0, 0.0, 0.58, 1.0
double easeInOut(double x);  // 0.42, 0.0, 0.58, 1.0

// The logo's box width for a height, given the word's end E in frame units.
inline double logoWidth(double height, double wordEnd) {
  return (wordEnd + 111) * height / 210;
}

}  // namespace veltaro::festive
