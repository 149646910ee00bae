#pragma once

#include "app/core/router/router.h"

namespace veltaro {

class AnalyticsService;

// Reports page views: the pushed page on a push, the page now on top after a pop. The name is the
// page's route pattern (or the direct page's name); analytics is inert on this build.
class AppAnalyticsObserver : public RouteObserver {
 public:
  explicit AppAnalyticsObserver(AnalyticsService& analytics) : analytics_(analytics) {}

  void didPush(const RouteMatch& route, const RouteMatch* previous) override;
  void didPop(const RouteMatch& route, const RouteMatch* previous) override;

 private:
  void report(const RouteMatch& route);
  AnalyticsService& analytics_;
};

}  // namespace veltaro
