/*
 * Undoes interrupted imports for the signed-in user and holds the resulting notice as state until
 * a screen takes it. `running_` keeps two recoveries from overlapping.
 */
#include "app/features/portfolio/notifiers/import_recovery_notifier.h"

#include <memory>
#include <vector>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/features/portfolio/repositories/import_journal.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"

namespace veltaro {

const NotifierProvider<ImportRecoveryNotifier> importRecoveryProvider("importRecoveryProvider");

std::optional<std::string> ImportRecoveryNotifier::build() {
  // Posted, because `check` may set the state, which is not done while `build` is still producing
  // it.
  postToMainLoop(lifetime(), [this] { check(); });
  return std::nullopt;
}

void ImportRecoveryNotifier::check() {
  if (running_) return;
  const CloudServices services = ref().read(cloudServicesProvider);
  if (!services.auth || !services.documents) return;
  auto user = services.auth->currentUser();
  if (!user || user->uid.empty()) return;
  // Set only after the early returns, so a check made before sign-in does not block later ones.
  running_ = true;
  auto token = lifetime();
  ImportJournal::recover(services.documents, user->uid, PortfolioRepository::kMaxBatchWrites,
                         [this, token](Outcome<std::vector<InterruptedImport>> undone) {
                           if (!token.alive()) return;
                           // Cleared before the result is looked at, so a failure leaves the next
                           // check free to run.
                           running_ = false;
                           if (!undone.ok())
                             return;  // logged by the journal; the next check tries again
                           if (auto notice = ImportJournal::noticeOf(undone.value()))
                             setState(*notice);
                         });
}

std::optional<std::string> ImportRecoveryNotifier::take() {
  std::optional<std::string> notice = state();
  if (notice) setState(std::nullopt);
  return notice;
}

}  // namespace veltaro
