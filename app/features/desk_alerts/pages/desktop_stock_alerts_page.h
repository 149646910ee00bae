#pragma once

// The stock alerts in the desktop layout: every price alert the user keeps on watchlist items in
// one table with live prices and distances, a status pane, a search, an on/off switch per alert
// and the dialogs to make, change and remove alerts. Alerts switched off here stay listed as
// "Off" (kept for the user) so they can be switched on again with the same type and value.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"
#include "app/features/desk_alerts/pages/desk_alert_page_state.h"
#include "app/features/market/widgets/market_page_parts.h"

typedef struct _GdkEventKey GdkEventKey;

namespace veltaro {

class TextController;

class DesktopStockAlertsPage {
 public:
  DesktopStockAlertsPage();
  ~DesktopStockAlertsPage();
  DesktopStockAlertsPage(const DesktopStockAlertsPage&) = delete;
  DesktopStockAlertsPage& operator=(const DesktopStockAlertsPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  void refresh();

 private:
  struct View;
  View view(ui::BuildContext& c);
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* results(const View& v);
  Gtk::Widget* table(const View& v);
  void clearFilters();
  void toggle(const StockAlertRow& row, bool on);
  void edit(const StockAlertRow& row);
  void remove(const StockAlertRow& row);
  void newAlert();
  void menu(const StockAlertRow& row);

  DeskAlertStatus status_ = DeskAlertStatus::all;
  std::map<std::string, bool> pending_;
  std::shared_ptr<View> shown_;  // what the body shows
  WeakWidgetRef table_;
  DeskAlertPageState state_;
  Lifetime lifetime_;
};

}  // namespace veltaro
