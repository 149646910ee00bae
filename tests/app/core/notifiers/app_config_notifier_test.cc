/*
 * Checks how the app configuration is loaded from and saved to the app_config/settings document,
 * using the real repository on a cloud test environment. A test writes the document directly,
 * load() builds a new provider container and waits for its state, and save() goes through the
 * notifier. Saving needs the admin claim that SetUp grants, and one test withdraws it to see a
 * refusal.
 */
#include "app/core/notifiers/app_config_notifier.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/repositories/app_config_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

class AppConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud = std::make_unique<test::CloudEnv>(dir.path());
    // The account must exist before the claim can be attached to it, and a token is requested
    // after the claim changes, as the refusal test does again.
    ASSERT_TRUE(cloud->signUp("operator@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(dir.path()), "operator@example.com", true).ok());
    ASSERT_TRUE(cloud->token(true).ok());
  }

  // A fresh provider scope, as after a restart; waits for the first load.
  const AppConfigState& load() {
    // The subscription belongs to the old container, so it is closed before that container is
    // replaced.
    sub.close();
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        appConfigRepositoryProvider.overrideWith([this](Ref&) {
          return std::make_shared<AppConfigRepository>(cloud->services.documents);
        }),
    });
    sub = container->listen(appConfigProvider, [](const AppConfigState&) {});
    // The load finishes on a later main-loop turn, so the loading state can still be seen here.
    EXPECT_TRUE(container->read(appConfigProvider).isLoading);
    EXPECT_TRUE(test::pumpUntil([&] { return !container->read(appConfigProvider).isLoading; }));
    // The result must not be kept across another load(), which replaces the container.
    return container->read(appConfigProvider);
  }
  bool save(const AppConfigModel& config) {
    // Empty until the callback runs, which keeps "no answer yet" apart from an answer of false.
    std::optional<bool> saved;
    container->notifier(appConfigProvider).updateConfig(config, [&](bool ok) { saved = ok; });
    EXPECT_TRUE(test::pumpUntil([&] { return saved.has_value(); }));
    return saved.value_or(false);
  }

  // Members are destroyed in reverse order, so the directory outlasts the cloud environment, the
  // container and the subscription.
  test::TempDir dir;
  std::unique_ptr<test::CloudEnv> cloud;
  std::unique_ptr<ProviderContainer> container;
  ProviderSubscription sub;
};

TEST_F(AppConfigTest, MissingOrPartialDocumentsReadAsEmptyTexts) {
  EXPECT_EQ(load(), (AppConfigState{AppConfigModel::empty(), false, std::nullopt}));

  ASSERT_TRUE(cloud->set("app_config/settings", {{"appName", "Veltaro"}}).ok());
  AppConfigModel onlyName;
  onlyName.appName = "Veltaro";
  EXPECT_EQ(load().config, onlyName);

  // ISO text in place of a time stamp is still read.
  ASSERT_TRUE(cloud->set("app_config/settings", {{"updatedAt", "2026-01-02T03:04:05Z"}}).ok());
  ASSERT_TRUE(load().config->updatedAt.has_value());
  // 2026-01-02T03:04:05Z is 1,767,323,045 seconds after the epoch, here in microseconds.
  EXPECT_EQ(load().config->updatedAt->microsecondsSinceEpoch, 1'767'323'045'000'000);

  // A non-text value under a text key: the empty configuration and the error.
  ASSERT_TRUE(cloud->set("app_config/settings", {{"contactNumber", 9800}}).ok());
  const AppConfigState& failed = load();
  EXPECT_EQ(failed.config, AppConfigModel::empty());
  ASSERT_TRUE(failed.error.has_value());
  // The error names the offending key, so a bad document can be traced to its field.
  EXPECT_NE(failed.error->find("contactNumber"), std::string::npos);
}

TEST_F(AppConfigTest, SavingMergesAndStampsTheServerTime) {
  ASSERT_TRUE(cloud->set("app_config/settings", {{"appName", "Veltaro"}, {"legacyKey", 1}}).ok());
  load();
  AppConfigModel blank;
  ASSERT_TRUE(save(blank));
  EXPECT_EQ(container->read(appConfigProvider),
            (AppConfigState{blank, false, std::nullopt}));  // the record given, not read back
  CloudJson stored = cloud->get("app_config/settings").value().data;
  EXPECT_EQ(stored["appName"], "");
  EXPECT_EQ(stored["aboutContent"], "");
  // A key the model does not know survives the save, which shows that the document is merged and
  // not replaced.
  EXPECT_EQ(stored["legacyKey"], 1);
  EXPECT_TRUE(Timestamp::fromJson(stored["updatedAt"]).has_value());

  // A refused save keeps the held configuration and reports false.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(dir.path()), "operator@example.com", false).ok());
  ASSERT_TRUE(cloud->token(true).ok());
  AppConfigModel named;
  named.appName = "Other";
  EXPECT_FALSE(save(named));
  // The held value is still the blank record from the save that succeeded, not the refused one.
  EXPECT_EQ(container->read(appConfigProvider).config, blank);
  EXPECT_TRUE(container->read(appConfigProvider).error.has_value());
}

TEST(AppConfigModel, RoundTripsAndWritesEveryKey) {
  AppConfigModel config;
  config.contactNumber = "01-5555555";
  config.aboutContent = "About";
  config.updatedAt = DateTime::fromMicros(1'700'000'000'000'000);
  EXPECT_EQ(AppConfigModel::fromJson(config.toJson()), config);
  // Three fields were set, yet all ten keys are written, so saving an emptied field overwrites its
  // old text.
  EXPECT_EQ(config.toJson().size(), 10u);
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the rest
  // of the text free.
  EXPECT_EQ(
      config.toString().rfind("AppConfigModel(contactNumber: 01-5555555, contactEmail: , ", 0), 0u);
}

}  // namespace
}  // namespace veltaro
