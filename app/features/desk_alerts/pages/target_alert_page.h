#pragma once

#include <string>
#include <vector>

#include "app/core/services/analytics_service.h"
#include "app/core/state/async.h"
#include "app/core/ui/page.h"

#include <memory>
#include "app/features/target_alerts/models/target_alert.h"

namespace veltaro {

class DesktopTargetAlertsPage;

// The user's target and stop-loss alerts grouped by stock: add, edit the levels, switch an alert
// on or off, delete it.
class TargetAlertPage : public ui::Page, ScreenshotAnalyticsMixin {
 public:
  TargetAlertPage();
  ~TargetAlertPage() override;
  // The desktop layout is its own page object, kept across layout switches.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  void add();
  void edit(const TargetAlert& alert);
  void toggle(const TargetAlert& alert);
  void remove(const TargetAlert& alert);
  Gtk::Widget* group(const std::vector<TargetAlert>& alerts);
  Gtk::Widget* item(const TargetAlert& alert);
  // Says what went wrong while the page is still shown.
  void failed(Outcome<void> result, const std::string& what);

  ProviderContainer* container_ = nullptr;
  std::unique_ptr<DesktopTargetAlertsPage> desk_;
};

}  // namespace veltaro
