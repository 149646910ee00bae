// Pages of the operator console: AdminDashboardRoute, AdminEducationRoute, AdminUsersRoute,
// AdminAppSettingsRoute, AdminBroadcastNotificationRoute, AdminReviewsRoute, AdminFeedbackRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/admin/pages/admin_dashboard_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addAdminConsoleRoutePages(RoutePageTable& table) {
  table.add<AdminDashboardRoute>([](const AdminDashboardRoute&, const RouterState&) {
    return std::make_unique<AdminDashboardPage>();
  });
}

}  // namespace veltaro
