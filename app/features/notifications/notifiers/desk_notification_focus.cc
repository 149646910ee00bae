/*
 * Resets the desktop inbox's focus id to none and defines the provider through which that id is
 * shared.
 */
#include "app/features/notifications/notifiers/desk_notification_focus.h"

namespace veltaro {

void DeskNotificationFocusNotifier::clear() {
  if (!state().has_value()) return;
  static const std::optional<std::string> kNone;
  setState(kNone);
}

const NotifierProvider<DeskNotificationFocusNotifier> deskNotificationFocusProvider(
    "deskNotificationFocusProvider");

}  // namespace veltaro
