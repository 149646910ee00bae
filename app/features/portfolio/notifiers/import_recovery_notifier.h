#pragma once

#include <optional>
#include <string>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

// What the portfolio screens tell the user about imports an earlier run left unfinished: on
// its first read for a signed-in user, and at every `check` (each portfolio screen that opens),
// it takes them back (`ImportJournal::recover`) and holds the notice, e.g. "Your last import of
// 500 rows was interrupted and has been undone.", until a screen takes it. A recovery that
// failed (the store offline, a full disk) is tried again by the next `check`.
class ImportRecoveryNotifier : public Notifier<std::optional<std::string>> {
 public:
  std::optional<std::string> build() override;
  // Runs the recovery unless one is running (an import of this run is left alone).
  void check();
  // The notice, once: it is cleared.
  std::optional<std::string> take();

 private:
  bool running_ = false;
};

extern const NotifierProvider<ImportRecoveryNotifier> importRecoveryProvider;

}  // namespace veltaro
