// The live market pages mounted with fake market data, and opened by location.
#include <gtest/gtest.h>

#include <gtkmm/adjustment.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <optional>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/desk_market/pages/change_summary_screen.h"
#include "app/features/desk_market/pages/live_nepse_page.h"
#include "app/features/desk_market/pages/live_nepse_sector_page.h"
#include "app/features/desk_market/pages/market_heatmap_page.h"
#include "app/features/desk_market/pages/top_traders_screen.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/pages/search_screen.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/market_rankings.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/support/ui/animated_look.h"
#include "tests/support/ui/drawn_colour.h"
#include "tests/support/ui/opener_page.h"
#include "tests/support/ui/pointer_drag.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

StockModel stock(const char* symbol, const char* sector, std::int64_t subIndex, double ltp,
                 double change, double percent, double turnover, std::int64_t qty) {
  StockModel s;
  s.symbol = symbol;
  s.sectorName = sector;
  s.subIndexId = subIndex;
  s.ltp = ltp;
  s.highPrice = ltp + 5;
  s.lowPrice = ltp - 5;
  s.change = change;
  s.changePercent = percent;
  s.previousClose = ltp - change;
  s.totalTradeValue = turnover;
  s.totalTradeQuantity = qty;
  return s;
}

std::vector<StockModel> fixtureStocks() {
  return {
      stock("NABIL", "Commercial Banks", 51, 512.4, 12.4, 2.48, 45'000'000, 88'000),
      stock("NICA", "Commercial Banks", 51, 398.0, -4.5, -1.12, 12'500'000, 31'400),
      stock("UPPER", "Hydro Power", 54, 188.9, 7.3, 4.02, 98'700'000, 520'000),
      stock("CHCL", "Hydro Power", 54, 505.0, 0, 0, 3'100'000, 6'100),
      stock("NTC", "Others", 57, 874.0, -2.0, -0.23, 8'800'000, 10'050),
      stock("HDL", "Others", 57, 1620.0, 31.0, 1.95, 4'400'000, 2'700),
  };
}

class FakeStocks : public StockNotifier {
 public:
  static inline AppState<StockListPtr> next =
      AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>());
  AppState<StockListPtr> build() override { return next; }
  // A refresh reads the next list, as a read of the backend would.
  void refresh(std::function<void()> done) override {
    setState(next);
    if (done) done();
  }
};

MarketIndexModel index(std::int64_t id, const char* name, const char* type, double value,
                       double change, double percent, double turnover) {
  MarketIndexModel m;
  m.id = id;
  m.index = name;
  m.type = type;
  m.key = id == 58 ? "NEPSE" : "";
  m.currentValue = value;
  m.change = change;
  m.perChange = percent;
  m.turnover = turnover;
  m.generatedTime = "2026-12-17 15:00:00";
  return m;
}

class FakeIndices : public MarketIndicesNotifier {
 public:
  static inline double nepse = 2712.35;
  static inline double bankingMove = -0.23;
  AppState<IndexListPtr> build() override {
    return AppState<IndexListPtr>::success(
        std::make_shared<const std::vector<MarketIndexModel>>(std::vector<MarketIndexModel>{
            index(58, "NEPSE Index", "index", nepse, 18.2, 0.68, 0),
            index(51, "Banking SubIndex", "sector", 1402.1, -3.2, bankingMove, 0),
            index(54, "HydroPower Sub-Index", "sector", 3120.5, 40.1, 1.30, 0),
            index(57, "Others Sub Index", "sub_index", 2010.0, 0, 0, 0),
        }));
  }
};

class FakeSectors : public SectorsNotifier {
 public:
  AppState<IndexListPtr> build() override {
    return AppState<IndexListPtr>::success(std::make_shared<const std::vector<MarketIndexModel>>());
  }
};

RankingEntry entry(const char* symbol, double percent, double turnover, std::int64_t trades) {
  RankingEntry e;
  e.symbol = symbol;
  e.percentChange = percent;
  e.change = percent * 3;
  e.ltp = 100 + percent;
  e.turnover = turnover;
  e.volume = trades * 40;
  e.transactions = trades;
  return e;
}

// Rankings by type; a type missing from the map fails.
struct RankingReplies {
  static inline std::map<RankingType, std::vector<RankingEntry>> lists;
  static inline std::vector<std::string> asked;
};

class FakeTopRankings : public TopRankingsNotifier {
 public:
  explicit FakeTopRankings(RankingType type) : TopRankingsNotifier(type), type_(type) {}
  RankingState build() override {
    RankingReplies::asked.push_back(std::string(apiValue(type_)) + "/" +
                                    apiValue(ref().watch(topTradersSectorProvider)));
    auto it = RankingReplies::lists.find(type_);
    if (it == RankingReplies::lists.end()) {
      return RankingState::error(ApiError{"x", "No connection", std::nullopt, std::nullopt});
    }
    return RankingState::success(it->second);
  }
  // Read again: answered by a new build.
  void refresh() override { ref().invalidateSelf(); }

 private:
  RankingType type_;
};

class FakeSectorRankings : public LiveNepseSectorRankingsNotifier {
 public:
  explicit FakeSectorRankings(LiveNepseRankingRequest r)
      : LiveNepseSectorRankingsNotifier(r), request_(r) {}
  RankingState build() override {
    RankingReplies::asked.push_back(std::string("sector:") + apiValue(request_.rankingType) + "/" +
                                    apiValue(request_.sector));
    return RankingState::success(
        keepMatchingDirection(request_.rankingType, RankingReplies::lists[request_.rankingType]));
  }

 private:
  LiveNepseRankingRequest request_;
};

class FakeSummary : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override { return std::nullopt; }
};

std::vector<Override> fakeMarket() {
  return {
      marketSummaryStreamProvider.overrideWith([] { return std::make_unique<FakeSummary>(); }),
      stockProvider.overrideWith([] { return std::make_unique<FakeStocks>(); }),
      marketIndicesProvider.overrideWith([] { return std::make_unique<FakeIndices>(); }),
      sectorsProvider.overrideWith([] { return std::make_unique<FakeSectors>(); }),
      topRankingsProvider.overrideWith(
          [](const RankingType& t) { return std::make_unique<FakeTopRankings>(t); }),
      liveNepseSectorRankingsProvider.overrideWith(
          [](const LiveNepseRankingRequest& r) { return std::make_unique<FakeSectorRankings>(r); }),
  };
}

// The symbols of the rows shown, top to bottom.
std::vector<std::string> shownAmong(test::UiTester& t, const std::vector<std::string>& symbols) {
  std::vector<std::string> out;
  for (const auto& text : t.texts()) {
    if (std::find(symbols.begin(), symbols.end(), text) != symbols.end()) out.push_back(text);
  }
  return out;
}

const std::vector<std::string> kSymbols = {"NABIL", "NICA", "UPPER", "CHCL", "NTC", "HDL"};

void screenshots(test::UiTester& t, const std::string& name) {
  for (bool dark : {false, true}) {
    t.setDark(dark);
    for (int width : {400, 1280}) {
      t.resize(width, 820);
      t.screenshot(name + "-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
  t.resize(400, 820);
}

class MarketPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeIndices::nepse = 2712.35;
    FakeIndices::bankingMove = -0.23;
    FakeStocks::next = AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(fixtureStocks()));
    RankingReplies::lists = {
        {RankingType::gainers, {entry("NABIL", 2.48, 45e6, 900), entry("HDL", 1.95, 4.4e6, 120)}},
        {RankingType::losers, {entry("NICA", -1.12, 12.5e6, 300)}},
        {RankingType::turnover,
         {entry("UPPER", 4.02, 98.7e6, 2100), entry("NABIL", 2.48, 45e6, 900)}},
        {RankingType::volume, {entry("UPPER", 4.02, 98.7e6, 2100)}},
        {RankingType::transactions, {}},
    };
    RankingReplies::asked.clear();
  }
};

TEST_F(MarketPagesTest, LiveNepseSortsFiltersAndFollowsTheStockList) {
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<LiveNepsePage>(), fakeMarket());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  EXPECT_TRUE(t.hasText("Live Nepse"));
  EXPECT_TRUE(t.hasText("Top gainers"));
  // Highest change per cent first; ties and the rest as the sort says.
  EXPECT_EQ(shownAmong(t, kSymbols),
            (std::vector<std::string>{"UPPER", "NABIL", "HDL", "CHCL", "NTC", "NICA"}));
  EXPECT_TRUE(t.hasText("2.48%"));
  EXPECT_TRUE(t.hasText("88000"));  // traded quantity, no grouping

  ASSERT_TRUE(t.tap("header:SYM"));
  t.pump();
  EXPECT_TRUE(t.hasText("A to Z"));
  EXPECT_EQ(shownAmong(t, kSymbols).front(), "CHCL");
  ASSERT_TRUE(t.tap("header:SYM"));
  t.pump();
  EXPECT_TRUE(t.hasText("Z to A"));
  ASSERT_TRUE(t.tap("header:LTP"));
  t.pump();
  EXPECT_TRUE(t.hasText("Highest price"));
  EXPECT_EQ(shownAmong(t, kSymbols).front(), "HDL");

  // The sector filter lives in its provider; the table narrows to it.
  t.container().notifier(sectorFilterProvider).set("Hydro Power");
  t.pump();
  EXPECT_EQ(shownAmong(t, kSymbols), (std::vector<std::string>{"CHCL", "UPPER"}));
  screenshots(t, "live-nepse");

  // A failed load shows the error text; the bar and its subtitle stay.
  FakeStocks::next = AppState<StockListPtr>::error(ApiError{"net", "Offline", 503, std::nullopt});
  t.container().invalidate(stockProvider);
  t.pump();
  EXPECT_TRUE(
      t.hasText("Error: ApiError(code: net, message: Offline, statusCode: 503, details: null)"));
  EXPECT_TRUE(t.hasText("Live Nepse"));
}

TEST_F(MarketPagesTest, LiveNepseRecoversFromAFailedFirstLoad) {
  FakeStocks::next = AppState<StockListPtr>::error(ApiError{"net", "Offline", 503, std::nullopt});
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  auto& host = t.mountPage(std::make_unique<LiveNepsePage>(), fakeMarket());
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText(
        "Error: ApiError(code: net, message: Offline, "
        "statusCode: 503, details: null)");
  }));
  // The connection is back: Ctrl+R (or a pull) loads the table again.
  FakeStocks::next = AppState<StockListPtr>::success(
      std::make_shared<const std::vector<StockModel>>(fixtureStocks()));
  EXPECT_TRUE(host.refreshTop());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));

  // The same from a pull on the error body: it lies inside the pull-to-refresh.
  FakeStocks::next = AppState<StockListPtr>::error(ApiError{"net", "Offline", 503, std::nullopt});
  t.container().invalidate(stockProvider);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("NABIL"); }));
  FakeStocks::next = AppState<StockListPtr>::success(
      std::make_shared<const std::vector<StockModel>>(fixtureStocks()));
  auto refreshables = t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::Refreshable*>(w); });
  ASSERT_EQ(refreshables.size(), 1u);
  EXPECT_TRUE(static_cast<ui::Refreshable*>(refreshables.front())->trigger());
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
}

TEST_F(MarketPagesTest, TopTradersOpensOnItsTabAndRetriesOnlyThatRanking) {
  test::UiTester t({.width = 400, .height = 820, .dark = true});
  auto& host = t.mountPage(std::make_unique<TopTradersScreen>(9), fakeMarket());
  auto* screen = dynamic_cast<TopTradersScreen*>(host.top());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->currentTab(), 4);  // a tab beyond the last opens the last
  t.pump();
  EXPECT_TRUE(t.hasText("No top traded data available"));

  ASSERT_TRUE(t.tap("Top Gainers"));
  t.pump();
  EXPECT_EQ(screen->currentTab(), 0);
  EXPECT_TRUE(t.hasText("NABIL"));
  EXPECT_TRUE(t.hasText("2.48%"));  // no sign on the gainers tab
  ASSERT_TRUE(t.tap("Turnover Leaders"));
  t.pump();
  EXPECT_TRUE(t.hasText("9.87Cr"));
  EXPECT_TRUE(t.hasText("+4.02%"));
  screenshots(t, "top-traders");

  // A failing ranking shows its error in its own tab; "Retry" asks for that ranking only.
  RankingReplies::lists.erase(RankingType::losers);
  t.container().invalidate(topRankingsProvider(RankingType::losers));
  ASSERT_TRUE(t.tap("Top Losers"));
  t.pump();
  EXPECT_TRUE(t.hasText("Error: No connection"));
  RankingReplies::lists[RankingType::losers] = {entry("NICA", -1.12, 12.5e6, 300)};
  RankingReplies::asked.clear();
  ASSERT_TRUE(t.tap("Retry"));
  t.pump();
  EXPECT_EQ(RankingReplies::asked, (std::vector<std::string>{"losers/all"}));
  EXPECT_TRUE(t.hasText("NICA"));
}

TEST_F(MarketPagesTest, SectorPageBuildsTablesFromStocksOrFromTheSectorRankings) {
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<LiveNepseSectorPage>(), fakeMarket());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Value"); }));
  EXPECT_TRUE(t.hasText("Live NEPSE"));
  EXPECT_TRUE(t.hasText("2712.35"));
  // NEPSE: gainers from the whole stock list, no backend call; turnover from the stocks.
  EXPECT_EQ(shownAmong(t, kSymbols), (std::vector<std::string>{"UPPER", "NABIL", "HDL"}));
  EXPECT_TRUE(t.hasText("17.25Cr"));
  EXPECT_TRUE(RankingReplies::asked.empty());
  // The chosen tab's label is in the brand green, the others in the secondary text colour.
  auto tabColour = [&](const char* label) {
    Gtk::Label* l = t.findText(label);
    return l != nullptr ? test::styledTextColour(*l) : Color::transparent();
  };
  EXPECT_EQ(tabColour("Gainers"), kBrandGreen);
  EXPECT_EQ(tabColour("Losers"), AppColors::textSecondary());

  // A sub-index without a backend sector narrows the stock list. The chips shown take the new
  // choice in place and move to their new looks over 200 ms.
  Gtk::Widget* others = t.find("chip:Others");
  Gtk::Widget* nepse = t.find("chip:NEPSE");
  auto chosenShare = [&](const std::string& chip) { return test::chosenShareOf(t, chip); };
  {
    test::ManualAnimations clock(t);
    ASSERT_TRUE(t.tap("chip:Others"));
    t.pump();
    clock.advance(100);
    EXPECT_NEAR(chosenShare("chip:Others"), 0.5, 0.1);
    EXPECT_NEAR(chosenShare("chip:NEPSE"), 0.5, 0.1);
    clock.advance(100);
    EXPECT_TRUE(t.pumpUntil([&] { return chosenShare("chip:Others") == 1; }, 3000));
    EXPECT_EQ(chosenShare("chip:NEPSE"), 0);
  }
  EXPECT_EQ(t.find("chip:Others"), others);
  EXPECT_EQ(t.find("chip:NEPSE"), nepse);
  EXPECT_EQ(shownAmong(t, kSymbols), (std::vector<std::string>{"HDL"}));
  EXPECT_TRUE(RankingReplies::asked.empty());

  // A backend sector: the tab's ranking and the turnover ranking for the summary.
  ASSERT_TRUE(t.tap("chip:Banking"));
  t.pump();
  std::sort(RankingReplies::asked.begin(), RankingReplies::asked.end());
  EXPECT_EQ(RankingReplies::asked,
            (std::vector<std::string>{"sector:gainers/banking", "sector:turnover/banking"}));
  EXPECT_EQ(shownAmong(t, kSymbols), (std::vector<std::string>{"NABIL", "HDL"}));
  ASSERT_TRUE(t.tap("Losers"));
  t.pump();
  EXPECT_EQ(shownAmong(t, kSymbols), (std::vector<std::string>{"NICA"}));
  screenshots(t, "live-nepse-sector");
}

// The phone layout while prices are pushed: the table keeps its scroll offset, its sort and its
// rows' widgets (new figures in place), the chips, the summary and the app bar stay; a rebuild
// of the page (a theme switch) opens the table where the user left it.
TEST_F(MarketPagesTest, SectorPageKeepsTheUsersPlaceThroughPushes) {
  auto market = [](double lift) {
    std::vector<StockModel> stocks;
    for (int i = 0; i < 40; ++i) {
      const std::string symbol = "G" + std::to_string(10 + i);
      stocks.push_back(stock(symbol.c_str(), "Commercial Banks", 51, 100 + i + lift, 1,
                             5.0 - i * 0.1, 1e6, 1000));
    }
    FakeStocks::next = AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::move(stocks)));
  };
  market(0);
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<LiveNepseSectorPage>(), fakeMarket());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("G10"); }));
  auto tableNow = [&]() -> SortableUniversalTable* {
    auto all = t.findAll([](Gtk::Widget* w) { return SortableUniversalTable::of(*w) != nullptr; });
    return all.size() == 1 ? SortableUniversalTable::of(*all.front()) : nullptr;
  };
  auto rowsScroller = [&]() -> Gtk::ScrolledWindow* {
    SortableUniversalTable* table = tableNow();
    if (table == nullptr) return nullptr;
    auto all = t.findAll([&](Gtk::Widget* w) {
      auto* s = dynamic_cast<Gtk::ScrolledWindow*>(w);
      return s != nullptr && w->is_ancestor(*table->widget());
    });
    return all.empty() ? nullptr : static_cast<Gtk::ScrolledWindow*>(all.front());
  };
  ASSERT_TRUE(t.tap("header:LTP"));  // the highest price first
  t.pump();
  ASSERT_NE(rowsScroller(), nullptr);
  ASSERT_GT(rowsScroller()->get_vadjustment()->get_upper(), 1000);
  rowsScroller()->get_vadjustment()->set_value(300);
  t.pump();
  SortableUniversalTable* table = tableNow();
  Gtk::Label* price = t.findText("131.00");  // G41, the ninth row
  Gtk::Widget* refresh = t.find("Refresh");
  Gtk::Widget* chip = t.find("chip:Banking");
  Gtk::Label* value = t.findText("2712.35");
  ASSERT_NE(price, nullptr);
  ASSERT_NE(chip, nullptr);
  ASSERT_NE(value, nullptr);

  for (int push = 1; push <= 5; ++push) {
    market(push);
    FakeIndices::nepse = 2712.35 + push;
    t.container().invalidate(stockProvider);
    t.container().invalidate(marketIndicesProvider);
    t.pump();
  }
  EXPECT_EQ(tableNow(), table);
  EXPECT_EQ(rowsScroller()->get_vadjustment()->get_value(), 300);
  EXPECT_EQ(table->sortState().column, 4);
  EXPECT_EQ(t.findText("136.00"), price);
  EXPECT_EQ(t.find("Refresh"), refresh);
  EXPECT_EQ(t.find("chip:Banking"), chip);
  EXPECT_EQ(t.findText("2717.35"), value);

  // While the pointer is on the chips a push that reorders them keeps the order shown; the new
  // order comes once it has left.
  auto chipOrder = [&] {
    std::vector<std::string> names;
    for (Gtk::Widget* w :
         t.findAll([](Gtk::Widget* w) { return w->get_name().rfind("chip:", 0) == 0; })) {
      names.push_back(w->get_name());
    }
    return names;
  };
  auto crossing = [&](GdkEventType type, GdkNotifyType detail) {
    Gtk::Widget* area = chip;
    while (area != nullptr && dynamic_cast<Gtk::EventBox*>(area) == nullptr)
      area = area->get_parent();
    ASSERT_NE(area, nullptr);
    GdkEvent* e = gdk_event_new(type);
    e->crossing.window = static_cast<GdkWindow*>(g_object_ref(area->get_window()->gobj()));
    e->crossing.detail = detail;
    gtk_widget_event(area->gobj(), e);
    gdk_event_free(e);
  };
  const auto before = chipOrder();
  ASSERT_NE(before.front(), "chip:Banking");
  crossing(GDK_ENTER_NOTIFY, GDK_NOTIFY_NONLINEAR);
  FakeIndices::bankingMove = 5.0;
  t.container().invalidate(marketIndicesProvider);
  t.pump();
  EXPECT_EQ(chipOrder(), before);
  EXPECT_EQ(t.find("chip:Banking"), chip);
  crossing(GDK_LEAVE_NOTIFY, GDK_NOTIFY_INFERIOR);  // onto a chip
  t.pump();
  EXPECT_EQ(chipOrder(), before);
  crossing(GDK_LEAVE_NOTIFY, GDK_NOTIFY_NONLINEAR);
  t.pump();
  t.advance(RestHold::kAfterLeave);
  t.pump();
  EXPECT_EQ(chipOrder().front(), "chip:Banking");
  chip = t.find("chip:Banking");

  // The page built again keeps the place.
  t.setDark(true);
  ASSERT_TRUE(t.pumpUntil([&] {
    return rowsScroller() != nullptr && rowsScroller()->get_vadjustment()->get_value() == 300;
  }));
  EXPECT_NE(tableNow(), table);
  EXPECT_EQ(tableNow()->sortState().column, 4);
}

// The order a list shows while the pointer rests on it: the rows as they were, a row that came
// after them; once the pointer has left (or another sort is asked for), the order of the push.
TEST(MarketListHold, KeepsTheOrderShownWhileThePointerRests) {
  MarketListHold hold;
  test::UiTester t({.width = 400, .height = 400});
  Gtk::Widget* area = hold.follow(ui::text("rows"));
  t.mount(area);
  auto cross = [&](GdkEventType type, GdkNotifyType detail) {
    GdkEvent* e = gdk_event_new(type);
    e->crossing.window = static_cast<GdkWindow*>(g_object_ref(area->get_window()->gobj()));
    e->crossing.detail = detail;
    gtk_widget_event(area->gobj(), e);
    gdk_event_free(e);
  };
  using Order = std::vector<std::size_t>;
  EXPECT_EQ(hold.order(0, {"a", "b", "c"}, 1), (Order{0, 1, 2}));
  cross(GDK_ENTER_NOTIFY, GDK_NOTIFY_NONLINEAR);
  EXPECT_EQ(hold.order(0, {"c", "a", "d", "b"}, 1), (Order{1, 3, 0, 2}));  // a b c, then d
  EXPECT_EQ(hold.order(1, {"x", "y"}, 1), (Order{0, 1}));                  // a list of its own
  const int released = hold.released().value();
  cross(GDK_LEAVE_NOTIFY, GDK_NOTIFY_INFERIOR);  // onto a row: still on the list
  EXPECT_EQ(hold.released().value(), released);
  EXPECT_EQ(hold.order(1, {"y", "x"}, 1), (Order{1, 0}));
  EXPECT_EQ(hold.order(0, {"b", "a", "c", "d"}, 2), (Order{0, 1, 2, 3}));  // another sort
  cross(GDK_LEAVE_NOTIFY, GDK_NOTIFY_NONLINEAR);
  // A moment after the pointer left, the lists that lag catch up.
  t.advance(RestHold::kAfterLeave - std::chrono::milliseconds(1));
  EXPECT_EQ(hold.released().value(), released);
  t.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(hold.released().value(), released + 1);
  EXPECT_EQ(hold.order(1, {"y", "x"}, 2), (Order{0, 1}));
}

// The items a list shows while the pointer rests on it: one the push no longer has stays in its
// place as last shown, the newcomer after it; once the hold ends, the push's items alone.
TEST(MarketListHold, KeepsAnItemThatLeftUntilTheHoldEnds) {
  MarketListHold hold;
  test::UiTester t({.width = 400, .height = 400});
  Gtk::Widget* area = hold.follow(ui::text("rows"));
  t.mount(area);
  auto cross = [&](GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    e->crossing.window = static_cast<GdkWindow*>(g_object_ref(area->get_window()->gobj()));
    e->crossing.detail = GDK_NOTIFY_NONLINEAR;
    gtk_widget_event(area->gobj(), e);
    gdk_event_free(e);
  };
  using Items = std::vector<std::pair<std::string, int>>;
  auto key = [](const std::pair<std::string, int>& item) { return item.first; };
  EXPECT_EQ(hold.held(0, Items{{"a", 1}, {"b", 2}, {"c", 3}}, key, 1),
            (Items{{"a", 1}, {"b", 2}, {"c", 3}}));
  cross(GDK_ENTER_NOTIFY);
  EXPECT_EQ(hold.held(0, Items{{"c", 4}, {"d", 5}, {"a", 6}}, key, 1),
            (Items{{"a", 6}, {"b", 2}, {"c", 4}, {"d", 5}}));
  cross(GDK_LEAVE_NOTIFY);
  t.advance(RestHold::kAfterLeave);
  EXPECT_EQ(hold.held(0, Items{{"c", 4}, {"d", 5}, {"a", 6}}, key, 1),
            (Items{{"c", 4}, {"d", 5}, {"a", 6}}));
}

// A ranking table a page builds again on a push keeps the order held under the pointer: the
// hold goes with the sort the page keeps, not with the table.
TEST(RankingTableTest, ATableBuiltAgainKeepsTheOrderHeldUnderThePointer) {
  KeptTableSort keep;
  test::UiTester t({.width = 400, .height = 600});
  auto rows = [](std::vector<std::pair<std::string, std::string>> changes) {
    std::vector<TableRow> out;
    for (std::size_t i = 0; i < changes.size(); ++i)
      out.push_back({std::to_string(i + 1), changes[i].first, "1", changes[i].second, "100"});
    return out;
  };
  auto symbols = [](Gtk::Widget* table) {
    std::vector<std::string> out;
    for (const TableRow& r : SortableUniversalTable::of(*table)->displayedRows())
      out.push_back(r[1]);
    return out;
  };
  Gtk::Widget* first = rankingTable(
      {.tab = 0, .rows = rows({{"AAA", "3%"}, {"BBB", "2%"}, {"CCC", "1%"}}), .keep = &keep});
  t.mount(first);
  t.pump();
  // The pointer comes onto the rows (the widget that follows it: the outermost event box).
  Gtk::Widget* follow = nullptr;
  for (Gtk::Widget* w = t.findText("BBB"); w != nullptr && w != first; w = w->get_parent())
    if (dynamic_cast<Gtk::EventBox*>(w) != nullptr) follow = w;
  ASSERT_NE(follow, nullptr);
  GdkEvent* e = gdk_event_new(GDK_ENTER_NOTIFY);
  e->crossing.window = static_cast<GdkWindow*>(g_object_ref(follow->get_window()->gobj()));
  e->crossing.detail = GDK_NOTIFY_NONLINEAR;
  gtk_widget_event(follow->gobj(), e);
  gdk_event_free(e);
  // CCC now leads the change order: the table built for the push shows the order held.
  Gtk::Widget* again = rankingTable(
      {.tab = 0, .rows = rows({{"CCC", "4%"}, {"AAA", "3%"}, {"BBB", "2%"}}), .keep = &keep});
  t.mount(again);
  t.pump();
  EXPECT_EQ(symbols(again), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
  t.advance(RestHold::kAfterLeave);
  t.pump();
  EXPECT_EQ(symbols(again), (std::vector<std::string>{"CCC", "AAA", "BBB"}));
}

TEST_F(MarketPagesTest, ChangeSummarySortsItsTabAndClearsTheSort) {
  auto stocks = fixtureStocks();
  stocks.push_back(stock("CIRC", "Others", 57, 114.75, 14.75, 14.75, 1e6, 100));  // +14.75 %
  FakeStocks::next =
      AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>(stocks));
  test::UiTester t({.width = 400, .height = 820, .dark = true});
  auto& host = t.mountPage(std::make_unique<ChangeSummaryScreen>(0), fakeMarket());
  auto* screen = dynamic_cast<ChangeSummaryScreen*>(host.top());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  const std::vector<std::string> symbols = {"NABIL", "NICA", "UPPER", "CHCL", "NTC", "HDL", "CIRC"};
  // Advanced, by change per cent, largest first.
  EXPECT_EQ(shownAmong(t, symbols), (std::vector<std::string>{"CIRC", "UPPER", "NABIL", "HDL"}));
  EXPECT_TRUE(t.hasText("+12.40"));
  ASSERT_TRUE(t.tap("header:SYM"));
  t.pump();
  EXPECT_EQ(shownAmong(t, symbols), (std::vector<std::string>{"CIRC", "HDL", "NABIL", "UPPER"}));
  ASSERT_TRUE(t.tap("header:SYM"));
  t.pump();
  EXPECT_EQ(shownAmong(t, symbols).front(), "UPPER");
  // The toggle line and the header of the tab in view keep their heights as the sort clears.
  auto lineHeight = [&](const std::string& name = "sort-line") {
    t.settle();
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; })) {
      int x = 0, y = 0;
      if (w->translate_coordinates(t.window(), 0, 0, x, y) && x >= 0 && x < 400)
        return w->get_allocated_height();
    }
    return -1;
  };
  const int sortedHeight = lineHeight(), sortedHeader = lineHeight("sort-header");
  EXPECT_GT(sortedHeight, 0);
  ASSERT_TRUE(t.tap("Clear Sort"));
  t.pump();
  EXPECT_EQ(shownAmong(t, symbols), (std::vector<std::string>{"NABIL", "UPPER", "HDL", "CIRC"}));
  EXPECT_FALSE(t.hasText("Clear Sort"));
  EXPECT_EQ(lineHeight(), sortedHeight);
  EXPECT_EQ(lineHeight("sort-header"), sortedHeader);
  ASSERT_TRUE(t.tap("+ve Circuit"));
  t.pump();
  EXPECT_EQ(screen->currentTab(), 3);
  EXPECT_EQ(shownAmong(t, symbols), (std::vector<std::string>{"CIRC"}));
  t.settle();
  // The tabs lie side by side: a swipe to the right shows the one before, to the left the one
  // after, and the strip moves its selection with them.
  auto swipe = [&](double from, double to) {
    Gtk::Widget* body = t.find("change-summary-body");
    ASSERT_NE(body, nullptr);
    const double w = body->get_allocated_width();
    test::swipeAcross(t, body, w * from, w * to);
    t.settle();
  };
  swipe(0.2, 0.8);
  EXPECT_EQ(screen->currentTab(), 2);
  EXPECT_EQ(shownAmong(t, symbols), (std::vector<std::string>{"CHCL"}));
  swipe(0.8, 0.2);
  swipe(0.8, 0.2);
  EXPECT_EQ(screen->currentTab(), 4);
  swipe(0.8, 0.2);  // the last tab stays
  EXPECT_EQ(screen->currentTab(), 4);
  // A tab shown again starts from its own first sort: Advanced, sorted by symbol before, is by
  // change per cent again.
  ASSERT_TRUE(t.tap("Advanced"));
  t.settle();
  ASSERT_TRUE(t.tap("header:SYM"));
  t.pump();
  EXPECT_EQ(shownAmong(t, symbols), (std::vector<std::string>{"CIRC", "HDL", "NABIL", "UPPER"}));
  ASSERT_TRUE(t.tap("Declined"));
  t.settle();
  ASSERT_TRUE(t.tap("Advanced"));
  t.settle();
  EXPECT_EQ(shownAmong(t, symbols), (std::vector<std::string>{"CIRC", "UPPER", "NABIL", "HDL"}));
  ASSERT_TRUE(t.tap("+ve Circuit"));
  t.settle();
  // The header is 112 high; a row's figures stand in the middle of its 44 px.
  ASSERT_NE(t.find("change-summary-header"), nullptr);
  EXPECT_EQ(t.find("change-summary-header")->get_allocated_height(), 112);
  Gtk::Label* symbol = t.findText("CIRC");
  ASSERT_NE(symbol, nullptr);
  Gtk::Widget* row = symbol;
  while (row != nullptr && row->get_allocated_height() < 40) row = row->get_parent();
  ASSERT_NE(row, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(symbol->translate_coordinates(*row, 0, symbol->get_allocated_height() / 2, x, y));
  EXPECT_NEAR(y, row->get_allocated_height() / 2.0, 2.0);
  screenshots(t, "change-summary");
}

// A layout just before the page closes hands its list a taller view, which the list fills on
// its next idle turn: by then the page and the rows it would read are gone, and the list, not
// yet freed, must bind nothing.
TEST_F(MarketPagesTest, ChangeSummaryListOfAClosedPageBindsNothing) {
  std::vector<StockModel> stocks;
  for (int i = 0; i < 300; ++i) {
    stocks.push_back(
        stock(("S" + std::to_string(i)).c_str(), "Others", 57, 100 + i, 2, 1.5, 1e6, 100));
  }
  FakeStocks::next =
      AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>(stocks));
  test::UiTester t({.width = 400, .height = 820});
  auto& host =
      t.mountPage(std::make_unique<test::OpenerPage>([](ui::BuildContext&) {}), fakeMarket());
  host.push(std::make_unique<ChangeSummaryScreen>(0));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("S0"); }));
  auto lists =
      t.findAll([](Gtk::Widget* w) { return dynamic_cast<ui::VirtualList*>(w) != nullptr; });
  ASSERT_EQ(lists.size(), 1u);
  auto* list = static_cast<ui::VirtualList*>(lists.front());
  Gtk::Widget* layout = list->get_child();
  Gtk::Allocation taller(0, 0, layout->get_allocated_width(), 40 * 44);
  layout->size_allocate(taller);
  ASSERT_TRUE(host.pop());
  t.pump();
  EXPECT_EQ(host.depth(), 1u);
  EXPECT_FALSE(t.hasText("S0"));
}

TEST_F(MarketPagesTest, HeatmapShowsBreadthAndScopes) {
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<MarketHeatmapPage>(), fakeMarket());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Market Heatmap"); }));
  EXPECT_TRUE(t.hasText("Up"));
  EXPECT_TRUE(t.hasText("Size = turnover · Tap a box to open it"));
  EXPECT_TRUE(t.tap("Top 10"));
  t.pump();
  screenshots(t, "market-heatmap");
  FakeStocks::next =
      AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>());
  t.container().invalidate(stockProvider);
  t.pump();
  EXPECT_TRUE(t.hasText("No trades yet today"));
  EXPECT_FALSE(t.hasText("Up"));
}

// The map keeps 16 design units from the window's sides, on the phone scale.
TEST_F(MarketPagesTest, HeatmapEdgesFollowThePhoneScale) {
  struct Case {
    int width, height;
    double scale;
  };
  for (const Case& c : {Case{375, 812, 1.0}, Case{469, 1015, 1.25}}) {
    SCOPED_TRACE(c.scale);
    test::UiTester t({.width = c.width, .height = c.height, .dark = false});
    t.mountPage(std::make_unique<MarketHeatmapPage>(), fakeMarket());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Market Heatmap"); }));
    ASSERT_DOUBLE_EQ(ScreenScale::factor(), c.scale);
    auto maps = t.findAll(
        [](Gtk::Widget* w) { return w->get_tooltip_text() == "Market heatmap of 6 stocks"; });
    ASSERT_FALSE(maps.empty());
    Gtk::Widget* map = maps.front();
    int x = 0, y = 0;
    ASSERT_TRUE(map->translate_coordinates(t.window(), 0, 0, x, y));
    EXPECT_EQ(x, std::lround(16 * c.scale));
    EXPECT_EQ(c.width - (x + map->get_allocated_width()), std::lround(16 * c.scale));
  }
}

// A live tick costs what it changes: the heatmap keeps its map and bar and only repaints, Live
// NEPSE keeps its row widgets and rebinds them.
TEST_F(MarketPagesTest, ALiveTickKeepsTheWidgetsAndShowsTheNewFigures) {
  auto setStocks = [](double nabilLtp, double nabilPercent) {
    auto stocks = fixtureStocks();
    stocks[0].ltp = nabilLtp;
    stocks[0].changePercent = nabilPercent;
    if (nabilPercent < 0) stocks[0].change = -1;
    FakeStocks::next = AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::move(stocks)));
  };
  auto tick = [&](test::UiTester& t, double nabilLtp, double nabilPercent = 2.48) {
    setStocks(nabilLtp, nabilPercent);
    t.container().invalidate(stockProvider);
    t.pump();
  };
  auto widgetWithTooltip = [](test::UiTester& t, const std::string& tip) -> Gtk::Widget* {
    auto all = t.findAll([&](Gtk::Widget* w) { return w->get_tooltip_text() == tip; });
    return all.empty() ? nullptr : all.front();
  };
  {
    test::UiTester t({.width = 400, .height = 820, .dark = false});
    t.mountPage(std::make_unique<MarketHeatmapPage>(), fakeMarket());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Market Heatmap"); }));
    Gtk::Widget* map = widgetWithTooltip(t, "Market heatmap of 6 stocks");
    Gtk::Label* title = t.findText("Market Heatmap");
    Gtk::Label* up = t.findText("Up");
    ASSERT_NE(map, nullptr);
    tick(t, 512.4);       // the same figures in a new list
    tick(t, 530.0, 2.9);  // a new price and change, same breadth
    EXPECT_EQ(widgetWithTooltip(t, "Market heatmap of 6 stocks"), map);
    EXPECT_EQ(t.findText("Market Heatmap"), title);
    EXPECT_EQ(t.findText("Up"), up);
  }
  {
    setStocks(512.4, 2.48);
    test::UiTester t({.width = 400, .height = 820, .dark = false});
    t.mountPage(std::make_unique<LiveNepsePage>(), fakeMarket());
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
    Gtk::Label* price = t.findText("512.40");
    Gtk::Label* title = t.findText("Live Nepse");
    ASSERT_NE(price, nullptr);
    Gtk::Widget* advanced = t.find("Advanced");
    ASSERT_NE(advanced, nullptr);
    tick(t, 514.0);
    EXPECT_EQ(t.findText("514.00"), price);
    EXPECT_FALSE(t.hasText("512.40"));
    EXPECT_EQ(t.findText("Live Nepse"), title);
    // New breadth counts reach the count cells shown (they are buttons under the pointer).
    const auto advancing = [&] {
      return std::string(static_cast<Gtk::Label*>(t.findAll([&](Gtk::Widget* w) {
                                                     return dynamic_cast<Gtk::Label*>(w) &&
                                                            w->is_ancestor(*advanced);
                                                   }).front())
                             ->get_text());
    };
    EXPECT_EQ(advancing(), "3");
    tick(t, 500.0, -1.0);
    EXPECT_EQ(t.find("Advanced"), advanced);
    EXPECT_EQ(advancing(), "2");
  }
}

TEST_F(MarketPagesTest, SearchFiltersBySymbolOrNameAndThePickerCounts) {
  auto stocks = fixtureStocks();
  stocks[1].companyName = "Nic Asia Bank Limited";
  stocks[4].securityName = "Nepal Telecom";
  FakeStocks::next =
      AppState<StockListPtr>::success(std::make_shared<const std::vector<StockModel>>(stocks));
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<SearchScreen>(false), fakeMarket());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  ASSERT_TRUE(t.enter("Search stocks by symbol or name", "nic"));
  t.pump();
  EXPECT_TRUE(t.hasText("NICA - Nic Asia Bank Limited"));
  EXPECT_FALSE(t.hasText("NABIL"));
  ASSERT_TRUE(t.enter("Search stocks by symbol or name", "telecom"));
  t.pump();
  EXPECT_TRUE(t.hasText("NTC - Nepal Telecom"));
  screenshots(t, "search");
  ASSERT_TRUE(t.enter("Search stocks by symbol or name", "zzz"));
  t.pump();
  EXPECT_TRUE(t.hasText("No stocks found"));

  test::UiTester p({.width = 400, .height = 820, .dark = true});
  p.mountPage(std::make_unique<SelectStockPage>(), fakeMarket());
  ASSERT_TRUE(p.pumpUntil([&] { return p.hasText("6 stocks found"); }));
  ASSERT_TRUE(p.enter("search stock...", "upper"));
  p.pump();
  EXPECT_TRUE(p.hasText("1 stock found"));
  ASSERT_TRUE(p.enter("search stock...", "qqq"));
  p.pump();
  ASSERT_TRUE(p.tap("Clear Search"));
  p.pump();
  EXPECT_TRUE(p.hasText("6 stocks found"));
}

// The stock picker closed before the main loop comes round (a second click, a sign-out) leaves
// nothing behind that reaches for its search field.
TEST_F(MarketPagesTest, APickerClosedAtOnceLeavesNothingBehind) {
  test::UiTester t({.width = 400, .height = 820});
  std::vector<std::optional<StockModel>> picks;
  t.mountPage(std::make_unique<test::OpenerPage>([&](ui::BuildContext& ctx) {
                showStockSearchSheet(ctx, [&](std::optional<StockModel> s) { picks.push_back(s); });
                ctx.overlay().closeAll();
              }),
              fakeMarket());
  ASSERT_TRUE(t.tap("open"));
  t.pump();
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_FALSE(picks[0].has_value());
  EXPECT_FALSE(t.host()->overlay().hasModal());
}

// The market pages behind a router of their own, as the app shows them.
struct RoutedMarket {
  explicit RoutedMarket(bool dark)
      : tester({.width = 400, .height = 820, .dark = dark}), container(fakeMarket()) {
    host = Gtk::make_managed<ui::PageHost>(&container);
    tester.mount(host);
    router.start();
    sync = std::make_unique<RouterPageSync>(router, *host, routePageTable());
  }
  test::UiTester tester;
  ProviderContainer container;
  ui::PageHost* host = nullptr;
  Router router{appRouterConfig([] { return true; })};
  std::unique_ptr<RouterPageSync> sync;
};

TEST(MarketPagesByLocation, TheHeaderBackButtonPopsThroughTheRouter) {
  RoutedMarket m(false);
  auto& tester = m.tester;
  auto* host = m.host;
  auto& router = m.router;
  router.go("/live-nepse-sector");
  for (const char* location : {"/live-nepse", "/market-heatmap", "/change-summary"}) {
    router.push(location);
    tester.pump();
    ASSERT_EQ(host->depth(), 2u) << location;
    ASSERT_TRUE(tester.tap("Back")) << location;
    ASSERT_TRUE(tester.pumpUntil([&] { return router.location() == "/live-nepse-sector"; }))
        << location << " stayed at " << router.location();
    EXPECT_TRUE(tester.pumpUntil([&] { return host->depth() == 1u; })) << location;
  }
  // The first page has nowhere to go back to.
  ASSERT_TRUE(tester.tap("Back"));
  tester.pump();
  EXPECT_EQ(router.location(), "/live-nepse-sector");
  EXPECT_EQ(host->depth(), 1u);
}

TEST(MarketPagesByLocation, RoutesOpenTheirPages) {
  RoutedMarket m(true);
  auto& tester = m.tester;
  auto* host = m.host;
  auto& router = m.router;
  router.go("/live-nepse");
  tester.pump();
  EXPECT_NE(dynamic_cast<LiveNepsePage*>(host->top()), nullptr);
  router.go("/live-nepse-sector");
  tester.pump();
  EXPECT_NE(dynamic_cast<LiveNepseSectorPage*>(host->top()), nullptr);
  router.go("/market-heatmap");
  tester.pump();
  EXPECT_NE(dynamic_cast<MarketHeatmapPage*>(host->top()), nullptr);
  router.go("/search?from-home=true");
  tester.pump();
  EXPECT_NE(dynamic_cast<SearchScreen*>(host->top()), nullptr);
  router.go("/change-summary?tab=9");
  tester.pump();
  auto* summary = dynamic_cast<ChangeSummaryScreen*>(host->top());
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->currentTab(), 4);
  for (const auto& [location, tab] :
       std::vector<std::pair<std::string, int>>{{"/top-traders?tab=2", 2},
                                                {"/top-traders?tab=7", 4},
                                                {"/top-traders?tab=-1", 0},
                                                {"/top-traders?initial-index=3", 3}}) {
    router.go(location);
    tester.pump();
    auto* screen = dynamic_cast<TopTradersScreen*>(host->top());
    ASSERT_NE(screen, nullptr) << location;
    EXPECT_EQ(screen->currentTab(), tab) << location;
  }
}

}  // namespace
}  // namespace veltaro
