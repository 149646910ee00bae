#include "app/core/utils/ui/close_own_route.h"

namespace veltaro {

bool closeOwnRoute(const ui::ModalRef& route, std::any result) {
  if (!route.isOpen()) return false;
  route.close(std::move(result));
  // A modal whose overlay layer has gone cannot be closed; it is reported as not closed.
  return !route.isOpen();
}

}  // namespace veltaro
