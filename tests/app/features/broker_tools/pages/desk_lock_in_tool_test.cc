// The desktop lock-in tracker at 1280 px over an embedded cloud, on a fixed clock: the first
// lock-in is inspected, a click inspects another, the status filter renames the column and the
// heading, a lock-in ending today reads "Today" and "Unlocked on", and below 1180 px a click
// opens the record in a sheet.

#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/features/broker_tools/pages/promoter_unlock_page.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// 2 March 2025 in Nepal (23:00 UTC on 1 March).
const std::int64_t kNow = parseDateTimeText("2025-03-01T23:00:00Z").microsecondsSinceEpoch;

TEST(DeskLockInToolTest, InspectFilterAndSheet) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  ASSERT_TRUE(env.signUp("ops@example.com").ok());
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(dir.path()), "ops@example.com", true).ok());
  ASSERT_TRUE(env.token(true).value().isAdmin());
  auto put = [&](const char* id, const char* symbol, const char* end, std::int64_t locked) {
    ASSERT_TRUE(
        env.set(std::string("promoter_unlocks/") + id, {{"symbol", symbol},
                                                        {"name", std::string(symbol) + " Limited"},
                                                        {"totalShare", 5000000},
                                                        {"lockedShare", locked},
                                                        {"allotmentDate", "2024-03-02"},
                                                        {"lockInEndDate", end},
                                                        {"type", "promoter"}})
            .ok());
  };
  put("a", "SOON", "2025-03-05", 1250000);
  put("b", "TODAY", "2025-03-02", 20000);
  put("c", "LATER", "2025-06-01", 1250000);
  std::vector<Override> overrides = {cloudServicesProvider.overrideWithValue(env.services)};

  test::UiTester t({.width = 1280, .height = 860, .dark = true});
  t.mountPage(std::make_unique<PromoterUnlockPage>([] { return kNow; }), overrides);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2 upcoming unlocks"); }, 20000));
  for (const char* v : {"Lock-in Tracker", "Unlocks", "Locked", "Of company", "3 days", "25%",
                        "Unlocks on", "Held by"}) {
    EXPECT_TRUE(t.hasText(v)) << v;
  }
  EXPECT_TRUE(t.find("lockin-a") != nullptr);  // the nearest first, inspected
  ASSERT_TRUE(t.tap("LATER"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("lockin-c") != nullptr; }));
  for (bool dark : {true, false}) {
    t.setDark(dark);
    t.settle();
    t.screenshot(std::string("desk_lock_in_1280_") + (dark ? "dark" : "light"));
  }

  ASSERT_TRUE(t.tap("Unlocked"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("1 unlocked"); }));
  EXPECT_TRUE(t.hasText("Today"));
  EXPECT_TRUE(t.hasText("Unlocked on"));
  EXPECT_TRUE(t.hasText("Under 1%"));
  EXPECT_TRUE(t.find("lockin-b") != nullptr);  // the picked record left: the first is shown

  t.resize(1100, 800);
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("lockin-b") == nullptr; }));
  ASSERT_TRUE(t.tap("TODAY"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("lockin-b") != nullptr; }));
  t.settle();
  t.screenshot("desk_lock_in_1100_sheet_light");
}

}  // namespace
}  // namespace veltaro
