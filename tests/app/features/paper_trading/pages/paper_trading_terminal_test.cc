// The paper-trading terminal over the embedded cloud: set the capital, buy, see the order wait
// for settlement, let two working days pass on the test's clock, and see the holding.
#include <gtest/gtest.h>

#include <chrono>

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
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TRADE") && t.hasText("Rs. 300,000.00"); }));

    // Pick NABIL and buy 10.
    ASSERT_TRUE(t.tap("pick-stock"));
    ASSERT_TRUE(t.enter("Search stocks by symbol or name", "NABIL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("result:NABIL") != nullptr; }));
    ASSERT_TRUE(t.tap("result:NABIL"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 480.0 - Rs. 520.0"); }));
    ASSERT_TRUE(t.enter("order-quantity", "10"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 5,000.00"); }));
    t.screenshot(std::string("paper-trade-") + (dark ? "dark" : "light"));
    ASSERT_TRUE(t.tap("place-order"));
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.hasText("Buy order placed for 10 units of NABIL. Settlement in T+2."); }));
    // The balance has paid for the order and its fees.
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 294,956.25"); }));

    // The order waits in the order book.
    ASSERT_TRUE(t.tap("ORDER BOOK"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pending Settlement (1)"); }));
    EXPECT_TRUE(t.hasText("T+2"));
    t.screenshot(std::string("paper-orders-") + (dark ? "dark" : "light"));

    // Friday and Sunday are the two working days; on Sunday it settles.
    t.advance(std::chrono::hours(61));
    t.key(GDK_KEY_F5);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Pending Settlement (0)"); }));
    ASSERT_TRUE(t.tap("PORTFOLIO"));
    t.key(GDK_KEY_F5);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10 units @ Rs. 500.00"); }));
    t.screenshot(std::string("paper-portfolio-") + (dark ? "dark" : "light"));
  }
}

}  // namespace
}  // namespace veltaro
