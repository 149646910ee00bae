#include "app/core/router/app_analytics_observer.h"

#include "app/core/services/analytics_service.h"

namespace veltaro {

void AppAnalyticsObserver::didPush(const RouteMatch& route, const RouteMatch* /*previous*/) {
  report(route);
}

void AppAnalyticsObserver::didPop(const RouteMatch& /*route*/, const RouteMatch* previous) {
  if (previous != nullptr) report(*previous);
}

void AppAnalyticsObserver::report(const RouteMatch& route) {
  const std::string name = route.name();
  analytics_.logPageBrowsed(name, name.empty() ? "RouteMatch" : name);
}

}  // namespace veltaro
