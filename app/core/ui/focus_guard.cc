#include "app/core/ui/focus_guard.h"

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <vector>

#include "app/core/services/app_logger.h"

namespace veltaro::ui {

std::string widgetPath(const Gtk::Widget& widget) {
  std::vector<std::string> names;
  for (const Gtk::Widget* w = &widget; w != nullptr; w = w->get_parent()) {
    const std::string name = w->get_name();
    names.push_back(name.empty() ? std::string(G_OBJECT_TYPE_NAME(w->gobj())) : name);
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += " > ";
    path += *it;
  }
  return path;
}

bool dropHiddenFocus(Gtk::Window& window) {
  Gtk::Widget* focus = window.get_focus();
  if (focus == nullptr || focus->get_mapped()) return false;
  AppLogger::w("Keyboard focus was on a widget not on screen, let go: " + widgetPath(*focus));
  window.unset_focus();
  return true;
}

}  // namespace veltaro::ui
