// The alerts table's removal: "Remove" takes the row away at once; a removal the server refuses
// brings the row back and says so, since the alert is still set; one it takes leaves the list
// without the row.
#include "app/features/desk_alerts/pages/stock_alerts_page.h"

#include <gtest/gtest.h>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "tests/app/features/watchlist/scripted_server.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

constexpr const char* kWithAlert =
    R"({"items": [{"watchlistId": "A", "symbol": "NABIL", "alertEnabled": true,
                   "alertType": "priceAbove", "alertValue": 1234.5}]})";

TEST(AlertPageTest, RemoveTakesTheRowAtOnceAndAFailureBringsItBack) {
  AppSnackBar::clearQueue();
  test::ScriptedServer server;
  server.set("GET /api/watchlists", {200, R"({"items": [{"id": "A", "name": "Mine"}]})"});
  server.set("GET /api/watchlists/A/items", {200, kWithAlert});
  server.set("DELETE /api/watchlists/A/items/NABIL/alert",
             {.status = 422, .body = R"({"message":"Alerts are offline"})", .held = true});
  server.hold();
  test::UiTester t({.width = 420, .height = 820, .dark = false});
  t.mountPage(std::make_unique<AlertPage>(),
              {veltaroApiClientProvider.overrideWithValue(server.client())});
  const std::string row = "alert-row:A_NABIL";
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(row) != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Rs 1,234.50"));
  auto askRemove = [&] {
    gboolean handled = FALSE;
    g_signal_emit_by_name(t.find(row)->gobj(), "popup-menu", &handled);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Remove Alert"); }));
    ASSERT_TRUE(t.tap("Remove"));
  };

  // Refused: gone while the server thinks, back with the reason once it has answered.
  ASSERT_NO_FATAL_FAILURE(askRemove());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(row) == nullptr; }));
  EXPECT_TRUE(t.hasText("No Alerts Set"));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return server.count("DELETE", "/api/watchlists/A/items/NABIL/alert") == 1; }));
  server.release();
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(row) != nullptr; }, 10000));
  EXPECT_TRUE(t.pumpUntil(
      [] {
        return AppSnackBar::currentMessage() == "Something went wrong. Please try again later.";
      },
      5000));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Remove Alert"); }));

  // Taken: the reloaded alerts no longer hold it.
  server.set("DELETE /api/watchlists/A/items/NABIL/alert", {200, "{}"});
  server.set("GET /api/watchlists/A/items",
             {200, R"({"items": [{"watchlistId": "A", "symbol": "NABIL"}]})"});
  ASSERT_NO_FATAL_FAILURE(askRemove());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(row) == nullptr; }));
  ASSERT_TRUE(t.pumpUntil(
      [&] { return server.count("DELETE", "/api/watchlists/A/items/NABIL/alert") == 2; }));
  t.settle();
  EXPECT_EQ(t.find(row), nullptr);
  EXPECT_TRUE(t.hasText("No Alerts Set"));
}

}  // namespace
}  // namespace veltaro
