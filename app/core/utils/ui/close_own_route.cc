#include "app/core/utils/ui/close_own_route.h"

#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"

namespace veltaro {

bool closeOwnRoute(const ui::ModalRef& route, std::any result) {
  if (!route.isOpen()) return false;
  route.close(std::move(result));
  // A modal whose overlay layer has gone cannot be closed; it is reported as not closed.
  return !route.isOpen();
}

bool closeOwnRoute(const ui::BuildContext& context, std::any result) {
  ui::Page* page = context.page();
  ui::PageHost* host = context.host();
  if (page == nullptr || host == nullptr) return false;
  // The page is looked for on its host's stack before anything of it is read.
  const std::size_t index = host->indexOf(page);
  if (index >= host->depth() || !page->mounted()) return false;
  if (auto* sync = RouterPageSync::driving(*host)) return sync->closePage(*page, std::move(result));
  return host->removeAt(index, std::move(result));
}

}  // namespace veltaro
