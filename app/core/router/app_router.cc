#include "app/core/router/app_router.h"

#include "app/core/router/app_analytics_observer.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/live_refresh_route_observer.h"
#include "app/core/router/signed_in.h"
#include "app/core/services/analytics_service.h"

namespace veltaro {

RedirectRule appRedirectRule(std::function<bool()> isSignedIn) {
  return [isSignedIn =
              std::move(isSignedIn)](const ParsedLocation& location) -> std::optional<std::string> {
    const auto& query = location.query;
    auto mode = query.find("mode");
    auto code = query.find("oobCode");
    // The account e-mail's own link opens /auth/action with the key `oobCode`; the route reads
    // `oob-code`, so that link is rewritten too (once: the rewritten location carries `oob-code`).
    const bool actionPageReadsCode =
        location.path == AuthActionRoute::kPath && query.contains("oob-code");
    if (mode != query.end() && code != query.end() && !code->second.empty() &&
        !actionPageReadsCode) {
      return AuthActionRoute{.mode = mode->second, .oobCode = code->second}.location();
    }
    const auto& path = location.path;
    if (path == SplashRoute::kPath || path == LoginRoute::kPath || path == SignupRoute::kPath ||
        path == AuthActionRoute::kPath) {
      return std::nullopt;
    }
    if (!isSignedIn()) return std::string(SplashRoute::kPath);
    return std::nullopt;
  };
}

Router::Config appRouterConfig(std::function<bool()> isSignedIn) {
  Router::Config config;
  // The Linux build is always a desktop one: the app's routes and the desktop frame's own.
  config.routes = appRoutes();
  config.routes.insert(config.routes.end(), deskExtraRoutes().begin(), deskExtraRoutes().end());
  config.initialLocation = std::string(SplashRoute::kPath);
  config.redirect = appRedirectRule(std::move(isSignedIn));
  config.redirectLimit = 5;
  return config;
}

Router& router() {
  static Router* instance = [] {
    auto* r = new Router(appRouterConfig(&cloudUserSignedIn));
    // The cloud analytics observer is not added: cloud analytics is off on this platform.
    static AppAnalyticsObserver pageViews(AnalyticsService::instance());
    r->addObserver(&pageViews);
    r->addObserver(&liveRefreshRouteObserver());
    return r;
  }();
  return *instance;
}

}  // namespace veltaro
