#pragma once

#include "app/core/state/provider.h"
#include "app/core/ui/page.h"

namespace veltaro {

// Shows on `page`, as a warning snack bar, the notice of imports an earlier run left
// unfinished (`importRecoveryProvider`) once it is known, and starts that recovery if it has
// not run. The page holds the subscription for as long as it lives.
[[nodiscard]] ProviderSubscription watchImportRecoveryNotice(ui::Page& page,
                                                             ProviderContainer& container);

}  // namespace veltaro
