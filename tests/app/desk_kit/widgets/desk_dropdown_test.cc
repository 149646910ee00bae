// The desktop dropdown's menu in a window: a menu whose button leaves the screen while it is open
// (its row hidden, the page around it hidden, the row taken away by the choice itself) closes and
// lets go of the window, so keys, clicks and crossings reach the window again and the toolkit has
// nothing to complain of.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/box.h>

#include <functional>
#include <string>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "tests/support/ui/toolkit_complaints.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskDropdownTest, AMenuWhoseButtonLeavesTheScreenClosesAndLetsGoOfTheWindow) {
  enum class Away { rowHidden, pageHidden, rowTakenByTheChoice };
  for (const Away away : {Away::rowHidden, Away::pageHidden, Away::rowTakenByTheChoice}) {
    SCOPED_TRACE(static_cast<int>(away));
    test::ToolkitComplaints complaints;
    test::UiTester t({.width = 600, .height = 400});
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    auto* row = Gtk::make_managed<Gtk::Box>();
    std::function<void()> onPick;
    row->pack_start(
        *DeskDropdown<int>{.options = {{.value = 1, .label = "One"}, {.value = 2, .label = "Two"}},
                           .selected = 1,
                           .onChanged =
                               [&](const int&) {
                                 if (onPick) onPick();
                               }}
             .build(),
        Gtk::PACK_SHRINK);
    page->pack_start(*row, Gtk::PACK_SHRINK);
    page->pack_start(*ui::text("Below"), Gtk::PACK_SHRINK);
    page->show_all();
    t.mount(page);
    t.settle();
    ASSERT_TRUE(t.tap("desk-dropdown"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-dropdown-menu") != nullptr; }));
    ASSERT_NE(gtk_grab_get_current(), nullptr);  // the open menu holds the window's input

    switch (away) {
      case Away::rowHidden:
        row->hide();
        break;
      case Away::pageHidden:
        page->hide();
        break;
      case Away::rowTakenByTheChoice:
        onPick = [&] { ui::discard(row); };
        ASSERT_TRUE(t.tap("Two"));
        break;
    }
    EXPECT_TRUE(t.pumpUntil(
        [&] {
          return t.find("desk-dropdown-menu") == nullptr && gtk_grab_get_current() == nullptr;
        },
        3000))
        << "the menu still holds the window's input";
    t.key(GDK_KEY_Escape);
    t.key(GDK_KEY_Down);
    t.settle();
    EXPECT_EQ(complaints.text(), "");

    // Back on screen, the button opens its menu again.
    if (away == Away::rowTakenByTheChoice) continue;
    row->show();
    page->show();
    t.settle();
    ASSERT_TRUE(t.tap("desk-dropdown"));
    EXPECT_TRUE(t.pumpUntil([&] { return t.find("desk-dropdown-menu") != nullptr; }));
  }
}

}  // namespace
}  // namespace veltaro
