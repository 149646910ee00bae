#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_auth.h"
#include "app/core/platform/cloud/rest/rest_cloud_config.h"
#include "app/core/platform/cloud/rest/rest_exchange.h"
#include "app/core/platform/cloud/secret_store.h"

namespace veltaro {

// The secure-store key of a hosted project's saved session.
std::string restSessionSecretKey(const std::string& projectId);

// What an ID token says, read without checking its signature (the service that issued it checks
// it; the app only reads its claims). Nothing when the text is not a token.
std::optional<IdTokenResult> readIdTokenClaims(const std::string& token);

// The app's error for a failed reply of the identity service: its message word
// ("EMAIL_EXISTS", "INVALID_LOGIN_CREDENTIALS", "WEAK_PASSWORD : ...") as the app's code
// ("email-already-in-use", "invalid-credential", "weak-password", ...) with a sentence of ours;
// no reply is "network-request-failed".
CloudError authErrorOf(const RestReply& reply);

// Signs a user in through the system browser and the loopback redirect, then hands the
// provider's ID token to `done` (or an error). Set by the app; tests give their own.
using ProviderTokenFlow =
    std::function<void(const std::string& providerId, const std::vector<std::string>& scopes,
                       CloudCallback<std::string> done)>;

// Accounts of a hosted project over the identity service's REST interface: sign-up and sign-in
// with a password, tokens refreshed through the secure-token endpoint, profile and password
// changes, account e-mails and their codes, deletion; custom claims read from the ID token. The
// session (refresh token and the last profile) is kept in the secure store, never in a file.
class RestCloudAuth : public CloudAuth, public std::enable_shared_from_this<RestCloudAuth> {
 public:
  RestCloudAuth(RestCloudConfig config, std::shared_ptr<SecretStore> secrets,
                ProviderTokenFlow providerFlow = {});

  // Restores a saved session: the account as last seen, refreshed from the service when it
  // answers. A session the service has ended is removed; an unreachable service keeps it.
  void initialize(CloudStatusCallback done);

  std::optional<CloudUser> currentUser() const override { return user_; }
  void signInWithEmailAndPassword(const std::string& email, const std::string& password,
                                  CloudCallback<CloudUser> done) override;
  void createUserWithEmailAndPassword(const std::string& email, const std::string& password,
                                      CloudCallback<CloudUser> done) override;
  void signInWithProvider(const std::string& providerId, const std::vector<std::string>& scopes,
                          CloudCallback<CloudUser> done) override;
  void signOut(CloudStatusCallback done) override;
  void getIdToken(bool forceRefresh, CloudCallback<std::string> done) override;
  void getIdTokenResult(bool forceRefresh, CloudCallback<IdTokenResult> done) override;
  void reload(CloudStatusCallback done) override;
  void updateProfile(const std::optional<std::string>& displayName,
                     const std::optional<std::string>& photoUrl, CloudStatusCallback done) override;
  void updatePassword(const std::string& newPassword, CloudStatusCallback done) override;
  void deleteUser(CloudStatusCallback done) override;
  void sendEmailVerification(const ActionCodeSettings& settings, CloudStatusCallback done) override;
  void sendPasswordResetEmail(const std::string& email, const ActionCodeSettings& settings,
                              CloudStatusCallback done) override;
  void verifyBeforeUpdateEmail(const std::string& newEmail, const ActionCodeSettings& settings,
                               CloudStatusCallback done) override;
  void checkActionCode(const std::string& code, CloudCallback<ActionCodeInfo> done) override;
  void verifyPasswordResetCode(const std::string& code, CloudCallback<std::string> done) override;
  void confirmPasswordReset(const std::string& code, const std::string& newPassword,
                            CloudStatusCallback done) override;
  void applyActionCode(const std::string& code, CloudStatusCallback done) override;

  // The wall clock in seconds; tests set their own.
  void setClockForTesting(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

 private:
  struct Tokens {
    std::string idToken;
    std::string refreshToken;
    std::int64_t expiresAt = 0;
  };

  std::int64_t nowSeconds() const;
  void call(const std::string& method, CloudJson body, std::function<void(RestReply)> done);
  // Takes the tokens of a sign-in reply, reads the account and signs it in.
  void finishSignIn(const RestReply& reply, CloudCallback<CloudUser> done);
  void adoptTokens(const std::string& idToken, const std::string& refreshToken,
                   std::int64_t expiresInSeconds);
  void lookup(std::function<void(CloudResult<CloudUser>)> done);
  void refresh(std::function<void(CloudStatus)> done);
  // A call that needs the current ID token.
  void withToken(std::function<void(CloudResult<std::string>)> body);
  void sendOob(CloudJson body, CloudStatusCallback done);
  void saveSession();
  void endSession();
  bool sessionEndedBy(const CloudError& error) const;

  RestCloudConfig config_;
  std::shared_ptr<SecretStore> secrets_;
  ProviderTokenFlow providerFlow_;
  std::function<std::int64_t()> clock_;
  std::optional<CloudUser> user_;
  std::optional<Tokens> tokens_;
  // Callers waiting on the refresh in flight; one refresh at a time.
  std::vector<std::function<void(CloudStatus)>> refreshWaiters_;
  // Bumped by every sign-in and sign-out, so a reply of an earlier session lands nowhere.
  std::uint64_t session_ = 0;
};

}  // namespace veltaro
