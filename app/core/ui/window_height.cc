/*
 * Reads the allocated height of a widget's realized toplevel window; GTK reports 1 before the
 * first allocation, so that value yields the fallback.
 */
#include "app/core/ui/window_height.h"

#include <gtkmm/window.h>

#include <algorithm>

namespace veltaro::ui {

int windowHeightFor(const Gtk::Widget& widget, int fallback) {
  const auto* window = dynamic_cast<const Gtk::Window*>(widget.get_toplevel());
  if (window == nullptr || !window->get_realized()) return fallback;
  const int height = window->get_allocated_height();
  return height > 1 ? std::max(height, fallback) : fallback;
}

}  // namespace veltaro::ui
