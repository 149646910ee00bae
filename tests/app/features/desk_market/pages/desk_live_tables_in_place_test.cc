// The live-market pages whose table follows the stock list take a push in the widgets shown: the
// table, its side pane's controls and the inspector of a picked row stay (their scroll, hover and
// a press under way with them).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "app/features/desk_market/pages/desk_sector_stocks_page.h"
#include "app/features/desk_market/pages/desk_top_list_page.h"
#include "app/features/desk_market/pages/change_summary_screen.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;
using test::tableOf;

// One pass of the test. `make` is a function, not a ready page, so each page is built only once
// its own UiTester exists.
struct LivePage {
  const char* name;
  std::function<std::unique_ptr<ui::Page>()> make;
  const char* paneTitle;  // a title inside the side pane's live part
};

TEST(DeskLiveTablesInPlace, APushKeepsTheTableThePaneAndTheInspector) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "600", "--push-ms", "400"});
  const LivePage pages[] = {
      {"top gainers",
       [] {
         return std::make_unique<DeskHandOverPage<DeskTopListPage>>(
             "Top list", [] { return std::make_unique<DeskTopListPage>(DeskTopList::gainers); });
       },
       "Sector"},
      {"change summary", [] { return std::make_unique<ChangeSummaryScreen>(1); }, "Today"},
      {"sector stocks",
       [] {
         return std::make_unique<DeskHandOverPage<DeskSectorStocksPage>>("Sector stocks", [] {
           return std::make_unique<DeskSectorStocksPage>("HydroPower Index", 54);
         });
       },
       "Sectors"},
  };
  for (const LivePage& page : pages) {
    SCOPED_TRACE(page.name);
    test::UiTester t({.width = 1280, .height = 900, .dark = true});
    t.mountPage(page.make(), {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
    // At least three keys must be there, so index 1 below is a valid row; `at(1)` would throw on a
    // shorter table.
    ASSERT_TRUE(
        t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys().size() > 2; }, 20000));
    // Copied by value: a push may reorder the rows, so the inspector is looked up by this key and
    // not by row index.
    const std::string picked = tableOf(t)->keys().at(1);
    tableOf(t)->tapRow(1);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-inspector-" + picked) != nullptr; }));
    t.settle();
    DeskMarketTableView* table = tableOf(t);
    Gtk::Widget* pane = t.findText(page.paneTitle);
    Gtk::Widget* inspector = t.find("desk-inspector-" + picked);
    // Without this check a title missing both before and after the push would compare equal as
    // null, and the pane check would prove nothing.
    ASSERT_NE(pane, nullptr);
    const auto* list = t.container().read(stockProvider).data();
    ASSERT_NE(list, nullptr);
    // Copies the shared pointer, not the stocks. Holding it keeps the old list alive, so a new
    // list can't reuse its address, and the wait below ends on a new list object even if its
    // figures are equal.
    const auto before = *list;
    ASSERT_TRUE(t.pumpUntil(
        [&] {
          const auto* now = t.container().read(stockProvider).data();
          return now != nullptr && *now != before;
        },
        30000));
    // Lets the page take in the new list first; compared sooner, the old widgets could still be
    // standing before a rebuild.
    t.settle();
    EXPECT_EQ(tableOf(t), table);
    EXPECT_EQ(t.findText(page.paneTitle), pane);
    EXPECT_EQ(t.find("desk-inspector-" + picked), inspector);
  }
}

}  // namespace
}  // namespace veltaro
