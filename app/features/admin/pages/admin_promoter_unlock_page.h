#pragma once

// The operator's lock-in editor ("/admin/promoter-unlock"): every record of `promoter_unlocks`
// as a card with its remaining lock-in time (amber while locked, the gain colour from its end
// day), a type filter, and an entry sheet for a stock picked from the stock list. One layout on
// every window.
//
// Share counts read grouping commas; an entry that is not a number is refused ("Invalid"),
// never stored as 0. A failed delete says so, and a second press while one runs does nothing.

#include <memory>

#include "app/core/ui/page.h"

namespace veltaro {

std::unique_ptr<ui::Page> makeAdminPromoterUnlockPage();

}  // namespace veltaro
