#pragma once

// The target alerts in the desktop layout: the user's target and stop-loss alerts in one table
// with the live price, the levels, the next level still to hit and the distance to it, a status
// pane, a search, an on/off switch per alert and the dialog to make or change an alert.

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

class DesktopTargetAlertsPage {
 public:
  DesktopTargetAlertsPage();
  ~DesktopTargetAlertsPage();
  DesktopTargetAlertsPage(const DesktopTargetAlertsPage&) = delete;
  DesktopTargetAlertsPage& operator=(const DesktopTargetAlertsPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  void refresh();

 private:
  struct View;
  View view(ui::BuildContext& c);
  Gtk::Widget* body(ui::BuildContext& ctx);
  Gtk::Widget* results(const View& v);
  Gtk::Widget* table(const View& v);
  void clearFilters();
  void toggle(const TargetAlertRow& row, bool on);
  void edit(const TargetAlertRow& row);
  void remove(const TargetAlertRow& row);
  double levelsWidth() const;
  void newAlert();
  void menu(const TargetAlertRow& row);

  DeskAlertStatus status_ = DeskAlertStatus::all;
  std::map<std::string, bool> pending_;
  std::shared_ptr<View> shown_;  // what the body shows
  WeakWidgetRef table_;
  DeskAlertPageState state_;
  Lifetime lifetime_;
};

}  // namespace veltaro
