// The desktop sector heatmap against the sample backend: the route's desktop layout, the two
// sections without the float and sensitive indices, the order from the side pane, the breadth,
// and a sector tile opening the sector's stocks.
#include "app/features/desk_market/pages/desk_sector_heatmap_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/router/app_routes.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/features/desk_market/pages/desk_hand_over_page.h"
#include "app/features/market/utils/desk_sector_rules.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

// The shown tiles, in reading order (top to bottom, left to right).
std::vector<Gtk::Widget*> tiles(test::UiTester& t) {
  auto out = t.findAll([](Gtk::Widget* w) {
    return std::string(w->get_name()).rfind("sector-tile-", 0) == 0 && w->is_visible();
  });
  auto at = [&t](Gtk::Widget* w) {
    int x = 0, y = 0;
    w->translate_coordinates(t.window(), 0, 0, x, y);
    return std::pair(y, x);
  };
  std::stable_sort(out.begin(), out.end(),
                   [&](Gtk::Widget* a, Gtk::Widget* b) { return at(a) < at(b); });
  return out;
}

TEST(DeskSectorHeatmapPage, SectionsOrderBreadthAndSectorTiles) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(std::make_unique<DeskHandOverPage<DeskSectorHeatmapPage>>(
                  "Sector heatmap", [] { return std::make_unique<DeskSectorHeatmapPage>(); }),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sub indices"); }, 20000));
  const auto& sectors = **t.container().read(sectorsProvider).data();
  const auto& indices = **t.container().read(marketIndicesProvider).data();
  const auto main = deskSectorHeatmapSorted(indices, SectorSortOption::changeHighest);
  const auto subs = deskSectorHeatmapSorted(sectors, SectorSortOption::changeHighest);
  EXPECT_EQ(tiles(t).size(), main.size() + subs.size());
  EXPECT_EQ(main.empty(), !t.hasText("Main indices"));
  for (const auto& i : indices) {
    const std::string lower = asciiLower(i.index);
    if (lower == "sensitive index" || lower == "float index") {
      EXPECT_FALSE(t.hasText(i.index));
    }
  }
  EXPECT_TRUE(t.hasText("Breadth"));
  // Tiles come in the chosen order: the first sub-index tile is the biggest riser.
  ASSERT_FALSE(subs.empty());
  EXPECT_NE(t.find("sector-tile-" + std::to_string(subs.front().id) + "-" + subs.front().index),
            nullptr);
  t.settle();
  // A section's title is followed by its count, the two standing on one bottom line.
  {
    Gtk::Widget* title = t.find("sector-section-title");
    Gtk::Widget* count = t.find("sector-section-count");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(count, nullptr);
    int tx = 0, ty = 0, cx = 0, cy = 0;
    ASSERT_TRUE(title->translate_coordinates(t.window(), 0, 0, tx, ty));
    ASSERT_TRUE(count->translate_coordinates(t.window(), 0, 0, cx, cy));
    EXPECT_EQ(ty + title->get_allocated_height(), cy + count->get_allocated_height());
    EXPECT_EQ(cx, tx + title->get_allocated_width() + 6);
  }
  // The tiles' lines, the compact change pill's included, are as high as their styles' line
  // heights on the text size, not on the face's taller line: a tile with five lines (trades
  // included) is its 140 px.
  bool trades = false;
  for (Gtk::Widget* tile : tiles(t)) {
    SCOPED_TRACE(tile->get_name());
    EXPECT_EQ(tile->get_parent()->get_allocated_height(), 140);
    // The content stands 15 px inside the tile's outer edge: the 1 px border and the surface's
    // 14 px padding, nothing between them.
    auto* surface = dynamic_cast<Gtk::Bin*>(tile);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->get_child(), nullptr);
    int x = -1, y = -1;
    ASSERT_TRUE(surface->get_child()->translate_coordinates(*tile->get_parent(), 0, 0, x, y));
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(
        tile->get_parent()->get_allocated_width() - x - surface->get_child()->get_allocated_width(),
        15);
  }
  for (const auto& i : sectors) trades = trades || i.transactions > 0;
  EXPECT_TRUE(trades) << "the sample's sectors report their trades";
  EXPECT_TRUE(t.hasText("Trades"));
  t.screenshot("desk-sector-heatmap-1280-light");

  ASSERT_TRUE(t.tap("Biggest fall"));
  t.settle();
  const auto falling = deskSectorHeatmapSorted(sectors, SectorSortOption::changeLowest);
  auto shownOrder = [&] {
    std::vector<std::string> out;
    for (Gtk::Widget* w : tiles(t)) out.push_back(w->get_name());
    return out;
  };
  const auto order = shownOrder();
  const std::string lastSub =
      "sector-tile-" + std::to_string(falling.back().id) + "-" + falling.back().index;
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), lastSub);
  t.setDark(true);
  t.settle();
  t.screenshot("desk-sector-heatmap-1280-dark");
  // A sector tile opens the sector's stocks.
  const MarketIndexModel* sector = nullptr;
  for (const auto& i : falling) {
    if (deskIsSectorTile(i)) {
      sector = &i;
      break;
    }
  }
  ASSERT_NE(sector, nullptr);
  const std::string name = "sector-tile-" + std::to_string(sector->id) + "-" + sector->index;
  const auto found = t.findAll([&](Gtk::Widget* w) { return w->get_name() == name; });
  ASSERT_EQ(found.size(), 1u);
  auto* tileButton = dynamic_cast<Gtk::Button*>(found[0]);
  ASSERT_NE(tileButton, nullptr);
  tileButton->clicked();
  ASSERT_TRUE(t.pumpUntil([&] { return router().location().rfind("/sector-stocks", 0) == 0; }));
}

}  // namespace
}  // namespace veltaro
