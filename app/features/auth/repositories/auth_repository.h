// The account layer between the screens and the cloud: sign-in and sign-up by e-mail or with an
// outside identity provider, the account document of the signed-in user, sign-out, and the
// account e-mail actions and edits. Every failure a screen sees is an AuthException.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/user_model.h"
#include "app/core/notifiers/user_account_service.h"
#include "app/core/platform/cloud/cloud_auth.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

class UserRepository;

struct AuthRepositoryOptions {
  // Where account e-mail links lead back to (the site's `/auth/action` page); empty: the link
  // the authentication service is set up with.
  std::string actionUrl;
  // Whether this build signs in to Google through the platform's own sign-in facility; the
  // desktop build uses the authentication service's provider sign-in.
  bool nativeGoogleSignIn = false;
};

class AuthRepository : public UserAccountService,
                       public std::enable_shared_from_this<AuthRepository> {
 public:
  template <typename T>
  using Done = std::function<void(Outcome<T>)>;

  AuthRepository(std::shared_ptr<CloudAuth> auth, std::shared_ptr<UserRepository> users,
                 std::shared_ptr<CloudDocuments> documents, AuthRepositoryOptions options = {});

  std::optional<CloudUser> currentUser() const;
  bool isSignedIn() const override { return currentUser().has_value(); }

  void signInWithEmailAndPassword(const std::string& email, const std::string& password,
                                  Done<UserModel> done);
  void createUserWithEmailAndPassword(const std::string& email, const std::string& fullName,
                                      const std::string& password, Done<UserModel> done);
  void signInWithGoogle(Done<UserModel> done);
  // Sign in with Apple is not offered by this build: it fails with the "not available on this
  // device" sentence.
  void signInWithApple(Done<UserModel> done);
  // The signed-in account's record, or none (never creates one). Fails with
  // std::runtime_error "Failed to get current user data: " + the cause.
  void getCurrentUser(Done<std::optional<UserModel>> done) override;
  void signOut(Done<void> done) override;

  // E-mail actions and account edits.
  void sendEmailVerification(Done<void> done) override;
  void reloadAndReadEmailVerified(Done<bool> done) override;
  bool isCurrentEmailVerified() const;
  void applyEmailVerificationCode(const std::string& code, Done<void> done);
  void verifyPasswordResetCode(const std::string& code, Done<std::string> done);
  void confirmPasswordReset(const std::string& newPassword, const std::string& code,
                            Done<void> done);
  void sendPasswordResetEmail(const std::string& email, Done<void> done);
  void captureMissingEmail(const std::string& email, Done<UserModel> done) override;
  void updateDisplayName(const std::string& name, Done<void> done) override;
  std::vector<std::string> linkedProviderLabels() const;
  static std::vector<std::string> providerLabelsFromIds(const std::vector<std::string>& ids);
  void requestDataDeletion(Done<void> done);
  static CloudJson buildDataDeletionRequestPayload(const std::string& email,
                                                   const std::vector<std::string>& providerIds,
                                                   const std::string& uid, Timestamp now);

  // The account's e-mail: its own, else the first non-empty one of its linked sign-in methods.
  static std::string resolveEmail(const CloudUser& user);
  // A 32-character nonce from the secure random generator, and its SHA-256 in hex.
  static std::string generateNonce();
  static std::string sha256ofString(const std::string& text);

 private:
  ActionCodeSettings actionCodeSettings() const;
  void loadOrCreateUserForUser(const CloudUser& user, const std::string& fallbackName,
                               Done<UserModel> done);
  void collectChangesAndUpdate(const CloudUser& user, UserModel model, Done<UserModel> done);

  std::shared_ptr<CloudAuth> auth_;
  std::shared_ptr<UserRepository> users_;
  std::shared_ptr<CloudDocuments> documents_;
  AuthRepositoryOptions options_;
};

extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;

}  // namespace veltaro
