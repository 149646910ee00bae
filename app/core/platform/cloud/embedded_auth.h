#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/platform/cloud/access_rules.h"
#include "app/core/platform/cloud/cloud_auth.h"
#include "app/core/platform/cloud/embedded_store.h"
#include "app/core/platform/cloud/secret_store.h"

namespace veltaro {

class SqliteTransaction;

struct EmbeddedAuthOptions {
  // Microseconds since the epoch; the wall clock unless a test sets it.
  std::function<std::int64_t()> clock;
  // Argon2id cost of password hashes.
  unsigned long long passwordOpsLimit = 2;  // libsodium's interactive level
  std::size_t passwordMemLimit = 64u * 1024 * 1024;
  // The folder where account e-mails (action links) are written instead of being mailed.
  std::string outboxDir;
  // The link of action e-mails when the caller gives no continue URL.
  std::string actionUrl = "veltaro://auth/action";
  // Issuer and audience of ID tokens.
  std::string issuer = "veltaro-embedded";
};

// Secure-store keys of the embedded accounts.
inline constexpr const char* kSigningKeySecret = "cloud_token_signing_key";
inline constexpr const char* kSessionSecret = "cloud_session";

// Local e-mail and password accounts in the embedded store: Argon2id password hashes, sessions
// kept by a refresh token (only its hash is stored in the database; the token itself is in the
// secure store), HMAC-signed ID tokens carrying the account's custom claims, and action codes
// whose links are written to an outbox folder (only their hashes are stored).
class EmbeddedAuth : public CloudAuth, public std::enable_shared_from_this<EmbeddedAuth> {
 public:
  EmbeddedAuth(std::shared_ptr<EmbeddedStore> store, std::shared_ptr<SecretStore> secrets,
               EmbeddedAuthOptions options);

  // Loads (or makes, on first use) the signing key and restores a saved session. Without a
  // working secure store the key lives in memory for this run and sessions are not kept.
  void initialize(CloudStatusCallback done);

  // The verified identity behind the current ID token (refreshed when due), with the operator
  // claim only while the account still carries it (a withdrawn claim counts at once, before the
  // token is renewed); a signed-out context when nobody is signed in or the session has ended.
  void authContext(std::function<void(AuthContext)> done);

  // Verifies a token made by this service.
  CloudResult<IdTokenResult> verifyIdToken(const std::string& token) const;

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

  // One account as stored.
  struct Account {
    std::string uid;
    std::string email;
    std::string displayName;
    std::string photoUrl;
    bool emailVerified = false;
    CloudJson claims = CloudJson::object();
    std::int64_t createdAt = 0;
    std::int64_t lastSignInAt = 0;
  };

 private:
  struct Session {
    std::string uid;
    std::string refreshToken;
    std::int64_t authTimeSeconds = 0;
  };
  struct SignedIn {
    Account account;
    std::string refreshToken;
  };

  std::int64_t nowMicros() const;
  std::int64_t nowSeconds() const { return nowMicros() / 1000000; }
  template <typename R>
  void job(std::function<CloudResult<R>(SqliteConnection&)> work,
           std::function<void(EmbeddedAuth&, CloudResult<R>)> onMain);
  void finishSignIn(CloudResult<SignedIn> result, CloudCallback<CloudUser> done);
  // Opens a session for `uid` inside `tx` and commits it: what a sign-in's store work answers.
  static SignedIn openSession(SqliteConnection& db, SqliteTransaction& tx, const std::string& uid,
                              std::int64_t now);
  // Runs a sign-in's store work off the main loop, then signs in with what it answers.
  void signInJob(std::function<CloudResult<SignedIn>(SqliteConnection&)> work,
                 CloudCallback<CloudUser> done);
  void adoptAccount(const Account& account);
  void mintToken(const Account& account);
  void clearSession();
  void saveSession();
  void restoreSession(CloudStatusCallback done);
  void sendActionEmail(std::string uid, std::string mode, std::string email, std::string newEmail,
                       const ActionCodeSettings& settings, CloudStatusCallback done);
  bool recentlySignedIn() const;

  std::shared_ptr<EmbeddedStore> store_;
  std::shared_ptr<SecretStore> secrets_;
  EmbeddedAuthOptions options_;
  std::string key_;
  bool persistSessions_ = false;
  std::optional<Session> session_;
  std::optional<Account> account_;
  std::optional<CloudUser> user_;
  std::optional<IdTokenResult> token_;
};

}  // namespace veltaro
