// The paper-trading hub over the embedded cloud: first use, a buy through the trade button and
// the order ticket, settlement two working days later, and a sale from the holdings strip through
// the action dialog; then the pending, history, leaderboard, portfolio and holdings pages.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/core/theme/app_colors.h"
#include "app/features/paper_trading/pages/paper_portfolio_pages.h"
#include "app/features/paper_trading/pages/paper_trading_hub_page.h"
#include "app/features/paper_trading/pages/paper_trading_pages.h"
#include "tests/app/features/paper_trading/pages/paper_ui_fixture.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

std::string themed(const std::string& name, bool dark) {
  return name + (dark ? "-dark" : "-light");
}

// The outline of the ticket's quantity field once it has the focus, as 0xRRGGBB.
std::uint32_t focusedQuantityOutline(test::UiTester& t) {
  t.settle();
  Gtk::Widget* entry = t.find("ticket-quantity");
  if (entry == nullptr) return 0;
  entry->grab_focus();
  t.pump();
  if (t.find("ticket-quantity") != entry) return 0;
  for (Gtk::Widget* w = entry->get_parent(); w != nullptr; w = w->get_parent()) {
    if (g_object_get_data(G_OBJECT(w->gobj()), "vx-look") == nullptr) continue;
    const Gdk::RGBA c = w->get_style_context()->get_border_color(Gtk::STATE_FLAG_NORMAL);
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
    return channel(c.get_red()) << 16 | channel(c.get_green()) << 8 | channel(c.get_blue());
  }
  return 0;
}

TEST(PaperTradingHub, FirstUseBuyThroughTheTicketSettleAndSellFromTheStrip) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::TempDir dir;
    test::CloudEnv cloud{dir.path()};
    ASSERT_TRUE(cloud.signUp("sita@example.com").ok());
    test::UiTester t({.width = 1280, .height = 900, .dark = dark});
    test::PaperClockOnTester paperClock(t);
    t.mountPage(
        std::make_unique<PaperTradingPage>(),
        test::paperOverrides(cloud, std::make_shared<PaperTradingRepository>(cloud.services)));

    // First use: the set-up view, then the capital dialog half a second later.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Start Paper Trading"); }));
    EXPECT_TRUE(t.hasText("You can set up to Rs. 10,00,000"));
    EXPECT_EQ(t.find("hub-trade"), nullptr);  // no trade button without a portfolio
    t.advance(500ms);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("preset-300000") != nullptr; }));
    ASSERT_TRUE(t.tap("preset-300000"));
    ASSERT_TRUE(t.tap("capital-confirm"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Paper trading activated with Rs. 300000"); }));
    ASSERT_TRUE(
        t.pumpUntil([&] { return t.hasText("WALLET BALANCE") && t.hasText("Rs. 3,00,000"); }));
    EXPECT_TRUE(t.hasText("Rs. 300K"));  // the total collateral in the short form
    EXPECT_TRUE(t.hasText("No holdings yet"));

    // Buy 10 NABIL: trade button, buy tile, stock search, ticket.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TRADE"); }));
    ASSERT_TRUE(t.tap("hub-trade"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("What would you like to do?"); }));
    ASSERT_TRUE(t.tap("trade-buy"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("result:NABIL") != nullptr; }));
    ASSERT_TRUE(t.tap("result:NABIL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Available: Rs. 3,00,000.00"); }));
    EXPECT_TRUE(t.hasText("Nabil Bank Limited"));
    EXPECT_TRUE(t.hasText("Total Cost"));  // no quantity yet: no fee rows
    EXPECT_FALSE(t.tap("ticket-submit"));  // disabled while the quantity is empty
    ASSERT_TRUE(t.enter("ticket-quantity", "0"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter a valid quantity"); }));
    ASSERT_TRUE(t.tap("ticket-submit"));  // enabled, but the sheet stays
    EXPECT_TRUE(t.hasText("Enter a valid quantity"));
    // A pasted quantity stays as typed (it was cut to its digits, "1e1" to 11) and is refused.
    ASSERT_TRUE(t.enter("ticket-quantity", "1e1"));
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("ticket-quantity"))->get_text(), "1e1");
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter a valid quantity"); }));
    ASSERT_TRUE(t.enter("ticket-quantity", "10"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Net Amount to Pay"); }));
    // A buy's quantity field is outlined in the gain colour while focused.
    EXPECT_EQ(focusedQuantityOutline(t), AppColors::gain().rgb);
    EXPECT_TRUE(t.hasText("Rs. 5,000.00"));
    EXPECT_TRUE(t.hasText("Rs. 5,043.75"));
    EXPECT_TRUE(t.hasText("Rs. 2,94,956.25"));  // balance after trade
    EXPECT_TRUE(t.hasText("Shares will be credited on Dec 20, 2026 (T+2)"));
    t.screenshot(themed("paper-ticket-buy-1280", dark));
    ASSERT_TRUE(t.tap("ticket-submit"));
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.hasText("Buy order placed for 10 units of NABIL. Settlement in T+2."); }));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pending Settlements"); }));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 2,94,956"); }));
    t.screenshot(themed("paper-hub-1280", dark));
    // The cards take the palette of the theme the screen runs in.
    EXPECT_EQ(AppColors::isDark(), dark);
    EXPECT_EQ(AppColors::card(), dark ? Palette::dark().card : Palette::light().card);
    t.resize(900, 900);
    t.settle();
    t.screenshot(themed("paper-hub-900", dark));

    // Sunday: the order settles and the holding shows in the strip.
    t.advance(std::chrono::hours(61));
    t.key(GDK_KEY_F5);
    ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Pending Settlements"); }));
    t.key(GDK_KEY_F5);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("strip-holding:NABIL") != nullptr; }));
    EXPECT_TRUE(t.hasText("PORTFOLIO SUMMARY"));
    EXPECT_TRUE(t.hasText("10 qty"));

    // The action dialog, then a sale of every unit through the ticket.
    ASSERT_TRUE(t.tap("strip-holding:NABIL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your Holdings"); }));
    EXPECT_TRUE(t.hasText("10 units"));
    EXPECT_TRUE(t.hasText("View Detail"));
    t.screenshot(themed("paper-action-dialog", dark));
    ASSERT_TRUE(t.tap("action-sell"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sellable: 10 units"); }));
    EXPECT_TRUE(t.hasText("Select holding to sell"));
    ASSERT_TRUE(t.tap("ticket-sell-all"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Net Amount to Receive"); }));
    // A sale's, in the loss colour.
    EXPECT_EQ(focusedQuantityOutline(t), AppColors::loss().rgb);
    t.screenshot(themed("paper-ticket-sell-900", dark));
    ASSERT_TRUE(t.tap("ticket-submit"));
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.hasText("Sell order placed for 10 units of NABIL. Settlement in T+2."); }));

    // The leaderboard name setting: turned off, the user appears anonymous.
    ASSERT_TRUE(t.tap("hub-settings"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Leaderboard Settings"); }));
    EXPECT_TRUE(t.hasText("Your name is visible on the leaderboard"));
    ASSERT_TRUE(t.tap("Show my name"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("You now appear as \"Anonymous Trader\""); }));
    std::optional<bool> shown;
    t.container()
        .read(paperTradingRepositoryProvider)
        ->getLeaderboardVisibility([&](Outcome<bool> r) {
          if (r.ok()) shown = r.value();
        });
    ASSERT_TRUE(t.pumpUntil([&] { return shown.has_value(); }));
    EXPECT_FALSE(*shown);
  }
}

// A portfolio with one buy placed on Thursday morning, for the list pages.
struct PaperAccount {
  test::TempDir dir;
  test::CloudEnv cloud{dir.path()};
  std::shared_ptr<PaperTradingRepository> repo;
  std::string portfolioId;

  void open(test::UiTester& t) {
    ASSERT_TRUE(cloud.signUp("ram@example.com").ok());
    repo = std::make_shared<PaperTradingRepository>(cloud.services);
    std::optional<Portfolio> portfolio;
    repo->createPaperPortfolio(200000, [&](Outcome<Portfolio> r) {
      if (r.ok()) portfolio = r.value();
    });
    ASSERT_TRUE(t.pumpUntil([&] { return portfolio.has_value(); }));
    portfolioId = portfolio->id;
    bool placed = false;
    repo->createBuySettlement({.portfolioId = portfolio->id,
                               .symbol = "NABIL",
                               .stockName = "Nabil Bank Limited",
                               .units = 10,
                               .price = 500,
                               .virtualBalance = 200000},
                              [&](Outcome<PendingSettlement> r) { placed = r.ok(); });
    ASSERT_TRUE(t.pumpUntil([&] { return placed; }));
  }
};

TEST(PaperTradingListPages, PendingHistoryAndLeaderboardShowTheOrder) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    PaperAccount account;
    {
      test::UiTester t({.width = 900, .height = 900, .dark = dark});
      test::PaperClockOnTester paperClock(t);
      account.open(t);
      t.mountPage(std::make_unique<PendingSettlementsPage>(),
                  test::paperOverrides(account.cloud, account.repo));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 settlement"); }));
      EXPECT_TRUE(t.hasText("Sunday, Dec 20, 2026"));
      EXPECT_TRUE(t.hasText("T+2"));
      t.screenshot(themed("paper-pending-900", dark));
    }
    {
      test::UiTester t({.width = 1280, .height = 900, .dark = dark});
      test::PaperClockOnTester paperClock(t);
      t.mountPage(std::make_unique<PaperHistoryPage>(),
                  test::paperOverrides(account.cloud, account.repo));
      ASSERT_TRUE(t.pumpUntil([&] { return t.find("paper-history-order") != nullptr; }));
      EXPECT_TRUE(t.hasText("Transaction History"));
      EXPECT_TRUE(t.hasText("1 trades"));
      EXPECT_TRUE(t.hasText("10 units @ Rs. 500.00"));
      EXPECT_TRUE(t.hasText("-Rs. 5,000.00"));
      EXPECT_TRUE(t.hasText("Wallet"));
      t.screenshot(themed("paper-history-1280", dark));
    }
    {
      test::UiTester t({.width = 1280, .height = 900, .dark = dark});
      test::PaperClockOnTester paperClock(t);
      // Settled on Sunday, the order counts on the leaderboard.
      t.advance(std::chrono::hours(61));
      std::optional<int> settled;
      account.repo->processMaturedSettlements(account.portfolioId, [&](int n) { settled = n; });
      ASSERT_TRUE(t.pumpUntil([&] { return settled.has_value(); }));
      EXPECT_EQ(*settled, 1);
      t.mountPage(std::make_unique<PaperLeaderboardPage>(),
                  test::paperOverrides(account.cloud, account.repo));
      // No display name: a neutral label, never the address, first on the podium.
      ASSERT_TRUE(t.pumpUntil([&] {
        for (const std::string& text : t.texts()) {
          if (text.rfind("Trader ", 0) == 0) return t.find("podium-1") != nullptr;
        }
        return false;
      }));
      for (const std::string& text : t.texts())
        EXPECT_EQ(text.find("ram"), std::string::npos) << text;
      EXPECT_TRUE(t.hasText("#1"));
      t.screenshot(themed("paper-leaderboard-1280", dark));
    }
  }
}

class FixedHoldings : public PaperHoldingsNotifier {
 public:
  AsyncValue<std::vector<PortfolioItem>> build() override {
    PortfolioItem h;
    h.symbol = "KBL";
    h.name = "Kumari Bank Limited";
    h.currentUnits = 20;
    h.wacc = 500;
    h.investment = 10000;
    h.currentValue = 8750;
    h.estimatedGainLoss = -1250;
    h.lastTradedPrice = 437.5;
    h.change = -3;
    h.changePercentage = -0.5;
    h.todaysGain = -60;
    return AsyncValue<std::vector<PortfolioItem>>::data({h});
  }
  // A new price for the holding, as a push brings it.
  void priceAt(double value) {
    std::vector<PortfolioItem> list = *state().value();
    list.front().currentValue = value;
    list.front().estimatedGainLoss = value - list.front().investment;
    setState(AsyncValue<std::vector<PortfolioItem>>::data(std::move(list)));
  }
};

// One listed level and totals of 0 on both sides.
class LevelWithoutTotals : public MarketDepthNotifier {
 public:
  using MarketDepthNotifier::MarketDepthNotifier;

 protected:
  void fetch(LifetimeToken, std::function<void(Outcome<MarketDepthState>)> done) override {
    DepthOrder level;
    level.buy = true;
    level.orderBookOrderPrice = 437;
    level.quantity = 0;
    done(Outcome<MarketDepthState>::success(
        MarketDepthState{MarketDepth({level}, {}), 0, 0, symbol()}));
  }
};

TEST(PaperTradingListPages, PortfolioAndHoldingsPagesShowTheTotalsAndOfferTheSale) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::TempDir dir;
    test::CloudEnv cloud{dir.path()};
    ASSERT_TRUE(cloud.signUp("gita@example.com").ok());
    auto repo = std::make_shared<PaperTradingRepository>(cloud.services);
    auto overrides = [&] {
      auto o = test::paperOverrides(cloud, repo);
      o.push_back(
          paperHoldingsProvider.overrideWith([] { return std::make_unique<FixedHoldings>(); }));
      o.push_back(marketDepthProvider.overrideWith(
          [](const std::string& s) { return std::make_unique<LevelWithoutTotals>(s); }));
      return o;
    };
    {
      test::UiTester t({.width = 1280, .height = 900, .dark = dark});
      test::PaperClockOnTester paperClock(t);
      t.mountPage(std::make_unique<PaperPortfolioPage>(), overrides());
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PORTFOLIO SUMMARY"); }));
      EXPECT_TRUE(t.hasText("Estimated Loss"));
      EXPECT_TRUE(t.hasText("-12.50%"));
      EXPECT_TRUE(t.hasText("Est. Loss"));
      EXPECT_TRUE(t.hasText("Rs -1,250.00"));
      EXPECT_TRUE(t.hasText("-3.00 (-0.50%)"));
      EXPECT_TRUE(t.hasText("Virtual trading portfolio"));
      t.screenshot(themed("paper-portfolio-page-1280", dark));
      // A new price changes the figures of the card shown, in place.
      Gtk::Widget* holding = t.find("portfolio-holding:KBL");
      ASSERT_NE(holding, nullptr);
      dynamic_cast<FixedHoldings&>(t.container().notifier(paperHoldingsProvider)).priceAt(9000);
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 9,000.00"); }));
      EXPECT_TRUE(t.hasText("Rs -1,000.00"));
      EXPECT_EQ(t.find("portfolio-holding:KBL"), holding);
      // A tap on the figures opens the action dialog; "Sell" opens the ticket on this holding.
      ASSERT_TRUE(t.tap("portfolio-holding:KBL"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your Holdings"); }));
      EXPECT_TRUE(t.hasText("Rs. 438"));  // the price in whole rupees
      EXPECT_TRUE(t.hasText("-0.50%"));
      // In a narrow window the two tiles share what the dialog has, equally, inside the window.
      t.resize(340, 900);
      t.settle();
      {
        Gtk::Widget* detail = t.find("action-detail");
        Gtk::Widget* sell = t.find("action-sell");
        ASSERT_NE(detail, nullptr);
        ASSERT_NE(sell, nullptr);
        EXPECT_EQ(detail->get_allocated_width(), sell->get_allocated_width());
        int x = 0, y = 0;
        ASSERT_TRUE(sell->translate_coordinates(*sell->get_toplevel(), 0, 0, x, y));
        EXPECT_LE(x + sell->get_allocated_width(), 340);
      }
      t.resize(1280, 900);
      t.settle();
      ASSERT_TRUE(t.tap("action-sell"));
      ASSERT_TRUE(t.pumpUntil(
          [&] { return t.hasText("Sell Stock") && t.hasText("20 units @ Rs. 500.00"); }));
      // The depth strip: a book without totals is drawn half and half.
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Buy 0 (50.0%)"); }));
      EXPECT_TRUE(t.hasText("(50.0%) Sell 0"));
      // The store holds none of this fixture's units: the read sellable units decide, with the
      // pending-settlement warning, and Sell All fills 0.
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sellable: 0 units"); }));
      ASSERT_TRUE(t.tap("ticket-sell-all"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Enter a valid quantity"); }));
      ASSERT_TRUE(t.tap("ticket-close"));
      ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Select holding to sell"); }));
    }
    {
      test::UiTester t({.width = 900, .height = 900, .dark = dark});
      test::PaperClockOnTester paperClock(t);
      t.mountPage(std::make_unique<PaperHoldingsPage>(), overrides());
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Total Value"); }));
      EXPECT_TRUE(t.hasText("Rs. 8,750"));
      EXPECT_TRUE(t.hasText("-12.5%"));
      EXPECT_TRUE(t.hasText("Rs. -1,250"));
      EXPECT_TRUE(t.hasText("1 stocks"));
      EXPECT_TRUE(t.hasText("20 units @ Rs. 500.00"));
      t.screenshot(themed("paper-holdings-page-900", dark));
      // A new price changes the figures of the card shown, in place.
      Gtk::Widget* card = t.find("holdings-card:KBL");
      ASSERT_NE(card, nullptr);
      dynamic_cast<FixedHoldings&>(t.container().notifier(paperHoldingsProvider)).priceAt(9000);
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 9,000"); }));
      EXPECT_EQ(t.find("holdings-card:KBL"), card);
      ASSERT_TRUE(t.tap("holdings-card:KBL"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("View Detail"); }));
      ASSERT_TRUE(t.tap("action-cancel"));
      ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("View Detail"); }));
    }
  }
}

}  // namespace
}  // namespace veltaro
