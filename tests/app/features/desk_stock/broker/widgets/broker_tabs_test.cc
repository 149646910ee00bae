// The stock screen's broker, compare and floor-sheet tabs against the sample backend, at 900 px.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>

#include <algorithm>

#include "app/core/layout/screen_layout.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/bi_segmented_control.h"
#include "app/core/ui/page.h"
#include "app/core/utils/bikram_sambat.h"
#include "app/features/brokers/models/bulk_deals.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/desk_stock/broker/widgets/broker_activity_tab.h"
#include "app/features/desk_stock/broker/widgets/compare_stocks_tab.h"
#include "app/features/desk_stock/broker/widgets/floor_sheet_tab.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/stock_search_pick.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A page that shows one tab, as the stock page will.
class TabPage : public ui::Page {
 public:
  explicit TabPage(std::function<Gtk::Widget*(ui::BuildContext&)> build)
      : build_(std::move(build)) {}
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return build_(ctx); }

 private:
  std::function<Gtk::Widget*(ui::BuildContext&)> build_;
};

class BrokerTabsTest : public ::testing::Test {
 protected:
  void mount(test::UiTester& t, const test::SampleBackend& backend,
             std::function<Gtk::Widget*(ui::BuildContext&)> build,
             std::vector<Override> more = {}) {
    ApiClientSettings settings;
    settings.baseUrl = backend.baseUrl();
    auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    more.push_back(veltaroApiClientProvider.overrideWithValue(client));
    t.mountPage(std::make_unique<TabPage>(std::move(build)), std::move(more));
  }
  bool textStartsWith(test::UiTester& t, const std::string& prefix) {
    for (const auto& text : t.texts()) {
      if (text.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
};

TEST_F(BrokerTabsTest, BrokerActivityShowsTopBrokersAccDistAndDominance) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  mount(t, backend, [](ui::BuildContext& ctx) { return brokerAnalysisTabView(ctx, "LABB"); });

  // Top brokers: the buyers with what they sold, then the sellers.
  ASSERT_TRUE(t.pumpUntil([&] { return textStartsWith(t, "Data as of "); }, 20000));
  EXPECT_TRUE(t.hasText("TOP BUYERS"));
  EXPECT_TRUE(t.hasText("Amount (Rs)"));
  EXPECT_TRUE(t.hasText("Sold") || t.hasText("No sold transactions"));
  t.screenshot("stock-broker-top-900-light");
  // The bottom bar is 60 design units high, scaled to the screen like the rest of the page.
  ASSERT_GT(ScreenScale::factor(), 1.0);
  EXPECT_EQ(t.find("bottom-tab-strip")->get_allocated_height(), scaledPx(60));
  // So is the buyers' bar chart: 180 high with 8 of padding inside its frame.
  Gtk::Widget* chart = t.find("top-brokers-chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->get_allocated_height(), scaledPx(180) - 2 * scaledPx(8));
  ASSERT_TRUE(t.tap("Top Sellers"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP SELLERS"); }));
  EXPECT_TRUE(t.hasText("Bought") || t.hasText("No bought transactions"));
  // Another timeframe reloads for it.
  ASSERT_TRUE(t.tap("Timespan"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 Week"); }));
  ASSERT_TRUE(t.tap("1 Week"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 Week") && t.hasText("TOP SELLERS"); }, 20000));

  // Dominance: the verdict and both sides' brokers.
  ASSERT_TRUE(t.tap("Dominance"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUYERS vs TOP SELLERS"); }, 20000));
  EXPECT_TRUE(t.hasText("Top 5 buyers"));
  EXPECT_TRUE(textStartsWith(t, "Data as of 20"));
  {
    // The timeframes take three fifths and the groups two of what the 10 between them leaves.
    Gtk::Widget* groups = t.find("Top 10");
    while (groups != nullptr && dynamic_cast<Gtk::Grid*>(groups->get_parent()) == nullptr) {
      groups = groups->get_parent();
    }
    ASSERT_NE(groups, nullptr);
    auto* grid = dynamic_cast<Gtk::Grid*>(groups->get_parent());
    Gtk::Widget* periods = grid->get_child_at(0, 0);
    ASSERT_NE(periods, nullptr);
    int x = 0, periodsX = 0, groupsX = 0;
    ASSERT_TRUE(periods->translate_coordinates(*grid, 0, 0, periodsX, x));
    ASSERT_TRUE(groups->translate_coordinates(*grid, 0, 0, groupsX, x));
    const int p = periods->get_allocated_width(), g = groups->get_allocated_width();
    EXPECT_NEAR(groupsX - (periodsX + p), scaled(10), 1.0);
    EXPECT_NEAR(static_cast<double>(p) / (p + g), 0.6, 0.005) << p << " : " << g;
  }
  ASSERT_TRUE(t.tap("Top 10"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top 10 sellers"); }));
  // The thumb slides on the app's timers.
  t.advance(std::chrono::milliseconds(kBISegmentSlideMs + 50));
  t.settle();
  t.screenshot("stock-broker-dominance-900-light");

  // Accumulation and distribution of the stock.
  ASSERT_TRUE(t.tap("Acc.@ Dict"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("ACC. QNT"); }, 20000));
  ASSERT_TRUE(t.tap("Distribution"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("DIST. QNT"); }, 20000));
  t.setDark(true);
  ASSERT_TRUE(t.pumpUntil([&] { return textStartsWith(t, "Data as of "); }, 20000));
  t.screenshot("stock-broker-top-900-dark");
}

// The backend knows no broker rows of a stock it does not list (404): the analysis is empty, not
// failed, so the view shows its header and bands with no rows, and no spinner stays.
TEST_F(BrokerTabsTest, BrokerActivityOfAnUnknownStockIsAnEmptyAnalysis) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  mount(t, backend, [](ui::BuildContext& ctx) { return brokerAnalysisTabView(ctx, "NOPE"); });
  ASSERT_TRUE(t.pumpUntil([&] { return textStartsWith(t, "Data as of "); }, 20000));
  EXPECT_TRUE(t.hasText("TOP BUYERS"));
  EXPECT_FALSE(t.hasText("No broker data available"));
  EXPECT_FALSE(t.hasText("Sold"));  // no rows
  ASSERT_TRUE(t.tap("Top Sellers"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP SELLERS"); }));
  EXPECT_FALSE(t.hasText("Bought"));
  ASSERT_TRUE(t.tap("Dominance"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No broker trades yet"); }, 20000));
}

TEST_F(BrokerTabsTest, CompareShowsBothStocksAndNamesShareCountsWithoutRupees) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  // A symbol neither the live list nor the backend knows: the tab shows the stock it was given.
  StockModel stock;
  stock.symbol = "ZZCO";
  stock.ltp = 650;
  stock.change = -12.3;
  stock.companyName = "";
  CompareDetailReader detail = [](ui::BuildContext&, const std::string&) {
    CompareDetailFigures f;
    f.totalListedShares = 1.5e7;
    f.marketCapitalization = 2.5e10;
    return std::optional(f);
  };
  mount(t, backend, [stock, detail](ui::BuildContext& ctx) {
    return compareStocksTabView(ctx, stock, detail);
  });
  EXPECT_TRUE(t.hasText("Select a stock to compare"));
  ASSERT_TRUE(t.tap("Select"));
  ASSERT_TRUE(test::pickInStockSearch(t, "VBIN", "VBIN - "));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Metrics"); }));
  EXPECT_FALSE(t.hasText("Select a stock to compare"));
  EXPECT_TRUE(t.hasText("Rs -12.30"));
  EXPECT_TRUE(t.hasText("1.50 Cr"));  // listed shares: a count
  EXPECT_FALSE(t.hasText("Rs 1.50 Cr"));
  EXPECT_TRUE(t.hasText("Rs 2500.00 Cr"));  // market cap: money
  EXPECT_TRUE(t.hasText("N/A"));            // the screen stock's empty company name
  {
    // The rows' 16 by 12 padding is in design units on the phone scale.
    ASSERT_GT(ScreenScale::factor(), 1.0);
    Gtk::Widget* label = t.findShown("Metrics");
    ASSERT_NE(label, nullptr);
    Gtk::Widget* row = label->get_parent()->get_parent();
    int x = 0, y = 0;
    ASSERT_TRUE(label->translate_coordinates(*row, 0, 0, x, y));
    EXPECT_NEAR(x, scaled(16), 1.0);
    EXPECT_NEAR(row->get_allocated_height() - label->get_allocated_height(), 2 * scaled(12), 2.0);
  }
  t.screenshot("stock-compare-900-light");
}

TEST_F(BrokerTabsTest, FloorSheetPagesFiltersRetriesAndShowsBulkDeals) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  mount(t, backend, [](ui::BuildContext& ctx) { return floorSheetTabView(ctx, "LABB"); });
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Page 1 of 2"); }, 20000));
  EXPECT_TRUE(t.hasText("160 items"));
  EXPECT_TRUE(t.hasText("Trades"));
  t.screenshot("stock-floorsheet-900-light");
  ASSERT_TRUE(t.tap("Next"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Page 2 of 2"); }, 20000));
  EXPECT_FALSE(t.tap("Next"));  // the last page
  ASSERT_TRUE(t.tap("Prev"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Page 1 of 2"); }, 20000));

  // A buyer filter narrows the sheet to that broker's trades.
  ASSERT_TRUE(t.enter("BB", " 7 "));
  ASSERT_TRUE(t.tap("Filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Page 1 of 1"); }, 20000));
  auto* bb = dynamic_cast<Gtk::Entry*>(t.find("BB"));
  ASSERT_NE(bb, nullptr);
  EXPECT_EQ(bb->get_text(), " 7 ");
  ASSERT_TRUE(t.enter("BB", "999"));
  ASSERT_TRUE(t.tap("Filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No floor sheet data available"); }, 20000));
  EXPECT_TRUE(t.hasText("0 items"));
  ASSERT_TRUE(t.tap("Refresh"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Page 1 of 2"); }, 20000));
  EXPECT_EQ(bb->get_text(), "");

  // The date is picked and shown in Bikram Sambat: the first of this Nepali month. The BB, SB
  // and date boxes keep their equal shares of the bar once the date's text is longer than "Date".
  auto widths = [&] {
    return std::vector<int>{t.find("BB")->get_allocated_width(),
                            t.find("SB")->get_allocated_width(),
                            t.find("Date")->get_allocated_width()};
  };
  const std::vector<int> before = widths();
  const BsDate today = bsToday();
  const BsDate first{today.year, today.month, 1};
  ASSERT_TRUE(t.tap("Date"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bs-day-1") != nullptr; }));
  EXPECT_TRUE(t.hasText(bsMonthName(first.month) + " " + std::to_string(first.year)));
  ASSERT_TRUE(t.tap("bs-day-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(formatBsDate(first)); }));
  t.settle();
  EXPECT_EQ(widths(), before);
  EXPECT_NEAR(before[0], before[1], 1);  // a homogeneous box hands the odd pixel to one
  // The BB and SB boxes are 36 design units high outside (on the phone scale), their lines inside.
  for (const char* name : {"BB", "SB"}) {
    Gtk::Widget* box = t.find(name)->get_parent();
    EXPECT_EQ(box->get_allocated_height(), scaledPx(36)) << name;
    EXPECT_LE(t.find(name)->get_allocated_height(), scaledPx(36)) << name;
  }
  t.screenshot("stock-floorsheet-bs-date-900-light");
  ASSERT_TRUE(t.tap("Refresh"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText(formatBsDate(first)); }));

  // Bulk deals: the summary card and the cards, in either order.
  ASSERT_TRUE(t.tap("Bulk transactions"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bulk money in LABB"); }, 20000));
  EXPECT_TRUE(t.hasText("Top buyer"));
  EXPECT_TRUE(textStartsWith(t, "Totals cover the 20 deals"));
  ASSERT_TRUE(t.tap("Newest first"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Biggest first"); }));
  t.screenshot("stock-bulk-900-light");
  t.setDark(true);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Page 1 of 2"); }, 20000));
  t.screenshot("stock-floorsheet-900-dark");
}

// Today's price reaches the bulk deals' hints in the cards shown: a push builds no widget and the
// user's order of the cards stays.
TEST_F(BrokerTabsTest, BulkDealHintsFollowThePriceInTheCardsShown) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  auto labbAt = [](double ltp) {
    StockModel s;
    s.symbol = "LABB";
    s.ltp = ltp;
    return std::vector<StockModel>{s};
  };
  test::HandStocks* stocks = nullptr;
  mount(t, backend, [](ui::BuildContext& ctx) { return floorSheetTabView(ctx, "LABB"); },
        {stockProvider.overrideWith(test::hand(stocks, labbAt(1)))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Page 1 of 2"); }, 20000));
  ASSERT_TRUE(t.tap("Bulk transactions"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bulk money in LABB"); }, 20000));
  ASSERT_TRUE(t.tap("Newest first"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Biggest first"); }));
  const std::vector<BulkTransactionModel> deals =
      t.container().read(symbolBulkTransactionsProvider("LABB")).transactions;
  ASSERT_FALSE(deals.empty());
  double lowest = deals.front().rate;
  for (const auto& d : deals) lowest = std::min(lowest, d.rate);
  ASSERT_GT(lowest, 0);
  const BulkDaySummary day = BulkDaySummary::of(deals);
  // Prices under every deal's rate: each card keeps its hints, their figures move.
  for (const double share : {0.5, 0.4, 0.45}) {
    const double ltp = lowest * share;
    SCOPED_TRACE(ltp);
    const std::string hint = bulkDealHints(deals.front(), 0, ltp, day).front().text;
    test::PackCounter built;
    stocks->show(labbAt(ltp));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(hint); }));
    t.settle();
    EXPECT_EQ(built.count(), 0);
    EXPECT_TRUE(t.hasText("Biggest first"));
  }
  t.screenshot("stock-bulk-hints-live-900-light");
}

// "Tap to retry" starts over as the refresh button does: the typed brokers and the filters in
// force are dropped and page 1 loads.
TEST_F(BrokerTabsTest, FloorSheetErrorRetryStartsOverWithoutFilters) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900, .dark = false});
  mount(t, backend, [](ui::BuildContext& ctx) { return floorSheetTabView(ctx, "NOPE"); });
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Error loading floor sheet"); }, 20000));
  const auto sheet = [&] { return t.container().read(symbolFloorSheetProvider("NOPE")); };
  ASSERT_TRUE(t.enter("SB", "21"));
  ASSERT_TRUE(t.tap("Filter"));
  ASSERT_TRUE(t.pumpUntil([&] { return !sheet().isLoading && sheet().error; }, 20000));
  ASSERT_EQ(sheet().filters.sellerBroker, std::optional<std::string>("21"));
  ASSERT_TRUE(t.enter("BB", "7"));
  ASSERT_TRUE(t.tap("Tap to retry"));
  ASSERT_TRUE(t.pumpUntil([&] { return !sheet().isLoading && sheet().error; }, 20000));
  EXPECT_EQ(sheet().filters, FloorSheetFiltersState{});
  EXPECT_FALSE(sheet().sort.has_value());
  EXPECT_EQ(sheet().currentPage, 1);
  for (const char* field : {"SB", "BB"}) {
    auto* entry = dynamic_cast<Gtk::Entry*>(t.find(field));
    ASSERT_NE(entry, nullptr) << field;
    EXPECT_EQ(entry->get_text(), "") << field;
  }
  ASSERT_TRUE(t.hasText("Error loading floor sheet"));
  ASSERT_TRUE(t.tap("Bulk transactions"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("Could not load bulk deals. Check your internet."); }, 20000));
}

}  // namespace
}  // namespace veltaro
