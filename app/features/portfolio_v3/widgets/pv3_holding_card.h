#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/features/portfolio_v3/models/holding.h"
#include "app/features/portfolio_v3/widgets/pv3_kit.h"

namespace veltaro {

struct Pv3HoldingCardOptions {
  Holding holding;
  std::function<void()> onTap;   // the holding's detail
  std::function<void()> onMore;  // the holding's actions: long press or the "more" button
  bool showToday = false;        // today's move instead of the profit
  std::int64_t nowMicros = 0;
  std::shared_ptr<Pv3AmountMemory> amounts;
};

// One open holding: initials, symbol, units and average cost, its value and its profit or
// today's move.
Gtk::Widget* pv3HoldingCard(const Pv3HoldingCardOptions& options);

// One fully sold holding: the symbol, the units sold and the profit booked after tax.
Gtk::Widget* pv3ClosedHoldingRow(const Holding& holding, std::function<void()> onTap);

}  // namespace veltaro
