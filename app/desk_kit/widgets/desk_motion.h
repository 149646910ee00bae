#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string_view>

namespace veltaro::desk_motion {

// The kit's controls are built again by the page with each new value, so a control that should
// move from its old state to the new one (a switch's knob, a segmented control's thumb) hands
// its moving part over: the control the user changed records where that part stood, and the
// control built in the same place of the same window takes it up on its first frame and moves
// on from there. One hand-over is kept, for one second.

// Records that `control` (shown) of `kind` had its moving part at `position`.
void leave(Gtk::Widget& control, std::string_view kind, double position);

// The position recorded for a control of `kind` at the place of `control` (allocated), once;
// none when there is none.
std::optional<double> take(Gtk::Widget& control, std::string_view kind);

}  // namespace veltaro::desk_motion
