// Recording, editing and deleting classic transactions through the sheet and the history, with
// the home panel following, over the embedded cloud and the sample backend.
#include <gtest/gtest.h>

#include <gtkmm/gesturedrag.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/ui/route_page_table.h"
#include "app/core/router/ui/router_page_sync.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/desk_market/pages/dashboard_screen.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/pages/transaction_history_page.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/services/portfolio_style_store.h"
#include "app/features/portfolio/utils/add_transaction_form.h"
#include "app/features/portfolio/utils/portfolio_home_card_view.h"
#include "app/features/portfolio/widgets/add_transaction_sheet.h"
#include "app/features/portfolio/widgets/portfolio_item_card.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/features/portfolio/swipe_away.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// The one stock most tests here trade. Its symbol also ends the holding's document id, "p1_PAMC",
// which the journey reads back, so the two must change together.
StockModel pamc() {
  StockModel s;
  s.symbol = "PAMC";
  s.securityName = "Phaamdum Vazoum Bank Limited";
  s.sectorName = "Commercial Banks";
  s.ltp = 320;
  s.change = 4.5;
  s.changePercent = 1.43;
  return s;
}

TEST(AddTransactionForm, FeeChecksAndRecord) {
  // A fixed time keeps this form independent of the clock. The same form object is reused down to
  // the bonus case, so each step starts from the type, source and texts the step before left
  // behind.
  AddTransactionForm form("p1", pamc(), std::nullopt, DateTime::fromMicros(1736035200000000));
  EXPECT_EQ(form.commission->text(), "0");
  form.units->setText("100");
  EXPECT_EQ(form.commission->text(), "0");  // no price yet
  form.price->setText("300");
  // 30,000: brokerage 0.36 % (108), SEBON fee 4.50, DP charge 25.
  EXPECT_EQ(form.commission->text(), "137.50");
  // Changing the type alone must not disturb the fee: units and price still make 30,000, so the
  // text stays at 137.50.
  form.setType(TransactionType::sell);
  EXPECT_EQ(form.commission->text(), "137.50");  // a sale's fee has no tax in it
  form.units->setText("1");
  form.price->setText("100");
  // On an amount of 100 the percentage brokerage would be 0.36, so the floor of 10 applies. With
  // the SEBON fee of 0.015 and the DP charge of 25 that is 35.015, shown rounded up to 35.02.
  EXPECT_EQ(form.commission->text(), "35.02");  // the minimum brokerage of 10
  // A price that doesn't parse counts as no price: the fee falls back to 0 instead of keeping the
  // last good figure.
  form.price->setText("abc");
  EXPECT_EQ(form.commission->text(), "0");
  form.setType(TransactionType::buy);
  // An IPO buy has no fee even with a valid units and price pair, and the commission field is
  // hidden as well.
  form.setSource(TransactionSource::ipo);
  form.price->setText("100");
  EXPECT_EQ(form.commission->text(), "0");
  EXPECT_FALSE(form.showsCommission());

  struct Check {
    // One input run through both validators. They accept and refuse the same texts and differ only
    // in wording; nullopt means the input is accepted.
    const char* text;
    std::optional<std::string> amount;
    std::optional<std::string> price;
  };
  // Blanks around a number are trimmed and blanks alone count as empty. A thousands separator is
  // refused, and so is "inf", which common number parsers accept. Exponent form such as "1e2"
  // passes.
  const Check checks[] = {
      {"", "Please enter a value", "Please enter a price"},
      {"  ", "Please enter a value", "Please enter a price"},
      {"ten", "Please enter a valid number", "Please enter a valid price"},
      {"1,000", "Please enter a valid number", "Please enter a valid price"},
      {"inf", "Please enter a valid number", "Please enter a valid price"},
      {"0", "Please enter a value above 0", "Please enter a price above 0"},
      {"-5", "Please enter a value above 0", "Please enter a price above 0"},
      {" 10.5 ", std::nullopt, std::nullopt},
      {"1e2", std::nullopt, std::nullopt},
  };
  for (const Check& c : checks) {
    // The input is streamed into the failure message, since the loop would otherwise not tell
    // which row failed.
    EXPECT_EQ(form.checkAmount(c.text), c.amount) << c.text;
    EXPECT_EQ(form.checkPrice(c.text), c.price) << c.text;
  }

  // An IPO buy stores no commission; its source is kept; the id is left to the store.
  form.units->setText("10");
  // Text forced into the hidden field must not reach the record: submit gives 0, not 99.
  form.commission->setText("99");
  // submit returns either a record or an error text. std::get throws when it holds the other one,
  // so a form refused by mistake ends the test here.
  auto ipo = std::get<StockTransaction>(form.submit());
  EXPECT_EQ(ipo.commission, 0);
  EXPECT_EQ(ipo.source, TransactionSource::ipo);
  EXPECT_TRUE(ipo.id.empty());
  EXPECT_EQ(ipo.symbol, "PAMC");
  // A sale: no source, its rate and a custom cost; a bonus: price 0.
  form.setType(TransactionType::sell);
  form.setCgtRate(0.05);
  form.customWacc->setText("290");
  auto sale = std::get<StockTransaction>(form.submit());
  EXPECT_FALSE(sale.source.has_value());
  EXPECT_EQ(sale.cgtRate, 0.05);
  EXPECT_EQ(sale.customWacc, 290.0);
  form.setType(TransactionType::bonus);
  // An empty price is refused by checkPrice, yet a bonus submits with it, because the record's
  // price is 0 whatever the field says.
  form.price->setText("");
  auto bonus = std::get<StockTransaction>(form.submit());
  EXPECT_EQ(bonus.price, 0);
  // The rate of 0.05 and the cost of 290 set for the sale are still in the form. A bonus takes
  // neither: its rate is 0.075 and its custom cost is absent.
  EXPECT_EQ(bonus.cgtRate, 0.075);
  EXPECT_FALSE(bonus.customWacc.has_value());

  // Units and price are filled in with valid values so that the missing stock is the only thing
  // left to refuse.
  AddTransactionForm noStock("p1", std::nullopt, std::nullopt, DateTime::now());
  noStock.units->setText("1");
  noStock.price->setText("1");
  EXPECT_EQ(std::get<std::string>(noStock.submit()), "Please select a stock");

  // An edit keeps its id, symbol and stored commission, and writes units as decimals.
  StockTransaction stored = sale;
  stored.id = "abc";
  stored.units = 10;
  // Deliberately not what the fee rules give. For 10 units at 100 they would come to 10 + 0.15 +
  // 25 = 35.15, so seeing 41.7 in the form proves the stored commission wasn't recalculated on
  // opening.
  stored.commission = 41.7;
  // No stock is passed, unlike in a new transaction; the symbol has to come from the stored
  // record.
  AddTransactionForm edit("p1", std::nullopt, stored, DateTime::now());
  EXPECT_EQ(edit.units->text(), "10.0");
  EXPECT_EQ(edit.commission->text(), "41.7");
  EXPECT_EQ(edit.customWacc->text(), "290.00");
  auto edited = std::get<StockTransaction>(edit.submit());
  EXPECT_EQ(edited.id, "abc");
  EXPECT_EQ(edited.symbol, "PAMC");
  EXPECT_EQ(shortestDecimal(10.7), "10.7");

  StockTransaction bonusUnits = bonus;
  bonusUnits.units = 10.7;
  // The delete message cuts the fraction off: 10.7 reads as 10, where rounding would give 11.
  EXPECT_NE(transactionDeleteMessage(bonusUnits).find("\n\n10 bonus units\n\n"), std::string::npos);
}

class TransactionJourney : public ::testing::Test {
 protected:
  // Order matters: the static services are reset first, the boxes must be open before the style is
  // written, and the style, user and default portfolio must exist before a test mounts the
  // dashboard.
  void SetUp() override {
    BoxCacheService::resetForTesting();
    ClassicHoldingsSync::resetForTesting();
    bool opened = false;
    BoxCacheService::init([&] { opened = true; }, &boxes);
    // The callback reports that the boxes are open, so the main loop is pumped until it has run or
    // the limit is reached.
    ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
    BoxCacheService::metadataBox()->put(PortfolioStyleStore::kStyleKey, "classic");
    auto user = cloud.signUp("gita@example.com");
    ASSERT_TRUE(user.ok());
    // Every document of the user lives under this path; stored() builds the holding's path from it
    // too.
    root = "users/" + user.value().uid;
    ASSERT_TRUE(
        cloud
            .set(root,
                 {{"uid", user.value().uid}, {"email", "gita@example.com"}, {"fullName", "Gita"}})
            .ok());
    ASSERT_TRUE(
        cloud
            .set(root + "/portfolios/p1",
                 {{"name", "Gita"}, {"isDefault", true}, {"createdAt", Timestamp::now().toJson()}})
            .ok());
    ApiClientSettings settings;
    settings.baseUrl = backend.baseUrl();
    client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  }
  // Runs before the fixture's members are destroyed, so the static cache is reset while the
  // BoxStore it was given still exists.
  void TearDown() override {
    BoxCacheService::resetForTesting();
    ClassicHoldingsSync::resetForTesting();
  }

  // Reads the holding straight from the cloud, past the providers and widgets, so a test can tell
  // what was saved from what is shown. A failed read and a missing document both give nullopt.
  std::optional<PortfolioItem> stored() {
    auto doc = cloud.get(root + "/holdings/p1_PAMC");
    if (!doc.ok() || !doc.value().exists) return std::nullopt;
    return PortfolioItem::fromJson(doc.value().data);
  }

  // Declared first because the boxes and the cloud keep their files under it. Members are
  // destroyed in reverse, so the directory outlives both.
  test::TempDir dir;
  BoxStore boxes{dir.path() + "/boxes"};
  test::CloudEnv cloud{dir.path() + "/cloud"};
  test::SampleBackend backend{{"--market", "closed"}};
  std::shared_ptr<VeltaroApiClient> client;
  std::string root;
};

TEST_F(TransactionJourney, RecordEditAndDeleteWithTheHoldingFollowing) {
  test::AnimationsOff still;
  test::UiTester t({.width = 400, .height = 900, .dark = false});
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               cloudServicesProvider.overrideWithValue(cloud.services)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-summary-empty") != nullptr; }, 20000));
  // Nothing in the test selects a portfolio; p1 is picked up from the default one written in
  // SetUp.
  ASSERT_EQ(t.container().read(selectedPortfolioIdProvider), std::optional<std::string>("p1"));
  ui::BuildContext ctx(&t.container(), t.host(), t.host()->top(), nullptr);

  // A buy: the fee follows the typing, the holding and the panel follow the save.
  AddTransactionBottomSheet::showAsBottomSheet(ctx, "p1", std::nullopt, pamc());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add Transaction"); }));
  ASSERT_TRUE(t.enter("Number of Units", "100"));
  ASSERT_TRUE(t.enter("Price per Unit", "300"));
  t.pump();
  EXPECT_NE(t.find("commission"), nullptr);
  t.screenshot("add-transaction-buy-400-light");
  ASSERT_TRUE(t.tap("submit-transaction"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-summary-holdings") != nullptr; }, 20000));
  // The fee is part of the cost: 30,137.50 over 100 units is 301.375 a unit, not the typed 300.
  const double wacc = (30000 + 137.5) / 100;
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("100 units @ Rs " + classicMoney(wacc)); }));
  EXPECT_DOUBLE_EQ(stored()->investment, 30137.5);

  // A sale of more than is held is refused with its reason; the sheet keeps its input.
  AddTransactionBottomSheet::showAsBottomSheet(ctx, "p1", std::nullopt, pamc());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("type-Sell") != nullptr; }));
  ASSERT_TRUE(t.tap("type-Sell"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("CGT Percent"); }));
  ASSERT_TRUE(t.enter("Number of Units", "400"));
  ASSERT_TRUE(t.enter("Price per Unit", "350"));
  ASSERT_TRUE(t.tap("submit-transaction"));
  // Waits for the refusal itself, as another message may be current at first; the full text is
  // compared afterwards.
  ASSERT_TRUE(t.pumpUntil([&] {
    auto message = AppSnackBar::currentMessage();
    return message && message->find("only 100 held") != std::string::npos;
  }));
  EXPECT_EQ(*AppSnackBar::currentMessage(),
            "Error adding transaction: Cannot sell 400 units of PAMC: only 100 held");
  AppSnackBar::clearQueue();
  // Only the units are typed again. The price of 350 is still in the open sheet, which the total
  // of 14,000 in the history later confirms.
  ASSERT_TRUE(t.enter("Number of Units", "40"));
  t.pump();
  t.screenshot("add-transaction-sell-400-light");
  ASSERT_TRUE(t.tap("submit-transaction"));
  // 100 - 40 leaves 60 units, and the average cost stays at 301.375: a sale lowers the count, not
  // the cost per unit.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("60 units @ Rs " + classicMoney(wacc)); }));
  EXPECT_DOUBLE_EQ(stored()->soldUnits, 40);

  // The history, newest first by date (both today: the store's order).
  t.host()->push(std::make_unique<TransactionHistoryPage>("PAMC"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PAMC Transactions"); }));
  // data() is null until the transactions have loaded, so the pointer is checked before the size.
  ASSERT_TRUE(t.pumpUntil([&] {
    const auto* list = t.container().read(transactionsProvider("PAMC")).data();
    return list && list->size() == 2;
  }));
  TransactionList list = *t.container().read(transactionsProvider("PAMC")).data();
  // Picked by type, not position, since both records carry the same day. The copy keeps its id
  // usable after the edit and the delete change the list.
  const StockTransaction sale = list[0].type == TransactionType::sell ? list[0] : list[1];
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("transaction-" + sale.id) != nullptr; }));
  EXPECT_TRUE(t.hasText("Units: 40.0"));
  EXPECT_TRUE(t.hasText("Rs 14,000.00"));
  AppSnackBar::clearQueue();
  t.pump();
  t.screenshot("transaction-history-400-light");

  // Its detail, then an edit from there.
  ASSERT_TRUE(t.tap("transaction-" + sale.id));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Number of Units"); }));
  EXPECT_TRUE(t.hasText("Price per Unit"));
  t.screenshot("transaction-detail-400-light");
  ASSERT_TRUE(t.tap("edit-transaction"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Transaction"); }));
  ASSERT_TRUE(t.enter("Number of Units", "50"));
  ASSERT_TRUE(t.tap("submit-transaction"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Units: 50.0"); }, 20000));
  // The row and the holding are separate results, so the holding is polled as well. Replacing the
  // sale of 40 by one of 50 leaves 100 - 50 = 50 units; subtracting it on top of the old sale
  // would leave 10.
  ASSERT_TRUE(t.pumpUntil([&] {
    auto h = stored();
    return h && h->currentUnits == 50;
  }));

  // A swipe towards the leading edge asks first; "Delete" removes it and rebuilds the holding.
  auto swipe = [&](const std::string& id) { test::swipeAway(t, t.find("row-" + id)); };
  // The row is looked up anew at each swipe, so no widget pointer is kept across a rebuild of the
  // list.
  swipe(sale.id);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete Transaction?"); }));
  t.screenshot("transaction-delete-confirm-400-light");
  ASSERT_TRUE(t.tap("Cancel"));
  t.pump();
  // Cancel must leave the row in place; the second swipe then starts from the same state.
  EXPECT_NE(t.find("transaction-" + sale.id), nullptr);
  swipe(sale.id);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete Transaction?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("transaction-" + sale.id) == nullptr; }, 20000));
  // With the sale gone only the buy counts, so the holding returns to 100 units and nothing sold.
  ASSERT_TRUE(t.pumpUntil([&] {
    auto h = stored();
    return h && h->currentUnits == 100 && h->soldUnits == 0;
  }));
  AppSnackBar::clearQueue();
  t.setDark(true);
  t.pump();
  t.screenshot("transaction-history-400-dark");

  // A stock without transactions: the empty state names it.
  t.host()->push(std::make_unique<TransactionHistoryPage>("NICA"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Transactions Found"); }));
  EXPECT_TRUE(t.hasText("You haven't made any transactions for NICA yet."));
  t.screenshot("transaction-history-empty-400-dark");
  t.host()->pop();

  // Back home, the panel shows the holding as it is now.
  t.host()->pop();
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("100 units @ Rs " + classicMoney(wacc)); }));
  // The context was made from the dashboard as top page. Both pushed history pages are popped by
  // now, so it fits the current page again.
  AddTransactionBottomSheet::showAsBottomSheet(ctx, "p1", std::nullopt, pamc());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add Transaction"); }));
  ASSERT_TRUE(t.tap("type-Sell"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("CGT Percent"); }));
  t.screenshot("add-transaction-sell-400-dark");
}

// The classic page's holding and summary cards (the page itself comes with the classic
// portfolio); "Buy/Sell" opens the sheet for the holding's portfolio.
class CardsPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    // Figures that agree with each other: 60 units left at 301.375 make the investment of
    // 18,082.50. Below, 60 at 320 gives the value of 19,200, and 60 times the change of 4.50 gives
    // the day's gain of 270.
    PortfolioItem h{"PAMC", "PAMC", "p1", 60, 40, 18082.5, 301.375, 13922.5, 0, 1050};
    h.lastTradedPrice = 320;
    h.change = 4.5;
    h.changePercentage = 1.43;
    h.currentValue = 19200;
    h.todaysGain = 270;
    h.receivableAmount = 19020.4;
    // 19,020.40 - 18,082.50 = 937.90; the summary card is calculated from this same item.
    h.estimatedGainLoss = h.receivableAmount - h.investment;
    h.unrealGainLoss = h.estimatedGainLoss;
    h.realGain = h.soldValue - h.soldUnits * h.wacc - h.totalCgt;
    return ui::scroll(
        ui::padding(ui::column({portfolioItemCard(ctx, h, [this] { ++taps; }), ui::gap(12),
                                portfolioSummaryCard(calculateSummaryFromItems({h}))}),
                    Insets::all(16)));
  }
  int taps = 0;
};

TEST(PortfolioCardsUi, BothThemesAndBuySellOpensTheSheet) {
  test::AnimationsOff still;
  for (bool dark : {false, true}) {
    // A new tester and page for each theme, so the tap count starts at 0 both times.
    test::UiTester t({.width = 400, .height = 900, .dark = dark});
    auto page = std::make_unique<CardsPage>();
    // Taken before the page is moved into the tester, which owns it from then on; the pointer is
    // used only within this round of the loop.
    CardsPage* cards = page.get();
    t.mountPage(std::move(page));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PORTFOLIO SUMMARY"); }));
    EXPECT_TRUE(t.hasText("Rs 320.00"));
    EXPECT_TRUE(t.hasText("+4.50 (1.43%)"));
    EXPECT_TRUE(t.hasText("60.0"));
    ASSERT_TRUE(t.tap("holding-figures-PAMC"));
    EXPECT_EQ(cards->taps, 1);
    t.screenshot(std::string("portfolio-cards-400-") + (dark ? "dark" : "light"));
    ASSERT_TRUE(t.tap("Buy/Sell"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Add Transaction"); }));
    // Opened from the card, the sheet starts without a stock chosen, unlike in the journey, where
    // one is passed in.
    EXPECT_TRUE(t.hasText("Tap to select a stock"));
  }
}

TEST(TransactionHistoryRoutes, TheRouteOpensTheHistoryOfItsSymbol) {
  test::UiTester tester({.width = 400, .height = 820, .dark = false});
  ProviderContainer container;
  // The portfolio is selected by hand, as no dashboard is mounted in this test.
  container.notifier(selectedPortfolioIdProvider).select("mock_portfolio_1");
  auto* host = Gtk::make_managed<ui::PageHost>(&container);
  tester.mount(host);
  Router router(appRouterConfig([] { return true; }));
  router.start();
  // Links the router to the host and has to exist before go(), whose result is checked on the
  // host.
  RouterPageSync sync(router, *host, routePageTable());
  router.go(TransactionHistoryRoute{.symbol = "NABIL"}.location());
  tester.pump();
  // The cast proves the route led to the right kind of page; the title below proves that the
  // symbol came through the location.
  EXPECT_NE(dynamic_cast<TransactionHistoryPage*>(host->top()), nullptr);
  EXPECT_TRUE(tester.pumpUntil([&] { return tester.hasText("NABIL Transactions"); }));
}

}  // namespace
}  // namespace veltaro
