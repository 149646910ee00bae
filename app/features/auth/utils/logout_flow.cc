/*
 * Runs sign-out as a chain of closures: each stage starts its step and passes the following stage
 * as the callback, so performLogout() builds the chain from the last stage back to the first. The
 * steps are read from a provider as a struct of functions, and each reports through an
 * Outcome<void>. Steps that finish synchronously post their answer to the main loop instead of
 * calling back directly. The reset of the per-user providers is shared: sign-out runs it twice,
 * and setSignedInUser() runs it before it stores the user.
 */
#include "app/features/auth/utils/logout_flow.h"

#include <memory>

#include "app/core/notifiers/notification_notifier.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/push_notification_service.h"
#include "app/core/state/timer_source.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/auth/notifiers/credentials_notifier.h"

namespace veltaro {

namespace {

// Posts the success instead of calling `done` at once, so a step that is already finished still
// answers after its own call has returned, and the next stage does not run nested inside it.
void succeedLater(const LogoutStepDone& done) {
  postToMainLoop([done] { done(Outcome<void>::success()); });
}

// Step 5 with its time limit: whichever comes first, the step's answer or the timer.
void deletePushTokenBounded(ProviderContainer& container, const LogoutSteps& steps,
                            std::function<void()> next) {
  // Shared by the timer and the step's callback: the first to run sets it and the other returns at
  // once, so `next` runs a single time and sign-out cannot start twice.
  auto finished = std::make_shared<bool>(false);
  auto timers = TimerSource::app();
  // The id is stored before the step starts, so even a step that answers at once cancels the right
  // timer.
  auto timer = std::make_shared<TimerSource::TimerId>(0);
  *timer = timers->startTimer(steps.pushTokenTimeout, [finished, next] {
    if (*finished) return;
    *finished = true;
    AppLogger::w("Push token delete skipped during logout");
    next();
  });
  steps.deletePushToken(container, [finished, timers, timer, next](Outcome<void> result) {
    if (*finished) return;
    *finished = true;
    timers->cancelTimer(*timer);
    if (!result.ok()) AppLogger::w("Push token delete skipped during logout", result.error());
    next();
  });
}

}  // namespace

void resetPerUserProviders(ProviderContainer& container) {
  for (const PerUserProvider& p : perUserProviders()) {
    // An entry may carry a provider, a family or both; a null pointer is skipped.
    if (p.provider) container.invalidate(*p.provider);
    if (p.family) container.invalidate(*p.family);
  }
}

void setSignedInUser(Ref& ref, const UserModel& user) {
  resetPerUserProviders(ref.container());
  ref.notifier(userProvider).setUser(user);
}

LogoutSteps defaultLogoutSteps() {
  LogoutSteps steps;
  steps.wipeCredentials = [](ProviderContainer& container, LogoutStepDone done) {
    container.read(credentialsRepositoryProvider)->wipeForCurrentUser(std::move(done));
  };
  steps.clearNotificationConfig = [](ProviderContainer& container, LogoutStepDone done) {
    container.notifier(notificationProvider).clear([done] { succeedLater(done); });
  };
  steps.clearUser = [](ProviderContainer& container, LogoutStepDone done) {
    // A failure here stops the sign-out (the user is still held).
    try {
      container.notifier(userProvider).clearUser([done](Outcome<void> result) {
        if (result.ok()) return succeedLater(done);
        postToMainLoop([done, result] { done(result); });
      });
    } catch (...) {
      // Taken inside the handler, because the posted closure runs after the handler has ended and
      // no exception is current any more.
      auto error = std::current_exception();
      postToMainLoop([done, error] { done(Outcome<void>::failure(error)); });
    }
  };
  steps.invalidatePerUserProviders = [](ProviderContainer& container, LogoutStepDone done) {
    resetPerUserProviders(container);
    succeedLater(done);
  };
  steps.deletePushToken = [](ProviderContainer&, LogoutStepDone done) {
    try {
      PushNotificationService::instance().deleteToken();
      succeedLater(done);
    } catch (...) {
      auto error = std::current_exception();
      postToMainLoop([done, error] { done(Outcome<void>::failure(error)); });
    }
  };
  steps.signOut = [](ProviderContainer& container, LogoutStepDone done) {
    container.read(authRepositoryProvider)->signOut(done);
  };
  return steps;
}

const Provider<LogoutSteps, Notify::always> logoutStepsProvider("logoutStepsProvider", [](Ref&) {
  return defaultLogoutSteps();
});

void performLogout(ProviderContainer& container, std::function<void(Outcome<void>)> done) {
  // A copy, which the stages copy in turn, so the run keeps the same steps until its last answer.
  const LogoutSteps steps = container.read(logoutStepsProvider);
  // The stages keep this address, so the container must outlive the whole run, waits included.
  ProviderContainer* c = &container;
  // Each stage runs its step and hands over to the next; a failure ends the run.
  auto stopOr = [done](std::function<void()> next) {
    return [done, next](Outcome<void> result) {
      if (!result.ok()) return done(std::move(result));
      next();
    };
  };
  // What was built again since step 4 read the account that was still signed in.
  auto resetAgain = [c, steps, done] {
    steps.invalidatePerUserProviders(*c, [done](Outcome<void> result) {
      if (!result.ok())
        AppLogger::e("Error resetting per-user data after sign-out", result.error());
      done(Outcome<void>::success());
    });
  };
  auto signOut = [c, steps, stopOr, resetAgain] { steps.signOut(*c, stopOr(resetAgain)); };
  // The push stage gets `signOut` directly, not through stopOr(), as its result is only logged.
  auto pushToken = [c, steps, signOut] { deletePushTokenBounded(*c, steps, signOut); };
  auto invalidate = [c, steps, stopOr, pushToken] {
    steps.invalidatePerUserProviders(*c, stopOr(pushToken));
  };
  // If this step fails, `done` gets its error: the saved logins are already wiped, while the push
  // token and the cloud session have not been touched.
  auto clearUser = [c, steps, stopOr, invalidate] { steps.clearUser(*c, stopOr(invalidate)); };
  auto notifications = [c, steps, clearUser] {
    steps.clearNotificationConfig(*c, [clearUser](Outcome<void> result) {
      if (!result.ok()) AppLogger::e("Error clearing notification config", result.error());
      clearUser();
    });
  };
  // Nothing has run up to here; this call starts the chain.
  steps.wipeCredentials(container, stopOr(notifications));
}

}  // namespace veltaro
