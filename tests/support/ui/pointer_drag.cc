#include "tests/support/ui/pointer_drag.h"

#include <gtest/gtest.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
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

void expectSheetDrags(UiTester& t, double initial, double min, double max) {
  const ui::ModalRef sheet = t.host()->overlay().topModal();
  ASSERT_TRUE(sheet.isOpen());
  const int h = t.host()->get_allocated_height();
  EXPECT_NEAR(sheet.surface()->get_allocated_height(), initial * h, 2);
  Gtk::Widget* handle = t.find("sheet-drag");
  ASSERT_NE(handle, nullptr);
  dragVertically(t, handle, 200, 200 + (initial - min + 0.04) * h);
  t.advance(std::chrono::milliseconds(400));
  EXPECT_TRUE(sheet.isOpen());
  EXPECT_NEAR(sheet.surface()->get_allocated_height(), min * h, 2);
  dragVertically(t, handle, 600, 0);
  EXPECT_NEAR(sheet.surface()->get_allocated_height(), max * h, 2);
}

}  // namespace veltaro::test
