#pragma once

#include "app/features/tool_catalogue/models/service_item.h"

namespace veltaro {

class Router;

// Opens a tool from the catalogue: records the browsed tool for analytics (without waiting for
// it), then runs the tool's open action on `navigator` (the app's router when null).
void openServiceTool(const ServiceItem& item, Router* navigator = nullptr);

}  // namespace veltaro
