#include "app/features/portfolio_import/notifiers/mero_share_providers.h"

#include <stdexcept>

#include "app/features/auth/models/stored_credential.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/auth/repositories/credentials_repository.h"
#include "app/features/portfolio_import/services/saved_logins.h"

namespace veltaro {

void MeroShareDpsNotifier::fetch(LifetimeToken owner,
                                 std::function<void(Outcome<std::vector<MeroShareDp>>)> done) {
  auto client = std::make_shared<MeroShareClient>(ref().read(meroShareClientSettingsProvider));
  client->fetchDps(owner, [client, done = std::move(done)](Outcome<std::vector<MeroShareDp>> dps) {
    done(std::move(dps));
  });
}

const NotifierProvider<MeroShareDpsNotifier> meroShareDpsProvider("meroShareDpsProvider");

AsyncValue<MeroShareLogins> MeroShareCredentialsNotifier::build() {
  const auto& index = ref().watch(credentialsProvider);
  if (index.isError()) {
    return AsyncValue<MeroShareLogins>::error(
        std::make_exception_ptr(std::runtime_error("Could not read your saved logins.")));
  }
  if (!index.isSuccess()) return AsyncValue<MeroShareLogins>::loading();
  auto alive = lifetime();
  readMeroShareLogins(
      ref().read(credentialsRepositoryProvider), [this, alive](Outcome<MeroShareLogins> logins) {
        if (!alive.alive()) return;
        setState(logins.ok() ? AsyncValue<MeroShareLogins>::data(std::move(logins).value())
                             : AsyncValue<MeroShareLogins>::error(logins.error()));
      });
  return AsyncValue<MeroShareLogins>::loading();
}

const NotifierProvider<MeroShareCredentialsNotifier> meroShareCredentialsProvider(
    "meroShareCredentialsProvider");

}  // namespace veltaro
