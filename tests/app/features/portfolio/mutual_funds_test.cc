#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/repositories/mutual_fund_repository.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

TEST(MutualFundHoldingTest, ReadsLenientlyAndWorksOutValues) {
  const MutualFundHolding empty = MutualFundHolding::fromJson({{"id", "f1"}});
  EXPECT_EQ(empty.fundName, "");
  EXPECT_EQ(empty.units, 0);
  EXPECT_FALSE(empty.schemeCode.has_value());
  const MutualFundHolding h = MutualFundHolding::fromJson({{"units", 10},
                                                           {"avgCost", 12.5},
                                                           {"manualNav", 14},
                                                           {"navAsOf", "2026-03-01T10:00:00"},
                                                           {"createdAt", 1700000000000}});
  EXPECT_DOUBLE_EQ(h.investment(), 125);
  EXPECT_DOUBLE_EQ(h.currentValue(), 140);
  EXPECT_EQ(h.navAsOf, readStoredInstant("2026-03-01T10:00:00"));
  EXPECT_EQ(h.createdAt->microsecondsSinceEpoch, 1700000000000000);
  EXPECT_FALSE(MutualFundHolding::fromJson({{"navAsOf", true}}).navAsOf.has_value());
  EXPECT_FALSE(MutualFundHolding::fromJson({{"navAsOf", "soon"}}).navAsOf.has_value());
  EXPECT_THROW(MutualFundHolding::fromJson({{"units", "ten"}}), std::invalid_argument);
  EXPECT_THROW(MutualFundHolding::fromJson({{"fundName", 3}}), std::invalid_argument);
  // Written back, the dates are time stamps and read again the same.
  EXPECT_EQ(MutualFundHolding::fromJson(h.toJson()), h);
}

TEST(MutualFundHoldingTest, FundsOfTheSelectedPortfolioNewestFirst) {
  test::TempDir dir;
  test::CloudEnv cloud(dir.path());
  ProviderContainer container({cloudServicesProvider.overrideWithValue(cloud.services)});
  // Signed out, or nothing selected: none.
  EXPECT_TRUE(container.read(mutualFundsProvider).isSuccess());
  auto user = cloud.signUp("funds@example.com");
  ASSERT_TRUE(user.ok());
  const std::string base = "users/" + user.value().uid + "/mutualFunds/";
  ASSERT_TRUE(
      cloud.set(base + "a", {{"portfolioId", "p1"}, {"fundName", "Old"}, {"createdAt", 1000}})
          .ok());
  ASSERT_TRUE(
      cloud.set(base + "b", {{"portfolioId", "p1"}, {"fundName", "New"}, {"createdAt", 9000}})
          .ok());
  ASSERT_TRUE(cloud.set(base + "c", {{"portfolioId", "p1"}, {"fundName", "Undated"}}).ok());
  ASSERT_TRUE(cloud.set(base + "d", {{"portfolioId", "p2"}, {"fundName", "Other"}}).ok());
  container.notifier(selectedPortfolioIdProvider).select("p1");
  ASSERT_TRUE(
      test::pumpUntil([&] { return container.read(mutualFundsProvider).isSuccess(); }, 20000));
  const auto* funds = container.read(mutualFundsProvider).data();
  ASSERT_NE(funds, nullptr);
  ASSERT_EQ(funds->size(), 3u);
  EXPECT_EQ((*funds)[0].fundName, "New");
  EXPECT_EQ((*funds)[0].id, "b");
  EXPECT_EQ((*funds)[2].fundName, "Undated");
  // A document of the wrong kind fails the read.
  ASSERT_TRUE(cloud.set(base + "e", {{"portfolioId", "p2"}, {"units", "x"}}).ok());
  container.notifier(selectedPortfolioIdProvider).select("p2");
  ASSERT_TRUE(
      test::pumpUntil([&] { return !container.read(mutualFundsProvider).isLoading(); }, 20000));
  EXPECT_TRUE(container.read(mutualFundsProvider).isError());
}

}  // namespace
}  // namespace veltaro
