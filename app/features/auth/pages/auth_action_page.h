#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"

namespace veltaro {

struct AuthActionState;

// Completes an account action sent by e-mail: sets a new password after a reset request,
// confirms an address, or reverts an address change.
class AuthActionPage : public ui::Page {
 public:
  AuthActionPage(std::string mode, std::string oobCode)
      : mode_(std::move(mode)), oobCode_(std::move(oobCode)) {}

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;

 private:
  Gtk::Widget* buildForm(ui::BuildContext& c, const AuthActionState& state);
  Gtk::Widget* buildResult(bool success, const AuthActionState& state);
  void submit();
  void onSuccess(const AuthActionState& state);
  void requestNewLink();

  std::string mode_;
  std::string oobCode_;
  bool handled_ = false;
  std::shared_ptr<TextController> newPassword_ = std::make_shared<TextController>();
  std::shared_ptr<TextController> confirm_ = std::make_shared<TextController>();
  AppForm form_;
  ProviderContainer* container_ = nullptr;
  ProviderSubscription listener_;
};

}  // namespace veltaro
