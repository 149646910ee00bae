#pragma once

#include <gtkmm/widget.h>

namespace veltaro::ui {

// The plain frame the app shows while it starts.
Gtk::Widget* buildStartupFrame();

}  // namespace veltaro::ui
