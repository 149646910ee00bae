// The phone indices page against the sample backend: the NEPSE box and both tables, which take
// live figures in place.
#include "app/features/desk_market/pages/market_indices_page.h"

#include <gtest/gtest.h>

#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

TEST(MarketIndicesPageTest, TheBoxAndBothTablesFromTheLiveIndices) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  t.mountPage(std::make_unique<MarketIndicesPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("INDICES") && t.hasText("PR. CLOSE"); }, 20000));
  EXPECT_TRUE(t.hasText("NEPSE"));
  EXPECT_TRUE(t.hasText("SUB INDICES"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Banking SubIndex"); }, 20000));
  t.settle();
  t.screenshot("market_indices_420_dark");
}

}  // namespace
}  // namespace veltaro
