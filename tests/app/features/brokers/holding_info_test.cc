// A stock's holding figures written and cleared by an operator on `stocks/<symbol>`, and the
// share-count format of the stock screen.
#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_admin_command.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/embedded_cloud.h"
#include "app/features/brokers/repositories/holding_info_repository.h"
#include "app/features/stock_detail/utils/detail_format.h"
#include "tests/app/features/auth/auth_test_env.h"

namespace veltaro {
namespace {

using test::awaitOutcome;

// The unit is picked from the whole number before rounding: 9,999,999 is below one crore, so it
// stays in lakhs, and 99.99999 rounds to "100.00 L" instead of turning into "1.00 Cr". Below
// 100,000 the number is only grouped, with no unit.
TEST(FormatNepaliNumber, LakhsAndCroresFromTheirThresholds) {
  const struct {
    std::int64_t n;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1234, "1,234"},
               {99999, "99,999"},
               {100000, "1.00 L"},
               {250000, "2.50 L"},
               {9999999, "100.00 L"},
               {10000000, "1.00 Cr"},
               {12345678, "1.23 Cr"}};
  for (const auto& c : cases) EXPECT_EQ(formatNepaliNumber(c.n), c.text) << c.n;
}

class HoldingInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the account must exist before the claim can be put on it in the database
    // file, and the token is asked for after that so that it carries the claim. A failed ASSERT
    // here keeps the test body from running.
    ASSERT_TRUE(env.cloud.signUp("admin@example.com").ok());
    ASSERT_TRUE(setAdminClaim(cloudDatabaseFile(env.dir.path()), "admin@example.com", true).ok());
    ASSERT_TRUE(env.cloud.token(true).value().isAdmin());
  }
  test::AuthTestEnv env;
};

TEST_F(HoldingInfoTest, SaveWritesAllSixAndClearRemovesOnlyThem) {
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.cloud.services)});
  auto sub = container.listen(holdingInfoProvider, [](const auto&) {});
  auto& notifier = container.notifier(holdingInfoProvider);
  // An unrelated field is stored first, so the later checks can tell a merge from a replacement of
  // the whole document.
  ASSERT_TRUE(env.cloud.set("stocks/PAMC", {{"companyName", "Phaamdum Vazoum Bank Limited"}}).ok());

  const DateTime listed = parseDateTimeText("2025-03-02T10:00:00Z");
  // The notifier reports through a callback; awaitOutcome passes it in as done and returns the
  // outcome it was given.
  ASSERT_TRUE(awaitOutcome<void>([&](auto done) {
                notifier.save({{"symbol", "PAMC"},
                               {"holdingListedDate", DateTime::toJsonValue(listed)},
                               {"holdingPublicShares", 77157300},
                               {"holdingPublicSharePercent", 30.0},
                               {"holdingPromoterShares", 180033700},
                               {"holdingPromoterSharePercent", 70.0},
                               {"holdingUnlockingDate", nullptr}},
                              done);
              }).ok());
  auto doc = env.cloud.get("stocks/PAMC").value().data;
  EXPECT_EQ(doc["companyName"], "Phaamdum Vazoum Bank Limited");
  // The date went in as the JSON form of a DateTime and is read back as a Timestamp, so the two
  // are compared in microseconds.
  EXPECT_EQ(Timestamp::fromJson(doc["holdingListedDate"])->micros, listed.microsecondsSinceEpoch);
  EXPECT_EQ(doc["holdingPromoterShares"], 180033700);
  EXPECT_TRUE(doc["holdingUnlockingDate"].is_null());

  // Only the symbol: every holding field back to its empty value, none kept from before.
  ASSERT_TRUE(awaitOutcome<void>([&](auto done) {
                notifier.save({{"symbol", "PAMC"}}, done);
              }).ok());
  doc = env.cloud.get("stocks/PAMC").value().data;
  // The first save stored 77157300 here. A save is therefore not a patch: fields left out of the
  // map are reset, numbers to 0 and dates to null.
  EXPECT_EQ(doc["holdingPublicShares"], 0);
  EXPECT_EQ(doc["holdingPromoterSharePercent"], 0.0);
  EXPECT_TRUE(doc["holdingListedDate"].is_null());

  ASSERT_TRUE(awaitOutcome<void>([&](auto done) { notifier.clearHoldingInfo("PAMC", done); }).ok());
  doc = env.cloud.get("stocks/PAMC").value().data;
  // Equality with the whole document shows that the holding fields are gone, not merely null or 0,
  // and that companyName survived both saves and the clear.
  EXPECT_EQ(doc, (CloudJson{{"companyName", "Phaamdum Vazoum Bank Limited"}}));

  // A missing document cannot be cleared; a symbol that is not one document id is refused.
  auto missing = awaitOutcome<void>([&](auto done) { notifier.clearHoldingInfo("NOSUCH", done); });
  ASSERT_FALSE(missing.ok());
  // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
  // message is left open.
  EXPECT_EQ(describeError(missing.error()).rfind("Failed to clear holding info: ", 0), 0u);
  // One symbol with slashes, which would turn the path into stocks/PAMC/holdings/x, one that is a
  // number, and one that is absent.
  for (const CloudJson& bad :
       {CloudJson{{"symbol", "PAMC/holdings/x"}}, CloudJson{{"symbol", 7}}, CloudJson::object()}) {
    auto refused = awaitOutcome<void>([&](auto done) { notifier.save(bad, done); });
    ASSERT_FALSE(refused.ok()) << bad.dump();
    EXPECT_EQ(describeError(refused.error()).rfind("Failed to save holding info: ", 0), 0u);
  }
  // Passes when the read fails or when it finds no document; either way the refused symbol wrote
  // nothing at the nested path.
  EXPECT_FALSE(env.cloud.get("stocks/PAMC/holdings/x").ok() &&
               env.cloud.get("stocks/PAMC/holdings/x").value().exists);
}

}  // namespace
}  // namespace veltaro
