// The research pick editors over an embedded cloud: an operator edits, publishes and deletes a
// pick; a plain account's writes are refused by the store and say so; the console lists its
// tiles. Screenshots in both themes at 1280 and 900 px.
#include "app/features/admin/pages/admin_pick_editor_pages.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/features/admin/pages/admin_dashboard_page.h"
#include "app/features/premium_content/models/sip_stock_model.h"
#include "app/features/premium_content/repositories/premium_content_repository.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

const char* const kPick = "premium_content/sip_stocks/items/pick-1";

class AdminEditorTest : public ::testing::Test {
 protected:
  void signIn(bool admin) {
    ASSERT_TRUE(env.cloud.signUp(admin ? "ops@example.com" : "plain@example.com").ok());
    if (admin) {
      ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
      ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
    }
  }
  void seedPick() {
    SipStockModel m;
    m.id = "pick-1";
    m.stockSymbol = "NABIL";
    m.stockName = "Nabil Bank Limited";
    m.suggestedSipAmount = 500;
    m.targetPrice = 650;
    m.targetDuration = "3 years";
    m.reasons = {"Strong deposits", "Steady dividend"};
    m.createdAt = parseDateTimeText("2025-01-05T10:00:00");
    m.createdBy = "analyst-1";
    CloudJson doc = m.toFirestore();
    doc["extraNote"] = "kept by edits";  // a field no form shows
    ASSERT_TRUE(env.cloud.set(kPick, doc).ok());
  }
  CloudJson stored() { return env.cloud.get(kPick).value().data; }

  test::AuthTestEnv env;
};

TEST_F(AdminEditorTest, OperatorEditsPublishesAndDeletesAPick) {
  signIn(true);
  seedPick();
  test::UiTester t({.width = 1280, .height = 900, .dark = false});
  t.mountPage(makeAdminSipStocksPage(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }, 30000));
  EXPECT_TRUE(t.hasText("Draft"));
  EXPECT_TRUE(t.hasText("Rs. 500/month"));
  t.screenshot("admin-sip-list-light-1280");

  // Edit: an unreadable amount is refused, never stored as 0.
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit"); }));
  ASSERT_TRUE(t.tap("Edit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Edit Entry"); }));
  ASSERT_TRUE(t.enter("Suggested SIP Amount (Rs.)", "12,5"));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Invalid"); }));
  EXPECT_EQ(stored()["suggestedSipAmount"], 500.0);
  t.screenshot("admin-sip-sheet-light-1280");
  ASSERT_TRUE(t.enter("Suggested SIP Amount (Rs.)", "750.5"));
  ASSERT_TRUE(t.tap("admin-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Updated"); }, 30000));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Rs. 751/month"); }, 30000));
  CloudJson doc = stored();
  EXPECT_EQ(doc["suggestedSipAmount"], 750.5);
  EXPECT_EQ(doc["createdBy"], "analyst-1");
  EXPECT_EQ(doc["extraNote"], "kept by edits");
  EXPECT_EQ(doc["reasons"].size(), 2u);

  // Publish from the menu: only the publication changes.
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Publish"); }));
  ASSERT_TRUE(t.tap("Publish"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Published"); }, 30000));
  doc = stored();
  EXPECT_EQ(doc["isPublished"], true);
  EXPECT_FALSE(doc["publishedAt"].is_null());
  EXPECT_EQ(doc["extraNote"], "kept by edits");
  t.resize(900, 900);
  t.screenshot("admin-sip-list-light-900");
  t.setDark(true);
  t.screenshot("admin-sip-list-dark-900");
  t.resize(1280, 900);
  t.screenshot("admin-sip-list-dark-1280");

  // Delete asks first; Cancel keeps the pick.
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete NABIL?"); }));
  ASSERT_TRUE(t.tap("Cancel"));
  t.settle();
  EXPECT_TRUE(env.cloud.get(kPick).value().exists);
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Delete NABIL?"); }));
  ASSERT_TRUE(t.tap("Delete"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No SIP Stocks"); }, 30000));
  EXPECT_FALSE(env.cloud.get(kPick).value().exists);
}

TEST_F(AdminEditorTest, APlainAccountsWritesAreRefusedAndSaySo) {
  // Seeded and listed by the operator, whose claim is then revoked (the token is not renewed).
  signIn(true);
  seedPick();
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  t.mountPage(makeAdminSipStocksPage(), env.overrides());
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }, 30000));
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", false).ok());
  ASSERT_TRUE(t.tap("admin-menu-pick-1"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Publish"); }));
  ASSERT_TRUE(t.tap("Publish"));
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        for (const auto& s : t.texts())
          if (s.rfind("Error: ", 0) == 0) return true;
        return false;
      },
      30000));
  // Read back as an operator: the draft is not the plain account's to read.
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
  ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  EXPECT_EQ(stored()["isPublished"], false);
}

TEST_F(AdminEditorTest, TheConsoleListsItsTiles) {
  signIn(true);
  test::UiTester t({.width = 1280, .height = 1000, .dark = false});
  t.mountPage(std::make_unique<AdminDashboardPage>(), env.overrides());
  for (const char* text : {"Admin Panel", "Premium Content Management", "Weekly Market Summary",
                           "Learn & Grow", "Data Management", "Feedback Queue", "App Settings"})
    EXPECT_TRUE(t.hasText(text)) << text;
  t.screenshot("admin-console-light-1280");
  t.setDark(true);
  t.resize(900, 1000);
  t.screenshot("admin-console-dark-900");
}

}  // namespace
}  // namespace veltaro
