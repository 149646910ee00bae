#pragma once

// The target alerts in the desktop layout: the user's target and stop-loss alerts in one table
// with the live price, the levels, the next level still to hit and the distance to it, a status
// pane, a search, an on/off switch per alert and the dialog to make or change an alert.

#include "app/features/desk_alerts/pages/desk_alert_list_page.h"

namespace veltaro {

class DesktopTargetAlertsPage : public DeskAlertListPage<TargetAlertRow> {
 public:
  DesktopTargetAlertsPage();
  ~DesktopTargetAlertsPage() override;

  void refresh() override;

 private:
  DeskAlertRead<TargetAlertRow> read(ui::BuildContext& c, bool priced) override;
  std::exception_ptr loadError() const override;
  bool passes(const TargetAlertRow& row) const override;
  int layout(int width) const override;
  std::string key(const TargetAlertRow& row) const override;
  std::string symbol(const TargetAlertRow& row) const override;
  bool sameRow(const TargetAlertRow& shown, const TargetAlertRow& next) const override;
  std::vector<DeskColumn<TargetAlertRow>> columns(const View& v, LifetimeToken token) override;
  double levelsWidth() const;
  void toggle(const TargetAlertRow& row, bool on) override;
  void edit(const TargetAlertRow& row) override;
  void remove(const TargetAlertRow& row) override;
  void newAlert() override;
};

}  // namespace veltaro
