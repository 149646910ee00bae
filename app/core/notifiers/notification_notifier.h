#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/state/provider.h"

namespace veltaro {

class PushNotificationService;

// The notification configuration as the alert switches see it. Nothing on this build fills it:
// push messaging is off on Linux, so it keeps its first value.
struct NotificationState {
  std::optional<nlohmann::json> config;
  bool isLoading = false;
  bool isInitialized = false;
  std::optional<std::string> error;

  bool operator==(const NotificationState&) const = default;
  // "NotificationState(config: ..., isLoading: ..., isInitialized: ..., error: ...)".
  std::string toString() const;
};

class NotificationNotifier : public Notifier<NotificationState> {
 public:
  explicit NotificationNotifier(PushNotificationService& push) : push_(push) {}
  NotificationState build() override { return {}; }

  // Sign-out: clears the push service's topics and saved preferences, then resets the state.
  // Never fails; a failure is logged and leaves the state as it was.
  void clear(std::function<void()> done = {});

 private:
  PushNotificationService& push_;
};

extern const NotifierProvider<NotificationNotifier> notificationProvider;

}  // namespace veltaro
