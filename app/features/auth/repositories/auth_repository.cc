/*
 * Runs the account actions against three collaborators: the authentication service in auth_, the
 * user documents behind users_ and, for deletion requests, documents_. Asynchronous methods report
 * through a Done callback that receives an Outcome, so failures arrive there as exception pointers
 * rather than being thrown at the caller. Longer flows are chains in which each step starts inside
 * the previous step's callback and the first error ends the chain. The steps capture a shared
 * pointer to the repository and copies of their inputs, because they run after the starting method
 * has returned. Results known without asking a service are posted to the main loop.
 */
#include "app/features/auth/repositories/auth_repository.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/repositories/user_repository.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/crash_log.h"
#include "app/features/auth/utils/auth_exception.h"

namespace veltaro {

// The account layer the user state talks to (declared with the user state).
const Provider<std::shared_ptr<UserAccountService>> userAccountServiceProvider(
    "userAccountServiceProvider", [](Ref& ref) -> std::shared_ptr<UserAccountService> {
      // Hands out the repository itself as the account service, so both providers share one
      // object. authRepositoryProvider is defined further down, which works because this body runs
      // only when the provider is read.
      return ref.watch(authRepositoryProvider);
    });

namespace {

// These sentences travel as the message of an AuthException, which wrapFlowError lets through
// unchanged, so the text given here is what the caller receives.
constexpr const char* kSignInIncomplete = "We could not complete sign in. Please try again.";
constexpr const char* kAccountLoadFailed = "We had trouble loading your account. Please try again.";
constexpr const char* kExistingAccount =
    "An account already exists with this email. Please sign in using the original method.";

// Turns a service error into an exception so that the wrappers below can recognise it by type and
// still read its code and message.
std::exception_ptr cloudFailure(const CloudError& error) {
  return std::make_exception_ptr(CloudAuthException(error.code, error.message));
}

// The code is optional: a failure without one carries only its sentence, while callers can tell
// coded ones such as "not-signed-in" apart without comparing text.
std::exception_ptr authFailure(std::string message, std::optional<std::string> code = {}) {
  return std::make_exception_ptr(AuthException(std::move(message), std::move(code)));
}

// The failure wrapping shared by the sign-in flows: an error of the authentication service
// becomes its sentence with its code, an AuthException passes, anything else is unexpected.
std::exception_ptr wrapFlowError(const std::exception_ptr& error, const char* cloudLog,
                                 const char* otherLog, const char* unexpected) {
  // An exception_ptr cannot be inspected directly, so it is rethrown here and the catch clauses
  // sort it by type. Nothing leaves this function as a throw; each branch returns a pointer for
  // the Outcome.
  try {
    std::rethrow_exception(error);
  } catch (const CloudAuthException& e) {
    AppLogger::e(cloudLog, error);
    return authFailure(firebaseAuthErrorMessage(e), e.code());
  } catch (const AuthException&) {
    // Passing the same pointer on keeps the message and code chosen deeper in the flow; wrapping
    // it again would replace them with the generic sentence.
    return error;
  } catch (...) {
    AppLogger::e(otherLog, error);
    // The original error survives only in the log. The caller gets the flow's generic sentence and
    // no code.
    return authFailure(unexpected);
  }
}

// Only the authentication service's errors are wrapped; anything else passes unchanged.
std::exception_ptr wrapCodeError(const std::exception_ptr& error, const char* log) {
  try {
    std::rethrow_exception(error);
  } catch (const CloudAuthException& e) {
    AppLogger::e(log, error);
    return authFailure(firebaseAuthErrorMessage(e), e.code());
  } catch (...) {
    // Unlike wrapFlowError, this branch neither logs nor adds a generic sentence.
    return error;
  }
}

template <typename T>
using DoneOf = std::function<void(Outcome<T>)>;

// Adapts a plain callback to the service's status callback. The error is passed on as a
// CloudAuthException, without the sentence that wrapFlowError or wrapCodeError would give it.
CloudStatusCallback toStatus(DoneOf<void> done) {
  return [done = std::move(done)](CloudStatus status) {
    if (status.ok()) {
      done(Outcome<void>::success());
    } else {
      done(Outcome<void>::failure(cloudFailure(status.error())));
    }
  };
}

// The shared code lets callers recognise a lost session whatever sentence the action uses.
std::exception_ptr notSignedIn(const char* message) {
  return authFailure(message, "not-signed-in");
}

}  // namespace

// The methods call shared_from_this(), so an instance has to be owned by a shared_ptr before any
// of them is used, as the provider at the end does with make_shared. An object on the stack would
// make those calls throw std::bad_weak_ptr.
AuthRepository::AuthRepository(std::shared_ptr<CloudAuth> auth,
                               std::shared_ptr<UserRepository> users,
                               std::shared_ptr<CloudDocuments> documents,
                               AuthRepositoryOptions options)
    : auth_(std::move(auth)),
      users_(std::move(users)),
      documents_(std::move(documents)),
      options_(std::move(options)) {}

// A repository without an authentication service looks the same as one with nobody signed in.
std::optional<CloudUser> AuthRepository::currentUser() const {
  return auth_ ? auth_->currentUser() : std::nullopt;
}

// Verification, password-reset and address-change mails all take their settings from here, so a
// change to the action URL reaches the three of them.
ActionCodeSettings AuthRepository::actionCodeSettings() const {
  return ActionCodeSettings{options_.actionUrl, true};
}

// The account's own address wins; otherwise the first non-empty one among the linked providers is
// used, in their order. The result is empty when no address is known, and callers test for that.
std::string AuthRepository::resolveEmail(const CloudUser& user) {
  if (!user.email.empty()) return user.email;
  for (const CloudUserInfo& info : user.providerData) {
    if (!info.email.empty()) return info.email;
  }
  return "";
}

// Three steps in order: authenticate, stamp the last login, read the user document. The session
// already exists once the first step succeeds, so a failure in a later step reports an error but
// does not sign the person out again.
void AuthRepository::signInWithEmailAndPassword(const std::string& email,
                                                const std::string& password, Done<UserModel> done) {
  AppLogger::i("Signing in with email: " + email);
  // Each failing step goes through this one function, so service errors, the sentences set here
  // and unforeseen errors from the user repository all end up as an AuthException.
  auto fail = [done](std::exception_ptr error) {
    done(Outcome<UserModel>::failure(wrapFlowError(error, "Firebase sign in error", "Sign in error",
                                                   "An unexpected error occurred during sign in")));
  };
  auto self = shared_from_this();
  auth_->signInWithEmailAndPassword(
      email, password, [self, done, fail](CloudResult<CloudUser> signedIn) {
        if (!signedIn.ok()) return fail(cloudFailure(signedIn.error()));
        const std::string uid = signedIn.value().uid;
        if (uid.empty()) return fail(authFailure(kSignInIncomplete));
        // The stamp comes before the read, so the model handed to the caller is read after the
        // login was recorded.
        self->users_->updateLastLogin(uid, [self, uid, done, fail](Outcome<void> stamped) {
          if (!stamped.ok()) return fail(stamped.error());
          self->users_->getUserById(uid, [uid, done, fail](Outcome<std::optional<UserModel>> read) {
            if (!read.ok()) return fail(read.error());
            // A successful read can still hold no document, which is a separate case from a failed
            // read and must be checked before the value is dereferenced.
            if (!read.value()) return fail(authFailure(kAccountLoadFailed));
            AppLogger::i("Successfully signed in: " + uid);
            done(Outcome<UserModel>::success(*read.value()));
          });
        });
      });
}

// Creates the login first, then sets its display name, then writes the user document under the
// same uid. The steps are not undone on failure: if the document cannot be written, the login
// created in the first step remains.
void AuthRepository::createUserWithEmailAndPassword(const std::string& email,
                                                    const std::string& fullName,
                                                    const std::string& password,
                                                    Done<UserModel> done) {
  AppLogger::i("Creating user account with email: " + email);
  auto fail = [done](std::exception_ptr error) {
    done(Outcome<UserModel>::failure(
        wrapFlowError(error, "Firebase create account error", "Create account error",
                      "An unexpected error occurred during account creation")));
  };
  auto self = shared_from_this();
  auth_->createUserWithEmailAndPassword(
      email, password, [self, email, fullName, done, fail](CloudResult<CloudUser> created) {
        if (!created.ok()) return fail(cloudFailure(created.error()));
        if (created.value().uid.empty())
          return fail(authFailure("We could not create your account. Please try again."));
        self->auth_->updateProfile(
            fullName, std::nullopt, [self, email, fullName, done, fail](CloudStatus named) {
              if (!named.ok()) return fail(cloudFailure(named.error()));
              // The user is read again after the profile update instead of reusing the creation
              // result, and it may be absent by then, for example after a sign-out in between.
              auto user = self->currentUser();
              if (!user)
                return fail(authFailure("We could not create your account. Please try again."));
              // The service marks a missing photo with an empty string, while the document takes
              // an empty optional, so one is translated into the other.
              std::optional<std::string> photo;
              if (!user->photoUrl.empty()) photo = user->photoUrl;
              const std::string uid = user->uid;
              self->users_->createUser(email, fullName, user->emailVerified, photo, uid,
                                       [uid, done, fail](Outcome<UserModel> model) {
                                         if (!model.ok()) return fail(model.error());
                                         AppLogger::i("Successfully created account: " + uid);
                                         done(Outcome<UserModel>::success(model.value()));
                                       });
            });
      });
}

void AuthRepository::signInWithGoogle(Done<UserModel> done) {
  AppLogger::i("Starting Google sign in flow");
  CrashLog::info(std::string("auth: Google sign-in starting; native_google_sign_in=") +
                 (options_.nativeGoogleSignIn ? "true" : "false"));
  // Sorts errors as wrapFlowError does, but adds a branch for platform errors and writes the
  // details to the crash log too. The std::exception clause comes after the specific ones, since
  // clauses are tried in order and it would otherwise catch those derived from it.
  auto fail = [done](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const CloudAuthException& e) {
      AppLogger::e("Firebase auth error during Google sign in", error);
      CrashLog::info("auth: Google sign-in FirebaseAuthException code=" + e.code() +
                     " message=" + authLogValue(e.message()));
      done(Outcome<UserModel>::failure(authFailure(firebaseAuthErrorMessage(e), e.code())));
    } catch (const PlatformAuthException& e) {
      AppLogger::e("Platform error during Google sign in", error);
      CrashLog::info("auth: Google sign-in PlatformException code=" + e.code() + " message=" +
                     authLogValue(e.message()) + " details=" + authLogValue(e.details()));
      done(Outcome<UserModel>::failure(authFailure(platformAuthErrorMessage(e), e.code())));
    } catch (const AuthException&) {
      done(Outcome<UserModel>::failure(error));
    } catch (const std::exception& e) {
      AppLogger::e("Error during Google sign in", error);
      // Because e is a reference to a polymorphic type, typeid gives the type actually thrown. Its
      // name is implementation-defined, so it suits a log but not a comparison.
      CrashLog::info(std::string("auth: Google sign-in unexpected error type=") + typeid(e).name() +
                     " message=" + authLogValue(std::string(e.what())));
      done(Outcome<UserModel>::failure(
          authFailure("An unexpected error occurred during Google sign in")));
    } catch (...) {
      AppLogger::e("Error during Google sign in", error);
      CrashLog::info("auth: Google sign-in unexpected error type=unknown message=null");
      done(Outcome<UserModel>::failure(
          authFailure("An unexpected error occurred during Google sign in")));
    }
  };
  // This build has no native Google sign-in: the authentication service runs the provider flow.
  CrashLog::info("auth: Google sign-in using Firebase provider flow");
  // Keeps the repository alive until the provider flow calls back, which may be long after this
  // method has returned.
  auto self = shared_from_this();
  auth_->signInWithProvider(
      kGoogleProviderId, {"email", "profile"}, [self, done, fail](CloudResult<CloudUser> signedIn) {
        if (!signedIn.ok()) return fail(cloudFailure(signedIn.error()));
        if (signedIn.value().uid.empty()) return fail(authFailure(kSignInIncomplete));
        AppLogger::i("Successfully signed in with Google: " + signedIn.value().uid);
        CrashLog::info("auth: Google sign-in succeeded");
        // The session is in place here, but a user document may not be. Errors from that step
        // arrive unwrapped and go back through fail to become sentences.
        self->loadOrCreateUserForUser(signedIn.value(), "", [done, fail](Outcome<UserModel> m) {
          if (!m.ok()) return fail(m.error());
          done(std::move(m));
        });
      });
}

void AuthRepository::signInWithApple(Done<UserModel> done) {
  AppLogger::i("Starting Apple sign in flow");
  // The request would carry the hashed nonce; this build has no Sign in with Apple, so the
  // request fails as not supported.
  const AppleSignInException error(AppleSignInErrorKind::notSupported);
  AppLogger::e("Apple sign in exception", std::make_exception_ptr(error));
  // Posted rather than called at once, so that done does not run before this method has returned,
  // just as in the flows that really wait for a service.
  postToMainLoop([done, error] {
    done(Outcome<UserModel>::failure(authFailure(appleAuthErrorMessage(error))));
  });
}

// Finds the document of a freshly signed-in user or creates it. An existing document is stamped,
// read and brought up to date; a missing one is created only once its address is known not to
// belong to another account. Errors are passed on as they come, and signInWithGoogle wraps them.
void AuthRepository::loadOrCreateUserForUser(const CloudUser& user, const std::string& fallbackName,
                                             Done<UserModel> done) {
  const std::string email = resolveEmail(user);
  const std::string uid = user.uid;
  auto self = shared_from_this();
  users_->userExists(uid, [self, user, email, uid, fallbackName, done](Outcome<bool> exists) {
    // A failed lookup ends the flow. Treating it as "does not exist" could lead to creating a
    // document for a user who already has one.
    if (!exists.ok()) return done(Outcome<UserModel>::failure(exists.error()));
    if (exists.value()) {
      self->users_->updateLastLogin(uid, [self, user, uid, done](Outcome<void> stamped) {
        if (!stamped.ok()) return done(Outcome<UserModel>::failure(stamped.error()));
        self->users_->getUserById(uid, [self, user, done](Outcome<std::optional<UserModel>> read) {
          if (!read.ok()) return done(Outcome<UserModel>::failure(read.error()));
          if (!read.value())
            return done(Outcome<UserModel>::failure(authFailure(kAccountLoadFailed)));
          // The document may lag behind the authentication service, so it is compared with the
          // user before it is handed on.
          self->collectChangesAndUpdate(user, *read.value(), done);
        });
      });
      return;
    }
    // Creation is kept in a lambda because two paths need it: at once when there is no address to
    // compare, and after the lookup when there is one. It captures copies, as the second path runs
    // later.
    auto create = [self, user, email, uid, fallbackName, done] {
      // The first non-empty name wins: the service's display name, then the fallback, then "User".
      // The stored name is therefore never empty.
      std::string name = !user.displayName.empty() ? user.displayName
                         : !fallbackName.empty()   ? fallbackName
                                                   : "User";
      std::optional<std::string> photo;
      if (!user.photoUrl.empty()) photo = user.photoUrl;
      self->users_->createUser(email, name, user.emailVerified, photo, uid, done);
    };
    // Without an address there is nothing that another account could hold, so the lookup is
    // skipped.
    if (email.empty()) return create();
    self->users_->isEmailTakenByAnother(email, [self, uid, create, done](Outcome<bool> taken) {
      // Only a lookup that succeeded and answered false allows creation; a failed lookup is
      // handled like a refusal.
      if (taken.ok() && !taken.value()) return create();
      // Another account's document holds this address (or that could not be ruled out). Its
      // data is never handed to this sign-in: the new session is ended and the person is told
      // to use the original sign-in method.
      std::optional<std::exception_ptr> error;
      // The optional records which refusal it is: filled when the lookup failed, empty when the
      // address is known to be taken. The callback below picks its error from that.
      if (!taken.ok()) {
        error = taken.error();
      } else {
        AppLogger::w("OAuth user " + uid +
                     " has no doc, but its email already belongs to another account — refusing, "
                     "not creating.");
      }
      // The sign-out status is ignored on purpose of the result: whether or not it succeeded, the
      // caller gets the failure and no user model.
      self->auth_->signOut([done, error](CloudStatus) {
        done(Outcome<UserModel>::failure(
            error ? *error
                  : authFailure(kExistingAccount, "account-exists-with-different-credential")));
      });
    });
  });
}

// Brings a document in line with the authentication service and writes only what differs. With a
// stored address, a stored flag of false and a verified user, the changes hold just
// isEmailVerified set to true.
void AuthRepository::collectChangesAndUpdate(const CloudUser& user, UserModel model,
                                             Done<UserModel> done) {
  CloudJson changes = CloudJson::object();
  const std::string email = resolveEmail(user);
  // The address is only filled in when the document has none; a stored one is not overwritten,
  // even if it differs from the service's.
  if (model.email.empty() && !email.empty()) changes["email"] = email;
  // The flag follows the service in both directions, so a verified document goes back to
  // unverified when the service says so.
  if (model.isEmailVerified != user.emailVerified) changes["isEmailVerified"] = user.emailVerified;
  // With nothing to change, the model already read is returned and no write takes place.
  if (changes.empty()) {
    done(Outcome<UserModel>::success(std::move(model)));
    return;
  }
  users_->updateUser(user.uid, changes, done);
}

// An empty optional is a success and has two causes: nobody is signed in, or the signed-in user
// has no document. Callers cannot tell them apart from the result; the second case leaves a
// warning in the log.
void AuthRepository::getCurrentUser(Done<std::optional<UserModel>> done) {
  using R = Outcome<std::optional<UserModel>>;
  auto user = currentUser();
  if (!user) {
    postToMainLoop([done] { done(R::success(std::nullopt)); });
    return;
  }
  // Failures here become a std::runtime_error with a description, not an AuthException, so they
  // carry no code and do not match a catch for AuthException.
  auto fail = [done](const std::exception_ptr& error) {
    AppLogger::e("Error getting current user from Firestore", error);
    done(R::failure(std::make_exception_ptr(
        std::runtime_error("Failed to get current user data: " + describeError(error)))));
  };
  auto self = shared_from_this();
  users_->getUserById(
      user->uid, [self, user = *user, done, fail](Outcome<std::optional<UserModel>> read) {
        if (!read.ok()) return fail(read.error());
        if (!read.value()) {
          // Reading must not create the document. That is left to the sign-up and provider sign-in
          // flows, the latter with its check for an address held by another account.
          AppLogger::w("Signed-in Auth user has no Firestore doc (NOT creating one): " + user.uid);
          return done(R::success(std::nullopt));
        }
        self->collectChangesAndUpdate(user, *read.value(), [done, fail](Outcome<UserModel> m) {
          if (!m.ok()) return fail(m.error());
          done(R::success(m.value()));
        });
      });
}

void AuthRepository::signOut(Done<void> done) {
  AppLogger::i("Signing out current user");
  // The portfolio snapshot for voice shortcuts does not exist on this platform.
  auth_->signOut([done](CloudStatus status) {
    if (!status.ok()) {
      AppLogger::e("Error signing out", status.error().toString());
      // The service's own code and text go to the log only; the caller gets one fixed sentence
      // without a code.
      done(Outcome<void>::failure(authFailure("An error occurred while signing out")));
      return;
    }
    AppLogger::i("User signed out successfully");
    done(Outcome<void>::success());
  });
}

void AuthRepository::sendEmailVerification(Done<void> done) {
  auto user = currentUser();
  if (!user) {
    postToMainLoop([done] {
      done(
          Outcome<void>::failure(notSignedIn("Please sign in again before verifying your email.")));
    });
    return;
  }
  // An address that is already verified counts as success and no mail is sent.
  if (user->emailVerified) {
    postToMainLoop([done] { done(Outcome<void>::success()); });
    return;
  }
  auth_->sendEmailVerification(actionCodeSettings(), toStatus(std::move(done)));
}

void AuthRepository::reloadAndReadEmailVerified(Done<bool> done) {
  auto before = currentUser();
  if (!before) {
    postToMainLoop([done] {
      done(Outcome<bool>::failure(notSignedIn("Please sign in again before checking your email.")));
    });
    return;
  }
  auto self = shared_from_this();
  // Verification happens outside the app, through the mailed link, so the user has to be fetched
  // again before the flag is read.
  auth_->reload([self, before = *before, done](CloudStatus status) {
    if (!status.ok()) return done(Outcome<bool>::failure(cloudFailure(status.error())));
    auto after = self->currentUser();
    // If the user is gone after the reload, the flag from before it is returned instead of an
    // error.
    done(Outcome<bool>::success(after ? after->emailVerified : before.emailVerified));
  });
}

// Answers from the user as currently held, without a reload; reloadAndReadEmailVerified is the one
// that asks the service first.
bool AuthRepository::isCurrentEmailVerified() const {
  auto user = currentUser();
  return user && user->emailVerified;
}

void AuthRepository::applyEmailVerificationCode(const std::string& code, Done<void> done) {
  auto self = shared_from_this();
  auth_->applyActionCode(code, [self, done](CloudStatus status) {
    if (!status.ok()) {
      done(Outcome<void>::failure(
          wrapCodeError(cloudFailure(status.error()), "applyEmailVerificationCode failed")));
      return;
    }
    // A code can be applied with nobody signed in, for instance from a link opened on a signed-out
    // device. There is then no user to refresh and the work is done.
    if (!self->currentUser()) return done(Outcome<void>::success());
    // Refreshes the signed-in user so that the verified flag read afterwards reflects the applied
    // code. An error from this step is reported like one from applying the code.
    self->auth_->reload([done](CloudStatus reloaded) {
      if (!reloaded.ok()) {
        done(Outcome<void>::failure(
            wrapCodeError(cloudFailure(reloaded.error()), "applyEmailVerificationCode failed")));
        return;
      }
      done(Outcome<void>::success());
    });
  });
}

void AuthRepository::verifyPasswordResetCode(const std::string& code, Done<std::string> done) {
  auth_->verifyPasswordResetCode(code, [done](CloudResult<std::string> email) {
    if (!email.ok()) {
      done(Outcome<std::string>::failure(
          wrapCodeError(cloudFailure(email.error()), "verifyPasswordResetCode failed")));
      return;
    }
    done(Outcome<std::string>::success(email.value()));
  });
}

void AuthRepository::confirmPasswordReset(const std::string& newPassword, const std::string& code,
                                          Done<void> done) {
  // The service takes the code first and the password second, the reverse of this method. Both are
  // strings, so the compiler would not notice a swap.
  auth_->confirmPasswordReset(code, newPassword, [done](CloudStatus status) {
    if (!status.ok()) {
      done(Outcome<void>::failure(
          wrapCodeError(cloudFailure(status.error()), "confirmPasswordReset failed")));
      return;
    }
    done(Outcome<void>::success());
  });
}

void AuthRepository::sendPasswordResetEmail(const std::string& email, Done<void> done) {
  AppLogger::i("Sending password reset email to: " + email);
  auth_->sendPasswordResetEmail(email, actionCodeSettings(), [done](CloudStatus status) {
    if (!status.ok()) {
      done(Outcome<void>::failure(
          wrapFlowError(cloudFailure(status.error()), "Firebase error sending password reset email",
                        "Error sending password reset email",
                        "An unexpected error occurred while sending password reset email")));
      return;
    }
    AppLogger::i("Password reset email sent successfully");
    done(Outcome<void>::success());
  });
}

// Adds an address to an account that has none. The checks run from cheap to costly: blank input,
// session, existing address, then the lookup for other accounts. The document is updated before
// the confirmation mail is requested.
void AuthRepository::captureMissingEmail(const std::string& rawEmail, Done<UserModel> done) {
  // The early checks fail before any service is asked, so their errors are posted and done does
  // not run inside this call.
  auto later = [done](std::exception_ptr error) {
    postToMainLoop([done, error] { done(Outcome<UserModel>::failure(error)); });
  };
  std::string email = rawEmail;
  const auto first = email.find_first_not_of(" \t\r\n\f\v");
  // Cuts surrounding whitespace. For " ab " the first kept index is 1 and the last is 2, so the
  // length is 2 - 1 + 1 = 2. Blank input has no first index and becomes empty, which the next
  // check rejects.
  email = first == std::string::npos
              ? std::string()
              : email.substr(first, email.find_last_not_of(" \t\r\n\f\v") - first + 1);
  if (email.empty()) return later(authFailure("Please enter your email address.", "missing-email"));
  auto user = currentUser();
  if (!user) return later(notSignedIn("Please sign in again before adding your email."));
  // Goes through resolveEmail, so an address known only from a linked provider also counts as
  // already set.
  if (!resolveEmail(*user).empty())
    return later(authFailure("This account already has an email address.", "email-already-set"));
  const std::string uid = user->uid;
  auto self = shared_from_this();
  users_->isEmailTakenByAnother(email, [self, email, uid, done](Outcome<bool> taken) {
    if (!taken.ok()) return done(Outcome<UserModel>::failure(taken.error()));
    if (taken.value()) {
      done(Outcome<UserModel>::failure(
          authFailure("This email is already linked to another account.", "email-already-in-use")));
      return;
    }
    self->users_->updateUser(
        uid, CloudJson{{"email", email}}, [self, email, done](Outcome<UserModel> updated) {
          if (!updated.ok()) return done(std::move(updated));
          // The document already holds the address at this point, so a mail that cannot be sent is
          // only logged and the updated model is still returned as a success.
          self->auth_->verifyBeforeUpdateEmail(
              email, self->actionCodeSettings(), [done, model = updated.value()](CloudStatus sent) {
                if (!sent.ok()) {
                  AppLogger::w("verifyBeforeUpdateEmail failed (non-fatal): " + sent.error().code);
                }
                done(Outcome<UserModel>::success(model));
              });
        });
  });
}

void AuthRepository::updateDisplayName(const std::string& rawName, Done<void> done) {
  const auto first = rawName.find_first_not_of(" \t\r\n\f\v");
  // A blank name is a success that changes nothing. As this comes before the session check, it
  // succeeds even when nobody is signed in.
  if (first == std::string::npos) {
    postToMainLoop([done] { done(Outcome<void>::success()); });
    return;
  }
  const std::string name =
      rawName.substr(first, rawName.find_last_not_of(" \t\r\n\f\v") - first + 1);
  if (!currentUser()) {
    postToMainLoop([done] {
      done(
          Outcome<void>::failure(notSignedIn("Please sign in again before editing your profile.")));
    });
    return;
  }
  // Only the profile at the authentication service changes here; the user document is not written.
  auth_->updateProfile(name, std::nullopt, toStatus(std::move(done)));
}

std::vector<std::string> AuthRepository::providerLabelsFromIds(
    const std::vector<std::string>& ids) {
  std::vector<std::string> labels;
  for (const std::string& id : ids) {
    std::string label = id == kGoogleProviderId     ? "Google"
                        : id == kAppleProviderId    ? "Apple"
                        : id == kPasswordProviderId ? "Email"
                        : id == "phone"             ? "Phone"
                                                    : "";
    // Unknown ids are dropped instead of being shown raw. Repeats collapse onto the first
    // occurrence, so phone, password, phone gives "Phone", "Email".
    if (label.empty()) continue;
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  }
  return labels;
}

std::vector<std::string> AuthRepository::linkedProviderLabels() const {
  auto user = currentUser();
  // The list is empty when nobody is signed in, and also when none of the linked providers has a
  // label.
  if (!user) return {};
  std::vector<std::string> ids;
  for (const auto& info : user->providerData) ids.push_back(info.providerId);
  return providerLabelsFromIds(ids);
}

// Builds the same request under both the account-deletion and the data-deletion keys. The time is
// passed in and converted once, so all the time fields agree and the result depends on the
// arguments alone.
CloudJson AuthRepository::buildDataDeletionRequestPayload(
    const std::string& email, const std::vector<std::string>& providerIds, const std::string& uid,
    Timestamp now) {
  const CloudJson time = now.toJson();
  CloudJson request{{"uid", uid},
                    {"email", email},
                    {"status", "pending"},
                    {"requestedAt", time},
                    {"providerIds", providerIds}};
  return CloudJson{{"accountDeletionRequestedAt", time},
                   {"accountDeletionRequest", request},
                   {"dataDeletionRequestedAt", time},
                   {"dataDeletionRequest", request},
                   {"updatedAt", time}};
}

// Only records a pending request on the user's document; the login is not deleted here and the
// session stays open.
void AuthRepository::requestDataDeletion(Done<void> done) {
  auto user = currentUser();
  if (!user) {
    postToMainLoop([done] {
      done(Outcome<void>::failure(
          notSignedIn("Please sign in again before deleting your account.")));
    });
    return;
  }
  // The raw provider ids are stored, not the display labels, so ids without a label are kept as
  // well.
  std::vector<std::string> ids;
  for (const auto& info : user->providerData) ids.push_back(info.providerId);
  auto path = cloud_path::join({"users", user->uid});
  if (!path) {
    postToMainLoop([done] {
      done(Outcome<void>::failure(
          authFailure("Unable to submit account deletion. Please try again.")));
    });
    return;
  }
  const std::string uid = user->uid;
  documents_->set(*path, buildDataDeletionRequestPayload(user->email, ids, uid, Timestamp::now()),
                  true, [uid, done](CloudStatus status) {
                    if (!status.ok()) {
                      AppLogger::e("Account deletion request failed", status.error().toString());
                      done(Outcome<void>::failure(
                          authFailure("Unable to submit account deletion. Please try again.")));
                      return;
                    }
                    AppLogger::i("Account deletion requested for user: " + uid);
                    done(Outcome<void>::success());
                  });
}

std::string AuthRepository::generateNonce() {
  static constexpr char kAlphabet[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-._";
  std::string nonce;
  // The alphabet has 65 characters (10 digits, 52 letters and 3 signs), so indexes run from 0 to
  // 64. Index 65 is the terminating null; the bound must change together with the alphabet.
  // randombytes_uniform picks without the bias a plain modulo would bring.
  for (int i = 0; i < 32; ++i) nonce += kAlphabet[randombytes_uniform(65)];
  return nonce;
}

std::string AuthRepository::sha256ofString(const std::string& text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  // The length is passed explicitly, so null bytes inside the text are hashed too.
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    // Each byte gives two digits, high half first: 0x3f becomes "3" and then "f". The 32-byte
    // digest thus yields 64 lower-case characters.
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider(
    "authRepositoryProvider",
    [](Ref& ref) {
      auto users = ref.watch(userRepositoryProvider);
      const CloudServices& cloud = ref.read(cloudServicesProvider);
      return std::make_shared<AuthRepository>(cloud.auth, users, cloud.documents);
    },
    {.autoDispose = true});

// Returns a function that looks up the user on each call, so its answer follows later sign-ins and
// sign-outs. It holds the repository by shared pointer and so keeps it alive.
std::function<std::string()> signedInUidReader(Ref& ref) {
  std::shared_ptr<AuthRepository> auth;
  // If the repository cannot be built, the pointer stays null and the reader answers with an empty
  // uid, the same as when nobody is signed in.
  try {
    auth = ref.read(authRepositoryProvider);
  } catch (...) {
  }
  return [auth]() -> std::string {
    if (!auth) return {};
    auto user = auth->currentUser();
    return user ? user->uid : std::string();
  };
}

}  // namespace veltaro
