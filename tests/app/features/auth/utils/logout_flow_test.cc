#include "app/features/auth/utils/logout_flow.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/notifiers/user_notifier.h"
#include "app/core/services/analytics_service.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Steps that record their order; `failing` names one that fails, `hanging` one that never
// answers.
struct Recorder {
  std::vector<std::string> calls;
  std::string failing;
  std::string hanging;

  LogoutStep step(const std::string& name) {
    return [this, name](ProviderContainer&, LogoutStepDone done) {
      calls.push_back(name);
      if (name == hanging) return;
      if (name == failing) {
        done(Outcome<void>::failure(std::make_exception_ptr(std::runtime_error(name))));
      } else {
        done(Outcome<void>::success());
      }
    };
  }
  LogoutSteps steps() {
    LogoutSteps s;
    s.wipeCredentials = step("credentials");
    s.clearNotificationConfig = step("notifications");
    s.clearUser = step("user");
    s.invalidatePerUserProviders = step("providers");
    s.deletePushToken = step("push");
    s.signOut = step("signOut");
    s.pushTokenTimeout = std::chrono::milliseconds(200);
    return s;
  }
};

std::optional<Outcome<void>> run(Recorder& recorder, int timeoutMs = 3000) {
  ProviderContainer container({logoutStepsProvider.overrideWithValue(recorder.steps())});
  std::optional<Outcome<void>> result;
  performLogout(container, [&](Outcome<void> r) { result.emplace(std::move(r)); });
  test::pumpUntil([&] { return result.has_value(); }, timeoutMs);
  return result;
}

TEST(LogoutFlowTest, StepsRunInTheirOrder) {
  Recorder recorder;
  auto result = run(recorder);
  ASSERT_TRUE(result && result->ok());
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"credentials", "notifications", "user",
                                                      "providers", "push", "signOut"}));
}

TEST(LogoutFlowTest, AFailureStopsTheRunExceptForTheBestEffortSteps) {
  struct Case {
    std::string failing;
    bool ok;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> all = {"credentials", "notifications", "user",
                                        "providers",   "push",          "signOut"};
  const Case cases[] = {
      {"credentials", false, {"credentials"}},
      {"notifications", true, all},
      {"user", false, {"credentials", "notifications", "user"}},
      {"providers", false, {"credentials", "notifications", "user", "providers"}},
      {"push", true, all},
      {"signOut", false, all},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    recorder.failing = c.failing;
    auto result = run(recorder);
    ASSERT_TRUE(result.has_value()) << c.failing;
    EXPECT_EQ(result->ok(), c.ok) << c.failing;
    EXPECT_EQ(recorder.calls, c.calls) << c.failing;
  }
}

TEST(LogoutFlowTest, AUserThatCannotBeClearedStopsTheSignOut) {
  Recorder recorder;
  LogoutSteps steps = recorder.steps();
  steps.clearUser = defaultLogoutSteps().clearUser;
  ProviderContainer container({
      logoutStepsProvider.overrideWithValue(steps),
      analyticsServiceProvider.overrideWith(
          [](Ref&) -> AnalyticsService* { throw std::runtime_error("analytics down"); }),
  });
  UserModel user;
  user.uid = "u1";
  container.notifier(userProvider).setUser(user);
  std::optional<Outcome<void>> result;
  performLogout(container, [&](Outcome<void> r) { result.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->ok());
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"credentials", "notifications"}));
  EXPECT_TRUE(container.read(userProvider).user.has_value());
}

TEST(LogoutFlowTest, AHangingPushTokenDeletionIsGivenUpAfterItsTimeLimit) {
  Recorder recorder;
  recorder.hanging = "push";
  const auto start = std::chrono::steady_clock::now();
  auto result = run(recorder);
  ASSERT_TRUE(result && result->ok());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(recorder.calls.back(), "signOut");
}

}  // namespace
}  // namespace veltaro
