// A row that follows a horizontal drag towards its end edge, uncovering a delete background.
#pragma once

#include <gtkmm/widget.h>

#include <functional>

namespace veltaro {

// How far a drag towards the end must go to count as a swipe, in logical pixels.
inline constexpr double kSwipeDistance = 80;

// Whether a drag by (dx, dy) is a completed swipe towards the end edge: far enough, and more
// sideways than up or down. Drags towards the start never are.
bool isSwipeToEnd(double dx, double dy);

// Wraps `row`: while it is dragged towards the end it slides that way over a background in the
// loss colour with a white delete icon at the start; a completed swipe runs `onSwipe`. Either
// way the row slides back into place when the drag ends. A drag towards the start does not move
// it.
Gtk::Widget* swipeToEndRow(Gtk::Widget* row, std::function<void()> onSwipe);

}  // namespace veltaro
