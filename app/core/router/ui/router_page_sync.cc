#include "app/core/router/ui/router_page_sync.h"

#include "app/core/ui/page_host.h"
#include "app/core/widgets/custom_container.h"

#include <algorithm>

namespace veltaro {

namespace {
// The syncs alive now (main loop only).
std::vector<RouterPageSync*>& liveSyncs() {
  static std::vector<RouterPageSync*> syncs;
  return syncs;
}

// The back button of a page header: pops the current page through the router that drives the
// header's page host (a host no router drives pops its own top page).
void popFromHeader(Gtk::Widget* origin) {
  for (Gtk::Widget* w = origin; w != nullptr; w = w->get_parent()) {
    auto* host = dynamic_cast<ui::PageHost*>(w);
    if (host == nullptr) continue;
    if (RouterPageSync* sync = RouterPageSync::driving(*host)) {
      sync->popTop();
    } else {
      host->pop();
    }
    return;
  }
}
}  // namespace

RouterPageSync::RouterPageSync(Router& router, ui::PageHost& host, const RoutePageTable& table)
    : router_(router), host_(host), table_(table) {
  listener_ = router_.addListener([this] { sync(); });
  // A page that pops itself through its host leaves through the router, as the back button does.
  host_.setPopDriver([this](std::any& result) {
    if (syncing_ || shown_.empty() || host_.depth() != shown_.size()) return false;
    return router_.removeRoute(shown_.back().get(), std::move(result));
  });
  liveSyncs().push_back(this);
  setAppBarBackHandler(&popFromHeader);
  sync();
}

RouterPageSync::~RouterPageSync() {
  host_.setPopDriver({});
  router_.removeListener(listener_);
  std::erase(liveSyncs(), this);
}

RouterPageSync* RouterPageSync::driving(const ui::PageHost& host) {
  for (auto* sync : liveSyncs()) {
    if (&sync->host_ == &host) return sync;
  }
  return nullptr;
}

bool RouterPageSync::popTop() {
  return router_.pop();
}

bool RouterPageSync::closePage(const ui::Page& page, std::any result) {
  const size_t index = host_.indexOf(&page);
  if (index >= shown_.size()) return false;
  return router_.removeRoute(shown_[index].get(), std::move(result));
}

const RouteMatch* RouterPageSync::routeOf(const ui::Page& page) const {
  const size_t index = host_.indexOf(&page);
  return index < shown_.size() ? shown_[index].get() : nullptr;
}

void RouterPageSync::sync() {
  // A page built here may navigate at once; that change is applied after this one.
  if (syncing_) {
    again_ = true;
    return;
  }
  syncing_ = true;
  do {
    again_ = false;
    syncOnce();
  } while (again_);
  syncing_ = false;
}

void RouterPageSync::syncOnce() {
  const auto& stack = router_.stack();
  size_t common = 0;
  while (common < shown_.size() && common < stack.size() && shown_[common] == stack[common]) {
    ++common;
  }
  if (common == shown_.size() && common == stack.size()) return;
  if (removeDropped(common)) return;

  if (common == 0) {
    shown_.clear();
    if (stack.empty()) return;
    host_.go(buildRoutePage(*stack[0], table_));
    shown_.push_back(stack[0]);
    common = 1;
  } else if (shown_.size() == common + 1 && stack.size() == common + 1) {
    host_.replace(buildRoutePage(*stack[common], table_));
    shown_[common] = stack[common];
    return;
  } else {
    while (shown_.size() > common) {
      host_.popShown();
      shown_.pop_back();
    }
  }
  for (size_t i = common; i < stack.size(); ++i) {
    host_.push(buildRoutePage(*stack[i], table_));
    shown_.push_back(stack[i]);
  }
}

// Pages removed from below the top: when the router's stack is the shown one less some pages,
// and a shown page stays above the first of them, only those pages leave the host.
bool RouterPageSync::removeDropped(size_t common) {
  const auto& stack = router_.stack();
  if (stack.size() <= common || stack.size() >= shown_.size()) return false;
  size_t next = common;
  std::vector<size_t> dropped;
  for (size_t i = common; i < shown_.size(); ++i) {
    if (next < stack.size() && shown_[i] == stack[next]) {
      ++next;
    } else {
      dropped.push_back(i);
    }
  }
  if (next != stack.size()) return false;
  for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
    host_.removeAt(*it);
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  return true;
}

}  // namespace veltaro
