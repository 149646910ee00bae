#pragma once

#include <memory>

#include "app/core/services/analytics_service.h"
#include "app/core/ui/page.h"

namespace veltaro {

class DeskAccountWindow;

// The page of "/notification-settings": topics are chosen in the mobile app, so the phone
// layout says so; the desktop layout shows the account window at its notifications section.
class NotificationSettingsScreen : public ui::Page, ScreenshotAnalyticsMixin {
 public:
  NotificationSettingsScreen();
  ~NotificationSettingsScreen() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  std::unique_ptr<DeskAccountWindow> desk_;
};

}  // namespace veltaro
