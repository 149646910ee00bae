#include "app/features/profile/widgets/data_deletion_request_sheet.h"

#include <gtkmm/box.h>

#include <any>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/widget_lifetime.h"
#include "app/core/widgets/app_button.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/auth/utils/auth_exception.h"
#include "app/features/profile/widgets/profile_motion.h"

namespace veltaro {

namespace {

constexpr const char* kAcknowledgement =
    "I understand this will permanently delete my account and saved data.";

struct DeletionForm {
  bool acknowledged = false;
  bool submitting = false;
  std::optional<std::string> error;
  ui::OverlayLayer* overlay = nullptr;
  std::shared_ptr<AuthRepository> repository;
  ui::ModalRef modal;
  Gtk::Box* body = nullptr;
  Lifetime lifetime;  // ends when the form's widgets go away
};

Gtk::Widget* textButton(const std::string& label, Color color, std::function<void()> onTap,
                        bool enabled = true) {
  return ui::tap(ui::box(ui::center(ui::text(label, AppTextStyle::text14SemiBold().color(color))),
                         BoxStyle{.radius = 10, .padding = Insets::symmetric(14, 10)}),
                 std::move(onTap), {.enabled = enabled, .name = label});
}

Gtk::Widget* infoBox(const std::string& text, bool warning) {
  const Color c = warning ? kProfileAmber : kProfileBrandGreen;
  return ui::box(ui::text(text, AppTextStyle::text13Regular().textSecondary().height(1.35)),
                 BoxStyle{.color = c.withOpacityFactor(0.12),
                          .radius = 12,
                          .padding = Insets::all(12),
                          .border = Border{1, c.withOpacityFactor(0.26)}});
}

void rebuild(const std::shared_ptr<DeletionForm>& form);

void setAcknowledged(const std::shared_ptr<DeletionForm>& form, bool value) {
  if (form->submitting) return;
  form->acknowledged = value;
  form->error.reset();
  rebuild(form);
}

void submit(const std::shared_ptr<DeletionForm>& form) {
  if (!form->acknowledged || form->submitting) return;
  std::weak_ptr<DeletionForm> weak = form;
  showProfileConfirmDialog(
      *form->overlay, "Delete account?",
      "This action permanently deletes your account and account data.", "Delete account",
      AppColors::loss(), [weak](bool yes) {
        auto f = weak.lock();
        if (!yes || !f || !f->lifetime.alive() || f->submitting) return;
        f->submitting = true;
        f->error.reset();
        rebuild(f);
        auto alive = f->lifetime.token();
        f->repository->requestDataDeletion([weak, alive](Outcome<void> result) {
          auto g = weak.lock();
          if (!g || !alive.alive()) return;
          if (result.ok()) {
            g->modal.close(true);
            return;
          }
          try {
            std::rethrow_exception(result.error());
          } catch (const AuthException& e) {
            g->error = e.message();
          } catch (...) {
            g->error = "Unable to submit request. Please try again.";
          }
          g->submitting = false;
          rebuild(g);
        });
      });
}

Gtk::Widget* content(const std::shared_ptr<DeletionForm>& form) {
  std::weak_ptr<DeletionForm> weak = form;
  const bool ack = form->acknowledged;
  auto* check = ui::box(
      ack ? static_cast<Gtk::Widget*>(ui::icon("check", 14, Color::hex(0xFFFFFF))) : ui::gap(0),
      BoxStyle{.color = ack ? std::optional<Color>(AppColors::loss()) : std::nullopt,
               .radius = 4,
               .border = Border{1.5, AppColors::loss()},
               .minWidth = 20,
               .minHeight = 20});
  auto* tile = ui::tap(
      ui::box(
          ui::row({check, ui::gap(10),
                   ui::expanded(
                       ui::text(kAcknowledgement, AppTextStyle::text13Regular().textPrimary()))}),
          BoxStyle{
              .radius = 12, .padding = Insets::all(12), .border = Border{1, AppColors::border()}}),
      [weak, ack] {
        if (auto f = weak.lock()) setAcknowledged(f, !ack);
      },
      {.enabled = !form->submitting, .name = "acknowledge"});
  ui::Children children{
      ui::row({ui::box(ui::center(ui::icon("trash-2", 20, AppColors::loss())),
                       BoxStyle{.color = AppColors::loss().withOpacityFactor(0.12),
                                .radius = 12,
                                .minWidth = 40,
                                .minHeight = 40}),
               ui::gap(12),
               ui::text("Delete account", AppTextStyle::text18SemiBold().textPrimary())}),
      ui::gap(16),
      infoBox("This will permanently delete your Veltaro account and account data. Once "
              "submitted, no further action is needed from you.",
              false),
      ui::gap(10),
      infoBox("Deletion can take up to 30 days to complete. You will lose access to saved "
              "portfolios, notes, alerts, and profile information.",
              true),
      ui::gap(12),
      tile};
  if (form->error) {
    children.push_back(ui::gap(10));
    children.push_back(
        ui::named(ui::text(*form->error, AppTextStyle::text13Medium().loss()), "deletion-error"));
  }
  auto* cancel = textButton(
      "Cancel", AppColors::textSecondary(),
      [weak] {
        auto f = weak.lock();
        if (f && !f->submitting) f->modal.close(false);
      },
      !form->submitting);
  auto* remove = customButton({.label = "Delete account",
                               .onPressed = ack ? std::function<void()>([weak] {
                                 if (auto f = weak.lock()) submit(f);
                               })
                                                : std::function<void()>(),
                               .height = 46,
                               .width = kFullWidth,
                               .color = AppColors::loss(),
                               .loading = form->submitting,
                               .name = "Delete account"});
  children.push_back(ui::gap(18));
  // "Delete account" about twice as wide as "Cancel".
  children.push_back(ui::row({ui::sized(cancel, 120, -1), ui::gap(12), ui::expanded(remove)}));
  return ui::padding(ui::column(std::move(children)), Insets::only(4, 20, 20, 20));
}

void rebuild(const std::shared_ptr<DeletionForm>& form) {
  if (form->body == nullptr || !form->lifetime.alive()) return;
  ui::discardChildren(*form->body);
  auto* c = content(form);
  c->show_all();
  form->body->pack_start(*c, Gtk::PACK_SHRINK);
}

}  // namespace

void showProfileConfirmDialog(ui::OverlayLayer& overlay, const std::string& title,
                              const std::string& message, const std::string& confirmLabel,
                              Color confirmColor, std::function<void(bool)> done) {
  overlay.showDialog(
      [=](ui::ModalRef dialog) {
        return ui::padding(
            ui::column(
                {ui::text(title, AppTextStyle::text18SemiBold().textPrimary()), ui::gap(8),
                 ui::text(message, AppTextStyle::text14Regular().textSecondary()), ui::gap(20),
                 ui::row(
                     {ui::spacer(),
                      textButton("Cancel", AppColors::textSecondary(),
                                 [dialog] { dialog.close(false); }),
                      ui::gap(8),
                      textButton(confirmLabel, confirmColor, [dialog] { dialog.close(true); })})}),
            Insets::all(20));
      },
      {.onClosed =
           [done](std::any r) {
             const bool* yes = std::any_cast<bool>(&r);
             if (done) done(yes != nullptr && *yes);
           },
       .followTheme = true});
}

Gtk::Widget* dataDeletionRequestForm(ui::OverlayLayer& overlay,
                                     std::shared_ptr<AuthRepository> repository,
                                     ui::ModalRef modal) {
  auto form = std::make_shared<DeletionForm>();
  form->overlay = &overlay;
  form->repository = std::move(repository);
  form->modal = modal;
  form->body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  // The form lives as long as its widgets.
  onWidgetDestroyed(form->body, [form] {
    form->lifetime.end();
    form->body = nullptr;
  });
  form->body->pack_start(*content(form), Gtk::PACK_SHRINK);
  form->body->show_all();
  return form->body;
}

void showDataDeletionRequestSheet(ui::OverlayLayer& overlay, ProviderContainer& container,
                                  std::function<void(bool)> done) {
  auto repository = container.read(authRepositoryProvider);
  ui::OverlayLayer* layer = &overlay;
  overlay.showSheet(
      [layer, repository](ui::ModalRef sheet) {
        return dataDeletionRequestForm(*layer, repository, sheet);
      },
      {.scrollControlled = true, .color = AppColors::card(), .onClosed = [done](std::any r) {
         const bool* sent = std::any_cast<bool>(&r);
         if (done && sent != nullptr && *sent) done(true);
       }});
}

}  // namespace veltaro
