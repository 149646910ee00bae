#pragma once

// Where `PointerHold` (pointer_hold.h) finds the pointer when no crossing event has told it yet:
// the display, unless a test puts its own answer in place.

#include <functional>

namespace Gtk {
class Widget;
}

namespace veltaro {

// Tests: whether the pointer is over a followed `area` (none puts the display back).
void setPointerProbe(std::function<bool(Gtk::Widget& area)> over);

}  // namespace veltaro
