#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/user_model.h"
#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/platform/cloud/cloud_functions.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

// Reads and writes the account records in `users/{uid}`. Every answer comes on the main loop.
// Failures are logged and answered as MessageException ("Failed to get user from database: "
// and the error, ...); the repository keeps no state and retries nothing.
class UserRepository {
 public:
  template <typename T>
  using Done = std::function<void(Outcome<T>)>;

  struct Options {
    // The local time now (default: the clock).
    std::function<DateTime()> now;
    // The device's "cache_metadata" box, or null when it is not open (default: the app's).
    std::function<std::shared_ptr<Box>()> metadataBox;
    // The cloud's callable functions (the e-mail check); none: the check fails.
    std::shared_ptr<CloudFunctions> functions;
  };

  explicit UserRepository(std::shared_ptr<CloudDocuments> documents, Options options = {});

  // The record, or none when the document does not exist.
  void getUserById(const std::string& uid, Done<std::optional<UserModel>> done);
  // Writes the whole new record (created and last login now) and answers with it.
  void createUser(const std::string& email, const std::string& fullName, bool isEmailVerified,
                  const std::optional<std::string>& photoUrl, const std::string& uid,
                  Done<UserModel> done);
  // Stamps `lastLoginAt` at most once per local day on this device.
  void updateLastLogin(const std::string& uid, Done<void> done);
  // Changes the given keys (and `updatedAt` to the server's time) of an existing document and
  // answers with the record read back.
  void updateUser(const std::string& uid, CloudJson fields, Done<UserModel> done);
  // The first account with that address, or none (also on failure, which is only logged).
  // Listing `users` is for operators: for anyone else the store refuses and this answers none.
  void getUserByEmail(const std::string& email, Done<std::optional<UserModel>> done);
  // Whether an account other than the signed-in one holds exactly that address. The cloud's
  // function answers it (the store lets nobody else look), so it works for every signed-in
  // account and gives away nothing but the answer. A failed check is a failure, never a "no".
  void isEmailTakenByAnother(const std::string& email, Done<bool> done);
  void userExists(const std::string& uid, Done<bool> done);

  // The day "yyyy-MM-dd" of a moment, on the exchange's calendar (Nepal time).
  static std::string localDayKey(const DateTime& localTime);

 private:
  static void fetchUser(const std::shared_ptr<CloudDocuments>& documents, const std::string& uid,
                        Done<std::optional<UserModel>> done);
  DateTime now() const;

  std::shared_ptr<CloudDocuments> documents_;
  Options options_;
};

// Over the document database of the app's cloud.
extern const Provider<std::shared_ptr<UserRepository>> userRepositoryProvider;

}  // namespace veltaro
