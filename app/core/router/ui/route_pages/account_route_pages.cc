// Pages of the account, sign-in and settings screens: SplashRoute, LoginRoute, SignupRoute,
// AuthActionRoute, ProfileRoute, FeedbackRoute, SettingsRoute, NotificationSettingsRoute,
// AboutUsRoute.
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/route_pages/route_page_groups.h"

namespace veltaro {

void addAccountRoutePages(RoutePageTable& /*table*/) {}

}  // namespace veltaro
