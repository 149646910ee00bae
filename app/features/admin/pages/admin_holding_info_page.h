#pragma once

// The operator's holding editor ("/admin/holding-info"): the stock list with a search, each
// stock marked with its stored holding (public and promoter percentages) or "Add", and a sheet
// that saves or clears the six holding fields of `stocks/<symbol>`. One layout on every window.
//
// Share counts read grouping commas ("1,23,456"); an entry that is not a number is refused
// ("Invalid"), never stored as 0, and percentages stay within 0 to 100. The rows follow what
// the stocks' documents hold, so a save or a clear shows at once.

#include <memory>

#include "app/core/ui/page.h"

namespace veltaro {

std::unique_ptr<ui::Page> makeAdminHoldingInfoPage();

}  // namespace veltaro
