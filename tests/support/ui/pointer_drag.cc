#include "tests/support/ui/pointer_drag.h"

#include <gtkmm/widget.h>

#include <algorithm>
#include <cmath>

#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

void pointerAt(Gtk::Widget* widget, GdkEventType type, double y) {
  auto gdkWindow = widget->get_window();
  if (!gdkWindow) return;
  GdkEvent* e = gdk_event_new(type);
  if (type == GDK_MOTION_NOTIFY) {
    e->motion.window = GDK_WINDOW(g_object_ref(gdkWindow->gobj()));
    e->motion.send_event = TRUE;
    e->motion.y_root = y;
    e->motion.state = GDK_BUTTON1_MASK;
  } else {
    e->button.window = GDK_WINDOW(g_object_ref(gdkWindow->gobj()));
    e->button.send_event = TRUE;
    e->button.button = 1;
    e->button.y_root = y;
  }
  gtk_widget_event(widget->gobj(), e);
  gdk_event_free(e);
}

void dragVertically(UiTester& t, Gtk::Widget* widget, double fromY, double toY, bool release) {
  pointerAt(widget, GDK_BUTTON_PRESS, fromY);
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(toY - fromY) / 20)));
  for (int i = 1; i <= steps; ++i) {
    pointerAt(widget, GDK_MOTION_NOTIFY, fromY + (toY - fromY) * i / steps);
  }
  t.pump();
  if (!release) return;
  pointerAt(widget, GDK_BUTTON_RELEASE, toY);
  t.pump();
}

}  // namespace veltaro::test
