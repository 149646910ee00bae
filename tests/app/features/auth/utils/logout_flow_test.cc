/*
 * Runs the logout flow with replaceable steps and checks their order, which failures end it and
 * what state is left behind. Most tests put a recorder's steps into a provider container, start
 * the flow and pump until its outcome arrives. Others swap in one of the default steps, to see its
 * effect on the user or on a watched provider. The last test covers the opposite direction, where
 * signing up or in must also drop what an earlier session left.
 */
#include "app/features/auth/utils/logout_flow.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/notifiers/user_notifier.h"
#include "app/core/services/analytics_service.h"
#include "app/features/auth/notifiers/login_notifier.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Steps that record their order; `failing` names one that fails, `hanging` one that never
// answers.
struct Recorder {
  std::vector<std::string> calls;
  std::string failing;
  std::string hanging;

  // The returned step keeps a pointer to this recorder, which must therefore outlive the flow. The
  // name is recorded before the outcome is chosen, so failing and hanging steps appear in `calls`
  // too.
  LogoutStep step(const std::string& name) {
    return [this, name](ProviderContainer&, LogoutStepDone done) {
      calls.push_back(name);
      // Returning without calling `done` leaves the flow waiting.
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
    // Short enough to keep the hanging case quick, and well below the 3000 ms that `run` waits by
    // default.
    s.pushTokenTimeout = std::chrono::milliseconds(200);
    return s;
  }
};

// Returns an empty optional if the flow has not answered within the time limit, so callers must
// test for a value before they look at the outcome.
std::optional<Outcome<void>> run(Recorder& recorder, int timeoutMs = 3000) {
  ProviderContainer container({logoutStepsProvider.overrideWithValue(recorder.steps())});
  std::optional<Outcome<void>> result;
  performLogout(container, [&](Outcome<void> r) { result.emplace(std::move(r)); });
  test::pumpUntil([&] { return result.has_value(); }, timeoutMs);
  return result;
}

// "providers" appears twice: once before the push token is deleted and again after the sign-out.
TEST(LogoutFlowTest, StepsRunInTheirOrder) {
  Recorder recorder;
  auto result = run(recorder);
  ASSERT_TRUE(result && result->ok());
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"credentials", "notifications", "user", "providers", "push",
                                      "signOut", "providers"}));
}

// Failures of "notifications" and "push" are swallowed and the whole list still runs. Any other
// failing step is the last one recorded and makes the outcome a failure.
TEST(LogoutFlowTest, AFailureStopsTheRunExceptForTheBestEffortSteps) {
  struct Case {
    std::string failing;
    bool ok;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> all = {"credentials", "notifications", "user",     "providers",
                                        "push",        "signOut",       "providers"};
  // Leaves out the final "providers", which runs only after a successful sign-out.
  const std::vector<std::string> toSignOut(all.begin(), all.end() - 1);
  const Case cases[] = {
      {"credentials", false, {"credentials"}},
      {"notifications", true, all},
      {"user", false, {"credentials", "notifications", "user"}},
      {"providers", false, {"credentials", "notifications", "user", "providers"}},
      {"push", true, all},
      {"signOut", false, toSignOut},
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

// Uses the default step for clearing the user, with an analytics provider that throws. The throw
// must come back as a failed outcome, with the user still set and no later step run.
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
  // The replaced user step does not record itself, so the list ends with the step before it.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"credentials", "notifications"}));
  EXPECT_TRUE(container.read(userProvider).user.has_value());
}

TEST(LogoutFlowTest, AHangingPushTokenDeletionIsGivenUpAfterItsTimeLimit) {
  Recorder recorder;
  recorder.hanging = "push";
  const auto start = std::chrono::steady_clock::now();
  auto result = run(recorder);
  ASSERT_TRUE(result && result->ok());
  // Only the lower bound is checked, since a slow machine may take longer. It shows that the flow
  // waited for the push step instead of skipping it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(std::vector<std::string>(recorder.calls.end() - 2, recorder.calls.end()),
            (std::vector<std::string>{"signOut", "providers"}));
}

// A per-user provider that a screen watches: the portfolio selection, which a screen keeps alive
// (so it is built again at once whenever it is dropped).
struct WatchedSelection {
  // Holds a reference to the container and a subscription in it, so it must be destroyed before
  // the container. Declaring it after the container ensures that.
  explicit WatchedSelection(ProviderContainer& c)
      : container(c), keep(c.listen(selectedPortfolioIdProvider, [](const auto&) {})) {}
  void select(const std::string& id) { container.notifier(selectedPortfolioIdProvider).select(id); }
  std::optional<std::string> value() { return container.read(selectedPortfolioIdProvider); }
  ProviderContainer& container;
  ProviderSubscription keep;
};

// The first clearing removes "portfolio-1", then the sign-out step selects another id. Only the
// second clearing, after the sign-out, can remove that one, so an empty selection at the end
// proves that it ran.
TEST(LogoutFlowTest, WhatWasReadAgainBeforeTheCloudSignOutIsDroppedOnceItIsDone) {
  test::AuthTestEnv env;
  Recorder recorder;
  LogoutSteps steps = recorder.steps();
  steps.invalidatePerUserProviders = defaultLogoutSteps().invalidatePerUserProviders;
  // Built again after step 4 while the account was still signed in, it read that account's data.
  steps.signOut = [](ProviderContainer& container, LogoutStepDone done) {
    container.notifier(selectedPortfolioIdProvider).select("portfolio-of-the-last-account");
    done(Outcome<void>::success());
  };
  auto overrides = env.overrides();
  overrides.push_back(logoutStepsProvider.overrideWithValue(steps));
  ProviderContainer container(overrides);
  WatchedSelection selection(container);
  selection.select("portfolio-1");
  std::optional<Outcome<void>> result;
  performLogout(container, [&](Outcome<void> r) { result.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->ok());
  EXPECT_EQ(selection.value(), std::nullopt);
}

// Whatever was built while nobody was signed in, or for the one before, a sign-in starts over.
TEST(LogoutFlowTest, EverySignInStartsThePerUserProvidersOver) {
  test::AuthTestEnv env;
  ProviderContainer container(env.overrides());
  WatchedSelection selection(container);
  auto signedIn = [&](const AuthState& state) { return state.isAuthenticated(); };
  // These subscriptions hold both notifiers while their requests run.
  auto signup = container.listen(signupProvider, [](const AuthState&) {});
  auto login = container.listen(loginProvider, [](const AuthState&) {});

  selection.select("left-from-before");
  container.notifier(signupProvider).signup("asha@example.com", "Asha Rai", "secret-12");
  // This relies on the loading state being set before `signup` returns. Otherwise the wait would
  // end at once and the signed-in check below would fail.
  ASSERT_TRUE(test::pumpUntil([&] { return !container.read(signupProvider).isLoading(); }, 30000));
  ASSERT_TRUE(signedIn(container.read(signupProvider)));
  EXPECT_EQ(selection.value(), std::nullopt) << "after a sign-up";

  auto repo = container.read(authRepositoryProvider);
  // Signs out through the repository rather than the logout flow, so the logout steps cannot clear
  // the selection planted next.
  ASSERT_TRUE(test::awaitOutcome<void>([&](auto done) { repo->signOut(done); }).ok());
  selection.select("left-from-before");
  container.notifier(loginProvider).login("asha@example.com", "secret-12");
  ASSERT_TRUE(test::pumpUntil([&] { return !container.read(loginProvider).isLoading(); }, 30000));
  ASSERT_TRUE(signedIn(container.read(loginProvider)));
  EXPECT_EQ(selection.value(), std::nullopt) << "after a sign-in";
  EXPECT_EQ(container.read(userProvider).user->email, "asha@example.com");
}

}  // namespace
}  // namespace veltaro
