// The tools the search page offers as chips.
#include <gtest/gtest.h>

#include "app/features/market/pages/search_screen.h"
#include "app/features/services/widgets/search_tool_chips.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Stands in for the real notifier: build() returns a finished success state holding one stock, so
// the page has a known row to wait for.
class OneStock : public StockNotifier {
 public:
  AppState<StockListPtr> build() override {
    StockModel s;
    s.symbol = "NABIL";
    s.sectorName = "Commercial Banks";
    s.ltp = 512.4;
    return AppState<StockListPtr>::success(
        std::make_shared<const std::vector<StockModel>>(std::vector<StockModel>{s}));
  }
};

std::vector<Override> stocks() {
  return {stockProvider.overrideWith([] { return std::make_unique<OneStock>(); })};
}

int chipCount(test::UiTester& t) {
  // Comparing with 0 makes this a prefix match, so "service-chip:Market Heatmap" counts whatever
  // follows the colon.
  return static_cast<int>(
      t.findAll([](Gtk::Widget* w) { return w->get_name().find("service-chip:") == 0; }).size());
}

TEST(SearchToolChipsTest, FromHomeTheSearchOffersTools) {
  installSearchScreenTools();  // as the app entry does
  test::UiTester t({.width = 400, .height = 820, .dark = true});
  t.mountPage(std::make_unique<SearchScreen>(true), stocks());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  EXPECT_TRUE(t.hasText("Services"));
  EXPECT_EQ(chipCount(t), 4);  // four random tools for an empty query

  ASSERT_TRUE(t.enter("Search stocks or services", "heatmap"));
  // The count was 4 before typing, so reaching 3 shows the query has taken effect; the old chips
  // cannot satisfy this wait.
  ASSERT_TRUE(t.pumpUntil([&] { return chipCount(t) == 3; }));
  EXPECT_NE(t.find("service-chip:Market Heatmap"), nullptr);
  t.screenshot("search_tool_chips");

  ASSERT_TRUE(t.enter("Search stocks or services", "zzzz"));
  // With no matching tool the heading must go too, not just the chips beneath it.
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Services"); }));
}

TEST(SearchToolChipsTest, OtherwiseItOffersNone) {
  installSearchScreenTools();
  test::UiTester t({.width = 400, .height = 820, .dark = false});
  t.mountPage(std::make_unique<SearchScreen>(false), stocks());
  // The checks below assert absence and would also pass on a page that has not rendered yet, so
  // wait for the stock row first.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }));
  EXPECT_FALSE(t.hasText("Services"));
  EXPECT_EQ(chipCount(t), 0);
}

}  // namespace
}  // namespace veltaro
