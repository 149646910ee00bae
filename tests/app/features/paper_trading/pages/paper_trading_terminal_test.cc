// The paper-trading terminal over the embedded cloud: set the capital, buy, see the order wait
// for settlement, let two working days pass on the test's clock, and see the holding.
#include <gtest/gtest.h>

#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/features/paper_trading/pages/kivo_paper_trading_page.h"
#include "tests/app/features/paper_trading/pages/paper_ui_fixture.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

TEST(PaperTradingTerminal, SetCapitalBuyAndSettleTwoWorkingDaysLater) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::TempDir dir;
    test::CloudEnv cloud{dir.path()};
    ASSERT_TRUE(cloud.signUp("hari@example.com").ok());
    test::UiTester t({.width = 420, .height = 900, .dark = dark});
    // The paper clock follows the tester's fake clock.
    test::PaperClockOnTester paperClock(t);
    t.mountPage(
        std::make_unique<KivoPaperTradingPage>(),
        test::paperOverrides(cloud, std::make_shared<PaperTradingRepository>(cloud.services)));

    // First use: the set-up state, then the capital dialog.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Start Paper Trading"); }));
    t.advance(500ms);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Set Virtual Capital") && t.hasText("5L"); }));
    ASSERT_TRUE(t.enter("capital-amount", "9999"));
    EXPECT_TRUE(t.hasText("Minimum capital is Rs. 10,000"));
    EXPECT_FALSE(t.tap("capital-confirm"));
    ASSERT_TRUE(t.tap("preset-300000"));
    t.screenshot(std::string("paper-capital-") + (dark ? "dark" : "light"));
    ASSERT_TRUE(t.tap("capital-confirm"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Paper Trading activated with Rs. 300000"); }));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TRADE") && t.hasText("300,000.00"); }));

    // Pick NABIL and buy 10.
    ASSERT_TRUE(t.tap("pick-stock"));
    ASSERT_TRUE(t.enter("Search stocks by symbol or name", "NABIL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("result:NABIL") != nullptr; }));
    ASSERT_TRUE(t.tap("result:NABIL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Low - High : Rs.480.0 - Rs.520.0"); }));
    ASSERT_TRUE(t.enter("order-quantity", "10"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 5,000.00"); }));
    t.screenshot(std::string("paper-trade-") + (dark ? "dark" : "light"));
    ASSERT_TRUE(t.tap("place-order"));
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.hasText("Buy order placed for 10 units of NABIL. Settlement in T+2."); }));
    // What remains of the collateral has paid for the order and its fees.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("294,956.25"); }));

    // The order waits in the order book.
    ASSERT_TRUE(t.tap("ORDER BOOK"));
    // Listed under both headings: pending with its countdown and its total with the fees,
    // completed with the trade's value and day.
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("paper-pending-order") != nullptr; }));
    EXPECT_TRUE(t.hasText("PENDING ORDERS"));
    EXPECT_TRUE(t.hasText("T+2"));
    EXPECT_TRUE(t.hasText("Rs. 5,043.75"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("paper-completed-order") != nullptr; }));
    EXPECT_TRUE(t.hasText("10 units @ Rs. 500.0"));
    EXPECT_TRUE(t.hasText("Rs. 5,000.00"));
    // The day the store stamped on it, as dd/mm/yyyy.
    const auto texts = t.texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& x) {
      if (x.size() != 10 || x[2] != '/' || x[5] != '/') return false;
      return std::all_of(x.begin(), x.end(), [](char ch) { return ch == '/' || std::isdigit(ch); });
    }));
    t.screenshot(std::string("paper-orders-") + (dark ? "dark" : "light"));

    // Friday and Sunday are the two working days; on Sunday it settles.
    t.advance(std::chrono::hours(61));
    t.key(GDK_KEY_F5);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No pending orders"); }));
    EXPECT_TRUE(t.find("paper-completed-order") != nullptr);
    ASSERT_TRUE(t.tap("PORTFOLIO"));
    t.key(GDK_KEY_F5);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10.0 Shares, LTP: 500.0"); }));
    t.screenshot(std::string("paper-portfolio-") + (dark ? "dark" : "light"));
  }
}

// A terminal over a paper portfolio of Rs 5,00,000 made beforehand.
struct OpenTerminal {
  test::TempDir dir;
  test::CloudEnv cloud{dir.path()};
  std::shared_ptr<PaperTradingRepository> repo =
      std::make_shared<PaperTradingRepository>(cloud.services);
  std::optional<Portfolio> portfolio;

  explicit OpenTerminal(test::UiTester& t) {
    EXPECT_TRUE(cloud.signUp("hari@example.com").ok());
    repo->createPaperPortfolio(500000, [&](Outcome<Portfolio> p) { portfolio = p.value(); });
    EXPECT_TRUE(t.pumpUntil([&] { return portfolio.has_value(); }));
  }
  void mount(test::UiTester& t) {
    t.mountPage(std::make_unique<KivoPaperTradingPage>(), test::paperOverrides(cloud, repo));
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("TRADE"); }));
  }
};

// Keys typed one after another all land in the order form's field, at both widths, and the
// estimated total follows them (each key once rebuilt the form, and the field lost the focus).
TEST(PaperTradingTerminal, TypedKeysStayInTheOrderFields) {
  struct Case {
    const char* field;
    const char* quantity;  // typed first, whole, for the price's case
    const char* total;     // after typing 1, 2 and 0
  };
  const Case cases[] = {{"order-quantity", "", "Rs. 60,000.00"},  // 120 at the picked 500.0
                        {"order-price", "10", "Rs. 1,200.00"}};   // 10 at 120
  for (int width : {420, 1280}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(width) + " " + c.field);
      test::UiTester t({.width = width, .height = 900, .dark = false});
      test::PaperClockOnTester paperClock(t);
      OpenTerminal terminal(t);
      terminal.mount(t);
      ASSERT_TRUE(t.tap("pick-stock"));
      ASSERT_TRUE(t.enter("Search stocks by symbol or name", "NABIL"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.find("result:NABIL") != nullptr; }));
      ASSERT_TRUE(t.tap("result:NABIL"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.find("order-quantity") != nullptr; }));
      if (*c.quantity != '\0') {
        ASSERT_TRUE(t.enter("order-quantity", c.quantity));
      }
      ASSERT_TRUE(t.enter(c.field, "1"));
      t.key(GDK_KEY_2);
      t.key(GDK_KEY_0);
      auto* entry = dynamic_cast<Gtk::Entry*>(t.find(c.field));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(std::string(entry->get_text()), "120");
      EXPECT_TRUE(entry->is_focus());
      EXPECT_TRUE(t.pumpUntil([&] { return t.hasText(c.total); }));
    }
  }
}

// An order whose settlement day came while the terminal stood open shows on the PORTFOLIO tab as
// soon as the tab is opened.
TEST(PaperTradingTerminal, ASettledBuyShowsOnThePortfolioTab) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  bool placed = false;
  terminal.repo->createBuySettlement({.portfolioId = terminal.portfolio->id,
                                      .symbol = "NABIL",
                                      .stockName = "Nabil Bank Limited",
                                      .units = 10,
                                      .price = 500,
                                      .virtualBalance = 500000},
                                     [&](Outcome<PendingSettlement> s) { placed = s.ok(); });
  ASSERT_TRUE(t.pumpUntil([&] { return placed; }));
  terminal.mount(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("494,956.25"); }));  // collateral remaining

  // Sunday: the second working day.
  t.advance(std::chrono::hours(61));
  ASSERT_TRUE(t.tap("PORTFOLIO"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("10.0 Shares, LTP: 500.0"); }));
}

TEST(PaperTradingTerminal, OrderBookReadsCompletedOrdersFifteenAtATimeNearTheEnd) {
  test::TempDir dir;
  test::CloudEnv cloud{dir.path()};
  ASSERT_TRUE(cloud.signUp("hari@example.com").ok());
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  auto repo = std::make_shared<PaperTradingRepository>(cloud.services);
  // 17 orders, a minute apart.
  std::optional<Portfolio> portfolio;
  repo->createPaperPortfolio(500000, [&](Outcome<Portfolio> p) { portfolio = p.value(); });
  ASSERT_TRUE(t.pumpUntil([&] { return portfolio.has_value(); }));
  for (int i = 0; i < 17; ++i) {
    bool placed = false;
    repo->createBuySettlement({.portfolioId = portfolio->id,
                               .symbol = "NABIL",
                               .stockName = "Nabil Bank Limited",
                               .units = static_cast<double>(i + 1),
                               .price = 500,
                               .virtualBalance = 500000},
                              [&](Outcome<PendingSettlement> s) { placed = s.ok(); });
    ASSERT_TRUE(t.pumpUntil([&] { return placed; }));
    cloud.advanceSeconds(60);
  }
  t.mountPage(std::make_unique<KivoPaperTradingPage>(), test::paperOverrides(cloud, repo));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("ORDER BOOK"); }));
  ASSERT_TRUE(t.tap("ORDER BOOK"));
  auto completed = [&] {
    return t.findAll([](Gtk::Widget* w) { return w->get_name() == "paper-completed-order"; })
        .size();
  };
  ASSERT_TRUE(t.pumpUntil([&] { return completed() == 15; }));
  // Newest first.
  EXPECT_TRUE(t.hasText("17 units @ Rs. 500.0"));
  EXPECT_FALSE(t.hasText("2 units @ Rs. 500.0"));
  t.settle();
  EXPECT_EQ(completed(), 15u);
  // Scrolled to the end: the next page, the last two.
  auto* book = dynamic_cast<Gtk::ScrolledWindow*>(t.find("paper-order-book-list"));
  ASSERT_NE(book, nullptr);
  auto adjustment = book->get_vadjustment();
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
  ASSERT_TRUE(t.pumpUntil([&] { return completed() == 17; }));
  EXPECT_TRUE(t.hasText("1 units @ Rs. 500.0"));
  t.settle();
  t.screenshot("paper-order-book-paged-light");
}

}  // namespace
}  // namespace veltaro
