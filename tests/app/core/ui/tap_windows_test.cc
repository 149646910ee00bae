// A tap target takes the pointer through its own input window: it must lie under the windows of
// the targets inside it and over the windows of what is drawn inside it, also when that content
// is put in after the target is shown.
#include "app/core/ui/tap_windows.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Where `w` lies among its siblings, 0 the top.
int depth(GdkWindow* w) {
  int i = 0;
  for (GList* l = gdk_window_peek_children(gdk_window_get_parent(w)); l != nullptr; l = l->next) {
    if (l->data == w) return i;
    ++i;
  }
  return -1;
}

GdkWindow* inputOf(Gtk::Widget* button) {
  return gtk_button_get_event_window(GTK_BUTTON(button->gobj()));
}

// Windows of `button`'s descendants, other than inner targets', that lie over its input window.
int coveringWindows(Gtk::Widget* button) {
  GdkWindow* input = inputOf(button);
  int covering = 0;
  for (GList* l = gdk_window_peek_children(gdk_window_get_parent(input));
       l != nullptr && l->data != input; l = l->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(l->data), &owner);
    if (owner != nullptr && owner != button->gobj() &&
        gtk_widget_is_ancestor(GTK_WIDGET(owner), button->gobj()) && !GTK_IS_BUTTON(owner)) {
      ++covering;
    }
  }
  return covering;
}

TEST(TapWindows, InnerTargetsLieOverTheOuterOneAndDrawnContentUnderIt) {
  test::UiTester t;
  int inner = 0, outer = 0;
  Gtk::Widget* pencil = ui::tap(ui::text("Edit"), [&] { ++inner; }, {.name = "pencil"});
  Gtk::Box* content = static_cast<Gtk::Box*>(ui::row({ui::text("Long term"), pencil}));
  Gtk::Widget* row = ui::tap(content, [&] { ++outer; }, {.name = "row"});
  t.mount(ui::column({row}));
  t.settle();
  ASSERT_NE(inputOf(row), nullptr);
  EXPECT_LT(depth(inputOf(pencil)), depth(inputOf(row)));

  // Content with a window of its own, put in while the row is shown, lies under its input.
  content->pack_start(*ui::paint([](const Cairo::RefPtr<Cairo::Context>&, double, double) {},
                                 {.width = 20, .height = 20}));
  t.settle();
  EXPECT_EQ(coveringWindows(row), 0);
  EXPECT_LT(depth(inputOf(pencil)), depth(inputOf(row)));
}

}  // namespace
}  // namespace veltaro
