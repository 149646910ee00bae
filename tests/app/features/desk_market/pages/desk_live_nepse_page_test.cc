// The desktop Live NEPSE page against the sample backend: the inspector from 1180 px, the quick
// look a single click opens below it, the local and shared sorts, the search and the sector.
#include "app/features/desk_market/pages/desk_live_nepse_page.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_market/pages/live_nepse_page.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/desk_market_table.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"

namespace veltaro {
namespace {

using test::cellsOf;
using test::clientFor;
using test::pixelsOf;
using test::tableOf;
using test::tapHeader;
bool hasNamePrefix(test::UiTester& t, const std::string& prefix) {
  return !t.findAll([&](Gtk::Widget* w) {
             return std::string(w->get_name()).rfind(prefix, 0) == 0 && w->is_visible();
           }).empty();
}

TEST(DeskLiveNepsePage, InspectorQuickLookSortsSearchAndSector) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<LiveNepsePage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-live-nepse") != nullptr; }, 20000));
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys().size() > 20; }, 20000));
  EXPECT_TRUE(t.hasText("Breadth"));
  EXPECT_TRUE(t.hasText("Upper circuit"));
  EXPECT_TRUE(t.hasText("All sectors"));
  // Wide: the first row is inspected before any click.
  const std::string first = tableOf(t)->keys().front();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("live-nepse-inspector-" + first) != nullptr; }));
  t.settle();
  t.screenshot("desk-live-nepse-1280-dark");

  // A click inspects the row; no quick look with the inspector.
  const std::string third = tableOf(t)->keys()[2];
  tableOf(t)->tapRow(2);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("live-nepse-inspector-" + third) != nullptr; }));
  t.advance(std::chrono::milliseconds(400));
  t.pump();
  EXPECT_EQ(t.find("desk-stock-preview"), nullptr);

  // "Vol" sorts locally, highest first; again, lowest first.
  ASSERT_TRUE(tapHeader(t, "Vol"));
  t.settle();
  auto volumes = [&] {
    std::vector<std::int64_t> out;
    const auto& all = t.container().read(liveNepseStocksProvider);
    for (const std::string& key : tableOf(t)->keys()) {
      for (const StockModel& s : all) {
        if (s.symbol == key) out.push_back(s.totalTradeQuantity);
      }
    }
    return out;
  };
  auto v = volumes();
  EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend()));
  ASSERT_TRUE(tapHeader(t, "Vol"));
  t.settle();
  v = volumes();
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  // "LTP" goes to the shared sort, which the phone list uses too.
  ASSERT_TRUE(tapHeader(t, "LTP"));
  t.settle();
  EXPECT_EQ(t.container().read(liveNepseSortProvider).column, SortColumn::ltp);

  // A search that matches nothing.
  ASSERT_TRUE(t.enter("live-nepse-search", "zzzqqq"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No matches"); }));
  ASSERT_TRUE(t.tap("Clear"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("No matches"); }));

  // Narrower than 1180: no inspector; a single click opens the quick look 350 ms later.
  t.setDark(false);
  t.resize(1179, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return !hasNamePrefix(t, "live-nepse-inspector-"); }));
  t.settle();
  t.screenshot("desk-live-nepse-1179-light");
  ASSERT_NE(tableOf(t), nullptr);
  tableOf(t)->tapRow(1);
  t.advance(std::chrono::milliseconds(349));
  t.pump();
  EXPECT_EQ(t.find("desk-stock-preview"), nullptr);
  t.advance(std::chrono::milliseconds(2));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-preview") != nullptr; }));
  t.settle();
  t.screenshot("desk-live-nepse-preview-light");

  // "Open stock" opens the stock page and the quick look closes: it is not left over the page.
  auto& hooks = DeskStockInspectorHooks::instance();
  const auto savedOpen = hooks.openStock;
  std::vector<std::string> opened;
  hooks.openStock = [&](const std::string& symbol) { opened.push_back(symbol); };
  const std::string previewed = tableOf(t)->keys()[1];
  EXPECT_TRUE(t.tap("Open stock"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-preview") == nullptr; }));
  hooks.openStock = savedOpen;
  EXPECT_EQ(opened, std::vector<std::string>{previewed});
}

// A stock list read with no stocks in it is shown as such, not as a list still loading; the
// first stocks that come then fill the table.
TEST(DeskLiveNepsePage, AnEmptyListReadSaysNoStocks) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  test::HandStocks* stocks = nullptr;
  t.mountPage(std::make_unique<LiveNepsePage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend)),
               stockProvider.overrideWith(test::hand(stocks, std::vector<StockModel>{}))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-live-nepse") != nullptr; }, 20000));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("0 stocks") && t.hasText("No stocks"); }));
  EXPECT_FALSE(t.hasText("Stocks"));
  ASSERT_NE(stocks, nullptr);
  StockModel one;
  one.symbol = "NABIL";
  one.companyName = "Nabil Bank Limited";
  one.ltp = 500;
  stocks->show({one});
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("1 stock") && !t.hasText("No stocks"); }));
}

TEST(DeskLiveNepsePage, ASectorNarrowsTheTableNotTheBreadth) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<LiveNepsePage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys().size() > 20; }, 20000));
  const std::size_t all = tableOf(t)->keys().size();
  const auto& sectors = t.container().read(availableSectorsProvider);
  ASSERT_GT(sectors.size(), 1u);
  t.container().notifier(sectorFilterProvider).set(sectors[1]);
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys().size() < all; }));
  EXPECT_TRUE(t.hasText(std::to_string(all) + " stocks") == false);
  t.settle();
  t.screenshot("desk-live-nepse-sector-light");
  t.setDark(true);
  t.resize(900, 900);
  t.settle();
  t.screenshot("live-nepse-900-dark");
}

// The labels and figures under `w`.
std::vector<Gtk::Widget*> labelsOf(Gtk::Widget* w) {
  std::vector<Gtk::Widget*> out;
  if (ui::shownText(w->gobj()) != nullptr) out.push_back(w);
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      auto inner = labelsOf(child);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

std::string textsOf(const std::vector<Gtk::Widget*>& labels) {
  std::string all;
  for (Gtk::Widget* w : labels) all += std::string(ui::shownText(w->gobj())) + "|";
  return all;
}

// Live pushes change the figures in the rows shown: the table and its header stay, and so do the
// side pane's sector rows (their counts do not move).
// A push changes the rows and the inspector's figures in the widgets shown: the table, its header,
// the side pane and the inspector (its buttons and chart) stay.
TEST(DeskLiveNepsePage, PushesChangeTheShownRowsInPlace) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "600", "--push-ms", "500"});
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  t.mountPage(std::make_unique<LiveNepsePage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys().size() > 20; }, 20000));
  t.settle();
  DeskMarketTableView* table = tableOf(t);
  Gtk::Widget* header = t.find("desk-market-header-0");
  const std::string before = textsOf(labelsOf(table));
  Gtk::Label* allSectors = t.findText("All sectors");
  ASSERT_NE(header, nullptr);
  ASSERT_NE(allSectors, nullptr);
  const auto inspector = [&]() -> Gtk::Widget* {
    auto found = t.findAll([](Gtk::Widget* w) {
      return std::string(w->get_name()).rfind("live-nepse-inspector-", 0) == 0 && w->get_mapped();
    });
    return found.size() == 1 ? found.front() : nullptr;
  };
  // A picked row keeps its inspector whatever a push does to the rows' order.
  const std::string picked = table->keys().at(2);
  ASSERT_TRUE(t.tap(picked));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("live-nepse-inspector-" + picked) != nullptr; }));
  t.settle();
  Gtk::Widget* shownInspector = inspector();
  ASSERT_NE(shownInspector, nullptr);
  const std::string picking = textsOf(labelsOf(table));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const std::string now = textsOf(labelsOf(tableOf(t)));
        return now != before && now != picking;
      },
      30000));
  t.settle();
  EXPECT_EQ(tableOf(t), table);
  EXPECT_EQ(t.find("desk-market-header-0"), header);
  EXPECT_EQ(t.findText("All sectors"), allSectors);
  EXPECT_EQ(inspector(), shownInspector);
}

// The pointer parked on the stock table: pushes that reorder the stocks leave the rows where they
// are (a click opens the stock under the pointer); a moment after the pointer leaves, the table
// takes the order of the last push, and a header click while holding sorts at once.
TEST(DeskLiveNepsePage, TheTableHoldsItsOrderUnderARestingPointer) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "600", "--push-ms", "300"});
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<LiveNepsePage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys().size() > 20; }, 20000));
  t.settle();
  const auto cross = [&](GdkEventType type) {
    Gtk::Widget* area = nullptr;
    for (Gtk::Widget* w : tableOf(t)->body()->get_children()) {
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
  const std::vector<std::string> held = tableOf(t)->shownKeys();
  ASSERT_EQ(held, tableOf(t)->keys());
  // Pushes come until one orders the stocks otherwise.
  ASSERT_TRUE(t.pumpUntil([&] { return tableOf(t)->keys() != held; }, 60000));
  t.settle();
  EXPECT_EQ(tableOf(t)->shownKeys(), held);

  cross(GDK_LEAVE_NOTIFY);
  t.advance(RestHold::kAfterLeave);
  t.pump();
  EXPECT_EQ(tableOf(t)->shownKeys(), tableOf(t)->keys());

  // Back on the table: a header click sorts at once.
  cross(GDK_ENTER_NOTIFY);
  ASSERT_TRUE(t.tap("desk-market-header-0"));
  t.pump();
  EXPECT_EQ(tableOf(t)->shownKeys(), tableOf(t)->keys());
  cross(GDK_LEAVE_NOTIFY);
}

// The side pane's breadth and the freshness pill alone, over a market the test sets.
class BreadthAndFreshnessPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::column({ui::named(ui::column({deskBreadthRegion(ctx)}), "t-breadth"),
                       ui::named(ui::column({DeskMarketFreshness{}.build(ctx)}), "t-freshness")});
  }
};

std::vector<StockModel> movers(int up, int flat, int down) {
  std::vector<StockModel> out;
  for (auto [count, change] : {std::pair{up, 1.0}, std::pair{flat, 0.0}, std::pair{down, -1.0}}) {
    for (int i = 0; i < count; ++i) {
      StockModel s;
      s.symbol = "S" + std::to_string(out.size());
      s.ltp = 100 + change;
      s.change = change;
      s.changePercent = change;
      out.push_back(s);
    }
  }
  return out;
}

std::vector<Gtk::Widget*> widgetsOf(Gtk::Widget* w) {
  std::vector<Gtk::Widget*> out{w};
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      auto inner = widgetsOf(child);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

// A push's new counts and time change the breadth's figures, bar and the pill's text where they
// are: nothing is built; a count that falls to zero takes the muted colour in place. The market
// closing or opening builds the pill again. An empty list builds the breadth again.
TEST(DeskLiveNepsePage, APushChangesTheBreadthAndFreshnessInPlace) {
  test::UiTester t({.width = 320, .height = 640, .dark = true});
  test::HandStocks* stocks = nullptr;
  test::HandSummary* summary = nullptr;
  test::HandIndices* indices = nullptr;
  MarketSummary day;
  day.marketStatus = "open";
  day.asOf = "2:45 PM";
  t.mountPage(
      std::make_unique<BreadthAndFreshnessPage>(),
      {stockProvider.overrideWith(test::hand(stocks, movers(3, 1, 2))),
       marketSummaryStreamProvider.overrideWith(test::hand(summary, day)),
       marketIndicesProvider.overrideWith(test::hand(indices, std::vector<MarketIndexModel>{}))});
  auto shows = [&](int up, int flat, int down, const std::string& time) {
    return t.hasText(std::to_string(up)) && t.hasText(std::to_string(flat)) &&
           t.hasText(std::to_string(down)) && t.hasText(std::to_string(up + flat + down)) &&
           t.hasText("Live · " + time);
  };
  ASSERT_TRUE(t.pumpUntil([&] { return shows(3, 1, 2, "2:45 PM"); }, 5000));
  t.settle();
  const auto breadth = widgetsOf(t.find("t-breadth"));
  const auto freshness = widgetsOf(t.find("t-freshness"));
  // The colour of an item's count.
  auto colourOf = [&](const char* item) {
    for (Gtk::Widget* w : widgetsOf(t.find(std::string("desk-breadth-") + item))) {
      if (dynamic_cast<ui::FigureLabel*>(w) != nullptr)
        return w->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL).to_string().raw();
    }
    return std::string();
  };
  EXPECT_NE(colourOf("Unchanged"), colourOf("Upper circuit"));
  struct Push {
    int up, flat, down;
    const char* time;
  };
  for (const Push& push : {Push{2, 1, 4, "2:46 PM"}, Push{3, 0, 4, "2:47 PM"}}) {
    SCOPED_TRACE(push.time);
    test::PackCounter built;
    stocks->show(movers(push.up, push.flat, push.down));
    day.asOf = push.time;
    summary->show(day);
    ASSERT_TRUE(t.pumpUntil([&] { return shows(push.up, push.flat, push.down, push.time); }, 5000));
    t.settle();
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(widgetsOf(t.find("t-breadth")), breadth);
    EXPECT_EQ(widgetsOf(t.find("t-freshness")), freshness);
  }
  // Nothing unchanged: its zero is muted like the circuits' zeros.
  EXPECT_EQ(colourOf("Unchanged"), colourOf("Upper circuit"));
  // The market closing shows the day beside the clock icon, and opening again the live dot: the
  // pill is the other one, not the live one with another text.
  auto clockIcons = [&] {
    int n = 0;
    for (Gtk::Widget* w : widgetsOf(t.find("t-freshness")))
      n += dynamic_cast<Gtk::Image*>(w) != nullptr;
    return n;
  };
  ASSERT_EQ(clockIcons(), 0);
  for (const auto& [status, asOf, shown, icons] :
       {std::tuple{"closed", "Dec 30, 2026 3:00 PM", "Dec 30, 2026", 1},
        std::tuple{"open", "Dec 31, 2026 11:00 AM", "Live · 11:00 AM", 0}}) {
    SCOPED_TRACE(status);
    day.marketStatus = status;
    day.asOf = asOf;
    summary->show(day);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(shown); }, 5000));
    EXPECT_EQ(clockIcons(), icons);
  }
  test::PackCounter built;
  stocks->show({});
  ASSERT_TRUE(t.pumpUntil([&] { return widgetsOf(t.find("t-breadth")) != breadth; }, 5000));
  EXPECT_GT(built.count(), 0);
  EXPECT_TRUE(t.hasText("-"));
}

// The table under the page, alone: a live update leaves the rows whose data stayed untouched, a
// changed row changes its own labels, and clicks still reach the row shown.

struct PriceTick {
  std::string symbol;
  int price = 0;
  bool operator==(const PriceTick&) const = default;
};

struct PriceTickTable {
  std::map<std::string, int> builds;  // cells built, by symbol
  std::vector<std::string> selected;
  std::shared_ptr<DeskMarketTableMemory> memory = std::make_shared<DeskMarketTableMemory>();

  DeskMarketTable<PriceTick> table(std::vector<PriceTick> rows,
                                   std::optional<std::string> selection) {
    auto cell = [this](const PriceTick& t, std::string text) {
      ++builds[t.symbol];
      return ui::text(text);
    };
    return DeskMarketTable<PriceTick>{
        .columns = {{.label = "Symbol",
                     .sortKey = [](const PriceTick& t) { return DeskSortKey{t.symbol}; },
                     .cell = [cell](const PriceTick& t) { return cell(t, t.symbol); }},
                    {.label = "LTP",
                     .numeric = true,
                     .sortKey = [](const PriceTick& t) { return DeskSortKey{double(t.price)}; },
                     .cell =
                         [cell](const PriceTick& t) { return cell(t, std::to_string(t.price)); }}},
        .rows = std::move(rows),
        .keyOf = [](const PriceTick& t) { return t.symbol; },
        .selected = std::move(selection),
        .onSelect = [this](const PriceTick& t) { selected.push_back(t.symbol); },
        .sort = DeskSort{.column = 0, .ascending = true},
        .memory = memory};
  }
};

TEST(DeskMarketTableTest, AnUpdateRebindsOnlyTheRowsThatChanged) {
  test::UiTester t({.width = 700, .height = 500});
  PriceTickTable tt;
  std::vector<PriceTick> rows = {{"ADBL", 300}, {"NABIL", 500}, {"NICA", 400}, {"SBL", 250}};
  auto* view = tt.table(rows, std::nullopt).build();
  t.mount(view);
  Gtk::Widget* nabilPrice = t.findShown("500");
  ASSERT_NE(nabilPrice, nullptr);
  using Builds = std::map<std::string, int>;

  // One stock's price moves: only its row is built again, into the same label.
  tt.builds.clear();
  rows[1].price = 505;
  ASSERT_TRUE(tt.table(rows, std::nullopt).update(*view));
  t.pump();
  EXPECT_EQ(tt.builds, (Builds{{"NABIL", 2}}));
  EXPECT_EQ(t.findShown("505"), nabilPrice);
  EXPECT_FALSE(t.hasText("500"));

  // The same rows again: nothing is built.
  tt.builds.clear();
  ASSERT_TRUE(tt.table(rows, std::nullopt).update(*view));
  EXPECT_TRUE(tt.builds.empty());

  // A selection from the page rebinds the selected row only.
  tt.builds.clear();
  ASSERT_TRUE(tt.table(rows, "NICA").update(*view));
  EXPECT_EQ(tt.builds, (Builds{{"NICA", 2}}));

  // A new stock at the top shifts every row below it: those rows show their new stock.
  tt.builds.clear();
  rows.push_back({"ACLBSL", 180});
  ASSERT_TRUE(tt.table(rows, "NICA").update(*view));
  t.pump();
  EXPECT_EQ(tt.builds.size(), 5u);
  EXPECT_EQ(view->keys(), (std::vector<std::string>{"ACLBSL", "ADBL", "NABIL", "NICA", "SBL"}));

  // A click reaches the stock shown at that place after the updates.
  view->tapRow(1);
  EXPECT_EQ(tt.selected, (std::vector<std::string>{"ADBL"}));
}

// Shared rows compared by what the stock columns show: a push that changes only what no column
// shows rebinds no row (cells here are built on every rebind, so builds count rebinds); each shown
// field alone rebinds its stock's row; the same list again, or another stock taking a row, as
// before; and a table with its own sort shows the shared rows in its order.
TEST(DeskMarketTableTest, SharedRowsRebindOnlyRowsThatShowSomethingNew) {
  test::UiTester t({.width = 900, .height = 500});
  std::map<std::string, int> builds;  // cells built, by symbol
  auto memory = std::make_shared<DeskMarketTableMemory>();
  using Rows = std::shared_ptr<const std::vector<StockModel>>;
  auto table = [&](Rows rows, std::optional<DeskSort> sort = std::nullopt) {
    auto cell = [&builds](const StockModel& s, std::string text) {
      ++builds[s.symbol];
      return ui::text(text);
    };
    return DeskMarketTable<StockModel>{
        .columns =
            {{.label = "Stock",
              .sortKey = [](const StockModel& s) { return DeskSortKey{s.symbol}; },
              .cell = [cell](const StockModel& s) { return cell(s, s.symbol); }},
             {.label = "LTP",
              .numeric = true,
              .sortKey = [](const StockModel& s) { return DeskSortKey{s.ltp}; },
              .cell = [cell](const StockModel& s) { return cell(s, DeskFormat::price(s.ltp)); }}},
        .sharedRows = std::move(rows),
        .sameRow = deskStockShowsSame,
        .keyOf = [](const StockModel& s) { return s.symbol; },
        .sort = sort,
        .presorted = !sort,
        .memory = memory};
  };
  auto stock = [](const std::string& symbol, double ltp) {
    StockModel s;
    s.symbol = symbol;
    s.companyName = symbol + " Limited";
    s.ltp = ltp;
    s.totalTrades = 10;
    s.fiftyTwoWeekLow = ltp / 2;
    s.fiftyTwoWeekHigh = ltp * 2;
    return s;
  };
  const std::vector<StockModel> first = {stock("ADBL", 300), stock("NABIL", 500),
                                         stock("NICA", 400), stock("SBL", 250)};
  auto shared = std::make_shared<const std::vector<StockModel>>(first);
  DeskMarketTableView* view = table(shared).build();
  t.mount(view);
  t.settle();
  using Builds = std::map<std::string, int>;
  ASSERT_EQ(builds, (Builds{{"ADBL", 2}, {"NABIL", 2}, {"NICA", 2}, {"SBL", 2}}));

  // A new list of the same stocks whose changes no column shows.
  std::vector<StockModel> unshown = first;
  for (StockModel& s : unshown) {
    s.updatedAt = "2026-12-20T10:15:00";
    s.totalBuyQty += 100;
    s.sectorName = "Commercial Banks";
    s.securityName = s.symbol + " Ltd.";
  }
  builds.clear();
  shared = std::make_shared<const std::vector<StockModel>>(unshown);
  ASSERT_TRUE(table(shared).update(*view));
  t.pump();
  EXPECT_TRUE(builds.empty());
  builds.clear();
  ASSERT_TRUE(table(shared).update(*view));  // the same list again
  EXPECT_TRUE(builds.empty());

  // Each field a stock column shows, changed alone on NICA, rebinds NICA's row only.
  const std::vector<std::pair<const char*, std::function<void(StockModel&)>>> fields = {
      {"ltp", [](StockModel& s) { s.ltp += 1; }},
      {"change", [](StockModel& s) { s.change += 1; }},
      {"change %", [](StockModel& s) { s.changePercent += 1; }},
      {"open", [](StockModel& s) { s.openPrice += 1; }},
      {"high", [](StockModel& s) { s.highPrice += 1; }},
      {"low", [](StockModel& s) { s.lowPrice += 1; }},
      {"previous close", [](StockModel& s) { s.previousClose += 1; }},
      {"volume", [](StockModel& s) { s.totalTradeQuantity += 1; }},
      {"turnover", [](StockModel& s) { s.totalTradeValue += 1; }},
      {"trades", [](StockModel& s) { s.totalTrades.reset(); }},
      {"52-week low", [](StockModel& s) { s.fiftyTwoWeekLow.reset(); }},
      {"52-week high", [](StockModel& s) { *s.fiftyTwoWeekHigh += 1; }},
      {"company name", [](StockModel& s) { s.companyName = "Another Name"; }},
  };
  std::vector<StockModel> rows = unshown;
  for (const auto& [what, change] : fields) {
    SCOPED_TRACE(what);
    change(rows[2]);
    builds.clear();
    ASSERT_TRUE(table(std::make_shared<const std::vector<StockModel>>(rows)).update(*view));
    t.pump();
    EXPECT_EQ(builds, (Builds{{"NICA", 2}}));
  }

  // NICA's new price is shown in its row; another stock taking a row is shown there.
  rows[2].ltp = 444;
  rows[3] = stock("ACLBSL", 180);
  builds.clear();
  ASSERT_TRUE(table(std::make_shared<const std::vector<StockModel>>(rows)).update(*view));
  t.pump();
  EXPECT_EQ(builds, (Builds{{"ACLBSL", 2}, {"NICA", 2}}));
  EXPECT_TRUE(t.hasText(DeskFormat::price(444)));
  EXPECT_FALSE(t.hasText("SBL"));
  EXPECT_EQ(view->keys(), (std::vector<std::string>{"ADBL", "NABIL", "NICA", "ACLBSL"}));

  // A table sorted by price shows the shared rows in that order.
  auto* sorted = table(std::make_shared<const std::vector<StockModel>>(rows),
                       DeskSort{.column = 1, .ascending = true})
                     .build();
  EXPECT_EQ(sorted->keys(), (std::vector<std::string>{"ACLBSL", "ADBL", "NICA", "NABIL"}));
  delete sorted;
}

// The live-market stock columns: a push's new figures, and other stocks taking rows (a new
// order), are shown in the cells shown, drawn as a fresh table draws them; a stock that loses its
// 52-week range shows a dash, built for it.
TEST(DeskMarketTableTest, StockColumnsShowAPushInTheCellsShown) {
  test::UiTester t({.width = 1500, .height = 900, .dark = true});
  const std::vector<DeskStockField> fields = {
      DeskStockField::symbol,   DeskStockField::ltp,    DeskStockField::ch,
      DeskStockField::chPct,    DeskStockField::open,   DeskStockField::high,
      DeskStockField::low,      DeskStockField::pClose, DeskStockField::volume,
      DeskStockField::turnover, DeskStockField::trades, DeskStockField::range};
  auto stock = [](const std::string& symbol, double ltp, double change) {
    StockModel s;
    s.symbol = symbol;
    s.companyName = symbol + " Limited";
    s.ltp = ltp;
    s.change = change;
    s.changePercent = 100 * change / (ltp - change);
    s.openPrice = ltp - 1;
    s.highPrice = ltp + 2;
    s.lowPrice = ltp - 3;
    s.previousClose = ltp - change;
    s.totalTradeQuantity = static_cast<std::int64_t>(ltp) * 10;
    s.totalTradeValue = ltp * 1000;
    s.totalTrades = static_cast<std::int64_t>(ltp) / 10;
    s.fiftyTwoWeekLow = ltp * 0.5;
    s.fiftyTwoWeekHigh = ltp * 1.5;
    return s;
  };
  using Builds = std::map<std::string, int>;
  auto table = [&](Builds& builds, const std::vector<StockModel>& rows,
                   std::shared_ptr<DeskMarketTableMemory> memory) {
    DeskStockColumns cols = deskStockColumns(DeskPalette::of(), fields, 1400);
    for (auto& c : cols.columns) {
      // Cells built are counted; the kind's key and update stay the column's.
      DeskCellFn<StockModel> kind = c.cell;
      c.shows = kind.shows();
      c.update = kind.update();
      c.cell = [kind, n = &builds[c.label]](const StockModel& s) {
        ++*n;
        return kind(s);
      };
    }
    return DeskMarketTable<StockModel>{.columns = cols.columns,
                                       .rows = rows,
                                       .keyOf = [](const StockModel& s) { return s.symbol; },
                                       .presorted = true,
                                       .rowHeight = cols.showNames ? 44.0 : 40.0,
                                       .memory = std::move(memory)};
  };
  auto memory = std::make_shared<DeskMarketTableMemory>();
  std::vector<StockModel> rows = {stock("ADBL", 300, 4), stock("NABIL", 500, -5),
                                  stock("NICA", 400, 0), stock("SBL", 250, 2.5)};
  Builds builds, freshBuilds;
  DeskMarketTableView* view = table(builds, rows, memory).build();
  view->set_size_request(-1, 300);
  auto* freshSlot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  freshSlot->show();
  t.mount(ui::column({view, freshSlot}));
  t.settle();
  ASSERT_EQ(cellsOf(*view, fields.size()).size(), rows.size() + 1);  // the header's, then rows

  struct Step {
    const char* what;
    std::vector<StockModel> rows;
    Builds builds;
  };
  std::vector<StockModel> noRange = {stock("NICA", 401, 1), stock("NABIL", 506, 1),
                                     stock("ADBL", 296, -4.5), stock("SBL", 251, 3.5)};
  noRange[0].fiftyTwoWeekLow.reset();
  noRange[1].totalTrades.reset();
  const std::vector<Step> steps = {
      {"new figures, other stocks in the rows, signs that flip",
       {stock("NABIL", 505, 0), stock("ADBL", 296, -4), stock("NICA", 401, 1),
        stock("SBL", 251, 3.5)},
       {}},
      {"a stock without its 52-week range, one without trades", noRange, {{"52W range", 1}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const auto before = cellsOf(*view, fields.size());
    builds.clear();
    ASSERT_TRUE(table(builds, step.rows, memory).update(*view));
    t.settle();
    EXPECT_EQ(test::builtIn(builds), step.builds);
    ui::discardChildren(*freshSlot);
    auto* fresh = table(freshBuilds, step.rows, nullptr).build();
    fresh->set_size_request(-1, 300);
    freshSlot->pack_start(*fresh, false, false);
    t.settle();
    const auto shown = cellsOf(*view, fields.size());
    const auto drawn = cellsOf(*fresh, fields.size());
    ASSERT_EQ(shown.size(), drawn.size());
    int rebuilt = 0;
    for (std::size_t r = 1; r < shown.size(); ++r) {
      for (std::size_t c = 0; c < fields.size(); ++c) {
        SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
        rebuilt += shown[r][c] != before[r][c] ? 1 : 0;
        ASSERT_EQ(shown[r][c]->get_allocated_width(), drawn[r][c]->get_allocated_width());
        EXPECT_EQ(pixelsOf(*shown[r][c]), pixelsOf(*drawn[r][c]));
        EXPECT_EQ(shown[r][c]->get_tooltip_text(), drawn[r][c]->get_tooltip_text());
      }
    }
    EXPECT_EQ(rebuilt, step.builds.empty() ? 0 : 1);
  }
  EXPECT_EQ(view->keys(), (std::vector<std::string>{"NICA", "NABIL", "ADBL", "SBL"}));
}

// A presorted table of `fields` over `rows`, 1200 px wide, as a page builds one for each push.
DeskMarketTable<StockModel> stockTable(const std::vector<DeskStockField>& fields,
                                       const std::vector<StockModel>& rows,
                                       std::shared_ptr<DeskMarketTableMemory> memory,
                                       double rowHeight) {
  DeskStockColumns cols = deskStockColumns(DeskPalette::of(), fields, 1200);
  return DeskMarketTable<StockModel>{.columns = cols.columns,
                                     .rows = rows,
                                     .keyOf = [](const StockModel& s) { return s.symbol; },
                                     .presorted = true,
                                     .rowHeight = rowHeight,
                                     .memory = std::move(memory)};
}

// A push that moves two stocks' figures redraws those cells only: the rest of the table, its
// header and the rows whose figures stayed are not drawn again, and nothing is laid out.
TEST(DeskMarketTableTest, APushRedrawsOnlyTheCellsThatChanged) {
  test::UiTester t({.width = 1280, .height = 800});
  const std::vector<DeskStockField> fields = {DeskStockField::symbol, DeskStockField::ltp,
                                              DeskStockField::ch, DeskStockField::chPct,
                                              DeskStockField::volume};
  auto stock = [](int i, double ltp) {
    StockModel s;
    s.symbol = "S" + std::to_string(100 + i);
    s.ltp = ltp;
    s.change = 2;
    s.changePercent = 100 * 2 / (ltp - 2);
    s.previousClose = ltp - 2;
    s.totalTradeQuantity = 1000 + i;
    return s;
  };
  std::vector<StockModel> rows;
  for (int i = 0; i < 30; ++i) rows.push_back(stock(i, 300 + i));
  auto memory = std::make_shared<DeskMarketTableMemory>();
  auto table = [&](const std::vector<StockModel>& shown) {
    return stockTable(fields, shown, memory, 40);
  };
  DeskMarketTableView* view = table(rows).build();
  t.mount(view);
  t.settle();
  t.frame();

  double drawn = 0;
  int allocations = 0;
  Gtk::Widget* top = view->get_toplevel();
  const gulong onDraw = g_signal_connect(
      top->gobj(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer area) -> gboolean {
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        for (int i = 0; i < list->num_rectangles; ++i)
          *static_cast<double*>(area) += list->rectangles[i].width * list->rectangles[i].height;
        cairo_rectangle_list_destroy(list);
        return FALSE;
      }),
      &drawn);
  auto onAllocate = view->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });

  // The window settles first (its first frames after showing are drawn whole, and the list's
  // scrollbar is laid out while its look's transition runs).
  bool quiet = false;
  for (int k = 0; k < 500 && !quiet; ++k) {
    drawn = 0;
    allocations = 0;
    t.frame();
    quiet = drawn == 0 && allocations == 0;
  }
  ASSERT_TRUE(quiet);
  allocations = 0;

  // Nothing changed: nothing is drawn.
  ASSERT_TRUE(table(rows).update(*view));
  t.frame();
  EXPECT_EQ(drawn, 0);

  // Two stocks move; the cells of their moved figures are the area that may be drawn.
  const auto before = cellsOf(*view, fields.size());
  rows[3].ltp += 1;
  rows[3].change += 1;
  rows[7].ltp -= 1;
  rows[7].change -= 1;
  ASSERT_TRUE(table(rows).update(*view));
  t.frame();
  const auto after = cellsOf(*view, fields.size());
  ASSERT_EQ(after.size(), before.size());
  double changed = 0;
  for (std::size_t r : {4u, 8u}) {  // the header's cells come first
    for (std::size_t c = 1; c <= 3; ++c) {
      changed += after[r][c]->get_allocated_width() * (after[r][c]->get_allocated_height() + 8.0);
    }
  }
  EXPECT_GT(drawn, 0);
  EXPECT_LE(drawn, changed);
  EXPECT_EQ(allocations, 0);
  g_signal_handler_disconnect(top->gobj(), onDraw);
  onAllocate.disconnect();
}

// What a push costs the table as the page shows it: a row that shows another stock (a sorted
// table reorders) redraws that row's cells only and lays nothing out, and a text above the table
// whose width moved lays the window out again without drawing the table.
TEST(DeskMarketTableTest, APushLaysNothingOutAndARelayoutAboveDrawsNoRow) {
  test::UiTester t({.width = 1280, .height = 800});
  const std::vector<DeskStockField> fields = {DeskStockField::symbol, DeskStockField::ltp,
                                              DeskStockField::ch, DeskStockField::chPct,
                                              DeskStockField::volume};
  const char* const names[] = {"Nabil Bank Limited", "Himalayan Bank", "Upper Tamakoshi Hydro",
                               "Chilime Hydropower", "Nepal Life Insurance"};
  auto stock = [&](int i) {
    StockModel s;
    s.symbol = std::string(1, static_cast<char>('A' + i % 26)) + "X" + std::to_string(10 + i);
    s.securityName = names[i % 5];
    s.ltp = 300 + i;
    s.change = 2;
    s.changePercent = 100 * 2 / (s.ltp - 2);
    s.previousClose = s.ltp - 2;
    s.totalTradeQuantity = 1000 + i;
    return s;
  };
  std::vector<StockModel> rows;
  for (int i = 0; i < 30; ++i) rows.push_back(stock(i));
  auto memory = std::make_shared<DeskMarketTableMemory>();
  const double rowHeight = deskStockColumns(DeskPalette::of(), fields, 1200).showNames ? 44 : 40;
  auto table = [&](const std::vector<StockModel>& shown) {
    return stockTable(fields, shown, memory, rowHeight);
  };
  // A text above the table, as the page's header and breadth sit above it.
  Gtk::Label* above = ui::text("12 stocks", DeskText::caption(DeskPalette::of()), {.maxLines = 1});
  DeskMarketTableView* view = table(rows).build();
  t.mount(ui::column({above, ui::expanded(view)}));
  t.settle();

  struct Counts {
    GtkWidget* root = nullptr;
    double drawn = 0;
    std::map<std::string, int> allocated;  // widgets in the table laid out, by type
  } counts{.root = GTK_WIDGET(view->gobj())};
  Gtk::Widget* top = view->get_toplevel();
  const gulong onDraw = g_signal_connect(
      top->gobj(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) -> gboolean {
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        for (int i = 0; i < list->num_rectangles; ++i)
          static_cast<Counts*>(data)->drawn +=
              list->rectangles[i].width * list->rectangles[i].height;
        cairo_rectangle_list_destroy(list);
        return FALSE;
      }),
      &counts);
  const guint allocate = g_signal_lookup("size-allocate", GTK_TYPE_WIDGET);
  const gulong onAllocate = g_signal_add_emission_hook(
      allocate, 0,
      +[](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
        auto* c = static_cast<Counts*>(data);
        auto* w = GTK_WIDGET(g_value_get_object(&values[0]));
        if (w == c->root || gtk_widget_is_ancestor(w, c->root))
          ++c->allocated[G_OBJECT_TYPE_NAME(w)];
        return TRUE;
      },
      &counts, nullptr);
  // Frames until one draws nothing; what they drew in all.
  auto drawUntilQuiet = [&] {
    double total = 0;
    for (int k = 0; k < 50; ++k) {
      counts.drawn = 0;
      t.frame();
      if (counts.drawn == 0) return total;
      total += counts.drawn;
    }
    return -1.0;
  };
  // The window settles first: its first frames after showing are drawn whole, and the list's
  // scrollbar is laid out while its look's transition runs.
  bool settled = false;
  for (int k = 0; k < 500 && !settled; ++k) {
    counts.drawn = 0;
    counts.allocated.clear();
    t.frame();
    settled = counts.drawn == 0 && counts.allocated.empty();
  }
  ASSERT_TRUE(settled);

  const auto cells = cellsOf(*view, fields.size());
  ASSERT_GT(cells.size(), 12u);  // the header and the rows in view
  // A symbol cell's badge letters and symbol are shown whole in the place their column gives.
  for (std::size_t r = 1; r < cells.size(); ++r) {
    std::vector<ui::FigureLabel*> figures;
    std::vector<DeskBadgeSquare*> badges;
    std::vector<Gtk::Widget*> all{cells[r][0]};
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (auto* f = dynamic_cast<ui::FigureLabel*>(all[i])) figures.push_back(f);
      if (auto* b = dynamic_cast<DeskBadgeSquare*>(all[i])) badges.push_back(b);
      if (auto* c = dynamic_cast<Gtk::Container*>(all[i])) {
        for (Gtk::Widget* child : c->get_children()) all.push_back(child);
      }
    }
    int shown = 0;
    for (ui::FigureLabel* f : figures) {
      if (f->text() == rows[r - 1].symbol) {
        ++shown;
        EXPECT_GE(f->get_allocated_width(), f->textWidth()) << f->text();
      }
    }
    EXPECT_EQ(shown, 1) << rows[r - 1].symbol;
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0]->look().letters, rows[r - 1].symbol.substr(0, 2));
  }
  const double rowArea = view->get_allocated_width() * (rowHeight + 8.0);
  struct Step {
    std::string what;
    std::function<void()> change;
    double mayDraw;     // the area the change may draw
    bool laysOutTable;  // a layout reaches the table (at the size it has)
  };
  const std::vector<Step> steps = {
      {"two stocks swap rows (a sorted table reorders)",
       [&] {
         std::swap(rows[2], rows[5]);
         ASSERT_TRUE(table(rows).update(*view));
       },
       2 * rowArea, false},
      {"a stock's figures move and another stock takes its row",
       [&] {
         rows[8].ltp += 3;
         rows[8].change += 3;
         rows[9] = stock(40);
         ASSERT_TRUE(table(rows).update(*view));
       },
       2 * rowArea, false},
      {"a wider text above the table", [&] { above->set_text("1,234 stocks"); },
       2.0 * 1280 * (above->get_allocated_height() + 8.0), true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    counts.allocated.clear();
    step.change();
    const double drawn = drawUntilQuiet();
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, step.mayDraw);
    if (!step.laysOutTable) {
      EXPECT_EQ(counts.allocated, (std::map<std::string, int>{}));
    }
  }
  g_signal_handler_disconnect(top->gobj(), onDraw);
  g_signal_remove_emission_hook(allocate, onAllocate);
}

}  // namespace
}  // namespace veltaro
