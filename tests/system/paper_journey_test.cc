// Paper trading as a person uses it, in the real program at the desktop width with the market
// open and prices ticking: set the virtual capital, type an order into the terminal and buy, let
// two working days pass, find the holding on the PORTFOLIO tab and sell it.
#include <gtest/gtest.h>

#include <string>

#include "tests/system/real_app.h"

namespace veltaro::test {
namespace {

constexpr int kStartMs = 180000;
constexpr int kStepMs = 60000;

// The first shown text that starts with `prefix`.
const ShownWidget* textStarting(const WindowView& v, const std::string& prefix) {
  for (const auto& w : v.widgets) {
    if (w.width > 0 && w.height > 0 && w.text.rfind(prefix, 0) == 0) return &w;
  }
  return nullptr;
}

// The text shown just under the label `label` (a figure under its caption), or null.
const ShownWidget* figureUnder(const WindowView& v, const std::string& label) {
  const ShownWidget* caption = v.withText(label);
  if (caption == nullptr) return nullptr;
  const ShownWidget* best = nullptr;
  for (const auto& w : v.widgets) {
    if (w.width <= 0 || w.height <= 0 || w.text.empty() || &w == caption) continue;
    const bool below =
        w.y >= caption->y + caption->height / 2 && w.y < caption->y + 4 * caption->height;
    const bool overlaps = w.x < caption->x + caption->width && w.x + w.width > caption->x;
    if (below && overlaps && (best == nullptr || w.y < best->y)) best = &w;
  }
  return best;
}

// Clears the field named `name` as a person does (click, select all, delete), then types `text`
// into it key by key and waits until it holds all of it.
::testing::AssertionResult typeInto(RealApp& app, const std::string& name,
                                    const std::string& text) {
  WindowView v = app.view();
  const ShownWidget* field = v.field(name);
  if (field == nullptr) return ::testing::AssertionFailure() << "no field " << name;
  app.click(field->centreX(), field->centreY());
  app.key("ctrl+a");
  app.key("BackSpace");
  std::string problem;
  if (!app.fill(app.view(), name, text, &problem)) {
    return ::testing::AssertionFailure() << problem << "\n" << RealApp::describe(app.view());
  }
  return ::testing::AssertionSuccess();
}

// Turns the wheel over the form until the widget named `name` lies wholly in the window.
::testing::AssertionResult scrollTo(RealApp& app, const std::string& name) {
  WindowView v;
  if (app.scrollIntoView(name, &v)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cannot bring " << name << " into view\n"
                                       << RealApp::describe(v);
}

TEST(PaperJourney, SetCapitalBuySettleAndSellInTheTerminal) {
  RealApp app({.backendArgs = {"--market", "open", "--push-ms", "300"}});
  WindowView v;
  const std::string failure =
      app.signUp("Bina Gurung", "bina@example.com", "secret-12", kStartMs, kStepMs);
  ASSERT_TRUE(failure.empty()) << failure;

  // The tools catalogue's Paper Trading entry opens the terminal, which asks for the capital.
  // (A rail entry of the tools opens the catalogue; the last ones lie under the rail's foot in a
  // window 720 high.)
  ASSERT_TRUE(app.clickUntil(
      "rail-smart_money", [](const WindowView& v) { return v.named("services-search") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "services-search", "Paper"));
  ASSERT_TRUE(app.clickUntil(
      "Paper Trading", [](const WindowView& v) { return v.named("capital-amount") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(typeInto(app, "capital-amount", "200000"));
  ASSERT_TRUE(app.clickUntil(
      "capital-confirm",
      [](const WindowView& v) { return v.withText("Paper Trading activated with Rs. 200000"); },
      kStepMs, &v))
      << RealApp::describe(v);

  // Pick a stock through the search.
  ASSERT_TRUE(app.clickUntil(
      "pick-stock",
      [](const WindowView& v) { return v.field("Search stocks by symbol or name") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(app.fill(v, "Search stocks by symbol or name", "PAMC"));
  ASSERT_TRUE(app.clickUntil(
      "result:PAMC",
      [](const WindowView& v) { return v.withText("PAMC") && v.named("order-quantity"); }, kStepMs,
      &v))
      << RealApp::describe(v);

  // The order, typed as a person types it while prices tick: every key stays in its field.
  const ShownWidget* price = v.field("order-price");
  ASSERT_NE(price, nullptr);
  const std::string limit = price->value;  // the last price, put there when the stock was picked
  ASSERT_FALSE(limit.empty()) << RealApp::describe(v);
  ASSERT_TRUE(typeInto(app, "order-quantity", "100"));
  ASSERT_TRUE(typeInto(app, "order-price", limit));
  ASSERT_TRUE(scrollTo(app, "place-order"));
  ASSERT_TRUE(app.clickUntil(
      "place-order",
      [](const WindowView& v) {
        return v.withText("Buy order placed for 100 units of PAMC. Settlement in T+2.");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  app.screenshot("paper-journey-bought");

  // Four days on, past any settlement day; the PORTFOLIO tab shows the holding. One click on the
  // tab takes it while the order's snack bar still shows: the bar takes only its own clicks.
  app.setPaperClockAhead(4 * 24 * 3600);
  v = app.view();
  const ShownWidget* portfolio = v.withText("PORTFOLIO");
  ASSERT_NE(portfolio, nullptr) << RealApp::describe(v);
  ASSERT_NE(v.named("AppSnackBar"), nullptr) << RealApp::describe(v);
  app.click(portfolio->centreX(), portfolio->centreY());
  ASSERT_TRUE(app.waitFor(
      [](const WindowView& v) { return textStarting(v, "100.0 Shares, LTP: ") != nullptr; }, 3000,
      &v))
      << "the click on PORTFOLIO under the snack bar was lost\n"
      << RealApp::describe(v);
  app.screenshot("paper-journey-holding");
  // The balance there is what the order form shows as remaining: what can be spent, the buy's
  // fees paid.
  v = app.view();
  const ShownWidget* held = figureUnder(v, "Balance");
  ASSERT_NE(held, nullptr) << RealApp::describe(v);
  const std::string balance = held->text;
  ASSERT_EQ(balance.rfind("Rs. ", 0), 0u) << balance;

  ASSERT_TRUE(app.clickUntil(
      "TRADE",
      [&balance](const WindowView& v) {
        const ShownWidget* form = figureUnder(v, "Remaining");
        return v.named("side-sell") != nullptr && form != nullptr && "Rs. " + form->text == balance;
      },
      kStepMs, &v))
      << balance << "\n"
      << RealApp::describe(v);

  // An order beyond the balance is refused, and says what it needs.
  ASSERT_TRUE(typeInto(app, "order-quantity", "100000"));
  ASSERT_TRUE(scrollTo(app, "place-order"));
  ASSERT_TRUE(app.clickUntil(
      "place-order",
      [](const WindowView& v) {
        return textStarting(v, "Trade failed: Exception: Insufficient balance. Required: Rs. ") !=
               nullptr;
      },
      kStepMs, &v))
      << RealApp::describe(v);

  // Sell it all.
  // The order button reads PLACE SELL ORDER once the side is chosen.
  ASSERT_TRUE(app.clickUntil(
      "side-sell", [](const WindowView& v) { return v.withText("PLACE SELL ORDER") != nullptr; },
      kStepMs, &v))
      << RealApp::describe(v);
  ASSERT_TRUE(app.waitForPaint(v));
  ASSERT_TRUE(typeInto(app, "order-quantity", "100"));
  ASSERT_TRUE(scrollTo(app, "place-order"));
  ASSERT_TRUE(app.clickUntil(
      "place-order",
      [](const WindowView& v) {
        return v.withText("Sell order placed for 100 units of PAMC. Settlement in T+2.");
      },
      kStepMs, &v))
      << RealApp::describe(v);
  EXPECT_TRUE(app.running());
}

}  // namespace
}  // namespace veltaro::test
