// Pages of the account, sign-in and settings screens: SplashRoute, LoginRoute, SignupRoute,
// AuthActionRoute, ProfileRoute, FeedbackRoute, SettingsRoute, NotificationSettingsRoute,
// AboutUsRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/features/auth/pages/auth_action_page.h"
#include "app/features/auth/pages/auth_page.h"
#include "app/features/auth/pages/splash_page.h"
#include "app/features/feedback/pages/feedback_page.h"
#include "app/features/profile/pages/about_us_screen.h"
#include "app/features/profile/pages/notification_settings_screen.h"
#include "app/features/profile/pages/profile_screen.h"
#include "app/features/profile/pages/settings_screen.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

// Adds one factory for each route type to the table it is given. The lambdas capture nothing, so
// the table can keep them after this function returns, and each call makes a new page that the
// caller owns through the unique_ptr. The entry's probe reports a page as "holding" when the route
// page table has no row for its path.
void addAccountRoutePages(RoutePageTable& table) {
  table.add<SplashRoute>(
      [](const SplashRoute&, const RouterState&) { return std::make_unique<SplashPage>(); });
  // Login and sign-up share one page class, and only the AuthMode passed here tells them apart, so
  // a change to AuthPage reaches both routes.
  table.add<LoginRoute>([](const LoginRoute&, const RouterState&) {
    return std::make_unique<AuthPage>(AuthMode::login);
  });
  table.add<SignupRoute>([](const SignupRoute&, const RouterState&) {
    return std::make_unique<AuthPage>(AuthMode::signup);
  });
  // The one factory here that reads its route: mode and oobCode go to the page unchecked, so
  // AuthActionPage receives them just as the route holds them.
  table.add<AuthActionRoute>([](const AuthActionRoute& route, const RouterState&) {
    return std::make_unique<AuthActionPage>(route.mode, route.oobCode);
  });
  table.add<FeedbackRoute>(
      [](const FeedbackRoute&, const RouterState&) { return std::make_unique<FeedbackPage>(); });
  table.add<ProfileRoute>(
      [](const ProfileRoute&, const RouterState&) { return std::make_unique<ProfileScreen>(); });
  table.add<AboutUsRoute>(
      [](const AboutUsRoute&, const RouterState&) { return std::make_unique<AboutUsScreen>(); });
  table.add<SettingsRoute>(
      [](const SettingsRoute&, const RouterState&) { return std::make_unique<SettingsScreen>(); });
  table.add<NotificationSettingsRoute>([](const NotificationSettingsRoute&, const RouterState&) {
    return std::make_unique<NotificationSettingsScreen>();
  });
}

}  // namespace veltaro
