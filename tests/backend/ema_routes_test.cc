// The sample backend's moving-average scans: the 9/30 form reads the whole market as buy, sell
// or hold with counts that add up, every preset finds stocks on its side, a stock's reading
// matches its scan row, and bad parameters are refused with the codes the app knows.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Asks one sample backend for its moving-average routes over HTTP and checks the JSON that comes
// back. The suite starts that backend once, with the market closed, and its tests share it through
// a static pointer. Each request goes through get, which opens a new client and returns the status
// with the parsed body. Several expectations come from other answers: the list route supplies
// sectors and presets, and a scan row supplies the symbol whose own reading is compared. A status
// of 0 with a null body means that no HTTP response arrived.
struct Reply {
  int status = 0;
  json body;
};

Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  // The last argument turns parse exceptions off, so a body that isn't JSON becomes a discarded
  // value and the status still reaches the test.
  return {res->status, json::parse(res->body, nullptr, false)};
}

class SampleBackendEma : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { backend_ = new test::SampleBackend({"--market", "closed"}); }
  static void TearDownTestSuite() {
    delete backend_;
    backend_ = nullptr;
  }
  static test::SampleBackend* backend_;
};
test::SampleBackend* SampleBackendEma::backend_ = nullptr;

TEST_F(SampleBackendEma, TheNineThirtyScanReadsTheWholeMarket) {
  const Reply stocks = get(*backend_, "/api/stocks");
  const Reply r = get(*backend_, "/api/ema/scan?indicator=ema&fast=9&slow=30&timeframe=1D");
  ASSERT_EQ(r.status, 200);
  const json& rows = r.body["results"];
  // Up to five listed stocks may be absent from the scan: with 200 stocks, 195 rows pass and 194
  // fail. Adding on the left also avoids the unsigned wrap that subtracting 5 from a short list
  // would give.
  EXPECT_GE(rows.size() + 5, stocks.body["stocks"].size());
  std::map<std::string, int> seen;
  for (const json& row : rows) {
    seen[row["signal"]] += 1;
    for (const char* key :
         {"symbol", "companyName", "sector", "close", "fast", "slow", "gapPct", "dayChangePct",
          "signalPrice", "fromSignalPct", "stale", "recentCrossDate"}) {
      EXPECT_TRUE(row.contains(key)) << key;
    }
  }
  for (const char* signal : {"BUY", "SELL", "HOLD"}) {
    EXPECT_GT(seen[signal], 3) << signal;
    // Rows carry the signal in capitals while the counts use lower-case keys, so SELL is looked up
    // as "sell". The std::string wrapper makes == compare text; two plain char pointers would
    // compare addresses.
    EXPECT_EQ(r.body["counts"][std::string(signal == std::string("BUY")    ? "buy"
                                           : signal == std::string("SELL") ? "sell"
                                                                           : "hold")],
              seen[signal]);
  }
  EXPECT_EQ(r.body["params"]["fast"], 9);
  EXPECT_TRUE(r.body["date"].is_string());

  // A sector and a past day narrow it.
  const Reply list = get(*backend_, "/api/ema/list");
  ASSERT_EQ(list.status, 200);
  const std::string sector = list.body["sectors"].at(0);
  // The sector comes from the server and may hold spaces, so the query is built by httplib's
  // encoder instead of by joining strings.
  httplib::Params params{
      {"indicator", "ema"}, {"fast", "9"}, {"slow", "30"}, {"timeframe", "1D"}, {"sector", sector}};
  const Reply bySector =
      get(*backend_, "/api/ema/scan?" + httplib::detail::params_to_query_str(params));
  ASSERT_EQ(bySector.status, 200);
  // Without this check an empty result would skip the loop below and pass.
  ASSERT_FALSE(bySector.body["results"].empty());
  for (const json& row : bySector.body["results"]) EXPECT_EQ(row["sector"], sector);
  const std::string day = r.body["date"];
  const Reply earlier = get(*backend_,
                            "/api/ema/scan?indicator=ema&fast=9&slow=30&timeframe=1D"
                            "&date=2026-01-05");
  ASSERT_EQ(earlier.status, 200);
  // Year-first dates of fixed width sort as text in calendar order. The answer may be dated before
  // the day asked for, and the next check shows that it is older than the undated scan.
  EXPECT_LE(earlier.body["date"].get<std::string>(), std::string("2026-01-05"));
  EXPECT_LT(earlier.body["date"].get<std::string>(), day);
}

TEST_F(SampleBackendEma, EveryPresetFindsStocksOnItsSide) {
  const Reply list = get(*backend_, "/api/ema/list");
  ASSERT_EQ(list.body["presets"].size(), 5u);
  EXPECT_EQ(list.body["bounds"]["slowMax"], 500);
  for (const json& preset : list.body["presets"]) {
    const std::string key = preset["key"];
    // Only the preset key and the timeframe are sent, so the backend has to fill in the indicator
    // and both periods itself.
    const Reply r = get(*backend_, "/api/ema/scan?timeframe=1D&preset=" + key);
    ASSERT_EQ(r.status, 200) << key;
    EXPECT_GE(r.body["results"].size(), 3u) << key;
    for (const json& row : r.body["results"]) {
      EXPECT_EQ(row["direction"], preset["direction"]) << key;
      EXPECT_TRUE(row.contains("crossedKind"));
      EXPECT_TRUE(row.contains("lastBarDate"));
    }
  }
  const Reply above = get(*backend_,
                          "/api/ema/scan?timeframe=1W&indicator=sma&fast=5&slow=20"
                          "&direction=bullish&priceVsFast=above");
  ASSERT_EQ(above.status, 200);
  ASSERT_FALSE(above.body["results"].empty());
  for (const json& row : above.body["results"]) {
    // The slack admits a close equal to the average or a hair under it: with fast at 250.00, a
    // close of 250.00 passes and 249.98 fails.
    EXPECT_GT(row["close"].get<double>(), row["fast"].get<double>() - 0.01);
  }
}

TEST_F(SampleBackendEma, AStocksReadingAndHistoryAgreeWithItsScanRow) {
  const Reply scan = get(*backend_, "/api/ema/scan?timeframe=1D&preset=bullish_9_20");
  // at(0) throws on an empty array, which ends the test as a failure. The row is a reference into
  // scan, so scan must stay alive while it is used.
  const json& row = scan.body["results"].at(0);
  const std::string symbol = row["symbol"];
  // Spells out the settings the preset is expected to stand for, so equal values tie the two
  // routes together.
  const Reply snap =
      get(*backend_, "/api/ema/symbol/" + symbol + "?indicator=ema&fast=9&slow=20&timeframe=1D");
  ASSERT_EQ(snap.status, 200);
  EXPECT_EQ(snap.body["fastValue"], row["fast"]);
  EXPECT_EQ(snap.body["direction"], "bullish");
  EXPECT_EQ(snap.body["recentCrossDate"], row["recentCrossDate"]);
  const Reply series = get(
      *backend_, "/api/ema/symbol/" + symbol + "/series?indicator=ema&fast=9&slow=20&timeframe=1D");
  ASSERT_EQ(series.status, 200);
  EXPECT_GT(series.body["series"].size(), 100u);
}

TEST_F(SampleBackendEma, RefusesWithTheCodesTheAppKnows) {
  struct Case {
    const char* path;
    int status;
    const char* code;
  } cases[] = {
      {"/api/ema/scan?timeframe=1H&preset=bullish_9_20", 400, "invalid_timeframe"},
      {"/api/ema/scan?timeframe=1D&preset=nope", 400, "invalid_preset"},
      {"/api/ema/scan?timeframe=1D&indicator=wma&fast=9&slow=20", 400, "invalid_indicator"},
      {"/api/ema/scan?timeframe=1D&indicator=ema&fast=20&slow=20", 400,
       "fast_must_be_less_than_slow"},
      {"/api/ema/scan?timeframe=1D&indicator=ema", 400, "missing_params"},
      {"/api/ema/scan?timeframe=1D&indicator=ema&fast=9&slow=20&direction=up", 400,
       "invalid_direction"},
      {"/api/ema/symbol/?fast=9&slow=20", 400, "missing_symbol"},
  };
  for (const auto& c : cases) {
    const Reply r = get(*backend_, c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    // An object without a message gives an empty string here, which shows up as a mismatch against
    // the expected code.
    EXPECT_EQ(r.body.value("message", std::string()), c.code) << c.path;
  }
  // A well-formed request for an unlisted symbol is 404, unlike the 400s above. It leaves out the
  // timeframe, so the route must accept that.
  EXPECT_EQ(get(*backend_, "/api/ema/symbol/NOPE9?indicator=ema&fast=9&slow=20").status, 404);
}

}  // namespace
}  // namespace veltaro
