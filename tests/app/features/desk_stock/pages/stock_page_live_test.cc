// The stock screen under live pushes, phone and desktop: the stock's row in the live list moves
// (set by hand; the record, chart, depth and news come from the sample backend), and the shown
// price, day figures and quote change in the widgets already on screen. A push that changes
// nothing of the stock builds nothing.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/figure_label.h"
#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/alert_views/widgets/stock_inspector_actions.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/desk_stock/kit/desk_tech_reads.h"
#include "app/features/desk_stock/pages/stock_detail_page.h"
#include "app/features/signals/repositories/stock_signals_repository.h"
#include "app/features/stock/notifiers/stock_detail_notifier.h"
#include "app/features/stock_detail/repositories/market_data_services.h"
#include "app/features/stock_detail/repositories/stock_detail_service.h"
#include "app/features/stock_detail/utils/detail_format.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_clients.h"
#include "tests/support/ui/stock_search_pick.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::HandIndices;
using test::HandStocks;
using test::HandSummary;
using test::PackCounter;

// The stock's row in the live list after `step` pushes: the price climbs 1.5 a push (its change
// stays a gain, so no colour turns), the day's high and volume with it.
StockModel liveRow(int step) {
  StockModel s;
  s.symbol = "PAMC";
  s.securityName = "Phaamdum Vazoum Bank Limited";
  s.ltp = 500 + 1.5 * step;
  s.previousClose = 495;
  s.change = s.ltp - s.previousClose;
  s.changePercent = s.change / s.previousClose * 100;
  s.openPrice = 496;
  s.highPrice = std::max(502.0, s.ltp);
  s.lowPrice = 494;
  s.totalTradeQuantity = 1000 + 100 * step;
  s.totalTradeValue = 500000 + 50000.0 * step;
  return s;
}

std::vector<StockModel> liveList(int step) {
  StockModel other;
  other.symbol = "NTIN";
  other.securityName = "Ntin Test Limited";
  other.companyName = "Ntin Test Limited";
  other.ltp = 300 + step;
  other.previousClose = 300;
  return {other, liveRow(step)};
}

// `w` and every widget under it.
std::vector<Gtk::Widget*> widgetsUnder(Gtk::Widget* w) {
  std::vector<Gtk::Widget*> out{w};
  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
    for (Gtk::Widget* child : c->get_children()) {
      auto inner = widgetsUnder(child);
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

MarketSummary openMarket(int second) {
  MarketSummary m;
  m.marketStatus = "open";
  m.asOf = "2026-12-29 11:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second);
  return m;
}

class StockPageLive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    installStockInspectorActions();
    backend = new test::SampleBackend({"--market", "closed"});
  }
  static void TearDownTestSuite() {
    delete backend;
    backend = nullptr;
  }

  void mount(test::UiTester& t, std::vector<Override> more = {}) {
    std::vector<Override> overrides = test::sampleBackendClients(*backend);
    for (Override& o : more) overrides.push_back(std::move(o));
    overrides.push_back(stockProvider.overrideWith(test::hand(stocks, liveList(0))));
    overrides.push_back(
        marketIndicesProvider.overrideWith(test::hand(indices, std::vector<MarketIndexModel>{})));
    overrides.push_back(
        marketSummaryStreamProvider.overrideWith(test::hand(summary, openMarket(0))));
    t.mountPage(std::make_unique<StockDetailPage>("PAMC"), std::move(overrides));
  }

  // One push: the list with the stock at `step`, and a summary with a new stamp.
  void push(test::UiTester& t, int step) {
    ++second_;
    stocks->show(liveList(step));
    summary->show(openMarket(second_));
    t.pump();
    t.settle();
  }

  // Waits until nothing more arrives (the backend's replies are in and shown).
  static bool quiet(test::UiTester& t) {
    for (int tries = 0; tries < 40; ++tries) {
      PackCounter built;
      t.settle();
      t.pump();
      if (built.count() == 0) return true;
    }
    return false;
  }

  static test::SampleBackend* backend;
  HandStocks* stocks = nullptr;
  HandIndices* indices = nullptr;
  HandSummary* summary = nullptr;
  int second_ = 0;
};
test::SampleBackend* StockPageLive::backend = nullptr;

// The text a label or a figure shows.
std::string shownText(Gtk::Widget* w) {
  if (auto* figure = dynamic_cast<ui::FigureLabel*>(w)) return figure->text();
  if (auto* label = dynamic_cast<Gtk::Label*>(w)) return label->get_text();
  return {};
}

TEST_F(StockPageLive, DesktopHeaderTodayAndDepthTakeNewPricesInPlace) {
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  mount(t);
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return t.find("desk-today-panel") != nullptr && t.find("desk-depth-panel") != nullptr &&
               shownText(t.find("desk-stock-ltp")) == DeskFormat::price(500);
      },
      20000));
  // Everything the overview loads is in: the chart, the company facts, the order book.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-chart-l_d1") != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.find("desk-order-book") != nullptr || t.hasText("No orders"); }, 20000));
  ASSERT_TRUE(quiet(t));
  Gtk::Widget* header = t.find("desk-stock-header");
  Gtk::Widget* today = t.find("desk-today-panel");
  Gtk::Widget* depth = t.find("desk-depth-panel");
  Gtk::Widget* ltp = t.find("desk-stock-ltp");
  Gtk::Widget* high = t.find("High");
  ASSERT_NE(high, nullptr);

  PackCounter built;
  for (int step = 1; step <= 3; ++step) {
    push(t, step);
    SCOPED_TRACE(step);
    EXPECT_EQ(shownText(t.find("desk-stock-ltp")), DeskFormat::price(liveRow(step).ltp));
    EXPECT_EQ(shownText(t.find("High")), DeskFormat::price(liveRow(step).highPrice));
  }
  EXPECT_EQ(built.count(), 0);
  EXPECT_EQ(t.find("desk-stock-header"), header);
  EXPECT_EQ(t.find("desk-today-panel"), today);
  EXPECT_EQ(t.find("desk-depth-panel"), depth);
  EXPECT_EQ(t.find("desk-stock-ltp"), ltp);
  EXPECT_EQ(t.find("High"), high);
  EXPECT_TRUE(t.hasText(DeskFormat::whole(static_cast<double>(liveRow(3).totalTradeQuantity))));

  // A price alert opened now starts from the price shown, not the one the band was built with.
  ASSERT_TRUE(t.tap("Set alert"));
  const std::string suggested = plainFixed(liveRow(3).ltp * 1.05, 2);
  EXPECT_TRUE(t.pumpUntil(
      [&] {
        return !t.findAll([&](Gtk::Widget* w) {
                   auto* entry = dynamic_cast<Gtk::Entry*>(w);
                   return entry != nullptr && entry->get_text() == suggested;
                 }).empty();
      },
      5000))
      << suggested;
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return !t.host()->overlay().hasModal(); }));

  // A push that leaves the stock as it was (a new stamp, the same row) builds nothing at all.
  auto* region = dynamic_cast<ui::Region*>(today->get_parent());
  ASSERT_NE(region, nullptr);
  const int builds = region->buildCount();
  PackCounter again;
  push(t, 3);
  EXPECT_EQ(again.count(), 0);
  EXPECT_EQ(region->buildCount(), builds);
}

// The technicals tab's key levels and its signals' "Vs LTP" stand against today's price, the one
// the header shows, not the close the signals record was worked out from; a push moves the price
// and the distances where they are, under the same dashboard.
TEST_F(StockPageLive, DesktopKeyLevelsAndSignalsReadTheLivePriceInPlace) {
  test::UiTester t({.width = 1280, .height = 1400, .dark = false});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-header") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("desk-stock-tab-Technicals"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-tech-ltp") != nullptr; }, 20000));
  ASSERT_TRUE(quiet(t));
  const auto& signals = t.container().read(stockSignalsProvider("PAMC"));
  ASSERT_TRUE(signals.value());
  const StockSignals record = *signals.value();
  ASSERT_GT(record.ltp, 0);
  Gtk::Widget* dashboard = t.find("desk-tech-dashboard");
  Gtk::Widget* panel = t.find("desk-tech-levels");
  ASSERT_NE(panel, nullptr);
  Gtk::Widget* signalsPanel = t.find("desk-tech-signals");
  ASSERT_NE(signalsPanel, nullptr);
  std::vector<DeskSignalRow> priced;
  for (const DeskSignalRow& r : deskSignalRows(record)) {
    if (r.price && priced.size() < 3) priced.push_back(r);
  }
  ASSERT_FALSE(priced.empty());
  // Prices a little above the record's close, among its levels.
  for (const double rise : {0.6, 1.1, 1.7}) {
    SCOPED_TRACE(rise);
    StockModel row = liveRow(0);
    row.ltp = std::round(record.ltp * (100 + rise)) / 100;
    row.change = row.ltp - row.previousClose;
    ++second_;
    stocks->show({liveList(0).front(), row});
    summary->show(openMarket(second_));
    t.pump();
    t.settle();
    ASSERT_EQ(shownText(t.find("desk-stock-ltp")), DeskFormat::price(row.ltp));
    EXPECT_EQ(shownText(t.find("desk-tech-ltp")), DeskFormat::price(row.ltp));
    const DeskKeyLevels want = deskKeyLevels(deskLevelsOf(record), record.ltp, row.ltp);
    ASSERT_FALSE(want.above.empty() && want.below.empty());
    for (const auto* level : {want.above.empty() ? nullptr : &want.above.back(),
                              want.below.empty() ? nullptr : &want.below.front()}) {
      if (level == nullptr) continue;
      EXPECT_TRUE(t.hasText(DeskFormat::percent((level->price - row.ltp) / row.ltp * 100)))
          << level->label << " " << level->price;
    }
    for (const DeskSignalRow& r : priced) {
      EXPECT_TRUE(t.hasText(DeskFormat::percent(deskVsLtp(row.ltp, r.price), 1)))
          << r.label << " " << *r.price;
    }
  }
  EXPECT_EQ(t.find("desk-tech-dashboard"), dashboard);
  EXPECT_EQ(t.find("desk-tech-levels"), panel);
  EXPECT_EQ(t.find("desk-tech-signals"), signalsPanel);
}

// Candles chosen: a live tick folds the price into the last bar of the chart shown.
class CandleStyle : public ChartStyleNotifier {
 public:
  ChartStyle build() override { return ChartStyle::candle; }
};

TEST_F(StockPageLive, CandlesTakeLiveTicksInPlaceOnBothLayouts) {
  struct Layout {
    int width;
    std::string chart;  // the name of the candles' part
  };
  for (const Layout& layout : {Layout{1280, "desk-chart-c_d1"},
                               Layout{900, "candle_PAMC_" + label(CandleTimeframe::oneDay)}}) {
    SCOPED_TRACE(layout.width);
    test::UiTester t({.width = layout.width, .height = 900, .dark = false});
    mount(t, {chartStyleProvider.overrideWith([] { return std::make_unique<CandleStyle>(); })});
    ASSERT_TRUE(t.pumpUntil(
        [&] {
          return t.find(layout.chart) != nullptr &&
                 t.container().read(candleChartProvider("PAMC")).hasData();
        },
        20000));
    ASSERT_TRUE(quiet(t));
    Gtk::Widget* chart = t.find(layout.chart);
    // The notifier folds at most one tick every 900 ms of the device's clock: pushes come until
    // one lands in the last bar.
    auto lastClose = [&] {
      return t.container().read(candleChartProvider("PAMC")).series.candles.back().close;
    };
    PackCounter built;
    bool folded = false;
    for (int step = 1; step <= 40 && !folded; ++step) {
      push(t, step);
      folded = t.pumpUntil([&] { return lastClose() == liveRow(step).ltp; }, 100);
    }
    EXPECT_TRUE(folded);
    EXPECT_EQ(built.count(), 0);
    EXPECT_EQ(t.find(layout.chart), chart);
    second_ = 0;
  }
}

TEST_F(StockPageLive, PhoneTodaysDataAndDepthQuoteFollowTheLiveRowInPlace) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  mount(t);
  // The day's tiles show the live row, not only the record the page loaded.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs " + detailMoney(500)); }, 20000));
  ASSERT_TRUE(quiet(t));
  Gtk::Widget* tile = t.findShown("LTP/Close Price");
  ASSERT_NE(tile, nullptr);
  PackCounter built;
  // The tiles' new figures lay out the tiles alone: the window is not laid out again.
  int windowLayouts = 0;
  sigc::connection counting = t.window().signal_size_allocate().connect(
      [&windowLayouts](Gtk::Allocation&) { ++windowLayouts; });
  for (int step = 1; step <= 3; ++step) {
    push(t, step);
    t.frame();
    SCOPED_TRACE(step);
    EXPECT_TRUE(t.hasText("Rs " + detailMoney(liveRow(step).ltp)));
    EXPECT_TRUE(t.hasText("Rs " + detailMoney(liveRow(step).highPrice)));
  }
  EXPECT_EQ(windowLayouts, 0);
  EXPECT_EQ(built.count(), 0);
  EXPECT_EQ(t.findShown("LTP/Close Price"), tile);

  // A change that turns to a loss gives the tiles shown the loss's colour, in place; the next
  // push turns them back.
  auto valueColour = [&](const std::string& key) -> std::optional<Color> {
    for (Gtk::Widget* w = t.findShown(key); w != nullptr; w = w->get_parent()) {
      for (Gtk::Widget* inner : widgetsUnder(w)) {
        if (dynamic_cast<ui::FigureLabel*>(inner) == nullptr) continue;
        const Gdk::RGBA c = inner->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
        auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
        return Color::hex(byte(c.get_red()) << 16 | byte(c.get_green()) << 8 | byte(c.get_blue()));
      }
    }
    return std::nullopt;
  };
  EXPECT_EQ(valueColour("Change"), AppColors::gain());
  Gtk::Widget* changeKey = t.findShown("Change");
  StockModel falling = liveRow(3);
  falling.ltp = 480;
  falling.change = falling.ltp - falling.previousClose;
  falling.changePercent = falling.change / falling.previousClose * 100;
  stocks->show({liveList(3)[0], falling});
  summary->show(openMarket(++second_));
  t.pump();
  t.settle();
  t.frame();
  EXPECT_TRUE(t.hasText("Rs " + detailMoney(480)));
  EXPECT_EQ(valueColour("Change"), AppColors::loss());
  EXPECT_EQ(valueColour("Change Percent"), AppColors::loss());
  EXPECT_EQ(t.findShown("Change"), changeKey);
  EXPECT_EQ(t.findShown("LTP/Close Price"), tile);
  push(t, 3);
  t.frame();
  EXPECT_EQ(valueColour("Change"), AppColors::gain());
  EXPECT_EQ(t.findShown("LTP/Close Price"), tile);
  counting.disconnect();
  EXPECT_EQ(windowLayouts, 0);

  // The depth tab's quote card follows the row too, beside a book loaded once.
  ASSERT_TRUE(t.tap("Market Depth"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("Buy Orders") || t.hasText("Failed to load market depth"); }, 20000));
  ASSERT_TRUE(quiet(t));
  EXPECT_TRUE(t.hasText(detailMoney(liveRow(3).ltp)));
  Gtk::Widget* quote = t.findShown("Pr. Close");
  ASSERT_NE(quote, nullptr);
  PackCounter depth;
  for (int step = 4; step <= 6; ++step) {
    push(t, step);
    SCOPED_TRACE(step);
    EXPECT_TRUE(t.hasText(detailMoney(liveRow(step).ltp)));
  }
  EXPECT_EQ(depth.count(), 0);
  EXPECT_EQ(t.findShown("Pr. Close"), quote);

  // Unchanged, nothing is built.
  PackCounter again;
  push(t, 6);
  EXPECT_EQ(again.count(), 0);
}

// The stock's record read again with other figures (a refresh, a reconnect).
class HandDetail : public StockDetailNotifier {
 public:
  explicit HandDetail(std::string symbol) : StockDetailNotifier(std::move(symbol)) {}
  AppState<std::optional<StockModel>> build() override {
    return AppState<std::optional<StockModel>>::success(liveRow(0));
  }
  void show(StockModel record) {
    setState(AppState<std::optional<StockModel>>::success(std::move(record)));
  }
};

// A new record of the stock leaves the phone page's pager as it is: the tab chosen and its
// widgets stay; the live parts show the new figures in place.
TEST_F(StockPageLive, PhonePagerStaysThroughANewRecord) {
  test::UiTester t({.width = 900, .height = 1000, .dark = false});
  HandDetail* detail = nullptr;
  mount(t, {stockDetailProvider.overrideWith([&detail](const std::string& symbol) {
          auto made = std::make_unique<HandDetail>(symbol);
          detail = made.get();
          return made;
        })});
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("stock-tabs") != nullptr && detail != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("Price History"));
  ASSERT_TRUE(quiet(t));
  Gtk::Widget* pager = t.find("stock-tabs");
  // The tab's slot holds the view it built.
  auto viewOf = [&]() -> Gtk::Widget* {
    auto* slot = dynamic_cast<Gtk::Container*>(t.find("Price History"));
    if (slot == nullptr || slot->get_children().empty()) return nullptr;
    return slot->get_children().front();
  };
  Gtk::Widget* shown = viewOf();
  ASSERT_NE(shown, nullptr);

  StockModel next = liveRow(2);
  next.eps = 12.5;
  detail->show(next);
  t.pump();
  t.settle();
  EXPECT_EQ(t.find("stock-tabs"), pager);
  EXPECT_EQ(viewOf(), shown);
}

// Compare's own side follows the live row in the table shown; the picked side stays the copy
// taken when it was picked.
TEST_F(StockPageLive, PhoneCompareFollowsTheLiveRowOnItsOwnSide) {
  test::UiTester t({.width = 900, .height = 1000, .dark = true});
  mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Compare Stocks"); }, 20000));
  ASSERT_TRUE(t.tap("Compare Stocks"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Select a stock to compare"); }));
  ASSERT_TRUE(t.tap("Select"));
  ASSERT_TRUE(test::pickInStockSearch(t, "NTIN", "NTIN - "));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Metrics"); }));
  ASSERT_TRUE(quiet(t));
  Gtk::Widget* header = t.findShown("Metrics");
  EXPECT_TRUE(t.hasText(compareMoney(liveRow(0).ltp)));
  for (int step = 1; step <= 3; ++step) {
    push(t, step);
    SCOPED_TRACE(step);
    EXPECT_TRUE(t.hasText(compareMoney(liveRow(step).ltp)));
    EXPECT_TRUE(t.hasText(compareChange(liveRow(step).change)));
    EXPECT_TRUE(t.hasText(compareMoney(liveRow(step).highPrice)));
  }
  EXPECT_FALSE(t.hasText(compareMoney(liveRow(0).ltp)));
  EXPECT_EQ(t.findShown("Metrics"), header);
  EXPECT_TRUE(t.hasText(compareMoney(liveList(0).front().ltp)));
  EXPECT_FALSE(t.hasText(compareMoney(liveList(3).front().ltp)));
  t.screenshot("stock-compare-live-900-dark");
}

}  // namespace
}  // namespace veltaro
