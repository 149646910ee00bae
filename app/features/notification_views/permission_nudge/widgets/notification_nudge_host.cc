/*
 * Ties a nudge check to three triggers: the widget's first map, the app's resume and later route
 * changes. The map handler records the starting path before it adds the route listener, so the
 * listener compares against a path already seen. Both share one HostState, which hangs on the
 * widget's data slot and is freed by that slot's destroy callback after the router and lifecycle
 * hooks are removed.
 */
#include "app/features/notification_views/permission_nudge/widgets/notification_nudge_host.h"

#include <string>

#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/features/notification_views/permission_nudge/notification_nudge.h"

namespace veltaro {

namespace {

constexpr const char* kHookName = "notification_nudge_host";

struct HostState {
  std::optional<std::string> path;
  // A negative value means no listener is registered yet.
  int routeListener = -1;
};

std::optional<std::string> currentPath() {
  const std::string location = router().location();
  if (location.empty()) return std::nullopt;
  // Without a query, find gives npos and substr keeps the whole string; "/a?x=1" becomes "/a".
  return location.substr(0, location.find('?'));
}

// The passive nudge: the sheet opens only through the guard, so there is nothing to do.
void maybeShowNotificationNudge() {}

}  // namespace

Gtk::Widget* notificationNudgeHost(Gtk::Widget* child) {
  if (child == nullptr) return child;
  auto* state = new HostState();
  child->signal_map().connect([state] {
    if (state->routeListener >= 0) return;  // only the first frame
    state->path = currentPath();
    maybeShowNotificationNudge();
    state->routeListener = router().addListener([state] {
      const auto path = currentPath();
      if (!path || path == state->path) return;
      state->path = path;
      if (isMultiplierRoutePath(*path) || isHighIntentActionPath(*path)) {
        maybeShowNotificationNudge();
      }
    });
  });
  AppLifecycleHooks::instance().onResume(kHookName,
                                         [](ProviderContainer&) { maybeShowNotificationNudge(); });
  child->set_data("vx-nudge-host", state, [](void* p) {
    auto* s = static_cast<HostState*>(p);
    if (s->routeListener >= 0) router().removeListener(s->routeListener);
    AppLifecycleHooks::instance().remove(AppLifecyclePhase::resumed, kHookName);
    delete s;
  });
  return child;
}

}  // namespace veltaro
