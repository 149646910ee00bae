// The Trading Desk's Edit cell swaps its look under the pointer; its look never covers the input
// window that takes its clicks. The tiles lift under the pointer and sink while pressed.
#include "app/features/services/widgets/desk_service_tile.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>

#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/press_scale.h"
#include "app/features/tool_catalogue/constants/services_data.h"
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

class TilesPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::row(
        {DeskServiceTile{
             .tool = ServicesData::addableServices().front(), .size = 110, .name = "tool-tile"}
             .build(ctx),
         ui::gap(40), DeskEditDeskTile{.onTap = [] {}, .size = 110}.build()});
  }
};

// Both tiles grow to 1.03 under the pointer and shrink to 0.97 while pressed, over 220 ms; a
// tool's tile stays lifted while its menu is open.
TEST(DeskTiles, LiftUnderThePointerAndSinkWhilePressed) {
  test::UiTester t;
  t.mountPage(std::make_unique<TilesPage>());
  t.settle();
  Gtk::Widget* toolTile = t.find("tool-tile");
  Gtk::Widget* editTile = t.find("Edit Trading Desk");
  ASSERT_NE(toolTile, nullptr);
  ASSERT_NE(editTile, nullptr);
  test::ManualAnimations time(t);
  // A state change starts its run at the next frame; the time moves on from there.
  auto turn = [&](Gtk::Widget* tile, Gtk::StateFlags flag, bool on) {
    on ? tile->set_state_flags(flag, false) : tile->unset_state_flags(flag);
    t.pump();
  };
  for (Gtk::Widget* tile : {toolTile, editTile}) {
    EXPECT_EQ(drawnPressScale(tile), 1);
    turn(tile, Gtk::STATE_FLAG_PRELIGHT, true);
    time.advance(110);
    EXPECT_GT(drawnPressScale(tile), 1.02) << "ease-out: most of the way at half time";
    EXPECT_LT(drawnPressScale(tile), 1.03);
    time.advance(150);
    EXPECT_DOUBLE_EQ(drawnPressScale(tile), 1.03);
    turn(tile, Gtk::STATE_FLAG_ACTIVE, true);
    time.advance(260);
    EXPECT_DOUBLE_EQ(drawnPressScale(tile), 0.97);
    turn(tile, Gtk::STATE_FLAG_ACTIVE, false);
    time.advance(260);
    EXPECT_DOUBLE_EQ(drawnPressScale(tile), 1.03) << "back to lifted while still hovered";
    turn(tile, Gtk::STATE_FLAG_PRELIGHT, false);
    time.advance(260);
    EXPECT_DOUBLE_EQ(drawnPressScale(tile), 1);
  }

  // The menu (Shift+F10) keeps the tool's tile lifted until it closes.
  turn(toolTile, Gtk::STATE_FLAG_PRELIGHT, true);
  time.advance(260);
  gboolean handled = FALSE;
  g_signal_emit_by_name(toolTile->gobj(), "popup-menu", &handled);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Trading Desk"); }));
  turn(toolTile, Gtk::STATE_FLAG_PRELIGHT, false);
  time.advance(260);
  EXPECT_DOUBLE_EQ(drawnPressScale(toolTile), 1.03) << "the pointer went to the open menu";
  t.key(GDK_KEY_Escape);
  t.pump();
  time.advance(260);
  EXPECT_DOUBLE_EQ(drawnPressScale(toolTile), 1);
}

}  // namespace
}  // namespace veltaro
