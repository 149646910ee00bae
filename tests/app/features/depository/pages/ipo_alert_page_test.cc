// The IPO alert page and the apply sheet under Xvfb against the sample backend: the sample
// issues by kind and stage, applying with two accounts (one refused), an incomplete login, the
// confirmation, a vault that cannot be read, and no secret in the log.
#include "app/features/depository/pages/ipo_alert_page.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/depository/repositories/apply_repository.h"
#include "backend/src/sample_ipo_issues.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/app/features/depository/pages/depository_page_env.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"
#include "tools/cloud_admin/ipo_pipeline_seed.h"

namespace veltaro {
namespace {

class IpoAlertPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLogger::setSinkForTesting(lines);
    ASSERT_TRUE(env.cloud.signUp("apply@example.com").ok());
    const auto written = seedIpoPipeline(cloudDatabaseFile(env.dir.path()), today);
    ASSERT_TRUE(written.ok() && written.value() > 0);
  }
  void TearDown() override { AppLogger::setSinkForTesting(nullptr); }

  std::vector<Override> overrides() { return test::depositoryOverrides(env, backend); }

  std::string addLogin(test::UiTester& t, const std::string& label, const CredentialFields& f) {
    auto added = test::awaitOutcome<std::shared_ptr<StoredCredential>>([&](auto done) {
      t.container()
          .read(credentialsRepositoryProvider)
          ->add(label, CredentialType::meroShare, f, done);
    });
    EXPECT_TRUE(added.ok());
    return added.ok() ? added.value()->credId : "";
  }
  IpoPipelineModel issue(const std::string& symbol) {
    for (const auto& m : sampleIpoPipeline(today))
      if (m.symbol == symbol) return m;
    ADD_FAILURE() << "no sample issue " << symbol;
    return {};
  }
  void shots(test::UiTester& t, const std::string& name) { test::themedShots(t, name); }

  const std::chrono::sys_days today = backend::localToday();
  test::AuthTestEnv env;
  test::SampleBackend backend{{"--market", "closed"}};
  std::shared_ptr<test::LogText> lines = std::make_shared<test::LogText>();
};

CredentialFields fields(const std::string& boid, const std::string& password) {
  return {{"dpId", "13700"},          {"username", "ram"}, {"password", password},
          {"transactionPin", "4321"}, {"crn", "CRN-7788"}, {"boid", boid}};
}

TEST_F(IpoAlertPageTest, ListsIssuesByKindAndStageAndAppliesWithTwoAccounts) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<IpoAlertPage>(), overrides());
  const auto hpa = issue("HPA");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(hpa.company + " (HPA)"); }, 20000));
  EXPECT_TRUE(t.hasText("Get notified for new IPO"));
  // Its switch only shows on: a click on the row leads nowhere.
  const std::string here = router().location();
  ASSERT_NE(t.find("ipo-notify"), nullptr);
  t.click(t.find("ipo-notify"));
  t.settle();
  EXPECT_EQ(router().location(), here);
  EXPECT_TRUE(t.hasText("Oversubscribed by 2.50 times"));
  EXPECT_FALSE(t.hasText(issue("LHA").company + " (MFA)"));
  EXPECT_TRUE(t.hasText(issue("LHA").company + " (LHA)"));  // local IPOs are on the IPO tab
  shots(t, "ipo-alerts-current");
  ASSERT_TRUE(t.tap("status-Upcoming"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Date not fixed yet"); }));
  EXPECT_FALSE(t.find("apply-HPB"));
  ASSERT_TRUE(t.tap("status-Closed"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(issue("HPC").company + " (HPC)"); }));
  EXPECT_TRUE(t.hasText(issue("HPF").company + " (HPF)"));
  ASSERT_TRUE(t.tap("Right"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Get notified for new Right"); }));
  EXPECT_TRUE(t.hasText(issue("RSC").company + " (RSC)"));
  shots(t, "ipo-alerts-closed-right");
  ASSERT_TRUE(t.tap("IPO"));
  ASSERT_TRUE(t.tap("status-Current"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("apply-HPA") != nullptr; }));

  const std::string mine = addLogin(t, "Mine", fields("1301000000000021", "Secr3t-pass"));
  const std::string dad = addLogin(t, "Dad", fields("1301000000000022", "wrong-password"));
  auto noCrn = fields("1301000000000023", "Other-pass");
  noCrn.erase("crn");
  addLogin(t, "Mum", noCrn);
  t.container().invalidate(credentialsProvider);

  ASSERT_TRUE(t.tap("apply-HPA"));
  if (!t.pumpUntil([&] { return t.hasText("Apply for HPA") && t.find("select-" + dad); }, 20000)) {
    std::string shown;
    for (const auto& s : t.texts()) shown += s + " | ";
    FAIL() << shown;
  }
  EXPECT_TRUE(t.hasText("Issue Price NPR 100  \u00B7  Min 10 units"));
  EXPECT_TRUE(t.hasText("Add CRN to use"));
  EXPECT_TRUE(t.hasText("Select an account"));
  ASSERT_TRUE(t.tap("select-" + mine));
  ASSERT_TRUE(t.tap("select-" + dad));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Apply to 2 accounts"); }));
  EXPECT_TRUE(t.hasText("2 accounts \u00B7 20 units"));
  EXPECT_TRUE(t.hasText("NPR 2000"));
  ASSERT_TRUE(t.enter("units-" + mine, "9"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Min 10"); }));
  ASSERT_TRUE(t.enter("units-" + mine, " 15 "));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Min 10") && t.hasText("NPR 2500"); }));
  shots(t, "ipo-apply-picker");
  ASSERT_TRUE(t.tap("apply-submit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Confirm application"); }));
  EXPECT_TRUE(t.hasText("Apply for HPA with 2 accounts \u00B7 25 units (NPR 2500)?"));
  ASSERT_TRUE(t.tap("Apply"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Applied to 1 of 2 accounts"); }, 30000));
  EXPECT_TRUE(t.hasText("Applied successfully"));
  EXPECT_TRUE(t.hasText("MeroShare login failed: invalid username or password"));
  EXPECT_TRUE(t.hasText("Open MeroShare website"));
  shots(t, "ipo-apply-results");
  ASSERT_TRUE(t.tap("Done"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Apply for HPA"); }));

  // Opened again, the sheet starts afresh; a vault it cannot read says so and can retry.
  const std::string key =
      CredentialsRepository::recordKey(env.cloud.auth().currentUser()->uid, dad);
  env.vault->failingKeys.insert(key);
  ASSERT_TRUE(t.tap("apply-HPA"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Could not read your saved logins"); }, 20000));
  env.vault->failingKeys.erase(key);
  ASSERT_TRUE(t.tap("Retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("select-" + dad) != nullptr; }));
  EXPECT_TRUE(t.hasText("Select an account"));
  ASSERT_TRUE(t.tap("apply-close"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Apply for HPA"); }));

  AppLogger::setSinkForTesting(nullptr);
  for (const std::string secret : {"Secr3t-pass", "wrong-password", "4321", "CRN-7788",
                                   "1301000000000021", "1301000000000022"})
    EXPECT_FALSE(lines->shows(secret)) << "a secret was logged: " << secret;
}

TEST_F(IpoAlertPageTest, WithoutAMeroShareLoginApplyNowLeadsToTheSavedLogins) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<IpoAlertPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto* list = t.container().read(credentialsProvider).data();
        return t.find("apply-HPA") != nullptr && list != nullptr;
      },
      20000));
  ASSERT_TRUE(t.tap("apply-HPA"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return AppSnackBar::currentMessage() == "Add a MeroShare login first"; }));
  ASSERT_TRUE(t.pumpUntil([&] { return router().location() == "/credentials"; }));
  EXPECT_FALSE(t.hasText("Apply for HPA"));
}

// On a phone the apply sheet opens at 85 % of the height, is dragged between 50 % and 95 %, and
// keeps the issue's title in view while the accounts scroll under it.
TEST_F(IpoAlertPageTest, PhoneApplySheetIsDraggedWithItsTitleInView) {
  test::UiTester t({.width = 900, .height = 800, .dark = true});
  t.mountPage(std::make_unique<IpoAlertPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("apply-HPA") != nullptr; }, 20000));
  std::string last;
  for (int i = 0; i < 4; ++i) {
    last = addLogin(t, "Login " + std::to_string(i),
                    fields("130100000000005" + std::to_string(i), "Secr3t-pass"));
  }
  t.container().invalidate(credentialsProvider);
  ASSERT_TRUE(t.tap("apply-HPA"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("select-" + last) != nullptr; }, 20000));
  t.settle();
  test::expectSheetOutline(t, false);
  test::expectSheetDrags(t, 0.85, 0.5, 0.95);
  t.settle();
  test::expectSheetHeaderInView(t, "Apply for HPA", 0.5, 0.95);
  t.screenshot("ipo-apply-phone-sheet");
}

// Fails every call the way the client reports a call that ran out of time.
class TimedOutFunctions : public CloudFunctions {
 public:
  void call(const std::string&, const CloudJson&, CloudCallback<CloudJson> done) override {
    ++calls;
    postToMainLoop([done] { done(CloudError{"deadline-exceeded", "Receive timeout"}); });
  }
  int calls = 0;
};

TEST_F(IpoAlertPageTest, AfterATimeOutTheSheetLeadsToMeroShareInsteadOfRetry) {
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  auto functions = std::make_shared<TimedOutFunctions>();
  auto list = overrides();
  list.push_back(
      applyRepositoryProvider.overrideWithValue(std::make_shared<ApplyRepository>(functions)));
  t.mountPage(std::make_unique<IpoAlertPage>(), list);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("apply-HPA") != nullptr; }, 20000));
  const std::string mine = addLogin(t, "Mine", fields("1301000000000041", "Secr3t-pass"));
  t.container().invalidate(credentialsProvider);
  ASSERT_TRUE(t.tap("apply-HPA"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("select-" + mine) != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("select-" + mine));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Apply to 1 account"); }));
  ASSERT_TRUE(t.tap("apply-submit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Confirm application"); }));
  ASSERT_TRUE(t.tap("Cancel"));  // nothing is sent without the confirmation
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Confirm application"); }));
  EXPECT_EQ(functions->calls, 0);
  ASSERT_TRUE(t.tap("apply-submit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Confirm application"); }));
  ASSERT_TRUE(t.tap("Apply"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Took too long. Check MeroShare manually."); }, 20000));
  EXPECT_EQ(functions->calls, 1);
  EXPECT_FALSE(t.find("apply-retry"));
  EXPECT_TRUE(t.hasText("Open MeroShare website"));
  EXPECT_TRUE(t.hasText("Close"));
  shots(t, "ipo-apply-timed-out");
}

}  // namespace
}  // namespace veltaro
