#pragma once

#include <gtkmm/widget.h>

namespace veltaro::ui {
class OverlayLayer;
}

namespace veltaro {

// The overlay layer above `context` (the page host that shows it), or null when the widget is
// not shown in one.
ui::OverlayLayer* overlayLayerOf(Gtk::Widget* context);

}  // namespace veltaro
