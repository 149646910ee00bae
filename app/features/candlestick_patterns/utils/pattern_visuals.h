#pragma once

// The geometry and words of the candlestick tool's pattern visuals, without a display.

#include <optional>
#include <string>

namespace veltaro {

// One candle on a canvas of `width` by `height`: the high on the top edge, the low on the
// bottom edge; the body 0.62 of the width, centred, between 1.5 and the full height high.
struct CandleGeometry {
  bool drawn = false;  // false when the high is not above the low
  double wickX = 0;
  double bodyLeft = 0;
  double bodyWidth = 0;
  double bodyTop = 0;
  double bodyHeight = 0;
};
CandleGeometry candleGeometry(double open, double high, double low, double close, double width,
                              double height);

// The left edge of the range marker (10 wide before scaling) on a track `width` wide: centred on
// `position` held to 0..1, so it may stand out by half its width at either end.
double rangeMarkerLeft(double position, double width, double markerWidth = 10);

// The grade word of a shape score: "Textbook" from 80, "Strong" from 60, "Fair" from 40, else
// "Loose"; empty without a score.
std::string patternGradeWord(std::optional<double> score);

// The banner's lead: the day's progress in whole percent (halves away from zero) and
// "% of the session".
std::string formingLead(double progress);

}  // namespace veltaro
