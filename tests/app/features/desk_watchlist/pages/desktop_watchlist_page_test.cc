// The desktop watchlist page against the sample backend, as a signed-in user: lists, adding a
// stock through the search field, the price-alert dialog, the row menu and the star.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <functional>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/utils/rest_hold.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/desk_watchlist/pages/watchlist_page.h"
#include "app/features/market_views/widgets/desk_market_table.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "app/features/watchlist/repositories/watchlist_repository.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

template <typename T>
T await(const std::function<void(std::function<void(Outcome<T>)>)>& call) {
  std::optional<Outcome<T>> result;
  call([&](Outcome<T> r) { result.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return result.has_value(); }, 15000));
  if constexpr (!std::is_void_v<T>) return std::move(*result).value();
}

class DesktopWatchlistPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = std::make_shared<VeltaroApiClient>(
        ApiClientSettings{.baseUrl = backend_.baseUrl()},
        std::make_shared<test::FakeUserTokens>(uid(), backend_.idTokenKey()));
    repo_ = std::make_unique<WatchlistRepository>(client_);
  }
  std::string uid() const {
    return std::string("desk-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  std::vector<Watchlist> lists() {
    return await<std::vector<Watchlist>>(
        [&](auto done) { repo_->getWatchlists(LifetimeToken::always(), done); });
  }
  std::vector<WatchlistItem> itemsOf(const std::string& list) {
    return await<std::vector<WatchlistItem>>(
        [&](auto done) { repo_->getWatchlistItems(list, LifetimeToken::always(), done); });
  }
  std::vector<Override> overrides() {
    return {veltaroApiClientProvider.overrideWithValue(client_)};
  }
  const StockModel& firstStock(test::UiTester& t) {
    auto sub = t.container().listen(stockProvider, [](const auto&) {});
    EXPECT_TRUE(t.pumpUntil([&] { return t.container().read(stockProvider).isSuccess(); }, 20000));
    return (**t.container().read(stockProvider).data())[0];
  }
  // Types into the page's add-stock field (focused, as a person would) and picks with Enter.
  void addByTyping(test::UiTester& t, const std::string& text) {
    auto* entry = dynamic_cast<Gtk::Entry*>(t.find("wl-add-stock"));
    ASSERT_NE(entry, nullptr);
    entry->grab_focus();
    ASSERT_TRUE(t.enter("wl-add-stock", text));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-dropdown") != nullptr; }));
    t.screenshot("desk-watchlist-add-stock-1280");
    t.key(GDK_KEY_Return);
  }

  // A right click on the list row named `list` of the rail.
  void rightClickList(test::UiTester& t, const std::string& list) {
    Gtk::Widget* row = nullptr;
    ASSERT_TRUE(t.pumpUntil([&] { return (row = t.find("wl-list:" + list)) != nullptr; }));
    Gtk::Widget* box = row->get_parent();
    GdkEvent* e = gdk_event_new(GDK_BUTTON_PRESS);
    e->button.window = GDK_WINDOW(g_object_ref(row->get_window()->gobj()));
    e->button.button = 3;
    e->button.x = row->get_allocation().get_x() + 10;
    e->button.y = row->get_allocation().get_y() + 10;
    gtk_widget_event(box->gobj(), e);
    gdk_event_free(e);
  }

  test::SampleBackend backend_{{"--market", "closed"}};
  std::shared_ptr<VeltaroApiClient> client_;
  std::unique_ptr<WatchlistRepository> repo_;
};

TEST_F(DesktopWatchlistPageTest, ListsStocksAlertsAndRowActions) {
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  t.mountPage(std::make_unique<WatchlistPage>(), overrides());
  // A fresh user's one list is empty: "No stocks", with the focus in "Add stock".
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No stocks"); }, 20000));
  EXPECT_TRUE(t.hasText("Watchlists"));
  ASSERT_TRUE(t.pumpUntil([&] {
    auto* entry = t.find("wl-add-stock");
    return entry != nullptr && entry->has_focus();
  }));
  t.screenshot("desk-watchlist-empty-1280-dark");

  // A new list: the name dialog, then the list is selected.
  ASSERT_TRUE(t.tap("wl-new-list"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-name") != nullptr; }));
  EXPECT_FALSE(t.tap("Create"));  // nothing typed yet
  ASSERT_TRUE(t.enter("wl-name", "  Banks  "));
  ASSERT_TRUE(t.tap("Create"));
  ASSERT_TRUE(t.pumpUntil([&] { return lists().size() == 2; }, 15000));
  EXPECT_EQ(lists()[1].name, "Banks");
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto& sel = t.container().read(selectedWatchlistProvider);
        return sel && sel->name == "Banks" && t.hasText("No stocks");
      },
      15000));

  // Add a stock through the search field.
  const StockModel stock = firstStock(t);
  addByTyping(t, stock.symbol);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(stock.symbol + " added to watchlist"); }, 15000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-more:" + stock.symbol) != nullptr; }, 15000));
  EXPECT_TRUE(t.hasText("1 stock"));
  // Picking it again is refused before anything is sent.
  addByTyping(t, stock.symbol);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(stock.symbol + " is already in this list"); }));
  const std::string list = lists()[1].id;
  EXPECT_EQ(itemsOf(list).size(), 1u);

  // Set a price alert through the dialog: an empty box is refused, then a level saves.
  ASSERT_TRUE(t.tap("wl-alert:" + stock.symbol));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Set alert") && t.find("alert-value") != nullptr; }));
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter an alert value"); }));
  // What is not one number stays as typed and names the rule, never turning into another.
  ASSERT_TRUE(t.enter("alert-value", "12a"));
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("alert-value"))->get_text(), "12a");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter a valid number"); }));
  ASSERT_TRUE(t.enter("alert-value", "99999"));
  t.screenshot("desk-watchlist-alert-dialog-1280-dark");
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-value") == nullptr; }, 15000));
  auto items = itemsOf(list);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].alertEnabled);
  EXPECT_EQ(items[0].alertType, AlertType::priceAbove);
  EXPECT_EQ(items[0].alertValue, 99999);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Above 99,999"); }, 15000));

  // Star from the row menu; the server keeps it.
  ASSERT_TRUE(t.tap("wl-more:" + stock.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit price alert"); }));
  EXPECT_TRUE(t.hasText("Open " + stock.symbol));
  ASSERT_TRUE(t.tap("Star"));
  ASSERT_TRUE(t.pumpUntil([&] { return itemsOf(list)[0].isFavorite; }, 15000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 starred · 1 alert"); }, 15000));

  for (auto [w, dark] : {std::pair{1280, true}, {1280, false}, {900, false}, {900, true}}) {
    t.setDark(dark);
    t.resize(w, 820);
    t.settle();
    if (w >= 960) {
      ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-more:" + stock.symbol) != nullptr; }));
    }
    t.screenshot("desk-watchlist-" + std::to_string(w) + (dark ? "-dark" : "-light"));
  }
  // Below the desktop width the phone page stays.
  EXPECT_EQ(t.find("wl-add-stock"), nullptr);
  t.resize(1280, 820);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-more:" + stock.symbol) != nullptr; }));

  // Remove from the row menu: the confirmation warns about the alert.
  ASSERT_TRUE(t.tap("wl-more:" + stock.symbol));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove from watchlist"); }));
  ASSERT_TRUE(t.tap("Remove from watchlist"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Remove " + stock.symbol + " from this list? Its price alert goes too.");
  }));
  ASSERT_TRUE(t.tap("Remove"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText(stock.symbol + " removed from watchlist"); }, 15000));
  EXPECT_TRUE(itemsOf(list).empty());
}

// The real pointer on a list row shows its "More" button in place of the count; onto the button
// the row stays hovered (the button does not blink out under the pointer), and it goes once the
// pointer leaves the row.
TEST_F(DesktopWatchlistPageTest, TheRowShowsItsMoreButtonUnderTheRealPointer) {
  test::UiTester t({.width = 1280, .height = 820, .dark = false});
  t.mountPage(std::make_unique<WatchlistPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-list:My Watchlist") != nullptr; }, 20000));
  t.settle();
  EXPECT_EQ(t.find("wl-list-more:My Watchlist"), nullptr);
  test::ServerPointer pointer(t);
  Gtk::Widget* row = t.find("wl-list:My Watchlist");
  ASSERT_NE(row, nullptr);
  pointer.moveOnto(row, std::pair{30, row->get_allocated_height() / 2});
  Gtk::Widget* more = nullptr;
  ASSERT_TRUE(t.pumpUntil([&] { return (more = t.find("wl-list-more:My Watchlist")) != nullptr; }));
  t.settle();
  int hides = 0;
  more->signal_hide().connect([&] { ++hides; });
  pointer.moveOnto(more);
  EXPECT_FALSE(t.pumpUntil([&] { return hides > 0; }, 400));
  EXPECT_TRUE(more->get_visible());
  row = t.find("wl-list:My Watchlist");
  ASSERT_NE(row, nullptr);
  pointer.moveOnto(row, std::pair{row->get_allocated_width() / 2, -60});
  EXPECT_TRUE(t.pumpUntil([&] { return !more->get_visible(); }));
}

TEST_F(DesktopWatchlistPageTest, ListMenuRenamesMakesDefaultAndDeletes) {
  await<Watchlist>(
      [&](auto done) { repo_->createWatchlist("Banks", LifetimeToken::always(), done); });
  test::UiTester t({.width = 1280, .height = 820, .dark = false});
  t.mountPage(std::make_unique<WatchlistPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-list:Banks") != nullptr; }, 20000));

  // The first list is the default: its menu has no "Make default".
  rightClickList(t, "My Watchlist");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rename"); }));
  EXPECT_FALSE(t.hasText("Make default"));
  EXPECT_TRUE(t.hasText("Delete watchlist"));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Rename"); }));

  // Rename: the dialog starts with the name; the new one is sent trimmed.
  rightClickList(t, "Banks");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Make default"); }));
  ASSERT_TRUE(t.tap("Rename"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-name") != nullptr; }));
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("wl-name"))->get_text(), "Banks");
  EXPECT_TRUE(t.hasText("5/30"));
  ASSERT_TRUE(t.enter("wl-name", " Hydro "));
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] { return lists()[1].name == "Hydro"; }, 15000));

  // Make default.
  rightClickList(t, "Hydro");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Make default"); }));
  ASSERT_TRUE(t.tap("Make default"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Hydro is now your default list"); }, 15000));
  EXPECT_TRUE(lists()[1].isDefault);

  // Delete the selected list: another is selected before the delete goes out.
  ASSERT_TRUE(t.tap("wl-list:Hydro"));
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto& sel = t.container().read(selectedWatchlistProvider);
    return sel && sel->name == "Hydro";
  }));
  t.settle();
  t.screenshot("desk-watchlist-switched-1280-light");
  rightClickList(t, "Hydro");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete watchlist"); }));
  ASSERT_TRUE(t.tap("Delete watchlist"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Delete \"Hydro\"? The stocks in it are removed too. This cannot be undone.");
  }));
  t.screenshot("desk-watchlist-delete-1280-light");
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return lists().size() == 1; }, 15000));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto& sel = t.container().read(selectedWatchlistProvider);
        return sel && sel->name == "My Watchlist" && t.find("wl-list:Hydro") == nullptr;
      },
      15000));
  // The last list has no delete entry.
  rightClickList(t, "My Watchlist");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rename"); }));
  EXPECT_FALSE(t.hasText("Delete watchlist"));
}

class FixedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    StockModel s;
    s.symbol = "NABIL";
    s.companyName = "Nabil Bank";
    s.ltp = 500;
    s.changePercent = 1;
    return AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{s}));
  }
};

// A backend that refuses the star and the alert: the star flips back with the error, and the
// alert dialog stays open with it.
TEST(DesktopWatchlistFailures, StarAndAlertFailuresAreReported) {
  test::ScriptedServer server;
  server.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server.set("GET /api/watchlists/A/items",
             {200, R"({"items": [{"watchlistId": "A", "symbol": "NABIL"}]})"});
  server.set("POST /api/watchlists/A/items", {500, "{}"});
  server.set("PUT /api/watchlists/A/items/NABIL/alert", {500, "{}"});
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  t.mountPage(std::make_unique<WatchlistPage>(),
              {veltaroApiClientProvider.overrideWithValue(server.client()),
               stockProvider.overrideWith([] { return std::make_unique<FixedStocks>(); })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-star:NABIL") != nullptr; }, 20000));
  EXPECT_EQ(t.find("wl-star:NABIL")->get_tooltip_text(), "Star");
  ASSERT_TRUE(t.tap("wl-star:NABIL"));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Something went wrong. Please try again later."); }));
  ASSERT_TRUE(t.pumpUntil([&] {
    auto* star = t.find("wl-star:NABIL");
    return star != nullptr && star->get_tooltip_text() == "Star";
  }));

  ASSERT_TRUE(t.tap("wl-alert:NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("alert-value") != nullptr; }));
  ASSERT_TRUE(t.enter("alert-value", "520"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("+4.0% from LTP"); }));
  ASSERT_TRUE(t.tap("Save"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.findAll([](Gtk::Widget* w) {
              auto* l = dynamic_cast<Gtk::Label*>(w);
              return l != nullptr &&
                     l->get_text() == "Something went wrong. Please try again later.";
            }).size() >= 1 &&
           t.find("alert-value") != nullptr && !t.hasText("Saving");
  }));
  EXPECT_NE(t.find("alert-value"), nullptr);
}

// A stock list the test moves by hand.
class WatchedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
  void show(double nabil, double change) {
    std::vector<StockModel> list;
    for (const char* symbol : {"NABIL", "SHBB"}) {
      StockModel s;
      s.symbol = symbol;
      s.companyName = std::string(symbol) + " Limited";
      const bool moved = symbol == std::string("NABIL");
      s.ltp = moved ? nabil : 400;
      s.previousClose = moved ? s.ltp - change : 395;
      s.changePercent = change / s.previousClose * 100;
      list.push_back(s);
    }
    setState(AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::move(list))));
  }
};

// The page over one list of NABIL and SHBB, its prices from a stock list the test moves.
WatchedStocks* mountTwoStocks(test::ScriptedServer& server, test::UiTester& t) {
  server.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server.set("GET /api/watchlists/A/items",
             {200, R"({"items": [{"watchlistId": "A", "symbol": "NABIL"},)"
                   R"( {"watchlistId": "A", "symbol": "SHBB"}]})"});
  auto stocks = std::make_shared<WatchedStocks*>(nullptr);
  t.mountPage(std::make_unique<WatchlistPage>(),
              {veltaroApiClientProvider.overrideWithValue(server.client()),
               stockProvider.overrideWith([stocks] {
                 auto n = std::make_unique<WatchedStocks>();
                 *stocks = n.get();
                 return n;
               })});
  EXPECT_TRUE(t.pumpUntil([&] { return *stocks != nullptr; }, 20000));
  return *stocks;
}

// A push changes the prices in the table shown: the table, its rows and the cells whose figure
// stayed are the widgets already there; the new price is in the row that moved.
TEST(DesktopWatchlistLive, APushChangesThePricesInTheTableShown) {
  test::ScriptedServer server;
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  WatchedStocks* stocks = mountTwoStocks(server, t);
  ASSERT_NE(stocks, nullptr);
  // A figure's label in the table (the inspector shows the selected stock's too).
  auto inTable = [&](const std::string& text) -> Gtk::Widget* {
    const auto found = t.findAll([&](Gtk::Widget* w) {
      auto* l = dynamic_cast<Gtk::Label*>(w);
      if (l == nullptr || l->get_text() != text) return false;
      for (Gtk::Widget* a = w; a != nullptr; a = a->get_parent()) {
        if (a->get_name() == "wl-table") return true;
      }
      return false;
    });
    return found.empty() ? nullptr : found.front();
  };
  stocks->show(500, 10);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("500.00") && t.find("wl-star:SHBB"); }, 20000));
  t.settle();
  Gtk::Widget* table = t.find("wl-table");
  Gtk::Widget* nabilStar = t.find("wl-star:NABIL");
  Gtk::Widget* shbbPrice = inTable("400.00");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(shbbPrice, nullptr);

  stocks->show(512.5, 22.5);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("512.50"); }, 20000));
  t.settle();
  EXPECT_FALSE(t.hasText("500.00"));
  EXPECT_EQ(t.find("wl-table"), table);
  EXPECT_EQ(t.find("wl-star:NABIL"), nabilStar);
  EXPECT_EQ(inTable("400.00"), shbbPrice);
}

// The results header's filter keeps its 200 px on a wide window; the free width stays the
// count's.
TEST(DesktopWatchlistLive, TheFilterFieldIsTwoHundredPixelsWide) {
  test::ScriptedServer server;
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  WatchedStocks* stocks = mountTwoStocks(server, t);
  ASSERT_NE(stocks, nullptr);
  stocks->show(500, 10);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 stocks") && t.find("wl-filter"); }, 20000));
  t.settle();
  Gtk::Widget* field = t.find("wl-filter");
  while (field->get_parent() != nullptr && field->get_parent()->get_allocated_width() <= 200) {
    field = field->get_parent();
  }
  EXPECT_EQ(field->get_allocated_width(), 200);
}

// "Best" and "Worst" join the summary strip from a strip 720 px wide.
TEST(DesktopWatchlistLive, BestAndWorstShowFromAStripOf720Pixels) {
  test::ScriptedServer server;
  test::UiTester t({.width = 1280, .height = 820, .dark = false});
  WatchedStocks* stocks = mountTwoStocks(server, t);
  ASSERT_NE(stocks, nullptr);
  stocks->show(500, 10);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("wl-summary") && t.hasText("Best"); }, 20000));
  auto stripWidth = [&] {
    t.settle();
    Gtk::Widget* strip = t.find("wl-summary");
    return strip != nullptr ? strip->get_allocated_width() : 0;
  };
  const int window = 1280 + (720 - stripWidth());
  t.resize(window, 820);
  ASSERT_EQ(stripWidth(), 720);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Best") && t.hasText("Worst"); }));
  t.resize(window - 1, 820);
  ASSERT_EQ(stripWidth(), 719);
  EXPECT_TRUE(t.pumpUntil([&] { return !t.hasText("Best") && !t.hasText("Worst"); }));
}

// The rows follow the "Ch %" arrow through a push that reorders them; under a resting pointer a
// push keeps the order shown, and a moment after the pointer leaves the rows take the arrow's
// order by themselves, with no further push.
TEST(DesktopWatchlistLive, TheRowsFollowTheSortArrowOnceThePointerLeaves) {
  test::ScriptedServer server;
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  WatchedStocks* stocks = mountTwoStocks(server, t);
  ASSERT_NE(stocks, nullptr);
  auto table = [&] { return dynamic_cast<DeskMarketTableView*>(t.find("wl-table")); };
  using Keys = std::vector<std::string>;
  // Both move by the same amount; SHBB, on a lower price, by the larger percent (the page's first
  // sort is Ch %, highest first).
  stocks->show(510, 10);  // NABIL +2.0 %, SHBB +2.5 %
  ASSERT_TRUE(t.pumpUntil([&] { return table() != nullptr && t.hasText("510.00"); }, 20000));
  t.settle();
  ASSERT_EQ(table()->shownKeys(), (Keys{"SHBB", "NABIL"}));
  stocks->show(490, -10);  // NABIL -2.0 %, SHBB -2.5 %
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("490.00"); }, 20000));
  t.settle();
  EXPECT_EQ(table()->shownKeys(), (Keys{"NABIL", "SHBB"}));

  const auto cross = [&](GdkEventType type) {
    Gtk::Widget* area = nullptr;
    for (Gtk::Widget* w : table()->body()->get_children()) {
      if (dynamic_cast<Gtk::EventBox*>(w) != nullptr) area = w;
    }
    ASSERT_NE(area, nullptr);
    GdkEvent* e = gdk_event_new(type);
    e->crossing.window = static_cast<GdkWindow*>(g_object_ref(area->get_window()->gobj()));
    e->crossing.detail = GDK_NOTIFY_NONLINEAR;
    gtk_widget_event(area->gobj(), e);
    gdk_event_free(e);
  };
  cross(GDK_ENTER_NOTIFY);
  stocks->show(515, 15);  // NABIL +3.0 %, SHBB +3.8 %
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("515.00"); }, 20000));
  t.settle();
  EXPECT_EQ(table()->keys(), (Keys{"SHBB", "NABIL"}));
  EXPECT_EQ(table()->shownKeys(), (Keys{"NABIL", "SHBB"}));  // held under the pointer
  cross(GDK_LEAVE_NOTIFY);
  t.advance(RestHold::kAfterLeave);
  t.pump();
  EXPECT_EQ(table()->shownKeys(), (Keys{"SHBB", "NABIL"}));
}

// A push that moves prices builds no widget anywhere on the page: the summary strip, the lists
// rail, the filters, the header's pill and the table take the new figures where they are, and the
// filter typed keeps its text, caret and focus.
TEST(DesktopWatchlistLive, APushBuildsNoWidgetAndKeepsTheFilterTyped) {
  test::ScriptedServer server;
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  WatchedStocks* stocks = mountTwoStocks(server, t);
  ASSERT_NE(stocks, nullptr);
  // The average move of the two stocks (the fixture gives SHBB the same change on 395).
  auto average = [](double nabil, double change) {
    return DeskFormat::percent((change / (nabil - change) * 100 + change / 395 * 100) / 2);
  };
  stocks->show(500, 10);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("500.00") && t.find("wl-summary"); }, 20000));
  // The strip's figures are drawn to fit their place.
  auto inStrip = [&](const std::string& text) {
    return !t.findAll([&](Gtk::Widget* w) {
               auto* fit = dynamic_cast<DeskFitText*>(w);
               return fit != nullptr && fit->text() == text;
             }).empty();
  };
  ASSERT_TRUE(t.pumpUntil([&] { return inStrip(average(500, 10)); }));
  auto* filter = dynamic_cast<Gtk::Entry*>(t.find("wl-filter"));
  ASSERT_NE(filter, nullptr);
  filter->grab_focus();
  ASSERT_TRUE(t.enter("wl-filter", "NAB"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 of 2 stocks"); }));
  filter->set_position(2);
  t.settle();
  Gtk::Widget* strip = t.find("wl-summary");
  Gtk::Widget* rail = t.find("wl-list:Mine");

  {
    test::PackCounter built;
    stocks->show(512.5, 22.5);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("512.50"); }, 20000));
    ASSERT_TRUE(t.pumpUntil([&] { return inStrip(average(512.5, 22.5)); }));
    t.settle();
    EXPECT_EQ(built.count(), 0);
  }
  EXPECT_FALSE(inStrip(average(500, 10)));
  EXPECT_EQ(t.find("wl-summary"), strip);
  EXPECT_EQ(t.find("wl-list:Mine"), rail);
  EXPECT_EQ(t.find("wl-filter"), filter);
  EXPECT_TRUE(filter->has_focus());
  EXPECT_EQ(filter->get_text(), "NAB");
  EXPECT_EQ(filter->get_position(), 2);
  EXPECT_TRUE(t.hasText("1 of 2 stocks"));
}

// A push that moves the stocks from the risers to the fallers sets the "Show" filter's counts in
// the rows shown: the options and their count labels stay the widgets they were.
TEST(DesktopWatchlistLive, APushSetsTheStatusCountsInTheFilterShown) {
  test::ScriptedServer server;
  test::UiTester t({.width = 1280, .height = 820, .dark = true});
  WatchedStocks* stocks = mountTwoStocks(server, t);
  ASSERT_NE(stocks, nullptr);
  // The count label in the option row of `option` ("Up", "Down"), and that row's label.
  struct Option {
    Gtk::Label* label = nullptr;
    Gtk::Label* count = nullptr;
  };
  auto option = [&](const std::string& name) {
    Option found;
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           auto* l = dynamic_cast<Gtk::Label*>(w);
           return l != nullptr && l->get_text() == name;
         })) {
      found.label = dynamic_cast<Gtk::Label*>(w);
      // The row's count sits beside the label's column, in the row a few levels up.
      std::function<Gtk::Label*(Gtk::Widget*)> number = [&](Gtk::Widget* at) -> Gtk::Label* {
        if (auto* l = dynamic_cast<Gtk::Label*>(at)) {
          const std::string text = l->get_text().raw();
          const bool digits =
              !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
          return digits ? l : nullptr;
        }
        auto* box = dynamic_cast<Gtk::Container*>(at);
        if (box == nullptr) return nullptr;
        for (Gtk::Widget* child : box->get_children()) {
          if (Gtk::Label* l = number(child)) return l;
        }
        return nullptr;
      };
      Gtk::Widget* row = w;
      for (int up = 0; up < 3 && row != nullptr && found.count == nullptr; ++up) {
        row = row->get_parent();
        if (row != nullptr) found.count = number(row);
      }
      if (found.count != nullptr) return found;
    }
    return Option{};
  };
  stocks->show(500, 10);
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const Option up = option("Up");
        return up.count != nullptr && up.count->get_text() == "2";
      },
      20000));
  const Option up = option("Up");
  const Option down = option("Down");
  ASSERT_NE(down.count, nullptr);
  EXPECT_EQ(down.count->get_text(), "0");

  stocks->show(490, -10);
  // The fixture moves both stocks by the same change: both fall now.
  ASSERT_TRUE(t.pumpUntil([&] { return up.count->get_text() == "0"; }, 20000));
  t.settle();
  EXPECT_EQ(down.count->get_text(), "2");
  EXPECT_EQ(option("Up").label, up.label);
  EXPECT_EQ(option("Up").count, up.count);
  EXPECT_EQ(option("Down").count, down.count);
}

}  // namespace
}  // namespace veltaro
