// The sample backend's class scans: the list defaults, the default scans finding stocks in every
// band and class, a trend-continuation row agreeing with the stock's signals, a day without
// trading answered for the session before, and the codes of bad parameters.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Holds one HTTP answer. A status of 0 with a null body means that no response came back, so a
// check for 200 fails on it with a plain mismatch.
struct Reply {
  int status = 0;
  json body;
};

// Opens a new client for each call, so no connection state passes between requests. The parse runs
// with exceptions off: a body that isn't JSON becomes a discarded value, and the test can still
// report the status.
Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

// The tests share one backend, started before the first of them and deleted after the last. They
// send only GET requests, so they don't depend on running in a certain order.
class SampleBackendClassScans : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { backend_ = new test::SampleBackend({"--market", "closed"}); }
  static void TearDownTestSuite() {
    delete backend_;
    backend_ = nullptr;
  }
  static test::SampleBackend* backend_;
};
test::SampleBackend* SampleBackendClassScans::backend_ = nullptr;

TEST_F(SampleBackendClassScans, DefaultScansFillEveryBandAndClass) {
  struct Case {
    const char* tool;
    const char* query;
    std::vector<const char*> classes;
  };
  // Each query asks for limit=50, the same number that caps the expected list size in the loop
  // below. Change the two together.
  const Case cases[] = {
      {"consolidation",
       "window=20&maxWidthPct=15.0&minIndecisionBars=3&lookbackDays=120&sort=score&direction=desc&"
       "limit=50&offset=0",
       {"lowerBand", "midBand", "upperBand"}},
      {"channel",
       "minFit=0.5&minSwingPct=8&lookbackDays=365&sort=position&direction=asc&limit=50&offset=0",
       {"lowerChannel", "middleChannel", "upperChannel"}},
      {"strong-trend",
       "strength=3&minSwings=2&lookbackDays=180&sort=change&direction=desc&limit=50&offset=0",
       {"strongUptrend", "strongDowntrend"}},
      {"trend",
       "minSwingPct=8&minConsecutive=2&lookbackDays=365&sort=change&direction=desc&limit=50&"
       "offset=0",
       {"uptrend", "downtrend", "sideways"}},
  };
  for (const Case& c : cases) {
    const Reply list = get(*backend_, std::string("/api/") + c.tool + "/list");
    ASSERT_EQ(list.status, 200) << c.tool;
    EXPECT_TRUE(list.body["defaults"].is_object()) << c.tool;
    EXPECT_FALSE(list.body["sectors"].empty()) << c.tool;
    const Reply scan = get(*backend_, std::string("/api/") + c.tool + "/scan?" + c.query);
    ASSERT_EQ(scan.status, 200) << c.tool;
    for (const char* key : c.classes) {
      EXPECT_GT(scan.body["counts"][key].get<int>(), 0) << c.tool << " " << key;
      // The count covers every match while the list holds one page per class: a count of 73
      // expects 50 rows, a count of 12 expects 12.
      EXPECT_EQ(scan.body["lists"][key].size(),
                std::min<size_t>(50, scan.body["counts"][key].get<size_t>()))
          << c.tool << " " << key;
    }
  }
}

TEST_F(SampleBackendClassScans, RowsAgreeWithTheSignals) {
  const Reply scan = get(*backend_, "/api/trend/scan");
  ASSERT_EQ(scan.status, 200);
  // at(0) throws on an empty list, which fails the test here rather than reading a row that isn't
  // there.
  const json& row = scan.body["lists"]["uptrend"].at(0);
  const Reply signals = get(*backend_, "/api/signals/" + row["symbol"].get<std::string>());
  ASSERT_EQ(signals.status, 200);
  EXPECT_EQ(signals.body["trend"]["highSeq"], row["highSeq"]);
  EXPECT_EQ(signals.body["trend"]["lowNew"], row["lowNew"]);
  EXPECT_EQ(signals.body["trend"]["trend"], "uptrend");

  // The signals request carries no window, so the two ranges can match only while window=20 is
  // also what that route uses.
  const Reply box = get(*backend_, "/api/consolidation/scan?window=20&maxWidthPct=30.0");
  const json& coil = box.body["lists"]["midBand"].at(0);
  const Reply s2 = get(*backend_, "/api/signals/" + coil["symbol"].get<std::string>());
  EXPECT_EQ(s2.body["consolidation"]["upperRange"], coil["upperRange"]);
  EXPECT_EQ(s2.body["consolidation"]["lowerRange"], coil["lowerRange"]);

  const Reply channel = get(*backend_, "/api/channel/scan");
  const json& fit = channel.body["lists"]["lowerChannel"].at(0);
  const Reply s3 = get(*backend_, "/api/signals/" + fit["symbol"].get<std::string>());
  EXPECT_EQ(s3.body["channel"]["upper"], fit["upper"]);
  EXPECT_EQ(s3.body["channel"]["lower"], fit["lower"]);
}

// Checks that a score depends on the box and not on the width filter of the request. The rows of
// the 30 percent scan are indexed by symbol, then each row of the 8 percent scan is looked up
// among them and must carry the same score.
TEST_F(SampleBackendClassScans, ACoilScoresTheSameUnderANarrowerFilter) {
  // The limit is raised because each list is cut to it: a wide list cut short could lack a stock
  // that the narrow scan returns, and the lookup below would fail.
  const Reply wide = get(*backend_, "/api/consolidation/scan?window=20&maxWidthPct=30.0&limit=200");
  const Reply narrow = get(*backend_, "/api/consolidation/scan?window=20&maxWidthPct=8.0&limit=200");
  ASSERT_EQ(wide.status, 200);
  ASSERT_EQ(narrow.status, 200);
  std::map<std::string, json> wideRows;
  std::vector<json> all;
  for (const char* band : {"lowerBand", "midBand", "upperBand"}) {
    for (const json& r : wide.body["lists"][band]) {
      // Rows of the three bands go into one map, so a stock is found whichever band it is listed
      // in.
      wideRows[r["symbol"].get<std::string>()] = r;
      all.push_back(r);
    }
  }
  size_t compared = 0;
  for (const char* band : {"lowerBand", "midBand", "upperBand"}) {
    for (const json& r : narrow.body["lists"][band]) {
      const auto it = wideRows.find(r["symbol"].get<std::string>());
      ASSERT_NE(it, wideRows.end()) << r["symbol"];
      EXPECT_EQ(r["score"], it->second["score"]) << r["symbol"];
      ++compared;
    }
  }
  // Without this, an empty narrow scan would pass with no score compared.
  EXPECT_GT(compared, 0u);
  // Between two boxes equally quiet, the narrower scores at least as high.
  for (const json& a : all) {
    for (const json& b : all) {
      // Each pair is met in both orders, and the strict comparison drops equal widths and a row
      // paired with itself. With 4 indecision bars each and widths of 6.0 and 9.0, only the 6.0
      // box as a is checked, and it may tie but not score lower.
      if (a["indecisionBars"] == b["indecisionBars"] &&
          a["widthPct"].get<double>() < b["widthPct"].get<double>()) {
        EXPECT_GE(a["score"].get<int64_t>(), b["score"].get<int64_t>())
            << a["symbol"] << " " << b["symbol"];
      }
    }
  }
}

TEST_F(SampleBackendClassScans, DaysFiltersAndCodes) {
  const Reply latest = get(*backend_, "/api/trend/scan");
  const std::string day = latest.body["date"];
  // The day after the latest session has no trading: the reply is for the session before.
  int y = 0, m = 0, d = 0;
  std::sscanf(day.c_str(), "%d-%d-%d", &y, &m, &d);
  // Counting in sys_days carries over month and year ends: 2025-01-31 plus one day gives
  // 2025-02-01.
  const auto next =
      std::chrono::sys_days{std::chrono::year{y} / std::chrono::month(m) / std::chrono::day(d)} +
      std::chrono::days{1};
  const std::chrono::year_month_day ymd{next};
  char text[16];
  // The zero padding matters because requestedDate is compared with this text as a string. The
  // chrono fields convert only explicitly, hence the casts for the format.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  const Reply after = get(*backend_, std::string("/api/channel/scan?date=") + text);
  EXPECT_EQ(after.body["date"], day);
  EXPECT_EQ(after.body["requestedDate"], text);

  const Reply near = get(*backend_, "/api/strong-trend/scan?proximity=nearHH");
  ASSERT_EQ(near.status, 200);
  // The proximity filter must leave the downtrend class present with a count of 0.
  EXPECT_EQ(near.body["counts"]["strongDowntrend"], 0);

  struct Case {
    const char* path;
    const char* code;
  };
  // Each path breaks one parameter. The last date has the right shape but month 13 and day 40, so
  // checking the pattern alone wouldn't refuse it.
  const Case cases[] = {{"/api/consolidation/scan?sort=nope", "invalid_sort"},
                        {"/api/channel/scan?direction=up", "invalid_direction"},
                        {"/api/trend/scan?sector=nowhere", "invalid_sector"},
                        {"/api/strong-trend/scan?limit=500", "invalid_limit"},
                        {"/api/trend/scan?date=2025-13-40", "invalid_date"}};
  for (const Case& c : cases) {
    const Reply r = get(*backend_, c.path);
    EXPECT_EQ(r.status, 400) << c.path;
    // An object without a message reads as an empty string and shows up as a mismatch with the
    // code, not as an exception.
    EXPECT_EQ(r.body.value("message", ""), c.code) << c.path;
  }
}

}  // namespace
}  // namespace veltaro
