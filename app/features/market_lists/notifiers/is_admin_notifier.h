#pragma once

#include <optional>

#include "app/core/state/provider.h"

namespace veltaro {

// Whether the signed-in user carries the operator claim. The state is none while the check
// runs; readers treat none like false. Each new watcher after the provider was dropped asks
// again, with a fresh token, so a claim granted or withdrawn since sign-in takes effect.
class IsAdminNotifier : public Notifier<std::optional<bool>> {
 public:
  std::optional<bool> build() override;
};

extern const NotifierProvider<IsAdminNotifier> isAdminProvider;

}  // namespace veltaro
