// Pages of the operator console: AdminDashboardRoute, AdminEducationRoute, AdminUsersRoute,
// AdminAppSettingsRoute, AdminBroadcastNotificationRoute, AdminReviewsRoute, AdminFeedbackRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/admin/pages/admin_app_settings_page.h"
#include "app/features/admin/pages/admin_broadcast_notification_page.h"
#include "app/features/admin/pages/admin_dashboard_page.h"
#include "app/features/admin/pages/admin_education_page.h"
#include "app/features/admin/pages/admin_feedback_page.h"
#include "app/features/admin/pages/admin_reviews_page.h"
#include "app/features/admin/pages/admin_users_page.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

void addAdminConsoleRoutePages(RoutePageTable& table) {
  table.add<AdminDashboardRoute>([](const AdminDashboardRoute&, const RouterState&) {
    return std::make_unique<AdminDashboardPage>();
  });
  table.add<AdminUsersRoute>([](const AdminUsersRoute&, const RouterState&) {
    return std::make_unique<AdminUsersPage>();
  });
  table.add<AdminAppSettingsRoute>([](const AdminAppSettingsRoute&, const RouterState&) {
    return std::make_unique<AdminAppSettingsPage>();
  });
  table.add<AdminBroadcastNotificationRoute>(
      [](const AdminBroadcastNotificationRoute&, const RouterState&) {
        return std::make_unique<AdminBroadcastNotificationPage>();
      });
  table.add<AdminFeedbackRoute>([](const AdminFeedbackRoute&, const RouterState&) {
    return std::make_unique<AdminFeedbackPage>();
  });
  table.add<AdminReviewsRoute>([](const AdminReviewsRoute&, const RouterState&) {
    return std::make_unique<AdminReviewsPage>();
  });
  table.add<AdminEducationRoute>([](const AdminEducationRoute&, const RouterState&) {
    return std::make_unique<AdminEducationPage>();
  });
  // The titles the gate shows before a page is built.
  table.title(AdminDashboardRoute::kPath, "Admin Panel");
  table.title(AdminUsersRoute::kPath, "User Management");
  table.title(AdminAppSettingsRoute::kPath, "App Settings");
  table.title(AdminBroadcastNotificationRoute::kPath, "Broadcast Notification");
  table.title(AdminFeedbackRoute::kPath, "Feedback");
  table.title(AdminReviewsRoute::kPath, "App Reviews");
  table.title(AdminEducationRoute::kPath, "Education Articles");
}

}  // namespace veltaro
