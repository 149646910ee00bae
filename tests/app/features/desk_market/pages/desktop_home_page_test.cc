// The desktop home against the sample backend: the dashboard's panels, its width bands, a live
// event moving the figures, and the refresh button.
#include "app/features/desk_market/pages/desktop_home_page.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/market/pages/dashboard_screen.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

std::string labelText(test::UiTester& t, const std::string& name) {
  auto* label = dynamic_cast<Gtk::Label*>(t.find(name));
  return label ? std::string(label->get_text()) : std::string();
}

std::shared_ptr<VeltaroApiClient> clientFor(test::SampleBackend& backend) {
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  return std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
}

TEST(DesktopHomePage, LiveDashboardAtBothWidthBands) {
  test::SampleBackend backend({"--market", "open", "--replay-speed", "600", "--push-ms", "1000"});
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  // 1280 less the padding is band 2: the panels with their live figures.
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-2") != nullptr; }, 20000));
  for (const char* title :
       {"Market pulse", "Top gainers", "Top losers", "Most active", "Sectors", "Market heatmap",
        "Supply and demand", "Watchlist", "Portfolio", "Latest news"}) {
    EXPECT_TRUE(t.hasText(title)) << title;
  }
  ASSERT_TRUE(t.pumpUntil([&] { return !labelText(t, "Index value").empty(); }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-freshness") != nullptr; }, 20000));
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.hasText("Advanced") && t.hasText("Upper circuit"); }, 20000));
  // A live index event moves the value on screen.
  const std::string first = labelText(t, "Index value");
  EXPECT_TRUE(t.pumpUntil([&] { return labelText(t, "Index value") != first; }, 30000))
      << "still " << first;
  t.settle();
  t.screenshot("desk-home-1280-dark");
  t.setDark(false);
  t.settle();
  t.screenshot("desk-home-1280-light");

  // Wider: band 1, and the live figures keep moving.
  t.resize(1700, 1100);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-1") != nullptr; }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return !labelText(t, "Index value").empty(); }, 20000));
  const std::string wide = labelText(t, "Index value");
  EXPECT_TRUE(t.pumpUntil([&] { return labelText(t, "Index value") != wide; }, 30000));
  t.settle();
  t.screenshot("desk-home-1700-light");

  // Narrow desktop: band 3.
  t.resize(1000, 900);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-3") != nullptr; }, 20000));
  t.settle();
  t.screenshot("desk-home-1000-light");
  t.setDark(true);
  t.settle();
  t.screenshot("desk-home-1000-dark");
}

TEST(DesktopHomePage, RefreshRunsOnceAtATimeAndComesToRest) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  auto screen = std::make_unique<DashboardScreen>();
  t.mountPage(std::move(screen), {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-freshness") != nullptr; }, 20000));
  // The closed market: the pill shows the day, and the supply and demand panel says so.
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Market closed"); }, 20000));
  ASSERT_TRUE(t.tap("Refresh"));
  // While it runs the button ignores clicks.
  EXPECT_FALSE(t.tap("Refresh"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.tap("Refresh"); }, 20000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.tap("Refresh"); }, 20000));
}

}  // namespace
}  // namespace veltaro
