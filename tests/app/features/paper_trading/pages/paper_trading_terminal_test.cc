// The paper-trading terminal over the embedded cloud: set the capital, buy, see the order wait
// for settlement, let two working days pass on the test's clock, and see the holding.
#include <gtest/gtest.h>

#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/widgets/app_snack_bar.h"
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
    // A pasted amount stays as typed (it was cut to its first 7 digits).
    ASSERT_TRUE(t.enter("capital-amount", "20000000"));
    EXPECT_EQ(dynamic_cast<Gtk::Entry*>(t.find("capital-amount"))->get_text(), "20000000");
    EXPECT_TRUE(t.hasText("Maximum capital is Rs. 10,00,000"));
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
    // The balance has paid for the order and its fees.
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
  void mount(test::UiTester& t, bool closedMarket = false,
             std::shared_ptr<int> depthReads = nullptr) {
    t.mountPage(std::make_unique<KivoPaperTradingPage>(),
                test::paperOverrides(cloud, repo, closedMarket, std::move(depthReads)));
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("TRADE"); }));
  }
  // A buy of `units` NABIL at 500, settled two working days on (the tester's clock moves).
  void holdSettled(test::UiTester& t, double units) {
    bool placed = false;
    repo->createBuySettlement({.portfolioId = portfolio->id,
                               .symbol = "NABIL",
                               .stockName = "Nabil Bank Limited",
                               .units = units,
                               .price = 500,
                               .virtualBalance = 500000},
                              [&](Outcome<PendingSettlement> s) { placed = s.ok(); });
    ASSERT_TRUE(t.pumpUntil([&] { return placed; }));
    t.advance(std::chrono::hours(61));
    std::optional<int> settled;
    repo->processMaturedSettlements(portfolio->id, [&](int n) { settled = n; });
    ASSERT_TRUE(t.pumpUntil([&] { return settled.has_value(); }));
  }
  std::size_t pendingCount(test::UiTester& t) {
    std::optional<std::size_t> n;
    repo->getPendingSettlements(portfolio->id, [&](Outcome<std::vector<PendingSettlement>> l) {
      n = l.ok() ? l.value().size() : 999;
    });
    EXPECT_TRUE(t.pumpUntil([&] { return n.has_value(); }));
    return n.value_or(999);
  }
};

void pickNabil(test::UiTester& t) {
  ASSERT_TRUE(t.tap("pick-stock"));
  ASSERT_TRUE(t.enter("Search stocks by symbol or name", "NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("result:NABIL") != nullptr; }));
  ASSERT_TRUE(t.tap("result:NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("LTP "); }));
}

// Sells `units` of the picked stock and waits for the order's message.
void sellPicked(test::UiTester& t, const std::string& units) {
  ASSERT_TRUE(t.tap("side-sell"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PLACE SELL ORDER"); }));
  ASSERT_TRUE(t.enter("order-quantity", units));
  ASSERT_TRUE(t.tap("place-order"));
  ASSERT_TRUE(t.pumpUntil([&] {
    return t.hasText("Sell order placed for " + units + " units of NABIL. Settlement in T+2.");
  }));
}

std::string entryText(test::UiTester& t, const std::string& name) {
  auto* entry = dynamic_cast<Gtk::Entry*>(t.find(name));
  return entry != nullptr ? std::string(entry->get_text()) : "<none>";
}

// The colour of the first label under `w` as 0xRRGGBB.
std::uint32_t labelColour(Gtk::Widget* w) {
  std::vector<Gtk::Widget*> walk = {w};
  while (!walk.empty()) {
    Gtk::Widget* at = walk.back();
    walk.pop_back();
    if (auto* label = dynamic_cast<Gtk::Label*>(at)) {
      const Gdk::RGBA c = label->get_style_context()->get_color(label->get_state_flags());
      const auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
      return byte(c.get_red()) << 16 | byte(c.get_green()) << 8 | byte(c.get_blue());
    }
    if (auto* c = dynamic_cast<Gtk::Container*>(at)) {
      for (Gtk::Widget* child : c->get_children()) walk.push_back(child);
    }
  }
  return 0;
}

// The settings button before any paper portfolio exists opens the capital dialog as a reset,
// as it does with one; a refused amount leaves the last amount taken chosen among the presets,
// and a confirmed one makes the portfolio.
TEST(PaperTradingTerminal, SettingsWithoutAPortfolioResetsAndARefusedAmountKeepsItsChip) {
  test::TempDir dir;
  test::CloudEnv cloud{dir.path()};
  ASSERT_TRUE(cloud.signUp("hari@example.com").ok());
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  test::PaperClockOnTester paperClock(t);
  t.mountPage(
      std::make_unique<KivoPaperTradingPage>(),
      test::paperOverrides(cloud, std::make_shared<PaperTradingRepository>(cloud.services)));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Start Paper Trading"); }));
  ASSERT_TRUE(t.tap("open-settings"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Reset Capital") && t.hasText("5L"); }));
  EXPECT_TRUE(t.hasText("Reset"));
  EXPECT_FALSE(t.hasText("Start Trading"));

  const std::uint32_t violet = 0x7C3AED;
  ASSERT_TRUE(t.tap("preset-300000"));
  t.pump();
  EXPECT_EQ(labelColour(t.find("preset-300000")), violet);
  ASSERT_TRUE(t.enter("capital-amount", "9999"));
  EXPECT_TRUE(t.hasText("Minimum capital is Rs. 10,000"));
  EXPECT_EQ(labelColour(t.find("preset-300000")), violet);
  EXPECT_NE(labelColour(t.find("preset-500000")), violet);
  EXPECT_FALSE(t.tap("capital-confirm"));
  ASSERT_TRUE(t.enter("capital-amount", "500000"));
  EXPECT_EQ(labelColour(t.find("preset-500000")), violet);
  EXPECT_NE(labelColour(t.find("preset-300000")), violet);
  ASSERT_TRUE(t.tap("capital-confirm"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Paper Trading activated with Rs. 500000"); }));
}

// While the market is closed the banner says so and the button cannot be pressed, though the
// order can be typed; once it opens the same order is placed, and it closes the button again.
TEST(PaperTradingTerminal, AnOrderIsPlacedOnlyWhileTheMarketIsOpen) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  terminal.mount(t, /*closedMarket=*/true);
  // Held open by the test: between the screen's rebuilds nothing else may be listening, and a
  // notifier nobody listens to is disposed with the reference to it.
  auto keepMarket = t.container().listen(marketSummaryStreamProvider, [](const auto&) {});
  auto& market =
      static_cast<test::SwitchableMarket&>(t.container().notifier(marketSummaryStreamProvider));
  const char* banner = "Market is closed. Trading is only available during market hours.";
  EXPECT_TRUE(t.hasText("Search Scrip"));
  EXPECT_TRUE(t.hasText("Low - High : Rs. - Rs."));
  pickNabil(t);
  ASSERT_TRUE(t.enter("order-quantity", "10"));
  EXPECT_TRUE(t.hasText(banner));
  EXPECT_TRUE(t.hasText("MARKET CLOSED"));
  EXPECT_FALSE(t.tap("place-order"));
  EXPECT_FALSE(t.hasText("Market Depth"));  // the depth waits for an open market
  EXPECT_TRUE(t.hasText("Day Open"));
  t.screenshot("paper-trade-closed-light");

  market.setOpen(true);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PLACE BUY ORDER"); }));
  EXPECT_FALSE(t.hasText(banner));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Top 5 Buy"); }));
  EXPECT_EQ(entryText(t, "order-quantity"), "10");
  ASSERT_TRUE(t.tap("place-order"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.hasText("Buy order placed for 10 units of NABIL. Settlement in T+2."); }));
  EXPECT_EQ(terminal.pendingCount(t), 1u);

  market.setOpen(false);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("MARKET CLOSED"); }));
  ASSERT_TRUE(t.enter("order-quantity", "5"));
  EXPECT_FALSE(t.tap("place-order"));
  EXPECT_EQ(terminal.pendingCount(t), 1u);
}

// The price line and the day range follow the live row of the picked stock, and a push of new
// prices leaves the typed order and its caret where they were.
TEST(PaperTradingTerminal, TheDayRangeFollowsTheLiveRow) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  terminal.mount(t);
  pickNabil(t);
  EXPECT_TRUE(t.hasText("Low - High : Rs.480.0 - Rs.520.0"));
  ASSERT_TRUE(t.enter("order-quantity", "12"));
  auto& stocks = static_cast<test::PaperStocks&>(t.container().notifier(stockProvider));
  stocks.move(623.7, 610, 640.4);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Low - High : Rs.610.0 - Rs.640.4"); }));
  EXPECT_TRUE(t.hasText("623.7"));
  EXPECT_TRUE(t.hasText("640.40"));  // Day High
  auto* quantity = dynamic_cast<Gtk::Entry*>(t.find("order-quantity"));
  ASSERT_NE(quantity, nullptr);
  EXPECT_TRUE(quantity->is_focus());
  t.key(GDK_KEY_5);
  EXPECT_EQ(entryText(t, "order-quantity"), "125");
}

// The order fields keep what is typed or pasted (they once dropped what was no digit, so "12a.-3"
// became a quantity of 123). A refused field is said under it at once, the estimated total shows
// nothing and the order cannot be placed until the text is mended; an empty quantity is still
// refused on placing.
TEST(PaperTradingTerminal, OrderFieldsKeepWhatIsTypedAndRefuseWhatIsNoNumber) {
  const std::string units = "Enter a whole number between 1 and 10,00,00,00,000";
  const std::string price = "Enter a number between 0.01 and 10,00,000, with at most 2 decimals";
  struct Case {
    const char* quantity;
    const char* price;  // limit order
    std::string line;
  };
  const Case cases[] = {
      {"12a.-3", "500", units}, {"1e1", "500", units},      {"12.5", "500", units},
      {"-5", "500", units},     {"1,234.50", "500", units}, {"99999999999999", "500", units},
      {"10", "5x00", price},    {"10", "-500", price},      {"10", "99999999999999", price},
  };
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  terminal.mount(t);
  pickNabil(t);
  ASSERT_TRUE(t.tap("type-limit"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quantity) + " " + c.price);
    AppSnackBar::clearQueue();
    ASSERT_TRUE(t.enter("order-quantity", c.quantity));
    ASSERT_TRUE(t.enter("order-price", c.price));
    EXPECT_EQ(entryText(t, "order-quantity"), c.quantity);
    EXPECT_EQ(entryText(t, "order-price"), c.price);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(c.line); }));
    EXPECT_FALSE(t.hasText("Rs. 0.00"));
    EXPECT_FALSE(t.tap("place-order"));  // held back while the line shows
    EXPECT_EQ(AppSnackBar::currentMessage(), std::nullopt);
  }
  ASSERT_TRUE(t.enter("order-quantity", ""));
  ASSERT_TRUE(t.enter("order-price", "500"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText(units) && !t.hasText(price); }));
  ASSERT_TRUE(t.tap("place-order"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return AppSnackBar::currentMessage() == "Please enter a valid quantity"; }));
}

// Units that a pending sell reserves cannot be sold again, and the refusal says what is held and
// what is reserved (it once said no shares were held).
TEST(PaperTradingTerminal, UnitsReservedByAPendingSellAreNotOfferedAgain) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  terminal.holdSettled(t, 20);
  terminal.mount(t);
  pickNabil(t);
  sellPicked(t, "20");
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PLACE SELL ORDER"); }));
  // At once, while the order's reload runs, and again after it.
  for (const char* units : {"20", "5"}) {
    SCOPED_TRACE(units);
    ASSERT_TRUE(t.enter("order-quantity", units));
    ASSERT_TRUE(t.tap("place-order"));
    ASSERT_TRUE(t.pumpUntil([&] {
      return t.hasText(
          "You hold 20 NABIL shares, 20 of them reserved by pending sells: 0 can be sold");
    }));
    EXPECT_FALSE(t.hasText("You don't hold any NABIL shares"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PLACE SELL ORDER"); }));
    t.advance(std::chrono::seconds(5));  // the message goes
  }
  EXPECT_EQ(terminal.pendingCount(t), 1u);
}

// A store whose holdings replies wait while `hold` is set.
class HeldHoldingsStore : public PaperTradingRepository {
 public:
  using PaperTradingRepository::PaperTradingRepository;
  bool hold = false;
  std::vector<std::function<void()>> held;
  void getPaperHoldings(const std::string& id,
                        std::function<void(Outcome<std::vector<PortfolioItem>>)> done) override {
    if (!hold) return PaperTradingRepository::getPaperHoldings(id, std::move(done));
    held.push_back([this, id, done] { PaperTradingRepository::getPaperHoldings(id, done); });
  }
};

// A pull on the portfolio tab reloads the holdings with the cards left on screen: no spinner
// stands in for them while the store answers.
TEST(PaperTradingTerminal, AReloadKeepsTheHoldingsOnScreen) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  // The same account's documents, through a store whose replies the test holds back.
  auto store = std::make_shared<HeldHoldingsStore>(terminal.cloud.services);
  terminal.repo = store;
  terminal.holdSettled(t, 10);
  terminal.mount(t);
  ASSERT_TRUE(t.tap("PORTFOLIO"));
  const char* card = "10.0 Shares, LTP: 500.0";
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(card); }));
  store->hold = true;
  t.key(GDK_KEY_F5);
  ASSERT_TRUE(t.pumpUntil([&] { return !store->held.empty(); }));
  EXPECT_TRUE(t.hasText(card));
  EXPECT_TRUE(t.hasText("Total Current Share Value"));
  store->hold = false;
  for (auto& answer : store->held) answer();
  store->held.clear();
  t.settle();
  EXPECT_TRUE(t.hasText(card));

  // Expanded, the card keeps its state through the reload too.
  ASSERT_TRUE(t.tap("holding-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Avg. Cost (WACC)"); }));
  EXPECT_TRUE(t.hasText("+6.0 (1.21%)"));  // the day's change
  t.key(GDK_KEY_F5);
  t.settle();
  EXPECT_TRUE(t.hasText("Avg. Cost (WACC)"));
  ASSERT_TRUE(t.tap("holding-NABIL"));
  EXPECT_TRUE(t.pumpUntil([&] { return !t.hasText("Avg. Cost (WACC)"); }));
}

// The market depth is read again as the live row moves: it once stood on its first five levels
// while the price and the day's high went on.
TEST(PaperTradingTerminal, TheDepthFollowsThePushesOfThePickedStock) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  auto reads = std::make_shared<int>(0);
  terminal.mount(t, false, reads);
  pickNabil(t);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top 5 Buy") && t.hasText("401.0"); }));
  EXPECT_TRUE(t.hasText("451.0"));
  auto& stocks = static_cast<test::PaperStocks&>(t.container().notifier(stockProvider));
  stocks.move(503.2, 480, 525);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("402.0"); }));
  EXPECT_TRUE(t.hasText("452.0"));
  EXPECT_FALSE(t.hasText("401.0"));
  // A push that leaves the row as it was reads nothing.
  stocks.move(503.2, 480, 525);
  t.settle();
  EXPECT_EQ(*reads, 2);
  // Two pushes in a row: the book is read for the last of them.
  stocks.move(504, 480, 525);
  stocks.move(505, 480, 525);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("505.0") && !t.hasText("402.0"); }));
  t.settle();
  EXPECT_GE(*reads, 3);
  EXPECT_TRUE(t.hasText(std::to_string(400 + *reads) + ".0"));
}

// The colour the widget paints at (x, y) of its own area, drawn on nothing.
Color paintedAt(Gtk::Widget* widget, int x, int y) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget->get_allocated_width(),
                                             widget->get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(widget->gobj(), cr->cobj());
  surface->flush();
  const auto* px =
      reinterpret_cast<const uint32_t*>(surface->get_data() + y * surface->get_stride());
  const uint32_t p = px[x];
  const int a = static_cast<int>(p >> 24);
  auto channel = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c & 0xFF) * 255 / a); };
  return Color{(channel(p >> 16) << 16) | (channel(p >> 8) << 8) | channel(p), a / 255.0};
}

bool sameColour(Color a, Color b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
         std::abs(a.blue() - b.blue()) <= 3;
}

// The terminal on its PORTFOLIO tab over 10 NABIL bought at 500 (5,043.75 with the fees) and
// settled.
void showSettledHolding(test::UiTester& t, OpenTerminal& terminal) {
  terminal.holdSettled(t, 10);
  terminal.mount(t);
  ASSERT_TRUE(t.tap("PORTFOLIO"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10.0 Shares, LTP: 500.0"); }));
}

// After a buy has settled both tabs show one balance, the buy's fees taken off (the trade tab
// once showed the capital less the holding's cost, as if the fees came back).
TEST(PaperTradingTerminal, BothTabsShowOneBalanceAfterASettledBuy) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  showSettledHolding(t, terminal);
  EXPECT_TRUE(t.hasText("Rs. 494,956.25"));
  ASSERT_TRUE(t.tap("TRADE"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("494,956.25"); }));
  EXPECT_TRUE(t.hasText("Remaining"));
  EXPECT_FALSE(t.hasText("495,000.00"));
}

// A loss keeps its minus, on the total and on the holding's card.
TEST(PaperTradingTerminal, ALossKeepsItsMinus) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  showSettledHolding(t, terminal);
  // NABIL falls to 477.5: the holding of 5,000 is worth 4,775.
  auto keepStocks = t.container().listen(stockProvider, [](const auto&) {});
  static_cast<test::PaperStocks&>(t.container().notifier(stockProvider)).move(477.5, 470, 520);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10.0 Shares, LTP: 477.5"); }));
  EXPECT_TRUE(t.hasText("Rs. -225.00"));  // the total
  EXPECT_TRUE(t.hasText("Rs. -225.0"));   // the holding's card
  EXPECT_FALSE(t.hasText("Rs. 225.00"));
}

// A sale placed is announced as the success it is, in the colour of a buy's.
TEST(PaperTradingTerminal, ASalePlacedIsAnnouncedAsASuccess) {
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  test::PaperClockOnTester paperClock(t);
  OpenTerminal terminal(t);
  terminal.holdSettled(t, 10);
  terminal.mount(t);
  pickNabil(t);
  sellPicked(t, "10");
  t.settle();
  Gtk::Widget* bar = t.find("AppSnackBar");
  ASSERT_NE(bar, nullptr);
  const Color painted = paintedAt(bar, 8, bar->get_allocated_height() / 2);
  EXPECT_TRUE(sameColour(painted, AppSnackBarTheme::resolve(SnackBarType::success).background))
      << std::hex << painted.rgb;
}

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
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("494,956.25"); }));  // the balance

  // Sunday: the second working day.
  t.advance(std::chrono::hours(61));
  ASSERT_TRUE(t.tap("PORTFOLIO"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10.0 Shares, LTP: 500.0"); }));

  // The summary's figures take a third of their row each and the open card's a half, whatever
  // their texts: the second figures of its three rows stand in one column.
  ASSERT_TRUE(t.tap("holding-NABIL"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Avg. Cost (WACC)"); }));
  t.settle();
  auto xOf = [&](const std::string& text) {
    Gtk::Widget* w = t.findText(text);
    int x = -1, y = -1;
    if (w != nullptr) w->translate_coordinates(t.window(), 0, 0, x, y);
    return x;
  };
  const int invested = xOf("Invested"), balance = xOf("Balance"), count = xOf("Holdings");
  EXPECT_NEAR(balance - invested, count - balance, 1);
  EXPECT_GT(xOf("Investment"), xOf("Avg. Cost (WACC)"));
  EXPECT_EQ(xOf("Today's Gain"), xOf("Investment"));
  EXPECT_EQ(xOf("Current Value"), xOf("Investment"));
  // The two actions under the cards are as wide as each other.
  Gtk::Widget* board = t.find("open-leaderboard");
  Gtk::Widget* reset = t.find("reset-capital");
  ASSERT_NE(board, nullptr);
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(board->get_allocated_width(), reset->get_allocated_width());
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
