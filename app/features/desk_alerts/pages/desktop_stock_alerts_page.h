#pragma once

// The stock alerts in the desktop layout: every price alert the user keeps on watchlist items in
// one table with live prices and distances, a status pane, a search, an on/off switch per alert
// and the dialogs to make, change and remove alerts. Alerts switched off here stay listed as
// "Off" (kept for the user) so they can be switched on again with the same type and value.

#include "app/features/desk_alerts/pages/desk_alert_list_page.h"

namespace veltaro {

class DesktopStockAlertsPage : public DeskAlertListPage<StockAlertRow> {
 public:
  DesktopStockAlertsPage();
  ~DesktopStockAlertsPage() override;

  void refresh() override;

 private:
  DeskAlertRead<StockAlertRow> read(ui::BuildContext& c, bool priced) override;
  std::exception_ptr loadError() const override;
  bool passes(const StockAlertRow& row) const override;
  int layout(int width) const override;
  int band(int width) const override;
  std::string key(const StockAlertRow& row) const override;
  std::string symbol(const StockAlertRow& row) const override;
  std::vector<DeskColumn<StockAlertRow>> columns(const View& v, LifetimeToken token) override;
  void toggle(const StockAlertRow& row, bool on) override;
  void edit(const StockAlertRow& row) override;
  void remove(const StockAlertRow& row) override;
  void newAlert() override;
};

}  // namespace veltaro
