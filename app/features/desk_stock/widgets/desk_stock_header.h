#pragma once

// The band at the top of the desktop stock page: who the stock is, its price with the day's
// change and freshness, the day's key figures with the 52-week range, and the watchlist, price
// alert, portfolio and chart actions. It rearranges itself for three widths.

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

class ProviderContainer;

Gtk::Widget* deskStockHeader(ui::BuildContext& ctx, const std::string& symbol);

// "Add to portfolio": with the new portfolio style and an active portfolio, the transaction
// sheet for the symbol (after waiting at most 6 s for the portfolio list); otherwise the
// portfolio screen.
void deskAddToPortfolio(ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
