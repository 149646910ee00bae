// The facade over cloud messaging and the notification permission. This platform has neither a
// messaging client nor a permission facility: their calls fail and the failure handling applies.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

enum class NotificationPermissionState {
  granted,
  denied,
  permanentlyDenied,
  provisional,
  notAsked
};

enum class MessagingAuthorization { authorized, denied, notDetermined, provisional };
enum class PermissionStatus {
  granted,
  denied,
  permanentlyDenied,
  restricted,
  limited,
  provisional,
  other
};

// The cloud messaging client (each call throws on failure).
class MessagingClient {
 public:
  virtual ~MessagingClient() = default;
  virtual MessagingAuthorization notificationSettings() = 0;
  virtual MessagingAuthorization requestPermission() = 0;
  virtual void setForegroundPresentation() = 0;
  virtual void unsubscribeFromTopic(const std::string& topic) = 0;
  virtual void deleteToken() = 0;
};

// The platform's permission facility (each call throws on failure).
class PermissionFacility {
 public:
  virtual ~PermissionFacility() = default;
  virtual PermissionStatus notificationStatus() = 0;
  virtual bool openAppSettings() = 0;
};

class PushNotificationService {
 public:
  static PushNotificationService& instance();
  PushNotificationService(std::shared_ptr<MessagingClient> messaging,
                          std::shared_ptr<PermissionFacility> permissions);

  NotificationPermissionState checkPermissionState();
  // True when allowed (or provisionally); a failure of the messaging service is thrown.
  bool requestPermission();
  bool openSystemSettings();
  void unsubscribeFromTopic(const std::string& topic);
  // Unsubscribes every topic, saves the empty list and drops the saved preferences; never fails.
  void clearNotificationConfig();
  // Deletes the device's messaging token; a failure is thrown.
  void deleteToken();

  const std::vector<std::string>& subscribedTopics() const { return topics_; }

 private:
  std::shared_ptr<MessagingClient> messaging_;
  std::shared_ptr<PermissionFacility> permissions_;
  std::vector<std::string> topics_;
  std::optional<nlohmann::json> preferences_;
};

// The notification settings' storage service; it has no operations of its own here.
class NotificationStorageService {};
extern const Provider<std::shared_ptr<NotificationStorageService>>
    notificationStorageServiceProvider;

}  // namespace veltaro
