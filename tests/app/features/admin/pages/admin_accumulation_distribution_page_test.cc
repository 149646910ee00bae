// The recalculation page: against the sample backend an operator's run succeeds and a plain
// account's is refused by the backend; with calls the test answers, a timeframe runs once at a
// time, also when "Run All Timeframes" reaches one that runs.
#include "app/features/admin/pages/admin_accumulation_distribution_page.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/platform/cloud/id_token.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// An ID token of the sample backend's key, with the operator claim or without.
class Tokens : public IdTokenSource {
 public:
  Tokens(const test::SampleBackend& backend, bool admin) {
    id_token::Subject subject;
    subject.uid = admin ? "ops" : "plain";
    subject.email = subject.uid + "@example.com";
    subject.signInProvider = "password";
    if (admin) subject.customClaims = {{"admin", true}};
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Minted with the running backend's own key and stamped with the current time, since the
    // backend judges the caller by this token.
    token_ = id_token::mint(backend.idTokenKey(), "veltaro-embedded", subject, now).token;
  }
  // Answers before it returns and ignores the flag, so a caller that asks twice gets the same
  // token.
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    done(token_);
  }

 private:
  std::string token_;
};

// Calls kept for the test to answer.
class HeldFunctions : public CloudFunctions {
 public:
  // One kept call. An empty `done` marks it as answered; the entry itself stays in `calls`, so the
  // indexes the test reads keep their meaning.
  struct Call {
    std::string timeframe;
    CloudCallback<CloudJson> done;
  };
  // Goes through callWith with default options, so a call is recorded whichever way the page sends
  // it.
  void call(const std::string& name, const CloudJson& data,
            CloudCallback<CloudJson> done) override {
    callWith(name, data, {}, std::move(done));
  }
  // Nothing is answered here: the run stays pending until the test calls answer(), which is what
  // lets it look at the page in between.
  void callWith(const std::string&, const CloudJson& data, const CallOptions& options,
                CloudCallback<CloudJson> done) override {
    // Pushed together with the call, so timeouts[i] belongs to calls[i].
    timeouts.push_back(options.timeout);
    calls.push_back({data.value("timeframe", ""), std::move(done)});
  }
  // Answers the pending call of `timeframe` with success.
  bool answer(const std::string& timeframe, int entries) {
    // Takes the oldest unanswered call of that timeframe and skips answered ones. False means none
    // was pending, which the tests use as proof that a call was not sent yet.
    for (auto it = calls.begin(); it != calls.end(); ++it) {
      if (it->timeframe != timeframe || !it->done) continue;
      // The callback is moved out and its entry cleared before it runs: it may start the next run,
      // which appends to `calls` and can move the vector's storage. `it` must not be touched after
      // the call, hence the return straight after it.
      auto done = std::move(it->done);
      it->done = nullptr;
      done(CloudJson{{"success", true}, {"entries_count", entries}});
      return true;
    }
    return false;
  }
  std::vector<Call> calls;
  std::vector<std::chrono::milliseconds> timeouts;
};

// Copies the environment's services and swaps the functions alone, so the page keeps the embedded
// cloud for the rest.
std::vector<Override> withFunctions(test::AuthTestEnv& env, std::shared_ptr<CloudFunctions> f) {
  CloudServices services = env.cloud.services;
  services.functions = std::move(f);
  return {cloudServicesProvider.overrideWithValue(services)};
}

std::shared_ptr<CloudFunctions> backendFunctions(const test::SampleBackend& backend, bool admin) {
  FunctionsSettings settings;
  settings.projectId = kCloudProjectId;
  // The project and the region are part of the origin's path: base URL, "/", project, "/", region.
  settings.origin = backend.baseUrl() + "/" + kCloudProjectId + "/" + kCloudFunctionsRegion;
  return std::make_shared<HttpsCloudFunctions>(settings, std::make_shared<Tokens>(backend, admin));
}

bool showsPrefix(test::UiTester& t, const std::string& prefix) {
  // rfind with position 0 can match at the start only, so this is a prefix test. It serves texts
  // whose tail varies, such as the number of entries after "Success: ".
  for (const auto& s : t.texts())
    if (s.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(AdminAccDistPage, TheBackendRecalculatesForAnOperatorAndRefusesAPlainAccount) {
  test::SampleBackend backend({"--market", "closed"});
  test::AuthTestEnv env;
  {
    // This tester lives in its own block, so the operator's page is gone before the plain
    // account's is mounted; the backend and the environment outlive both.
    test::UiTester t({.width = 1280, .height = 1000, .dark = false});
    t.mountPage(std::make_unique<AdminAccumulationDistributionPage>(),
                withFunctions(env, backendFunctions(backend, true)));
    EXPECT_TRUE(t.hasText("Acc/Dist Data Management"));
    EXPECT_TRUE(t.hasText("Last 7 market days"));
    ASSERT_TRUE(t.tap("acc-dist-run-1_week"));
    ASSERT_TRUE(t.pumpUntil([&] { return showsPrefix(t, "Success: "); }, 120000));
    // The outcome also appears in a line that starts with the timeframe's label, apart from the
    // card's own "Success: ".
    EXPECT_TRUE(showsPrefix(t, "1 Week: "));
    t.screenshot("admin-acc-dist-light-1280");
    t.setDark(true);
    t.resize(900, 1000);
    t.screenshot("admin-acc-dist-dark-900");
  }
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  t.mountPage(std::make_unique<AdminAccumulationDistributionPage>(),
              withFunctions(env, backendFunctions(backend, false)));
  // The page is mounted without a gate and its button works for a plain account too, so the
  // refusal below has to come from the backend's answer.
  ASSERT_TRUE(t.tap("acc-dist-run-1_day"));
  ASSERT_TRUE(t.pumpUntil([&] { return showsPrefix(t, "Error: [permission-denied]"); }, 60000));
  EXPECT_TRUE(showsPrefix(t, "1 Day: Error - [permission-denied]"));
  t.screenshot("admin-acc-dist-refused-light-900");
}

TEST(AdminAccDistPage, ATimeframeRunsOnceAtATime) {
  test::AuthTestEnv env;
  auto functions = std::make_shared<HeldFunctions>();
  test::UiTester t({.width = 1280, .height = 1000, .dark = true});
  t.mountPage(std::make_unique<AdminAccumulationDistributionPage>(), withFunctions(env, functions));
  ASSERT_TRUE(t.tap("acc-dist-run-all"));
  t.frame();
  // Run All sends one call and waits: with seven timeframes to go, one call is out after the first
  // frame.
  ASSERT_EQ(functions->calls.size(), 1u);
  EXPECT_EQ(functions->calls[0].timeframe, "1_day");
  // 600000 ms, ten minutes, is the time the page allows one recalculation.
  EXPECT_EQ(functions->timeouts[0], std::chrono::milliseconds(600000));
  EXPECT_TRUE(t.hasText("Running..."));
  EXPECT_FALSE(t.tap("acc-dist-run-all"));  // grey while anything runs
  // Another card's Run starts at once; its own Run is gone while it runs.
  ASSERT_TRUE(t.tap("acc-dist-run-1_week"));
  t.frame();
  ASSERT_EQ(functions->calls.size(), 2u);
  EXPECT_EQ(t.find("acc-dist-run-1_week"), nullptr);

  ASSERT_TRUE(functions->answer("1_day", 10));
  t.frame();
  // The three are 1_day, 1_week from its own card, and 3_day, which Run All sent once the day was
  // answered.
  ASSERT_EQ(functions->calls.size(), 3u);
  EXPECT_EQ(functions->calls[2].timeframe, "3_day");
  ASSERT_TRUE(functions->answer("3_day", 30));
  t.frame();
  // Run All reaches the week that runs: it waits for that run rather than sending another.
  EXPECT_EQ(functions->calls.size(), 3u);
  // Ends the run started from the card, and with it the wait of Run All, which goes on to the
  // month without sending the week again.
  ASSERT_TRUE(functions->answer("1_week", 70));
  t.frame();
  ASSERT_EQ(functions->calls.size(), 4u);
  EXPECT_EQ(functions->calls[3].timeframe, "1_month");
  EXPECT_TRUE(t.hasText("Success: 70 entries processed"));
  // answer() fails unless the timeframe is pending, so each of these must have been sent by the
  // frame after the previous answer.
  for (const char* tf : {"1_month", "3_month", "6_month", "1_year"}) {
    ASSERT_TRUE(functions->answer(tf, 1)) << tf;
    t.frame();
  }
  // Three calls before the week's answer, the month after it, then three more: seven in total, one
  // for each timeframe.
  EXPECT_EQ(functions->calls.size(), 7u);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Run All Timeframes"); }));
  t.screenshot("admin-acc-dist-all-dark-1280");
}

}  // namespace
}  // namespace veltaro
