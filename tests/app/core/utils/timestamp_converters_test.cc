/*
 * Checks how stored dates become DateTime values and go back, for the user, portfolio, note and
 * stock converters. They share a text grammar and the cloud timestamp form but differ on values
 * they cannot read: some fall back to the current time, some give nothing and some throw. The
 * fixture fixes the process zone to Kathmandu, while the stock test goes through several zones
 * itself because its result must not depend on them.
 */
#include "app/core/utils/timestamp_converters.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "app/core/models/stock_model.h"
#include "app/core/utils/market_time.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Runs the tests in a fixed zone with a non-zero offset so local and UTC differ.
class TimestampConvertersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    if (old) saved_ = old;
    // Remembers whether TZ existed at all, since an empty saved_ could mean either unset or set to
    // nothing.
    hadTz_ = old != nullptr;
    setenv("TZ", "Asia/Kathmandu", 1);
    // The C library takes up a changed TZ for local time conversions once tzset has run, so it
    // follows each change here.
    tzset();
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  bool hadTz_ = false;
};

// 5:45 is 20,700 seconds, or 20,700,000,000 microseconds. The LL suffix keeps the product out of
// 32-bit arithmetic, where it would overflow.
constexpr std::int64_t kKathmanduOffsetMicros = (5 * 3600 + 45 * 60) * 1000000LL;

TEST_F(TimestampConvertersTest, TextGrammar) {
  const NoteTimestampConverter note;
  // A date alone is the start of that Nepal day, written back as its instant.
  const auto midnight = note.fromJson("2024-03-05");
  // Midnight in Nepal is 18:15 UTC on the day before.
  EXPECT_EQ(note.toJson(midnight), "2024-03-04T18:15:00.000Z");
  const auto utc = note.fromJson("2024-03-05T10:15:30Z");
  EXPECT_EQ(note.toJson(utc), "2024-03-05T10:15:30.000Z");
  EXPECT_THROW(note.fromJson("05/03/2024"), std::invalid_argument);

  struct Case {
    const char* text;
    const char* utcIso;
  };
  // The grammar takes a compact form, a lower-case z, a comma before the fraction, and hours
  // alone. A positive offset is subtracted, so 10:15:30.5 at +05:45 becomes 04:30:30.5; a negative
  // one is added, so 10:15 at -0100 becomes 11:15. The output has six fraction digits only when
  // there are microseconds to show.
  const Case cases[] = {
      {"20240305T101530Z", "2024-03-05T10:15:30.000Z"},
      {"2024-03-05 10:15:30.123456z", "2024-03-05T10:15:30.123456Z"},
      {"2024-03-05T10:15:30,5+05:45", "2024-03-05T04:30:30.500Z"},
      {"2024-03-05T10:15 -0100", "2024-03-05T11:15:00.000Z"},
      {"2024-03-05T10Z", "2024-03-05T10:00:00.000Z"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseDateTimeText(c.text);
    ASSERT_TRUE(parsed.isUtc) << c.text;
    EXPECT_EQ(parsed.toIso8601(), c.utcIso) << c.text;
  }
  // Refused in turn: a one-digit month, a two-digit year, a T with no hour, a zone with no time,
  // and plain text.
  for (const char* bad : {"2024-3-05", "24-03-05", "2024-03-05T", "2024-03-05Z", "x"}) {
    EXPECT_THROW(parseDateTimeText(bad), std::invalid_argument) << bad;
  }
}

TEST_F(TimestampConvertersTest, ReadersByKindOfValue) {
  const UserTimestampConverter user;
  const PortfolioTimestampConverter portfolio;
  const NoteTimestampConverter note;
  // The pair is seconds and nanoseconds. 1999 ns is cut to 1 microsecond, not rounded to 2.
  const json ts = CloudTimestamp::toJsonValue({0, 1999});
  EXPECT_EQ(user.fromJson(ts), DateTime::fromMicros(1));
  EXPECT_EQ(portfolio.fromJson(ts), DateTime::fromMicros(1));
  EXPECT_EQ(note.fromJson(ts), DateTime::fromMicros(1));

  // Epoch milliseconds: only the portfolio reader takes them.
  EXPECT_EQ(portfolio.fromJson(0), DateTime::fromMicros(0));
  // An integer that is too large throws instead of falling back to the current time.
  EXPECT_THROW(portfolio.fromJson(8640000000000001LL), std::out_of_range);
  // Taken before the calls, so a reader that falls back to now must return at least this. A reader
  // that used 12345 as a time would land in 1970 and fail.
  const auto before = DateTime::now().microsecondsSinceEpoch;
  EXPECT_GE(portfolio.fromJson(0.0).microsecondsSinceEpoch, before);  // a real: now
  EXPECT_GE(note.fromJson(12345).microsecondsSinceEpoch, before);     // an integer: now
  EXPECT_GE(note.fromJson(json()).microsecondsSinceEpoch, before);
  EXPECT_GE(
      portfolio.fromJson(DateTime::toJsonValue(DateTime::fromMicros(5))).microsecondsSinceEpoch,
      before);

  for (const json& v : {json("not a date"), json(12), json(1.5), json(true), json::array()}) {
    // The user reader gives an empty value for what it cannot read, where the other two may answer
    // with the current time.
    EXPECT_FALSE(user.fromJson(v).has_value()) << v.dump();
  }
  const auto dt = DateTime::fromMicros(1700000000123456, true);
  // The value ends in 456 microseconds, so a round trip through milliseconds would show.
  EXPECT_EQ(user.fromJson(user.toJson(dt)), dt);
  EXPECT_TRUE(user.toJson(std::nullopt).is_null());
}

TEST_F(TimestampConvertersTest, Writers) {
  const PortfolioTimestampConverter portfolio;
  EXPECT_EQ(portfolio.toJson(DateTime::fromMicros(1500000)),
            CloudTimestamp::toJsonValue({1, 500000000}));
  // Nanoseconds count forward from the second below: one microsecond before the epoch is -1 s plus
  // 999,999,000 ns.
  EXPECT_EQ(portfolio.toJson(DateTime::fromMicros(-1)),
            CloudTimestamp::toJsonValue({-1, 999999000}));
  // This is the first instant of the year 10000 in UTC, and the writer refuses it.
  EXPECT_THROW(portfolio.toJson(DateTime::fromMicros(253402300800LL * 1000000)),
               std::invalid_argument);
  // Local values too are written as their instant in UTC.
  const NoteTimestampConverter note;
  constexpr std::int64_t k2024Micros = 1704067200LL * 1000000;  // 2024-01-01T00:00:00Z
  // The value is local midnight on January 1 plus 1001 microseconds, so the UTC text falls on
  // December 31 at 18:15 with all six fraction digits.
  EXPECT_EQ(note.toJson(DateTime::fromMicros(k2024Micros - kKathmanduOffsetMicros + 1001)),
            "2023-12-31T18:15:00.001001Z");
  EXPECT_EQ(StockTimestampConverter().fromJson(CloudTimestamp::toJsonValue({1704067200, 0})),
            "2024-01-01T05:45:00.000");
}

// A stock's cloud stamp becomes the exchange's wall-clock text on any computer, since that is
// how a zone-less stamp is read back.
TEST(StockTimestampTest, ACloudStampIsNepalTimeWhateverTheComputersZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  for (const char* zone : {"UTC", "America/New_York", "Asia/Kathmandu"}) {
    setenv("TZ", zone, 1);
    tzset();
    const std::string text =
        StockTimestampConverter().fromJson(CloudTimestamp::toJsonValue({1704067200, 5000000}));
    EXPECT_EQ(text, "2024-01-01T05:45:00.005") << zone;
    // Reading the text back must give the instant it came from. 5,000,000 ns is 5 ms, so both
    // sides end in .005 and no zone offset has crept in.
    EXPECT_EQ(MarketTime::parse(text), MarketTime::fromMicros(1704067200005000LL)) << zone;
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(StockReferenceRecordTest, WritesSymbolThenName) {
  const models::StockModel ref("NABIL", "Nabil Bank");
  // A plain nlohmann::json object sorts its keys and would dump name first, so this order holds
  // only while toJson returns a type that keeps insertion order.
  EXPECT_EQ(ref.toJson().dump(), R"({"symbol":"NABIL","name":"Nabil Bank"})");
}

}  // namespace
}  // namespace veltaro
