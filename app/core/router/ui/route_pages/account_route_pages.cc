// Pages of the account, sign-in and settings screens: SplashRoute, LoginRoute, SignupRoute,
// AuthActionRoute, ProfileRoute, FeedbackRoute, SettingsRoute, NotificationSettingsRoute,
// AboutUsRoute.
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/route_pages/route_page_groups.h"
#include "app/features/auth/pages/auth_action_page.h"
#include "app/features/auth/pages/auth_page.h"
#include "app/features/auth/pages/splash_page.h"

namespace veltaro {

// Each add stores its builder under the route type's path, so adding the same route twice keeps
// the later builder. Login and signup share AuthPage and differ only in the mode passed.
void addAccountRoutePages(RoutePageTable& table) {
  table.add<SplashRoute>(
      [](const SplashRoute&, const RouterState&) { return std::make_unique<SplashPage>(); });
  table.add<LoginRoute>([](const LoginRoute&, const RouterState&) {
    return std::make_unique<AuthPage>(AuthMode::login);
  });
  table.add<SignupRoute>([](const SignupRoute&, const RouterState&) {
    return std::make_unique<AuthPage>(AuthMode::signup);
  });
  // The only builder here that reads its route: the page gets mode and oobCode from the parsed
  // location, while the other three ignore both arguments.
  table.add<AuthActionRoute>([](const AuthActionRoute& route, const RouterState&) {
    return std::make_unique<AuthActionPage>(route.mode, route.oobCode);
  });
}

}  // namespace veltaro
