#pragma once

#include <gtkmm/widget.h>

#include "app/core/ui/consumer.h"

namespace veltaro {

// The strip at the bottom of the watchlist page: a chip per list (the default one starred) that
// selects it, an add button while the user has fewer than 10 lists, and on a long press (or
// right click) a chip's sheet to rename or delete its list. It works only through the watchlist
// providers.
Gtk::Widget* watchlistSwitcher(ui::BuildContext& ctx);

}  // namespace veltaro
