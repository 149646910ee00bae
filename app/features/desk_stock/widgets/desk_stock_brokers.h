#pragma once

// The brokers tab of the desktop stock page: the stock's top buying, holding and selling brokers
// over a chosen period with the buy/sell balance, a broker's breakdown with a way to its trades
// in the floor sheet, and the accumulation and dominance views.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// `onShowTrades(buyer, seller)` opens the floor sheet filtered by one of the two.
Gtk::Widget* deskStockBrokersTab(
    ui::BuildContext& ctx, const std::string& symbol,
    std::function<void(std::optional<std::string>, std::optional<std::string>)> onShowTrades);

}  // namespace veltaro
