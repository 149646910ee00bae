#include "app/core/services/app_update_service.h"

#include <gtest/gtest.h>

#include "app/core/services/push_notification_service.h"
#include "app/core/state/main_loop.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

TEST(AppUpdate, StoreVersionComparison) {
  EXPECT_TRUE(isStoreVersionNewer("1.10.0", "1.9.9"));
  EXPECT_FALSE(isStoreVersionNewer("2.0.0+45", "2.0.0"));
  EXPECT_TRUE(isStoreVersionNewer("2.0.0-beta", "1.9"));
  EXPECT_TRUE(isStoreVersionNewer("latest", "1.2.0"));
  EXPECT_FALSE(isStoreVersionNewer("1.2", "1.2.0"));
}

TEST(AppUpdate, DesktopManifest) {
  auto check = [](nlohmann::json manifest) { return desktopUpdateFromManifest("1.4.0", manifest); };
  const std::string url = "https://example.com/veltaro.deb";
  EXPECT_FALSE(check({{"linuxVersion", "v1.4.0+7"}, {"linuxUrl", url}}));
  EXPECT_EQ(check({{"linuxVersion", "1.4.1"}, {"linuxUrl", url}, {"notes", " Fixes \n"}}),
            (DesktopUpdateInfo{"1.4.0", "1.4.1", "Fixes", url}));
  EXPECT_FALSE(check({{"linuxVersion", "1.4"}, {"linuxUrl", url}}));
  EXPECT_EQ(check({{"version", "2.0"}, {"linuxVersion", " "}, {"linuxUrl", url}})->latest, "2.0");
  EXPECT_FALSE(check({{"version", "2.0"}}));  // no download link
  EXPECT_FALSE(check({{"version", "2.0"}, {"linuxUrl", "http://example.com/veltaro.deb"}}));
  EXPECT_THROW(check(nlohmann::json::array()), std::runtime_error);
  EXPECT_THROW(check({{"version", 2}, {"linuxUrl", url}}), std::runtime_error);
}

TEST(AppUpdate, DesktopCheckAnswersOnceEvenWhenTheCallerThrows) {
  const std::string manifest =
      R"({"linuxVersion": "999.0.0", "linuxUrl": "https://example.com/veltaro.zip"})";
  std::vector<std::exception_ptr> escaped;
  setUncaughtErrorHandler([&](std::exception_ptr e) { escaped.push_back(e); });
  struct Case {
    DesktopUpdateService::ManifestFetch fetch;
    bool found;
  };
  const Case cases[] = {
      {[&](const std::string&) { return manifest; }, true},
      {[](const std::string&) -> std::string { throw std::runtime_error("no network"); }, false},
      {[](const std::string&) { return std::string("not json"); }, false},
  };
  for (const Case& c : cases) {
    DesktopUpdateService service("https://example.com/version.json", c.fetch);
    std::vector<bool> calls;
    service.checkForUpdate([&](std::optional<DesktopUpdateInfo> info) {
      calls.push_back(info.has_value());
      throw std::runtime_error("the caller failed");
    });
    // A second answer would come in the same turn as the first.
    ASSERT_TRUE(test::pumpUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<bool>{c.found});
  }
  EXPECT_EQ(escaped.size(), 3u);
  setUncaughtErrorHandler({});
}

class CountingLookup : public StoreLookup {
 public:
  int lookups = 0;
  StoreLookupResult result;
  StoreLookupResult lookup() override {
    ++lookups;
    return result;
  }
  void openStore() override {}
};

TEST(AppUpdate, ChecksShareTheOneInFlightAndGoStaleAfterSixHours) {
  auto lookup = std::make_shared<CountingLookup>();
  lookup->result = {"1.1.0", "1.0.0", "", false};
  auto now = std::chrono::steady_clock::time_point{};
  AppUpdateService service(lookup, [&] { return now; });
  EXPECT_TRUE(service.isStale());
  int answers = 0;
  service.checkForUpdate([&](std::optional<AppUpdateInfo> i) { answers += i.has_value(); });
  service.checkForUpdate([&](std::optional<AppUpdateInfo> i) { answers += i.has_value(); });
  ASSERT_TRUE(test::pumpUntil([&] { return answers == 2; }));
  EXPECT_EQ(lookup->lookups, 1);
  now += std::chrono::hours(5) + std::chrono::minutes(59);
  EXPECT_FALSE(service.isStale());
  now += std::chrono::minutes(1) + std::chrono::seconds(1);
  EXPECT_TRUE(service.isStale());
}

class FailingMessaging : public MessagingClient {
 public:
  MessagingAuthorization settings = MessagingAuthorization::denied;
  bool fail = false;
  MessagingAuthorization notificationSettings() override {
    if (fail) throw std::runtime_error("down");
    return settings;
  }
  MessagingAuthorization requestPermission() override {
    return MessagingAuthorization::provisional;
  }
  void setForegroundPresentation() override {}
  void unsubscribeFromTopic(const std::string&) override {}
  void deleteToken() override {}
};

class FixedPermissions : public PermissionFacility {
 public:
  std::optional<PermissionStatus> status;
  PermissionStatus notificationStatus() override {
    if (!status) throw std::runtime_error("no facility");
    return *status;
  }
  bool openAppSettings() override { throw std::runtime_error("no settings"); }
};

TEST(PushNotifications, PermissionState) {
  auto messaging = std::make_shared<FailingMessaging>();
  auto permissions = std::make_shared<FixedPermissions>();
  PushNotificationService push(messaging, permissions);
  permissions->status = PermissionStatus::permanentlyDenied;
  EXPECT_EQ(push.checkPermissionState(), NotificationPermissionState::permanentlyDenied);
  permissions->status = PermissionStatus::denied;
  EXPECT_EQ(push.checkPermissionState(), NotificationPermissionState::denied);
  messaging->fail = true;
  permissions->status.reset();
  EXPECT_EQ(push.checkPermissionState(), NotificationPermissionState::notAsked);
  EXPECT_TRUE(push.requestPermission());
  EXPECT_FALSE(push.openSystemSettings());
  // On this platform nothing answers: not asked, and errors reach the callers that expect them.
  EXPECT_EQ(PushNotificationService::instance().checkPermissionState(),
            NotificationPermissionState::notAsked);
  EXPECT_THROW(PushNotificationService::instance().deleteToken(), std::runtime_error);
}

}  // namespace
}  // namespace veltaro
