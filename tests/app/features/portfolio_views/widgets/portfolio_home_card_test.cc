// The home's portfolio card in both styles, over the embedded cloud and the sample backend.
#include <gtest/gtest.h>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/box_cache_service.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/desk_market/pages/dashboard_screen.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/services/portfolio_style_store.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Sita's account: her record, the default portfolio "p1" and three trades of two stocks, and no
// stored holdings. Gives the account's root path.
std::string seedClassicTrades(test::CloudEnv& cloud, const std::string& uid) {
  const std::string root = "users/" + uid;
  EXPECT_TRUE(
      cloud.set(root, {{"uid", uid}, {"email", "sita@example.com"}, {"fullName", "Sita"}}).ok());
  EXPECT_TRUE(
      cloud
          .set(root + "/portfolios/p1",
               {{"name", "sita"}, {"isDefault", true}, {"createdAt", Timestamp::now().toJson()}})
          .ok());
  auto trade = [&](const std::string& id, const std::string& symbol, const std::string& type,
                   double units, double price) {
    EXPECT_TRUE(cloud
                    .set(root + "/transactions/" + id, {{"id", id},
                                                        {"symbol", symbol},
                                                        {"portfolioId", "p1"},
                                                        {"type", type},
                                                        {"units", units},
                                                        {"price", price},
                                                        {"commission", 25},
                                                        {"date", 1700000000000}})
                    .ok());
  };
  trade("t1", "PAMC", "buy", 100, 300);
  trade("t2", "PAMC", "sell", 40, 350);
  trade("t3", "NTIN", "buy", 50, 200);
  return root;
}

// Sita's classic-style account over a fresh box store, the stored style "classic"; the box
// service and the holdings sync start afresh and are reset again at the end.
struct ClassicAccount {
  ClassicAccount() : boxes(dir.path() + "/boxes"), cloud(dir.path() + "/cloud") {
    BoxCacheService::resetForTesting();
    ClassicHoldingsSync::resetForTesting();
    bool opened = false;
    BoxCacheService::init([&] { opened = true; }, &boxes);
    EXPECT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
    BoxCacheService::metadataBox()->put(PortfolioStyleStore::kStyleKey, "classic");
    auto user = cloud.signUp("sita@example.com");
    EXPECT_TRUE(user.ok());
    if (user.ok()) root = seedClassicTrades(cloud, user.value().uid);
  }
  ~ClassicAccount() {
    BoxCacheService::resetForTesting();
    ClassicHoldingsSync::resetForTesting();
  }
  // The home over the account and the sample backend (market closed).
  void mountHome(test::UiTester& t) {
    if (!client) {
      ApiClientSettings settings;
      settings.baseUrl = backend.baseUrl();
      client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
    }
    t.mountPage(std::make_unique<DashboardScreen>(),
                {veltaroApiClientProvider.overrideWithValue(client),
                 cloudServicesProvider.overrideWithValue(cloud.services)});
  }
  test::TempDir dir;
  BoxStore boxes;
  test::CloudEnv cloud;
  std::string root;
  test::SampleBackend backend{{"--market", "closed"}};
  std::shared_ptr<VeltaroApiClient> client;
};

TEST(PortfolioHomeCard, FollowsTheStyleAndSyncsTheClassicHoldings) {
  // The classic style is stored: the card starts with the classic panel. No stored holdings
  // yet: only the sync can show them.
  ClassicAccount account;
  test::CloudEnv& cloud = account.cloud;
  const std::string& root = account.root;
  {
    test::UiTester t({.width = 400, .height = 1400, .dark = false});
    account.mountHome(t);
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Your Holdings"); }, 20000));
    // Never an empty portfolio while the holdings are being rebuilt.
    ASSERT_TRUE(t.pumpUntil(
        [&] {
          EXPECT_EQ(t.find("portfolio-summary-empty"), nullptr);
          return t.find("portfolio-summary-holdings") != nullptr;
        },
        20000));
    EXPECT_TRUE(ClassicHoldingsSync::completed());
    EXPECT_TRUE(t.hasText("PAMC"));
    EXPECT_TRUE(t.hasText("60 units @ Rs 300.25"));
    EXPECT_TRUE(t.hasText("2 Stocks"));
    EXPECT_NE(t.find("View All"), nullptr);
    auto stored = cloud.get(root + "/holdings/p1_PAMC");
    ASSERT_TRUE(stored.ok() && stored.value().exists);
    EXPECT_DOUBLE_EQ(stored.value().data["currentUnits"].get<double>(), 60);
    t.screenshot("portfolio-home-card-classic-400-light");

    // The new style: the card fades over to the new-style summary of the same portfolio.
    std::optional<Outcome<void>> switched;
    t.container().notifier(portfolioStyleProvider).set(PortfolioStyle::fresh, [&](Outcome<void> r) {
      switched.emplace(r);
    });
    ASSERT_TRUE(t.pumpUntil([&] { return switched.has_value(); }, 10000));
    ASSERT_TRUE(switched->ok());
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("pv3-home-summary") != nullptr; }, 20000));
    // The stored name ("sita") title-cased, as the new-style pages show it.
    EXPECT_TRUE(t.hasText("Sita's Portfolio"));
    EXPECT_TRUE(t.hasText("Portfolio value"));
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("NTIN") && t.hasText("PAMC"); }, 10000));
    // Once the fade is over the classic panel is gone.
    EXPECT_TRUE(t.pumpUntil([&] { return !t.hasText("Your Holdings"); }, 5000));
    // The value is drawn whole, scaled down to its room when it is wider (never cut).
    t.settle();
    auto* value = dynamic_cast<DeskFitText*>(t.find("pv3-home-value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text().rfind("Rs", 0), 0u) << value->text();
    t.setDark(true);
    t.screenshot("portfolio-home-card-new-400-dark");
  }
}

// The desktop home's classic panel rebuilds the stored holdings from the transactions as the
// classic page does: an account with trades and no stored holdings shows them.
TEST(PortfolioHomeCard, TheDesktopPanelSyncsTheClassicHoldings) {
  ClassicAccount account;
  test::CloudEnv& cloud = account.cloud;
  const std::string& root = account.root;
  {
    test::UiTester t({.width = 1280, .height = 900, .dark = false});
    account.mountHome(t);
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("home-grid-band-2") != nullptr; }, 20000));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("PAMC") && t.hasText("NTIN"); }, 20000));
    EXPECT_TRUE(ClassicHoldingsSync::completed());
    auto stored = cloud.get(root + "/holdings/p1_PAMC");
    ASSERT_TRUE(stored.ok() && stored.value().exists);
    EXPECT_DOUBLE_EQ(stored.value().data["currentUnits"].get<double>(), 60);
    t.screenshot("home-portfolio-panel-classic-1280-light");
  }
}

TEST(PortfolioHomeCard, NewStyleWithoutTransactionsInvitesTheImport) {
  test::TempDir dir;
  BoxCacheService::resetForTesting();
  test::CloudEnv cloud(dir.path() + "/cloud");
  auto user = cloud.signUp("hari@example.com");
  ASSERT_TRUE(user.ok());
  const std::string root = "users/" + user.value().uid;
  ASSERT_TRUE(
      cloud
          .set(root,
               {{"uid", user.value().uid}, {"email", "hari@example.com"}, {"fullName", "Hari"}})
          .ok());
  ASSERT_TRUE(cloud
                  .set(root + "/portfolios/p1",
                       {{"name", "Main"}, {"createdAt", Timestamp::now().toJson()}})
                  .ok());

  test::SampleBackend backend({"--market", "closed"});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  auto client = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  test::UiTester t({.width = 400, .height = 1200, .dark = false});
  t.mountPage(std::make_unique<DashboardScreen>(),
              {veltaroApiClientProvider.overrideWithValue(client),
               cloudServicesProvider.overrideWithValue(cloud.services)});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Bring in your shares"); }, 20000));
  EXPECT_TRUE(t.hasText("Link MeroShare once and we do the rest"));
  EXPECT_EQ(t.find("pv3-home-summary"), nullptr);
  // Signed in all along: the invitation comes from the empty portfolio, not from a sign-out.
  EXPECT_TRUE(cloud.auth().currentUser().has_value());
  t.screenshot("portfolio-home-card-first-run-400-light");
}

}  // namespace
}  // namespace veltaro
