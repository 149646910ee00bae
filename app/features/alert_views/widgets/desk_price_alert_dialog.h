#pragma once

// The desktop dialog in which the user sets, changes or removes a stock's price alert. It stores
// nothing: Save and Remove hand a result to the caller's submit step and the dialog closes once
// that step succeeds; a failure keeps it open with the failure's sentence and the entries.

#include <functional>
#include <optional>

#include "app/core/state/async.h"
#include "app/core/ui/consumer.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

struct DeskPriceAlertResult {
  std::optional<StockModel> stock;  // the stock chosen in the dialog (a new alert only)
  bool enabled = false;
  AlertType type = AlertType::none;
  std::optional<double> value;
};

// The caller's save step: it reports through `done` (a failure keeps the dialog open).
using DeskPriceAlertSubmit =
    std::function<void(const DeskPriceAlertResult&, std::function<void(Outcome<void>)> done)>;

// The alert dialogs' stock line: badge, symbol over name, the live price and change when the
// stock trades, and an optional tag beside the symbol.
Gtk::Widget* deskAlertStockLine(const std::string& symbol, const std::string& name,
                                const std::optional<StockModel>& live, Gtk::Widget* tag = nullptr);

// Without an item the dialog makes a new alert and lets the user choose the stock; with one it
// edits that item's alert. `onClosed` runs when the dialog has gone.
void showDeskPriceAlertDialog(ui::BuildContext& ctx, DeskPriceAlertSubmit onSubmit,
                              std::optional<WatchlistItem> item = std::nullopt,
                              std::function<void()> onClosed = {});

}  // namespace veltaro
