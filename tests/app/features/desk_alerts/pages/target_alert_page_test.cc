// The target alerts page against the sample backend: groups by stock, level chips, switching an
// alert off and deleting it after the warning.
#include "app/features/desk_alerts/pages/target_alert_page.h"

#include <gtest/gtest.h>

#include "app/core/network/veltaro_api_client.h"
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Runs the target alerts page against a sample backend, from an empty list to one remaining alert.
// Alerts are added through the page's notifier, while switching off and deleting go through its
// buttons. Both ways meet in the state of targetAlertProvider, which the page shows and the test
// also reads directly. Each step waits for the result of the one before, as the answers arrive
// while the page is pumped.
TEST(TargetAlertPageTest, ListsTogglesAndDeletesAlerts) {
  test::SampleBackend backend({"--market", "closed"});
  auto client = std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = backend.baseUrl()},
      std::make_shared<test::FakeUserTokens>("alerts-page", backend.idTokenKey()));
  test::UiTester t({.width = 420, .height = 820, .dark = false});
  t.mountPage(std::make_unique<TargetAlertPage>(),
              {veltaroApiClientProvider.overrideWithValue(client)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No target alerts set"); }, 20000));

  auto& n = t.container().notifier(targetAlertProvider);
  // Counts answers whether they succeeded or failed; a refused add shows up only in the texts
  // checked below.
  int done = 0;
  // The levels are given out of order on purpose to the page's numbering; together they make one
  // alert, hence a single count of 0/3 hit.
  n.addAlert(TargetAlertType::stoploss, {90, 100, 95}, "Nabil Bank", "NABIL",
             [&](Outcome<void>) { ++done; });
  ASSERT_TRUE(t.pumpUntil([&] { return done == 1; }, 10000));
  n.addAlert(TargetAlertType::target, {1234.5}, "Nabil Bank", "NABIL",
             [&](Outcome<void>) { ++done; });
  ASSERT_TRUE(t.pumpUntil([&] { return done == 2; }, 10000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs 1,234.50"); }));
  EXPECT_TRUE(t.hasText("1st SL"));
  EXPECT_TRUE(t.hasText("Rs 100.00"));
  EXPECT_TRUE(t.hasText("0/3 hit"));
  EXPECT_TRUE(t.hasText("Nabil Bank"));
  // The last pass leaves the page dark and 900 px wide, and the taps below work on that layout.
  for (bool dark : {false, true}) {
    t.setDark(dark);
    for (int width : {1280, 900}) {
      t.resize(width, 800);
      t.settle();
      t.screenshot("target-alerts-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }

  // The bottom alert of the group (the target) is switched off, then deleted after the warning.
  ASSERT_TRUE(t.tap("Turn alert off"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        const auto* now = t.container().read(targetAlertProvider).value();
        // The stop loss at 0 must stay on, which shows that the tap reached only the target at 1.
        return now && now->size() == 2 && now->at(0).enabled && !now->at(1).enabled;
      },
      10000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("Turn alert on") != nullptr; }));

  ASSERT_TRUE(t.tap("Delete alert"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove target alert for NABIL?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("1st Target"); }, 10000));
  EXPECT_TRUE(t.hasText("1st SL"));
}

}  // namespace
}  // namespace veltaro
