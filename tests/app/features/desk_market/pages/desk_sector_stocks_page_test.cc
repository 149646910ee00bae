// The desktop sector stocks page against the sample backend: the sector's stocks, the search,
// the breadth of the whole sector, and switching sectors from the side pane.
#include "app/features/desk_market/pages/desk_sector_stocks_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;
using test::tableOf;

TEST(DeskSectorStocksPage, ListsTheSectorSearchesAndSwitches) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<DeskHandOverPage<DeskSectorStocksPage>>(
                  "Sector stocks",
                  [] { return std::make_unique<DeskSectorStocksPage>("Banking SubIndex", 51); }),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return tableOf(t) != nullptr && !tableOf(t)->keys().empty(); }, 20000));
  const auto& stocks = **t.container().read(stockProvider).data();
  std::size_t inSector = 0;
  for (const auto& s : stocks) inSector += s.subIndexId == 51;
  EXPECT_EQ(tableOf(t)->keys().size(), inSector);
  // Sorted by symbol; the first one is inspected.
  const auto keys = tableOf(t)->keys();
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_NE(t.find("desk-inspector-" + keys.front()), nullptr);
  t.settle();
  // The sector's value in the pane is a fitting figure: smaller, never cut, in a narrow place.
  {
    const auto& sectors = t.container().read(sectorsProvider);
    ASSERT_NE(sectors.data(), nullptr);
    std::optional<double> value;
    for (const auto& i : **sectors.data()) {
      if (i.id == 51) value = i.currentValue;
    }
    ASSERT_TRUE(value.has_value());
    auto* fit = dynamic_cast<DeskFitText*>(t.find("sector-index-value"));
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->text(), DeskFormat::price(*value));
  }
  t.screenshot("desk-sector-stocks-1280-light");
  ASSERT_TRUE(t.enter("sector-stocks-search", "zzqq"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No matches"); }));
  ASSERT_TRUE(t.enter("sector-stocks-search", ""));
  // Another sector from the pane.
  const auto& state = t.container().read(sectorsProvider);
  ASSERT_NE(state.data(), nullptr);
  std::string other;
  for (const auto& i : **state.data()) {
    if (i.id > 0 && i.id != 51) {
      other = deskSectorName(i.index);
      break;
    }
  }
  ASSERT_FALSE(other.empty());
  ASSERT_TRUE(t.tap(other));
  ASSERT_TRUE(t.pumpUntil([&] { return tableOf(t) != nullptr && tableOf(t)->keys() != keys; }));
  t.setDark(true);
  t.settle();
  t.screenshot("desk-sector-stocks-other-dark");
}

}  // namespace
}  // namespace veltaro
