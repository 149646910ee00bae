/*
 * Fills four tabs of the stock screen with placeholders that differ only in title and icon. The
 * context, symbol, stock and callback arguments are all ignored.
 */
#include "app/features/stock_detail/widgets/pending_tabs.h"

#include "app/core/widgets/state_views.h"

namespace veltaro {

namespace {

// The message is fixed here, so a change of wording reaches all four tabs.
Gtk::Widget* placeholder(const std::string& title, const std::string& icon) {
  return emptyStateWidget(title, "This view is coming soon.", icon);
}

}  // namespace

// The unnamed parameters keep the declared signature, and the seasonality callback is dropped
// without being run.
Gtk::Widget* technicalEdgeTabView(const ui::BuildContext&, const std::string&,
                                  std::function<void()>) {
  return placeholder("Technical Edge", "activity");
}

Gtk::Widget* floorSheetTabView(const ui::BuildContext&, const std::string&) {
  return placeholder("Floor Sheet", "list");
}

Gtk::Widget* brokerAnalysisTabView(const ui::BuildContext&, const std::string&) {
  return placeholder("Broker Activity", "users");
}

Gtk::Widget* compareStocksTabView(const ui::BuildContext&, const std::optional<StockModel>&) {
  return placeholder("Compare Stocks", "git-compare");
}

}  // namespace veltaro
