#pragma once

// The home page's discover row: cards that each ask a plain question one analysis tool answers,
// chosen once per row, opening that tool when tapped.

#include "app/features/market/utils/discover_cards.h"
#include "app/features/tool_catalogue/models/service_item.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

namespace ui {
class BuildContext;
}

// The catalogue tool a card opens: the first searchable tool with the card's title, or null.
const ServiceItem* discoverCardService(const DiscoverCard& card);

// The row (nothing while the remote setting turns it off or no card's tool exists).
Gtk::Widget* discoverSection(const ui::BuildContext& ctx);

}  // namespace veltaro
