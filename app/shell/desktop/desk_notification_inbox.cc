/*
 * Connects the notifications feature to the shell by registering two callbacks, which the
 * notifications controller looks up each time it opens a notification or receives new ones.
 */
#include "app/shell/desktop/desk_notification_inbox.h"

#include "app/features/notification_views/utils/notification_routing.h"
#include "app/features/notifications/notifiers/paginated_notifications.h"
#include "app/shell/desktop/desk_notifications_controller.h"

namespace veltaro {

void installNotificationInbox() {
  setDeskInboxHooks({
      .openTarget = [](ProviderContainer&,
                       const AppNotification& n) { return deskOpenNotificationTarget(n); },
      .refreshList =
          [](ProviderContainer& container) {
            // Asking for the notifier of a list that does not exist yet would create it.
            if (!container.exists(paginatedNotificationsProvider)) return;
            container.notifier(paginatedNotificationsProvider).refresh();
          },
  });
}

}  // namespace veltaro
