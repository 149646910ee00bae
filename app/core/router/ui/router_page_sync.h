#pragma once

#include <memory>
#include <vector>

#include "app/core/router/router.h"
#include "app/core/router/ui/route_page_table.h"

namespace veltaro {

namespace ui {
class Page;
class PageHost;
}  // namespace ui

// Keeps a page host showing the router's stack: after every change of the router it pops the
// pages that left and builds and pushes the new ones (a go becomes the host's go, a replaced
// top page the host's replace). The router owns navigation: pages navigate and pop through the
// router, never through the host directly; the back button of every page header (`customAppBar`)
// pops through the router of the host it stands in.
class RouterPageSync {
 public:
  RouterPageSync(Router& router, ui::PageHost& host, const RoutePageTable& table);
  ~RouterPageSync();
  RouterPageSync(const RouterPageSync&) = delete;
  RouterPageSync& operator=(const RouterPageSync&) = delete;

  // Brings the host up to date (also run after every router change).
  void sync();

  // Pops the router's top page (a page header's back button); false when only one is left.
  bool popTop();
  // Closes the routed page `page` through the router with `result`, also when it is no longer
  // on top (the pages above stay). False when the page is not one of this host's routed pages
  // or the router keeps it (the only page).
  bool closePage(const ui::Page& page, std::any result = {});
  // The routed page `page` stands for, or null when it is not one of this host's routed pages.
  const RouteMatch* routeOf(const ui::Page& page) const;
  // The sync that drives `host`, or null.
  static RouterPageSync* driving(const ui::PageHost& host);

 private:
  Router& router_;
  ui::PageHost& host_;
  void syncOnce();
  bool removeDropped(size_t common);

  const RoutePageTable& table_;
  bool syncing_ = false;
  bool again_ = false;
  std::vector<std::shared_ptr<RouteMatch>> shown_;
  int listener_ = 0;
};

}  // namespace veltaro
