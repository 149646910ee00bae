#include "app/core/notifiers/notification_notifier.h"

#include "app/core/services/app_logger.h"
#include "app/core/services/push_notification_service.h"

namespace veltaro {

std::string NotificationState::toString() const {
  auto flag = [](bool v) { return v ? "true" : "false"; };
  return "NotificationState(config: " + (config ? config->dump() : std::string("null")) +
         ", isLoading: " + flag(isLoading) + ", isInitialized: " + flag(isInitialized) +
         ", error: " + error.value_or("null") + ")";
}

void NotificationNotifier::clear(std::function<void()> done) {
  try {
    push_.clearNotificationConfig();
    if (mounted()) {
      setState({});
      AppLogger::i("Notification config cleared");
    }
  } catch (...) {
    AppLogger::e("Error clearing notification config", std::current_exception());
  }
  if (done) done();
}

const NotifierProvider<NotificationNotifier> notificationProvider("notificationProvider", {}, [] {
  return std::make_unique<NotificationNotifier>(PushNotificationService::instance());
});

}  // namespace veltaro
