// Signing out: wipe what belongs to the signed-in user on this device and in memory, then sign
// out of the cloud, strictly in order.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "app/core/models/user_model.h"
#include "app/core/root/per_user_hooks.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

using LogoutStepDone = std::function<void(Outcome<void>)>;
// One step; it answers through `done` on the main loop.
using LogoutStep = std::function<void(ProviderContainer&, LogoutStepDone done)>;

struct LogoutSteps {
  // 1. The saved logins of the signed-in user.
  LogoutStep wipeCredentials;
  // 2. The push-notification configuration (best effort).
  LogoutStep clearNotificationConfig;
  // 3. The user state and the analytics identity.
  LogoutStep clearUser;
  // 4. The per-user providers of the features.
  LogoutStep invalidatePerUserProviders;
  // 5. This device's push token (best effort, bounded by `pushTokenTimeout`).
  LogoutStep deletePushToken;
  // 6. The cloud sign-out.
  LogoutStep signOut;
  std::chrono::milliseconds pushTokenTimeout{3000};
};

// The app's steps; tests override the provider with recording fakes.
LogoutSteps defaultLogoutSteps();
extern const Provider<LogoutSteps, Notify::always> logoutStepsProvider;

// The per-user providers are the shell's list (`perUserProviders()`,
// app/core/root/per_user_hooks.h), which names every feature's.

// Drops every per-user provider; those a screen still watches are built again at once, for
// whoever is signed in by then. Sign-out runs it before and again after the cloud sign-out (a
// provider built again in between read the account still signed in), and every sign-in runs it
// before the user is set (a provider built while nobody was signed in holds nothing to keep).
void resetPerUserProviders(ProviderContainer& container);

// The end of every sign-in: the per-user providers start over, then `user` is the user.
void setSignedInUser(Ref& ref, const UserModel& user);

// Runs the steps in order, each awaited, and once the cloud sign-out is done step 4 again. A
// failure of steps 1, 3, 4 or 6 ends the run with that failure (steps already done stay done);
// steps 2 and 5 never stop it, nor a failure of the second step 4 (the account is signed out).
void performLogout(ProviderContainer& container, std::function<void(Outcome<void>)> done);

}  // namespace veltaro
