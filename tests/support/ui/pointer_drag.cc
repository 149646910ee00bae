/*
 * Builds pointer events by hand and feeds them to the toolkit in two ways. `pointerEvent` and its
 * callers hand an event straight to one widget, so handlers on its ancestors do not see it first;
 * `deliverPointer` goes through the toolkit's main dispatch, with `windowAt` choosing the input
 * window for a swipe. Both kinds of drag send a press, stepped moves and an optional release,
 * pumping the tester so that layout has caught up before a check. The sheet checks stop at their
 * first assertion when no sheet is open.
 */
#include "tests/support/ui/pointer_drag.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro::test {

namespace {

// A button-1 event for `widget`'s window: a press or release of the button, or a move with it
// held. Null when the widget has no window.
GdkEvent* buttonOneEvent(Gtk::Widget* widget, GdkEventType type) {
  auto gdkWindow = widget->get_window();
  if (!gdkWindow) return nullptr;
  GdkEvent* e = gdk_event_new(type);
  if (type == GDK_MOTION_NOTIFY) {
    // The event owns a reference to its window, which `gdk_event_free` gives back; without the
    // extra ref here the window would lose one it still needs.
    e->motion.window = GDK_WINDOW(g_object_ref(gdkWindow->gobj()));
    e->motion.send_event = TRUE;
    e->motion.state = GDK_BUTTON1_MASK;
  } else {
    e->button.window = GDK_WINDOW(g_object_ref(gdkWindow->gobj()));
    e->button.send_event = TRUE;
    e->button.button = 1;
  }
  return e;
}

void deliverTo(Gtk::Widget* widget, GdkEvent* e) {
  gtk_widget_event(widget->gobj(), e);
  gdk_event_free(e);
}

// A button-1 event on `widget` alone: at widget ordinates (`x`, `y`) when `local`, else at the
// screen ordinate `y` (the sheets read only that).
void pointerEvent(Gtk::Widget* widget, GdkEventType type, double x, double y, bool local) {
  GdkEvent* e = buttonOneEvent(widget, type);
  if (e == nullptr) return;
  if (type == GDK_MOTION_NOTIFY) {
    (local ? e->motion.y : e->motion.y_root) = y;
    e->motion.x = x;
  } else {
    (local ? e->button.y : e->button.y_root) = y;
    e->button.x = x;
  }
  deliverTo(widget, e);
}

}  // namespace

void sendButton(Gtk::Widget* widget, GdkEventType type) {
  GdkEvent* e = gdk_event_new(type);
  e->button.window = GDK_WINDOW(g_object_ref(widget->get_window()->gobj()));
  e->button.button = 1;
  // The allocation of a widget without a window of its own is relative to the window it draws on,
  // hence the offset.
  e->button.x = widget->get_allocation().get_x() + 4;
  e->button.y = widget->get_allocation().get_y() + 4;
  gtk_widget_event(widget->gobj(), e);
  gdk_event_free(e);
}

void sendSecondaryPress(Gtk::Widget* widget) {
  GdkEvent* e = gdk_event_new(GDK_BUTTON_PRESS);
  e->button.button = 3;
  e->button.send_event = TRUE;
  e->button.window = GDK_WINDOW(g_object_ref(widget->get_window()->gobj()));
  gtk_widget_event(widget->gobj(), e);
  gdk_event_free(e);
}

void pointerAt(Gtk::Widget* widget, GdkEventType type, double y) {
  pointerEvent(widget, type, 0, y, false);
}

void pointerAcross(Gtk::Widget* widget, GdkEventType type, double x) {
  pointerEvent(widget, type, x, widget->get_allocated_height() / 2.0, true);
}

void pointerAtScreen(Gtk::Widget* widget, GdkEventType type, double x, double y) {
  GdkEvent* e = buttonOneEvent(widget, type);
  if (e == nullptr) return;
  if (type == GDK_MOTION_NOTIFY) {
    e->motion.x_root = x;
    e->motion.y_root = y;
  } else {
    e->button.x_root = x;
    e->button.y_root = y;
  }
  deliverTo(widget, e);
}

namespace {

void dragWith(UiTester& t, Gtk::Widget* widget, double from, double to, bool release,
              void (*send)(Gtk::Widget*, GdkEventType, double)) {
  send(widget, GDK_BUTTON_PRESS, from);
  // At least one move is sent, even when `from` equals `to`. From 200 to 250 gives ceil(50 / 20) =
  // 3 steps, at about 216.7, 233.3 and exactly 250.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(to - from) / 20)));
  for (int i = 1; i <= steps; ++i) send(widget, GDK_MOTION_NOTIFY, from + (to - from) * i / steps);
  t.pump();
  // Without a release the button stays down as far as the widget knows, so a test can look at the
  // state in mid-drag and send the release itself.
  if (!release) return;
  send(widget, GDK_BUTTON_RELEASE, to);
  t.pump();
}

}  // namespace

namespace {

// The deepest shown input window at (x, y) of `window`, and the place in it.
GdkWindow* windowAt(GdkWindow* window, double& x, double& y) {
  for (GList* l = gdk_window_peek_children(window); l != nullptr; l = l->next) {
    auto* child = GDK_WINDOW(l->data);
    if (!gdk_window_is_visible(child)) continue;
    int cx = 0, cy = 0;
    gdk_window_get_position(child, &cx, &cy);
    const int w = gdk_window_get_width(child);
    const int h = gdk_window_get_height(child);
    // The right and bottom edges are outside: a child at 10 with width 5 holds 10 up to, but not
    // including, 15.
    if (x < cx || y < cy || x >= cx + w || y >= cy + h) continue;
    // `x` and `y` are changed in place on the way down, so the caller ends up with coordinates
    // relative to the window returned. The first child that holds the point is followed; its later
    // siblings are not tried.
    x -= cx;
    y -= cy;
    return windowAt(child, x, y);
  }
  return window;
}

}  // namespace

void deliverPointer(GdkWindow* window, GdkEventType type, double x, double y, guint32 time) {
  GdkEvent* e = gdk_event_new(type);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  // The toolkit looks up grabs by device, so the event has to carry the seat's pointer.
  gdk_event_set_device(e, gdk_seat_get_pointer(seat));
  if (type == GDK_MOTION_NOTIFY) {
    e->motion.window = GDK_WINDOW(g_object_ref(window));
    e->motion.time = time;
    e->motion.x = x;
    e->motion.y = y;
    e->motion.state = GDK_BUTTON1_MASK;
  } else {
    e->button.window = GDK_WINDOW(g_object_ref(window));
    e->button.time = time;
    e->button.button = 1;
    e->button.x = x;
    e->button.y = y;
    // An event's state tells what was held just before it: nothing at the press, button 1 at the
    // release.
    e->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
  }
  gtk_main_do_event(e);
  gdk_event_free(e);
}

void swipeAcross(UiTester& t, Gtk::Widget* widget, double fromX, double toX, int msPerMove,
                 bool release) {
  Gtk::Widget* toplevel = widget->get_toplevel();
  int x0 = 0, y = 0;
  // `x0` and `y` become the widget's left edge and middle height in the toplevel's coordinates,
  // from which `windowAt` starts.
  ASSERT_TRUE(
      widget->translate_coordinates(*toplevel, 0, widget->get_allocated_height() / 2, x0, y));
  GdkWindow* top = toplevel->get_window()->gobj();
  auto send = [top, y](GdkEventType type, double x, guint32 time) {
    // `windowAt` overwrites its coordinates, so each event starts from a fresh copy of `y`; `x` is
    // already a copy.
    double ey = y;
    GdkWindow* window = windowAt(top, x, ey);
    deliverPointer(window, type, x, ey, time);
  };
  // Event times are made up, so the speed of the swipe does not depend on how fast the test runs.
  // From 0 to 100 at 16 ms there are 5 moves, stamped 1016 to 1080, and the release comes at 1096.
  guint32 time = 1000;
  send(GDK_BUTTON_PRESS, x0 + fromX, time);
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(toX - fromX) / 20)));
  for (int i = 1; i <= steps; ++i) {
    send(GDK_MOTION_NOTIFY, x0 + fromX + (toX - fromX) * i / steps, time += msPerMove);
  }
  t.pump();
  if (!release) return;
  send(GDK_BUTTON_RELEASE, x0 + toX, time += msPerMove);
  t.pump();
}

void dragAcross(UiTester& t, Gtk::Widget* widget, double fromX, double toX, bool release) {
  dragWith(t, widget, fromX, toX, release, pointerAcross);
}

void dragVertically(UiTester& t, Gtk::Widget* widget, double fromY, double toY, bool release) {
  dragWith(t, widget, fromY, toY, release, pointerAt);
}

void expectSheetDrags(UiTester& t, double initial, double min, double max) {
  const ui::ModalRef sheet = t.host()->overlay().topModal();
  ASSERT_TRUE(sheet.isOpen());
  const int h = t.host()->get_allocated_height();
  EXPECT_NEAR(sheet.surface()->get_allocated_height(), initial * h, 2);
  Gtk::Widget* handle = t.find("sheet-drag");
  ASSERT_NE(handle, nullptr);
  // Aims 4% of the host's height below `min`. With a host 800 high, `initial` 0.5 and `min` 0.25
  // this is 232 px down, from 400 to 168, and the sheet must come back to 200.
  dragVertically(t, handle, 200, 200 + (initial - min + 0.04) * h);
  t.advance(std::chrono::milliseconds(400));
  EXPECT_TRUE(sheet.isOpen());
  EXPECT_NEAR(sheet.surface()->get_allocated_height(), min * h, 2);
  // The drag is 600 px long, so (`max` - `min`) * `h` must not be more than that for the sheet to
  // reach its limit.
  dragVertically(t, handle, 600, 0);
  EXPECT_NEAR(sheet.surface()->get_allocated_height(), max * h, 2);
}

namespace {

// A widget counts as under itself. The searches below cover the whole window, and this keeps
// matches on the page behind the sheet out.
bool isUnder(Gtk::Widget* w, Gtk::Widget* ancestor) {
  for (; w != nullptr; w = w->get_parent()) {
    if (w == ancestor) return true;
  }
  return false;
}

}  // namespace

void expectSheetHeaderInView(UiTester& t, const std::string& header, double min, double max) {
  const ui::ModalRef sheet = t.host()->overlay().topModal();
  ASSERT_TRUE(sheet.isOpen());
  Gtk::Widget* surface = sheet.surface();
  auto labels = t.findAll([&](Gtk::Widget* w) {
    auto* l = dynamic_cast<Gtk::Label*>(w);
    return l != nullptr && l->get_text().raw() == header && isUnder(w, surface);
  });
  ASSERT_FALSE(labels.empty()) << header;
  Gtk::Widget* title = labels.front();
  const auto scrollers = t.findAll([&](Gtk::Widget* w) {
    return dynamic_cast<Gtk::ScrolledWindow*>(w) != nullptr && isUnder(w, surface);
  });
  // From the top (a drag up past the sheet's limit scrolls the list on), with the sheet dragged
  // down to its least height so that its list runs past its end...
  for (Gtk::Widget* w : scrollers) {
    auto adj = static_cast<Gtk::ScrolledWindow*>(w)->get_vadjustment();
    adj->set_value(adj->get_lower());
  }
  t.pump();
  const int h = t.host()->get_allocated_height();
  // The whole range from `max` to `min` is dragged, so a sheet that starts anywhere between them
  // gets down to `min`.
  dragVertically(t, t.find("sheet-drag"), 200, 200 + (max - min) * h);
  t.advance(std::chrono::milliseconds(400));
  ASSERT_TRUE(sheet.isOpen());
  EXPECT_NEAR(surface->get_allocated_height(), min * h, 2);
  int x = 0, before = 0, after = 0;
  // Measured after the drag, so that scrolling the lists is the one thing done between the two
  // readings.
  ASSERT_TRUE(title->translate_coordinates(*surface, 0, 0, x, before));
  // ...to the end.
  double scrolled = 0;
  for (Gtk::Widget* w : scrollers) {
    auto adj = static_cast<Gtk::ScrolledWindow*>(w)->get_vadjustment();
    // An adjustment's largest value is its upper bound less one page: 900 px of content in a 300
    // px view ends at 600. A list that fits its view adds nothing to `scrolled`.
    const double end = adj->get_upper() - adj->get_page_size();
    if (end > adj->get_value()) {
      scrolled += end - adj->get_value();
      adj->set_value(end);
    }
  }
  t.pump();
  // Without room to scroll the header would stay put anyway and the next check would prove
  // nothing.
  EXPECT_GT(scrolled, 40) << "the list had room to scroll";
  ASSERT_TRUE(title->translate_coordinates(*surface, 0, 0, x, after));
  EXPECT_EQ(after, before) << "header moved with the list";
  EXPECT_TRUE(title->get_mapped());
}

void expectSheetOutline(UiTester& t, bool outline) {
  const ui::ModalRef sheet = t.host()->overlay().topModal();
  ASSERT_TRUE(sheet.isOpen());
  // The normal state is asked for by name, so the pointer resting on the sheet does not change the
  // answer.
  const Gtk::Border edge = sheet.surface()->get_style_context()->get_border(Gtk::STATE_FLAG_NORMAL);
  EXPECT_EQ(edge.get_top(), outline ? 1 : 0) << "outline";
  EXPECT_EQ(edge.get_left(), outline ? 1 : 0) << "outline";
  EXPECT_EQ(edge.get_right(), outline ? 1 : 0) << "outline";
}

}  // namespace veltaro::test
