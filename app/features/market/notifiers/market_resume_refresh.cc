/*
 * Registers a resume listener that checks the backend switch on each resume, not at install, so a
 * changed flag takes effect without registering again.
 */
#include "app/features/market/notifiers/market_resume_refresh.h"

#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/state/provider.h"
#include "app/features/market/repositories/market_repository_v2.h"

namespace veltaro {

void installMarketResumeRefresh() {
  AppLifecycleHooks::instance().onResume(kMarketResumeRefresh, [](ProviderContainer& scope) {
    if (!scope.read(useVeltaroBackendProvider)) return;
    scope.read(marketRepositoryV2Provider)->refreshNow();
  });
}

}  // namespace veltaro
