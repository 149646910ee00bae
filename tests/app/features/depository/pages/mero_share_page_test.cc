// The MeroShare page offers the depository's site in the system browser, at the address the
// deployment sets (https only).
#include "app/features/depository/pages/mero_share_page.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/features/depository/models/mero_share_site.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(MeroSharePageTest, OffersTheConfiguredSiteInTheBrowser) {
  setenv("VELTARO_MEROSHARE_URL", "http://plain.example.com/", 1);
  EXPECT_EQ(meroShareSiteUrl(), "https://meroshare.cdsc.com.np/");  // not https: the default
  setenv("VELTARO_MEROSHARE_URL", "https://meroshare.example.com/", 1);
  EXPECT_EQ(meroShareSiteUrl(), "https://meroshare.example.com/");

  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<MeroSharePage>());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("MeroShare opens in your browser"); }));
  EXPECT_TRUE(t.hasText("https://meroshare.example.com/"));
  EXPECT_NE(t.find("open-mero-share"), nullptr);
  for (bool dark : {false, true}) {
    t.setDark(dark);
    for (int width : {1280, 900}) {
      t.resize(width, 800);
      t.settle();
      t.screenshot("mero-share-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
  unsetenv("VELTARO_MEROSHARE_URL");
}

}  // namespace
}  // namespace veltaro
