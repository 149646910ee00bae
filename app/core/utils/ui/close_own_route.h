#pragma once

#include <any>

#include "app/core/ui/overlay_layer.h"

namespace veltaro {

// Closes the sheet or dialog `route` and only it, also when another sheet or dialog has been
// opened above it since: the ones above stay open. `result` goes to the route's `onClosed`.
// Returns false when the route was already closed (or its overlay is gone).
bool closeOwnRoute(const ui::ModalRef& route, std::any result = {});

}  // namespace veltaro
