// The older read of the cloud's precomputed broker rows: pages of 100 by accumulated amount,
// the next page after a document, the earlier pages kept in front, and the end of the rows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

class BrokerAggregatesTest : public ::testing::Test {
 protected:
  // The rows are written by operators.
  void SetUp() override {
    ASSERT_TRUE(env.cloud.signUp("admin@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  // Row i accumulated i thousand rupees; its figures arrive as texts and numbers alike.
  void put(int i) {
    CloudJson data = {{"symbol", "S" + std::to_string(i)},
                      {"broker_id", i},
                      {"broker_name", "Broker " + std::to_string(i)},
                      {"sector", "Banking"},
                      {"buy_qty", std::to_string(i * 10)},
                      {"sell_qty", 5.9},
                      {"buy_amt", "1250.5"},
                      {"sell_amt", 3},
                      {"acc_amt", i * 1000}};
    ASSERT_TRUE(env.cloud.set("broker_aggregates/data/1_week/row-" + std::to_string(i), data).ok());
  }
  AccDistResponse fetch(std::optional<std::string> after,
                        std::optional<std::vector<AccDistEntry>> existing = std::nullopt) {
    AccumulationDistributionRepository repo(nullptr, env.cloud.services);
    std::optional<AccDistResponse> out;
    repo.fetchAll(AccDistTimeframe::oneWeek, std::move(after), std::move(existing),
                  [&](AccDistResponse r) { out = std::move(r); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }));
    return out.value_or(AccDistResponse{});
  }

  test::AuthTestEnv env;
};

TEST_F(BrokerAggregatesTest, PagesOfAHundredByAccumulatedAmount) {
  for (int i = 1; i <= 130; ++i) put(i);
  const AccDistResponse first = fetch(std::nullopt);
  ASSERT_TRUE(first.success) << first.error.value_or("");
  EXPECT_EQ(first.timeframe, "1_week");
  ASSERT_EQ(first.entries.size(), 100u);
  EXPECT_EQ(first.entries.front().symbol, "S130");
  EXPECT_EQ(first.entries.front(),
            (AccDistEntry{"S130", "130", "Broker 130", 1300, 1250.5, 5, 3, "Banking"}));
  EXPECT_TRUE(first.hasMore);
  EXPECT_EQ(first.lastDocId, "row-31");
  EXPECT_EQ(first.currentPage, 1);
  EXPECT_EQ(first.totalCount, 100);

  const AccDistResponse second = fetch(first.lastDocId, first.entries);
  ASSERT_TRUE(second.success);
  ASSERT_EQ(second.entries.size(), 130u);  // the first page, then the rest
  EXPECT_EQ(second.entries[100].symbol, "S30");
  EXPECT_FALSE(second.hasMore);
  EXPECT_EQ(second.currentPage, 2);
  EXPECT_EQ(second.totalCount, 130);

  // Past the last row: what was there, and the cursor as it was.
  const AccDistResponse end = fetch(std::string("row-1"), second.entries);
  EXPECT_TRUE(end.success);
  EXPECT_EQ(end.entries.size(), 130u);
  EXPECT_FALSE(end.hasMore);
  EXPECT_EQ(end.lastDocId, "row-1");
  EXPECT_EQ(end.totalCount, 0);
  // A cursor whose document is gone starts from the top.
  EXPECT_EQ(fetch(std::string("row-999")).entries.front().symbol, "S130");
}

TEST_F(BrokerAggregatesTest, NoRowsIsTheEmptyAnswerAndNoCloudIsAFailure) {
  const AccDistResponse none = fetch(std::nullopt);
  EXPECT_EQ(none, AccDistResponse::empty("1_week"));
  AccumulationDistributionRepository cloudless(nullptr);
  std::optional<AccDistResponse> out;
  cloudless.fetchAll(AccDistTimeframe::oneDay, std::nullopt, std::nullopt,
                     [&](AccDistResponse r) { out = std::move(r); });
  ASSERT_TRUE(out.has_value());
  EXPECT_FALSE(out->success);
  EXPECT_EQ(out->error.value_or("").rfind("Failed to fetch data: ", 0), 0u);
}

}  // namespace
}  // namespace veltaro
