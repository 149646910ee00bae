/*
 * Keeps a widget subscribed to the connection state of the provider container its place in the
 * widget tree belongs to, looking again whenever its hierarchy changes.
 */
#include "app/core/ui/connection_follow.h"

#include <memory>
#include <utility>

#include "app/core/ui/app_root.h"
#include "app/core/ui/page_host.h"

namespace veltaro::ui {

namespace {

struct Follower {
  Gtk::Widget* widget = nullptr;
  std::function<void(const ConnectionStatus&)> show;
  ProviderContainer* container = nullptr;
  ProviderSubscription subscription;

  ProviderContainer* containerOfPlace() const {
    for (Gtk::Widget* w = widget->get_parent(); w != nullptr; w = w->get_parent()) {
      if (auto* host = dynamic_cast<PageHost*>(w)) return host->container();
    }
    // A widget in a box not yet under a page host gets the app's scope here, until a later attach
    // finds the host.
    return widget->get_parent() != nullptr ? appProviderScope() : nullptr;
  }

  void attach() {
    ProviderContainer* found = containerOfPlace();
    // A move within one container keeps the subscription, as does losing the parent.
    if (found == nullptr || found == container) return;
    container = found;
    subscription = found->listen(
        connectionStateProvider, [this](const ConnectionStatus& s) { show(s); }, true);
  }
};

}  // namespace

void followConnection(Gtk::Widget& widget, std::function<void(const ConnectionStatus&)> show) {
  auto follower = std::make_shared<Follower>();
  follower->widget = &widget;
  follower->show = std::move(show);
  // The handler, and with it the follower and its subscription, goes with the widget.
  widget.signal_hierarchy_changed().connect([follower](Gtk::Widget*) { follower->attach(); });
  // A widget already in place may get no further hierarchy signal.
  follower->attach();
}

}  // namespace veltaro::ui
