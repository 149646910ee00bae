#include "app/features/portfolio_import/services/saved_logins.h"

#include "app/features/auth/models/stored_credential.h"
#include "app/features/auth/repositories/credentials_repository.h"

namespace veltaro {

namespace {

using Logins = std::vector<std::shared_ptr<MeroShareCredential>>;

void readFrom(std::shared_ptr<CredentialsRepository> repo, std::vector<CredentialIndexEntry> index,
              std::size_t at, Logins got, std::function<void(Outcome<Logins>)> done) {
  if (at >= index.size()) return done(Outcome<Logins>::success(std::move(got)));
  const std::string id = index[at].credId;
  repo->get(id, [repo, index = std::move(index), at, got = std::move(got),
                 done](Outcome<std::shared_ptr<StoredCredential>> r) mutable {
    if (r.ok()) {
      if (auto ms = std::dynamic_pointer_cast<MeroShareCredential>(r.value())) got.push_back(ms);
    }
    readFrom(repo, std::move(index), at + 1, std::move(got), std::move(done));
  });
}

}  // namespace

void readMeroShareLogins(std::shared_ptr<CredentialsRepository> repository,
                         std::function<void(Outcome<Logins>)> done) {
  repository->listByType(CredentialType::meroShare,
                         [repository, done](Outcome<std::vector<CredentialIndexEntry>> r) {
                           if (!r.ok()) return done(Outcome<Logins>::failure(r.error()));
                           readFrom(repository, r.value(), 0, {}, done);
                         });
}

}  // namespace veltaro
