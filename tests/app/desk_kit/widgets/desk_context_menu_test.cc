// The desktop right-click menu: its entries in order with a divider, a long label cut at the
// widest the menu grows, a menu opened near a corner kept inside the window, a destructive entry in
// the loss colour, the chosen action run once after the menu has gone, and nothing run when it is
// dismissed.
#include "app/desk_kit/widgets/desk_context_menu.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "tests/support/ui/drawn_colour.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class AnchorPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override {
    return ui::named(ui::text("Rows"), "anchor");
  }
};

// The colour of the line a divider entry draws (its first painted descendant).
std::optional<Color> dividerColour(Gtk::Widget* w) {
  if (w == nullptr) return std::nullopt;
  if (const Color fill = test::styledFill(*w); fill.alpha > 0) return fill;
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      if (auto found = dividerColour(child)) return found;
    }
  }
  return std::nullopt;
}

Gtk::Widget* menuOf(Gtk::Widget* item) {
  while (item != nullptr && !item->get_style_context()->has_class("vx-menu")) {
    item = item->get_parent();
  }
  return item;
}

TEST(DeskContextMenuTest, EntriesInOrderTheChoiceRunsOnceAfterTheMenuHasGone) {
  const std::string longLabel =
      "Remove every alert of this stock from every watchlist it is on, at once";
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 800, .height = 500, .dark = dark});
    ui::PageHost& host = t.mountPage(std::make_unique<AnchorPage>());
    Gtk::Widget* anchor = t.find("anchor");
    ASSERT_NE(anchor, nullptr);
    int opened = 0, removed = 0;
    bool closedFirst = false;
    auto show = [&](std::pair<int, int> at) {
      showDeskContextMenu(anchor,
                          {DeskMenuEntry{"Open", "external-link", [&] { ++opened; }}, std::nullopt,
                           DeskMenuEntry{longLabel, "trash-2",
                                         [&] {
                                           ++removed;
                                           closedFirst = !host.overlay().hasModal();
                                         },
                                         true}},
                          at);
    };
    // Opened at the window's far corner: the menu moves in to stay whole.
    int ax = 0, ay = 0;
    ASSERT_TRUE(anchor->translate_coordinates(t.window(), 0, 0, ax, ay));
    show({790 - ax, 495 - ay});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open"); }));
    Gtk::Label* cut = t.findText(longLabel);
    ASSERT_NE(cut, nullptr);
    Gtk::Widget* menu = menuOf(cut);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(t.pumpUntil([&] { return menu->get_allocated_width() > 1; }));
    t.pump();
    int mx = 0, my = 0;
    ASSERT_TRUE(menu->translate_coordinates(t.window(), 0, 0, mx, my));
    EXPECT_GE(mx, 0);
    EXPECT_GE(my, 0);
    EXPECT_LE(mx + menu->get_allocated_width(), 800);
    EXPECT_LE(my + menu->get_allocated_height(), 500);
    // The long label is cut at the menu's widest.
    EXPECT_EQ(menu->get_allocated_width(), 280);
    EXPECT_TRUE(cut->get_layout()->is_ellipsized());
    // Open, a divider, the removal, in the loss colour.
    Gtk::Label* open = t.findText("Open");
    int oy = 0, cy = 0, dummy = 0;
    ASSERT_TRUE(open->translate_coordinates(t.window(), 0, 0, dummy, oy));
    ASSERT_TRUE(cut->translate_coordinates(t.window(), 0, 0, dummy, cy));
    EXPECT_LT(oy, cy);
    EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name() == "menu-divider"; }).size(), 1u);
    const Gdk::RGBA shown = cut->get_style_context()->get_color(cut->get_state_flags());
    const Color loss = DeskPalette::of().loss;
    EXPECT_NEAR(shown.get_red() * 255, loss.red(), 1);
    EXPECT_NEAR(shown.get_green() * 255, loss.green(), 1);
    EXPECT_NEAR(shown.get_blue() * 255, loss.blue(), 1);

    ASSERT_TRUE(t.tap(longLabel));
    EXPECT_TRUE(t.pumpUntil([&] { return removed == 1; }));
    t.pump();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(closedFirst);

    // Dismissed: nothing runs.
    show({10, 10});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open"); }));
    t.key(GDK_KEY_Escape);
    EXPECT_TRUE(t.pumpUntil([&] { return !host.overlay().hasModal(); }));
    t.pump();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(removed, 1);
  }
}

// A menu open across a theme switch is drawn in the new desktop palette: its surface, its text
// and its destructive entry.
TEST(DeskContextMenuTest, AnOpenMenuTakesTheNewPalette) {
  test::UiTester t({.width = 800, .height = 500, .dark = true});
  t.mountPage(std::make_unique<AnchorPage>());
  Gtk::Widget* anchor = t.find("anchor");
  ASSERT_NE(anchor, nullptr);
  showDeskContextMenu(anchor,
                      {DeskMenuEntry{"Open", "external-link", [] {}}, std::nullopt,
                       DeskMenuEntry{"Remove", "trash-2", [] {}, true}},
                      {10, 10});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open"); }));
  Gtk::Widget* menu = menuOf(t.findText("Open"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(test::styledFill(*menu).rgb, 0x1C2738u);
  // The separator is white at 8 % on the dark theme, slate at 8 % on the light one.
  auto line = dividerColour(t.find("menu-divider"));
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->rgb, 0xFFFFFFu);
  EXPECT_NEAR(line->alpha, 0.08, 0.01);

  t.setDark(false);
  t.settle();
  const DeskPalette& light = DeskPalette::light();
  EXPECT_EQ(menuOf(t.findText("Open")), menu);
  EXPECT_EQ(test::styledFill(*menu).rgb, 0xFFFFFFu);
  Gtk::Label* open = t.findText("Open");
  Gtk::Label* remove = t.findText("Remove");
  EXPECT_EQ(test::styledTextColour(*open).rgb, light.text.rgb);
  EXPECT_EQ(test::styledTextColour(*remove).rgb, light.loss.rgb);
  line = dividerColour(t.find("menu-divider"));
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->rgb, 0x0F172Au);
  EXPECT_NEAR(line->alpha, 0.08, 0.01);
}

// A context menu's entries stand 12 px inside its 1 px outline, its list 5 px from the top; the
// tool tiles' menu has its list 5 px in all round and its entries 10 px in. Either way the
// entry's 15 px icon is followed by a 10 px gap. A context menu's rows are 32 high; a tile's
// entries 30 high and at least 200 wide. The menu is as high as its list and that space.
TEST(DeskContextMenuTest, EntriesSitInsideTheMenuByItsLook) {
  struct Case {
    DeskMenuLook look;
    int labelX, labelY;
    int entryHeight, entryMinWidth;
  };
  for (const Case& c : {Case{DeskMenuLook::context, 1 + 12 + 15 + 10, 1 + 5, 32, 0},
                        Case{DeskMenuLook::tile, 1 + 5 + 10 + 15 + 10, 1 + 5, 30, 200}}) {
    SCOPED_TRACE(c.look == DeskMenuLook::context ? "context" : "tile");
    test::UiTester t({.width = 800, .height = 500});
    t.mountPage(std::make_unique<AnchorPage>());
    Gtk::Widget* anchor = t.find("anchor");
    ASSERT_NE(anchor, nullptr);
    showDeskContextMenu(anchor, {DeskMenuEntry{"Open", "external-link", [] {}}}, {10, 10}, {},
                        c.look);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Open"); }));
    Gtk::Label* open = t.findText("Open");
    Gtk::Widget* menu = menuOf(open);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(t.pumpUntil([&] { return open->get_allocated_width() > 1; }));
    t.pump();
    int x = 0, y = 0;
    ASSERT_TRUE(open->translate_coordinates(*menu, 0, 0, x, y));
    EXPECT_EQ(x, c.labelX);
    // The entry begins under the list's top space.
    Gtk::Widget* entry = open;
    while (entry != nullptr && !entry->get_style_context()->has_class("vx-menu-item"))
      entry = entry->get_parent();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->translate_coordinates(*menu, 0, 0, x, y));
    EXPECT_EQ(y, c.labelY);
    EXPECT_EQ(entry->get_allocated_height(), c.entryHeight);
    EXPECT_GE(entry->get_allocated_width(), c.entryMinWidth);
    // The whole entry shows, with the list's space below it too (its focus ring's bottom edge
    // was cut off when the menu took its height for the plain menu's smaller space).
    EXPECT_EQ(menu->get_allocated_height(), 1 + 5 + c.entryHeight + 5 + 1);
  }
}

}  // namespace
}  // namespace veltaro
