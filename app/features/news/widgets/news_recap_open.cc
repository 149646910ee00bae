/*
 * Builds the recap page and pushes it on the root navigator's host; with no host there, nothing
 * opens and the request is dropped.
 */
#include "app/features/news/widgets/news_recap_open.h"

#include <memory>
#include <utility>

#include "app/core/router/navigator_state.h"
#include "app/core/ui/page_host.h"
#include "app/features/news/pages/news_recap_page.h"

namespace veltaro {

void openNewsRecap(const std::string& entry, NewsRecapRequest request) {
  ui::PageHost* host = rootNavigatorKey().currentState();
  if (host == nullptr) return;
  host->push(std::make_unique<NewsRecapPage>(std::move(request), entry));
}

}  // namespace veltaro
