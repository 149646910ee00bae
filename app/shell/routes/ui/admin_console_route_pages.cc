// Pages of the operator console: AdminDashboardRoute, AdminEducationRoute, AdminUsersRoute,
// AdminAppSettingsRoute, AdminBroadcastNotificationRoute, AdminReviewsRoute, AdminFeedbackRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addAdminConsoleRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
