// Widgets that say whether the data is live follow the app's connection state by themselves.
#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "app/core/state/connection_state.h"

namespace veltaro::ui {

// Calls `show` with the app's connection state (`connectionStateProvider`) as soon as `widget`
// is placed under a page host (or, outside one, in the app's scope), and again after every
// change, until the widget goes. `show` changes the widget's own parts in place; nothing around
// it is built again.
void followConnection(Gtk::Widget& widget, std::function<void(const ConnectionStatus&)> show);

}  // namespace veltaro::ui
