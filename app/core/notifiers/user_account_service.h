#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/user_model.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

// What the user state needs of the account layer over cloud authentication and the `users`
// documents. Every answer comes on the main loop; failures carry the account layer's exception.
class UserAccountService {
 public:
  template <typename T>
  using Done = std::function<void(Outcome<T>)>;

  virtual ~UserAccountService() = default;

  // The signed-in account's record, or none when nobody is signed in or the account has no
  // `users` document (it never creates one).
  virtual void getCurrentUser(Done<std::optional<UserModel>> done) = 0;
  virtual bool isSignedIn() const = 0;
  virtual void signOut(Done<void> done) = 0;
  virtual void sendEmailVerification(Done<void> done) = 0;
  // Reloads the signed-in account and answers its e-mail-verified flag.
  virtual void reloadAndReadEmailVerified(Done<bool> done) = 0;
  // Checks and stores a missing address, starts its verification, answers the updated record.
  virtual void captureMissingEmail(const std::string& address, Done<UserModel> done) = 0;
  virtual void updateDisplayName(const std::string& name, Done<void> done) = 0;
};

// The account layer the user state talks to: the auth feature's repository, which defines the
// provider.
extern const Provider<std::shared_ptr<UserAccountService>> userAccountServiceProvider;

// Reads the signed-in account's uid each time it is called ("" with nobody signed in or no
// accounts): what per-user stores key their records by. The auth feature's repository defines it.
std::function<std::string()> signedInUidReader(Ref& ref);

}  // namespace veltaro
