#include "app/core/services/push_notification_service.h"

#include <cstdio>
#include <stdexcept>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/box_cache_service.h"

namespace veltaro {

namespace {

class NoMessaging final : public MessagingClient {
 public:
  MessagingAuthorization notificationSettings() override { fail(); }
  MessagingAuthorization requestPermission() override { fail(); }
  void setForegroundPresentation() override { fail(); }
  void unsubscribeFromTopic(const std::string&) override { fail(); }
  void deleteToken() override { fail(); }

 private:
  // Being noreturn lets the overrides that must return a value end with this call and no return
  // statement.
  [[noreturn]] static void fail() {
    throw std::runtime_error("cloud messaging is not available on this platform");
  }
};

class NoPermissions final : public PermissionFacility {
 public:
  PermissionStatus notificationStatus() override {
    throw std::runtime_error("notification permissions are not available on this platform");
  }
  bool openAppSettings() override {
    throw std::runtime_error("app settings are not available on this platform");
  }
};

void printError(const char* prefix, const std::exception_ptr& e) {
  std::fprintf(stderr, "%s%s\n", prefix, describeError(e).c_str());
}

}  // namespace

// The instance is allocated once and never deleted, so it stays usable while other static objects
// are torn down at exit.
PushNotificationService& PushNotificationService::instance() {
  static PushNotificationService* const service = new PushNotificationService(
      std::make_shared<NoMessaging>(), std::make_shared<NoPermissions>());
  return *service;
}

PushNotificationService::PushNotificationService(std::shared_ptr<MessagingClient> messaging,
                                                 std::shared_ptr<PermissionFacility> permissions)
    : messaging_(std::move(messaging)), permissions_(std::move(permissions)) {}

// Messaging's answer decides alone unless it is denied; then the permission facility refines it.
// Only when messaging throws does the second switch below run, with the facility as the sole
// source. If that throws too, the result is notAsked.
NotificationPermissionState PushNotificationService::checkPermissionState() {
  try {
    switch (messaging_->notificationSettings()) {
      case MessagingAuthorization::authorized:
        return NotificationPermissionState::granted;
      case MessagingAuthorization::notDetermined:
        return NotificationPermissionState::notAsked;
      case MessagingAuthorization::provisional:
        return NotificationPermissionState::provisional;
      case MessagingAuthorization::denied:
        break;
    }
    try {
      // Messaging has already said denied, so only two answers soften the result: granted and
      // plain denied. The rest, and a failure of the facility, count as permanentlyDenied.
      switch (permissions_->notificationStatus()) {
        case PermissionStatus::granted:
          return NotificationPermissionState::granted;
        case PermissionStatus::denied:
          return NotificationPermissionState::denied;
        default:
          return NotificationPermissionState::permanentlyDenied;
      }
    } catch (...) {
      // Returning here keeps a failed facility from being asked a second time by the fallback
      // below.
      return NotificationPermissionState::permanentlyDenied;
    }
  } catch (...) {
    printError("checkPermissionState error: ", std::current_exception());
  }
  try {
    switch (permissions_->notificationStatus()) {
      case PermissionStatus::granted:
        return NotificationPermissionState::granted;
      case PermissionStatus::limited:
      case PermissionStatus::provisional:
        return NotificationPermissionState::provisional;
      case PermissionStatus::permanentlyDenied:
      case PermissionStatus::restricted:
        return NotificationPermissionState::permanentlyDenied;
      case PermissionStatus::denied:
        return NotificationPermissionState::denied;
      case PermissionStatus::other:
        break;
    }
  } catch (...) {
  }
  return NotificationPermissionState::notAsked;
}

bool PushNotificationService::requestPermission() {
  const MessagingAuthorization answer = messaging_->requestPermission();
  // Runs whatever the user answered, so a failure here is thrown even after permission was given.
  messaging_->setForegroundPresentation();
  return answer == MessagingAuthorization::authorized ||
         answer == MessagingAuthorization::provisional;
}

bool PushNotificationService::openSystemSettings() {
  try {
    return permissions_->openAppSettings();
  } catch (...) {
    printError("openAppSettings error: ", std::current_exception());
    return false;
  }
}

void PushNotificationService::unsubscribeFromTopic(const std::string& topic) {
  messaging_->unsubscribeFromTopic(topic);
}

void PushNotificationService::clearNotificationConfig() {
  try {
    // With no topics the loop makes no call, so the stored entries below are reset even where
    // messaging is unavailable.
    for (const std::string& topic : topics_) messaging_->unsubscribeFromTopic(topic);
  } catch (...) {
    printError("Error clearing notification config: ", std::current_exception());
    // Leaving early keeps topics_ whole, including topics already unsubscribed in this run, so a
    // later call goes through all of them again.
    return;
  }
  topics_.clear();
  // Without a metadata box only the copies in memory are reset.
  if (std::shared_ptr<Box> box = BoxCacheService::metadataBox()) {
    box->put("subscribed_topics", nlohmann::json::array());
    box->remove("notification_preferences");
  }
  preferences_.reset();
}

void PushNotificationService::deleteToken() {
  messaging_->deleteToken();
}

const Provider<std::shared_ptr<NotificationStorageService>> notificationStorageServiceProvider(
    "notificationStorageServiceProvider", [](Ref& ref) {
      // The watched client is not handed on; the storage service is built without arguments.
      ref.watch(veltaroApiClientProvider);
      return std::make_shared<NotificationStorageService>();
    });

}  // namespace veltaro
