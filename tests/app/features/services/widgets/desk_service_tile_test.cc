// The Trading Desk's Edit cell swaps its look under the pointer; its look never covers the input
// window that takes its clicks.
#include "app/features/services/widgets/desk_service_tile.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include "app/core/ui/builders.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Windows of `button`'s descendants, other than those of inner targets, that lie over its input
// window (they take its clicks).
int coveringWindows(Gtk::Widget* button) {
  GdkWindow* input = gtk_button_get_event_window(GTK_BUTTON(button->gobj()));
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

TEST(DeskEditDeskTile, StaysOverItsLookUnderThePointer) {
  test::UiTester t;
  int taps = 0;
  Gtk::Widget* tile = DeskEditDeskTile{.onTap = [&] { ++taps; }, .size = 110}.build();
  t.mount(ui::column({tile}));
  t.settle();
  tile->set_state_flags(Gtk::STATE_FLAG_PRELIGHT, false);
  t.settle();
  EXPECT_EQ(coveringWindows(tile), 0);
  tile->unset_state_flags(Gtk::STATE_FLAG_PRELIGHT);
  t.settle();
  EXPECT_EQ(coveringWindows(tile), 0);
}

}  // namespace
}  // namespace veltaro
