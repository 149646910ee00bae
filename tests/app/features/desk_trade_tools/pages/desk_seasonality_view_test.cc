// The desktop seasonality view on the sample backend at 1280 px, as a user reads it: a month's
// report with its detail in the pane, another month picked in the bars, the grid with a cell's
// figures, the months ahead with their top sectors, and below 1180 px the detail inline.

#include <gtest/gtest.h>

#include "app/features/seasonality/pages/seasonality_page.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

constexpr int kSlow = 60000;

TEST(DeskSeasonalityViewTest, MonthGridAheadAndTheNarrowDetail) {
  test::SampleBackend backend{{"--market", "closed"}};
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<SeasonalityPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All months"); }, kSlow));
  for (const char* v : {"Seasonality", "Month by month", "Avg move", "Hit rate", "Up years",
                        "Spread", "Stats", "Sector or index", "All years"}) {
    EXPECT_TRUE(t.hasText(v)) << v;
  }
  EXPECT_TRUE(t.find("season-detail-pane") != nullptr);
  EXPECT_TRUE(t.find("season-detail-inline") == nullptr);
  ASSERT_TRUE(t.tap("season-bar-3"));
  t.settle();
  for (bool dark : {true, false}) {
    t.setDark(dark);
    t.settle();
    t.screenshot(std::string("desk_seasonality_month_1280_") + (dark ? "dark" : "light"));
  }

  ASSERT_TRUE(t.tap("Grid"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Average move by month"); }, kSlow));
  EXPECT_FALSE(t.hasText("Sector or index"));
  EXPECT_TRUE(t.hasText("History"));
  t.settle();
  t.screenshot("desk_seasonality_grid_1280_light");
  auto cells = t.findAll([](Gtk::Widget* w) { return w->get_name().rfind("season-cell-", 0) == 0; });
  ASSERT_FALSE(cells.empty());
  t.click(cells.front());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Average") && t.hasText("Years"); }));
  t.settle();
  t.screenshot("desk_seasonality_cell_1280_light");
  t.key(GDK_KEY_Escape);

  ASSERT_TRUE(t.tap("Ahead"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Top sector"); }, kSlow));
  EXPECT_FALSE(t.hasText("History"));
  t.settle();
  t.screenshot("desk_seasonality_ahead_1280_light");

  ASSERT_TRUE(t.tap("Month"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All months"); }, kSlow));
  t.resize(1100, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("season-detail-inline") != nullptr; }));
  EXPECT_TRUE(t.find("season-detail-pane") == nullptr);
  t.settle();
  t.screenshot("desk_seasonality_month_1100_light");
}

}  // namespace
}  // namespace veltaro
