#pragma once

// A tooltip that shows once the pointer has rested on a widget for `delay` on the app's clock,
// and goes when the pointer leaves or presses. The toolkit's own tooltips keep their fixed
// delay on the machine's clock; cells that name theirs use this one.

#include <gtkmm/widget.h>

#include <chrono>
#include <string>

namespace veltaro {

// `widget` must have a window of its own (a drawing area, a button, an event box) to see the
// pointer come and go.
void deskHoverTooltip(Gtk::Widget* widget, std::string text,
                      std::chrono::milliseconds delay = std::chrono::milliseconds(400));

}  // namespace veltaro
