// The desktop top traders page against the sample backend: the route's tab picks the ranking,
// rows are ranked with the type's own column sorted, and a range choice is shared.
#include "app/features/desk_market/pages/desk_top_traders_page.h"

#include <gtest/gtest.h>

#include "app/features/desk_market/pages/top_traders_screen.h"
#include "app/features/stock/notifiers/market_rankings.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;
using test::tableOf;

TEST(DeskTopTradersPage, RankingOfTheTabRangeAndList) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<TopTradersScreen>(2),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && !tableOf(t)->keys().empty(); }, 20000));
  EXPECT_TRUE(t.hasText("Turnover leaders"));
  const auto* list = t.container().read(topRankingsProvider(RankingType::turnover)).data();
  ASSERT_NE(list, nullptr);
  // Turnover descending first: the backend's order.
  EXPECT_EQ(tableOf(t)->keys().front(), list->front().symbol);
  EXPECT_NE(t.find("desk-inspector-" + list->front().symbol), nullptr);
  t.settle();
  t.screenshot("desk-top-traders-1280-dark");
  ASSERT_TRUE(t.tap("1W"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return t.container().read(topTradersRangeProvider) == TopTradersRange::w1; }));
  ASSERT_TRUE(t.tap("Top traded"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top traded") && tableOf(t) != nullptr; }, 20000));
  t.setDark(false);
  t.settle();
  t.screenshot("desk-top-traders-traded-light");
}

}  // namespace
}  // namespace veltaro
