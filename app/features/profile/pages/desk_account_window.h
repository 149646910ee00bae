#pragma once

#include <memory>
#include <optional>

#include "app/core/ui/animated_switch.h"
#include "app/core/ui/consumer.h"
#include "app/features/portfolio/models/portfolio_style.h"
#include "app/features/profile/utils/app_package_info.h"
#include "app/features/profile/utils/desk_account_section.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct UserModel;

// The desktop page for the account and the app's settings: a side pane of sections and a body
// with the chosen one. The profile, settings and notification settings pages show it on the
// desktop layout; the page keeps the window (its state) and calls build() from its desktop
// build, so the selected section and the busy flags survive rebuilds.
class DeskAccountWindow {
 public:
  explicit DeskAccountWindow(DeskAccountSection initialSection);

  Gtk::Widget* build(ui::BuildContext& ctx, ui::Page& page);

  DeskAccountSection section() const { return section_; }
  // Shows `section`; nothing when it is the one shown.
  void select(DeskAccountSection section);

  bool sendingVerification() const { return sendingVerification_; }
  bool checkingVerification() const { return checkingVerification_; }
  bool refreshingProfile() const { return refreshingProfile_; }
  bool switchingStyle() const { return switchingStyle_; }

  // The actions of the window (also what its buttons run).
  void refreshProfile();
  void sendVerificationEmail();
  void refreshVerification();
  void editProfile(const UserModel& user);
  void switchPortfolioStyle(PortfolioStyle style);
  void contactUs();

 private:
  Gtk::Widget* sidePane(const UserModel* user, bool isAdmin);
  Gtk::Widget* sectionBody(const UserModel* user, bool isLoading);
  Gtk::Widget* profile(const UserModel* user, bool isLoading);
  Gtk::Widget* appearance();
  Gtk::Widget* portfolio();
  Gtk::Widget* notifications();
  Gtk::Widget* security(const UserModel* user);
  Gtk::Widget* support();
  Gtk::Widget* about();
  void rebuild();

  DeskAccountSection section_;
  ui::Page* page_ = nullptr;
  ui::BuildContext* ctx_ = nullptr;  // during build only
  ProviderContainer* container_ = nullptr;
  std::optional<AppPackageInfo> packageInfo_;
  // The body fades from the last section shown to the new one.
  std::shared_ptr<ui::SwitchMemory> sectionFade_ = std::make_shared<ui::SwitchMemory>();
  bool sendingVerification_ = false;
  bool checkingVerification_ = false;
  bool refreshingProfile_ = false;
  bool switchingStyle_ = false;
};

// The account flows the window runs in desktop dialogs.
struct SettingsDeskFlows {
  // The deletion request form in a sheet dialog; "Account deletion request submitted" after a
  // sent request.
  static void deleteAccount(Gtk::Widget* context, ProviderContainer& container);
  // Asks, then sends a password reset link to `email`.
  static void changePassword(Gtk::Widget* context, ProviderContainer& container,
                             const std::string& email);
};

}  // namespace veltaro
