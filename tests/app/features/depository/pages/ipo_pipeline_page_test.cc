// The IPO pipeline table over an embedded cloud: tabs by kind, listed issues hidden, sorting by
// a header and back to the stored order on another tab.
#include "app/features/depository/pages/ipo_pipeline_page.h"

#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Drives the pipeline page against documents stored in an embedded cloud. The tests sign up an
// account, give it the admin claim and check that a token fetched afterwards carries it, before
// they write under ipo_pipeline/. The page is then mounted with two providers replaced: the cloud
// services, which supply the documents, and the set of listed symbols, which hides issues. Since
// the rows arrive asynchronously, a test pumps until NABIL is on screen before it reads anything
// else.
TEST(IpoPipelinePageTest, TabsSortingAndListedIssues) {
  test::AuthTestEnv env;
  ASSERT_TRUE(env.cloud.signUp("ops@example.com").ok());
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
  ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  // OLD has the ipo type, so it would be on the first tab if the listed set did not hold it. No
  // issue is a debenture, which leaves that tab empty.
  const struct {
    const char* id;
    const char* symbol;
    std::int64_t units;
    IpoPipelineType type;
  } issues[] = {{"1", "NABIL", 100, IpoPipelineType::ipo},
                {"2", "HDL", 300000, IpoPipelineType::ipo},
                {"3", "OLD", 50, IpoPipelineType::ipo},
                {"4", "NMBHF", 2500000, IpoPipelineType::mutualFund}};
  for (const auto& i : issues) {
    IpoPipelineModel m;
    m.symbol = i.symbol;
    m.company = std::string(i.symbol) + " Limited";
    m.units = i.units;
    m.type = i.type;
    m.applicationDate = parseDateTimeText("2025-01-06T10:00:00");
    ASSERT_TRUE(env.cloud.set(std::string("ipo_pipeline/") + i.id, m.toFirestore()).ok());
  }
  test::UiTester t({.width = 1280, .height = 800, .dark = false});
  t.mountPage(std::make_unique<IpoPipelinePage>(),
              {cloudServicesProvider.overrideWithValue(env.cloud.services),
               listedSymbolsProvider.overrideWithValue(std::set<std::string>{"OLD"})});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }, 20000));
  EXPECT_TRUE(t.hasText("HDL"));
  EXPECT_FALSE(t.hasText("OLD"));  // already in the stock list
  EXPECT_TRUE(t.hasText("Get notified for new IPO"));
  // Units are grouped in thousands here, not as 3,00,000.
  EXPECT_TRUE(t.hasText("300,000"));
  EXPECT_TRUE(t.hasText("2025-01-06"));
  // The loops end dark and 900 wide, so the sorting and tab checks below run in that state.
  for (bool dark : {false, true}) {
    t.setDark(dark);
    for (int width : {1280, 900}) {
      t.resize(width, 800);
      t.settle();
      t.screenshot("ipo-pipeline-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
  ASSERT_TRUE(t.tap("sort-Units"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Clear Sort"); }));
  ASSERT_TRUE(t.tap("Mutual Fund"));
  // NMBHF shows that the new tab is drawn, and the missing Clear Sort that the sort by Units did
  // not carry over to it.
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NMBHF") && !t.hasText("Clear Sort"); }));
  EXPECT_TRUE(t.hasText("Get notified for new Mutual Fund"));
  ASSERT_TRUE(t.tap("Debentures"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("No Debentures entries yet"); }));
}

// The table is 1000 design units wide on the phone scale (1000 on the desktop, a quarter wider at
// 1.25), its position column 36 px at every scale.
TEST(IpoPipelinePageTest, TheTableWidthFollowsThePhoneScale) {
  test::AuthTestEnv env;
  ASSERT_TRUE(env.cloud.signUp("ops@example.com").ok());
  ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "ops@example.com", true).ok());
  ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  IpoPipelineModel m;
  m.symbol = "NABIL";
  m.company = "NABIL Limited";
  m.units = 100;
  m.type = IpoPipelineType::ipo;
  m.applicationDate = parseDateTimeText("2025-01-06T10:00:00");
  ASSERT_TRUE(env.cloud.set("ipo_pipeline/1", m.toFirestore()).ok());
  struct Case {
    int width, height, table;
  };
  // The window of 480 is expected to scale by 1.25: 1000 * 1.25 = 1250.
  for (const Case& c : {Case{1280, 800, 1000}, Case{480, 1015, 1250}}) {
    SCOPED_TRACE(c.width);
    test::UiTester t({.width = c.width, .height = c.height});
    t.mountPage(std::make_unique<IpoPipelinePage>(),
                {cloudServicesProvider.overrideWithValue(env.cloud.services),
                 listedSymbolsProvider.overrideWithValue(std::set<std::string>{})});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("NABIL"); }, 20000));
    t.settle();
    Gtk::Widget* table = t.find("ipo-pipeline-table");
    ASSERT_NE(table, nullptr);
    int requested = 0, h = 0;
    // Reads the width asked for, not the one allocated, so 1250 can be checked in a window of 480.
    table->get_size_request(requested, h);
    EXPECT_EQ(requested, c.table);
    Gtk::Widget* sn = t.findText("SN");
    ASSERT_NE(sn, nullptr);
    int x = 0, y = 0, symbolX = 0;
    sn->translate_coordinates(*table, 0, 0, x, y);
    Gtk::Widget* symbol = t.find("sort-Symbol");
    ASSERT_NE(symbol, nullptr);
    symbol->translate_coordinates(*table, 0, 0, symbolX, y);
    // Symbol starts where the position column ends. Had that column scaled too, the second case
    // would give 36 * 1.25 = 45.
    EXPECT_EQ(symbolX, 36);
  }
}

}  // namespace
}  // namespace veltaro
