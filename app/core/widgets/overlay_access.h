#pragma once

#include <gtkmm/widget.h>

namespace veltaro::ui {
class OverlayLayer;
class PageHost;
}  // namespace veltaro::ui

namespace veltaro {

// The page host that shows `context`, or null when the widget is not shown in one.
ui::PageHost* pageHostOf(Gtk::Widget* context);

// The overlay layer above `context` (the page host that shows it), or null when the widget is
// not shown in one.
ui::OverlayLayer* overlayLayerOf(Gtk::Widget* context);

}  // namespace veltaro
