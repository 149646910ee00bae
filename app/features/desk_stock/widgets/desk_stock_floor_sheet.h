#pragma once

// The floor-sheet tab of the desktop stock page: every trade of the stock on its latest trading
// day, filtered by buyer and seller broker, sorted and paged by the backend, with the day's sums
// and leaders above the table. A switch at its head shows the stock's bulk deals instead.

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// `buyer` or `seller` (a broker number) filter the sheet once its first page has arrived.
Gtk::Widget* deskStockFloorSheetTab(ui::BuildContext& ctx, const std::string& symbol,
                                    std::optional<std::string> buyer,
                                    std::optional<std::string> seller);

}  // namespace veltaro
