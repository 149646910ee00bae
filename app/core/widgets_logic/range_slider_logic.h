#pragma once

// The arithmetic of a two-thumb range slider, free of any toolkit: where a value sits on the
// track and which value a place stands for, the step values snap to, the thumb a press takes
// and how a move or a key press changes the pair without the thumbs crossing.

#include <string>

namespace veltaro {

// The scale: values from `min` to `max` in `divisions` equal steps (0: any value), drawn on a
// track whose ends lie at `start` and `end` (pixels; the thumbs' centres run between them).
struct RangeSliderScale {
  double min = 0;
  double max = 100;
  int divisions = 100;
  double start = 0;
  double end = 100;
};

struct RangeSliderValues {
  double low = 0;
  double high = 100;
  bool operator==(const RangeSliderValues&) const = default;
};

enum class RangeSliderThumb { low, high };

// `value` clamped to the scale and moved to the nearest step.
double rangeSliderSnap(const RangeSliderScale& scale, double value);
// Where `value` (clamped) sits on the track.
double rangeSliderPosition(const RangeSliderScale& scale, double value);
// The stepped value a place on the track stands for; places beyond an end give that end.
double rangeSliderValueAt(const RangeSliderScale& scale, double x);
// The thumb a press at `x` takes: the nearer one; when both stand on one place, the low thumb
// for a press at or left of it and the high one for a press right of it, so they can part.
RangeSliderThumb rangeSliderNearestThumb(const RangeSliderScale& scale,
                                         const RangeSliderValues& values, double x);
// The pair after `thumb` is moved to `value`: snapped, and stopped at the other thumb.
RangeSliderValues rangeSliderMove(const RangeSliderScale& scale, const RangeSliderValues& values,
                                  RangeSliderThumb thumb, double value);
// The pair after `steps` key presses on `thumb` (negative: towards `min`); one step is one
// division, or a hundredth of the scale when it has none.
RangeSliderValues rangeSliderNudge(const RangeSliderScale& scale, const RangeSliderValues& values,
                                   RangeSliderThumb thumb, int steps);
// A thumb's label: the value with no decimal places.
std::string rangeSliderLabel(double value);

}  // namespace veltaro
