#pragma once

#include <memory>

#include <sigc++/connection.h>

#include "app/core/state/provider.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

class Router;
class RouterPageSync;
namespace ui {
class PageHost;
}

// The root view: the page host that shows the router's pages (the host applies the phone
// layout's scale factor and the 960 px desktop switch), started at the router's first location,
// and the app's lifecycle: while the window is minimised or hidden the market event hub is
// paused, and on return it reconnects.
class AppRoot {
 public:
  AppRoot(ProviderContainer& container, Router& router);
  ~AppRoot();
  AppRoot(const AppRoot&) = delete;
  AppRoot& operator=(const AppRoot&) = delete;

  // The widget to show as the window's content (owned by this object until it is added).
  Gtk::Widget& widget();
  ui::PageHost& host() { return *host_; }

  // Lifecycle changes, as the window reports them ("hidden", "paused", "resumed", "detached").
  void onLifecycle(const std::string& state);

 private:
  void attachToWindow();

  ProviderContainer& container_;
  Router& router_;
  std::unique_ptr<ui::PageHost> host_;
  std::unique_ptr<RouterPageSync> sync_;
  sigc::connection hierarchy_;
  sigc::connection windowState_;
  sigc::connection windowHide_;
  bool backgrounded_ = false;
};

}  // namespace veltaro
