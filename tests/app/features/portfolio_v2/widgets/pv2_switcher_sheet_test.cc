// The segment view's portfolio switcher over the embedded cloud: create, rename, select, and
// the limit counted as the store counts it (the paper portfolio too).
#include <gtest/gtest.h>

#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/box_cache_service.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio_v2/pages/portfolio_v2_page.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(Pv2SwitcherSheet, CreateRenameSelectAndTheStoreLimit) {
  test::TempDir dir;
  BoxStore boxes{dir.path() + "/boxes"};
  BoxCacheService::resetForTesting();
  bool opened = false;
  BoxCacheService::init([&] { opened = true; }, &boxes);
  ASSERT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
  test::CloudEnv cloud{dir.path() + "/cloud"};
  auto user = cloud.signUp("segments@example.com");
  ASSERT_TRUE(user.ok());
  test::AnimationsOff still;
  test::UiTester t({.width = 1280, .height = 900, .dark = true});
  t.mountPage(std::make_unique<PortfolioV2Page>(),
              {cloudServicesProvider.overrideWithValue(cloud.services)});
  std::optional<bool> made;
  t.container()
      .notifier(portfoliosProvider)
      .createPortfolio("Main", kDefaultPortfolioColor, [&](auto r) { made = r.ok(); });
  ASSERT_TRUE(t.pumpUntil([&] { return made.has_value(); }, 20000));
  ASSERT_TRUE(t.tap("pv2-switcher"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your portfolios"); }));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("New portfolio"); }, 20000));
  EXPECT_EQ(t.find("delete-Main"), nullptr);  // one portfolio: no delete
  ASSERT_TRUE(t.tap("new-portfolio"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("create-name") != nullptr; }));
  ASSERT_TRUE(t.enter("create-name", "  Trading "));
  ASSERT_TRUE(t.tap("create-submit"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-row-Trading") != nullptr; }, 20000));
  t.screenshot("pv2-switcher-dark");
  ASSERT_TRUE(t.tap("rename-Trading"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("rename-field") != nullptr; }));
  ASSERT_TRUE(t.enter("rename-field", " Swing "));
  ASSERT_TRUE(t.tap("rename-save"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("portfolio-row-Swing") != nullptr; }, 20000));
  ASSERT_TRUE(t.tap("portfolio-row-Swing"));
  ASSERT_TRUE(t.pumpUntil([&] { return !t.hasText("Your portfolios"); }));
  EXPECT_EQ(t.container().read(selectedPortfolioProvider)->name, "Swing");

  // Seven more real ones and the paper portfolio: ten documents, so no new one is offered.
  for (int i = 0; i < 7; ++i) {
    std::optional<bool> more;
    t.container()
        .notifier(portfoliosProvider)
        .createPortfolio("P" + std::to_string(i), kDefaultPortfolioColor,
                         [&](auto r) { more = r.ok(); });
    ASSERT_TRUE(t.pumpUntil([&] { return more.has_value(); }, 20000));
    ASSERT_TRUE(*more);
  }
  Portfolio paper;
  paper.id = "paper1";
  paper.name = "Paper";
  paper.type = PortfolioType::paper;
  ASSERT_TRUE(cloud.set("users/" + user.value().uid + "/portfolios/paper1", paper.toJson()).ok());
  t.setDark(false);
  ASSERT_TRUE(t.tap("pv2-switcher"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Portfolio limit reached"); }, 20000));
  EXPECT_FALSE(t.hasText("Paper"));
  t.screenshot("pv2-switcher-limit-light");
  BoxCacheService::resetForTesting();
}

}  // namespace
}  // namespace veltaro
