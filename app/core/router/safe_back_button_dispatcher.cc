/*
 * Answers a back request with the router's pop result, or false when its stack is empty.
 */
#include "app/core/router/safe_back_button_dispatcher.h"

#include "app/core/router/router.h"

namespace veltaro {

bool SafeBackButtonDispatcher::didPopRoute() {
  if (router_.stack().empty()) return false;
  return router_.pop();
}

}  // namespace veltaro
