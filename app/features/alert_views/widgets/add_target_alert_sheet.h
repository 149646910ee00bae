#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/target_alerts/models/target_alert.h"

namespace veltaro {

// The sheet in which the user creates a target or stop-loss alert for a stock, or edits the
// levels of an existing one.
struct AddTargetAlertSheet {
  using SaveDone = std::function<void(Outcome<void>)>;
  // (symbol, stock name, alert type, prices, done): the sheet waits for `done` and closes on
  // success; on a failure it stays open and says so.
  using OnSave = std::function<void(const std::string& symbol, const std::string& stockName,
                                    TargetAlertType alertType, const std::vector<double>& prices,
                                    SaveDone done)>;

  // Opens the sheet over the page that shows `context`, prefilled with `initialStock` and one
  // price field per entry of `initialPrices`; a new alert's stock is chosen in the stock search
  // over the same page, from the stock list of `container`. `closed` runs once the sheet has
  // closed (at once when there is no page to show it on).
  static void show(ProviderContainer& container, Gtk::Widget* context, OnSave onSave,
                   std::optional<TargetAlert> existingAlert = std::nullopt,
                   std::optional<StockModel> initialStock = std::nullopt,
                   std::vector<double> initialPrices = {}, std::function<void()> closed = {});
};

}  // namespace veltaro
