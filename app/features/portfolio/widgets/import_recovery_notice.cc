/*
 * Ties a page to the import recovery state, showing each notice from the main loop while the page
 * is mounted.
 */
#include "app/features/portfolio/widgets/import_recovery_notice.h"

#include "app/core/widgets/app_snack_bar.h"
#include "app/features/portfolio/notifiers/import_recovery_notifier.h"

namespace veltaro {

ProviderSubscription watchImportRecoveryNotice(ui::Page& page, ProviderContainer& container) {
  ui::Page* shown = &page;
  ProviderContainer* store = &container;
  auto show = [shown, store, alive = page.lifetime()] {
    // After the state change has been told, not inside it.
    postToMainLoop(alive, [shown, store] {
      if (!shown->mounted()) return;
      // Taken only when about to be shown, so an unmounted page leaves the notice unclaimed.
      if (auto notice = store->notifier(importRecoveryProvider).take()) {
        SnackBarExtension::showWarningSnackBar(MessageAnchor(*shown), *notice);
      }
    });
  };
  auto sub = container.listen(
      importRecoveryProvider,
      [show](const std::optional<std::string>& notice) {
        if (notice) show();
      },
      true);
  // Subscribing comes first, so a notice that this check produces reaches the listener.
  container.notifier(importRecoveryProvider).check();
  return sub;
}

}  // namespace veltaro
