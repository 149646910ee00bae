#pragma once

// Makes a broker list shareable as a branded image: the wrapped view shows unchanged, and any
// "Share" button inside it renders a compact card of the list (title, bar chart of the first
// ten rows, the first five as ranked rows) with a matching text.

#include <optional>

#include "app/core/theme/color.h"
#include "app/features/brokers/models/broker_share_text.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// buy green, holding the info colour, sell red.
Color brokerFlowColor(BrokerFlow flow);

// `cardWidth`: the card is laid out at that width (default: the window's) and only made on request.
Gtk::Widget* brokerShareScope(Gtk::Widget* child, const BrokerShareContent& content,
                              std::optional<int> cardWidth = std::nullopt);

}  // namespace veltaro
