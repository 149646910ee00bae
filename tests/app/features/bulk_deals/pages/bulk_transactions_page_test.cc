// The bulk-deals page against the sample backend: the day's summary and deals, the order pill,
// the stock and broker views, and a broker card leading to the broker focus page.
#include "app/features/bulk_deals/pages/bulk_transactions_page.h"

#include <gtest/gtest.h>

#include "app/core/router/app_routes.h"
#include "app/features/bulk_deals/notifiers/bulk_day_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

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

}  // namespace
}  // namespace veltaro
