#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/models/user_model.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

// The signed-in user's record as every screen sees it.
struct UserState {
  std::optional<UserModel> user;     // none when nobody is loaded
  bool isLoading = false;            // an operation is under way
  std::optional<std::string> error;  // text form of the last failure

  bool operator==(const UserState&) const = default;
  // "UserState(user: ..., isLoading: ..., error: ...)" (the record's text form hides personal
  // data).
  std::string toString() const;
};

// Holds the signed-in user's record. It does not follow the authentication by itself: the splash
// page loads it, sign-in and sign-up set it, the profile screens refresh and edit it, sign-out
// clears it. Every operation ends with isLoading false; once the provider is gone an operation
// ends quietly. Operations that need a user fail at once with std::logic_error
// "No signed-in user" when none is held.
class UserNotifier : public Notifier<UserState> {
 public:
  using Done = std::function<void(Outcome<void>)>;

  UserState build() override { return {}; }

  // Loads the signed-in account's record. An account that is signed in without a `users`
  // document is signed out. Failures are kept in `error`, never passed on (`done` always gets a
  // success).
  void fetchCurrentUser(Done done = {});
  // Loads the user unless one is held or a load is under way.
  void ensureCurrentUserLoaded(Done done = {});
  // Re-reads the held user's document. Failures are kept in `error`, never passed on.
  void refreshUserData(Done done = {});
  void setUser(UserModel user);
  void clearUser(Done done = {});

  // Edits the profile: the trimmed name when not empty (also the account's display name), the
  // trimmed photo address when given, the trimmed phone always, and with `updateUserLevel` the
  // level (none clears it) and its change time. Failures are kept and passed on.
  void updateUserProfile(const std::string& phoneNumber,
                         const std::optional<std::string>& fullName = std::nullopt,
                         const std::optional<std::string>& photoUrl = std::nullopt,
                         std::optional<UserLevel> userLevel = std::nullopt,
                         bool updateUserLevel = false, Done done = {});
  void sendEmailVerification(Done done = {});
  // Reads the account's verification flag and stores it when it changed.
  void refreshEmailVerificationStatus(Done done = {});
  void captureMissingEmail(const std::string& address, Done done = {});

 private:
  using Fail = std::function<void(std::exception_ptr)>;
  // Whether an operation's failure reaches its caller as a failure or only in the state.
  enum class Report { failure, success };
  // The failure path of an operation: logs `what` (when given) with the error, keeps the user
  // (or drops it) with the error's text in the state, and tells `done`.
  Fail failure(const char* what, Done done, Report report, bool keepUser = true);
  void loading();
  void finish(std::optional<UserModel> user, std::optional<std::string> error = std::nullopt);
};

extern const NotifierProvider<UserNotifier> userProvider;

// Whether to offer the add-e-mail sheet to a user without an address, remembering a skip for the
// rest of the local day in the "cache_metadata" box (key `add_email_skip_date`). A box that is not
// open counts as no skip recorded.
class AddEmailPromptGate {
 public:
  static bool shouldPrompt(const std::optional<UserModel>& user,
                           const DateTime& now = DateTime::now());
  static void recordSkip(const DateTime& now = DateTime::now());
  static void clearSkip();
};

}  // namespace veltaro
