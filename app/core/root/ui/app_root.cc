#include "app/core/root/ui/app_root.h"

#include <gtkmm/window.h>

#include "app/core/network/market_sse_hub.h"
#include "app/core/router/navigator_state.h"
#include "app/core/router/router.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/services/analytics_service.h"
#include "app/core/services/app_logger.h"
#include "app/core/ui/page_host.h"

namespace veltaro {

AppRoot::AppRoot(ProviderContainer& container, Router& router)
    : container_(container), router_(router), host_(std::make_unique<ui::PageHost>(&container)) {
  AppLogger::i("Building main app");
  if (!router_.started()) router_.start();
  sync_ = std::make_unique<RouterPageSync>(router_, *host_, routePageTable());
  setRootNavigatorMounted(true);
  hierarchy_ =
      host_->signal_hierarchy_changed().connect([this](Gtk::Widget*) { attachToWindow(); });
  attachToWindow();
}

AppRoot::~AppRoot() {
  setRootNavigatorMounted(false);
  hierarchy_.disconnect();
  windowState_.disconnect();
  windowHide_.disconnect();
  sync_.reset();
}

Gtk::Widget& AppRoot::widget() {
  return *host_;
}

void AppRoot::attachToWindow() {
  auto* window = dynamic_cast<Gtk::Window*>(host_->get_toplevel());
  if (window == nullptr || windowState_.connected()) return;
  windowState_ = window->signal_window_state_event().connect(
      [this](GdkEventWindowState* event) {
        if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
          bool iconified = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
          onLifecycle(iconified ? "paused" : "resumed");
        }
        return false;
      },
      false);
  windowHide_ = window->signal_hide().connect([this] { onLifecycle("hidden"); });
}

void AppRoot::onLifecycle(const std::string& state) {
  auto& analytics = *container_.read(analyticsServiceProvider);
  if (state == "hidden" || state == "paused") {
    analytics.logAppBackgrounded(state);
    if (backgrounded_) return;
    backgrounded_ = true;
    try {
      container_.read(marketSseHubProvider)->pause();
    } catch (...) {
      AppLogger::e("main: SSE pause on background failed", std::current_exception());
    }
  } else if (state == "resumed") {
    analytics.logAppForegrounded(state);
    if (!backgrounded_) return;
    backgrounded_ = false;
    try {
      container_.read(marketSseHubProvider)->reconnect();
    } catch (...) {
      AppLogger::e("main: SSE reconnect on foreground failed", std::current_exception());
    }
  } else if (state == "detached") {
    analytics.logAppBackgrounded(state, true);
  }
}

}  // namespace veltaro
