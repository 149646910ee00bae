// The sample backend's trending list and price-volume scans: replies in the shape the app reads,
// scores that rank the list, company ranges that hold, buckets that agree with their own figures,
// a live scan that projects volume by the session's pace, and refusals with the app's codes.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// The defaults, status 0 and a null body, are what a request without an HTTP answer returns, so
// the status assertions catch a dead backend too.
struct Reply {
  int status = 0;
  json body;
};

Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  httplib::Result res = client.Get(path);
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

TEST(SampleBackendTrending, RanksTheBusiestStocksAndHoldsRanges) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply list = get(backend, "/api/trending/list");
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["filterKeys"].size(), 6u);
  EXPECT_EQ(list.body["defaults"]["limit"], 30);

  // The zero minimums are there so that turnover and transaction counts do not thin the list below
  // the 20 rows asked for. The matched figure may be above 20, as the limit cuts only the rows.
  const Reply top = get(backend, "/api/trending?windowDays=60&minTurnover=0&minTxns=0&limit=20");
  ASSERT_EQ(top.status, 200);
  const json& stocks = top.body["stocks"];
  ASSERT_EQ(stocks.size(), 20u);
  EXPECT_GE(top.body["matched"].get<int>(), 20);
  for (size_t i = 0; i < stocks.size(); ++i) {
    // Ranks count from one: index 0 must hold rank 1. Neighbours with equal scores pass.
    EXPECT_EQ(stocks[i]["rank"], i + 1);
    EXPECT_LE(stocks[i]["score"].get<double>(), 100.0);
    if (i > 0) {
      EXPECT_LE(stocks[i]["score"].get<double>(), stocks[i - 1]["score"].get<double>());
    }
  }
  // Both range ends are inclusive, so an eps of exactly 0.01 and a pe of exactly 25 pass.
  const Reply profitable = get(backend, "/api/trending?epsMin=0.01&peMax=25&minTxns=0");
  ASSERT_EQ(profitable.status, 200);
  for (const json& s : profitable.body["stocks"]) {
    EXPECT_GE(s["eps"].get<double>(), 0.01);
    EXPECT_LE(s["pe"].get<double>(), 25);
  }
  // The request above was accepted with 60 days, so 61 is the first value past a window known to
  // work.
  EXPECT_EQ(get(backend, "/api/trending?windowDays=61").body["message"], "invalid_windowDays");
  EXPECT_EQ(get(backend, "/api/trending?limit=0").body["message"], "invalid_limit");
  EXPECT_EQ(get(backend, "/api/trending?peMax=abc").body["message"], "invalid_filter_value");
}

TEST(SampleBackendPva, BucketsAgreeWithTheirFigures) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply list = get(backend, "/api/pva/live/list");
  ASSERT_EQ(list.status, 200);
  ASSERT_FALSE(list.body["sectors"].empty());
  const Reply eod = get(backend, "/api/pva/scan?period=20&volMultiplier=1.5&minChangePct=1.0");
  ASSERT_EQ(eod.status, 200);
  int listed = 0;
  for (const auto& [bucket, rows] : eod.body["lists"].items()) {
    // The count may exceed the rows sent for a bucket, but never fall short of them.
    EXPECT_GE(eod.body["counts"][bucket].get<int>(), static_cast<int>(rows.size()));
    for (const json& r : rows) {
      ++listed;
      EXPECT_EQ(r["bucket"], bucket);
      const double move = r["changePct"].get<double>();
      // Searching backwards from position 0 can only match at the start, which makes this a prefix
      // test: "bullishWeak" passes it.
      if (bucket.rfind("bullish", 0) == 0) {
        EXPECT_GE(move, 1.0);
      }
      if (bucket.rfind("bearish", 0) == 0) {
        EXPECT_LE(move, -1.0);
      }
      // The scan asked for 1.5; the check gives 0.01 of slack, so a reported 1.495 still passes.
      if (bucket.find("Confirmed") != std::string::npos) {
        EXPECT_GE(r["volumeRatio"].get<double>(), 1.49);
      }
    }
  }
  // Without this floor, empty lists would satisfy every check in the loops above.
  EXPECT_GT(listed, 10);
  const std::string slug = list.body["sectors"][0]["slug"];
  const Reply one =
      get(backend, "/api/pva/live/scan?bucket=neutral&sort=-volumeRatio&sector=" + slug);
  ASSERT_EQ(one.status, 200);
  // Naming one bucket leaves a single list in the reply.
  EXPECT_EQ(one.body["lists"].size(), 1u);
  EXPECT_EQ(get(backend, "/api/pva/live/scan?bucket=spike").body["message"], "invalid_bucket");
  EXPECT_EQ(get(backend, "/api/pva/scan?period=4").body["message"], "invalid_period");
  EXPECT_EQ(get(backend, "/api/pva/scan?volMultiplier=30").body["message"],
            "invalid_vol_multiplier");
}

TEST(SampleBackendPva, ALiveScanProjectsTheDay) {
  test::SampleBackend open({"--market", "open", "--replay-speed", "1"});
  const Reply live = get(open, "/api/pva/live/scan?bucket=bullishWeak");
  ASSERT_EQ(live.status, 200);
  EXPECT_EQ(live.body["live"], true);
  // Asserted before the read below, because get<double>() throws on a null. A day still under way
  // has to stay under a full pace of one.
  ASSERT_TRUE(live.body["sessionPace"].is_number());
  EXPECT_LT(live.body["sessionPace"].get<double>(), 0.999);
}

}  // namespace
}  // namespace veltaro
