/*
 * Shows two modal sheets with one e-mail field each: one saves a missing address, the other
 * requests a password-reset link. Both keep their controller and form in a shared state object
 * that the sheet's closures hold, so it lives as long as they do. The add-e-mail sheet follows its
 * own `saving` flag and reports through the value it is closed with. The reset sheet instead
 * follows forgotPasswordProvider: the button watches it for loading, and a listener that lives
 * until the sheet closes handles success and error.
 */
#include "app/features/auth/widgets/add_email_sheet.h"

#include <gtkmm/window.h>

#include <any>
#include <memory>

#include "app/core/notifiers/user_notifier.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/auth/notifiers/login_notifier.h"
#include "app/features/auth/utils/auth_exception.h"
#include "app/features/auth/utils/auth_validators.h"

namespace veltaro {

namespace {

// The two sheets differ only in whether they can be dismissed and in what runs on closing; the
// rest of their look is set here once.
ui::SheetOptions sheetOptions(bool dismissible, ui::ClosedFn onClosed) {
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.dismissible = dismissible;
  options.showDragHandle = false;
  options.color = AppColors::background();
  options.radius = Corners::top(24);
  options.outline = true;
  options.outlineColor = AppColors::border().withOpacityFactor(0.5);
  options.onClosed = std::move(onClosed);
  options.barrierColor = Color::hex(0x000000).withOpacityFactor(0.55);
  return options;
}

// The frame both sheets share: handle, icon and title, then the body.
Gtk::Widget* sheetFrame(const std::string& iconName, const std::string& title, ui::Children body) {
  ui::Children children = {
      ui::center(ui::sized(ui::card(nullptr, {.radius = 2,
                                              .color = Color::hex(0x9E9E9E).withOpacityFactor(0.4),
                                              .padding = Insets::all(0)}),
                           44, 4)),
      ui::gap(16),
      ui::row({ui::card(ui::icon(iconName, 20, kBrandGreen),
                        {.radius = 10,
                         .color = kBrandGreen.withOpacityFactor(0.12),
                         .padding = Insets::all(8)}),
               ui::gap(12),
               ui::expanded(ui::text(title, AppTextStyle::text18SemiBold().textPrimary()))}),
      ui::gap(12),
  };
  // The body is appended as it is, so callers put their own gaps between its widgets.
  for (Gtk::Widget* w : body) children.push_back(w);
  return ui::padding(ui::column(children), Insets::only(12, 24, 28, 24));
}

Gtk::Widget* spacedButton(const std::string& label, std::function<void()> onPressed, bool loading,
                          const std::string& name) {
  return customButton({.label = label,
                       .onPressed = std::move(onPressed),
                       .height = 46,
                       .width = kFullWidth,
                       .labelStyle = AppTextStyle().text16().semiBold().white(),
                       .color = kBrandGreen,
                       .loading = loading,
                       .name = name});
}

// Lets go of the keyboard focus of the window `inside` is in.
void dropFocus(Gtk::Widget* inside) {
  if (inside == nullptr) return;
  // For a widget that is not in a window, get_toplevel() returns the topmost parent, or the widget
  // itself; the cast then gives null and nothing happens.
  if (auto* window = dynamic_cast<Gtk::Window*>(inside->get_toplevel())) window->unset_focus();
}

// Shared by the builder, both actions and the closing callback. `saving` is true from an accepted
// submit until a failure, and it locks both actions meanwhile.
struct AddEmailState {
  std::shared_ptr<TextController> email = std::make_shared<TextController>();
  ui::Observable<bool> saving{false};
  AppForm form;
};

// The controller is created by showForgotPasswordSheet(), because it starts with the given
// address. `listener` is filled after the sheet is shown and closed together with it.
struct ForgotState {
  std::shared_ptr<TextController> email;
  AppForm form;
  ProviderSubscription listener;
};

}  // namespace

void showAddEmailSheet(ui::PageHost& host, std::function<void(bool)> done) {
  ProviderContainer* container = host.container();
  // Without a container no sheet opens and `done` is not called.
  if (container == nullptr) return;
  auto state = std::make_shared<AddEmailState>();
  ui::PageHost* h = &host;
  auto onClosed = [state, done](std::any result) {
    // Closing without a value counts as false. Any value passed to close() must be a bool, since
    // any_cast throws on another type.
    if (done) done(result.has_value() && std::any_cast<bool>(result));
  };
  ui::Haptics::lightImpact();
  host.overlay().showSheet(
      [h, container, state](ui::ModalRef ref) -> Gtk::Widget* {
        auto field = CustomFormField::create({
            .label = "Email",
            .hint = "Enter your email address",
            .controller = state->email,
            .validators = {[](const std::string& t) { return AuthValidators::trimmedEmail(t); }},
            .type = CustomFieldType::email,
            .prefixIcon = ui::icon("mail", 18, AppColors::textTertiary()),
            .name = "add-email-field",
        });
        // Starts from an empty form, so if the builder runs again, only the new field is validated
        // and not one from an earlier build.
        state->form = AppForm();
        state->form.add(field);
        Gtk::Widget* input = field->widget();
        auto submit = [h, container, state, ref, input] {
          // A second submit during a running save is ignored, so one address is not sent twice.
          if (state->saving.value()) return;
          if (!state->form.validate()) return ui::Haptics::heavyImpact();
          dropFocus(input);
          ui::Haptics::mediumImpact();
          state->saving.set(true);
          // The validator checks the trimmed text, so spaces around an address are accepted there
          // and have to be cut here before saving.
          container->notifier(userProvider)
              .captureMissingEmail(
                  trimmed(state->email->text()), [h, state, ref](Outcome<void> result) {
                    // The answer can arrive after the sheet has closed; it is then dropped before
                    // the host or the sheet is used.
                    if (!ref.isOpen()) return;
                    if (result.ok()) {
                      AddEmailPromptGate::clearSkip();
                      ui::Haptics::lightImpact();
                      // The value travels through onClosed to `done(true)`. `saving` stays true,
                      // so neither button can act while the sheet goes away.
                      ref.close(true);
                      return;
                    }
                    ui::Haptics::heavyImpact();
                    AppDialogs::showError(h, authErrorMessageForDisplay(result.error()),
                                          "Could not save email");
                    // Only a failure unlocks the buttons: the sheet stays open with the typed
                    // text, ready for another try.
                    state->saving.set(false);
                  });
        };
        auto skip = [state, ref] {
          // Refused while a save runs; otherwise `done` could get false for an address that is
          // then saved.
          if (state->saving.value()) return;
          ui::Haptics::selectionClick();
          // Recorded with the same gate that maybePromptForEmail() asks before it offers this
          // sheet.
          AddEmailPromptGate::recordSkip();
          ref.close(false);
        };
        ui::BuildContext ctx(container, h, nullptr, nullptr);
        // Only the two buttons sit in the consumer, so a change of `saving` rebuilds them and
        // leaves the field, with its text, in place.
        auto* actions = ui::consumer(ctx, [state, submit, skip](ui::BuildContext& c) {
          const bool saving = c.watch(state->saving);
          return ui::column({
              spacedButton("Save email", submit, saving, "add-email-save"),
              ui::gap(8),
              ui::center(ui::tap(
                  ui::padding(ui::text("Skip for now", AppTextStyle().text14().medium().softGray()),
                              Insets::symmetric(12, 8)),
                  skip, {.enabled = !saving, .name = "add-email-skip"})),
          });
        });
        return sheetFrame(
            "at-sign", "Add your email",
            {ui::text("Your account doesn\u2019t have an email yet. Add one so you can recover "
                      "your account and get important updates from Veltaro.",
                      AppTextStyle::text14Regular().textSecondary()),
             ui::gap(16), field->widget(), ui::gap(16), actions});
      },
      sheetOptions(false, onClosed));
}

void showForgotPasswordSheet(ui::PageHost& host, const std::optional<std::string>& initialEmail) {
  ProviderContainer* container = host.container();
  if (container == nullptr) return;
  auto state = std::make_shared<ForgotState>();
  state->email = std::make_shared<TextController>(initialEmail.value_or(""));
  ui::PageHost* h = &host;
  // Ends the subscription with the sheet, so later changes of the provider no longer show messages
  // from here. The value the sheet closes with is not used.
  auto onClosed = [state](std::any) { state->listener.close(); };
  ui::Haptics::lightImpact();
  ui::ModalRef sheet = host.overlay().showSheet(
      [h, container, state](ui::ModalRef) -> Gtk::Widget* {
        auto field = CustomFormField::create({
            .label = "Email",
            .hint = "Enter your email address",
            .controller = state->email,
            .validators = {[](const std::string& t) { return AuthValidators::email(t); }},
            .type = CustomFieldType::email,
            .prefixIcon = ui::icon("mail", 18, AppColors::textTertiary()),
            .name = "forgot-email-field",
        });
        state->form = AppForm();
        state->form.add(field);
        Gtk::Widget* input = field->widget();
        auto submit = [container, state, input] {
          // Unlike the add-e-mail sheet, this field is checked as typed: an address with a space
          // before or after it is refused here and no request goes out.
          if (!state->form.validate()) return;
          dropFocus(input);
          ui::Haptics::mediumImpact();
          container->notifier(forgotPasswordProvider)
              .sendPasswordResetEmail(trimmed(state->email->text()));
        };
        ui::BuildContext ctx(container, h, nullptr, nullptr);
        auto* button = ui::consumer(ctx, [submit](ui::BuildContext& c) {
          // The loading look comes from the provider and not from the sheet's state, so it follows
          // the request itself.
          const bool loading = c.watch(forgotPasswordProvider).isLoading();
          return spacedButton("Send Reset Link", submit, loading, "forgot-send");
        });
        return sheetFrame("lock-keyhole", "Reset Password",
                          {ui::text("Enter your email and we'll send you a link to reset your "
                                    "password.",
                                    AppTextStyle::text14Regular().textSecondary()),
                           ui::gap(16), field->widget(), ui::gap(16), button});
      },
      sheetOptions(true, onClosed));
  // Registered after showSheet() because it needs the returned ModalRef to close the sheet.
  state->listener = container->listen(forgotPasswordProvider, [h, sheet](const AuthState& s) {
    // In this provider the authenticated state means that the reset link was sent, not that
    // somebody signed in.
    if (s.isAuthenticated()) {
      sheet.close();
      // Anchored to the host page, as the sheet has just been closed. On an error the sheet stays
      // open, so the address can be corrected and sent again.
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(h),
                                             "Password reset link sent. Please check your email.");
    } else if (s.isError()) {
      ui::Haptics::heavyImpact();
      SnackBarExtension::showErrorSnackBar(MessageAnchor(h), s.message());
    }
  });
}

}  // namespace veltaro
