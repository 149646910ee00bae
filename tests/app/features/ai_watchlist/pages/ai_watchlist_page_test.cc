// The phone AI watchlist on the sample backend: the scored picks, each with its score gauge, and
// a pick's detail sheet with the factor radar, the score scale and the factor bars, in both
// themes at 900 px.
#include "app/features/ai_watchlist/pages/ai_watchlist_page.h"

#include <gtest/gtest.h>

#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using test::clientFor;

constexpr int kSlow = 60000;

TEST(AiWatchlistPageTest, PicksWithGaugesAndAPicksScoreExplained) {
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t({.width = 900, .height = 900});
  t.mountPage(std::make_unique<AiWatchlistPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  auto named = [&](const std::string& name) {
    return t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; });
  };
  ASSERT_TRUE(t.pumpUntil([&] { return !named("wl-score-gauge").empty(); }, kSlow));
  ASSERT_TRUE(t.hasText("TOP 5"));
  EXPECT_EQ(named("wl-score-gauge").size(), 5u);
  t.settle();
  for (bool dark : {false, true}) {
    t.setDark(dark);
    t.settle();
    t.screenshot(std::string("ai_watchlist_900_") + (dark ? "dark" : "light"));
  }
  ASSERT_TRUE(t.tap("#1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Why this score"); }, kSlow));
  EXPECT_EQ(named("wl-radar").size(), 1u);
  EXPECT_TRUE(t.hasText("weak \u2192 strong"));
  EXPECT_TRUE(t.hasText("A dot marks the things this preset cares about most."));
  t.settle();
  t.screenshot("ai_watchlist_detail_900_dark");
}

}  // namespace
}  // namespace veltaro
