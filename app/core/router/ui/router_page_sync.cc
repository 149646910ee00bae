#include "app/core/router/ui/router_page_sync.h"

#include "app/core/ui/page_host.h"

namespace veltaro {

RouterPageSync::RouterPageSync(Router& router, ui::PageHost& host, const RoutePageTable& table)
    : router_(router), host_(host), table_(table) {
  listener_ = router_.addListener([this] { sync(); });
  sync();
}

RouterPageSync::~RouterPageSync() {
  router_.removeListener(listener_);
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
      host_.pop();
      shown_.pop_back();
    }
  }
  for (size_t i = common; i < stack.size(); ++i) {
    host_.push(buildRoutePage(*stack[i], table_));
    shown_.push_back(stack[i]);
  }
}

}  // namespace veltaro
