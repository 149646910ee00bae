#pragma once

#include <memory>
#include <optional>

#include "app/core/ui/page.h"

namespace veltaro {

struct UserModel;
class DeskAccountWindow;

// The page of "/profile": the account card, the e-mail verification prompt and the menus to
// settings, support, legal documents, the about page, the maker's pages and sign-out.
class ProfileScreen : public ui::Page {
 public:
  ProfileScreen();
  ~ProfileScreen() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  Gtk::Widget* summaryCard(ui::BuildContext& ctx);
  Gtk::Widget* verificationBanner(ui::BuildContext& ctx);
  void sendVerificationEmail(ProviderContainer& container);
  void refreshVerification(ProviderContainer& container);
  void openEditProfile(ProviderContainer& container, const UserModel& user);

  bool sendingVerification_ = false;
  bool checkingVerification_ = false;
  // The blocks have made their entrance (only the screen's first build animates them).
  bool entered_ = false;
  std::unique_ptr<DeskAccountWindow> desk_;
};

}  // namespace veltaro
