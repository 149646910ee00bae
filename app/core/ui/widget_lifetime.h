#pragma once

#include <functional>

#include "app/core/state/lifetime.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Runs `fn` once, when `widget` is destroyed.
void onWidgetDestroyed(Gtk::Widget* widget, std::function<void()> fn);
// A token that is alive until `widget` is destroyed.
LifetimeToken widgetLifetime(Gtk::Widget* widget);

}  // namespace veltaro
