// The desktop change summary against the sample backend: the route's tab picks the group, the
// table lists the group's stocks with its top stock inspected, and another group starts afresh.
#include "app/features/desk_market/pages/desk_change_summary_page.h"

#include <gtest/gtest.h>

#include "app/features/desk_market/pages/change_summary_screen.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;
using test::tableOf;

TEST(DeskChangeSummaryPage, TheTabPicksTheGroupAndTheTopStockIsInspected) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<ChangeSummaryScreen>(1),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && !tableOf(t)->keys().empty(); }, 20000));
  // "Declined": every row fell, the largest fall first and inspected.
  const auto& stocks = **t.container().read(stockProvider).data();
  std::size_t declined = 0;
  for (const StockModel& s : stocks) declined += s.change < 0;
  ASSERT_EQ(tableOf(t)->keys().size(), declined);
  const auto top = deskChangeGroupFirst(DeskChangeGroup::declined, [&] {
    std::vector<StockModel> rows;
    for (const StockModel& s : stocks) {
      if (s.change < 0) rows.push_back(s);
    }
    return rows;
  }());
  ASSERT_TRUE(top);
  EXPECT_EQ(tableOf(t)->keys().front(), *top);
  EXPECT_NE(t.find("desk-inspector-" + *top), nullptr);
  EXPECT_TRUE(t.hasText(std::to_string(declined) + " stocks declined"));
  t.settle();
  t.screenshot("desk-change-summary-1280-light");

  ASSERT_TRUE(t.tap("Advanced"));
  ASSERT_TRUE(t.pumpUntil([&] {
    for (const std::string& text : t.texts()) {
      if (text.find(" advanced") != std::string::npos && text.find("stock") != std::string::npos) {
        return true;
      }
    }
    return false;
  }));
  t.setDark(true);
  t.resize(1000, 900);
  t.settle();
  t.screenshot("desk-change-summary-1000-dark");
}

}  // namespace
}  // namespace veltaro
