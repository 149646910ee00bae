/*
 * Supplies the non-template helpers behind the alert pages: the results card, the fading of a
 * cell, and the watched stock list as a plain pointer.
 */
#include "app/features/desk_alerts/pages/desk_alert_list_page.h"

namespace veltaro {

Gtk::Widget* deskAlertResults(std::size_t shown, std::size_t total, const std::string& noun,
                              bool reloading, Gtk::Widget* table, LifetimeToken token,
                              std::function<void()> onShowAll, ui::Children above) {
  return DeskTableResults{.above = std::move(above),
                          .title = deskShownTitle(shown, total, noun),
                          .hidden = shown < total,
                          .onShowAll =
                              [token, onShowAll = std::move(onShowAll)] {
                                // Checked at the click, not when the card is built, so a click
                                // after the page has ended does nothing.
                                if (token.alive()) onShowAll();
                              },
                          .reloading = reloading,
                          .table = table}
      .build();
}

Gtk::Widget* deskAlertDimmed(Gtk::Widget* cell, bool dim) {
  if (dim) cell->set_opacity(0.55);
  return cell;
}

const std::vector<StockModel>* deskAlertLiveStocks(ui::BuildContext& c) {
  const auto& stocks = c.watch(stockProvider);
  // Null covers both no data yet and data that holds an empty pointer; otherwise the caller
  // borrows the list without owning it.
  const auto* data = stocks.data();
  return data != nullptr && *data ? data->get() : nullptr;
}

}  // namespace veltaro
