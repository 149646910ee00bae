/*
 * Converts between slider values and track pixels and keeps the pair of thumbs in order. Pixel
 * input passes through rangeSliderValueAt, which snaps, and key steps pass through
 * rangeSliderMove, which snaps and stops at the other thumb. Nothing is stored: a move returns a
 * new pair.
 */
#include "app/core/widgets_logic/range_slider_logic.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

namespace {

double span(const RangeSliderScale& s) {
  return s.max - s.min;
}

double stepOf(const RangeSliderScale& s) {
  return s.divisions > 0 ? span(s) / s.divisions : span(s) / 100;
}

}  // namespace

double rangeSliderSnap(const RangeSliderScale& scale, double value) {
  // An empty, reversed or NaN scale yields min. This also keeps reversed bounds from std::clamp,
  // where they are undefined behaviour.
  if (!(span(scale) > 0)) return scale.min;
  const double v = std::clamp(std::isnan(value) ? scale.min : value, scale.min, scale.max);
  if (scale.divisions <= 0) return v;
  const double step = stepOf(scale);
  // Steps count from min, not from zero: on 10 to 60 with 4 divisions the step is 12.5, and 30
  // lies 1.6 steps up, so it snaps to 35. The outer min catches a last step that rounding lifts
  // above max.
  return std::min(scale.max, scale.min + std::round((v - scale.min) / step) * step);
}

double rangeSliderPosition(const RangeSliderScale& scale, double value) {
  if (!(span(scale) > 0)) return scale.start;
  const double t = (std::clamp(value, scale.min, scale.max) - scale.min) / span(scale);
  return scale.start + t * (scale.end - scale.start);
}

double rangeSliderValueAt(const RangeSliderScale& scale, double x) {
  const double width = scale.end - scale.start;
  if (!(width > 0)) return scale.min;
  const double t = std::clamp((x - scale.start) / width, 0.0, 1.0);
  return rangeSliderSnap(scale, scale.min + t * span(scale));
}

RangeSliderThumb rangeSliderNearestThumb(const RangeSliderScale& scale,
                                         const RangeSliderValues& values, double x) {
  const double low = rangeSliderPosition(scale, values.low);
  const double high = rangeSliderPosition(scale, values.high);
  const double toLow = std::abs(x - low), toHigh = std::abs(x - high);
  if (toLow == toHigh) return x <= low ? RangeSliderThumb::low : RangeSliderThumb::high;
  return toLow < toHigh ? RangeSliderThumb::low : RangeSliderThumb::high;
}

RangeSliderValues rangeSliderMove(const RangeSliderScale& scale, const RangeSliderValues& values,
                                  RangeSliderThumb thumb, double value) {
  const double v = rangeSliderSnap(scale, value);
  RangeSliderValues out = values;
  if (thumb == RangeSliderThumb::low) {
    // Snapping comes before this limit, so a thumb can rest on the other's exact value even when
    // that is off the steps.
    out.low = std::min(v, values.high);
  } else {
    out.high = std::max(v, values.low);
  }
  return out;
}

RangeSliderValues rangeSliderNudge(const RangeSliderScale& scale, const RangeSliderValues& values,
                                   RangeSliderThumb thumb, int steps) {
  const double from = thumb == RangeSliderThumb::low ? values.low : values.high;
  return rangeSliderMove(scale, values, thumb, from + steps * stepOf(scale));
}

std::string rangeSliderLabel(double value) {
  // llround takes halves away from zero: 2.5 reads 3.
  return std::to_string(static_cast<long long>(std::llround(value)));
}

}  // namespace veltaro
