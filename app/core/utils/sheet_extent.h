#pragma once

// The height of a bottom sheet that the user drags, as a fraction of the height it opens in,
// and what a drag and its release do to it. No toolkit here: the overlay layer feeds it the
// pointer's moves and applies what it answers.

#include <vector>

namespace veltaro {

struct SheetDrag {
  double initial = 0.5;
  double min = 0.25;
  double max = 1.0;
  // Snapping: a release settles on the nearest of `snapSizes`, `min` and `max`; without it the
  // sheet stays where it was let go.
  bool snap = false;
  std::vector<double> snapSizes;
  // A release this far (a fraction of the height) below `min` closes the sheet, when the
  // sheet may close by a drag.
  double closeMargin = 0.1;
};

class SheetExtent {
 public:
  // Bounds are put in order (0 < min <= initial <= max <= 1).
  explicit SheetExtent(SheetDrag drag, bool closable = true);

  double fraction() const { return fraction_; }
  const SheetDrag& drag() const { return drag_; }
  // Whether the sheet is pulled below its minimum (only while a drag lasts).
  bool belowMin() const { return fraction_ < drag_.min; }

  // The pointer moved `dy` pixels (down when positive) over a height of `height`, while the
  // sheet's list is scrolled `scrolled` pixels from its top. An upward move grows the sheet up
  // to its maximum and scrolls the list with the rest; a downward move scrolls the list back
  // to its top first, then shrinks the sheet (below the minimum only when it may close).
  // Returns how far the list should scroll (down when positive).
  double dragBy(double dy, double height, double scrolled);

  struct Release {
    bool close = false;
    double target = 0;  // the fraction to settle on (when not closing)
  };
  Release release() const;

  // Sets the fraction (an animation's step), kept within [0, max].
  void setFraction(double f);

 private:
  SheetDrag drag_;
  bool closable_ = true;
  double fraction_ = 0.5;
};

}  // namespace veltaro
