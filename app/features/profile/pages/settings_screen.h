#pragma once

#include <optional>

#include "app/core/services/push_notification_service.h"
#include "app/core/ui/page.h"
#include "app/features/portfolio/models/portfolio_style.h"
#include "app/features/profile/utils/app_package_info.h"
#include "app/features/profile/utils/desk_account_section.h"

namespace veltaro {

class DeskAccountWindow;

// The page of "/settings": preferences, account actions and the app's information. On the
// desktop layout it shows the account window at its appearance section.
class SettingsScreen : public ui::Page {
 public:
  SettingsScreen();
  ~SettingsScreen() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  void openThemePicker(ProviderContainer& container);
  void onPermissionTap();
  void confirmPasswordReset(ProviderContainer& container, const std::string& email);
  void openDeletionSheet(ProviderContainer& container);
  Gtk::Widget* portfolioStylePill(PortfolioStyle style);

  std::optional<NotificationPermissionState> permission_;
  std::optional<AppPackageInfo> packageInfo_;
  DeskAccountSection deskSection_;
  std::unique_ptr<DeskAccountWindow> desk_;
  // The sections have made their entrance (only the screen's first build animates them).
  bool entered_ = false;
  // The portfolio style the pill last showed (a new one fades in over it).
  std::optional<PortfolioStyle> shownStyle_;
};

}  // namespace veltaro
