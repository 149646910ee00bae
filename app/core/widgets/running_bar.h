#pragma once

// A running linear progress bar: a stretch of `color` that crosses its track over and over while
// something loads whose end is not known. It is drawn on the frame clock, and only while it is in
// sight: unmapped, hidden, under another page or scrolled out, it does not tick. With the
// desktop's animations off it shows a full bar that stands still. Given a `value` it is the
// determinate bar of the same look instead: a still bar filled that share of its track.

#include <optional>

#include "app/core/theme/color.h"
#include "app/core/widgets_logic/running_bar_motion.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct RunningBar {
  Color color;
  std::optional<Color> track;  // none: a clear track
  int height = 4;
  double radius = 0;            // the corners of the track and of the stretch
  std::optional<double> value;  // the share done, 0 to 1; none: running
  Gtk::Widget* build() const;
};

// Moves a built bar to `value` in place (none: running again); does nothing to another widget.
void setRunningBarValue(Gtk::Widget* widget, std::optional<double> value);

// Tests: the phase a running bar drew last (none when `widget` is not one), and whether it is
// ticking on its frame clock now.
std::optional<double> runningBarPhase(const Gtk::Widget* widget);
bool runningBarTicking(const Gtk::Widget* widget);

}  // namespace veltaro
