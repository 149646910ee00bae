// The sample backend's seasonality and AI watchlist: every key the app reads is sent, the era
// narrows the years, a stock answers with its sector saying so, the scan ranks by score under
// the guard, and bad parameters are refused with the codes the app knows.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// One answer as the tests see it. A status of 0 means that no HTTP response came back, so an
// assertion on a real code such as 200 or 404 fails cleanly in that case.
struct Reply {
  int status = 0;
  json body;
};

class SampleBackendSeasonality : public ::testing::Test {
 protected:
  // One backend process serves the whole suite, started once with the market closed. These tests
  // only read from it, so their order does not matter.
  static void SetUpTestSuite() { backend_ = new test::SampleBackend({"--market", "closed"}); }
  static void TearDownTestSuite() {
    delete backend_;
    backend_ = nullptr;
  }
  // Opens a client for a single GET and waits up to 60 seconds for the data. The last argument of
  // parse turns exceptions off: a reply that is not JSON gives a discarded value instead of
  // throwing out of the test.
  static Reply at(const std::string& path) {
    httplib::Client client(backend_->host(), backend_->port());
    client.set_read_timeout(60, 0);
    auto res = client.Get(path.c_str());
    if (!res) return {};
    return {res->status, json::parse(res->body, nullptr, false)};
  }
  static test::SampleBackend* backend_;
};

test::SampleBackend* SampleBackendSeasonality::backend_ = nullptr;

TEST_F(SampleBackendSeasonality, ReportsCoverEveryMonthAndTheEraNarrowsThem) {
  const Reply list = at("/api/seasonality/list");
  ASSERT_EQ(list.status, 200);
  ASSERT_GT(list.body["targets"].size(), 5u);
  EXPECT_EQ(list.body["targets"][0]["slug"], "nepse");
  const Reply all = at("/api/seasonality/nepse");
  const Reply recent = at("/api/seasonality/nepse?minBsYear=2075");
  ASSERT_EQ(all.status, 200);
  ASSERT_EQ(all.body["months"].size(), 12u);
  for (const char* key : {"avgPct", "medianPct", "hitRatePct", "years", "reliability", "pValue"}) {
    EXPECT_TRUE(all.body["months"][0].contains(key)) << key;
  }
  EXPECT_EQ(all.body["coverage"]["firstBsYear"], 2070);
  EXPECT_EQ(recent.body["coverage"]["firstBsYear"], 2075);
  // Narrowing the era must drop samples, not just relabel the coverage: with the first year moved
  // from 2070 to 2075, the first month has strictly fewer years behind it.
  EXPECT_LT(recent.body["months"][0]["years"].get<int>(),
            all.body["months"][0]["years"].get<int>());
  const int month = all.body["summary"]["today"]["bsMonth"];
  EXPECT_TRUE(month >= 1 && month <= 12);
  EXPECT_FALSE(all.body["windows"].empty());
  EXPECT_EQ(all.body["drift"].size(), 12u);
  EXPECT_EQ(at("/api/seasonality/nowhere").status, 404);
}

TEST_F(SampleBackendSeasonality, GridsAndTheCalendar) {
  const Reply grid = at("/api/seasonality/compare");
  ASSERT_EQ(grid.status, 200);
  EXPECT_EQ(grid.body["months"].size(), 12u);
  EXPECT_EQ(grid.body["rows"][0]["kind"], "index");
  const Reply cal = at("/api/seasonality/calendar?monthsAhead=4");
  ASSERT_EQ(cal.status, 200);
  ASSERT_EQ(cal.body["upcoming"].size(), 4u);
  // The count includes the running month, so monthsAhead=4 means this month and the three after
  // it.
  EXPECT_EQ(cal.body["upcoming"][0]["bsMonth"], cal.body["today"]["bsMonth"]);
  EXPECT_EQ(cal.body["rows"][0]["months"].size(), 4u);
}

TEST_F(SampleBackendSeasonality, AStockAnswersWithItsSector) {
  const Reply stocks = at("/api/stocks");
  ASSERT_EQ(stocks.status, 200);
  const std::string symbol = stocks.body["stocks"][0]["symbol"];
  const Reply r = at("/api/seasonality/symbol/" + symbol);
  ASSERT_EQ(r.status, 200);
  // The request names a stock, but the statistics are its sector's. The reply admits the exchange
  // through "substituted" and still carries the symbol that was asked for.
  EXPECT_EQ(r.body["target"]["kind"], "sector");
  EXPECT_TRUE(r.body["resolvedFrom"]["substituted"].get<bool>());
  EXPECT_EQ(r.body["resolvedFrom"]["symbol"], symbol);
  EXPECT_EQ(at("/api/seasonality/symbol/NOSUCH").status, 404);
}

TEST_F(SampleBackendSeasonality, TheWatchlistScanRanksByScoreUnderTheGuard) {
  const Reply list = at("/api/watchlist/list");
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["presets"].size(), 4u);
  EXPECT_EQ(list.body["defaults"]["preset"], "swing");
  const Reply scan =
      at("/api/watchlist/scan?preset=momentum&guard=true&minPrice=20&minTurnover=500000");
  ASSERT_EQ(scan.status, 200);
  ASSERT_EQ(scan.body["results"].size(), 5u);
  // The ceiling for the first row. Each score then becomes the ceiling of the next, so 80, 80, 75
  // passes and 75, 80 fails; equal scores may stand in either order.
  int last = 101;
  for (const json& row : scan.body["results"]) {
    EXPECT_LE(row["score"].get<int>(), last);
    last = row["score"];
    EXPECT_EQ(row["breakdown"].size(), 7u);
    EXPECT_GE(row["ltp"].get<double>(), 20);
  }
  const std::string symbol = scan.body["results"][0]["symbol"];
  const Reply one = at("/api/watchlist/symbol/" + symbol + "?preset=momentum");
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(one.body["result"]["symbol"], symbol);
  EXPECT_EQ(at("/api/watchlist/scan?preset=growth").body["message"], "invalid_preset");
  EXPECT_EQ(at("/api/watchlist/scan?sector=nowhere").body["message"], "invalid_sector");
  EXPECT_EQ(at("/api/watchlist/symbol/NOSUCH").status, 404);
}

// While the session runs, a stock's volume so far is read at the full day's pace: the picks'
// volume ratios are about one, not the small share of the day that has gone.
TEST(SampleBackendWatchlistLive, TheVolumeFactorReadsTheSessionAtTheFullDaysPace) {
  test::SampleBackend open({"--market", "open", "--replay-speed", "600"});
  httplib::Client client(open.host(), open.port());
  client.set_read_timeout(60, 0);
  // The picks' volume ratios once every pick has traded in the session.
  std::vector<double> ratios;
  // Scans again until every pick has a volume above zero. The ratios are cleared on each pass, so
  // that only the latest scan is judged, and the bound keeps a session without trades from looping
  // for good.
  for (int tries = 0; tries < 2000; ++tries) {
    auto res = client.Get("/api/watchlist/scan?preset=swing&guard=true&minPrice=20&minTurnover=0");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const json body = json::parse(res->body);
    ratios.clear();
    for (const json& row : body["results"]) {
      ratios.push_back(row["breakdown"]["volume"]["raw"].get<double>());
    }
    // all_of is true for an empty range, so a scan without picks must be ruled out separately.
    if (!ratios.empty() && std::ranges::all_of(ratios, [](double r) { return r > 0; })) break;
  }
  ASSERT_FALSE(ratios.empty());
  double sum = 0;
  for (const double r : ratios) sum += r;
  // With a tenth of the day gone, unscaled ratios would average near 0.1 and fail, while ratios
  // read at the full day's pace, say 0.9 and 1.1, average 1.0 and pass.
  EXPECT_GT(sum / static_cast<double>(ratios.size()), 0.4);
}

}  // namespace
}  // namespace veltaro
