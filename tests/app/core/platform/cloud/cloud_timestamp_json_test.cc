/*
 * Pins down how a time stamp travels through JSON: which shapes decodeTimestamp takes, and which
 * it answers with nullopt. Timestamp holds microseconds while CloudTimestamp is built from seconds
 * and nanoseconds, so the tests convert in both directions and expect one written form. The last
 * test checks that compareCloudValues orders such values by their instant, whichever form they are
 * in.
 */
#include <gtest/gtest.h>

#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {
namespace {

TEST(CloudTimestampJsonTest, ReadsTheCloudFormAndTheOlderStoreFormOnly) {
  const struct {
    const char* json;
    // Seconds may be negative, but nanoseconds count forward from them, from 0 to 999999999. So -1
    // microsecond is second -1 plus 999999 microseconds, given as 999999000 nanoseconds, and
    // 1500001 becomes second 1 and 500001000.
    std::optional<TimestampParts> expected;
  } cases[] = {
      {R"({"_seconds": 1704067200, "_nanoseconds": 5})", TimestampParts{1704067200, 5}},
      {R"({"_nanoseconds": 999999999, "_seconds": -1})", TimestampParts{-1, 999999999}},
      {R"({"_seconds": -62135596800, "_nanoseconds": 0})", TimestampParts{-62135596800, 0}},
      {R"({"_seconds": 253402300799, "_nanoseconds": 0})", TimestampParts{253402300799, 0}},
      // The store's older form: microseconds, negative ones floored to whole seconds.
      {R"({"$timestamp": 1500001})", TimestampParts{1, 500001000}},
      {R"({"$timestamp": -1})", TimestampParts{-1, 999999000}},
      // Not time stamps.
      {R"({"_seconds": 253402300800, "_nanoseconds": 0})", std::nullopt},
      {R"({"_seconds": -62135596801, "_nanoseconds": 0})", std::nullopt},
      {R"({"_seconds": 18446744073709551615, "_nanoseconds": 0})", std::nullopt},
      {R"({"_seconds": 1, "_nanoseconds": 1000000000})", std::nullopt},
      {R"({"_seconds": 1, "_nanoseconds": -1})", std::nullopt},
      {R"({"_seconds": 1.5, "_nanoseconds": 0})", std::nullopt},
      {R"({"_seconds": "1", "_nanoseconds": 0})", std::nullopt},
      {R"({"_seconds": 1})", std::nullopt},
      {R"({"_seconds": 1, "_nanoseconds": 0, "x": 1})", std::nullopt},
      {R"({"$timestamp": 1.5})", std::nullopt},
      {R"({"$timestamp": 9223372036854775807})", std::nullopt},
      {R"(1704067200)", std::nullopt},
      {R"("2024-01-01T00:00:00Z")", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeTimestamp(CloudJson::parse(c.json)), c.expected) << c.json;
  }
}

TEST(CloudTimestampJsonTest, StoreTimesAndStockRecordsWriteTheSameForm) {
  EXPECT_EQ(Timestamp{-1}.toJson(),
            CloudJson::parse(R"({"_seconds":-1,"_nanoseconds":999999000})"));
  // 1704067200123456 splits into 1704067200 seconds and a rest of 123456 microseconds, times 1000
  // for nanoseconds.
  EXPECT_EQ(Timestamp{1704067200123456}.toJson(),
            CloudTimestamp::toJsonValue({1704067200, 123456000}));
  // Both read each other's values, and the older store form.
  for (std::int64_t micros : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1704067200123456}}) {
    // Zero and -1 sit on either side of the epoch, where truncating instead of flooring would pick
    // a different second.
    const Timestamp t{micros};
    EXPECT_EQ(Timestamp::fromJson(t.toJson()), t);
    auto read = CloudTimestamp::fromJsonValue(t.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toLocalDateTime().microsecondsSinceEpoch, micros);
    // The same instant again, now spelled by hand in the older form, must read back to the same
    // count of microseconds.
    read = CloudTimestamp::fromJsonValue(CloudJson{{"$timestamp", micros}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toLocalDateTime().microsecondsSinceEpoch, micros);
  }
  // Nanoseconds below a microsecond are dropped when the store reads a time.
  EXPECT_EQ(Timestamp::fromJson(CloudTimestamp::toJsonValue({0, 1999})), Timestamp{1});
}

TEST(CloudTimestampJsonTest, TimestampsOrderByTheirInstantInQueries) {
  const CloudJson a = CloudTimestamp::toJsonValue({10, 5});
  const CloudJson b = CloudTimestamp::toJsonValue({10, 6});
  const CloudJson legacy = CloudJson{{"$timestamp", 10000000}};  // 10 s
  EXPECT_LT(compareCloudValues(a, b), 0);
  // 10000000 microseconds is second 10 with 0 nanoseconds, so it lies 5 nanoseconds before a and
  // ties with {10, 0}.
  EXPECT_LT(compareCloudValues(legacy, a), 0);
  EXPECT_EQ(compareCloudValues(legacy, CloudTimestamp::toJsonValue({10, 0})), 0);
  // A time stamp sorts after numbers and before strings.
  EXPECT_GT(compareCloudValues(a, CloudJson(1e18)), 0);
  EXPECT_LT(compareCloudValues(a, CloudJson("")), 0);
}

}  // namespace
}  // namespace veltaro
