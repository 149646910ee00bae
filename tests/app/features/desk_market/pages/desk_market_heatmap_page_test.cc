// The desktop market heatmap against the sample backend: the phone page hands over at 1280 px,
// the scope and the sector filter (side pane and label strips), the quick look below 1490 px and
// the inspector from there, in both themes.
#include "app/features/desk_market/pages/desk_market_heatmap_page.h"

#include <gtest/gtest.h>

#include "app/features/market/pages/market_heatmap_page.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using std::chrono::milliseconds;
using test::clientFor;

DeskTreemapView* treemapOf(test::UiTester& t) {
  return dynamic_cast<DeskTreemapView*>(t.find("desk-treemap"));
}

std::size_t expectedTiles(test::UiTester& t, std::optional<int> limit) {
  std::size_t n = 0;
  for (const auto& g : MarketHeatmap::build(**t.container().read(stockProvider).data(), limit)) {
    n += g.tiles.size();
  }
  return n;
}

bool inspected(test::UiTester& t) {
  return test::showsNamePrefix(t, "desk-inspector-");
}

TEST(DeskMarketHeatmapPage, ScopeSectorPreviewAndInspector) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 860, .dark = false});
  t.mountPage(std::make_unique<MarketHeatmapPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return treemapOf(t) != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return !treemapOf(t)->layout().tiles.empty(); }));
  const std::size_t top50 = expectedTiles(t, 50);
  EXPECT_TRUE(t.hasText(deskStocksTitle(top50)));
  EXPECT_TRUE(t.hasText("All sectors"));
  EXPECT_TRUE(t.hasText("Breadth"));
  EXPECT_FALSE(inspected(t));
  t.settle();
  t.screenshot("desk-market-heatmap-1280-light");

  // Below 1490 px a single click previews 350 ms later.
  DeskTreemapView* view = treemapOf(t);
  const HeatRect first = view->layout().tiles.front().rect;
  view->tapAt((first.left + first.right) / 2, (first.top + first.bottom) / 2);
  t.advance(milliseconds(349));
  EXPECT_EQ(t.find("desk-stock-preview"), nullptr);
  t.advance(milliseconds(2));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-preview") != nullptr; }));
  t.key(GDK_KEY_Escape);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("desk-stock-preview") == nullptr; }));

  // Top 10: ten tiles, "All sectors" counts them.
  ASSERT_TRUE(t.tap("Top 10"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("10 stocks"); }));
  EXPECT_EQ(expectedTiles(t, 10), 10u);

  // A label strip filters to its sector; the same strip again goes back to all sectors.
  ASSERT_TRUE(t.tap("All"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(deskStocksTitle(expectedTiles(t, {}))); }));
  view = treemapOf(t);
  ASSERT_NE(view, nullptr);
  const auto& groups = view->layout().groups;
  ASSERT_FALSE(groups.empty());
  ASSERT_FALSE(groups[0].label.isEmpty());
  const std::string sector = groups[0].name;
  view->tapAt(groups[0].label.left + 5, groups[0].label.top + 5);
  ASSERT_TRUE(t.pumpUntil([&] {
    auto* v = treemapOf(t);
    return v != nullptr && v->layout().groups.size() == 1 && v->layout().groups[0].name == sector;
  }));
  t.settle();
  t.screenshot("desk-market-heatmap-sector-light");
  view = treemapOf(t);
  view->tapAt(view->layout().groups[0].label.left + 5, view->layout().groups[0].label.top + 5);
  ASSERT_TRUE(t.pumpUntil([&] {
    auto* v = treemapOf(t);
    return v != nullptr && v->layout().groups.size() > 1;
  }));

  // From 1490 px the inspector shows the first tile, and a click previews nothing.
  t.setDark(true);
  t.resize(1489, 900);
  t.pump();
  EXPECT_FALSE(inspected(t));
  t.resize(1490, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return inspected(t); }));
  view = treemapOf(t);
  ASSERT_NE(view, nullptr);
  const std::string largest = view->layout().tiles.front().tile.symbol;
  EXPECT_NE(t.find("desk-inspector-" + largest), nullptr);
  const auto& second = view->layout().tiles[1];
  view->tapAt((second.rect.left + second.rect.right) / 2,
              (second.rect.top + second.rect.bottom) / 2);
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find("desk-inspector-" + second.tile.symbol) != nullptr; }));
  t.advance(milliseconds(400));
  EXPECT_EQ(t.find("desk-stock-preview"), nullptr);
  t.settle();
  t.screenshot("desk-market-heatmap-1490-dark");
  t.resize(1280, 860);
  t.settle();
  t.screenshot("desk-market-heatmap-1280-dark");
  // At 900 px the phone heatmap shows.
  t.resize(900, 860);
  ASSERT_TRUE(t.pumpUntil([&] { return treemapOf(t) == nullptr; }));
  t.settle();
  t.screenshot("desk-market-heatmap-900-dark");
}

// The side pane over live pushes: the breadth figures change in place.
TEST(DeskMarketHeatmapPage, PushesKeepTheBreadthWidgets) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "600", "--push-ms", "500"});
  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(std::make_unique<MarketHeatmapPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return treemapOf(t) != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("All sectors") && t.hasText("Up"); }, 20000));
  t.settle();
  Gtk::Label* up = t.findText("Up");
  Gtk::Label* turnover = t.findText("Turnover");
  ASSERT_NE(turnover, nullptr);
  // The turnover figure beside its title moves with the pushes.
  auto figure = [&] {
    auto* row = dynamic_cast<Gtk::Container*>(t.findText("Turnover")->get_parent());
    std::string all;
    for (Gtk::Widget* w : row->get_children()) {
      if (auto* l = dynamic_cast<Gtk::Label*>(w)) all += l->get_text() + "|";
    }
    return all;
  };
  const std::string before = figure();
  ASSERT_TRUE(t.pumpUntil([&] { return figure() != before; }, 30000));
  EXPECT_EQ(t.findText("Up"), up);
  EXPECT_EQ(t.findText("Turnover"), turnover);
}

}  // namespace
}  // namespace veltaro
