/*
 * Holds the process-wide navigator key, built on first use, and exposes it and the router through
 * providers that hand out plain pointers without giving up ownership of either object.
 */
#include "app/core/router/navigator_state.h"

#include "app/core/router/app_routes.h"

namespace veltaro {

NavigatorKey& rootNavigatorKey() {
  static NavigatorKey key;
  return key;
}

const Provider<NavigatorKey*> navigatorKeyProvider("navigatorKeyProvider",
                                                   [](Ref&) { return &rootNavigatorKey(); });

const Provider<Router*> appRouterProvider("appRouterProvider", [](Ref&) { return &router(); },
                                          {.autoDispose = true});

bool rootNavigatorMounted() {
  return rootNavigatorKey().mounted();
}

}  // namespace veltaro
