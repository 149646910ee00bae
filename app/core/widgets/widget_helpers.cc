/*
 * Ties one action to three kinds of input and searches a widget tree for a text entry. The input
 * handlers share a single copy of the action, which lives as long as one of them does.
 */
#include "app/core/widgets/widget_helpers.h"

#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/gesturelongpress.h>

#include <memory>

namespace veltaro {

void onSecondaryAction(Gtk::Widget* widget, std::function<void()> fn) {
  auto action = std::make_shared<std::function<void()>>(std::move(fn));
  widget->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::TOUCH_MASK);
  widget->signal_button_press_event().connect(
      [action](GdkEventButton* e) {
        // A double click also sends its own event type beside the two plain presses; skipping that
        // type gives one run per press.
        if (e->type != GDK_BUTTON_PRESS || e->button != 3) return false;
        (*action)();
        return true;
      },
      false);
  widget->signal_popup_menu().connect([action] {
    (*action)();
    return true;
  });
  auto press = Gtk::GestureLongPress::create(*widget);
  press->set_propagation_phase(Gtk::PHASE_CAPTURE);
  // The slot holds a plain pointer, because a counted reference inside the gesture's own signal
  // would keep the gesture alive for good.
  press->signal_pressed().connect([action, g = press.operator->()](double, double) {
    g->set_state(Gtk::EVENT_SEQUENCE_CLAIMED);
    (*action)();
  });
  // The gesture lives as long as the widget.
  auto* keep = new Glib::RefPtr<Gtk::GestureLongPress>(press);
  widget->set_data("vx-long-press", keep,
                   [](void* p) { delete static_cast<Glib::RefPtr<Gtk::GestureLongPress>*>(p); });
}

// Searches depth first, in the order the container lists its children.
Gtk::Entry* entryIn(Gtk::Widget* widget) {
  if (auto* entry = dynamic_cast<Gtk::Entry*>(widget)) return entry;
  if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (auto* entry = entryIn(child)) return entry;
    }
  }
  return nullptr;
}

}  // namespace veltaro
