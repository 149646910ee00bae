#pragma once

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"

#include <memory>
#include <set>
#include <string>

namespace veltaro {

class DesktopStockAlertsPage;

// Every alert that is on, over all of the user's watchlists: tap a row to edit it, its bell to
// switch it off, swipe it (or right click) to remove it, and add an alert for any stock; a new
// alert goes onto the user's default list.
class StockAlertsPage : public ui::Page {
 public:
  StockAlertsPage();
  ~StockAlertsPage() override;
  // The desktop layout is its own page object, kept across layout switches.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

 private:
  void addAlert(ui::BuildContext& ctx);
  std::unique_ptr<DesktopStockAlertsPage> desk_;
};

// The same alerts as a three-column table (symbol, kind, threshold); a new alert goes onto the
// selected watchlist.
class AlertPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;

 private:
  void addAlert();
  // The rows whose removal was confirmed: hidden at once, shown again when the removal failed.
  ui::Observable<std::set<std::string>> leaving_{{}};
};

}  // namespace veltaro
