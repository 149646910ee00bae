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

std::string currentPortfolioPath() {
  return std::string(PortfolioRoute::kPath);
}

void openPortfolio() {
  router().push(currentPortfolioPath());
}

}  // namespace veltaro
