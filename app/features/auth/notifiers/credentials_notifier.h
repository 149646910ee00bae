#pragma once

// The screens' one view of the saved logins: the vault's index of the signed-in user, and the
// operations that change the vault and then reload that index.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/auth/repositories/credentials_repository.h"

namespace veltaro {

// The secure store the vault lives in (the keyring; tests put a store in memory in its place).
extern const Provider<std::shared_ptr<SecureStorage>> credentialsStorageProvider;
extern const Provider<std::shared_ptr<CredentialsRepository>> credentialsRepositoryProvider;

using CredentialsDone = std::function<void(Outcome<void>)>;

struct MeroShareLogin {
  std::string boid;
  std::string crn;
  std::string dpId;
  std::string label;
  std::string password;
  std::string transactionPin;
  std::string username;
  std::optional<long long> bankId;
  std::optional<std::string> bankName;
};

struct TmsLogin {
  std::string label;
  std::string password;
  std::string tmsUrl;
  std::string username;
};

class CredentialsNotifier : public Notifier<AppState<std::vector<CredentialIndexEntry>>> {
 public:
  // Loading at first; runs the one-time legacy migration, then lists the index.
  AppState<std::vector<CredentialIndexEntry>> build() override;
  // Reloads the list; never fails (a failure becomes the error state). Nothing once released.
  void refresh(CredentialsDone done = {});
  // Each change is written through the repository, then the list is reloaded; `done` has the
  // write's outcome.
  void addMeroShare(const MeroShareLogin& login, CredentialsDone done = {});
  void addTms(const TmsLogin& login, CredentialsDone done = {});
  void replaceFields(const std::string& credId, const CredentialFields& fields,
                     CredentialsDone done = {});
  void deleteCredential(const std::string& credId, CredentialsDone done = {});

 private:
  // Hands a write's outcome to `done`, after reloading the list when the write succeeded.
  CredentialsDone thenRefresh(CredentialsDone done);
  void addRecord(const std::string& label, CredentialType type, const CredentialFields& fields,
                 CredentialsDone done);
  std::shared_ptr<CredentialsRepository> repository_;
  // Loads may overlap (a reload during another): only the one started last sets the list.
  RequestGeneration loads_;
};

extern const NotifierProvider<CredentialsNotifier> credentialsProvider;

// Whether the user's saved logins were lost (the device holds none while the cloud count says
// the vault last held some); worked out again whenever the list is reloaded.
class CredentialsWereLostNotifier : public Notifier<AppState<bool>> {
 public:
  AppState<bool> build() override;
};
extern const NotifierProvider<CredentialsWereLostNotifier> credentialsWereLostProvider;

}  // namespace veltaro
