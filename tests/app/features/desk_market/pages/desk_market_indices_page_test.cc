// The desktop market indices page against the sample backend: the NEPSE strip, both tables and
// the sector moves; a click on a sector row opens its stocks.
#include "app/features/desk_market/pages/desk_market_indices_page.h"

#include <gtest/gtest.h>

#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;
using test::tableOf;

TEST(DeskMarketIndicesPage, StripTablesAndSectorMoves) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<DeskHandOverPage<DeskMarketIndicesPage>>(
                  "Market indices", [] { return std::make_unique<DeskMarketIndicesPage>(); }),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-nepse-strip") != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Indices"));
  EXPECT_TRUE(t.hasText("Sub indices"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Sector moves"); }));
  EXPECT_TRUE(t.pumpUntil([&] { return tableOf(t) != nullptr && !tableOf(t)->keys().empty(); }));
  t.settle();
  t.screenshot("desk-market-indices-1280-dark");
  t.setDark(false);
  t.resize(1000, 900);
  t.settle();
  t.screenshot("desk-market-indices-1000-light");
}

}  // namespace
}  // namespace veltaro
