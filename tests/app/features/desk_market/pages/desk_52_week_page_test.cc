// The desktop 52-week page against the sample backend's list: views, sector, counts, as-of pill.
#include "app/features/desk_market/pages/desk_52_week_page.h"

#include <gtest/gtest.h>

#include "app/desk_kit/theme/desk_format.h"
#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;
using test::tableOf;
// Mounts the page on a closed-market sample backend, records how many rows the unfiltered table
// has, then checks that a view and a sector each leave fewer. All steps share one mounted page, so
// their order matters: "All stocks" is tapped before a sector is picked.
TEST(Desk52WeekPage, ViewsAndSectorNarrowTheList) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<DeskHandOverPage<Desk52WeekPage>>(
                  "52-week high and low", [] { return std::make_unique<Desk52WeekPage>(); }),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys().size() > 20; }, 20000));
  // Must be read before any tap, as both later waits compare the table with this count.
  const std::size_t all = tableOf(t)->keys().size();
  EXPECT_TRUE(t.hasText(std::to_string(all) + " stocks"));
  EXPECT_NE(t.find("desk-52w-as-of"), nullptr);
  // No row has been clicked yet, so the first row has to be inspected by default.
  EXPECT_NE(t.find("desk-inspector-" + tableOf(t)->keys().front()), nullptr);
  t.settle();
  t.screenshot("desk-52-week-1280-dark");
  ASSERT_TRUE(t.tap("Near 52W high"));
  // A view without a table also counts as narrowed here; the sector wait below insists on a table.
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) == nullptr || tableOf(t)->keys().size() < all; }));
  EXPECT_TRUE(t.pumpUntil([&] {
    for (const std::string& text : t.texts()) {
      if (text.find("near 52W high") != std::string::npos) return true;
    }
    return false;
  }));
  // A sector narrows the view further and becomes the subtitle.
  ASSERT_TRUE(t.tap("All stocks"));
  const auto& sectors = t.container().read(availableSectorsProvider);
  // Stops the test before sectors[1] is read, which would be out of range with a single entry.
  ASSERT_GT(sectors.size(), 1u);
  t.setDark(false);
  ASSERT_TRUE(t.tap(deskSectorName(sectors[1])));
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys().size() < all; }));
  t.settle();
  t.screenshot("desk-52-week-sector-light");
}

}  // namespace
}  // namespace veltaro
