#include "app/core/ui/focus_guard.h"

#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <memory>
#include <vector>

#include "app/core/services/app_logger.h"

namespace veltaro::ui {

void letTabReachInside(Gtk::Container& keyTarget) {
  Gtk::Container* box = &keyTarget;
  box->signal_focus().connect(
      [box](Gtk::DirectionType dir) -> bool {
        const bool forward = dir == Gtk::DIR_TAB_FORWARD;
        if (!forward && dir != Gtk::DIR_TAB_BACKWARD) return false;  // arrows: GTK's own way
        if (Gtk::Widget* inside = box->get_focus_child()) {
          // A field inside has the focus: the next one inside, else out of the box; going back
          // from the first one reaches the box itself.
          if (inside->child_focus(dir)) return true;
          if (forward) return false;
          box->grab_focus();
          return true;
        }
        if (box->has_focus()) {
          if (!forward) return false;
          std::vector<Gtk::Widget*> children = box->get_children();
          for (Gtk::Widget* child : children) {
            if (child->child_focus(dir)) return true;
          }
          return false;
        }
        return false;  // coming in from outside: the box takes the focus
      },
      false);
}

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

namespace {

constexpr const char* kWatchKey = "veltaro-focus-watch";

// One per watched window, owned by the window. `focus` is the widget whose destruction is
// watched: alive whenever it is set, since its destruction clears it.
struct FocusWatch {
  GtkWindow* window = nullptr;
  GtkWidget* focus = nullptr;
  gulong destroyHandler = 0;
};

void forgetFocus(FocusWatch& watch) {
  if (watch.focus != nullptr && watch.destroyHandler != 0)
    g_signal_handler_disconnect(watch.focus, watch.destroyHandler);
  watch.focus = nullptr;
  watch.destroyHandler = 0;
}

void onFocusDestroyed(GtkWidget* widget, gpointer data) {
  auto* watch = static_cast<FocusWatch*>(data);
  forgetFocus(*watch);
  if (gtk_window_get_focus(watch->window) == widget) gtk_window_set_focus(watch->window, nullptr);
}

void onSetFocus(GtkWindow* window, GtkWidget*, gpointer data) {
  auto* watch = static_cast<FocusWatch*>(data);
  GtkWidget* focus = gtk_window_get_focus(window);
  if (focus == watch->focus) return;
  forgetFocus(*watch);
  if (focus == nullptr) return;
  watch->focus = focus;
  watch->destroyHandler = g_signal_connect(focus, "destroy", G_CALLBACK(onFocusDestroyed), watch);
}

void freeWatch(gpointer data) {
  auto* watch = static_cast<FocusWatch*>(data);
  forgetFocus(*watch);
  delete watch;
}

}  // namespace

void watchFocusLifetime(Gtk::Window& window) {
  GObject* object = G_OBJECT(window.gobj());
  if (g_object_get_data(object, kWatchKey) != nullptr) return;
  auto* watch = new FocusWatch;
  watch->window = window.gobj();
  g_object_set_data_full(object, kWatchKey, watch, freeWatch);
  g_signal_connect_after(object, "set-focus", G_CALLBACK(onSetFocus), watch);
  onSetFocus(watch->window, nullptr, watch);
}

bool dropHiddenFocus(Gtk::Window& window) {
  Gtk::Widget* focus = window.get_focus();
  if (focus == nullptr || focus->get_mapped()) return false;
  AppLogger::w("Keyboard focus was on a widget not on screen, let go: " + widgetPath(*focus));
  window.unset_focus();
  return true;
}

void guardKeysOfUnshownFocus(Gtk::Window& window) {
  Gtk::Window* w = &window;
  auto onKey = [w](GdkEventKey*) {
    Gtk::Widget* focus = w->get_focus();
    if (focus == nullptr || focus->get_mapped()) return false;
    if (!focus->is_visible()) {
      dropHiddenFocus(*w);
      return false;
    }
    return true;
  };
  window.signal_key_press_event().connect(onKey, false);
  window.signal_key_release_event().connect(onKey, false);
}

namespace {

// A container that keeps its focus child in view scrolls to it as the focus arrives (a
// scrolled view's viewport does): the adjustments it scrolls, each taken off it for a moment.
struct HeldAdjustments {
  GtkContainer* container;
  GtkAdjustment* vertical;
  GtkAdjustment* horizontal;
};

void giveFocus(Gtk::Widget& widget, const ShownFocus& how) {
  if (how.allow && !how.allow()) return;
  // The widget has no place of its own yet (it is laid out after it is mapped), so each view
  // around it would scroll to its top: its focus adjustments are set aside while the focus
  // moves, and the views stay where they are.
  std::vector<HeldAdjustments> held;
  for (Gtk::Widget* w = widget.get_parent(); w != nullptr; w = w->get_parent()) {
    auto* c = GTK_CONTAINER(w->gobj());
    GtkAdjustment* v = gtk_container_get_focus_vadjustment(c);
    GtkAdjustment* h = gtk_container_get_focus_hadjustment(c);
    if (v == nullptr && h == nullptr) continue;
    if (v != nullptr) g_object_ref(v);
    if (h != nullptr) g_object_ref(h);
    held.push_back({c, v, h});
    if (v != nullptr) gtk_container_set_focus_vadjustment(c, nullptr);
    if (h != nullptr) gtk_container_set_focus_hadjustment(c, nullptr);
  }
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&widget); entry != nullptr && !how.selectAll) {
    entry->grab_focus_without_selecting();
  } else {
    widget.grab_focus();
  }
  for (const HeldAdjustments& a : held) {
    if (a.vertical != nullptr) {
      gtk_container_set_focus_vadjustment(a.container, a.vertical);
      g_object_unref(a.vertical);
    }
    if (a.horizontal != nullptr) {
      gtk_container_set_focus_hadjustment(a.container, a.horizontal);
      g_object_unref(a.horizontal);
    }
  }
  if (how.then) how.then();
}

}  // namespace

sigc::connection focusWhenShown(Gtk::Widget& widget, ShownFocus how) {
  auto once = std::make_shared<sigc::connection>();
  Gtk::Widget* w = &widget;
  *once = widget.signal_map().connect([w, once, how] {
    if (!how.everyTime) once->disconnect();
    giveFocus(*w, how);
  });
  return *once;
}

}  // namespace veltaro::ui
