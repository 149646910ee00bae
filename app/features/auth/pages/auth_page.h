#pragma once

#include <memory>
#include <vector>

#include "app/core/services/analytics_service.h"
#include "app/core/state/provider.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/auth/widgets/auth_segmented_toggle.h"
#include "app/features/auth/widgets/desk_auth_field.h"

namespace veltaro {

// Sign in with e-mail and password, create an e-mail account, start a Google sign-in or ask for
// a password-reset link. The mode switches in place; the route stays. The desktop layout shows
// the same state in a centred card with a reset panel of its own.
class AuthPage : public ui::Page, ScreenshotAnalyticsMixin {
 public:
  explicit AuthPage(AuthMode mode) : mode_(mode), toggleShown_(mode) {}

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;

  AuthMode mode() const { return mode_; }
  // Shows the desktop view's reset panel (the phone layout has its sheet instead).
  void showResetPanel() { openReset(); }

 private:
  void ensureListening(ui::BuildContext& ctx);
  void submit();
  void onModeChanged(AuthMode mode);
  void listenTo(const ProviderBase& provider, bool isNewUser, bool social);

  // What the animated parts of one layout showed last, so a rebuild moves on from there.
  struct Motion {
    std::shared_ptr<ui::SwitchMemory> title = std::make_shared<ui::SwitchMemory>();
    std::shared_ptr<ui::SwitchMemory> subtitle = std::make_shared<ui::SwitchMemory>();
    std::shared_ptr<ui::SwitchMemory> prompt = std::make_shared<ui::SwitchMemory>();
    std::shared_ptr<ui::SwitchMemory> fields = std::make_shared<ui::SwitchMemory>();
    std::shared_ptr<ui::SizeMemory> fieldsSize = std::make_shared<ui::SizeMemory>();
    std::shared_ptr<ui::SwitchMemory> panel = std::make_shared<ui::SwitchMemory>();
    std::shared_ptr<ui::SizeMemory> cardSize = std::make_shared<ui::SizeMemory>();
  };

  Gtk::Widget* buildLogo(ui::BuildContext& ctx, int size);
  Gtk::Widget* buildHeader(Motion& motion);
  Gtk::Widget* buildSwitchPrompt(Motion& motion);
  Gtk::Widget* buildPrimaryButton(ui::BuildContext& ctx, bool desk);
  std::vector<std::shared_ptr<CustomFormField>> buildFields();
  std::vector<std::shared_ptr<DeskAuthField>> buildDeskFields();
  Gtk::Widget* buildDeskSignIn(ui::BuildContext& ctx);
  Gtk::Widget* buildDeskReset(ui::BuildContext& ctx);
  void openReset();
  void sendReset();

  AuthMode mode_;
  // The mode the toggle was last built with (its thumb slides from there).
  AuthMode toggleShown_;
  std::shared_ptr<TextController> name_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> email_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> password_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> confirm_ = std::make_shared<TextController>();
  AppForm form_;
  // The desktop view's fields (the sign-in panel's, the reset panel's) while they are shown.
  std::vector<std::weak_ptr<DeskAuthField>> deskFields_;
  std::weak_ptr<DeskAuthField> resetField_;
  // Whether the desktop view was built last (it validates its own fields on submit).
  bool deskShown_ = false;
  bool resetPanel_ = false;
  // The panel the desktop card was last built with (the card moves when it changes).
  bool panelShown_ = false;
  Motion phoneMotion_;
  Motion deskMotion_;
  ProviderContainer* container_ = nullptr;
  std::vector<ProviderSubscription> listeners_;
};

}  // namespace veltaro
