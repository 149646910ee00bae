// The market-wide floor sheet page against the sample backend: every stock's trades on a phone,
// the desk floor sheet at desktop width.
#include "app/features/desk_market/pages/floor_sheet_page.h"

#include <gtest/gtest.h>

#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

TEST(FloorSheetPageTest, TheMarketsTradesOnAPhoneAndTheDeskPageAtDesktopWidth) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  t.mountPage(std::make_unique<FloorSheetPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  EXPECT_TRUE(t.hasText("Floor Sheet"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Trades") && t.hasText("SYM"); }, 20000));
  EXPECT_FALSE(t.hasText("Error loading floor sheet"));
  t.settle();
  t.screenshot("floor_sheet_420_light");

  t.resize(1280, 900);
  ASSERT_TRUE(t.pumpUntil(
      [&] { return test::tableOf(t) != nullptr && !test::tableOf(t)->keys().empty(); }, 20000));
  EXPECT_FALSE(t.hasText("Error loading floor sheet"));
  t.settle();
  t.screenshot("floor_sheet_1280_light");
}

}  // namespace
}  // namespace veltaro
