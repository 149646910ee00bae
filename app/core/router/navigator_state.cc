#include "app/core/router/navigator_state.h"

#include "app/core/router/app_routes.h"

namespace veltaro {

namespace {
bool mounted = false;
}

bool rootNavigatorMounted() {
  return mounted;
}
void setRootNavigatorMounted(bool value) {
  mounted = value;
}

std::string currentPortfolioPath() {
  return std::string(PortfolioRoute::kPath);
}

void openPortfolio() {
  router().push(currentPortfolioPath());
}

}  // namespace veltaro
