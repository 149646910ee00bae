// The desktop stock page against the sample backend: the stock screen hands over to it at
// desktop width; its header, chart and overview panels; every tab by mouse and by Ctrl+arrows
// with screenshots in both themes; the header's narrower arrangement; an unknown symbol.
#include "app/features/desk_stock/pages/desktop_stock_detail_page.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/https_cloud_functions.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/alert_views/widgets/stock_inspector_actions.h"
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"
#include "app/features/brokers/models/acc_dist_table.h"
#include "app/features/brokers/notifiers/acc_dist_notifier.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/desk_stock/kit/desk_floor_sheet.h"
#include "app/features/desk_stock/kit/desk_floor_sheet_rules.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/desk_stock/pages/stock_detail_page.h"
#include "app/features/stock_detail/repositories/market_data_services.h"
#include "app/features/stock_detail/repositories/stock_detail_service.h"
#include "tests/app/desk_kit/widgets/desk_cells_test_support.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_clients.h"
#include "tests/support/sample_backend_tokens.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class DesktopStockDetailPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { installStockInspectorActions(); }
  // A backend of its own for every test: live streams a finished test leaves open cannot hold
  // up the next one.
  void SetUp() override {
    backend = std::make_unique<test::SampleBackend>(
        std::vector<std::string>{"--market", "open", "--replay-speed", "60"});
  }

  void open(test::UiTester& t, const std::string& symbol, std::vector<Override> extra = {}) {
    std::vector<Override> overrides = test::sampleBackendClients(*backend);
    overrides.insert(overrides.end(), extra.begin(), extra.end());
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    host = Gtk::make_managed<ui::PageHost>(container.get());
    t.mount(host);
    router = std::make_unique<Router>(appRouterConfig([] { return true; }));
    router->start();
    sync = std::make_unique<RouterPageSync>(*router, *host, routePageTable());
    router->push(StockDetailRoute{.symbol = symbol}.location());
    t.pump();
  }

  // An open market's replay starts at the bell, before the session's first trades: waits until
  // the backend has traded `symbol`, so the tabs that read the day's trades once find some
  // however quickly the page comes up.
  // Until the sample backend's day holds `atLeast` trades of `symbol` (its market opens as the
  // test starts, so the first ones come one by one).
  void waitForTrades(const std::string& symbol, std::int64_t atLeast = 1) {
    httplib::Client client(backend->host(), backend->port());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto reply = client.Get("/api/floor-sheet?symbol=" + symbol);
          reply && reply->status == 200) {
        const auto body = nlohmann::json::parse(reply->body, nullptr, false);
        const auto traded = body.is_object() ? body.value("pagination", nlohmann::json::object())
                                                   .value("totalItems", std::int64_t{0})
                                             : std::int64_t{0};
        if (traded >= atLeast) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FAIL() << "the sample backend traded no " << symbol;
  }

  // PAMC's brokers tab with its first analysis in.
  void openBrokers(test::UiTester& t) {
    ASSERT_NO_FATAL_FAILURE(waitForTrades("PAMC"));
    open(t, "PAMC");
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-header") != nullptr; }, 20000));
    ASSERT_TRUE(t.tap("desk-stock-tab-Brokers"));
    ASSERT_TRUE(t.pumpUntil(
        [&] {
          const auto& a = container->read(stockBrokerAnalysisProvider("PAMC"));
          return !a.isLoading && !a.topBuyStocks.empty();
        },
        20000));
  }

  DesktopStockDetailPage* desk() {
    auto* page = dynamic_cast<StockDetailPage*>(host->top());
    return page != nullptr ? page->desktop() : nullptr;
  }

  // The host outlives the tester's window (it was mounted, not made by it): its pages go before
  // the providers they read.
  void TearDown() override {
    if (host != nullptr) host->shutdown();
    sync.reset();
    router.reset();
  }

  std::unique_ptr<test::SampleBackend> backend;
  std::unique_ptr<ProviderContainer> container;
  ui::PageHost* host = nullptr;
  std::unique_ptr<Router> router;
  std::unique_ptr<RouterPageSync> sync;
};

TEST_F(DesktopStockDetailPageTest, EveryTabByMouseAndKeys) {
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  open(t, "PAMC");
  ASSERT_NE(desk(), nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-header") != nullptr; }, 20000));
  // The overview: the header's figures, the line chart and the panels with the record's data.
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("desk-chart-l_d1") != nullptr; }, 20000));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-freshness") != nullptr; }, 20000));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Promoter shares"); }, 20000));
  EXPECT_TRUE(t.hasText("Today's trading"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("desk-order-book") != nullptr; }, 20000));
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("desk-dividends-panel") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Advanced chart"));
  EXPECT_TRUE(t.hasText("Add to portfolio"));
  // The company's dates are plain days ("Mar 15, 2023"), without the weekday.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Listed on"); }, 20000));
  const std::optional<StockDetail>* record =
      container->read(stockDetailRecordProvider("PAMC")).value();
  ASSERT_TRUE(record != nullptr && record->has_value());
  const auto& listed = (*record)->general.listingDate;
  ASSERT_TRUE(listed.has_value());
  EXPECT_TRUE(t.hasText(deskIsoDate(listed))) << deskIsoDate(listed);
  // The company's facts and its ownership stand at equal widths, 24 apart.
  {
    auto* halves = dynamic_cast<Gtk::Box*>(t.find("desk-company-halves"));
    ASSERT_NE(halves, nullptr);
    t.settle();
    const std::vector<Gtk::Widget*> sides = halves->get_children();
    ASSERT_EQ(sides.size(), 2u);
    const Gtk::Allocation facts = sides[0]->get_allocation();
    const Gtk::Allocation owners = sides[1]->get_allocation();
    EXPECT_NEAR(facts.get_width(), owners.get_width(), 1);
    EXPECT_EQ(owners.get_x() - (facts.get_x() + facts.get_width()), 24);
    EXPECT_NEAR(facts.get_width() * 2 + 24, halves->get_allocated_width(), 1);
  }

  for (int i = 0; i < kDeskStockTabCount; ++i) {
    const DeskStockTab tab = deskStockTabAt(i);
    const std::string label = deskStockTabLabel(tab);
    if (i > 0) {
      ASSERT_TRUE(t.tap("desk-stock-tab-" + label)) << label;
    }
    EXPECT_EQ(desk()->tab(), tab);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-body-" + label) != nullptr; }))
        << label;
    t.settle();
    if (tab == DeskStockTab::fundamentals) {
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Submitted"); }, 20000));
      const auto* reports = container->read(fundamentalsProvider("PAMC")).value();
      ASSERT_NE(reports, nullptr);
      ASSERT_FALSE(reports->empty());
      const auto newest =
          std::max_element(reports->begin(), reports->end(), [](const auto& a, const auto& b) {
            return a.submittedDate.value_or("") < b.submittedDate.value_or("");
          });
      ASSERT_TRUE(newest->submittedDate.has_value());
      EXPECT_TRUE(t.hasText(deskIsoDate(newest->submittedDate)))
          << deskIsoDate(newest->submittedDate);
      // The label column is 190 wide and every report's column 136, insets included.
      Gtk::Widget* labels = t.find("desk-reports-labels");
      ASSERT_NE(labels, nullptr);
      EXPECT_EQ(labels->get_allocated_width(), 190);
      for (std::size_t r = 0; r < std::min<std::size_t>(reports->size(), 3); ++r) {
        Gtk::Widget* head = t.find("desk-reports-head-" + std::to_string(r));
        ASSERT_NE(head, nullptr) << r;
        EXPECT_EQ(head->get_allocated_width(), 136) << r;
        EXPECT_EQ(head->get_allocated_height(), 40) << r;
      }
    }
    const std::string file = "desk-stock-" + std::to_string(i);
    t.screenshot(file + "-1280-dark");
    t.setDark(false);
    t.settle();
    t.screenshot(file + "-1280-light");
    t.setDark(true);
    t.pump();
  }
  // The selected tab ignores its own click.
  t.tap("desk-stock-tab-News");
  EXPECT_EQ(desk()->tab(), DeskStockTab::news);
  // The underline moves over 120 ms: part-way the old tab's fades out as the new one's fades
  // in, then only the selected tab's shows.
  {
    auto underline = [&](const std::string& label) {
      Gtk::Widget* w = t.find("desk-stock-tab-underline-" + label);
      return w != nullptr ? w->get_opacity() : -1.0;
    };
    EXPECT_DOUBLE_EQ(underline("News"), 1.0);
    EXPECT_DOUBLE_EQ(underline("Dividends"), 0.0);
    test::ManualAnimations time(t);
    ASSERT_TRUE(t.tap("desk-stock-tab-Dividends"));
    t.pump();
    time.advance(50);
    EXPECT_GT(underline("Dividends"), 0.05);
    EXPECT_LT(underline("Dividends"), 0.95);
    EXPECT_GT(underline("News"), 0.05);
    EXPECT_LT(underline("News"), 0.95);
    time.advance(100);
    EXPECT_DOUBLE_EQ(underline("Dividends"), 1.0);
    EXPECT_DOUBLE_EQ(underline("News"), 0.0);
    ASSERT_TRUE(t.tap("desk-stock-tab-News"));
  }
  t.settle();

  // Ctrl+Right on the last tab stays there; Ctrl+Left walks back to the first and stops.
  t.key(GDK_KEY_Right, GDK_CONTROL_MASK);
  EXPECT_EQ(desk()->tab(), DeskStockTab::news);
  for (int i = kDeskStockTabCount - 1; i > 0; --i) {
    t.key(GDK_KEY_Left, GDK_CONTROL_MASK);
    EXPECT_EQ(desk()->tab(), deskStockTabAt(i - 1));
    ASSERT_TRUE(t.pumpUntil([&] {
      return t.find("desk-stock-body-" + deskStockTabLabel(deskStockTabAt(i - 1))) != nullptr;
    }));
  }
  t.key(GDK_KEY_Left, GDK_CONTROL_MASK);
  EXPECT_EQ(desk()->tab(), DeskStockTab::overview);
  // Shift, Alt or no Control leave the tab alone.
  t.key(GDK_KEY_Right, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
  t.key(GDK_KEY_Right, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_MOD1_MASK));
  t.key(GDK_KEY_Right);
  EXPECT_EQ(desk()->tab(), DeskStockTab::overview);
  t.key(GDK_KEY_Right, GDK_CONTROL_MASK);
  EXPECT_EQ(desk()->tab(), DeskStockTab::technicals);
  // Held down, the keys move one tab a press: the auto-repeat's presses do nothing.
  t.keyDown(GDK_KEY_Left, GDK_CONTROL_MASK);
  t.keyDown(GDK_KEY_Left, GDK_CONTROL_MASK);
  t.keyDown(GDK_KEY_Left, GDK_CONTROL_MASK);
  EXPECT_EQ(desk()->tab(), DeskStockTab::overview);
  t.keyUp(GDK_KEY_Left, GDK_CONTROL_MASK);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-body-Overview") != nullptr; }));
  t.keyDown(GDK_KEY_Right, GDK_CONTROL_MASK);
  t.keyDown(GDK_KEY_Right, GDK_CONTROL_MASK);
  t.keyUp(GDK_KEY_Right, GDK_CONTROL_MASK);
  EXPECT_EQ(desk()->tab(), DeskStockTab::technicals);

  // A range chosen on the overview is still chosen after a visit to another tab.
  ASSERT_TRUE(t.tap("desk-stock-tab-Overview"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-chart-l_d1") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("1W"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-chart-l_w1") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("desk-stock-tab-News"));
  ASSERT_TRUE(t.tap("desk-stock-tab-Overview"));
  EXPECT_EQ(desk()->timeframe(), StockChartTimeframe::w1);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-chart-l_w1") != nullptr; }, 20000));
}

TEST_F(DesktopStockDetailPageTest, TechnicalsDashboardFromTheSampleSignals) {
  // A finished session: its last candle has a range at any hour, where an open market's first
  // minutes may have traded at one price.
  backend = std::make_unique<test::SampleBackend>(std::vector<std::string>{"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 1400, .dark = false});
  open(t, "PAMC");
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-header") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("desk-stock-tab-Technicals"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-tech-dashboard") != nullptr; }, 20000));
  // The verdict, the chart with its candles and every panel the sample record feeds.
  EXPECT_TRUE(t.find("desk-tech-verdict") != nullptr);
  EXPECT_TRUE(t.pumpUntil([&] { return t.find("desk-tech-chart") != nullptr; }, 20000));
  for (const char* panel : {"desk-tech-levels", "desk-tech-trend", "desk-tech-momentum",
                            "desk-tech-volume", "desk-tech-signals", "desk-tech-votes",
                            "desk-tech-candle", "desk-tech-odds", "desk-tech-season"}) {
    EXPECT_TRUE(t.find(panel) != nullptr) << panel;
  }
  EXPECT_TRUE(t.hasText("Score breakdown"));
  EXPECT_TRUE(t.hasText("Room up"));
  EXPECT_TRUE(t.hasText("Vs LTP"));
  t.settle();
  {  // Wide, the freshness cluster sits in the verdict's top right corner, level with the gauge.
    Gtk::Widget* verdict = t.find("desk-tech-verdict");
    Gtk::Widget* cluster = t.find("desk-tech-freshness");
    ASSERT_NE(cluster, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(cluster->translate_coordinates(*verdict, 0, 0, x, y));
    EXPECT_LE(y, 20);  // the card's border and its 18 px top inset, nothing more
    EXPECT_GT(x + cluster->get_allocated_width(), verdict->get_allocated_width() - 40);
  }
  {  // A pill keeps 7 px at its sides and 2 above and below its label.
    Gtk::Label* pill = t.findText("Strong trend");
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->get_margin_start(), 7);
    EXPECT_EQ(pill->get_margin_end(), 7);
    EXPECT_EQ(pill->get_margin_top(), 2);
    EXPECT_EQ(pill->get_margin_bottom(), 2);
  }
  {  // The key levels' LTP strip has 2 px above and below and runs the ladder's full width.
    Gtk::Widget* levels = t.find("desk-tech-levels");
    Gtk::Widget* strip = t.find("desk-tech-ltp");
    while (strip != nullptr && strip != levels && strip->get_margin_top() != 2) {
      strip = strip->get_parent();
    }
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip, levels);
    EXPECT_EQ(strip->get_margin_bottom(), 2);
    EXPECT_EQ(strip->get_margin_start(), 0);
    EXPECT_EQ(strip->get_margin_end(), 0);
  }
  // The chart's row holds its 420 px: the key levels beside it take that height, not their own,
  // and their levels scroll inside where they are taller.
  EXPECT_EQ(t.find("desk-tech-levels")->get_allocated_height(), 420);
  t.screenshot("desk-stock-technicals-1280-light");
  t.setDark(true);
  t.settle();
  t.screenshot("desk-stock-technicals-1280-dark");
  // The seasonality panel carries its link to the seasonality tool.
  EXPECT_TRUE(t.hasText("Open"));
  // Narrower: two columns, the chart across both and the key levels beside the trend.
  t.resize(1000, 1700);
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        Gtk::Widget* chart = t.find("desk-tech-chart");
        Gtk::Widget* levels = t.find("desk-tech-levels");
        return chart != nullptr && levels != nullptr &&
               levels->get_allocation().get_y() > chart->get_allocation().get_y() + 300;
      },
      20000));
  t.settle();
  t.screenshot("desk-stock-technicals-1000-dark");
  t.setDark(false);
  t.settle();
  t.screenshot("desk-stock-technicals-1000-light");
  // At the narrowest desktop window the verdict card takes its narrow arrangement.
  t.resize(960, 1700);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-tech-identity") != nullptr; }, 20000));
  t.settle();
  {  // Narrow, the gauge and its texts sit in a box that draws them smaller when short of width,
     // beside the freshness cluster, which stays inside the card.
    Gtk::Widget* verdict = t.find("desk-tech-verdict");
    auto* identity = dynamic_cast<DeskScaleDown*>(t.find("desk-tech-identity"));
    Gtk::Widget* cluster = t.find("desk-tech-freshness");
    ASSERT_NE(identity, nullptr);
    ASSERT_NE(cluster, nullptr);
    EXPECT_LE(identity->scale(), 1.0);
    int x = 0, y = 0;
    ASSERT_TRUE(cluster->translate_coordinates(*verdict, 0, 0, x, y));
    EXPECT_LE(x + cluster->get_allocated_width(), verdict->get_allocated_width());
  }
  t.screenshot("desk-stock-technicals-960-light");
  // Very wide: the dashboard stops at 1560 px, in the middle of the tab.
  t.resize(2200, 1400);
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        Gtk::Widget* frame = t.find("desk-tech-frame");
        return frame != nullptr && frame->get_allocated_width() > 1600;
      },
      20000));
  t.settle();
  Gtk::Widget* frame = t.find("desk-tech-frame");
  Gtk::Widget* dashboard = t.find("desk-tech-dashboard");
  ASSERT_TRUE(dashboard != nullptr);
  const Gtk::Allocation outer = frame->get_allocation();
  const Gtk::Allocation inner = dashboard->get_allocation();
  EXPECT_EQ(inner.get_width(), 1560);
  EXPECT_NEAR(inner.get_x() - outer.get_x(), (outer.get_width() - 1560) / 2, 1);
  t.screenshot("desk-stock-technicals-2200-light");
}

TEST_F(DesktopStockDetailPageTest, BulkDealsTableUnderItsSums) {
  // A finished session: its biggest trades are the day's bulk deals, with their brokers named.
  backend = std::make_unique<test::SampleBackend>(std::vector<std::string>{"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 1000, .dark = true});
  open(t, "PAMC");
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-header") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("desk-stock-tab-Floor sheet"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bulk deals"); }, 20000));
  ASSERT_TRUE(t.tap("Bulk deals"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-bulk-deals") != nullptr; }, 20000));
  auto deals = [&]() -> const SymbolBulkTransactionsState& {
    return container->read(symbolBulkTransactionsProvider("PAMC"));
  };
  ASSERT_TRUE(
      t.pumpUntil([&] { return !deals().isLoading && !deals().transactions.empty(); }, 20000));
  // The newest deal's row: its shares, rate, amount and both brokers' numbers.
  const BulkTransactionModel first = deals().transactions.front();
  ASSERT_FALSE(first.buyerBrokerId.empty());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(DeskFormat::rupees(first.amount)); }));
  EXPECT_TRUE(t.hasText(DeskFormat::whole(static_cast<double>(first.quantity))));
  EXPECT_TRUE(t.hasText(DeskFormat::price(first.rate)));
  // The broker tags take their column's width a frame later than the figures.
  EXPECT_TRUE(t.pumpUntil(
      [&] { return t.hasText(first.buyerBrokerId) && t.hasText(first.sellerBrokerId); }));
  EXPECT_TRUE(t.hasText(
      deskBulkDealsTitle(deskBulkDealsTotal(deals().totalItems, deals().transactions.size()))));
  EXPECT_TRUE(t.hasText("Biggest deal"));
  EXPECT_TRUE(t.hasText("Vs LTP"));
  t.settle();
  t.screenshot("desk-stock-bulk-deals-1280-dark");
  // The table takes the tab's free height: the tab itself does not scroll, and the table
  // reaches to within the tab's padding of the window's foot.
  {
    auto* tab = dynamic_cast<Gtk::ScrolledWindow*>(t.find("desk-stock-body-Floor sheet"));
    ASSERT_NE(tab, nullptr);
    auto adj = tab->get_vadjustment();
    EXPECT_LE(adj->get_upper() - adj->get_page_size(), 1);
    Gtk::Widget* table = t.find("desk-bulk-deals");
    int x = 0, y = 0;
    table->translate_coordinates(t.window(), 0, table->get_allocated_height(), x, y);
    EXPECT_GT(y, 1000 - 60) << "the deals end at " << y;
  }
  // The theme change builds the tab anew, on the floor sheet.
  t.setDark(false);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bulk deals"); }));
  ASSERT_TRUE(t.tap("Bulk deals"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(DeskFormat::rupees(first.amount)); }));
  t.settle();
  t.screenshot("desk-stock-bulk-deals-1280-light");
}

TEST_F(DesktopStockDetailPageTest, HeaderNarrowsWithTheWindow) {
  test::UiTester t({.width = 1000, .height = 900, .dark = false});
  open(t, "PAMC");
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.find("desk-stock-header") != nullptr && t.hasText("Advanced chart"); },
      20000));
  // Under 1100 px inside its padding the alert and portfolio actions are icons, once the header
  // knows its width (a busy machine places it late).
  EXPECT_TRUE(
      t.pumpUntil([&] { return !t.hasText("Add to portfolio") && !t.hasText("Set alert"); }, 5000));
  t.settle();
  t.screenshot("desk-stock-header-1000-light");
  t.setDark(true);
  t.settle();
  t.screenshot("desk-stock-header-1000-dark");
}

// With figures that are current the tab strip sits right under the header: the stale strip's
// place takes no room while it shows nothing.
TEST_F(DesktopStockDetailPageTest, TabStripRightUnderTheHeader) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  open(t, "PAMC");
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.find("desk-stock-header") != nullptr && t.find("desk-stock-tabs"); }, 20000));
  t.settle();
  Gtk::Widget* header = t.find("desk-stock-header");
  Gtk::Widget* tabs = t.find("desk-stock-tabs");
  int hx = 0, hy = 0, sx = 0, sy = 0;
  ASSERT_TRUE(header->translate_coordinates(t.window(), 0, header->get_allocated_height(), hx, hy));
  ASSERT_TRUE(tabs->translate_coordinates(t.window(), 0, 0, sx, sy));
  EXPECT_EQ(sy, hy);
}

// The view follows the keyboard's highlight (End, Home and the Page keys, which move by the rows
// the view shows), and a click on a row highlights it where it is: nothing moves under the
// pointer, so a second click lands on the row the person aimed at.
TEST_F(DesktopStockDetailPageTest, FloorSheetHighlightStaysInViewAndAClickMovesNothing) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  ASSERT_NO_FATAL_FAILURE(waitForTrades("PAMC", 2));
  open(t, "PAMC");
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-header") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("desk-stock-tab-Floor sheet"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return !container->read(symbolFloorSheetProvider("PAMC")).isLoading &&
               t.find("desk-floor-table") != nullptr;
      },
      20000));
  t.settle();
  auto rows = [&] {
    std::vector<DeskHover*> out;
    if (auto* box = dynamic_cast<Gtk::Container*>(t.find("desk-floor-table"))) {
      for (Gtk::Widget* child : box->get_children()) {
        if (auto* hover = dynamic_cast<DeskHover*>(child)) out.push_back(hover);
      }
    }
    return out;
  };
  auto highlighted = [&]() -> int {
    const auto all = rows();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i]->options().selected) return static_cast<int>(i);
    }
    return -1;
  };
  Gtk::ScrolledWindow* view = nullptr;
  for (Gtk::Widget* w = t.find("desk-floor-table"); w != nullptr && view == nullptr;
       w = w->get_parent()) {
    view = dynamic_cast<Gtk::ScrolledWindow*>(w);
  }
  ASSERT_NE(view, nullptr);
  const double page = view->get_vadjustment()->get_page_size();
  const int perPage = static_cast<int>(page / 40);
  const int trades = static_cast<int>(rows().size());
  ASSERT_GE(trades, 2);
  // The keys' part needs a day of more trades than two views hold.
  if (trades > 2 * perPage) {
    // Whether the row lies whole inside the view.
    auto inView = [&](int i) {
      int x = 0, y = 0;
      DeskHover* row = rows().at(static_cast<std::size_t>(i));
      if (!row->translate_coordinates(*view, 0, 0, x, y)) return false;
      return y >= 0 && y + row->get_allocated_height() <= page + 0.5;
    };

    t.find("desk-floor-keys")->grab_focus();
    struct Step {
      guint key;
      int row;
    };
    for (const Step& step :
         {Step{GDK_KEY_Down, 0}, Step{GDK_KEY_End, trades - 1}, Step{GDK_KEY_Home, 0},
          Step{GDK_KEY_Page_Down, perPage}, Step{GDK_KEY_Page_Down, 2 * perPage},
          Step{GDK_KEY_Page_Up, perPage}}) {
      t.key(step.key);
      ASSERT_TRUE(t.pumpUntil([&] { return highlighted() == step.row; }))
          << step.key << ": row " << highlighted();
      t.settle();
      EXPECT_TRUE(inView(step.row)) << step.key;
    }
  }

  // A click highlights its row in place: the same rows, the view where it was.
  t.find("desk-floor-keys")->grab_focus();
  t.key(GDK_KEY_End);
  t.settle();
  const int aimed = std::max(0, trades - 3);
  const double offset = view->get_vadjustment()->get_value();
  const auto before = rows();
  DeskHover* target = before.at(static_cast<std::size_t>(aimed));
  int x0 = 0, y0 = 0;
  ASSERT_TRUE(target->translate_coordinates(*view, 0, 0, x0, y0));
  t.click(target);
  t.settle();
  EXPECT_EQ(highlighted(), aimed);
  EXPECT_EQ(rows(), before);
  EXPECT_DOUBLE_EQ(view->get_vadjustment()->get_value(), offset);
  int x1 = 0, y1 = 0;
  ASSERT_TRUE(target->translate_coordinates(*view, 0, 0, x1, y1));
  EXPECT_EQ(y1, y0);
}

TEST_F(DesktopStockDetailPageTest, FloorSheetFiltersAfterAPauseAndSortsOnTheBackend) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  ASSERT_NO_FATAL_FAILURE(waitForTrades("PAMC"));
  open(t, "PAMC");
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-header") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("desk-stock-tab-Floor sheet"));
  auto state = [&]() -> const FloorSheetState& {
    return container->read(symbolFloorSheetProvider("PAMC"));
  };
  ASSERT_TRUE(t.pumpUntil(
      [&] { return !state().isLoading && t.find("desk-floor-table") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Top buyer") || state().pagination->totalPages > 1);

  // The keys move the highlight over the trades: Down from none to the first, End to the last,
  // Up one back, Home to the first.
  auto highlighted = [&]() -> int {
    Gtk::Widget* table = t.find("desk-floor-table");
    auto* box = dynamic_cast<Gtk::Container*>(table);
    if (box == nullptr) return -2;
    int row = 0;
    for (Gtk::Widget* child : box->get_children()) {
      auto* hover = dynamic_cast<DeskHover*>(child);
      if (hover == nullptr) continue;
      if (hover->options().selected) return row;
      ++row;
    }
    return -1;
  };
  const int trades = static_cast<int>(state().items.size());
  ASSERT_GE(trades, 2);
  t.find("desk-floor-keys")->grab_focus();
  struct Step {
    guint key;
    int row;
  };
  for (const Step& step : {Step{GDK_KEY_Down, 0}, Step{GDK_KEY_End, trades - 1},
                           Step{GDK_KEY_Up, trades - 2}, Step{GDK_KEY_Home, 0}}) {
    t.key(step.key);
    EXPECT_TRUE(t.pumpUntil([&] { return highlighted() == step.row; })) << step.key;
  }

  // Two digits typed within 600 ms send one filter, 600 ms after the last.
  auto* buyer = dynamic_cast<Gtk::Entry*>(t.find("floor-buyer"));
  ASSERT_NE(buyer, nullptr);
  // The field's box is 108 by 30 px, not stretched to the toolbar's room; its text is in the
  // number style at 12.5 px (9.375 pt).
  EXPECT_EQ(t.find("floor-buyer-box")->get_allocated_width(), 108);
  EXPECT_EQ(t.find("floor-buyer-box")->get_allocated_height(), 30);
  EXPECT_TRUE(t.pumpUntil([&] {
    return buyer->get_style_context()->get_font().get_size() == 9.375 * PANGO_SCALE;
  })) << buyer->get_style_context()->get_font().to_string();
  // The field's box is tinted while it holds text.
  auto looks = [&] {
    std::vector<std::string> out;
    if (Gtk::Widget* box = t.find("floor-buyer-box")) {
      for (const auto& c : box->get_style_context()->list_classes()) out.push_back(c.raw());
    }
    return out;
  };
  const auto plain = looks();
  ASSERT_FALSE(plain.empty());
  buyer->set_text("5");
  EXPECT_NE(looks(), plain);
  t.advance(std::chrono::milliseconds(300));
  buyer->set_text("58");
  t.advance(std::chrono::milliseconds(599));
  EXPECT_FALSE(state().filters.buyerBroker);
  t.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(state().filters.buyerBroker, "58");
  ASSERT_TRUE(t.pumpUntil([&] { return !state().isLoading; }, 20000));
  // A text that is no broker number stays as typed, is named under the toolbar and is not sent:
  // the filter applied before stands until it is mended.
  EXPECT_EQ(t.find("floor-broker-rule"), nullptr);
  for (const std::string typed : {"4x", "1234", "-5", "0"}) {
    buyer->set_text(typed);
    t.advance(std::chrono::milliseconds(600));
    t.pump();
    EXPECT_EQ(buyer->get_text(), typed);
    EXPECT_TRUE(t.hasText("Enter a whole number between 1 and 999")) << typed;
    EXPECT_EQ(state().filters.buyerBroker, "58") << typed;
  }
  buyer->set_text("");
  t.advance(std::chrono::milliseconds(600));
  ASSERT_TRUE(t.pumpUntil([&] { return !state().isLoading; }, 20000));
  EXPECT_FALSE(state().filters.buyerBroker);
  EXPECT_FALSE(t.hasText("Enter a whole number between 1 and 999"));
  EXPECT_EQ(looks(), plain);

  // Header taps sort on the backend: Shares descending, then ascending; Time clears it.
  ASSERT_TRUE(t.tap("floor-sort-Shares"));
  EXPECT_EQ(state().sort, (FloorSheetSort{FloorSheetSortField::quantity, true}));
  ASSERT_TRUE(t.pumpUntil([&] { return !state().isLoading; }, 20000));
  ASSERT_TRUE(t.tap("floor-sort-Shares"));
  EXPECT_EQ(state().sort, (FloorSheetSort{FloorSheetSortField::quantity, false}));
  ASSERT_TRUE(t.pumpUntil([&] { return !state().isLoading; }, 20000));
  ASSERT_TRUE(t.tap("floor-sort-Time"));
  EXPECT_FALSE(state().sort);
  ASSERT_TRUE(t.pumpUntil([&] { return !state().isLoading; }, 20000));
  t.settle();
  t.screenshot("desk-stock-floor-sheet-1280-light");

  // The day button: the first of this Nepali month is sent as its Gregorian day, named on the
  // button with the Nepali date as its tooltip; the clear button goes back to the latest day.
  const BsDate today = bsToday();
  const BsDate first{today.year, today.month, 1};
  ASSERT_TRUE(t.tap("floor-day"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bs-day-1") != nullptr; }));
  ASSERT_TRUE(t.tap("bs-day-1"));
  EXPECT_EQ(state().filters.date, deskFloorDateText(first));
  ASSERT_TRUE(t.pumpUntil([&] { return !state().isLoading; }, 20000));
  t.settle();
  EXPECT_TRUE(t.hasText(deskFloorDayLabel(first, std::nullopt)));
  EXPECT_EQ(t.find("floor-day")->get_tooltip_text(), deskNepaliDate(first));
  ASSERT_NE(t.find("floor-day-clear"), nullptr);
  EXPECT_EQ(t.find("floor-day-clear")->get_tooltip_text(), "Latest");
  t.screenshot("desk-stock-floor-sheet-day-1280-light");
  ASSERT_TRUE(t.tap("floor-day-clear"));
  EXPECT_FALSE(state().filters.date);
  ASSERT_TRUE(t.pumpUntil([&] { return !state().isLoading; }, 20000));
  t.settle();
  EXPECT_EQ(t.find("floor-day-clear"), nullptr);
  EXPECT_FALSE(t.hasText(deskFloorDayLabel(first, std::nullopt)));
}

// The buyers' list, sorted by the user, keeps its sort when a broker in it is picked; the broker's
// breakdown hands its trades to the floor sheet.
TEST_F(DesktopStockDetailPageTest, ABrokersTradesOpenTheFloorSheetFiltered) {
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  ASSERT_NO_FATAL_FAILURE(openBrokers(t));
  auto analysis = [&]() -> const BrokerAnalysisState& {
    return container->read(stockBrokerAnalysisProvider("PAMC"));
  };
  t.settle();
  t.screenshot("desk-stock-brokers-1280-dark");
  const auto inBuyers = [](Gtk::Widget* w) {
    for (Gtk::Widget* up = w; up != nullptr; up = up->get_parent()) {
      if (up->get_name() == "desk-brokers-buyer") return true;
    }
    return false;
  };
  const auto buyers = [&]() -> DeskTableView* {
    auto found = t.findAll([&](Gtk::Widget* w) {
      return dynamic_cast<DeskTableView*>(w) != nullptr && w->get_mapped() && inBuyers(w);
    });
    return found.size() == 1 ? dynamic_cast<DeskTableView*>(found.front()) : nullptr;
  };
  // "Shares" (the third column) twice: fewest shares first.
  for (int click = 0; click < 2; ++click) {
    auto headers = t.findAll([&](Gtk::Widget* w) {
      return w->get_name() == "desk-table-header-2" && w->get_mapped() && inBuyers(w);
    });
    ASSERT_EQ(headers.size(), 1u);
    dynamic_cast<Gtk::Button*>(headers.front())->clicked();
    t.pump();
  }
  ASSERT_NE(buyers(), nullptr);
  const DeskTableSortState fewestFirst{2, true};
  ASSERT_EQ(buyers()->sortState(), fewestFirst);
  // The list places its rows once it has its height, which a busy machine gives it late.
  ASSERT_TRUE(
      t.pumpUntil([&] { return buyers() != nullptr && buyers()->shownRows().size() > 1; }, 5000));
  const std::vector<std::size_t> order = buyers()->shownRows();
  ASSERT_NE(order.front(), 0u);

  const std::string broker = analysis().topBuyStocks.front().sector;
  // The top buyer's row, in the buyers' list.
  auto rows = t.findAll([&](Gtk::Widget* w) {
    auto* label = dynamic_cast<Gtk::Label*>(w);
    return label != nullptr && label->get_text() == broker && inBuyers(w);
  });
  ASSERT_FALSE(rows.empty());
  Gtk::Widget* row = rows.front();
  while (row != nullptr && dynamic_cast<Gtk::Button*>(row) == nullptr) row = row->get_parent();
  ASSERT_NE(row, nullptr);
  dynamic_cast<Gtk::Button*>(row)->clicked();
  t.pump();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("broker-floor-sheet") != nullptr; }));
  t.settle();
  ASSERT_NE(buyers(), nullptr);
  EXPECT_EQ(buyers()->sortState(), fewestFirst);
  EXPECT_EQ(buyers()->shownRows(), order);
  ASSERT_TRUE(t.tap("broker-floor-sheet"));
  EXPECT_EQ(desk()->tab(), DeskStockTab::floorSheet);
  EXPECT_EQ(desk()->buyer(), broker);
  // The first page loads unfiltered, then the buyer's filter goes out.
  EXPECT_TRUE(t.pumpUntil(
      [&] {
        const auto& sheet = container->read(symbolFloorSheetProvider("PAMC"));
        return sheet.filters.buyerBroker == broker && !sheet.isLoading;
      },
      20000));
  // Another tab drops the hand-over.
  ASSERT_TRUE(t.tap("desk-stock-tab-News"));
  EXPECT_FALSE(desk()->buyer());
}

TEST_F(DesktopStockDetailPageTest, BrokersInspectorBesideTheListsWhenRoomy) {
  test::UiTester t({.width = 1700, .height = 900, .dark = false});
  ASSERT_NO_FATAL_FAILURE(openBrokers(t));
  auto analysis = [&]() -> const BrokerAnalysisState& {
    return container->read(stockBrokerAnalysisProvider("PAMC"));
  };
  // Without a pick the inspector shows the first buyer, with its trades and its way on.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-brokers-inspector") != nullptr; }));
  EXPECT_TRUE(t.find("desk-trade-summary") != nullptr);
  EXPECT_TRUE(t.hasText("What is left"));
  EXPECT_TRUE(t.find("broker-page") != nullptr);
  t.settle();
  t.screenshot("desk-stock-brokers-1700-light");
  // The inspector's floor-sheet button hands the first buyer over.
  const std::string broker = analysis().topBuyStocks.front().sector;
  ASSERT_TRUE(t.tap("broker-floor-sheet"));
  EXPECT_EQ(desk()->tab(), DeskStockTab::floorSheet);
  EXPECT_EQ(desk()->buyer(), broker);
}

// A broker analysis that failed, with no load running.
class FailedBrokerAnalysis : public StockBrokerAnalysisNotifier {
 public:
  using StockBrokerAnalysisNotifier::StockBrokerAnalysisNotifier;
  BrokerAnalysisState build() override {
    BrokerAnalysisState s;
    s.error = "Network error: offline";
    return s;
  }
};

// A failed analysis puts an error of its own, with its retry, in the place of each list shown.
TEST_F(DesktopStockDetailPageTest, AFailedAnalysisShowsAnErrorInEachList) {
  test::UiTester t({.width = 1700, .height = 900, .dark = true});
  open(t, "PAMC", {stockBrokerAnalysisProvider.overrideWith([](const std::string& symbol) {
         return std::make_unique<FailedBrokerAnalysis>(symbol);
       })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-header") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("desk-stock-tab-Brokers"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.find("broker-list-error-buyer") != nullptr &&
           t.find("broker-list-error-seller") != nullptr;
  }));
  t.settle();
  t.screenshot("desk-stock-brokers-error-1700-dark");
}

// The brokers tab's accumulation view is the desktop table: the period and side chosen in the side
// pane (no full-width "1 Day" drop-down), no stock column repeating the page's own stock, and the
// broker names given the room the columns leave, never cut beside empty space.
TEST_F(DesktopStockDetailPageTest, AccumulationViewIsTheDesktopTable) {
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  ASSERT_NO_FATAL_FAILURE(openBrokers(t));
  ASSERT_TRUE(t.tap("Accumulation"));
  const auto& list = accDistProvider(AccDistScope::stock("PAMC"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const AccDistState& s = container->read(list);
        return !s.isLoading && (s.data || s.error);
      },
      20000));
  ASSERT_TRUE(container->read(list).data.has_value());
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Acc. qty") && t.hasText("Broker"); }));
  EXPECT_TRUE(t.hasText("Period"));
  EXPECT_TRUE(t.hasText("Distribution"));
  EXPECT_FALSE(t.hasText("SYMBOL"));
  EXPECT_FALSE(t.hasText("1 Day"));
  EXPECT_EQ(t.find("accdist-stock-cell"), nullptr);
  t.settle();
  std::vector<std::string> names;
  for (const AccDistEntry& e :
       accDistRows(AccDistSide::accumulation, container->read(list).data->entries)) {
    names.push_back(deskBrokerShownName(e.brokerName, e.brokerId));
  }
  if (!names.empty()) {
    // The broker column is the table's one shared column: it takes the room left, so a name is
    // cut only when the fixed columns leave it none.
    EXPECT_EQ(test::tableFaults(t.window(), names), std::vector<std::string>{});
  }
  t.screenshot("desk-stock-accumulation-1280-light");
  ASSERT_TRUE(t.tap("Distribution"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Dist. qty"); }));
}

// The PNG's width from its header.
int pngWidth(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  return (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
}

TEST_F(DesktopStockDetailPageTest, ABrokerListSharesItsCardAt420PxAndIsBusyUntilTheOfferCloses) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  ASSERT_NO_FATAL_FAILURE(openBrokers(t));
  int offers = 0;
  int width = 0;
  std::string subject;
  std::function<void()> close;
  BrandedShareScope::setPresenterForTesting([&](Gtk::Widget*, const std::string& file,
                                                const std::string& title, const std::string&,
                                                std::function<void()> finished) {
    ++offers;
    width = pngWidth(file);
    subject = title;
    close = std::move(finished);
  });
  // The list's rows reach its table (and its button) on the next frame after the provider.
  ASSERT_TRUE(t.pumpUntil([&] {
    Gtk::Widget* share = t.find("desk-broker-share");
    return share != nullptr && share->is_sensitive();
  }));
  ASSERT_TRUE(t.tap("desk-broker-share"));
  EXPECT_TRUE(t.hasText("Preparing image"));
  ASSERT_TRUE(t.pumpUntil([&] { return offers == 1; }, 30000));
  // The card is laid out 420 px wide whatever the window's width.
  EXPECT_EQ(width, 420 * t.window().get_scale_factor());
  EXPECT_NE(subject.find("PAMC"), std::string::npos);
  // While the offer is open the button cannot be pressed again.
  t.tap("desk-broker-share");
  t.pump();
  EXPECT_EQ(offers, 1);
  EXPECT_TRUE(t.hasText("Preparing image"));
  close();
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Preparing image"); }));
  ASSERT_TRUE(t.tap("desk-broker-share"));
  ASSERT_TRUE(t.pumpUntil([&] { return offers == 2; }, 30000));
  close();
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Preparing image"); }));
  BrandedShareScope::setPresenterForTesting({});
}

TEST_F(DesktopStockDetailPageTest, UnknownSymbolIsNotFound) {
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  open(t, "nosuch");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NOSUCH not found"); }, 20000));
  EXPECT_TRUE(t.hasText("Go back"));
}

}  // namespace
}  // namespace veltaro
