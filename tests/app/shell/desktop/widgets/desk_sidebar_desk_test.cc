// The side rail: its pictures, its account footer, the Trading Desk group and its menu.
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/models/user_model.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/ui/page.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"
#include "app/shell/desktop/widgets/desk_sidebar.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

constexpr const char* kDeskKey = TradingDeskNotifier::kStorageKey;

class RailPage : public ui::Page {
 public:
  explicit RailPage(DeskSidebarProps props = {}) : props_(std::move(props)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return buildDeskSidebar(ctx.container(), props_);
  }

 private:
  DeskSidebarProps props_;
};

std::string labelText(Gtk::Widget* widget) {
  auto* label = dynamic_cast<Gtk::Label*>(widget);
  return label != nullptr ? std::string(label->get_text()) : std::string();
}

// While the festive season is on the band lies along the foot of the rail's list.
TEST(DeskSidebarTest, TheFestiveBandLiesAlongTheListInTheSeason) {
  struct FestiveSeason : DashainSeasonNotifier {
    AppState<bool> build() override { return AppState<bool>::success(true); }
  };
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  t.mountPage(
      std::make_unique<RailPage>(),
      {dashainSeasonProvider.overrideWith([] { return std::make_unique<FestiveSeason>(); })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-sidebar") != nullptr; }));
  EXPECT_NE(t.find("DashainBand"), nullptr);
  // The expanded rail shows the festive wordmark, 40 high, in place of the logo and the name.
  Gtk::Widget* wordmark = t.find("FestiveLogo");
  ASSERT_NE(wordmark, nullptr);
  EXPECT_EQ(wordmark->get_allocated_height(), 40);
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) { return labelText(w) == "Veltaro"; }))
    EXPECT_FALSE(w->get_is_drawable()) << "the product name is shown beside the wordmark";
  // The collapsed rail keeps its logo in every season.
  t.mountPage(
      std::make_unique<RailPage>(DeskSidebarProps{.collapsed = true}),
      {dashainSeasonProvider.overrideWith([] { return std::make_unique<FestiveSeason>(); })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-sidebar") != nullptr; }));
  EXPECT_EQ(t.find("FestiveLogo"), nullptr);
}

TEST(DeskSidebarTest, FooterShowsTheUserAndTheEntriesTheirPictures) {
  struct Case {
    const char* fullName;
    bool collapsed;
    const char* shownName;
    const char* initials;
  };
  // Initials are whole characters, also beyond ASCII; a blank name stands as "Your account"
  // (collapsed, the name is the avatar's tooltip).
  for (const Case& c :
       {Case{"  élan  vital ", false, "élan  vital", "éV"}, Case{"   ", true, nullptr, "YA"}}) {
    UserModel user;
    user.fullName = c.fullName;
    user.email = "elan@example.com";
    test::UiTester t({.width = 1280, .height = 800, .dark = false});
    t.mountPage(
        std::make_unique<RailPage>(DeskSidebarProps{.collapsed = c.collapsed, .user = user}));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("rail-initials") != nullptr; }));
    EXPECT_EQ(labelText(t.find("rail-initials")), c.initials) << c.fullName;
    if (c.shownName != nullptr) {
      EXPECT_TRUE(t.hasText(c.shownName)) << c.fullName;
      EXPECT_TRUE(t.hasText("elan@example.com"));
    }
    // The brand row shows the logo; a destination with its own picture draws it at 17 px.
    EXPECT_NE(t.find("assets/images/veltaro_logo.png"), nullptr);
    Gtk::Widget* tools = t.find("rail-trade_tools");
    ASSERT_NE(tools, nullptr);
    const auto pictures = t.findAll([tools](Gtk::Widget* w) {
      return w->get_name() == "assets/images/icons/calculator.svg" && w->is_ancestor(*tools);
    });
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->get_allocated_width(), 17) << c.collapsed;
    EXPECT_EQ(pictures[0]->get_allocated_height(), 17) << c.collapsed;
  }
}

TEST(DeskSidebarTest, AListTallerThanTheWindowScrollsByWheelWithoutABar) {
  test::UiTester t({.width = 1280, .height = 420, .dark = false});
  t.mountPage(std::make_unique<RailPage>());
  Gtk::Widget* rail = t.find("desk-sidebar");
  ASSERT_NE(rail, nullptr);
  const auto scrollers = t.findAll([rail](Gtk::Widget* w) {
    return GTK_IS_SCROLLED_WINDOW(w->gobj()) && w->is_ancestor(*rail);
  });
  ASSERT_EQ(scrollers.size(), 1u);
  auto* scroller = static_cast<Gtk::ScrolledWindow*>(scrollers.front());
  auto adjustment = scroller->get_vadjustment();
  ASSERT_TRUE(
      t.pumpUntil([&] { return adjustment->get_upper() > adjustment->get_page_size() + 1; }));
  EXPECT_FALSE(scroller->get_vscrollbar()->get_mapped());

  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.direction = GDK_SCROLL_DOWN;
  event->scroll.send_event = TRUE;
  event->scroll.window = GDK_WINDOW(g_object_ref(scroller->get_window()->gobj()));
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(
                                  gdk_window_get_display(event->scroll.window))));
  gtk_widget_event(GTK_WIDGET(scroller->gobj()), event);
  gdk_event_free(event);
  EXPECT_TRUE(t.pumpUntil([&] { return adjustment->get_value() > 0; }));
}

TEST(DeskSidebarDeskTest, PinnedToolsShowAndLeaveThroughTheirMenu) {
  auto storage = std::make_shared<test::MemorySecureStorage>();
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
  test::sendSecondaryPress(t.find("rail-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Trading Desk"); }));
  EXPECT_TRUE(t.hasText("Open"));
  EXPECT_FALSE(t.hasText("Remove from desk"));
  t.host()->overlay().closeAll();
  t.pump();

  test::sendSecondaryPress(t.find("rail-tool-RSI Filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove from desk"); }));
  // Compact rows, the removal apart from the editor by a divider.
  Gtk::Widget* open = t.findText("Open");
  while (open != nullptr && !GTK_IS_BUTTON(open->gobj())) open = open->get_parent();
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return open->get_allocated_height() > 1; }));
  EXPECT_EQ(open->get_allocated_height(), 32);
  EXPECT_EQ(t.findAll([](Gtk::Widget* w) { return w->get_name() == "menu-divider"; }).size(), 1u);
  ASSERT_TRUE(t.tap("Remove from desk"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rail-tool-RSI Filter") == nullptr; }));
  EXPECT_TRUE(
      t.pumpUntil([&] { return storage->value(kDeskKey) == R"(["Smart Trade Journal"])"; }));
}

// The page that hands out its provider container, for a rail built beside the page host.
class ContainerPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    container = &ctx.container();
    return Gtk::make_managed<Gtk::Box>();
  }
  ProviderContainer* container = nullptr;
};

TEST(DeskSidebarDeskTest, TheMenuOfTheRailBesideThePagesOpensOverThem) {
  auto storage = std::make_shared<test::MemorySecureStorage>();
  storage->values[kDeskKey] = R"(["RSI Filter"])";
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  auto page = std::make_unique<ContainerPage>();
  ContainerPage* shown = page.get();
  ui::PageHost& host =
      t.mountPage(std::move(page), {tradingDeskStorageProvider.overrideWithValue(
                                       std::static_pointer_cast<SecureStorage>(storage))});
  ASSERT_TRUE(t.pumpUntil([&] { return shown->container != nullptr; }));
  // As the shell lays the window out: the rail beside the page host, in no page host itself.
  host.reference();
  t.window().remove();
  auto* frame = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  frame->pack_start(*buildDeskSidebar(*shown->container, {}), false, false);
  frame->pack_start(host, true, true);
  host.unreference();
  frame->show_all();
  t.window().add(*frame);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rail-tool-RSI Filter") != nullptr; }));

  test::sendSecondaryPress(t.find("rail-tool-RSI Filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove from desk"); }));
  EXPECT_TRUE(t.hasText("Open"));
  EXPECT_TRUE(t.hasText("Edit Trading Desk"));
  // The menu's own width: at least 200 px, at most 280.
  Gtk::Widget* item = t.findText("Edit Trading Desk");
  Gtk::Widget* menu = item;
  while (menu != nullptr && !menu->get_style_context()->has_class("vx-menu")) {
    menu = menu->get_parent();
  }
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return menu->get_allocated_width() > 1; }));
  EXPECT_GE(menu->get_allocated_width(), 200);
  EXPECT_LE(menu->get_allocated_width(), 280);
  ASSERT_TRUE(t.tap("Remove from desk"));
  EXPECT_TRUE(t.pumpUntil([&] { return storage->value(kDeskKey) == "[]"; }));
}

}  // namespace
}  // namespace veltaro
