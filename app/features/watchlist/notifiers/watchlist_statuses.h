#pragma once

#include <string>
#include <vector>

#include "app/core/state/provider.h"

namespace veltaro {

// The status filters of a list's rows, in their order: "All Status", "Positive", "Negative",
// "No Change", "No Data", "Favorites", "With Alerts". Dropped once nothing watches it.
extern const Provider<std::vector<std::string>> availableStatusesProvider;

}  // namespace veltaro
