// The research reader pages: the level-pick cards' live prices and reference-price toggle, the
// filters, the failed read's Retry, and the pages over a seeded cloud (insights to a summary,
// items opened by id, each pick page on the phone layout and each trade-lab view on the desktop).
#include <gtest/gtest.h>

#include <gtkmm/box.h>

#include <filesystem>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/router/app_routes.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/premium_content/pages/premium_detail_pages.h"
#include "app/features/premium_content/pages/premium_insights_page.h"
#include "app/features/premium_content/pages/premium_pick_pages.h"
#include "app/features/premium_content/widgets/weekly_summary_card.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/app/features/premium_content/premium_fixture_picks.h"
#include "tests/support/ui/ui_tester.h"
#include "tools/cloud_admin/premium_picks_seed.h"
#include "tools/cloud_admin/seed_command.h"

namespace veltaro {
namespace {

// The hand-built models take this fixed day, so their dates do not change with the day of the run.
// The seeded cloud below uses the current time instead.
const DateTime kDay = parseDateTimeText("2025-01-05T10:00:00");

// A live stock list the test moves by hand.
class HandStocks : public StockNotifier {
 public:
  // Starting in loading lets a test check the cards before a price has come; nothing leaves this
  // state until show() is called.
  AppState<StockListPtr> build() override { return AppState<StockListPtr>::loading(); }
  // Replaces the whole list and does not merge, so a symbol left out of a later call is no longer
  // in the list. The notifier must already be built by its provider, as tests reach it through the
  // pointer their override stores.
  void show(std::vector<StockModel> list) {
    setState(AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::move(list))));
  }
};

// Sets just the symbol and the price; the other fields keep the model's defaults, so a test should
// not rely on names or changes from this list.
StockModel live(const std::string& symbol, double ltp) {
  StockModel s;
  s.symbol = symbol;
  s.ltp = ltp;
  return s;
}

// Every setup has the same four levels, 280 / 300 / 320 / 340, so the expected percentages depend
// on the price alone. An entry of 0 stands for a pick without an alert price.
StocksNearSupportModel setup(const std::string& id, const std::string& symbol, double entry,
                             const std::string& type, const std::string& trend) {
  StocksNearSupportModel m;
  m.id = id;
  m.date = kDay;
  m.stockSymbol = symbol;
  m.stockName = symbol + " Limited";
  m.immediateSupport = 300;
  m.majorSupport = 280;
  m.immediateResistance = 320;
  m.majorResistance = 340;
  m.entryPrice = entry;
  m.supportType = type;
  m.trendDirection = trend;
  m.isPublished = true;
  m.createdAt = kDay;
  return m;
}

// The widths the named row gives its children.
std::vector<int> columnWidths(test::UiTester& t, const std::string& name) {
  // A missing name, or a widget that is not a Gtk::Box, gives an empty vector and no failure.
  // Callers therefore assert the size before they index it. The widths are allocations, so they
  // mean something only after layout has run.
  std::vector<int> widths;
  if (auto* box = dynamic_cast<Gtk::Box*>(t.find(name))) {
    for (Gtk::Widget* child : box->get_children()) widths.push_back(child->get_allocated_width());
  }
  return widths;
}

int countTexts(test::UiTester& t, const std::string& text) {
  int n = 0;
  // The comparison is on the whole text and adds 1 per match, so counting "-" does not pick up
  // "-7.83%".
  for (const auto& s : t.texts()) n += s == text;
  return n;
}

// Support setups at 900 px: the filters, the distances from the live price and from the alert
// price, reached levels, and a live push that changes the figures without losing a card's choice.
TEST(PremiumPickPagesTest, SupportSetupsFilterMeasureAndFollowLivePrices) {
  test::UiTester t({.width = 900, .height = 1200, .dark = true});
  // Borrowed pointer: the override below fills it when the provider is first built and gives the
  // ownership away with the return. It must not be used before the page has read the provider or
  // after the tester is gone.
  HandStocks* stocks = nullptr;
  const std::vector<StocksNearSupportModel> picks = {
      setup("a", "NABIL", 310, "Swing Low Support", "Uptrend"),
      setup("b", "HIDCL", 0, "Trendline Support", "Sideways")};
  t.mountPage(
      std::make_unique<StocksNearSupportPage>(),
      {stocksNearSupportProvider.overrideWith([picks] {
         return std::unique_ptr<StocksNearSupportNotifier>(
             new test::FixturePicks<StocksNearSupportNotifier, StocksNearSupportModel>(picks));
       }),
       stockProvider.overrideWith([&] {
         auto n = std::make_unique<HandStocks>();
         stocks = n.get();
         return n;
       })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  // No live list yet: no "LTP: ", every distance "-".
  EXPECT_FALSE(t.hasText("LTP: 325.50"));
  // Two cards with four levels each make eight distances without a price. The check is for at
  // least eight, so another "-" on the page does not break it.
  EXPECT_GE(countTexts(t, "-"), 8);

  // A distance is (level - price) / price: (300 - 325.5) / 325.5 = -7.83% and (300 - 295) / 295 =
  // +1.69%. A plus sign on a support therefore means the price has fallen below it.
  stocks->show({live("NABIL", 325.5), live("HIDCL", 295)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("LTP: 325.50"); }));
  EXPECT_TRUE(t.hasText("-7.83%"));  // 300 from 325.50
  EXPECT_TRUE(t.hasText("+1.69%"));  // HIDCL's 300 from 295: reached
  EXPECT_NE(t.find("premium-level-reached"), nullptr);
  EXPECT_TRUE(t.hasText("Rs. 325.50"));  // the chosen half's price
  EXPECT_FALSE(t.hasText("Alert Time LTP") && countTexts(t, "Alert Time LTP") > 1);  // one toggle
  t.screenshot("premium-support-setups-dark");

  // The alert price on the first card only; the headings follow.
  t.tap("Alert Time LTP");
  // NABIL's entry price of 310 is now the base: (300 - 310) / 310 = -3.23%. HIDCL has an entry of
  // 0 and goes on measuring from its live price.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("-3.23%"); }));
  EXPECT_TRUE(t.hasText("Alert Price vs Support Level"));
  EXPECT_TRUE(t.hasText("Current Price vs Support Level"));  // the second card's
  EXPECT_TRUE(t.hasText("Rs. 310.00"));

  // A new price keeps the choice and changes the figures in place.
  stocks->show({live("NABIL", 330), live("HIDCL", 300)});
  // One push carries both symbols, so HIDCL's new price on screen is the sign that the list has
  // arrived. From the live 330 NABIL's support would read -9.09%; the -3.23% that remains shows
  // the card still measures from the alert price.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("LTP: 300.00"); }));
  EXPECT_TRUE(t.hasText("-3.23%"));
  // A level equal to the price gives zero, which is written with a plus sign.
  EXPECT_TRUE(t.hasText("+0.00%"));

  // Filters: a support type, then a trend that matches nothing, then both back to "All".
  t.tap("Swing Low Support");
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("HIDCL"); }));
  EXPECT_TRUE(t.hasText("NABIL"));
  // The two filters must both match. NABIL passes the support type but its trend is "Uptrend", so
  // nothing is left.
  t.tap("Downtrend");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No items match the selected filters"); }));
  EXPECT_TRUE(t.hasText("Swing Low Support"));  // the filters stay
  // Both filter groups have an "All", so the trend's is tapped by its widget name. HIDCL must stay
  // hidden afterwards, as the support type filter is still set; the plain "All" tapped next clears
  // that one.
  t.tap("support-trend-All");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL") && !t.hasText("HIDCL"); }));
  t.tap("All");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("HIDCL"); }));
  t.setDark(false);
  t.screenshot("premium-support-setups-light");
}

// A read that fails once, then answers `items`.
template <typename Base, typename T>
class FlakyPicks : public Base {
 public:
  // Base is the page's notifier and T its item type, so the page runs its usual loading and retry
  // code and only the read itself is replaced.
  explicit FlakyPicks(std::vector<T> items) : items_(std::move(items)) {}

 protected:
  // Answers before it returns, so the lifetime token has nothing to guard and is left unnamed. The
  // first call fails and each later call on the same object succeeds.
  void fetch(LifetimeToken, std::function<void(Outcome<std::vector<T>>)> done) override {
    using R = Outcome<std::vector<T>>;
    // The count goes up before done runs, so a retry started from inside the callback would
    // already get the items.
    if (reads_++ == 0)
      return done(R::failure(std::make_exception_ptr(std::runtime_error("offline"))));
    done(R::success(items_));
  }

 private:
  std::vector<T> items_;
  // Kept in the notifier, so Retry has to read again through the same object. A notifier built
  // anew would start from 0 and fail once more.
  int reads_ = 0;
};

// A read that fails shows the error view with Retry, not an empty list, and Retry brings the
// list. The pick pages name the failure; the insights page does not.
TEST(PremiumPickPagesTest, AFailedReadIsAnErrorWithRetryNotAnEmptyList) {
  {
    // Each page has its own block, so the first tester is destroyed before the second one is made.
    test::UiTester t({.width = 900, .height = 900, .dark = false});
    t.mountPage(
        std::make_unique<StocksNearSupportPage>(), {stocksNearSupportProvider.overrideWith([] {
          return std::make_unique<FlakyPicks<StocksNearSupportNotifier, StocksNearSupportModel>>(
              std::vector{setup("a", "NABIL", 0, "", "")});
        })});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Error: offline"); }));
    // The failure must not fall through to the empty text, which would tell readers that nothing
    // is published when the read never finished.
    EXPECT_FALSE(t.hasText("No support setups found"));
    t.tap("Retry");
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  }
  {
    test::UiTester t({.width = 420, .height = 900, .dark = false});
    t.mountPage(std::make_unique<PremiumInsightsPage>(), {weeklySummaryProvider.overrideWith([] {
                  return std::make_unique<FlakyPicks<WeeklySummaryNotifier, WeeklySummaryModel>>(
                      std::vector<WeeklySummaryModel>{});
                })});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Something went wrong"); }));
    // The insights page keeps the exception's text to itself, so neither the prefixed form nor the
    // bare word may appear.
    EXPECT_FALSE(t.hasText("Error: offline"));
    EXPECT_FALSE(t.hasText("offline"));
    t.screenshot("premium-insights-error-420-light");
    t.tap("Retry");
    // The second read succeeds with an empty list, so the same page moves from the error view to
    // its empty view. The two states stay apart.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Weekly Summaries"); }));
  }
}

// The next-breakout and consolidating cards draw every level as a plain strip: the price past a
// level marks no row reached there, as only the support setups do.
TEST(PremiumPickPagesTest, OnlySupportSetupsMarkAReachedLevel) {
  BreakableResistanceModel breakout;
  breakout.id = "b";
  breakout.date = kDay;
  breakout.stockSymbol = "NABIL";
  breakout.stockName = "NABIL Limited";
  // At the test's price of 460 the two closing levels are passed, 450 from above and 465 from
  // below, while the next levels 470 and 430 are not. A row marked as reached could come from
  // either closing level.
  breakout.closingResistance = 450;
  breakout.nextResistance = 470;
  breakout.closingSupport = 465;
  breakout.nextSupport = 430;
  breakout.isPublished = true;
  breakout.createdAt = kDay;
  StrongConsolidationModel range;
  range.id = "c";
  range.date = kDay;
  range.stockSymbol = "NABIL";
  range.stockName = "NABIL Limited";
  // The upper bound 455.5 lies under the lower bound 462, so the single price 460 is past both
  // ends of the range at once.
  range.consolidationRangeUpper = 455.5;
  range.consolidationRangeLower = 462;
  range.isPublished = true;
  range.createdAt = kDay;
  // The override keeps a reference to the caller's pointer and writes to it later, when the
  // provider is built. The caller's variable must therefore outlive the mounted page's use of it.
  const auto livePrices = [](HandStocks*& stocks) {
    return stockProvider.overrideWith([&stocks] {
      auto n = std::make_unique<HandStocks>();
      stocks = n.get();
      return n;
    });
  };
  struct Case {
    const char* name;
    std::function<void(test::UiTester&, HandStocks*&)> mount;
    const char* shown;
  };
  // The mount functions capture the models and livePrices by reference, which holds because the
  // cases are used up inside this test. The provider factories take their own copy of the model.
  const std::vector<Case> cases = {
      {"next breakouts",
       [&](test::UiTester& t, HandStocks*& stocks) {
         t.mountPage(
             std::make_unique<BreakableResistancePage>(),
             {breakableResistanceProvider.overrideWith([breakout] {
                return std::unique_ptr<BreakableResistanceNotifier>(
                    new test::FixturePicks<BreakableResistanceNotifier, BreakableResistanceModel>(
                        {breakout}));
              }),
              livePrices(stocks)});
       },
       "Closing Resistance"},
      {"consolidating",
       [&](test::UiTester& t, HandStocks*& stocks) {
         t.mountPage(
             std::make_unique<StrongConsolidationPage>(),
             {strongConsolidationProvider.overrideWith([range] {
                return std::unique_ptr<StrongConsolidationNotifier>(
                    new test::FixturePicks<StrongConsolidationNotifier, StrongConsolidationModel>(
                        {range}));
              }),
              livePrices(stocks)});
       },
       "Upper Range (Resistance)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiTester t({.width = 420, .height = 1200, .dark = false});
    HandStocks* stocks = nullptr;
    c.mount(t, stocks);
    // The text alone is not enough to go on: show() is called through the pointer, so the stock
    // provider must have been built too.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(c.shown) && stocks != nullptr; }));
    // 460: above the resistances and below the supports, where a setup's rows would be reached.
    stocks->show({live("NABIL", 460)});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("LTP: 460.00"); }));
    // The header's price may be drawn before the rows have caught up, and a check that something
    // is absent would then pass too early.
    t.settle();
    // Proves that level rows are on the page, so the missing reached row below is not just the
    // result of an empty card.
    EXPECT_NE(t.find("premium-level"), nullptr);
    EXPECT_EQ(t.find("premium-level-reached"), nullptr);
  }
}

// Tradable breakouts: the stage filter, the strength out of 5 and the alert-price distances.
TEST(PremiumPickPagesTest, BreakoutStagesStrengthAndAlertDistances) {
  test::UiTester t({.width = 900, .height = 1200, .dark = true});
  BreakoutStockModel a;
  a.id = "a";
  a.date = kDay;
  a.stockSymbol = "NICA";
  a.stockName = "NIC Asia";
  a.nextResistance = 660;
  a.closingSupport = 0;
  a.entryPrice = 600;
  a.breakoutLevel = 612.5;
  a.dayHigh = 625;
  a.breakoutType = "Fresh Breakout";
  a.trendConfirmation = true;
  a.createdAt = kDay;
  // Copied from the first pick, then stripped of its stage, alert price and confirmation. It
  // shares the other levels but belongs to no named stage.
  BreakoutStockModel b = a;
  b.id = "b";
  b.stockSymbol = "SHIVM";
  b.breakoutType = "";
  b.entryPrice = 0;
  b.trendConfirmation = false;
  t.mountPage(std::make_unique<BreakoutStockPage>(), {breakoutStockProvider.overrideWith([a, b] {
                return std::unique_ptr<BreakoutStockNotifier>(
                    new test::FixturePicks<BreakoutStockNotifier, BreakoutStockModel>({a, b}));
              })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NICA"); }));
  t.settle();
  const std::vector<int> distances = columnWidths(t, "breakout-distances");
  ASSERT_EQ(distances.size(), 2u);
  EXPECT_GT(distances[0], 0);
  // The amounts differ in length, so boxes sized by their content would come out unequal.
  EXPECT_EQ(distances[0], distances[1]);  // "Rs. 660.00" and "Rs. 0.00" in boxes of one width
  EXPECT_TRUE(t.hasText("Breakout Strength (1/5)"));
  // The first pick sets one confirmation, trendConfirmation, which gives 1 out of 5.
  EXPECT_EQ(countTexts(t, "Breakout Strength (1/5)"), 1);  // none for a pick with no confirmation
  EXPECT_TRUE(t.hasText("Day High"));
  EXPECT_TRUE(t.hasText("Rs. 625.00"));
  // Two distances on each of the two cards, none of which has a live price to measure from.
  EXPECT_EQ(countTexts(t, "from LTP: -"), 4);
  t.tap("Alert Time LTP");
  // The next resistance from the first pick's alert price: (660 - 600) / 600 = +10.00%.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("from alert price: +10.00%"); }));
  EXPECT_TRUE(t.hasText("Key Levels (from Alert Price)"));
  t.tap("Retest Done");
  // The first pick is a "Fresh Breakout" and the second has an empty stage, so this stage matches
  // neither.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No items match the selected filter"); }));
  t.tap("Fresh Breakout");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NICA") && !t.hasText("SHIVM"); }));
}

// Mounts the page over a reader that holds nothing.
template <typename Page, typename Notifier, typename T>
std::function<void(test::UiTester&)> mountEmpty(const NotifierProvider<Notifier>& provider) {
  // The returned function keeps a reference to the provider, so the provider must outlive it. T
  // has to be the item type of Notifier, as the fixture is built from both.
  return [&provider](test::UiTester& t) {
    t.mountPage(std::make_unique<Page>(), {provider.overrideWith([] {
                  return std::unique_ptr<Notifier>(new test::FixturePicks<Notifier, T>({}));
                })});
  };
}

// A page with nothing published shows its own picture over the empty text.
TEST(PremiumPickPagesTest, EachEmptyPageShowsItsPicture) {
  struct Case {
    std::function<void(test::UiTester&)> mount;
    const char* text;
    // A reference to the generated asset, whose path serves below both as the widget's name and as
    // the source of the screenshot's name.
    const SvgGenImage& picture;
  };
  const std::vector<Case> cases = {
      {mountEmpty<PremiumInsightsPage, WeeklySummaryNotifier, WeeklySummaryModel>(
           weeklySummaryProvider),
       "No Weekly Summaries", Assets::svg.weeklyMarketSummary},
      {mountEmpty<StocksNearSupportPage, StocksNearSupportNotifier, StocksNearSupportModel>(
           stocksNearSupportProvider),
       "No support setups found", Assets::svg.magneticSupport},
      {mountEmpty<BreakableResistancePage, BreakableResistanceNotifier, BreakableResistanceModel>(
           breakableResistanceProvider),
       "No next breakouts found", Assets::svg.breakableResistance},
      {mountEmpty<StrongConsolidationPage, StrongConsolidationNotifier, StrongConsolidationModel>(
           strongConsolidationProvider),
       "No consolidating picks found", Assets::svg.consolidatingStocks},
      {mountEmpty<BreakoutStockPage, BreakoutStockNotifier, BreakoutStockModel>(
           breakoutStockProvider),
       "No tradable breakouts found", Assets::svg.breakoutTradable},
  };
  for (const Case& c : cases) {
    test::UiTester t({.width = 900, .height = 900, .dark = false});
    c.mount(t);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(c.text); })) << c.text;
    Gtk::Widget* picture = t.find(c.picture.path);
    ASSERT_NE(picture, nullptr) << c.text;
    // The widget exists before it has been given its size, so the test waits for the 48 px height
    // before it looks at the width.
    ASSERT_TRUE(t.pumpUntil([&] { return picture->get_allocated_height() == 48; })) << c.text;
    EXPECT_GT(picture->get_allocated_width(), 0) << c.text;
    t.settle();
    t.screenshot("premium-empty-" + std::filesystem::path(c.picture.path).stem().string());
  }
}

// The gainers and the losers take half the card each, whatever their symbols' lengths.
TEST(PremiumPickPagesTest, WeeklyMoversColumnsAreOfOneWidth) {
  test::UiTester t({.width = 900, .height = 600, .dark = false});
  WeeklySummaryModel s;
  s.id = "w";
  s.weekStartDate = kDay;
  s.weekEndDate = kDay;
  s.topGainers = {{.symbol = "A", .changePercent = 9.5}};
  // One short gainer stands against a long symbol and a second loser, so columns sized by their
  // content would differ clearly.
  s.topLosers = {{.symbol = "NIFRAGEDBENTURE", .changePercent = -4.2},
                 {.symbol = "SHIVM", .changePercent = -3.1}};
  // The card is mounted alone, without a page or providers, and its callback does nothing.
  t.mount(weeklySummaryCard(s, [] {}));
  t.settle();
  const std::vector<int> widths = columnWidths(t, "weekly-movers");
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GT(widths[0], 0);
  EXPECT_EQ(widths[0], widths[1]);
}

// The about button opens the explainer with the page's line and the disclaimer, word for word.
TEST(PremiumPickPagesTest, TheAboutButtonExplainsWithTheExactDisclaimer) {
  // The whole text is repeated here, so a change of wording has to be made in both places.
  // Wrapping the constant in std::string makes the comparison one of contents.
  EXPECT_EQ(std::string(kPremiumDisclaimerText),
            "The information provided in this section is for educational and informational "
            "purposes only. It does not constitute financial advice, investment recommendations, "
            "or an offer to buy or sell any securities.\n\nAll analyses, stock picks, trade "
            "setups, and market insights shared here are based on technical and/or fundamental "
            "analysis and reflect the opinions of the research team at the time of publication. "
            "Market conditions can change rapidly, and past performance is not indicative of "
            "future results.\n\nUsers are strongly encouraged to:\n- Conduct their own research "
            "before making any investment decisions\n- Consult with a qualified financial "
            "advisor\n- Consider their own risk tolerance and financial situation\n- Never "
            "invest more than they can afford to lose\n\nWe do not guarantee the accuracy, "
            "completeness, or timeliness of any information provided. We shall not be held liable "
            "for any losses, damages, or expenses arising from the use of or reliance on this "
            "information.\n\nBy using this feature, you acknowledge that you have read and "
            "understood this disclaimer and agree to its terms.");
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  // The page is mounted with no setups, which also shows that the about button does not depend on
  // anything being published.
  t.mountPage(std::make_unique<WeeklyTradeSetupPage>(), {weeklyTradeSetupProvider.overrideWith([] {
                return std::unique_ptr<WeeklyTradeSetupNotifier>(
                    new test::FixturePicks<WeeklyTradeSetupNotifier, WeeklyTradeSetupModel>({}));
              })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No trade setups found"); }));
  ASSERT_TRUE(t.tap("premium-about"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("About This Feature"); }));
  EXPECT_TRUE(t.hasText(
      "Weekly Trade Setups: Ready to follow trade setups with clear logic, key levels, risk "
      "management and overall structure."));
  EXPECT_TRUE(t.hasText(kPremiumDisclaimerText));
}

// Fills a database file with the sample research and lets the pages read it through the cloud.
// GoogleTest builds a new fixture for each test, so what one test stores does not reach the next.
class SeededCloud : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto market = sampleCloseStocks(test::sourceDir() + "/data/sample-backend");
    // A fatal failure in SetUp keeps the test body from running, so missing sample data is
    // reported here and not as a page that never fills.
    ASSERT_FALSE(market.empty());
    const auto history = sampleMarketHistory(test::sourceDir() + "/data/sample-backend");
    // One list of writes per research segment, built from the sample closes, their history and the
    // current time. Each goes to its own collection path.
    for (const auto& [segment, writes] : sampleResearch(market, Timestamp::now().micros, history)) {
      ASSERT_TRUE(seedWhenEmpty(cloudDatabaseFile(env.dir.path()),
                                premiumItemsPath(segment.c_str()), writes)
                      .ok());
    }
    ASSERT_TRUE(env.cloud.signUp("reader@example.com").ok());
  }
  // Builds a new list on each call, so several testers in one test can each mount a page over the
  // same seeded data.
  std::vector<Override> overrides() {
    auto o = env.overrides();
    o.push_back(marketSummaryStreamProvider.overrideWith([] {
      class Closed : public MarketSummaryStreamNotifier {
       public:
        std::optional<MarketSummary> build() override {
          MarketSummary s;
          // The market state is fixed, so it is the same at whatever hour the tests run.
          s.marketStatus = "closed";
          return s;
        }
      };
      return std::make_unique<Closed>();
    }));
    return o;
  }
  // Owns the directory with the database file. Testers are locals of the test bodies and are
  // destroyed before the fixture, so the file's owner outlives the pages reading it.
  test::AuthTestEnv env;
};

TEST_F(SeededCloud, InsightsOpenASummaryAndItemsOpenByIdOnlyWhenPublished) {
  test::UiTester t({.width = 900, .height = 1000, .dark = true});
  t.mountPage(std::make_unique<PremiumInsightsPage>(), overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Weekly NEPSE Summary"); }, 30000));
  EXPECT_EQ(countTexts(t, "Weekly NEPSE Summary"), 10);  // eleven published, ten listed
  // Catches a plus sign put in front of a change that is already negative.
  EXPECT_FALSE(t.hasText("+-"));
  t.screenshot("premium-insights-dark");
  t.setDark(false);
  t.screenshot("premium-insights-light");

  // The summary page, as the card's route builds it.
  test::UiTester d({.width = 900, .height = 1400, .dark = true});
  d.mountPage(std::make_unique<WeeklySummaryDetailPage>("sample-week"), overrides());
  ASSERT_TRUE(d.pumpUntil([&] { return d.hasText("NEPSE Weekly Summary"); }, 30000));
  EXPECT_TRUE(d.hasText("Major News & Events"));
  EXPECT_TRUE(d.hasText("Sector Performance"));
  d.screenshot("premium-weekly-summary-dark");

  // A draft opened by its id is not there for readers; nor is an id with no document.
  for (const char* id : {"sample-week-12", "no-such-week"}) {
    test::UiTester m({.width = 900, .height = 700, .dark = true});
    m.mountPage(std::make_unique<WeeklySummaryDetailPage>(id), overrides());
    EXPECT_TRUE(m.pumpUntil([&] { return m.hasText("Summary not found"); }, 30000)) << id;
  }

  // The alert of the 400 / 380 / [440, 480] plan.
  test::UiTester a({.width = 900, .height = 1400, .dark = false});
  a.mountPage(std::make_unique<BreakoutAlertDetailPage>("sample-alert"), overrides());
  ASSERT_TRUE(a.pumpUntil([&] { return a.hasText("Trade Plan"); }, 30000));
  // The entry is 400, so the targets are 40 / 400 = +10.0% and 80 / 400 = +20.0%, and the stop is
  // -20 / 400 = -5.0%. The ratio uses the first target: (440 - 400) / (400 - 380) = 2.0; the
  // second would give 4.0.
  for (const char* text :
       {"Rs. 400.00", "Rs. 380.00", "Target 1", "Rs. 440.00", "+10.0%", "+20.0%", "-5.0%", "1:2.0"})
    EXPECT_TRUE(a.hasText(text)) << text;
  a.screenshot("premium-breakout-alert-light");

  // News: the source opens over the web only; a draft is not found.
  std::vector<std::string> opened;
  // The opener passed to the page records the address instead of starting a browser. The list is
  // declared before the testers, so it outlives the callbacks that refer to it.
  test::UiTester n({.width = 900, .height = 1200, .dark = true});
  n.mountPage(std::make_unique<NepseNewsDetailPage>(
                  "sample-story", [&](const std::string& url) { opened.push_back(url); }),
              overrides());
  ASSERT_TRUE(n.pumpUntil([&] { return n.hasText("Market Impact"); }, 30000));
  EXPECT_TRUE(n.hasText("Positive"));
  n.tap("View Original Source");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/markets/policy-rate"}));
  n.screenshot("premium-news-dark");
  test::UiTester plain({.width = 900, .height = 1200, .dark = true});
  plain.mountPage(std::make_unique<NepseNewsDetailPage>(
                      "sample-story-3", [&](const std::string& url) { opened.push_back(url); }),
                  overrides());
  // The button is shown even when the stored source is plain words, so the check has to be made
  // when it is tapped.
  ASSERT_TRUE(plain.pumpUntil([&] { return plain.hasText("View Original Source"); }, 30000));
  plain.tap("View Original Source");
  // The list is shared with the page before, so it still holds that page's one entry.
  EXPECT_EQ(opened.size(), 1u);  // "see the exchange notice" opens nothing
  test::UiTester draft({.width = 900, .height = 700, .dark = true});
  draft.mountPage(std::make_unique<NepseNewsDetailPage>("sample-story-4"), overrides());
  EXPECT_TRUE(draft.pumpUntil([&] { return draft.hasText("News not found"); }, 30000));
}

// Every pick page on the phone layout and every trade-lab list on the desktop, in both themes.
TEST_F(SeededCloud, EveryPickPageAndTradeLabViewShowsTheSeededPicks) {
  struct PageCase {
    const char* name;
    // A factory and not a page, because mounting takes the page over and each case is mounted once
    // per theme.
    std::function<std::unique_ptr<ui::Page>()> make;
    const char* phoneText;  // shown once the phone layout has its cards
    // False for the trade setups, which are checked on the phone layout alone.
    bool desk;
  };
  const PageCase pages[] = {
      {"support", [] { return std::make_unique<StocksNearSupportPage>(); }, "Immediate Support",
       true},
      {"next-breakouts", [] { return std::make_unique<BreakableResistancePage>(); },
       "Closing Resistance", true},
      {"consolidation", [] { return std::make_unique<StrongConsolidationPage>(); }, "Range Width",
       true},
      {"breakout", [] { return std::make_unique<BreakoutStockPage>(); }, "Next Resistance", true},
      {"trade-setups", [] { return std::make_unique<WeeklyTradeSetupPage>(); }, "Minor Levels",
       false},
      {"sip", [] { return std::make_unique<SipStocksPage>(); }, "Suggested SIP", true},
      {"investment", [] { return std::make_unique<InvestmentStocksPage>(); },
       "Investment Rationale", true},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.name);
    for (bool dark : {true, false}) {
      test::UiTester t({.width = 900, .height = 1000, .dark = dark});
      t.mountPage(p.make(), overrides());
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(p.phoneText); }, 30000));
      t.screenshot(std::string("premium-") + p.name + (dark ? "-dark" : "-light"));
      if (!p.desk) continue;
      // The mounted page is resized, not built again, so this also covers the switch from the
      // phone layout to the desktop one with data already loaded.
      t.resize(1280, 860);
      // A desktop view may use the same words as the phone cards, so their disappearance cannot be
      // the only sign; "Refresh" is accepted as well.
      ASSERT_TRUE(
          t.pumpUntil([&] { return !t.hasText(p.phoneText) || t.hasText("Refresh"); }, 30000));
      t.settle();
      t.screenshot(std::string("premium-desk-") + p.name + (dark ? "-dark" : "-light"));
    }
  }
}

}  // namespace
}  // namespace veltaro
