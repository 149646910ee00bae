#pragma once

// The desktop stock picker: a dialog in which the user types part of a symbol or name and picks
// one listed stock with the mouse or the keys, and the form input that shows the chosen stock.

#include <gtkmm/entry.h>
#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// Opens the picker under `title`; `done` gets the stock, or none when the dialog is closed
// without a choice.
void showDeskStockPicker(ui::BuildContext& ctx, const std::string& title,
                         std::function<void(std::optional<StockModel>)> done);

// The form input of a chosen stock (badge, symbol and name, price and change) or the
// placeholder; a click runs `onTap` (callers open the picker there). In its own namespace: the
// live-market table's column enum has the same name.
namespace desk_alerts {
struct DeskStockField {
  std::optional<std::string> symbol;
  std::optional<std::string> name;
  double price = 0;
  double change = 0;  // per cent
  std::function<void()> onTap;
  std::string placeholder = "Pick a stock";
  bool error = false;
  std::string widgetName = "desk-stock-field";
  Gtk::Widget* build() const;
};
}  // namespace desk_alerts

namespace desk_detail {
// The text input inside `root` (the first one found), or null.
Gtk::Entry* findEntry(Gtk::Widget* root);
}  // namespace desk_detail

}  // namespace veltaro
