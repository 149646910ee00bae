// The advanced chart's page address and its theme and viewport pushes.
#include "app/features/stock_detail/models/web_chart_sync.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(WebChartSyncTest, AddressCarriesTheSymbolAsOneSegment) {
  EXPECT_EQ(chartPageUrl("http://h:1", "NEPSE", true), "http://h:1/chart/NEPSE?theme=dark");
  // The slash, question mark and equals sign of the symbol are all escaped, so the only query the
  // page sees is the theme.
  EXPECT_EQ(chartPageUrl("http://h:1", "A/B?x=1", false),
            "http://h:1/chart/A%2FB%3Fx%3D1?theme=light");
}

TEST(WebChartSyncTest, SendsEachThemeAndSizeChangeOnceAfterAttaching) {
  WebChartSync sync;
  // Asking before attach() does not count as sending: the same theme and size are still delivered
  // once the page is attached.
  EXPECT_EQ(sync.themeScript(true), std::nullopt);  // no page yet
  EXPECT_EQ(sync.viewportScript(800, 600), std::nullopt);
  sync.attach();
  const auto dark = sync.themeScript(true);
  ASSERT_TRUE(dark);
  EXPECT_NE(dark->find("setVeltaroChartTheme('dark')"), std::string::npos);
  EXPECT_EQ(sync.themeScript(true), std::nullopt);
  EXPECT_TRUE(sync.themeScript(false));
  // Only the last theme sent is compared, so going back to dark sends again.
  EXPECT_TRUE(sync.themeScript(true));
  EXPECT_TRUE(sync.viewportScript(800, 600));
  EXPECT_EQ(sync.viewportScript(800, 600), std::nullopt);
  // A change in one dimension is enough.
  EXPECT_TRUE(sync.viewportScript(800, 601));
}

}  // namespace
}  // namespace veltaro
