#include "app/features/services/pages/services_screen.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/services/notifiers/desk_services_section.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"
#include "app/features/services/utils/services_layout.h"
#include "tests/app/features/services/open_market.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

constexpr const char* kDeskKey = TradingDeskNotifier::kStorageKey;

struct ServicesScreenTest : ::testing::Test {
  std::shared_ptr<test::MemorySecureStorage> storage =
      std::make_shared<test::MemorySecureStorage>();
  Router router{appRouterConfig([] { return true; })};

  // The festive season switched on.
  struct FestiveSeason : DashainSeasonNotifier {
    AppState<bool> build() override { return AppState<bool>::success(true); }
  };

  void mount(test::UiTester& t, bool festive = false) {
    router.start();
    std::vector<Override> overrides{tradingDeskStorageProvider.overrideWithValue(
                                        std::static_pointer_cast<SecureStorage>(storage)),
                                    marketSummaryStreamProvider.overrideWith([] {
                                      return std::make_unique<test::ServicesOpenMarket>();
                                    })};
    if (festive) {
      overrides.push_back(
          dashainSeasonProvider.overrideWith([] { return std::make_unique<FestiveSeason>(); }));
    }
    t.mountPage(std::make_unique<ServicesScreen>(&router), overrides);
  }
  static std::size_t shown(test::UiTester& t, const std::string& name) {
    return t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; }).size();
  }
  static std::string label(test::UiTester& t, const std::string& name) {
    auto* l = dynamic_cast<Gtk::Label*>(t.find(name));
    return l ? std::string(l->get_text()) : std::string("<none>");
  }
  static bool snackSays(const std::string& text) { return AppSnackBar::currentMessage() == text; }
  // A press held until the long press fires, then the release, delivered as the display would
  // (through the window's event propagation).
  static void longPress(test::UiTester& t, Gtk::Widget* w, const std::function<bool()>& fired) {
    auto* button = dynamic_cast<Gtk::Button*>(w);
    ASSERT_NE(button, nullptr);
    GdkWindow* window = gtk_button_get_event_window(button->gobj());
    ASSERT_NE(window, nullptr);
    auto send = [&](GdkEventType type) {
      GdkEvent* e = gdk_event_new(type);
      e->button.window = GDK_WINDOW(g_object_ref(window));
      e->button.send_event = TRUE;
      e->button.time = GDK_CURRENT_TIME;
      e->button.button = 1;
      e->button.x = w->get_allocated_width() / 2.0;
      e->button.y = w->get_allocated_height() / 2.0;
      GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
      gdk_event_set_device(e, gdk_seat_get_pointer(seat));
      gdk_event_set_source_device(e, gdk_seat_get_pointer(seat));
      gtk_main_do_event(e);
      gdk_event_free(e);
    };
    send(GDK_BUTTON_PRESS);
    EXPECT_TRUE(t.pumpUntil(fired, 8000));
    send(GDK_BUTTON_RELEASE);
    t.pump();
  }
  void TearDown() override { AppSnackBar::clearQueue(); }
};

TEST_F(ServicesScreenTest, HubSearchesPinsByLongPressAndKeepsThePinsAcrossARestart) {
  {
    test::UiTester t({.width = 900, .height = 900, .dark = true});
    mount(t);
    ASSERT_TRUE(t.hasText("Your Trading Desk"));
    EXPECT_TRUE(t.hasText("Stock Scanner"));
    // The desk: the four fixed tools and the Edit cell; no live ribbon on the desk.
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("Edit") != nullptr; }));
    EXPECT_EQ(shown(t, "service:Portfolio"), 1u);
    // Live-capable scanners carry the ribbon while the status reads open.
    EXPECT_GE(shown(t, "live-ribbon"), 1u);
    t.screenshot("services_hub_900_dark");

    // A long press offers pinning; the desk follows and the pin is saved.
    Gtk::Widget* rsi = t.find("service:RSI Filter");
    ASSERT_NE(rsi, nullptr);
    longPress(t, rsi, [&] { return t.hasText("Pin to Trading Desk"); });
    EXPECT_TRUE(t.hasText("Open RSI Filter"));
    ASSERT_TRUE(t.tap("action:Pin to Trading Desk"));
    ASSERT_TRUE(t.pumpUntil([&] { return storage->value(kDeskKey).has_value(); }));
    EXPECT_EQ(*storage->value(kDeskKey), R"(["RSI Filter"])");
    EXPECT_TRUE(t.pumpUntil([&] { return snackSays("RSI Filter pinned to your desk"); }));
    EXPECT_TRUE(t.pumpUntil([&] { return shown(t, "service:RSI Filter") == 2u; }));

    // A fixed tool cannot be unpinned.
    longPress(t, t.find("service:Watchlist"), [&] { return t.hasText("Always on your desk"); });
    EXPECT_FALSE(t.tap("action:Always on your desk"));
    ASSERT_TRUE(t.tap("action:Edit Trading Desk"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Customize Trading Desk"); }));
    {
      // The title and its close button stay put while the list scrolls.
      Gtk::ScrolledWindow* list = nullptr;
      for (Gtk::Widget* w = t.find("desk-edit:Calculator"); w != nullptr && list == nullptr;
           w = w->get_parent())
        list = dynamic_cast<Gtk::ScrolledWindow*>(w);
      ASSERT_NE(list, nullptr);
      Gtk::Widget* close = t.find("Close");
      ASSERT_NE(close, nullptr);
      EXPECT_FALSE(close->is_ancestor(*list));
      t.settle();
      t.screenshot("services_desk_editor_900");
    }
    ASSERT_TRUE(t.tap("desk-edit:Calculator"));
    ASSERT_TRUE(t.pumpUntil(
        [&] { return storage->value(kDeskKey) == std::string(R"(["RSI Filter","Calculator"])"); }));
    ASSERT_TRUE(t.tap("Close"));
    t.pump();

    // Search: counts, no match, clearing stays in search, leaving empties the field.
    ASSERT_TRUE(t.tap("Search"));
    ASSERT_TRUE(t.hasText("Search for services"));
    ASSERT_TRUE(t.enter("services-search", "rsi"));
    const std::string count = serviceResultCountText(ServicesData::searchServices("rsi").size());
    ASSERT_TRUE(t.pumpUntil([&] { return label(t, "services-result-count") == count; }));
    EXPECT_NE(t.find("service:RSI Filter"), nullptr);
    ASSERT_TRUE(t.enter("services-search", "zzzz"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No services found"); }));
    EXPECT_TRUE(t.hasText("Try a different search term"));
    ASSERT_TRUE(t.tap("Clear"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Search for services"); }));
    ASSERT_TRUE(t.tap("search-back"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your Trading Desk"); }));
    ASSERT_TRUE(t.tap("Search"));
    auto* field = dynamic_cast<Gtk::Entry*>(t.find("services-search"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->get_text(), "");
    ASSERT_TRUE(t.tap("search-back"));

    // A tap opens the tool's route.
    ASSERT_TRUE(t.tap("service:Calculator"));
    EXPECT_TRUE(t.pumpUntil([&] { return router.location() == "/calculator"; }));
  }
  // A new run reads the saved desk.
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  mount(t);
  EXPECT_TRUE(t.pumpUntil([&] { return shown(t, "service:RSI Filter") == 2u; }));
  EXPECT_EQ(shown(t, "service:Calculator"), 2u);
  t.screenshot("services_hub_900_light");
}

// A category's tiles stand in a grid of their own width, centred in the pane: clear of the
// category pane and of the window's edge at every desktop width.
// While the festive season is on the band lies along the foot of the catalogue; the search's
// results are shown without it.
TEST_F(ServicesScreenTest, TheFestiveBandLiesOverTheCatalogueButNotItsSearch) {
  test::UiTester t({.width = 420, .height = 800, .dark = true});
  mount(t, true);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your Trading Desk"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("DashainBand") != nullptr; }));
  EXPECT_TRUE(t.find("DashainBand")->is_visible());
  ASSERT_TRUE(t.tap("Search"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("services-search") != nullptr; }));
  EXPECT_EQ(t.find("DashainBand"), nullptr);
}

TEST_F(ServicesScreenTest, DesktopTileGridsStandCentredInThePane) {
  for (int width : {1280, 1100, 960}) {
    SCOPED_TRACE(std::to_string(width) + " px");
    test::UiTester t({.width = width, .height = 860, .dark = false});
    mount(t);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("tradingDesk/Watchlist") != nullptr; }));
    ASSERT_TRUE(t.tap("category:Stock Scanner"));
    Gtk::Widget* first = nullptr;
    ASSERT_TRUE(
        t.pumpUntil([&] { return (first = t.find("stockScanner/RSI Filter")) != nullptr; }));
    t.settle();
    // The pane's scrolled content (beside its scroll bar, where one takes room).
    auto* scroller =
        dynamic_cast<Gtk::ScrolledWindow*>(first->get_ancestor(Gtk::ScrolledWindow::get_type()));
    ASSERT_NE(scroller, nullptr);
    Gtk::Widget* pane = scroller->get_child();
    ASSERT_NE(pane, nullptr);
    int left = 1 << 20, right = -(1 << 20), tiles = 0;
    for (Gtk::Widget* tile : t.findAll([](Gtk::Widget* w) {
           return w->get_name().rfind("stockScanner/", 0) == 0 && w->get_mapped();
         })) {
      int x = 0, y = 0;
      ASSERT_TRUE(tile->translate_coordinates(*pane, 0, 0, x, y));
      left = std::min(left, x);
      right = std::max(right, x + tile->get_allocated_width());
      ++tiles;
    }
    ASSERT_GT(tiles, 4);
    const int spare = pane->get_allocated_width() - right;
    EXPECT_GE(left, 24);
    EXPECT_NEAR(left, spare, 2);
  }
}

TEST_F(ServicesScreenTest, DesktopToolsPageByMouseAndKeyboard) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("tradingDesk/Watchlist") != nullptr; }));
  EXPECT_TRUE(t.hasText("All Tools"));
  EXPECT_NE(t.find("Edit Trading Desk"), nullptr);
  // "Trade Tools" draws its calculator picture in the category list, not a glyph.
  Gtk::Widget* tradeTools = t.find("category:Trade Tools");
  ASSERT_NE(tradeTools, nullptr);
  EXPECT_FALSE(t.findAll([&](Gtk::Widget* w) {
                  return w->get_name() == "assets/images/icons/calculator.svg" &&
                         w->is_ancestor(*tradeTools);
                }).empty());
  t.screenshot("services_desktop_1280_dark");

  // Categories by mouse.
  ASSERT_TRUE(t.tap("category:Your Trading Desk"));
  ASSERT_TRUE(t.pumpUntil([&] { return label(t, "services-pinned-count") == "0/8"; }));
  EXPECT_TRUE(t.hasText("Edit desk"));

  // Right click on a tile: pin it from its menu; the desk and the count follow.
  ASSERT_TRUE(t.tap("category:Stock Scanner"));
  Gtk::Widget* rsi = nullptr;
  ASSERT_TRUE(t.pumpUntil([&] { return (rsi = t.find("stockScanner/RSI Filter")) != nullptr; }));
  GdkEvent* e = gdk_event_new(GDK_BUTTON_PRESS);
  e->button.window = GDK_WINDOW(g_object_ref(rsi->get_window()->gobj()));
  e->button.button = 3;
  e->button.x = rsi->get_allocation().get_x() + 10;
  e->button.y = rsi->get_allocation().get_y() + 10;
  gtk_widget_event(rsi->gobj(), e);
  gdk_event_free(e);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pin to Trading Desk"); }));
  EXPECT_TRUE(t.hasText("Edit Trading Desk"));
  {
    // Its entries at least 200 by 30, the menu no bigger than 360 by 420.
    auto up = [](Gtk::Widget* w, const char* cls) {
      while (w != nullptr && !w->get_style_context()->has_class(cls)) w = w->get_parent();
      return w;
    };
    Gtk::Widget* pin = up(t.findText("Pin to Trading Desk"), "vx-menu-item");
    Gtk::Widget* menu = up(pin, "vx-menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(t.pumpUntil([&] { return pin->get_allocated_width() > 1; }));
    t.pump();
    EXPECT_EQ(pin->get_allocated_height(), 30);
    EXPECT_GE(pin->get_allocated_width(), 200);
    EXPECT_LE(menu->get_allocated_width(), 360);
    EXPECT_LE(menu->get_allocated_height(), 420);
  }
  ASSERT_TRUE(t.tap("Pin to Trading Desk"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return storage->value(kDeskKey) == std::string(R"(["RSI Filter"])"); }));
  ASSERT_TRUE(t.tap("category:Your Trading Desk"));
  ASSERT_TRUE(t.pumpUntil([&] { return label(t, "services-pinned-count") == "1/8"; }));
  EXPECT_NE(t.find("tradingDesk/RSI Filter"), nullptr);

  // The keyboard: the menu key on a focused fixed tile offers no unpinning.
  Gtk::Widget* watchlist = t.find("tradingDesk/Watchlist");
  ASSERT_NE(watchlist, nullptr);
  watchlist->grab_focus();
  t.key(GDK_KEY_F10, GDK_SHIFT_MASK);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Always on your desk"); }));
  EXPECT_FALSE(t.tap("Always on your desk"));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Always on your desk"); }));

  // Typing on the page starts a search in the field.
  watchlist = t.find("tradingDesk/Watchlist");
  watchlist->grab_focus();
  t.key(GDK_KEY_r);
  auto* field = dynamic_cast<Gtk::Entry*>(t.find("services-search"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return field->get_text() == "r" && t.hasText("Search"); }));
  EXPECT_TRUE(field->has_focus());
  ASSERT_TRUE(t.enter("services-search", "rsi filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return label(t, "services-result-count") == "1 tool"; }));
  t.screenshot("services_desktop_search_dark");
  // No match: the empty state and its action.
  ASSERT_TRUE(t.enter("services-search", "zzzz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No tools match \"zzzz\""); }));
  EXPECT_EQ(label(t, "services-result-count"), "0 tools");
  // Further keys patch the search shown, the message included, and a match comes back in it.
  Gtk::Label* message = t.findText("No tools match \"zzzz\"");
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(t.enter("services-search", "zzzzy"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No tools match \"zzzzy\""); }));
  EXPECT_EQ(t.findText("No tools match \"zzzzy\""), message);
  ASSERT_TRUE(t.enter("services-search", "rsi filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return label(t, "services-result-count") == "1 tool"; }));
  EXPECT_FALSE(message->is_visible() && message->get_mapped() &&
               t.hasText("No tools match \"rsi filter\""));
  EXPECT_NE(t.find("stockScanner/RSI Filter"), nullptr);
  ASSERT_TRUE(t.enter("services-search", "zzzz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No tools match \"zzzz\""); }));
  EXPECT_EQ(t.findText("No tools match \"zzzz\""), message);
  ASSERT_TRUE(t.tap("Clear search"));
  ASSERT_TRUE(t.pumpUntil([&] { return field->get_text().empty(); }));

  // Escape clears a search; Ctrl+F focuses the field and selects its text.
  ASSERT_TRUE(t.enter("services-search", "heatmap"));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return field->get_text().empty(); }));
  EXPECT_FALSE(field->has_focus());
  EXPECT_TRUE(t.hasText("Your Trading Desk"));
  t.key(GDK_KEY_f, GDK_CONTROL_MASK);
  EXPECT_TRUE(t.pumpUntil([&] { return field->has_focus(); }));

  // Enter opens the first result.
  ASSERT_TRUE(t.enter("services-search", "calculator"));
  t.key(GDK_KEY_Return);
  EXPECT_TRUE(t.pumpUntil([&] { return router.location() == "/calculator"; }));

  // A section outside the nine shows "More Tools".
  t.container().notifier(deskServicesSectionProvider).set(ServiceSection::featured);
  t.key(GDK_KEY_Escape);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("More Tools"); }));
  t.setDark(false);
  t.screenshot("services_desktop_1280_light");
}

}  // namespace
}  // namespace veltaro
