// The bulk-deals page against the sample backend: the day's summary and deals, the order pill,
// the stock and broker views, and a broker card leading to the broker focus page.
#include "app/features/bulk_deals/pages/bulk_transactions_page.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/router/app_routes.h"
#include "app/features/bulk_deals/notifiers/bulk_day_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"

namespace veltaro {
namespace {

TEST(BulkTransactionsPageTest, ThreeViewsAndTheirWays) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  auto owned = std::make_unique<BulkTransactionsPage>();
  BulkTransactionsPage* page = owned.get();
  t.mountPage(std::move(owned),
              {veltaroApiClientProvider.overrideWithValue(test::clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-summary") != nullptr; }, 30000));
  const BulkDay day = *t.container().read(bulkDayProvider).value();
  ASSERT_FALSE(day.deals.empty());
  EXPECT_TRUE(t.hasText("Total bulk money"));
  EXPECT_TRUE(t.hasText(day.dealsHeading()));
  EXPECT_TRUE(t.hasText("Newest first"));
  // Cards are built a batch at a time, not 2,000 at once.
  const auto dealCards = t.findAll(
      [](Gtk::Widget* w) { return std::string(w->get_name()).rfind("bulk-deal-", 0) == 0; });
  EXPECT_EQ(dealCards.size(), std::min<std::size_t>(day.deals.size(), 30));
  for (bool dark : {true, false}) {
    t.setDark(dark);
    for (int width : {900, 1280}) {
      t.resize(width, 900);
      t.settle();
      t.screenshot("bulk-deals-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
  // The cards are the phone layout's; from 960 px the desktop page shows.
  t.resize(900, 900);
  t.settle();
  ASSERT_TRUE(t.tap("bulk-sort"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Biggest first"); }));

  ASSERT_TRUE(t.tap("By stock"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-stock-" + day.stocks[0].symbol) != nullptr; }));
  t.settle();
  t.screenshot("bulk-deals-stocks-1280-light");

  ASSERT_TRUE(t.tap("By broker"));
  ASSERT_FALSE(day.brokers.empty());
  const std::string broker = day.brokers[0].brokerId;
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-broker-" + broker) != nullptr; }));
  t.settle();
  t.screenshot("bulk-deals-brokers-1280-light");
  ASSERT_TRUE(t.tap("All deals"));
  ASSERT_TRUE(t.pumpUntil([&] { return page->tabIndex() == 0 && t.hasText("Biggest first"); }));
  EXPECT_TRUE(page->biggestFirst());  // the order survives a view change
  ASSERT_TRUE(t.tap("By broker"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-broker-" + broker) != nullptr; }));
  ASSERT_TRUE(t.tap("bulk-broker-" + broker));
  ASSERT_TRUE(
      t.pumpUntil([&] { return router().location().rfind("/broker-favourite-stocks", 0) == 0; }));
}

// A push reaches the cards in place: the same cards, scroller and order, each deal's hint against
// today's price following the new price.
TEST(BulkTransactionsPageTest, StockPushesChangeTheCardsInPlaceAndKeepTheScrollAndOrder) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900});
  test::HandStocks* stocks = nullptr;
  auto owned = std::make_unique<BulkTransactionsPage>();
  BulkTransactionsPage* page = owned.get();
  t.mountPage(std::move(owned),
              {veltaroApiClientProvider.overrideWithValue(test::clientFor(backend)),
               stockProvider.overrideWith(test::hand(stocks, std::vector<StockModel>{}))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-summary") != nullptr; }, 30000));
  const BulkDay day = *t.container().read(bulkDayProvider).value();
  ASSERT_GT(day.deals.size(), 60u);
  // Every stock of the day at one price, raised by each push.
  auto prices = [&](double ltp) {
    std::vector<StockModel> list;
    for (const auto& r : day.stocks) {
      StockModel s;
      s.symbol = r.symbol;
      s.ltp = ltp;
      list.push_back(s);
    }
    return list;
  };
  stocks->show(prices(100));
  ASSERT_TRUE(t.tap("bulk-sort"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Biggest first"); }));
  auto scroller = [&]() -> Gtk::ScrolledWindow* {
    for (Gtk::Widget* w = t.find("bulk-summary"); w != nullptr; w = w->get_parent()) {
      if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(w)) return s;
    }
    return nullptr;
  };
  auto cards = [&] {
    return t.findAll(
        [](Gtk::Widget* w) { return std::string(w->get_name()).rfind("bulk-deal-", 0) == 0; });
  };
  auto priceHints = [&] {
    std::vector<std::string> out;
    for (const std::string& text : t.texts()) {
      if (text.find("today's price") != std::string::npos) out.push_back(text);
    }
    return out;
  };
  auto offset = [&] { return scroller()->get_vadjustment()->get_value(); };
  t.settle();
  // To the end: the next batch of cards; then back up to a place in the middle.
  auto adj = scroller()->get_vadjustment();
  adj->set_value(adj->get_upper() - adj->get_page_size());
  ASSERT_TRUE(t.pumpUntil([&] { return cards().size() > 30; }));
  t.settle();
  const auto loaded = cards();
  Gtk::ScrolledWindow* shownScroller = scroller();
  scroller()->get_vadjustment()->set_value(1539);
  t.settle();
  auto hints = priceHints();
  ASSERT_FALSE(hints.empty());
  for (int push = 1; push <= 5; ++push) {
    stocks->show(prices(100 + 40 * push));
    t.settle();
    SCOPED_TRACE("push " + std::to_string(push));
    EXPECT_EQ(scroller(), shownScroller);
    EXPECT_EQ(cards(), loaded);
    EXPECT_EQ(offset(), 1539);
    EXPECT_TRUE(page->biggestFirst());
    EXPECT_TRUE(t.hasText("Biggest first"));
    const auto now = priceHints();
    EXPECT_NE(now, hints);
    hints = now;
  }
}

}  // namespace
}  // namespace veltaro
