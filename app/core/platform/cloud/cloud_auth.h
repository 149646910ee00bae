#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_result.h"
#include "app/core/platform/cloud/cloud_value.h"

namespace veltaro {

// One sign-in method linked to an account ("password", "google.com", ...).
struct CloudUserInfo {
  std::string providerId;
  std::string uid;
  std::string email;
  std::string displayName;

  bool operator==(const CloudUserInfo&) const = default;
};

// The signed-in account as the authentication service knows it.
struct CloudUser {
  std::string uid;
  std::string email;
  std::string displayName;
  std::string photoUrl;
  bool emailVerified = false;
  std::vector<CloudUserInfo> providerData;
  Timestamp creationTime;
  Timestamp lastSignInTime;

  bool operator==(const CloudUser&) const = default;
};

// A decoded ID token: the token text and what it says.
struct IdTokenResult {
  std::string token;
  // Every claim of the token, custom claims such as "admin" included.
  CloudJson claims = CloudJson::object();
  std::int64_t issuedAtSeconds = 0;
  std::int64_t expirationTimeSeconds = 0;
  std::int64_t authTimeSeconds = 0;
  std::string signInProvider;

  bool operator==(const IdTokenResult&) const = default;
  // True when the token carries the operator claim `admin` set to true.
  bool isAdmin() const;
};

// Where the link of an account e-mail leads back to; the app's route `/auth/action` reads the
// link's `mode` and `oobCode`.
struct ActionCodeSettings {
  std::string url;
  bool handleCodeInApp = true;

  bool operator==(const ActionCodeSettings&) const = default;
};

// The `mode` values of action links.
inline constexpr const char* kActionModeResetPassword = "resetPassword";
inline constexpr const char* kActionModeVerifyEmail = "verifyEmail";
inline constexpr const char* kActionModeRecoverEmail = "recoverEmail";
inline constexpr const char* kActionModeVerifyAndChangeEmail = "verifyAndChangeEmail";

// What an action code is for: its `mode`, the address it concerns and, for an address change or
// its recovery, the other address.
struct ActionCodeInfo {
  std::string mode;
  std::string email;
  std::string previousEmail;

  bool operator==(const ActionCodeInfo&) const = default;
};

// Provider ids.
inline constexpr const char* kPasswordProviderId = "password";
inline constexpr const char* kGoogleProviderId = "google.com";
inline constexpr const char* kAppleProviderId = "apple.com";

// The authentication service. Every asynchronous call answers once on the main loop; errors carry
// the service's codes ("invalid-email", "invalid-credential", "email-already-in-use",
// "weak-password", "operation-not-allowed", "requires-recent-login", "user-token-expired",
// "expired-action-code", "invalid-action-code", "no-current-user", ...).
class CloudAuth {
 public:
  virtual ~CloudAuth() = default;

  // The signed-in account, or nothing. Synchronous: it reflects the last completed sign-in,
  // sign-out or reload.
  virtual std::optional<CloudUser> currentUser() const = 0;

  virtual void signInWithEmailAndPassword(const std::string& email, const std::string& password,
                                          CloudCallback<CloudUser> done) = 0;
  virtual void createUserWithEmailAndPassword(const std::string& email, const std::string& password,
                                              CloudCallback<CloudUser> done) = 0;
  // Sign-in with an outside identity provider (`kGoogleProviderId`, `kAppleProviderId`).
  virtual void signInWithProvider(const std::string& providerId,
                                  const std::vector<std::string>& scopes,
                                  CloudCallback<CloudUser> done) = 0;
  virtual void signOut(CloudStatusCallback done) = 0;

  // The current ID token; a new one is made when `forceRefresh` is set or the held one is within
  // five minutes of its expiry. A new token carries the account's current custom claims.
  virtual void getIdToken(bool forceRefresh, CloudCallback<std::string> done) = 0;
  virtual void getIdTokenResult(bool forceRefresh, CloudCallback<IdTokenResult> done) = 0;

  // Reads the account afresh (e-mail verified flag, profile).
  virtual void reload(CloudStatusCallback done) = 0;
  // Sets the display name and/or the photo URL; an absent value stays as it is.
  virtual void updateProfile(const std::optional<std::string>& displayName,
                             const std::optional<std::string>& photoUrl,
                             CloudStatusCallback done) = 0;
  // Needs a sign-in within the last five minutes ("requires-recent-login").
  virtual void updatePassword(const std::string& newPassword, CloudStatusCallback done) = 0;
  virtual void deleteUser(CloudStatusCallback done) = 0;

  virtual void sendEmailVerification(const ActionCodeSettings& settings,
                                     CloudStatusCallback done) = 0;
  virtual void sendPasswordResetEmail(const std::string& email, const ActionCodeSettings& settings,
                                      CloudStatusCallback done) = 0;
  // Sends a confirmation link to `newEmail`; the address changes when the link is applied.
  virtual void verifyBeforeUpdateEmail(const std::string& newEmail,
                                       const ActionCodeSettings& settings,
                                       CloudStatusCallback done) = 0;

  virtual void checkActionCode(const std::string& code, CloudCallback<ActionCodeInfo> done) = 0;
  // The address of the account a reset code belongs to.
  virtual void verifyPasswordResetCode(const std::string& code,
                                       CloudCallback<std::string> done) = 0;
  virtual void confirmPasswordReset(const std::string& code, const std::string& newPassword,
                                    CloudStatusCallback done) = 0;
  // Applies a verification, address-change or recovery code.
  virtual void applyActionCode(const std::string& code, CloudStatusCallback done) = 0;
};

}  // namespace veltaro
