#pragma once

// The depository vault: the signed-in user's saved logins (BOIDs, MeroShare and TMS logins),
// kept in the device's secure store under keys of that user. The only thing that leaves the
// device is the number of saved logins, mirrored into the user's cloud document so that an
// empty vault on a new install can tell the user the logins were lost. This is the only code
// that reads or writes the vault.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/platform/secure_storage.h"
#include "app/core/state/async.h"
#include "app/features/auth/models/stored_credential.h"

namespace veltaro {

class CredentialsRepository : public std::enable_shared_from_this<CredentialsRepository> {
 public:
  template <typename T>
  using Done = std::function<void(Outcome<T>)>;
  using IdMaker = std::function<std::string()>;

  CredentialsRepository(std::shared_ptr<SecureStorage> store, CloudServices cloud,
                        IdMaker newId = {});

  static std::string indexKey(const std::string& uid) { return "cred_index:" + uid; }
  static std::string recordKey(const std::string& uid, const std::string& credId) {
    return "cred:" + uid + ":" + credId;
  }
  static std::string migrationKey(const std::string& uid) { return "cred_migrated:boids:" + uid; }

  // The signed-in user's index in stored order; empty when nobody is signed in. An unreadable
  // index is rebuilt from the records (logged); a failed store read fails the call.
  void listAll(Done<std::vector<CredentialIndexEntry>> done);
  void listByType(CredentialType type, Done<std::vector<CredentialIndexEntry>> done);
  // The record, or null when nobody is signed in, the key is missing or the record is
  // unreadable (logged).
  void get(const std::string& credId, Done<std::shared_ptr<StoredCredential>> done);
  void add(const std::string& label, CredentialType type, const CredentialFields& fields,
           Done<std::shared_ptr<StoredCredential>> done);
  void replaceFields(const std::string& credId, const CredentialFields& fields, Done<void> done);
  // Removes a record and its index line.
  void deleteCredential(const std::string& credId, Done<void> done);
  // Removes the signed-in user's whole vault from this device (sign-out); the mirrored count in
  // the cloud stays.
  void wipeForCurrentUser(Done<void> done);
  // Copies the BOIDs that older versions kept in the cloud into the vault, once per user.
  void migrateLegacyBoidsOnce(Done<void> done);
  // True when this device holds no login of the user while the cloud says it last held some.
  void hasLostSavedCredentials(Done<bool> done);

 private:
  std::optional<std::string> uid() const;
  // An unreadable index is rebuilt from the user's records (in the order they were added).
  void readIndex(const std::string& uid, Done<std::vector<CredentialIndexEntry>> done);
  // The BOIDs of the user's saved BOID records.
  void savedBoids(Done<std::set<std::string>> done);
  void rebuildIndex(const std::string& uid, Done<std::vector<CredentialIndexEntry>> done);
  void writeIndex(const std::string& uid, const std::vector<CredentialIndexEntry>& entries,
                  Done<void> done);

  std::shared_ptr<SecureStorage> store_;
  CloudServices cloud_;
  IdMaker newId_;
};

}  // namespace veltaro
