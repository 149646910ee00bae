#pragma once

// The stock's live order book: the buyers-against-sellers pressure bar, the two-sided book of
// bid and ask levels, the depth tab (the book beside the floor sheet on wide windows) and the
// overview's five-level panel.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

struct DeskDepthPressure {
  double buyQty = 0;
  double sellQty = 0;
  Gtk::Widget* build() const;
};

struct DeskOrderBook {
  std::vector<DepthOrder> bids;
  std::vector<DepthOrder> asks;
  bool showOrders = true;
  std::optional<int> levels;  // none: every level
  double rowHeight = 36;
  Gtk::Widget* build() const;
};

Gtk::Widget* deskStockDepthTab(ui::BuildContext& ctx, const std::string& symbol);

// The overview's "Market depth" panel; `onViewAll` opens the depth tab.
Gtk::Widget* deskDepthPanel(ui::BuildContext& ctx, const std::string& symbol,
                            std::function<void()> onViewAll);

}  // namespace veltaro
