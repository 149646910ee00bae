// The phone sector heatmap and sector stocks pages against the sample backend, and the desk
// pages they hand the desktop width to.
#include <gtest/gtest.h>

#include "app/core/layout/screen_layout.h"

#include "app/features/desk_market/pages/sector_heatmap_page.h"
#include "app/features/desk_market/pages/sector_stocks_page.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

// The same page object is taken from phone to desktop width. The two layouts are told apart by the
// case of one letter, "Sub Indices" on the phone and "Sub indices" on the desk, so the text
// comparison has to be case-sensitive.
TEST(SectorHeatmapPageTest, CardsOfBothListsAndTheDeskPageAtDesktopWidth) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  t.mountPage(std::make_unique<SectorHeatmapPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sub Indices"); }, 20000));
  EXPECT_TRUE(t.hasText("Sector Heatmap"));
  EXPECT_TRUE(t.hasText("Sort by:"));
  // Looks for widget names that begin with the prefix: rfind from position 0 can match only at the
  // start.
  EXPECT_FALSE(t.findAll([](Gtk::Widget* w) {
                  return std::string(w->get_name()).rfind("sector-card-", 0) == 0;
                }).empty());
  t.settle();
  t.screenshot("sector_heatmap_420_dark");

  t.resize(1280, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Sub indices"); }, 20000));
  EXPECT_FALSE(t.hasText("Sort by:"));
  t.settle();
  t.screenshot("sector_heatmap_1280_dark");
}

TEST(SectorStocksPageTest, TheSectorsStocksAndAnEmptySector) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 420, .height = 900, .dark = false});
  // The name is the title shown, and the id 51 is what picks the stocks.
  t.mountPage(std::make_unique<SectorStocksPage>("Banking SubIndex", 51),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.container().read(stockProvider).data() != nullptr; }, 20000));
  std::string symbol;
  // The test takes the first stock of sub index 51 from the loaded data, so it relies on no
  // particular symbol in the sample.
  for (const auto& s : **t.container().read(stockProvider).data()) {
    if (s.subIndexId == 51 && symbol.empty()) symbol = s.symbol;
  }
  ASSERT_FALSE(symbol.empty());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText(symbol); }, 20000));
  EXPECT_TRUE(t.hasText("Banking SubIndex"));
  t.settle();
  t.screenshot("sector_stocks_420_light");
  // Rows are 44 design units high, on this phone window's scale.
  ASSERT_GT(ScreenScale::factor(), 1.05);
  bool rowOfItsHeight = false;
  // Climbs from the symbol's label through its parents, since the row is some container around the
  // text.
  for (Gtk::Widget* w = t.findText(symbol); w != nullptr; w = w->get_parent()) {
    if (w->get_allocated_height() == scaledPx(44)) rowOfItsHeight = true;
  }
  EXPECT_TRUE(rowOfItsHeight);

  // An id that no stock carries must lead to the empty text, even though the stocks themselves are
  // loaded.
  t.host()->push(std::make_unique<SectorStocksPage>("Nowhere", 9999));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("No stocks found in this sector"); }, 20000));
}

}  // namespace
}  // namespace veltaro
