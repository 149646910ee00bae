// The rail's Trading Desk group: pinned tools and their right-click menu.
#include <gtest/gtest.h>

#include "app/core/ui/page.h"
#include "app/desktop/shell/widgets/desk_sidebar.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

constexpr const char* kDeskKey = TradingDeskNotifier::kStorageKey;

// Gives the rail a page to live in, so the tester can mount it. The sidebar gets the page's
// container, which is how it reaches the storage overridden in the test.
class RailPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return buildDeskSidebar(ctx.container(), DeskSidebarProps{});
  }
};

// Sends a synthetic button press straight to the widget. The widget must already be realized,
// because the event needs its GDK window.
void rightClick(Gtk::Widget* widget) {
  GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
  event->button.button = 3;
  event->button.send_event = TRUE;
  // gdk_event_free() drops a reference on the window, so the event has to take one of its own
  // here.
  event->button.window = GDK_WINDOW(g_object_ref(widget->get_window()->gobj()));
  gtk_widget_event(widget->gobj(), event);
  gdk_event_free(event);
}

TEST(DeskSidebarDeskTest, PinnedToolsShowAndLeaveThroughTheirMenu) {
  auto storage = std::make_shared<test::MemorySecureStorage>();
  // The desk is stored as a JSON array of tool titles. It is filled before mounting so that the
  // first load finds both tools.
  storage->values[kDeskKey] = R"(["RSI Filter","Smart Trade Journal"])";
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  t.mountPage(std::make_unique<RailPage>(), {tradingDeskStorageProvider.overrideWithValue(
                                                std::static_pointer_cast<SecureStorage>(storage))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rail-tool-RSI Filter") != nullptr; }));
  // A pinned tool that is a destination shows as that destination, under its own title.
  EXPECT_NE(t.find("rail-journal"), nullptr);
  EXPECT_TRUE(t.hasText("Smart Trade Journal"));
  EXPECT_NE(t.find("rail-portfolio"), nullptr);

  // A fixed tool's menu offers no removal.
  rightClick(t.find("rail-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Trading Desk"); }));
  EXPECT_TRUE(t.hasText("Open"));
  EXPECT_FALSE(t.hasText("Remove from desk"));
  // Both menus have an "Open" row, so the first one must be gone before the second is searched by
  // text.
  t.host()->overlay().closeAll();
  t.pump();

  rightClick(t.find("rail-tool-RSI Filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove from desk"); }));
  // Compact rows, the removal apart from the editor by a divider.
  Gtk::Widget* open = t.findText("Open");
  while (open != nullptr && !GTK_IS_BUTTON(open->gobj())) open = open->get_parent();
  // The text search finds the label, and the loop climbs to the button around it, whose height is
  // the row's height.
  ASSERT_NE(open, nullptr);
  // GTK reports a height of 1 until a widget has been laid out, so measuring earlier would compare
  // 1 with 32.
  ASSERT_TRUE(t.pumpUntil([&] { return open->get_allocated_height() > 1; }));
  EXPECT_EQ(open->get_allocated_height(), 32);
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name() == "menu-divider"; }).size(), 1u);
  ASSERT_TRUE(t.tap("Remove from desk"));
  // The row's disappearance and the stored list are awaited separately, so the test does not
  // depend on which happens first.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rail-tool-RSI Filter") == nullptr; }));
  EXPECT_TRUE(
      t.pumpUntil([&] { return storage->value(kDeskKey) == R"(["Smart Trade Journal"])"; }));
}

}  // namespace
}  // namespace veltaro
