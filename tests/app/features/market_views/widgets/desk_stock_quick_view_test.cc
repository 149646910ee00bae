#include "app/features/market_views/widgets/desk_stock_quick_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class InspectorPage : public ui::Page {
 public:
  explicit InspectorPage(std::string symbol) : symbol_(std::move(symbol)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::column({DeskStockQuickView{.symbol = symbol_,
                                          .extra = ui::text("Why it was picked"),
                                          .extraTitle = "SIGNAL",
                                          .onClose = [] {}}
                           .build(ctx),
                       DeskStockQuoteStrip{.symbol = symbol_}.build(ctx)});
  }

 private:
  std::string symbol_;
};

StockModel nabil(bool withTrades) {
  StockModel s;
  s.symbol = "NABIL";
  s.companyName = "Nabil Bank Limited";
  s.sectorName = "Commercial Banks";
  s.ltp = 512.4;
  s.change = 9.2;
  s.changePercent = 1.83;
  s.fiftyTwoWeekHigh = 600;
  s.fiftyTwoWeekLow = withTrades ? 400 : 600;
  if (withTrades) s.totalTrades = 4321;
  return s;
}

class FixedSummary : public MarketSummaryStreamNotifier {
 public:
  explicit FixedSummary(std::string status) : status_(std::move(status)) {}
  std::optional<MarketSummary> build() override {
    MarketSummary summary;
    summary.marketStatus = status_;
    return summary;
  }

 private:
  std::string status_;
};

Override market(std::string status) {
  return marketSummaryStreamProvider.overrideWith(
      [status] { return std::make_unique<FixedSummary>(status); });
}

Override liveStocks(std::vector<StockModel> list) {
  return deskLiveStockProvider.overrideWith(
      [list](Ref&, const std::string& symbol) { return deskFindLiveStock(list, symbol); });
}

TEST(DeskStockQuickViewTest, FollowsTheLiveStockOfTheSymbolAsTyped) {
  test::UiTester t({.width = 420, .height = 900});
  t.mountPage(std::make_unique<InspectorPage>("nabil"),
              {liveStocks({nabil(true)}), market("open")});
  EXPECT_TRUE(t.hasText("nabil"));  // shown as passed
  EXPECT_TRUE(t.hasText("Nabil Bank Limited"));
  EXPECT_TRUE(t.hasText("512.40"));
  EXPECT_TRUE(t.hasText("Banks") || t.hasText("Commercial Banks"));
  EXPECT_TRUE(t.hasText("Open stock"));
  EXPECT_TRUE(t.hasText("SIGNAL"));
  EXPECT_TRUE(t.hasText("Trades"));  // seven key figures
  EXPECT_TRUE(t.hasText("52W range"));
  EXPECT_NE(t.find("quick-view-live"), nullptr);  // the market is open
  t.screenshot("desk_quick_view_dark");
  t.setDark(false);
  t.screenshot("desk_quick_view_light");
}

TEST(DeskStockQuickViewTest, WithoutTheStockOnlyTheHeaderAndActionsShow) {
  test::UiTester t({.width = 420, .height = 900});
  t.mountPage(std::make_unique<InspectorPage>("XYZ"),
              {liveStocks({nabil(false)}), market("closed")});
  EXPECT_TRUE(t.hasText("XYZ"));
  EXPECT_TRUE(t.hasText("Open stock"));
  EXPECT_FALSE(t.hasText("Open"));
  EXPECT_FALSE(t.hasText("52W range"));

  test::UiTester u({.width = 420, .height = 900});
  u.mountPage(std::make_unique<InspectorPage>("NABIL"),
              {liveStocks({nabil(false)}), market("pre-open")});
  EXPECT_TRUE(u.hasText("Turnover"));
  EXPECT_EQ(u.find("quick-view-live"), nullptr);  // not open: no live dot
  EXPECT_FALSE(u.hasText("Trades"));              // six key figures
  EXPECT_FALSE(u.hasText("52W range"));           // high equals low
}

class StripPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return DeskStockQuoteStrip{.symbol = "NABIL"}.build(ctx);
  }
};

// In a place narrower than the strip the name is shortened; the price is never cut.
TEST(DeskStockQuickViewTest, ANarrowQuoteStripShortensTheNameNotThePrice) {
  test::UiTester t({.width = 240, .height = 400});
  t.mountPage(std::make_unique<StripPage>(), {liveStocks({nabil(true)}), market("open")});
  t.settle();
  Gtk::Widget* price = t.findShown("512.40");
  ASSERT_NE(price, nullptr);
  int least = 0, natural = 0;
  price->get_preferred_width(least, natural);
  EXPECT_GE(price->get_allocated_width(), natural);
}

class SwitchingPage : public ui::Page {
 public:
  std::string symbol = "NABIL";
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return DeskStockQuickView{.symbol = symbol}.build(ctx);
  }
};

// Each inspector shown tells its pane its symbol once, after the frame; a new one on the stock
// handed on last tells it again (a linked chart may have been moved by hand since).
TEST(DeskStockQuickViewTest, TellsTheLinkedPaneEachInspectorsSymbolOnceAfterTheFrame) {
  test::UiTester t({.width = 420, .height = 900});
  auto owned = std::make_unique<SwitchingPage>();
  SwitchingPage* page = owned.get();
  ui::PageHost& host = t.mountPage(std::move(owned), {liveStocks({nabil(true)}), market("open")});
  std::vector<std::string> told;
  DeskWorkspaceLink::attach(&host, [&](const std::string& s) {
    told.push_back(s);
    return true;
  });
  page->setState();
  ASSERT_TRUE(t.pumpUntil([&] { return !told.empty(); }));
  t.settle();
  EXPECT_EQ(told.size(), 1u);  // once, not once a frame
  page->setState();            // the same stock opened again
  ASSERT_TRUE(t.pumpUntil([&] { return told.size() == 2; }));
  page->setState([&] { page->symbol = "HIDCL"; });
  ASSERT_TRUE(t.pumpUntil([&] { return told.size() == 3; }));
  EXPECT_EQ(told, (std::vector<std::string>{"NABIL", "NABIL", "HIDCL"}));
}

// A pane that is not linked hands nothing on; once linked, the same stock reaches the group.
TEST(DeskStockQuickViewTest, ASymbolAnUnlinkedPaneKeptIsHandedOnOnceLinked) {
  test::UiTester t({.width = 420, .height = 900});
  auto owned = std::make_unique<SwitchingPage>();
  SwitchingPage* page = owned.get();
  ui::PageHost& host = t.mountPage(std::move(owned), {liveStocks({nabil(true)}), market("open")});
  bool linked = false;
  int asked = 0;
  std::vector<std::string> handed;
  DeskWorkspaceLink::attach(&host, [&](const std::string& s) {
    ++asked;
    if (linked) handed.push_back(s);
    return linked;
  });
  page->setState();
  ASSERT_TRUE(t.pumpUntil([&] { return asked == 1; }));
  linked = true;
  page->setState();
  ASSERT_TRUE(t.pumpUntil([&] { return handed.size() == 1; }));
  EXPECT_EQ(handed, std::vector<std::string>{"NABIL"});
  EXPECT_EQ(asked, 2);
}

// Outside every pane, only a quick view on a dialog reaches the open workspace page, once per
// dialog; on the page itself, or with no workspace page open, nothing is handed on.
TEST(DeskStockQuickViewTest, OutsidePanesOnlyADialogReachesTheWorkspacePage) {
  test::UiTester t({.width = 1280, .height = 900});
  ui::PageHost& host =
      t.mountPage(std::make_unique<SwitchingPage>(), {liveStocks({nabil(true)}), market("open")});
  std::vector<std::string> handed;
  auto ambient =
      std::make_shared<std::function<bool(const std::string&)>>([&](const std::string& s) {
        handed.push_back(s);
        return true;
      });
  deskWorkspaceAmbient().hold(ambient);
  ProviderContainer* container = &t.container();
  auto openDialog = [&](const std::string& symbol) {
    return host.overlay().showDialog([container, symbol](ui::ModalRef) -> Gtk::Widget* {
      ui::BuildContext root(container, nullptr, nullptr, nullptr);
      return ui::named(DeskStockQuickView{.symbol = symbol}.build(root), "dialog-view");
    });
  };
  t.settle();
  EXPECT_TRUE(handed.empty());  // the quick view on the page

  ui::ModalRef first = openDialog("NABIL");
  ASSERT_TRUE(t.pumpUntil([&] { return handed.size() == 1; }));
  first.close();
  ui::ModalRef again = openDialog("NABIL");  // the symbol handed on last goes on again
  ASSERT_TRUE(t.pumpUntil([&] { return handed.size() == 2; }));
  again.close();
  ui::ModalRef other = openDialog("HIDCL");
  ASSERT_TRUE(t.pumpUntil([&] { return handed.size() == 3; }));
  other.close();
  EXPECT_EQ(handed, (std::vector<std::string>{"NABIL", "NABIL", "HIDCL"}));

  deskWorkspaceAmbient().release(ambient);
  ui::ModalRef closedPage = openDialog("NABIL");
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("dialog-view") != nullptr; }));
  t.settle();
  closedPage.close();
  EXPECT_EQ(handed.size(), 3u);

  // A page closing after a newer one opened leaves the newer one's publisher in place.
  auto newer = std::make_shared<std::function<bool(const std::string&)>>(
      [](const std::string&) { return true; });
  deskWorkspaceAmbient().hold(ambient);
  deskWorkspaceAmbient().hold(newer);
  deskWorkspaceAmbient().release(ambient);
  EXPECT_EQ(deskWorkspaceAmbient().publisher(), newer);
  deskWorkspaceAmbient().release(newer);
}

// "Open stock" in a quick look shown in a dialog (every list's row preview) closes the dialog,
// so the stock page it opened is not left under it; a quick look on the page stays.
TEST(DeskStockQuickViewTest, OpenStockClosesTheDialogAroundItOnly) {
  auto& hooks = DeskStockInspectorHooks::instance();
  const auto saved = hooks.openStock;
  std::vector<std::string> opened;
  hooks.openStock = [&](const std::string& symbol) { opened.push_back(symbol); };
  test::UiTester t({.width = 420, .height = 900});
  ui::PageHost& host = t.mountPage(std::make_unique<InspectorPage>("NABIL"),
                                   {liveStocks({nabil(true)}), market("open")});
  ProviderContainer* container = &t.container();
  ui::ModalRef dialog = host.overlay().showDialog([container](ui::ModalRef modal) {
    ui::BuildContext root(container, nullptr, nullptr, nullptr);
    return ui::named(
        DeskStockQuickView{.symbol = "HIDCL", .onClose = [modal] { modal.close(); }}.build(root),
        "dialog-view");
  });
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("dialog-view") != nullptr; }));
  t.settle();
  ASSERT_TRUE(t.tap("Open stock"));  // the dialog's, over the page's
  t.settle();
  EXPECT_EQ(opened, std::vector<std::string>{"HIDCL"});
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(t.find("dialog-view"), nullptr);

  ASSERT_TRUE(t.tap("Open stock"));  // the page's own
  t.settle();
  EXPECT_EQ(opened, (std::vector<std::string>{"HIDCL", "NABIL"}));
  EXPECT_TRUE(t.hasText("Why it was picked"));
  hooks.openStock = saved;
}

// A new price of the stock inspected builds nothing: the quote, the key figures and the range
// bar show it in the widgets shown.
TEST(DeskStockQuickViewTest, ANewPriceShowsInTheWidgetsShown) {
  test::UiTester t({.width = 420, .height = 900});
  test::HandStocks* stocks = nullptr;
  t.mountPage(std::make_unique<InspectorPage>("NABIL"),
              {stockProvider.overrideWith(test::hand(stocks, std::vector<StockModel>{nabil(true)})),
               deskLiveStockProvider.overrideWith([](Ref& ref, const std::string& symbol) {
                 const auto& state = ref.watch(stockProvider);
                 const StockListPtr* list = state.data();
                 return list != nullptr && *list ? deskFindLiveStock(**list, symbol)
                                                 : std::optional<StockModel>();
               }),
               market("open")});
  ASSERT_TRUE(t.pumpUntil([&] { return stocks != nullptr && t.hasText("512.40"); }));
  t.settle();
  Gtk::Widget* price = t.findShown("512.40");
  Gtk::Widget* trades = t.findShown("Trades");
  StockModel moved = nabil(true);
  moved.ltp = 498.1;
  moved.change = -5.1;
  moved.changePercent = -1.01;
  moved.totalTrades = 4400;
  {
    test::PackCounter built;
    stocks->show({moved});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("498.10"); }));
    t.settle();
    EXPECT_EQ(built.count(), 0);
  }
  EXPECT_EQ(t.findShown("498.10"), price);
  EXPECT_EQ(t.findShown("Trades"), trades);
  EXPECT_TRUE(t.hasText(DeskFormat::percent(-1.01)));
  EXPECT_TRUE(t.hasText(DeskFormat::signedValue(-5.1)));
  EXPECT_FALSE(t.hasText("512.40"));
  EXPECT_NE(t.find("quick-view-live"), nullptr);
}

// A pane that follows the row a search leaves first keeps its quick view: another stock shows in
// the widgets shown (a figure it lacks hides its row), its own block too where it has the shape
// of the one shown; a block of another shape takes the place of the one shown.
class FollowingPage : public ui::Page {
 public:
  ui::Observable<std::string> symbol{std::string("NABIL")};
  ui::Observable<int> reasons{1};  // the lines of the page's own block
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::consumer(ctx, [this](ui::BuildContext& c) {
      const std::string s = c.watch(symbol);
      ui::Children lines;
      for (int i = 0; i < c.watch(reasons); ++i)
        lines.push_back(ui::text("Picked for " + s + " " + std::to_string(i + 1)));
      return ui::named(held_.in(c, DeskStockQuickView{.symbol = s,
                                                      .extra = ui::column(lines),
                                                      .extraTitle = "WHY " + s}),
                       "following-view");
    });
  }

 private:
  DeskHeldQuickView held_;
};

TEST(DeskStockQuickViewTest, AHeldViewShowsAnotherStockInTheWidgetsShown) {
  StockModel hidcl;
  hidcl.symbol = "HIDCL";
  hidcl.companyName = "Hydroelectricity Investment";
  hidcl.sectorName = "Hydro Power";
  hidcl.ltp = 201.5;
  hidcl.change = -2.5;
  hidcl.changePercent = -1.23;  // no trades counted, no 52-week range
  test::UiTester t({.width = 420, .height = 1200});
  auto owned = std::make_unique<FollowingPage>();
  FollowingPage* page = owned.get();
  ui::PageHost& host =
      t.mountPage(std::move(owned), {liveStocks({nabil(true), hidcl}), market("open")});
  std::vector<std::string> told;
  DeskWorkspaceLink::attach(&host, [&](const std::string& s) {
    told.push_back(s);
    return true;
  });
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Trades"); }));
  t.settle();
  Gtk::Widget* view = t.find("following-view");
  Gtk::Widget* name = t.find("quick-view-name");
  Gtk::Widget* price = t.findShown("512.40");
  Gtk::Widget* reason = t.findShown("Picked for NABIL 1");
  ASSERT_NE(reason, nullptr);

  page->symbol.set("HIDCL");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Hydroelectricity Investment"); }));
  t.settle();
  EXPECT_EQ(t.find("following-view"), view);
  EXPECT_EQ(t.find("quick-view-name"), name);
  EXPECT_EQ(t.findShown("201.50"), price);
  EXPECT_EQ(t.findShown("Picked for HIDCL 1"), reason);
  for (const char* text : {"HIDCL", "WHY HIDCL", "Turnover"}) EXPECT_TRUE(t.hasText(text)) << text;
  for (const char* text : {"NABIL", "Nabil Bank Limited", "512.40", "Trades", "52W range"})
    EXPECT_FALSE(t.hasText(text)) << text;
  // The pane around it (linked once the view was shown) hears of the stock shown now.
  EXPECT_TRUE(t.pumpUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told, std::vector<std::string>{"HIDCL"});

  page->reasons.set(2);  // another shape of the page's block
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Picked for HIDCL 2"); }));
  EXPECT_EQ(t.find("following-view"), view);
  EXPECT_TRUE(t.hasText("Picked for HIDCL 1"));

  page->symbol.set("NABIL");  // the figures it lacked show again
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Trades") && t.hasText("52W range"); }));
  EXPECT_EQ(t.find("following-view"), view);
  EXPECT_TRUE(t.hasText("512.40"));
  EXPECT_TRUE(t.hasText("Picked for NABIL 2"));
}

}  // namespace
}  // namespace veltaro
