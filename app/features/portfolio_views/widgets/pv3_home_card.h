#pragma once

#include <gtkmm/widget.h>

#include "app/core/ui/consumer.h"

namespace veltaro {

// The new-style portfolio's summary on the home: the active portfolio's value, today's move,
// its profit and its three largest holdings; a first-run invitation before there is anything
// to show. Every tap opens "/portfolio-v3".
Gtk::Widget* pv3HomeCard(const ui::BuildContext& ctx);

}  // namespace veltaro
