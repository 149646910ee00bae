/*
 * Reports the tool's id, title and section name, then opens it.
 */
#include "app/features/services/utils/open_service_tool.h"

#include "app/core/router/app_routes.h"
#include "app/core/services/analytics_service.h"

namespace veltaro {

void openServiceTool(const ServiceItem& item, Router* navigator) {
  AnalyticsService::instance().logFeatureBrowsed(item.id, item.title,
                                                 serviceSectionName(item.section));
  // `onTap` returns the action for the given router; the final parentheses run it.
  item.onTap(navigator != nullptr ? *navigator : router())();
}

}  // namespace veltaro
