// The smart-money tools' frame takes live prices, a search and a pick into the table shown: its
// rows, cells and selection change in place, its sort and scroll stay, and its summary strip is
// left alone. The quick view's lists and facts change in place for another row.
#include "app/features/desk_smart_money/widgets/sm_tool_page.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <chrono>
#include <functional>

#include "app/core/ui/patch.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/desk_smart_money/widgets/sm_cells.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct SmHolding {
  std::string symbol;
  double units = 0;
  bool operator==(const SmHolding&) const = default;
};

// A stock list the test moves by hand: every stock at `ltp`.
class SmPricedStocks : public StockNotifier {
 public:
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
  void show(const std::vector<std::string>& symbols, double ltp) {
    std::vector<StockModel> list;
    for (const auto& symbol : symbols) {
      StockModel s;
      s.symbol = symbol;
      s.ltp = ltp;
      list.push_back(s);
    }
    setState(AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::move(list))));
  }
};

class SmHoldingsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override {
    SmToolFields<SmHolding> f;
    f.title = "Holdings";
    for (int i = 0; i < 40; ++i) f.rows.push_back({"S" + std::to_string(i), 100.0 + i});
    f.columnsFor = [sectorFrom = sectorFrom](double width, const SmStocksPtr& stocks) {
      std::vector<DeskColumn<SmHolding>> out;
      // A wide table shows one more column first.
      if (width >= sectorFrom) {
        out.push_back({.label = "Sector",
                       .sortKey = [](const SmHolding&) { return DeskSortKey{std::string("Bank")}; },
                       .cell = [](const SmHolding&) -> Gtk::Widget* { return ui::text("Bank"); }});
      }
      std::vector<DeskColumn<SmHolding>> rest{
          {.label = "Stock",
           .flex = 2,
           .sortKey = [](const SmHolding& h) { return DeskSortKey{h.symbol}; },
           .cell = [](const SmHolding& h) -> Gtk::Widget* { return ui::text(h.symbol); }},
          {.label = "Units",
           .numeric = true,
           .sortKey = [](const SmHolding& h) { return DeskSortKey{h.units}; },
           .cell = [](const SmHolding& h) -> Gtk::Widget* {
             return ui::text(DeskFormat::whole(h.units));
           }},
          {.label = "LTP", .numeric = true, .cell = [stocks](const SmHolding& h) -> Gtk::Widget* {
             const StockModel* s = smStockOf(*stocks, h.symbol);
             return ui::text(s ? DeskFormat::price(s->ltp) : "-");
           }}};
      out.insert(out.end(), rest.begin(), rest.end());
      return out;
    };
    f.keyOf = [](const SmHolding& h) { return h.symbol; };
    f.symbolOf = [](const SmHolding& h) { return h.symbol; };
    f.countLabel = [](std::size_t shown, std::size_t) { return std::to_string(shown) + " held"; };
    f.emptyLabel = "Nothing held";
    f.summary = [] {
      return ui::named(smStatStrip({DeskStat{.label = "Stocks", .value = "40"}}), "sm-summary");
    };
    return frame.build(ctx, std::move(f));
  }
  SmToolPage<SmHolding> frame;
  double sectorFrom = 1e9;  // the table width from which the first column shows
};

DeskTableView* smTableOf(test::UiTester& t) {
  auto found = t.findAll([](Gtk::Widget* w) {
    return w->get_name() == "sm-table" && dynamic_cast<DeskTableView*>(w) != nullptr &&
           w->get_mapped();
  });
  return found.size() == 1 ? dynamic_cast<DeskTableView*>(found.front()) : nullptr;
}

TEST(SmToolPageTest, PricesASearchAndAPickReachTheTableShown) {
  test::UiTester t({.width = 1280, .height = 800, .dark = true});
  SmPricedStocks* stocks = nullptr;
  auto owned = std::make_unique<SmHoldingsPage>();
  SmHoldingsPage* page = owned.get();
  t.mountPage(std::move(owned), {stockProvider.overrideWith([&] {
                auto n = std::make_unique<SmPricedStocks>();
                stocks = n.get();
                return n;
              })});
  std::vector<std::string> symbols;
  for (int i = 0; i < 40; ++i) symbols.push_back("S" + std::to_string(i));
  ASSERT_TRUE(t.pumpUntil([&] { return stocks != nullptr; }));
  stocks->show(symbols, 500);
  ASSERT_TRUE(t.pumpUntil([&] { return smTableOf(t) != nullptr && t.hasText("500.00"); }));
  ASSERT_TRUE(t.tap("Units"));  // most units first: S39 on top
  ASSERT_TRUE(t.tap("S37"));
  t.settle();
  DeskTableView* table = smTableOf(t);
  table->list()->get_vadjustment()->set_value(40);
  t.settle();
  EXPECT_EQ(page->frame.selectedKey(), "S37");
  const DeskTableSortState mostFirst{1, false};
  // The summary strip holds figures of the rows alone: a push leaves it as it is.
  Gtk::Widget* summary = t.find("sm-summary");
  ASSERT_NE(summary, nullptr);
  const auto expectPlace = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(t.find("sm-summary"), summary);
    EXPECT_EQ(smTableOf(t), table);
    EXPECT_EQ(table->sortState(), mostFirst);
    EXPECT_EQ(table->list()->get_vadjustment()->get_value(), 40);
  };

  stocks->show(symbols, 512.5);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("512.50"); }));
  EXPECT_FALSE(t.hasText("500.00"));
  expectPlace("a push");

  ASSERT_TRUE(t.tap("S36"));
  t.settle();
  EXPECT_EQ(page->frame.selectedKey(), "S36");
  expectPlace("another pick");

  // A search narrows the rows shown in place; one that finds nothing says what it looked for.
  ASSERT_TRUE(t.enter("sm-search", "S3"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("S20"); }));
  EXPECT_EQ(smTableOf(t), table);
  EXPECT_TRUE(t.hasText("S36"));
  // The same table says so, and names each new query in place: a keystroke builds no table.
  ASSERT_TRUE(t.enter("sm-search", "zz"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(smEmptyTitle("Nothing held", "zz")); }));
  EXPECT_EQ(smTableOf(t), table);
  ASSERT_TRUE(t.enter("sm-search", "zzq"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(smEmptyTitle("Nothing held", "zzq")); }));
  EXPECT_FALSE(t.hasText(smEmptyTitle("Nothing held", "zz")));
  EXPECT_EQ(smTableOf(t), table);
  ASSERT_TRUE(t.enter("sm-search", "S3"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("S36"); }));
  EXPECT_EQ(smTableOf(t), table);
}

// A table narrowed or widened past a width where its columns change keeps the person's sort on
// the same column (found by its title) and the rows in that order.
TEST(SmToolPageTest, TheSortFollowsItsColumnWhenTheColumnsChangeWithTheWidth) {
  test::UiTester t({.width = 1280, .height = 800});
  auto owned = std::make_unique<SmHoldingsPage>();
  SmHoldingsPage* page = owned.get();
  page->sectorFrom = 600;
  t.mountPage(std::move(owned));
  ASSERT_TRUE(t.pumpUntil([&] { return smTableOf(t) != nullptr && t.hasText("Sector"); }));
  ASSERT_TRUE(t.tap("Units"));
  ASSERT_TRUE(t.tap("Units"));  // fewest first: S0 on top
  t.settle();
  ASSERT_EQ(smTableOf(t)->sortState(), (DeskTableSortState{2, true}));
  const auto expectSort = [&](const char* step, int column) {
    SCOPED_TRACE(step);
    DeskTableView* table = smTableOf(t);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->sortState(), (DeskTableSortState{column, true}));
    EXPECT_EQ(table->shownRows().front(), 0u);
  };
  t.resize(520, 800);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Sector"); }));
  t.settle();
  expectSort("narrower, without the first column", 1);
  t.resize(1280, 800);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sector"); }));
  t.settle();
  expectSort("wide again", 2);
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

// A quick view that follows another row (a key in the search moves the first match) shows lists
// and facts of other lengths in the widgets it has: what a row lacks is hidden, not taken out.
// The broker cells name their broker on a rest of their own (500 ms for one broker, 400 ms for
// a pair), on the app's clock; a cell patched for another broker names the new one.
TEST(SmQuickViewParts, BrokerCellsTipAfterTheirDelayAndFollowAPatch) {
  test::UiTester t({.width = 400, .height = 300});
  // The text of the tip shown, "" while none is.
  auto tipText = [&]() -> std::string {
    Gtk::Widget* tip = t.find("desk-hover-tooltip");
    if (tip == nullptr || !tip->get_visible()) return "";
    std::function<std::string(Gtk::Widget*)> labelIn = [&](Gtk::Widget* w) -> std::string {
      if (auto* l = dynamic_cast<Gtk::Label*>(w)) return l->get_text();
      if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : box->get_children()) {
          if (std::string text = labelIn(child); !text.empty()) return text;
        }
      }
      return "";
    };
    return labelIn(tip);
  };
  auto rest = [&](Gtk::Widget* cell, int ms) {
    GdkEvent* e = gdk_event_new(GDK_ENTER_NOTIFY);
    e->crossing.window = static_cast<GdkWindow*>(g_object_ref(cell->get_window()->gobj()));
    e->crossing.send_event = TRUE;
    cell->event(e);
    gdk_event_free(e);
    t.advance(std::chrono::milliseconds(ms));
    t.pump();
  };
  auto leave = [&](Gtk::Widget* cell) {
    GdkEvent* e = gdk_event_new(GDK_LEAVE_NOTIFY);
    e->crossing.window = static_cast<GdkWindow*>(g_object_ref(cell->get_window()->gobj()));
    e->crossing.send_event = TRUE;
    cell->event(e);
    gdk_event_free(e);
    t.pumpUntil([&] { return tipText().empty(); });
  };
  struct Case {
    std::function<Gtk::Widget*(bool)> cell;
    int delayMs;
    std::string before, after;
  };
  for (const Case& c :
       {Case{[](bool later) {
               return smBroker("58", later ? "Sani Securities" : "Nabil Invest Limited");
             },
             500, "Nabil Invest Limited", "Sani Securities"},
        Case{[](bool later) { return smBrokerPair("58", "", later ? "22" : "21", ""); }, 400,
             "Broker 58 \u2192 Broker 21", "Broker 58 \u2192 Broker 22"}}) {
    SCOPED_TRACE(c.before);
    Gtk::Widget* shown = c.cell(false);
    t.mount(ui::center(shown));
    t.settle();
    EXPECT_FALSE(shown->get_has_tooltip());  // not the toolkit's own, on its fixed delay
    rest(shown, c.delayMs - 1);
    EXPECT_EQ(tipText(), "");
    t.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(t.pumpUntil([&] { return !tipText().empty(); }));
    EXPECT_EQ(tipText(), c.before);
    leave(shown);
    ASSERT_TRUE(ui::patchAndFree(*shown, c.cell(true)));
    t.pump();
    rest(shown, c.delayMs);
    ASSERT_TRUE(t.pumpUntil([&] { return !tipText().empty(); }));
    EXPECT_EQ(tipText(), c.after);
    leave(shown);
  }
}

TEST(SmQuickViewParts, ListsAndFactsOfAnotherLengthChangeInPlace) {
  test::UiTester t;
  auto rows = [](int n, bool subtitles) {
    std::vector<SmMiniRow> out;
    for (int i = 0; i < n; ++i) {
      out.push_back({.title = "Broker " + std::to_string(i),
                     .tag = std::to_string(40 + i),
                     .subtitle = subtitles ? std::optional<std::string>("12 units") : std::nullopt,
                     .value = std::to_string(100 * i)});
    }
    return out;
  };
  struct Case {
    int before, after;
    bool subtitles;
  };
  for (const Case c : {Case{1, 3, false}, Case{5, 2, true}, Case{0, 4, false}, Case{3, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.before) + " rows, then " + std::to_string(c.after));
    Gtk::Widget* shown = smMiniSection("Other brokers buying", rows(c.before, c.subtitles));
    Gtk::Widget* fresh = smMiniSection("Other brokers buying", rows(c.after, !c.subtitles));
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    holder->pack_start(*shown, false, false);
    t.mount(holder);
    ASSERT_TRUE(ui::patchAndFree(*shown, fresh));
    t.pump();
    EXPECT_EQ(shown->get_visible(), c.after > 0);
    for (int i = 0; i < int(kSmMiniSlots); ++i)
      EXPECT_EQ(t.find("sm-mini-Broker " + std::to_string(i)) != nullptr, i < c.after) << i;
  }
  // A list given room for ten rows (a top ten) goes between lengths past five in place too.
  for (const Case c : {Case{7, 10, true}, Case{10, 3, false}}) {
    SCOPED_TRACE(std::to_string(c.before) + " of ten rows, then " + std::to_string(c.after));
    Gtk::Widget* shown =
        smMiniList("Top 10 buyers", rows(c.before, c.subtitles), std::string("None"), 10);
    t.mount(shown);
    ASSERT_TRUE(ui::patchAndFree(
        *shown, smMiniList("Top 10 buyers", rows(c.after, !c.subtitles), std::string("None"), 10)));
    t.pump();
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(t.find("sm-mini-Broker " + std::to_string(i)) != nullptr, i < c.after) << i;
  }
  Gtk::Widget* facts = smFacts({{.label = "Broker", .value = "42"},
                                {.label = "Avg buy", .value = "", .shown = false},
                                {.label = "Avg sell", .value = "512.50"}});
  t.mount(facts);
  ASSERT_TRUE(
      ui::patchAndFree(*facts, smFacts({{.label = "Broker", .value = "43"},
                                        {.label = "Avg buy", .value = "498.00"},
                                        {.label = "Avg sell", .value = "", .shown = false}})));
  t.pump();
  EXPECT_TRUE(t.hasText("498.00"));
  EXPECT_FALSE(t.hasText("512.50"));
}

}  // namespace
}  // namespace veltaro
