/*
 * Wraps the app's content in a box and remembers the newest such box, so that other code can find
 * the widget to capture.
 */
#include "app/features/feedback/widgets/shake_to_report_host.h"

#include <gtk/gtk.h>
#include <gtkmm/box.h>

namespace veltaro {

namespace {
Gtk::Widget* currentBoundary = nullptr;
}

Gtk::Widget* shakeToReportHost(Gtk::Widget* child) {
  auto* boundary = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  boundary->set_name("shake_to_report_host");
  if (child != nullptr) {
    boundary->pack_start(*child, Gtk::PACK_EXPAND_WIDGET);
    child->show();
  }
  boundary->show();
  currentBoundary = boundary;
  // Only the remembered box clears the pointer when destroyed; if a newer host has replaced it,
  // the older one's end changes nothing.
  g_signal_connect(boundary->gobj(), "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     if (currentBoundary != nullptr && currentBoundary->gobj() == widget) {
                       currentBoundary = nullptr;
                     }
                   }),
                   nullptr);
  return boundary;
}

Gtk::Widget* shakeToReportBoundary() {
  return currentBoundary;
}

}  // namespace veltaro
