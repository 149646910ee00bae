#pragma once

#include <any>

#include "app/core/ui/overlay_layer.h"

namespace veltaro {

namespace ui {
class BuildContext;
}

// Closes the sheet or dialog `route` and only it, also when another sheet or dialog has been
// opened above it since: the ones above stay open. `result` goes to the route's `onClosed`.
// Returns false when the route was already closed (or its overlay is gone).
bool closeOwnRoute(const ui::ModalRef& route, std::any result = {});

// Closes the page that `context` belongs to and only it, with `result` for whoever pushed it:
// the top page is popped; a page that others have covered since is taken out from under them,
// and they stay. A routed page goes through the router that drives its host. Returns false when
// the page is no longer shown, its host is gone, or it is the only page.
bool closeOwnRoute(const ui::BuildContext& context, std::any result = {});

}  // namespace veltaro
