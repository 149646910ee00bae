#pragma once

// The operator's IPO pipeline editor ("/admin/ipo-pipeline"): every issue of `ipo_pipeline` as
// a card, a type filter, and an entry sheet that adds or edits one issue; a card's menu edits or
// deletes it. One layout on every window.
//
// Counts and amounts read grouping commas; an entry that is not a number is refused
// ("Invalid"), never stored as 0. An edit keeps every field its form does not show. A failed
// delete says so, and a second press while one runs does nothing.

#include <memory>

#include "app/core/ui/page.h"

namespace veltaro {

std::unique_ptr<ui::Page> makeAdminIpoPipelinePage();

}  // namespace veltaro
