// The six trade-lab views on fixture picks and a fixture live stock list: their phrases,
// columns, setup cards and the reference price the ladders measure from.
#include "app/features/premium_content/pages/desk_trade_lab_views.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tools/cloud_admin/premium_picks_seed.h"
#include "tools/cloud_admin/seed_command.h"

#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/premium_content/notifiers/premium_content_notifier.h"
#include "tests/app/features/premium_content/premium_fixture_picks.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// One fixed moment for the fixtures' dates, so their date texts do not depend on the day the tests
// run.
const DateTime kDay = parseDateTimeText("2025-01-05T10:00:00");

// Fails its first read, then holds one investment pick.
class FlakyInvestmentPicks : public InvestmentStockNotifier {
 protected:
  // Answers through done before returning, so nothing outlives the call and the lifetime token
  // goes unused. The error travels inside the Outcome as an exception_ptr; nothing is thrown.
  void fetch(LifetimeToken,
             std::function<void(Outcome<std::vector<InvestmentStockModel>>)> done) override {
    using Result = Outcome<std::vector<InvestmentStockModel>>;
    // The old value is compared: the first call sees 0 and fails, the second sees 1 and goes on to
    // the pick.
    if (reads_++ == 0) {
      return done(Result::failure(std::make_exception_ptr(std::runtime_error("offline"))));
    }
    InvestmentStockModel m;
    m.id = "i";
    m.stockSymbol = "NTC";
    m.stockName = "Nepal Telecom";
    m.createdAt = kDay;
    done(Result::success({m}));
  }

 private:
  // Kept per notifier object, so a retry has to read again through the same instance; a new one
  // from the override's factory would start at 0 and fail once more.
  int reads_ = 0;
};

// Puts a fixed, closed market in place of the market summary stream, so the views under test do
// not hang on real market data or trading hours.
class ClosedMarket : public MarketSummaryStreamNotifier {
 public:
  std::optional<MarketSummary> build() override {
    MarketSummary s;
    s.marketStatus = "closed";
    s.asOf = "Jan 5";
    return s;
  }
};

// Hosts a trade-lab view as a page. The view is a plain member, so a test can reach its frame
// through the page after mounting, and the phone and desktop builds go to that same object.
template <typename View>
class ViewPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return view.build(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override { return view.build(ctx); }
  View view;
};

// A live stock with just the fields these tests set; the rest keep the model's defaults.
StockModel live(const std::string& symbol, double ltp, double changePercent) {
  StockModel s;
  s.symbol = symbol;
  s.ltp = ltp;
  s.changePercent = changePercent;
  return s;
}

// Mounts a view with its picks provider, the market summary and the live stock lookup all replaced
// by fixtures. N and T are deduced from the provider and the picks, so the caller names only the
// view, and an empty pick list must still be written as a typed vector. The returned pointer is
// borrowed: the page itself is handed to the tester.
template <typename View, typename N, typename T>
ViewPage<View>* mountView(test::UiTester& t, const NotifierProvider<N>& provider,
                          std::vector<T> picks, std::vector<StockModel> stocks) {
  auto page = std::make_unique<ViewPage<View>>();
  // Taken before the move below, which leaves the unique_ptr empty.
  auto* raw = page.get();
  // The factories hold copies of the picks and stocks, because they may run after this function
  // has returned and its parameters are gone.
  t.mountPage(
      std::move(page),
      {provider.overrideWith(
           [picks] { return std::unique_ptr<N>(new test::FixturePicks<N, T>(picks)); }),
       marketSummaryStreamProvider.overrideWith([] { return std::make_unique<ClosedMarket>(); }),
       deskLiveStockProvider.overrideWith([stocks](Ref&, const std::string& symbol) {
         // Looks up by symbol in the test's own list, so leaving a symbol out of that list is how
         // a test gets a pick without a live stock.
         return deskFindLiveStock(stocks, symbol);
       })});
  return raw;
}

// Counts widgets whose whole tooltip equals the text; a longer tooltip that merely contains it is
// not counted.
int countTooltips(test::UiTester& t, const std::string& tip) {
  return static_cast<int>(
      t.findAll([&](Gtk::Widget* w) { return w->get_tooltip_text() == tip; }).size());
}
// Presses the button around `w`, or clicks `w` itself.
void press(test::UiTester& t, Gtk::Widget* w) {
  // The climb starts at the widget itself, so a button may be passed directly, and it stops at the
  // nearest button. This lets a test find a button by its label and still press it, as clicked()
  // goes to the button without a pointer event.
  for (Gtk::Widget* up = w; up != nullptr; up = up->get_parent()) {
    if (auto* b = dynamic_cast<Gtk::Button*>(up)) {
      b->clicked();
      t.pump();
      return;
    }
  }
  t.click(w);
}
// Counts the shown texts that equal the given one in full, for checks where being present at all
// is not enough.
int countTexts(test::UiTester& t, const std::string& text) {
  int n = 0;
  for (const auto& s : t.texts()) n += s == text;
  return n;
}

// A support setup whose levels run 430, 450, 480, 510, 540, with the alert price 485 between the
// resistances. Next support is left unset on purpose: the ladder has to leave it out.
StocksNearSupportModel setup(std::string id, std::string symbol, std::string trend,
                             std::string type) {
  StocksNearSupportModel m;
  m.id = std::move(id);
  m.date = kDay;
  m.createdAt = kDay;
  m.stockSymbol = std::move(symbol);
  m.stockName = m.stockSymbol + " Limited";
  m.immediateSupport = 450;
  m.majorSupport = 430;
  m.immediateResistance = 480;
  m.majorResistance = 510;
  m.nextResistance = 540;
  m.trendDirection = std::move(trend);
  m.supportType = std::move(type);
  m.entryPrice = 485;
  return m;
}

// A support counts as reached when the reference price is at or below it, a resistance when the
// price is at or above it. At 425 that gives 450 and 430 but none of the resistances; at 485 it
// gives 480 alone, since 510 and 540 are still above and both supports are below.
TEST(DeskTradeLabViewsTest, SupportSetupsMarkReachedLevelsFromTheChosenPrice) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  auto first = setup("a", "NABIL", "Uptrend", "Swing Low Support");
  first.remarks = "Holding the swing low";
  // NICA has no entry in the live list, so one of the three setups runs without a live price.
  mountView<DeskSupportSetupsView>(t, stocksNearSupportProvider,
                                   std::vector<StocksNearSupportModel>{
                                       first, setup("b", "HIDCL", "Sideways", "Trendline Support"),
                                       setup("c", "NICA", "Uptrend", "Volume Demand Zone")},
                                   {live("NABIL", 425, 1.2), live("HIDCL", 470, -0.5)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("3 support setups"); }));
  EXPECT_TRUE(t.hasText("Swing low support"));  // the support type in sentence case
  EXPECT_TRUE(t.hasText("Holding the swing low"));
  // Next support is 0: left out of the ladder; next resistance is there.
  EXPECT_TRUE(t.hasText("Next resistance"));
  EXPECT_FALSE(t.hasText("Next support"));
  // From the LTP (425) the support (450) and major support (430) are reached.
  EXPECT_EQ(countTooltips(t, "Reached"), 2);
  t.screenshot("desk_trade_lab_support_setups_1280_dark");

  // From the alert price (485) only the resistance (480) is.
  // (the card's facts name the alert price too: the switch is the one in the results header)
  Gtk::Widget* header = t.find("trade-lab-count");
  ASSERT_NE(header, nullptr);
  // is_ancestor asks whether the label lies inside the header, not the other way round.
  const auto segment = t.findAll([&](Gtk::Widget* w) {
    auto* label = dynamic_cast<Gtk::Label*>(w);
    return label != nullptr && label->get_text() == "Alert price" && w->is_ancestor(*header);
  });
  ASSERT_EQ(segment.size(), 1u);
  press(t, segment.front());
  // The setups share the same levels, so a second ladder on show would add its own mark for 480; a
  // count of one also tells that a single card is open.
  ASSERT_TRUE(t.pumpUntil([&] { return countTooltips(t, "Reached") == 1; }));

  // Filtering by a trend narrows the count.
  ASSERT_TRUE(t.tap("Sideways"));
  // The trends are Uptrend, Sideways and Uptrend, so only HIDCL is left.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("1 of 3 support setups"); }));
  // The light screenshots are taken with the filter and the alert price still chosen; settling
  // first lets the theme change and the resize finish.
  t.setDark(false);
  t.settle();
  t.screenshot("desk_trade_lab_support_setups_1280_light");
  t.resize(900, 860);
  t.settle();
  t.screenshot("desk_trade_lab_support_setups_900_light");
}

TEST(DeskTradeLabViewsTest, ConsolidationAndBreakoutCards) {
  {
    SCOPED_TRACE("consolidating picks");
    test::UiTester t({.width = 1280, .height = 860, .dark = true});
    StrongConsolidationModel box;
    box.id = "k";
    box.stockSymbol = "UPPER";
    box.stockName = "Upper Hydro";
    box.date = box.createdAt = kDay;
    // The width is measured against the lower bound: (450 - 400) / 400 is the 12.50% expected
    // below.
    box.consolidationRangeLower = 400;
    box.consolidationRangeUpper = 450;
    box.consolidationDays = 12;
    box.upperRangeTouches = 3;
    box.lowerRangeTouches = 4;
    box.nextSupport = 380;
    box.nextResistance = 470;
    // Copies the first pick and zeroes the lower bound, the divisor of the width, to cover the
    // case where no percentage can be worked out.
    StrongConsolidationModel flat = box;
    flat.id = "z";
    flat.stockSymbol = "API";
    flat.consolidationRangeLower = 0;
    flat.consolidationDays = 0;
    mountView<DeskConsolidatingPicksView>(t, strongConsolidationProvider,
                                          std::vector<StrongConsolidationModel>{box, flat},
                                          {live("UPPER", 430, 0.8)});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 consolidating picks"); }));
    EXPECT_TRUE(t.hasText("12.50%"));
    EXPECT_TRUE(t.hasText("0.00%"));  // a lower bound of 0 gives no width
    EXPECT_TRUE(t.hasText("Top touches"));
    EXPECT_TRUE(t.hasText("Range"));  // the range bar: the live price lies inside the box
    t.screenshot("desk_trade_lab_consolidating_1280_dark");
  }
  {
    SCOPED_TRACE("tradable breakouts");
    test::UiTester t({.width = 1280, .height = 860, .dark = false});
    BreakoutStockModel weak;
    weak.id = "w";
    weak.stockSymbol = "SHL";
    weak.stockName = "Soaltee Hotel";
    weak.date = weak.createdAt = kDay;
    weak.breakoutLevel = 600;
    weak.nextResistance = 680;
    weak.closingSupport = 590;
    weak.breakoutType = "Pullback in Progress";
    // Starts as a copy of the weak pick, so both share their levels and differ in the day high,
    // the confirmations and the type.
    BreakoutStockModel strong = weak;
    strong.id = "s";
    strong.stockSymbol = "NTC";
    strong.dayHigh = 625;
    strong.volumeConfirmation = strong.emaConfirmation = strong.trendConfirmation = true;
    strong.breakoutType = "Fresh Breakout";
    auto* page = mountView<DeskBreakoutTradableView>(t, breakoutStockProvider,
                                                     std::vector<BreakoutStockModel>{weak, strong},
                                                     {live("SHL", 610, 1), live("NTC", 640, 2)});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 tradable breakouts"); }));
    EXPECT_TRUE(t.hasText("Pullback in progress"));
    // No confirmation: no checklist, and no day high or low in the ladder.
    EXPECT_FALSE(t.hasText("Candle close"));
    EXPECT_FALSE(t.hasText("Day high"));
    // Calls the row handler directly instead of clicking the table. The first pick's card is open
    // until then, which is why the checks above see no checklist and those below do.
    page->view.frame().onRowTap(TradeLabRow<BreakoutStockModel>{.item = strong, .id = "s"});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Candle close"); }));
    // Three confirmations were set on this pick; the other two keep their defaults.
    EXPECT_TRUE(t.hasText("3/5"));
    EXPECT_TRUE(t.hasText("Day high"));
    t.screenshot("desk_trade_lab_breakouts_1280_light");
  }
}

TEST(DeskTradeLabViewsTest, NextBreakoutsInvestmentAndSipPicks) {
  {
    SCOPED_TRACE("next breakouts: one pick is singular");
    test::UiTester t({.width = 1280, .height = 860, .dark = true});
    BreakableResistanceModel m;
    m.id = "n";
    m.stockSymbol = "NABIL";
    m.stockName = "Nabil Bank";
    m.date = m.createdAt = kDay;
    m.closingResistance = 520;
    m.nextResistance = 560;
    m.closingSupport = 480;
    m.nextSupport = 0;
    mountView<DeskNextBreakoutsView>(t, breakableResistanceProvider,
                                     std::vector<BreakableResistanceModel>{m},
                                     {live("NABIL", 500, 0.5)});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 next breakout"); }));
    // The distance is taken from the live price, not from the level: (520 - 500) / 500 is 4
    // percent. The expected text goes through the page's formatter, so a change of number format
    // does not break the check.
    EXPECT_TRUE(t.hasText(DeskFormat::percent((520.0 - 500) / 500 * 100)));
    EXPECT_FALSE(t.hasText("Next support"));  // a level of 0 is left out of the ladder
  }
  {
    SCOPED_TRACE("investment picks: dated by creation without a publication");
    test::UiTester t({.width = 1280, .height = 860, .dark = true});
    InvestmentStockModel m;
    m.id = "i";
    m.stockSymbol = "NTC";
    m.stockName = "Nepal Telecom";
    m.eps = 25;
    m.pe = 15.456;
    m.divYield = 3.5;
    m.reason = "Cash rich and debt free";
    m.remarks = "Regulatory changes";
    // A date other than the shared one, with no publication date set, so the texts counted below
    // can only come from the creation time.
    m.createdAt = parseDateTimeText("2024-12-09T10:00:00");
    mountView<DeskInvestmentPicksView>(t, investmentStockProvider,
                                       std::vector<InvestmentStockModel>{m}, {});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 investment pick"); }));
    const std::string created = DeskFormat::date(tradeLabTime(m.createdAt));
    EXPECT_GE(countTexts(t, created), 3);  // the Added cell, the Latest pick stat, the card
    // The ratio 15.456 is rounded to two decimals.
    EXPECT_TRUE(t.hasText("15.46"));
    EXPECT_TRUE(t.hasText("Risks"));
    EXPECT_TRUE(t.hasText("Fundamentals"));
    EXPECT_FALSE(t.hasText("Alert price"));  // no alert price: no distance toggle
    t.screenshot("desk_trade_lab_investment_1280_dark");
  }
  {
    SCOPED_TRACE("SIP picks: no live price, no ladder; none at all, the empty state");
    test::UiTester t({.width = 1280, .height = 860, .dark = false});
    SipStockModel m;
    m.id = "p";
    m.stockSymbol = "NLIC";
    m.stockName = "Nepal Life";
    m.suggestedSipAmount = 5000;
    m.targetPrice = 812;
    m.targetDuration = "3 years";
    m.reasons = {"Steady dividends"};
    m.createdAt = kDay;
    // The same plan under another id and symbol; only HDL is in the live list, so the live price
    // is what sets the two cards apart.
    SipStockModel priced = m;
    priced.id = "q";
    priced.stockSymbol = "HDL";
    auto* page = mountView<DeskSipPicksView>(
        t, sipStockProvider, std::vector<SipStockModel>{m, priced}, {live("HDL", 700, 1)});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 SIP picks"); }));
    EXPECT_TRUE(t.hasText("Steady dividends"));
    EXPECT_TRUE(t.hasText("SIP plan"));
    // Must be counted while the first pick, which has no live price, is open. The ladder of the
    // second then adds exactly one more Target, however many other places show that word.
    const int withoutLadder = countTexts(t, "Target");
    page->view.frame().onRowTap(TradeLabRow<SipStockModel>{.item = priced, .id = "q"});
    ASSERT_TRUE(t.pumpUntil([&] { return countTexts(t, "Target") == withoutLadder + 1; }));
    t.screenshot("desk_trade_lab_sip_1280_light");
  }
  {
    test::UiTester t({.width = 1280, .height = 860, .dark = true});
    mountView<DeskSipPicksView>(t, sipStockProvider, std::vector<SipStockModel>{}, {});
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("0 SIP picks"); }));
  }
}

// Runs the stored picks through the test cloud: only the market summary and live stocks are
// replaced here, not the picks provider. The environment is declared before the tester so that it
// outlives the mounted page.
TEST(DeskTradeLabViewsTest, TheRoutePageShowsTheStoredPicksOfTheCloud) {
  test::AuthTestEnv env;
  const std::vector<SampleCloseStock> stocks{
      {"NABIL", "Nabil Bank", 500}, {"HIDCL", "Hydroelectricity", 200}, {"NICA", "NIC Asia", 380}};
  // Each segment's samples go to its own path in the database file, before the sign-up and the
  // mount, so the page's first read already finds them.
  for (const auto& [segment, writes] : samplePremiumPicks(stocks, Timestamp::now().micros)) {
    ASSERT_TRUE(
        seedWhenEmpty(cloudDatabaseFile(env.dir.path()), premiumItemsPath(segment.c_str()), writes)
            .ok());
  }
  ASSERT_TRUE(env.cloud.signUp("reader@example.com").ok());
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  auto overrides = env.overrides();
  overrides.push_back(
      marketSummaryStreamProvider.overrideWith([] { return std::make_unique<ClosedMarket>(); }));
  // The qualified name is needed because the new variable is already in scope in its own
  // initializer and would hide the function.
  const std::vector<StockModel> live{::veltaro::live("NABIL", 505, 0.4)};
  overrides.push_back(deskLiveStockProvider.overrideWith(
      [live](Ref&, const std::string& symbol) { return deskFindLiveStock(live, symbol); }));
  t.mountPage(std::make_unique<DeskHandOverPage<DeskSupportSetupsView>>(
                  "Support Setups", [] { return std::make_unique<DeskSupportSetupsView>(); }),
              std::move(overrides));
  // Eight samples, one of them a draft that readers do not see.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("7 support setups"); }, 30000));
  const auto refresh = t.findAll([](Gtk::Widget* w) { return w->get_tooltip_text() == "Refresh"; });
  ASSERT_FALSE(refresh.empty());
  press(t, refresh.front());
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("7 support setups"); }, 30000));
}

// Mounts the page by hand, since mountView would install a notifier with ready picks in place of
// the one that fails first.
TEST(DeskTradeLabViewsTest, AFailedFirstReadOffersRetryThroughTheProvider) {
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  auto page = std::make_unique<ViewPage<DeskInvestmentPicksView>>();
  t.mountPage(
      std::move(page),
      {investmentStockProvider.overrideWith(
           [] { return std::make_unique<FlakyInvestmentPicks>(); }),
       marketSummaryStreamProvider.overrideWith([] { return std::make_unique<ClosedMarket>(); })});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Couldn't load"); }));
  ASSERT_TRUE(t.tap("Retry"));
  // The second read succeeds with one pick, so this text shows that Retry made the notifier fetch
  // again.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("1 investment pick"); }));
}

}  // namespace
}  // namespace veltaro
