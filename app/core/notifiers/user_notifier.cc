/*
 * Carries the signed-in user's record through loading, refresh, edits, e-mail steps and sign-out,
 * and decides when the add-e-mail prompt may show. Most operations call loading(), read their
 * services with a failure callback, start an asynchronous call and end through finish() or that
 * callback. A callback checks lifetime() before it touches the notifier, since the provider may be
 * gone by then. The prompt gate at the end shares no state with the notifier and works on the
 * metadata box alone.
 */
#include "app/core/notifiers/user_notifier.h"

#include <stdexcept>

#include "app/core/errors/message_exception.h"
#include "app/core/notifiers/user_account_service.h"
#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/repositories/user_repository.h"
#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/state/read_or_fail.h"

namespace veltaro {

namespace {

constexpr const char* kSkipDateKey = "add_email_skip_date";

// Inner blanks stay: " Ann Lee " gives "Ann Lee". Text of blanks alone must return early, because
// substr would throw on npos.
std::string trim(const std::string& text) {
  const char* blanks = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

Outcome<void> noSignedInUser() {
  return Outcome<void>::failure(std::make_exception_ptr(std::logic_error("No signed-in user")));
}

void call(const UserNotifier::Done& done) {
  if (done) done(Outcome<void>::success());
}

void call(const UserNotifier::Done& done, Outcome<void> outcome) {
  if (done) done(std::move(outcome));
}

}  // namespace

std::string UserState::toString() const {
  return "UserState(user: " + (user ? user->toString() : std::string("null")) +
         ", isLoading: " + (isLoading ? "true" : "false") + ", error: " + error.value_or("null") +
         ")";
}

// The held user stays, so a running operation can still read state().user; the last error is
// cleared.
void UserNotifier::loading() {
  setState({state().user, true, std::nullopt});
}

void UserNotifier::finish(std::optional<UserModel> user, std::optional<std::string> error) {
  setState({std::move(user), false, std::move(error)});
}

// The returned callback reads state().user when the failure arrives, not when it is built. It
// holds a plain `this` with no lifetime check, so asynchronous callers must test alive first.
// `what` is kept as a bare pointer: pass a string literal.
UserNotifier::Fail UserNotifier::failure(const char* what, Done done, Report report,
                                         bool keepUser) {
  return [this, what, done = std::move(done), report, keepUser](std::exception_ptr error) {
    if (what != nullptr) AppLogger::e(what, error);
    // The state is settled before the caller hears of it. With Report::success the error is found
    // only in the state.
    finish(keepUser ? state().user : std::nullopt, errorTextForm(error));
    call(done,
         report == Report::failure ? Outcome<void>::failure(error) : Outcome<void>::success());
  };
}

void UserNotifier::fetchCurrentUser(Done done) {
  loading();
  auto fail = failure("Error fetching current user", done, Report::success, false);
  auto accounts = readOrFail(ref(), userAccountServiceProvider, fail);
  if (!accounts) return;
  accounts->getCurrentUser(
      [this, alive = lifetime(), accounts, done, fail](Outcome<std::optional<UserModel>> result) {
        if (!alive.alive()) return;
        if (!result.ok()) return fail(result.error());
        std::optional<UserModel> user = std::move(result).value();
        if (!user) {
          // No record has two causes: nobody is signed in, which simply ends empty, or the account
          // has no document and would meet the same gap on the next load if it stayed signed in.
          if (accounts->isSignedIn()) {
            AppLogger::w("Signed-in user has no loadable account doc — signing out to recover.");
            accounts->signOut([this, alive, done](Outcome<void> signedOut) {
              if (!signedOut.ok()) {
                AppLogger::e("Sign-out during account-recovery failed", signedOut.error());
              }
              if (!alive.alive()) return;
              finish(std::nullopt);
              call(done);
            });
            return;
          }
          AppLogger::i("No authenticated user found");
          finish(std::nullopt);
          return call(done);
        }
        try {
          AppLogger::i("User fetched successfully: " + user->uid);
          // Passes a copy, because `user` is read again below. The user is already in the state
          // here, but a throw from the analytics steps goes to fail, which drops it again and
          // keeps the error text.
          finish(user);
          AnalyticsService* analytics = ref().read(analyticsServiceProvider);
          analytics->setUserId(user->uid);
          analytics->setUserProperties(
              user->uid, user->createdAt ? std::optional<std::string>(user->createdAt->toIso8601())
                                         : std::nullopt);
        } catch (...) {
          return fail(std::current_exception());
        }
        call(done);
      });
}

void UserNotifier::ensureCurrentUserLoaded(Done done) {
  // `done` is also called at once while another operation runs, so its success does not prove that
  // a user is held.
  if (state().isLoading || state().user) return call(done);
  fetchCurrentUser(std::move(done));
}

void UserNotifier::refreshUserData(Done done) {
  if (!state().user) {
    AppLogger::w("Cannot refresh user data: No authenticated user");
    return call(done);
  }
  loading();
  const std::string uid = state().user->uid;
  auto fail = failure("Error refreshing user data", done, Report::success);
  auto users = readOrFail(ref(), userRepositoryProvider, fail);
  if (!users) return;
  users->getUserById(
      uid, [this, alive = lifetime(), users, done, fail](Outcome<std::optional<UserModel>> result) {
        if (!alive.alive()) return;
        if (!result.ok()) return fail(result.error());
        // A missing document clears the held user without an error, while a failed read keeps the
        // user and records one.
        if (!result.value()) {
          AppLogger::w("User not found during refresh");
          finish(std::nullopt);
        } else {
          AppLogger::i("User data refreshed successfully");
          finish(result.value());
        }
        call(done);
      });
}

void UserNotifier::setUser(UserModel user) {
  AppLogger::i("Setting user: " + user.uid);
  finish(std::move(user));
}

void UserNotifier::clearUser(Done done) {
  AppLogger::i("Clearing user data");
  try {
    AnalyticsService* analytics = ref().read(analyticsServiceProvider);
    analytics->logLogout();
    analytics->clearUserData();
  } catch (...) {
    // The user stays; the sign-out that asked stops here.
    return call(done, Outcome<void>::failure(std::current_exception()));
  }
  finish(std::nullopt);
  call(done);
}

void UserNotifier::updateUserProfile(const std::string& phoneNumber,
                                     const std::optional<std::string>& fullName,
                                     const std::optional<std::string>& photoUrl,
                                     std::optional<UserLevel> userLevel, bool updateUserLevel,
                                     Done done) {
  if (!state().user) {
    AppLogger::w("Cannot update profile: No authenticated user");
    return call(done, noSignedInUser());
  }
  loading();
  const std::string uid = state().user->uid;
  // A name of blanks alone trims to "" and counts as not given: the field is left out and the
  // account's display name is not touched.
  const std::string name = fullName ? trim(*fullName) : "";
  CloudJson fields = CloudJson::object();
  if (!name.empty()) fields["fullName"] = name;
  // Only an absent photo address leaves the stored one alone; a blank one is written as "". The
  // phone has no such test, so a caller must pass the current number to keep it.
  if (photoUrl) fields["photoUrl"] = trim(*photoUrl);
  fields["phoneNumber"] = trim(phoneNumber);
  if (updateUserLevel) {
    fields["userLevel"] = userLevel ? CloudJson(userLevelName(*userLevel)) : CloudJson();
    fields["userLevelUpdatedAt"] = Timestamp{DateTime::now().microsecondsSinceEpoch}.toJson();
  }
  auto fail = failure("Error updating user profile", done, Report::failure);
  std::shared_ptr<UserAccountService> accounts;
  // The account layer is needed only for a name. Both services are fetched before either write
  // starts, so failing to get one ends the edit with nothing changed.
  if (!name.empty() && !(accounts = readOrFail(ref(), userAccountServiceProvider, fail))) return;
  auto users = readOrFail(ref(), userRepositoryProvider, fail);
  if (!users) return;
  auto write = [this, alive = lifetime(), users, uid, fields, done, fail] {
    users->updateUser(uid, fields, [this, alive, done, fail](Outcome<UserModel> result) {
      if (!alive.alive()) return;
      if (!result.ok()) return fail(result.error());
      AppLogger::i("User profile updated successfully");
      finish(result.value());
      call(done, Outcome<void>::success());
    });
  };
  if (name.empty()) return write();
  // The account's display name goes first; if that fails, write() does not run and the document
  // keeps its old values.
  accounts->updateDisplayName(name, [alive = lifetime(), accounts, write, fail](Outcome<void> r) {
    if (!alive.alive()) return;
    if (!r.ok()) return fail(r.error());
    write();
  });
}

void UserNotifier::sendEmailVerification(Done done) {
  if (!state().user) {
    AppLogger::w("Cannot verify email: No authenticated user");
    return call(done, noSignedInUser());
  }
  // Not built by failure(), because this operation never calls loading(): isLoading is passed on
  // as it stands, so the flag of another running operation is not cleared.
  auto fail = [this, done](std::exception_ptr error) {
    AppLogger::e("Error sending email verification", error);
    setState({state().user, state().isLoading, errorTextForm(error)});
    call(done, Outcome<void>::failure(error));
  };
  auto accounts = readOrFail(ref(), userAccountServiceProvider, fail);
  if (!accounts) return;
  accounts->sendEmailVerification([alive = lifetime(), accounts, done, fail](Outcome<void> r) {
    if (!alive.alive()) return;
    if (!r.ok()) return fail(r.error());
    call(done, Outcome<void>::success());
  });
}

void UserNotifier::refreshEmailVerificationStatus(Done done) {
  if (!state().user) {
    AppLogger::w("Cannot refresh email verification: No authenticated user");
    return call(done, noSignedInUser());
  }
  loading();
  auto fail = failure("Error refreshing email verification status", done, Report::failure);
  auto accounts = readOrFail(ref(), userAccountServiceProvider, fail);
  if (!accounts) return;
  auto users = readOrFail(ref(), userRepositoryProvider, fail);
  if (!users) return;
  // The user this refresh is for; a sign-out (or another account) while it waits ends it
  // without writing anything, so a cleared state is never filled again.
  const UserModel held = *state().user;
  auto stillHeld = [this, uid = held.uid] { return state().user && state().user->uid == uid; };
  accounts->reloadAndReadEmailVerified([this, alive = lifetime(), accounts, users, done, fail, held,
                                        stillHeld](Outcome<bool> verified) {
    if (!alive.alive()) return;
    // Tested before the error, so a failure that arrives after a sign-out does not put its text
    // into the cleared state.
    if (!stillHeld()) return call(done, noSignedInUser());
    if (!verified.ok()) return fail(verified.error());
    // Equal flags need no document write. The current record is put back rather than `held`, which
    // keeps changes made to the same user during the wait.
    if (verified.value() == held.isEmailVerified) {
      finish(*state().user);
      return call(done, Outcome<void>::success());
    }
    users->updateUser(held.uid, {{"isEmailVerified", verified.value()}},
                      [this, alive, done, fail, stillHeld](Outcome<UserModel> result) {
                        if (!alive.alive()) return;
                        if (!stillHeld()) return call(done, noSignedInUser());
                        if (!result.ok()) return fail(result.error());
                        finish(result.value());
                        call(done, Outcome<void>::success());
                      });
  });
}

void UserNotifier::captureMissingEmail(const std::string& address, Done done) {
  if (!state().user) return call(done, noSignedInUser());
  loading();
  // Without a log text failure() skips logging; the error still reaches the state and `done`.
  auto fail = failure(nullptr, done, Report::failure);
  auto accounts = readOrFail(ref(), userAccountServiceProvider, fail);
  if (!accounts) return;
  accounts->captureMissingEmail(
      address, [this, alive = lifetime(), accounts, done, fail](Outcome<UserModel> result) {
        if (!alive.alive()) return;
        if (!result.ok()) return fail(result.error());
        finish(result.value());
        call(done, Outcome<void>::success());
      });
}

const NotifierProvider<UserNotifier> userProvider("userProvider");

// ----- AddEmailPromptGate -----

namespace {

std::shared_ptr<Box> promptBox() {
  std::shared_ptr<Box> box = BoxCacheService::metadataBox();
  if (box == nullptr) {
    AppLogger::w("AddEmailPromptGate: cache_metadata not available",
                 std::make_exception_ptr(std::logic_error("Box not found: cache_metadata")));
  }
  return box;
}

}  // namespace

bool AddEmailPromptGate::shouldPrompt(const std::optional<UserModel>& user, const DateTime& now) {
  if (!user || !trim(user->email).empty()) return false;
  std::shared_ptr<Box> box = promptBox();
  if (box == nullptr) return true;
  // Anything but a string equal to today's key counts as no skip, so the entry needs no expiry: a
  // skip at 23:50 holds for ten minutes, until the local day changes.
  auto stored = box->get(kSkipDateKey);
  return !(stored && stored->is_string() &&
           stored->get<std::string>() == UserRepository::localDayKey(now));
}

void AddEmailPromptGate::recordSkip(const DateTime& now) {
  // Replaces the previous day's key, so one entry is enough.
  if (std::shared_ptr<Box> box = promptBox())
    box->put(kSkipDateKey, UserRepository::localDayKey(now));
}

void AddEmailPromptGate::clearSkip() {
  if (std::shared_ptr<Box> box = promptBox()) box->remove(kSkipDateKey);
}

}  // namespace veltaro
