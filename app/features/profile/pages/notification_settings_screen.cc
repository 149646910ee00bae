/*
 * Gives notification settings two layouts: the desktop one hands over to a DeskAccountWindow kept
 * in desk_, while the phone one is a fixed note with no settings to change.
 */
#include "app/features/profile/pages/notification_settings_screen.h"

#include "app/features/profile/pages/desk_account_window.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/custom_container.h"

namespace veltaro {

NotificationSettingsScreen::NotificationSettingsScreen() = default;
// Defined here, where DeskAccountWindow is a complete type, as a unique_ptr needs to destroy it.
NotificationSettingsScreen::~NotificationSettingsScreen() = default;

Gtk::Widget* NotificationSettingsScreen::buildDesktop(ui::BuildContext& ctx) {
  // Created on the first desktop build and then reused, so a section picked later isn't reset to
  // notifications by a rebuild.
  if (!desk_) desk_ = std::make_unique<DeskAccountWindow>(DeskAccountSection::notifications);
  return desk_->build(ctx, *this);
}

Gtk::Widget* NotificationSettingsScreen::buildPhone(ui::BuildContext& /*ctx*/) {
  auto* note = ui::text(
      "Notifications can be managed from the mobile app. Please open Veltaro on your phone to "
      "choose what you want to be notified about.",
      AppTextStyle::text14Regular().textSecondary(), {.align = ui::TextAlign::center});
  return ui::box(
      ui::column({customAppBar({.title = "Notifications"}),
                  ui::expanded(ui::center(ui::padding(note, Insets::symmetric(32, 24))))}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
