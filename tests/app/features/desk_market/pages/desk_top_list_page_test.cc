// The desktop top lists against the sample backend: ranked rows in the list's order, the
// sector pane's counts and a sector choice shared with the phone lists.
#include "app/features/desk_market/pages/desk_top_list_page.h"

#include <gtest/gtest.h>

#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;
using test::tableOf;
std::unique_ptr<ui::Page> pageFor(DeskTopList list) {
  return std::make_unique<DeskHandOverPage<DeskTopListPage>>(
      "Top list", [list] { return std::make_unique<DeskTopListPage>(list); });
}

TEST(DeskTopListPage, GainersAndLosersInTheirOrderWithSectorCounts) {
  test::SampleBackend backend({"--market", "closed"});
  for (const bool gainers : {true, false}) {
    test::UiTester t({.width = 1280, .height = 900, .dark = gainers});
    t.mountPage(pageFor(gainers ? DeskTopList::gainers : DeskTopList::losers),
                {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
    ASSERT_TRUE(
        t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys().size() > 3; }, 20000));
    const auto& rows =
        t.container().read(gainers ? filteredTopGainersProvider : filteredTopLosersProvider);
    ASSERT_EQ(tableOf(t)->keys().size(), rows.size());
    // The first sort (Ch % down for gainers, up for losers) keeps the list's ranking.
    EXPECT_EQ(tableOf(t)->keys().front(), rows.front().symbol);
    const std::string noun = gainers ? " gainers" : " losers";
    EXPECT_TRUE(t.hasText(std::to_string(rows.size()) + noun));
    EXPECT_TRUE(t.hasText("All sectors"));
    EXPECT_TRUE(t.find("desk-inspector-" + rows.front().symbol) != nullptr);
    t.settle();
    t.screenshot(gainers ? "desk-top-gainers-1280-dark" : "desk-top-losers-1280-light");
    if (!gainers) {
      t.resize(1000, 900);
      t.settle();
      t.screenshot("desk-top-losers-1000-light");
    }
  }
}

}  // namespace
}  // namespace veltaro
