/*
 * Shows one account action opened from an e-mailed link and redraws its body from the status in
 * authActionProvider. start subscribes first and then posts initialize with the mode and code;
 * from there the status selects a spinner, the password form or a result panel. submit validates
 * the form and hands the new password to the notifier, whose answer reaches both the listener,
 * which gives feedback or navigates, and the watching region, which redraws. Success leaves for
 * home or sign-in once, while an error panel offers a way to a new link.
 */
#include "app/features/auth/pages/auth_action_page.h"
#include "app/features/auth/pages/auth_page.h"

#include "app/core/notifiers/user_notifier.h"
#include "app/core/platform/cloud/cloud_auth.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/notifiers/auth_action_notifier.h"
#include "app/features/auth/utils/auth_validators.h"
#include "app/features/auth/widgets/add_email_sheet.h"
#include "app/features/auth/widgets/auth_navigation_util.h"

namespace veltaro {

namespace {

std::string successTitle(const std::string& mode) {
  if (mode == kActionModeResetPassword) return "Password updated";
  if (mode == kActionModeVerifyEmail || mode == kActionModeRecoverEmail) return "Email verified";
  return "You\u2019re all set";
}

}  // namespace

void AuthActionPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The previous status lives on the heap because the listener outlives this call and must compare
  // each change with the one before it.
  auto previous = std::make_shared<AuthActionStatus>(container_->read(authActionProvider).status);
  listener_ = container_->listen(authActionProvider, [this, previous](const AuthActionState& s) {
    const AuthActionStatus before = *previous;
    *previous = s.status;
    if (s.status == AuthActionStatus::success) {
      onSuccess(s);
    } else if (s.status == AuthActionStatus::error && before == AuthActionStatus::submitting) {
      // Only an error that follows a submission buzzes and shows a snack bar; a link that goes
      // straight from verifying to error is reported by the result panel alone.
      ui::Haptics::heavyImpact();
      if (s.message && host() != nullptr)
        SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), *s.message);
    }
  });
  ProviderContainer* container = container_;
  // Posted rather than called here, so initialize changes the provider after the current turn,
  // with the listener already in place. The mode and code are copied into the task and do not rely
  // on the page's fields.
  postToMainLoop(lifetime(), [container, mode = mode_, code = oobCode_] {
    container->notifier(authActionProvider).initialize(mode, code);
  });
}

void AuthActionPage::dispose() {
  listener_.close();
}

Gtk::Widget* AuthActionPage::buildPhone(ui::BuildContext& ctx) {
  // A region may be rebuilt once more after its page is gone: it then shows nothing.
  auto* body = ui::consumer(ctx, [this, alive = lifetime()](ui::BuildContext& c) -> Gtk::Widget* {
    if (!alive.alive()) return ui::gap(0);
    const AuthActionState& state = c.watch(authActionProvider);
    switch (state.status) {
      case AuthActionStatus::verifying: {
        auto* spinner = ui::spinner(32, kBrandGreen);
        return ui::center(ui::column(
            {ui::center(spinner), ui::gap(16),
             ui::text("Verifying your link\u2026", AppTextStyle::text14Medium().textSecondary(),
                      {.align = ui::TextAlign::center})}));
      }
      case AuthActionStatus::resetForm:
      case AuthActionStatus::submitting:
        // Both statuses share the form, so a submission only switches its button to loading, and
        // the typed text, held by the page's controllers, survives the rebuild.
        return buildForm(c, state);
      case AuthActionStatus::success:
        return buildResult(true, state);
      case AuthActionStatus::error:
        return buildResult(false, state);
    }
    return nullptr;
  });
  return ui::card(ui::padding(body, Insets::all(24)),
                  {.radius = 0, .color = AppColors::background(), .padding = Insets::all(0)});
}

Gtk::Widget* AuthActionPage::buildForm(ui::BuildContext&, const AuthActionState& state) {
  // Each build starts from an empty form, since fields added by an earlier build would otherwise
  // be validated along with the new ones.
  form_ = AppForm();
  auto newPassword = newPassword_;
  // Enter in the new password moves to its confirmation; Enter there submits.
  auto confirmField = std::make_shared<std::weak_ptr<CustomFormField>>();
  auto password = CustomFormField::create({
      .label = "New password",
      .hint = "Enter new password",
      .controller = newPassword_,
      .validators = {[](const std::string& t) { return AuthValidators::newPassword(t); }},
      .type = CustomFieldType::password,
      .onSubmitted =
          [confirmField] {
            // The confirmation field does not exist yet when this callback is made, so the shared
            // slot is filled once both are created; being weak, it does not keep the field alive.
            if (auto f = confirmField->lock()) f->tap();
          },
      .name = "action-new-password",
  });
  auto confirm = CustomFormField::create({
      .label = "Confirm password",
      .hint = "Re-enter new password",
      .controller = confirm_,
      .validators = {[newPassword](const std::string& t) {
        // The validator shares the controller and reads the new password as it stands when
        // validation runs, not as it was at build time.
        return AuthValidators::confirmNewPassword(t, newPassword->text());
      }},
      .type = CustomFieldType::password,
      .onSubmitted = [this] { submit(); },
      .name = "action-confirm-password",
  });
  *confirmField = confirm;
  form_.add(password);
  form_.add(confirm);
  const std::string email = state.email.value_or("");
  const std::string intro = email.empty() ? "Choose a new password for your account."
                                          : "Choose a new password for " + email + ".";
  auto* column = ui::column({
      ui::row({ui::card(ui::icon("lock-keyhole", 20, kBrandGreen),
                        {.radius = 10,
                         .color = kBrandGreen.withOpacityFactor(0.12),
                         .padding = Insets::all(8)}),
               ui::gap(12),
               ui::expanded(
                   ui::text("Set a new password", AppTextStyle::text18SemiBold().textPrimary()))}),
      ui::gap(12),
      ui::text(intro, AppTextStyle::text14Regular().textSecondary()),
      ui::gap(20),
      password->widget(),
      ui::gap(14),
      confirm->widget(),
      ui::gap(24),
      customButton({.label = "Update Password",
                    .onPressed = [this] { submit(); },
                    .height = 46,
                    .width = kFullWidth,
                    .labelStyle = AppTextStyle().text16().semiBold().white(),
                    .color = kBrandGreen,
                    .loading = state.status == AuthActionStatus::submitting,
                    .name = "action-update-password"}),
  });
  return ui::scroll(ui::padding(column, Insets::only(48, 0, 0, 0)));
}

Gtk::Widget* AuthActionPage::buildResult(bool success, const AuthActionState& state) {
  const std::string title = success ? successTitle(mode_) : "Something went wrong";
  const std::string message =
      state.message.value_or(success ? "All done." : "This link is no longer valid.");
  return ui::center(ui::column({
      ui::center(ui::icon(success ? "circle-check" : "circle-alert", 56,
                          success ? AppColors::success() : AppColors::loss())),
      ui::gap(16),
      ui::text(title, AppTextStyle().text20().bold().textPrimary(),
               {.align = ui::TextAlign::center}),
      ui::gap(8),
      ui::text(message, AppTextStyle::text14Regular().textTertiary(),
               {.align = ui::TextAlign::center}),
      ui::gap(32),
      customButton({.label = success ? "Continue" : "Request a new link",
                    .onPressed =
                        [this, success, state] {
                          // The state was copied into the button, as the reference given to
                          // buildResult may not last until a tap.
                          if (success) {
                            onSuccess(state);
                          } else {
                            requestNewLink();
                          }
                        },
                    .height = 46,
                    .width = kFullWidth,
                    .labelStyle = AppTextStyle().text16().semiBold().white(),
                    .color = kBrandGreen,
                    .name = success ? "action-continue" : "action-new-link"}),
  }));
}

void AuthActionPage::submit() {
  // Enter in the confirmation while the new password is on its way sends it once.
  if (container_->read(authActionProvider).status == AuthActionStatus::submitting) return;
  if (!form_.validate()) return;
  // The keyboard lets go of the fields while the new password is on its way.
  if (ui::PageHost* h = host()) {
    if (auto* window = dynamic_cast<Gtk::Window*>(h->get_toplevel())) window->unset_focus();
  }
  ui::Haptics::mediumImpact();
  // The password goes out exactly as typed, with no trimming.
  container_->notifier(authActionProvider).submitNewPassword(newPassword_->text(), oobCode_);
}

void AuthActionPage::onSuccess(const AuthActionState& state) {
  // Reached from the listener and from the Continue button; handled_ lets the first call navigate
  // and drops later ones.
  if (handled_) return;
  handled_ = true;
  ui::Haptics::lightImpact();
  // Either source is enough: a user already in userProvider leads home even when isSignedIn is
  // false, while with neither the page goes to sign-in and shows the message there.
  const bool home = state.isSignedIn || container_->read(userProvider).user.has_value();
  const std::optional<std::string> message = state.message;
  ui::PageHost* h = host();
  // The task runs after this call returns, so it carries copies of the message and the host
  // pointer instead of the state reference.
  postToMainLoop(lifetime(), [h, home, message] {
    if (home) {
      HomePageRoute{}.go();
      return;
    }
    LoginRoute{}.go();
    if (message && h != nullptr) SnackBarExtension::showSuccessSnackBar(MessageAnchor(h), *message);
  });
}

void AuthActionPage::requestNewLink() {
  ui::Haptics::lightImpact();
  // The host is fetched before navigating, since going to the login route can take this page off
  // it.
  ui::PageHost* h = host();
  if (mode_ == kActionModeResetPassword) {
    LoginRoute{}.go();
    if (h == nullptr) return;
    // The desktop sign-in view asks for the link in its own reset panel; the phone layout in
    // the forgot-password sheet.
    auto* login = dynamic_cast<AuthPage*>(h->top());
    // The cast checks that the route change really left an AuthPage on top; with another page
    // there, or outside the desktop layout, the sheet opens instead.
    if (h->isDesktop() && login != nullptr) {
      login->showResetPanel();
    } else {
      showForgotPasswordSheet(*h);
    }
    return;
  }
  container_->notifier(userProvider)
      .sendEmailVerification([alive = lifetime(), h](Outcome<void> sent) {
        // The answer may come after the page is gone: a failure is still logged, but no message is
        // shown and no navigation happens.
        const bool shown = alive.alive() && h != nullptr;
        if (sent.ok()) {
          if (shown)
            SnackBarExtension::showSuccessSnackBar(MessageAnchor(h),
                                                   "A new verification link has been sent.");
        } else {
          AppLogger::e("Resend verification failed", sent.error());
          if (shown)
            SnackBarExtension::showErrorSnackBar(MessageAnchor(h),
                                                 "Could not send a new link. Please try again.");
        }
        if (alive.alive()) LoginRoute{}.go();
      });
}

}  // namespace veltaro
