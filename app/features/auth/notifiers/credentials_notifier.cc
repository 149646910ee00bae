#include "app/features/auth/notifiers/credentials_notifier.h"

#include "app/core/platform/cloud/cloud_providers.h"

namespace veltaro {

namespace {

using List = std::vector<CredentialIndexEntry>;

ApiError toApiError(const std::exception_ptr& error) {
  return ApiError{"credentials", describeError(error), std::nullopt, std::nullopt};
}

}  // namespace

const Provider<std::shared_ptr<SecureStorage>> credentialsStorageProvider(
    "credentialsStorageProvider", [](Ref&) { return std::make_shared<SecureStorage>(); },
    {.autoDispose = true});

const Provider<std::shared_ptr<CredentialsRepository>> credentialsRepositoryProvider(
    "credentialsRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<CredentialsRepository>(ref.read(credentialsStorageProvider),
                                                     ref.read(cloudServicesProvider));
    },
    {.autoDispose = true});

const NotifierProvider<CredentialsNotifier> credentialsProvider("credentialsProvider",
                                                                {.autoDispose = true});

const NotifierProvider<CredentialsWereLostNotifier> credentialsWereLostProvider(
    "credentialsWereLostProvider", {.autoDispose = true});

AppState<List> CredentialsNotifier::build() {
  repository_ = ref().read(credentialsRepositoryProvider);
  auto alive = lifetime();
  auto repository = repository_;
  auto ticket = loads_.next();
  repository->migrateLegacyBoidsOnce([this, alive, repository, ticket](Outcome<void> migrated) {
    if (!alive.alive() || !ticket.current()) return;
    if (!migrated.ok()) return setState(AppState<List>::error(toApiError(migrated.error())));
    repository->listAll([this, alive, ticket](Outcome<List> list) {
      if (!alive.alive() || !ticket.current()) return;
      setState(list.ok() ? AppState<List>::success(std::move(list).value())
                         : AppState<List>::error(toApiError(list.error())));
    });
  });
  return AppState<List>::loading();
}

void CredentialsNotifier::refresh(CredentialsDone done) {
  if (!mounted()) {
    if (done) done(Outcome<void>::success());
    return;
  }
  setState(AppState<List>::loading());
  auto alive = lifetime();
  auto ticket = loads_.next();
  repository_->listAll([this, alive, ticket, done](Outcome<List> list) {
    if (alive.alive() && ticket.current())
      setState(list.ok() ? AppState<List>::success(std::move(list).value())
                         : AppState<List>::error(toApiError(list.error())));
    if (done) done(Outcome<void>::success());
  });
}

CredentialsDone CredentialsNotifier::thenRefresh(CredentialsDone done) {
  auto alive = lifetime();
  return [this, alive, done](Outcome<void> written) {
    if (!written.ok() || !alive.alive()) {
      if (done) done(std::move(written));
      return;
    }
    refresh([done](Outcome<void>) {
      if (done) done(Outcome<void>::success());
    });
  };
}

void CredentialsNotifier::addRecord(const std::string& label, CredentialType type,
                                    const CredentialFields& fields, CredentialsDone done) {
  repository_->add(
      label, type, fields,
      [next = thenRefresh(std::move(done))](Outcome<std::shared_ptr<StoredCredential>> added) {
        next(added.ok() ? Outcome<void>::success() : Outcome<void>::failure(added.error()));
      });
}

void CredentialsNotifier::addMeroShare(const MeroShareLogin& login, CredentialsDone done) {
  CredentialFields fields = {{"dpId", login.dpId},         {"username", login.username},
                             {"password", login.password}, {"transactionPin", login.transactionPin},
                             {"crn", login.crn},           {"boid", login.boid}};
  if (login.bankId) fields["bankId"] = std::to_string(*login.bankId);
  if (login.bankName) fields["bankName"] = *login.bankName;
  addRecord(login.label, CredentialType::meroShare, fields, std::move(done));
}

void CredentialsNotifier::addTms(const TmsLogin& login, CredentialsDone done) {
  addRecord(login.label, CredentialType::tms,
            {{"tmsUrl", login.tmsUrl}, {"username", login.username}, {"password", login.password}},
            std::move(done));
}

void CredentialsNotifier::replaceFields(const std::string& credId, const CredentialFields& fields,
                                        CredentialsDone done) {
  repository_->replaceFields(credId, fields, thenRefresh(std::move(done)));
}

void CredentialsNotifier::deleteCredential(const std::string& credId, CredentialsDone done) {
  repository_->deleteCredential(credId, thenRefresh(std::move(done)));
}

AppState<bool> CredentialsWereLostNotifier::build() {
  const auto& list = ref().watch(credentialsProvider);
  // A list that failed to load proves nothing about the vault: its error is passed on rather
  // than read as "nothing was lost".
  if (const ApiError* error = list.errorValue()) return AppState<bool>::error(*error);
  if (!list.isSuccess()) return AppState<bool>::loading();
  auto alive = lifetime();
  ref()
      .read(credentialsRepositoryProvider)
      ->hasLostSavedCredentials([this, alive](Outcome<bool> r) {
        if (alive.alive()) setState(AppState<bool>::success(r.ok() && r.value()));
      });
  return AppState<bool>::loading();
}

}  // namespace veltaro
