#pragma once

#include <memory>
#include <vector>

#include "app/core/router/router.h"
#include "app/core/router/ui/route_page_table.h"

namespace veltaro {

namespace ui {
class PageHost;
}

// Keeps a page host showing the router's stack: after every change of the router it pops the
// pages that left and builds and pushes the new ones (a go becomes the host's go, a replaced
// top page the host's replace). The router owns navigation: pages navigate and pop through the
// router, never through the host directly.
class RouterPageSync {
 public:
  RouterPageSync(Router& router, ui::PageHost& host, const RoutePageTable& table);
  ~RouterPageSync();
  RouterPageSync(const RouterPageSync&) = delete;
  RouterPageSync& operator=(const RouterPageSync&) = delete;

  // Brings the host up to date (also run after every router change).
  void sync();

 private:
  Router& router_;
  ui::PageHost& host_;
  void syncOnce();

  const RoutePageTable& table_;
  bool syncing_ = false;
  bool again_ = false;
  std::vector<std::shared_ptr<RouteMatch>> shown_;
  int listener_ = 0;
};

}  // namespace veltaro
