// The desktop live sector page against the sample backend: the phone page hands over, the four
// boards of the whole market from the stock list, a sector's boards from the rankings, the quick
// look below 1430 px and the inspector from there, and one tabbed board on a narrow body.
#include "app/features/desk_market/pages/desk_live_sector_page.h"

#include <gtest/gtest.h>

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>
#include <algorithm>

#include "app/core/utils/rest_hold.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_market/pages/live_nepse_sector_page.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;
using test::clientFor;

DeskMarketTableView* board(test::UiTester& t, const std::string& key) {
  Gtk::Widget* w = t.find("live-sector-board-" + key);
  return w == nullptr ? nullptr : dynamic_cast<DeskMarketTableView*>(w);
}

std::vector<std::string> symbols(const std::vector<DeskMover>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.symbol);
  return out;
}

bool inspected(test::UiTester& t) {
  return test::showsNamePrefix(t, "desk-inspector-");
}

TEST(DeskLiveSectorPage, BoardsSectorRankingsPreviewAndInspector) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<LiveNepseSectorPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return board(t, "gainers") != nullptr; }, 20000));
  for (const char* title : {"Top gainers", "Top losers", "Turnover leaders", "Volume leaders"}) {
    EXPECT_TRUE(t.hasText(title)) << title;
  }
  EXPECT_TRUE(t.hasText("Live NEPSE by Sector"));
  // The whole market: the boards come from the stock list, in its order.
  const auto& stocks = **t.container().read(stockProvider).data();
  EXPECT_EQ(board(t, "gainers")->keys(), symbols(deskLocalBoard(DeskLiveBoard::gainers, stocks)));
  EXPECT_EQ(board(t, "volume")->keys(), symbols(deskLocalBoard(DeskLiveBoard::volume, stocks)));
  EXPECT_FALSE(inspected(t));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("live-sector-summary") != nullptr; }));
  t.settle();
  t.screenshot("desk-live-sector-1280-light");

  // Below 1430 px a single click previews 350 ms later.
  board(t, "losers")->tapRow(0);
  t.advance(milliseconds(349));
  EXPECT_EQ(t.find("desk-stock-preview"), nullptr);
  t.advance(milliseconds(2));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-preview") != nullptr; }));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-preview") == nullptr; }));

  // A sector with rankings: its boards come from the rankings service.
  const auto& sectors = **t.container().read(sectorsProvider).data();
  const MarketIndexModel* banking = nullptr;
  for (const auto& i : sectors) {
    if (liveNepseTopTradersSectorForIndex(i)) {
      banking = &i;
      break;
    }
  }
  ASSERT_NE(banking, nullptr);
  const TopTradersSector sector = *liveNepseTopTradersSectorForIndex(*banking);
  ASSERT_TRUE(t.tap(deskSectorName(banking->index)));
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto& state =
        t.container().read(liveNepseSectorRankingsProvider({RankingType::gainers, sector}));
    return state.data() != nullptr && board(t, "gainers") != nullptr &&
           board(t, "gainers")->keys().size() == state.data()->size();
  }));
  const auto& ranked =
      *t.container().read(liveNepseSectorRankingsProvider({RankingType::turnover, sector})).data();
  ASSERT_NE(board(t, "turnover"), nullptr);
  ASSERT_FALSE(ranked.empty());
  EXPECT_EQ(board(t, "turnover")->keys().front(), ranked.front().symbol);
  t.settle();
  t.screenshot("desk-live-sector-banking-light");

  // A failed reload keeps the sector's rows on screen.
  const std::size_t shownRows = board(t, "gainers")->keys().size();
  backend.stop();
  t.container().invalidate(liveNepseSectorRankingsProvider);
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.container()
        .read(liveNepseSectorRankingsProvider({RankingType::gainers, sector}))
        .isError();
  }));
  t.pump();
  ASSERT_NE(board(t, "gainers"), nullptr);
  EXPECT_EQ(board(t, "gainers")->keys().size(), shownRows);
  EXPECT_FALSE(t.hasText("Retry"));

  // From 1430 px the inspector shows the first gainer.
  t.setDark(true);
  t.resize(1429, 900);
  t.pump();
  EXPECT_FALSE(inspected(t));
  t.resize(1430, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return inspected(t); }));
  ASSERT_NE(board(t, "gainers"), nullptr);
  if (!board(t, "gainers")->keys().empty()) {
    EXPECT_NE(t.find("desk-inspector-" + board(t, "gainers")->keys().front()), nullptr);
  }
  t.settle();
  t.screenshot("desk-live-sector-1430-dark");

  // A narrow body: one tabbed board.
  t.resize(1000, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("live-sector-tabs") != nullptr; }));
  EXPECT_NE(board(t, "gainers"), nullptr);
  EXPECT_EQ(board(t, "losers"), nullptr);
  ASSERT_TRUE(t.tap("Losers"));
  ASSERT_TRUE(t.pumpUntil([&] { return board(t, "losers") != nullptr; }));
  t.settle();
  t.screenshot("desk-live-sector-1000-dark");
  // At 900 px the phone page shows.
  t.setDark(false);
  t.resize(900, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-live-sector") == nullptr; }));
  t.settle();
  t.screenshot("desk-live-sector-900-light");
}

MarketIndexModel sector(std::int64_t id, const std::string& name, double perChange) {
  MarketIndexModel i;
  i.id = id;
  i.index = name;
  i.type = "Sector";
  i.perChange = perChange;
  return i;
}

// The pointer resting on a sector in the side pane: a push that reorders the sectors by their
// change leaves the rows where they are (the row pointed at is the one a click opens), and the
// new order comes once the pointer has left the list.
TEST(DeskLiveSectorPage, SectorsHoldTheirOrderWhileThePointerRestsOnThem) {
  test::HandList<SectorsNotifier, IndexListPtr>* sectors = nullptr;
  test::HandStocks* stocks = nullptr;
  std::vector<MarketIndexModel> list{sector(51, "Banking", 1.5), sector(52, "Hotels", 0.5),
                                     sector(53, "Hydro Power", -0.5)};
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<LiveNepseSectorPage>(),
              {sectorsProvider.overrideWith(test::hand(sectors, list)),
               stockProvider.overrideWith(test::hand(stocks, std::vector<StockModel>{}))});
  const std::vector<std::string> names{deskSectorName("Banking"), deskSectorName("Hotels"),
                                       deskSectorName("Hydro Power")};
  // The sectors' rows, top to bottom (not the summary's title, which names the scope).
  const auto order = [&] {
    std::vector<std::string> out;
    for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
           return GTK_IS_LABEL(w->gobj()) && w->get_ancestor(DeskHover::get_type()) != nullptr;
         })) {
      const std::string text = dynamic_cast<Gtk::Label*>(w)->get_text();
      if (std::find(names.begin(), names.end(), text) != names.end()) out.push_back(text);
    }
    return out;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return order().size() == 3; }, 20000));
  t.settle();
  ASSERT_EQ(order(), names);
  auto* hotels =
      dynamic_cast<DeskHover*>(t.findShown(names[1])->get_ancestor(DeskHover::get_type()));
  ASSERT_NE(hotels, nullptr);
  test::ServerPointer pointer(t);
  pointer.moveOnto(hotels);
  ASSERT_TRUE(t.pumpUntil([&] { return hotels->hovered(); }, 5000));

  // Hydro power rises most: the rows keep their order and show the new change.
  list[2].perChange = 2.5;
  sectors->show(list);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(DeskFormat::percent(2.5)); }, 5000));
  t.settle();
  EXPECT_EQ(order(), names);
  EXPECT_TRUE(hotels->hovered());

  // The pointer leaves the list: a moment later, the new order.
  pointer.moveOnto(t.findShown("Top gainers"));
  t.pump();
  t.advance(RestHold::kAfterLeave);
  const std::vector<std::string> now{names[2], names[0], names[1]};
  EXPECT_TRUE(t.pumpUntil([&] { return order() == now; }, 5000));
}

// The sector chosen in a side pane scrolled down: choosing it keeps the pane where it was, and a
// push that reorders the sectors while the pointer is elsewhere moves the rows shown, so the
// chosen row keeps its widget, its choice and the keyboard focus, and the pane scrolls with it:
// it stays where it was in view.
TEST(DeskLiveSectorPage, TheChosenSectorKeepsItsPlaceInTheScrolledPane) {
  test::HandList<SectorsNotifier, IndexListPtr>* sectors = nullptr;
  test::HandIndices* indices = nullptr;
  test::HandStocks* stocks = nullptr;
  MarketIndexModel nepse;
  nepse.id = 58;
  nepse.index = "NEPSE";
  nepse.currentValue = 2790.5;
  nepse.perChange = 20;
  // Twenty-four sectors, each a point below the one before: the pane shows them in that order,
  // under NEPSE, and scrolls (the test's window grows to the page's least height, which its
  // summary strip, taking further lines at the page's least width, makes taller than 520 px).
  std::vector<MarketIndexModel> list;
  std::vector<std::string> names;
  for (int i = 0; i < 24; ++i) {
    list.push_back(sector(60 + i, "Sector " + std::to_string(i), 10 - i));
    names.push_back(deskSectorName(list.back().index));
  }
  // A sector's boards load from the backend, under rows that stand in for them meanwhile.
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 520, .dark = true});
  t.mountPage(std::make_unique<LiveNepseSectorPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend)),
               sectorsProvider.overrideWith(test::hand(sectors, list)),
               marketIndicesProvider.overrideWith(
                   test::hand(indices, std::vector<MarketIndexModel>{nepse})),
               stockProvider.overrideWith(test::hand(stocks, std::vector<StockModel>{}))});
  // A sector's row (its name is the summary's title too once it is chosen).
  auto row = [&](const std::string& name) -> DeskHover* {
    for (Gtk::Widget* w : t.findAll([&](Gtk::Widget* w) {
           auto* label = dynamic_cast<Gtk::Label*>(w);
           return label != nullptr && label->get_text() == name &&
                  w->get_ancestor(DeskHover::get_type()) != nullptr;
         })) {
      return dynamic_cast<DeskHover*>(w->get_ancestor(DeskHover::get_type()));
    }
    return nullptr;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return row(names.back()) != nullptr; }, 20000));
  t.settle();
  auto* pane = dynamic_cast<Gtk::ScrolledWindow*>(
      row(names.front())->get_ancestor(Gtk::ScrolledWindow::get_type()));
  ASSERT_NE(pane, nullptr);
  auto adj = pane->get_vadjustment();
  ASSERT_GT(adj->get_upper() - adj->get_page_size(), 200);
  // Where a row lies in the pane's view.
  auto inView = [&](Gtk::Widget* w) {
    int x = 0, y = 0;
    EXPECT_TRUE(w->translate_coordinates(*pane, 0, 0, x, y));
    return y;
  };
  const int pitch = inView(row(names[1])) - inView(row(names[0]));
  ASSERT_GT(pitch, 20);
  adj->set_value(200);
  t.settle();
  DeskHover* chosen = row(names[12]);
  ASSERT_NE(chosen, nullptr);
  const int at = inView(chosen);
  ASSERT_GT(at, 0);
  ASSERT_LT(at, adj->get_page_size());
  test::ServerPointer pointer(t);
  pointer.moveOnto(chosen);
  pointer.click();
  ASSERT_TRUE(t.pumpUntil([&] { return row(names[12]) && row(names[12])->options().selected; }));
  t.settle();
  EXPECT_EQ(adj->get_value(), 200);
  ASSERT_EQ(row(names[12]), chosen);
  EXPECT_EQ(inView(chosen), at);
  chosen->grab_focus();
  // The pointer away from the list, so nothing holds its order.
  pointer.moveOnto(t.findShown("Top gainers"));
  t.settle();
  t.advance(RestHold::kAfterLeave);

  // It rises four places: the rows move, the pane with it.
  list[12].perChange = 10 - 8 + 0.5;
  sectors->show(list);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(DeskFormat::percent(2.5)); }, 5000));
  t.settle();
  ASSERT_EQ(row(names[12]), chosen);
  EXPECT_TRUE(chosen->options().selected);
  EXPECT_TRUE(chosen->has_focus());
  EXPECT_EQ(adj->get_value(), 200 - 4 * pitch);
  EXPECT_EQ(inView(chosen), at);
  // It is the ninth sector now, under NEPSE.
  EXPECT_LT(inView(row(names[7])), at);
  EXPECT_GT(inView(row(names[8])), at);
}

StockModel moving(const std::string& symbol, double ltp, double percent) {
  StockModel s;
  s.symbol = symbol;
  s.ltp = ltp;
  s.changePercent = percent;
  s.change = ltp * percent / 100;
  s.totalTradeQuantity = 1000;
  s.totalTradeValue = ltp * 1000;
  return s;
}

// A push changes the summary strip's figures and the boards' rows where they are: the strip,
// its texts and each board's table stay, so a press or a hover on them outlives the push.
TEST(DeskLiveSectorPage, PushesReachTheStripAndTheBoardsShown) {
  test::HandStocks* stocks = nullptr;
  test::HandIndices* indices = nullptr;
  test::HandList<SectorsNotifier, IndexListPtr>* sectors = nullptr;
  MarketIndexModel nepse;
  nepse.id = 58;
  nepse.index = "NEPSE";
  nepse.currentValue = 2790.5;
  nepse.change = -4;
  nepse.perChange = -0.14;
  const std::vector<StockModel> first{moving("AAA", 500, 2), moving("BBB", 300, -1)};
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<LiveNepseSectorPage>(),
              {stockProvider.overrideWith(test::hand(stocks, first)),
               marketIndicesProvider.overrideWith(
                   test::hand(indices, std::vector<MarketIndexModel>{nepse})),
               sectorsProvider.overrideWith(test::hand(sectors, std::vector<MarketIndexModel>{}))});
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return t.find("live-sector-summary") != nullptr && board(t, "gainers") != nullptr &&
               t.hasText(DeskFormat::price(2790.5));
      },
      20000));
  t.settle();
  Gtk::Widget* strip = t.find("live-sector-summary");
  Gtk::Widget* value = t.findShown(DeskFormat::price(2790.5));
  Gtk::Widget* breadth = t.findShown("1 up");
  DeskMarketTableView* gainers = board(t, "gainers");
  DeskMarketTableView* turnover = board(t, "turnover");

  nepse.currentValue = 2801.25;
  nepse.change = 6.75;
  nepse.perChange = 0.24;
  indices->show({nepse});
  stocks->show({moving("AAA", 510, 4), moving("BBB", 310, 2.5)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(DeskFormat::price(2801.25)); }, 5000));
  t.settle();
  EXPECT_EQ(t.find("live-sector-summary"), strip);
  EXPECT_EQ(t.findShown(DeskFormat::price(2801.25)), value);
  EXPECT_EQ(t.findShown("2 up"), breadth);
  EXPECT_EQ(board(t, "gainers"), gainers);
  EXPECT_EQ(board(t, "turnover"), turnover);
  EXPECT_EQ(gainers->keys(), (std::vector<std::string>{"AAA", "BBB"}));
  EXPECT_TRUE(t.hasText(DeskFormat::price(510)));
}

// A board's row that leaves it from under the resting pointer (a gainer whose price fell) stays
// in its place, as last shown, through further pushes: the row pointed at is the one a click
// opens. Once the pointer has left, the board shows the push's rows alone.
TEST(DeskLiveSectorPage, ARowLeavingABoardStaysUnderTheRestingPointer) {
  test::HandStocks* stocks = nullptr;
  test::HandList<SectorsNotifier, IndexListPtr>* sectors = nullptr;
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<LiveNepseSectorPage>(),
              {stockProvider.overrideWith(test::hand(
                   stocks, std::vector<StockModel>{moving("AAA", 500, 3), moving("BBB", 300, 2),
                                                   moving("CCC", 200, 1)})),
               sectorsProvider.overrideWith(test::hand(sectors, std::vector<MarketIndexModel>{}))});
  ASSERT_TRUE(t.pumpUntil(
      [&] { return board(t, "gainers") != nullptr && board(t, "gainers")->keys().size() == 3; },
      20000));
  t.settle();
  test::ServerPointer pointer(t);
  pointer.moveOnto(t.findShown("BBB"));
  t.pump();
  // BBB falls: no longer a gainer; then CCC overtakes AAA.
  stocks->show({moving("AAA", 505, 3.5), moving("BBB", 290, -1), moving("CCC", 202, 1.5)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(DeskFormat::price(505)); }, 5000));
  stocks->show({moving("AAA", 506, 3.6), moving("BBB", 280, -2), moving("CCC", 230, 9)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(DeskFormat::price(230)); }, 5000));
  t.settle();
  EXPECT_EQ(board(t, "gainers")->shownKeys(), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
  // The losers' board has it too, with its fall.
  EXPECT_NE(std::ranges::find(board(t, "losers")->keys(), "BBB"), board(t, "losers")->keys().end());

  pointer.moveOnto(t.findShown("Live NEPSE by Sector"));
  t.pump();
  t.advance(RestHold::kAfterLeave);
  EXPECT_TRUE(t.pumpUntil(
      [&] {
        return board(t, "gainers")->shownKeys() == std::vector<std::string>{"CCC", "AAA"};
      },
      5000));
}

// Every layout of the boards the page puts on screen, in order (true: the grid), as the toolkit
// maps them: a layout shown for one frame and taken back counts too. (The losers' board shows
// beside the gainers' only in the grid while no other tab is chosen.)
class LayoutsShown {
 public:
  LayoutsShown() {
    signal_ = g_signal_lookup("map", GTK_TYPE_WIDGET);
    hook_ = g_signal_add_emission_hook(signal_, 0, &LayoutsShown::mapped, this, nullptr);
  }
  ~LayoutsShown() { g_signal_remove_emission_hook(signal_, hook_); }
  LayoutsShown(const LayoutsShown&) = delete;
  LayoutsShown& operator=(const LayoutsShown&) = delete;
  const std::vector<bool>& grids() const { return grids_; }

 private:
  static gboolean mapped(GSignalInvocationHint*, guint, const GValue* params, gpointer self) {
    auto* w = GTK_WIDGET(g_value_get_object(&params[0]));
    const std::string name = gtk_widget_get_name(w);
    auto& grids = static_cast<LayoutsShown*>(self)->grids_;
    if (name == "live-sector-board-losers") grids.push_back(true);
    if (name == "live-sector-tabs") grids.push_back(false);
    return TRUE;
  }
  guint signal_ = 0;
  gulong hook_ = 0;
  std::vector<bool> grids_;
};

// The boards' layout follows the room the page area gives them, from the first build on:
// around the line between the grid and one tabbed board, the page shows the layout its width
// asks for at once, and keeps it, the same tables in the same places, through pushes of new
// rows and figures.
TEST(DeskLiveSectorPage, TheBoardsKeepTheirLayoutThroughPushesAtTheLine) {
  // The side pane (264 px), its handle (5 px) and the body's padding (40 px) leave the boards
  // 309 px less than the window: 1069 px is the first window with room for the grid.
  struct Case {
    int window;
    bool grid;
  };
  for (const Case& c : {Case{1060, false}, Case{1066, false}, Case{1068, false}, Case{1069, true},
                        Case{1070, true}, Case{1080, true}}) {
    SCOPED_TRACE(c.window);
    test::HandStocks* stocks = nullptr;
    test::HandIndices* indices = nullptr;
    test::HandList<SectorsNotifier, IndexListPtr>* sectors = nullptr;
    MarketIndexModel nepse;
    nepse.id = 58;
    nepse.index = "NEPSE";
    nepse.currentValue = 2790.5;
    nepse.perChange = 0.1;
    std::vector<StockModel> rows;
    for (int i = 0; i < 12; ++i) {
      rows.push_back(moving("S" + std::to_string(100 + i), 400 + 10 * i, 3 - 0.5 * i));
    }
    test::UiTester t({.width = c.window, .height = 800, .dark = false});
    const LayoutsShown shown;
    t.mountPage(
        std::make_unique<LiveNepseSectorPage>(),
        {stockProvider.overrideWith(test::hand(stocks, rows)),
         marketIndicesProvider.overrideWith(
             test::hand(indices, std::vector<MarketIndexModel>{nepse})),
         sectorsProvider.overrideWith(test::hand(sectors, std::vector<MarketIndexModel>{}))});
    ASSERT_TRUE(t.pumpUntil(
        [&] { return board(t, "gainers") != nullptr && t.hasText(DeskFormat::price(2790.5)); },
        20000));
    t.settle();
    DeskMarketTableView* gainers = board(t, "gainers");
    ASSERT_NE(gainers, nullptr);
    const Gtk::Allocation at = gainers->get_allocation();
    for (int push = 1; push <= 4; ++push) {
      SCOPED_TRACE(push);
      for (auto& s : rows) s = moving(s.symbol, s.ltp + 1, s.changePercent + (push % 2 ? 1 : -1));
      std::rotate(rows.begin(), rows.begin() + 1, rows.end());
      stocks->show(rows);
      nepse.currentValue += 1;
      indices->show({nepse});
      const std::string price = DeskFormat::price(nepse.currentValue);
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(price); }, 5000));
      t.advance(milliseconds(1000));
      t.settle();
      EXPECT_EQ(t.find("live-sector-tabs") == nullptr, c.grid);
      EXPECT_EQ(board(t, "gainers"), gainers);
      EXPECT_EQ(gainers->get_allocation().get_x(), at.get_x());
      EXPECT_EQ(gainers->get_allocation().get_y(), at.get_y());
      EXPECT_EQ(gainers->get_allocation().get_width(), at.get_width());
    }
    // One layout from the first frame on.
    ASSERT_FALSE(shown.grids().empty());
    EXPECT_EQ(shown.grids(), std::vector<bool>(shown.grids().size(), c.grid));
  }
}

}  // namespace
}  // namespace veltaro
