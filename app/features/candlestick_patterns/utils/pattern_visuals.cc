/*
 * Works out a candle's rectangle, a marker's offset and two short texts from plain numbers, with
 * no state shared between the functions.
 */
#include "app/features/candlestick_patterns/utils/pattern_visuals.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

CandleGeometry candleGeometry(double open, double high, double low, double close, double width,
                              double height) {
  CandleGeometry g;
  const double range = high - low;
  // Written as a negation so that a NaN range also returns the undrawn default.
  if (!(range > 0)) return g;
  // Turns a price into a distance from the top: with low 10, high 20 and height 100, a price of 15
  // gives 50.
  auto yOf = [&](double p) { return (1 - (p - low) / range) * height; };
  g.drawn = true;
  g.wickX = width / 2;
  g.bodyWidth = 0.62 * width;
  g.bodyLeft = (width - g.bodyWidth) / 2;
  g.bodyTop = yOf(std::max(open, close));
  const double bottom = yOf(std::min(open, close));
  // The inner min keeps clamp's bounds in order on a canvas less than 1.5 high.
  g.bodyHeight = std::clamp(bottom - g.bodyTop, std::min(1.5, height), height);
  return g;
}

double rangeMarkerLeft(double position, double width, double markerWidth) {
  return width * std::clamp(position, 0.0, 1.0) - markerWidth / 2;
}

std::string patternGradeWord(std::optional<double> score) {
  if (!score) return "";
  if (*score >= 80) return "Textbook";
  if (*score >= 60) return "Strong";
  if (*score >= 40) return "Fair";
  return "Loose";
}

std::string formingLead(double progress) {
  return std::to_string(static_cast<long long>(std::round(progress * 100))) + "% of the session";
}

}  // namespace veltaro
