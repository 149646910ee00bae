// The sample backend's volume scanner: the replies in the shape the app reads, spikes that hold
// against their own figures, default scans that find a share of the market, the refusals with
// the codes the app knows, and the volume-spike alert kept per signed-in account.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tests/support/sample_backend.h"
#include "tests/support/sample_backend_tokens.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Status 0 with a null body means that the request got no HTTP answer.
struct Reply {
  int status = 0;
  json body;
};

// Only the exact strings "PUT" and "DELETE" pick those verbs; anything else is sent as a GET. The
// body travels with PUT alone, and headers left out make the request anonymous.
Reply call(const test::SampleBackend& backend, const std::string& method, const std::string& path,
           const httplib::Headers& headers = {}, const std::string& body = "") {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  httplib::Result res = method == "PUT"      ? client.Put(path, headers, body, "application/json")
                        : method == "DELETE" ? client.Delete(path, headers)
                                             : client.Get(path, headers);
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

Reply get(const test::SampleBackend& backend, const std::string& path) {
  return call(backend, "GET", path);
}

// Gives the symbol of the first row, or an empty string when the scan found nothing.
std::string rowsSymbol(const json& body) {
  return body["results"].empty() ? "" : body["results"][0]["symbol"].get<std::string>();
}

TEST(SampleBackendVolume, ScansFindSpikesThatHoldAgainstTheirFigures) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply list = get(backend, "/api/volume/list");
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["timeframes"], json({"1D", "1W", "1M"}));
  EXPECT_EQ(list.body["bounds"]["threshold"]["default"], 2.0);
  ASSERT_FALSE(list.body["sectors"].empty());
  // The size of the whole market is the measure for the share checked below. Having more than 100
  // stocks keeps the lower bound at 2 or more under integer division; 300 stocks would allow 6 to
  // 75 spikes.
  const std::size_t stocks = get(backend, "/api/stocks").body["stocks"].size();
  ASSERT_GT(stocks, 100u);

  // The default scan finds a realistic share of the market: some stocks, never most of them.
  const std::size_t daily = get(backend, "/api/volume/scan").body["results"].size();
  EXPECT_GE(daily, stocks / 50);
  EXPECT_LE(daily, stocks / 4);
  // Carries the row count from one timeframe to the next, so the loop has to run from the shortest
  // window to the longest.
  std::size_t shorter = 0;
  for (const char* tf : {"1D", "1W", "1M"}) {
    const Reply scan = get(backend, std::string("/api/volume/scan?timeframe=") + tf);
    ASSERT_EQ(scan.status, 200) << tf;
    const auto& rows = scan.body["results"];
    // A longer window holds every spike day of a shorter one, and more.
    EXPECT_GE(rows.size(), shorter) << tf;
    shorter = rows.size();
    // Starts above any plausible ratio so that the first row passes, and starts afresh for each
    // timeframe. From then on the ratios may only fall or stay level.
    double last = 1e9;
    for (const json& r : rows) {
      const double ratio = r["ratio"].get<double>();
      // No threshold is sent, so the default of 2.0 checked in the bounds above applies.
      EXPECT_GE(ratio, 2.0) << tf;
      EXPECT_LE(ratio, last);
      last = ratio;
      // The slack absorbs rounding in the reported ratio: 25000 over an average of 10000 is 2.5,
      // and a reported 2.49 would pass.
      EXPECT_NEAR(ratio, r["volume"].get<double>() / r["avgVolume"].get<double>(), 0.02);
    }
    EXPECT_TRUE(scan.body["date"].is_string());
  }

  const Reply big = get(backend, "/api/volume/scan?threshold=3&direction=bullish");
  for (const json& r : big.body["results"]) {
    EXPECT_GE(r["ratio"].get<double>(), 3.0);
    EXPECT_EQ(r["direction"], "bullish");
  }
  // Sectors are plain names here, so the name is encoded for the query, where a space or an
  // ampersand would break it, and compared unencoded with the rows.
  const std::string sector = list.body["sectors"][0];
  const Reply one = get(backend, "/api/volume/scan?threshold=1.5&sector=" +
                                     httplib::detail::encode_query_param(sector));
  ASSERT_EQ(one.status, 200);
  for (const json& r : one.body["results"]) EXPECT_EQ(r["sector"], sector);

  const Reply trend = get(backend, "/api/volume/trend?days=5");
  ASSERT_EQ(trend.status, 200);
  ASSERT_EQ(trend.body["days"].size(), 5u);
  // The days run from the newest back, so the first one is the date of the default scan.
  EXPECT_EQ(trend.body["days"][0], get(backend, "/api/volume/scan").body["date"]);
  ASSERT_FALSE(trend.body["results"].empty());
  for (const json& r : trend.body["results"]) {
    EXPECT_GE(r["daysSeen"].get<int>(), 1);
    EXPECT_EQ(r["cells"].size(), 5u);
  }
  // Index 2 is the third newest day. Passing it as the date moves the end of the window back, and
  // the new list must begin with that day.
  const Reply earlier =
      get(backend, "/api/volume/trend?days=3&date=" + trend.body["days"][2].get<std::string>());
  EXPECT_EQ(earlier.body["days"][0], trend.body["days"][2]);

  // The symbol comes from the default scan, which uses the same threshold of 2, so its own
  // evaluation has to call it a spike.
  const std::string symbol = rowsSymbol(get(backend, "/api/volume/scan").body);
  const Reply snap = get(backend, "/api/volume/symbol/" + symbol + "?threshold=2");
  ASSERT_EQ(snap.status, 200);
  EXPECT_TRUE(snap.body["evaluation"]["isSpiking"].get<bool>());
  // Index 4 is the oldest of the five trend days. Starting there, with both ends included, the
  // series must hold exactly five entries.
  const Reply series = get(backend, "/api/volume/symbol/" + symbol +
                                        "/series?from=" + trend.body["days"][4].get<std::string>());
  ASSERT_EQ(series.status, 200);
  EXPECT_EQ(series.body["series"].size(), 5u);
  EXPECT_EQ(series.body["params"]["period"], 20);
}

TEST(SampleBackendVolume, TodaysListGrowsThroughTheSession) {
  test::SampleBackend closed({"--market", "closed"});
  // A replay one session second per second: moments after the bell hardly a trade has been made.
  test::SampleBackend open({"--market", "open", "--replay-speed", "1"});
  const std::string query = "/api/volume/today?threshold=1.5&period=20&minAvgVolume=10000";
  const Reply full = get(closed, query);
  ASSERT_EQ(full.status, 200);
  EXPECT_EQ(full.body["params"]["minAvgVolume"], 10000);
  // A floor of five rows gives the strict comparison with the early list something to be smaller
  // than.
  ASSERT_GE(full.body["results"].size(), 5u);
  for (const json& r : full.body["results"]) {
    EXPECT_GE(r["avgVolume"].get<double>(), 10000);
    EXPECT_EQ(r["date"], full.body["date"]);
  }
  const Reply early = get(open, query);
  ASSERT_EQ(early.status, 200);
  // Even this early the list is dated with the running session's day, as the market snapshot of
  // the same backend gives it.
  EXPECT_EQ(early.body["date"], get(open, "/api/market/snapshot").body["status"]["asOfDate"]);
  EXPECT_LT(early.body["results"].size(), full.body["results"].size());
}

TEST(SampleBackendVolume, RefusalsCarryTheCodesTheAppKnows) {
  test::SampleBackend backend({"--market", "closed"});
  // A null message means that only the status is checked, as for the two symbol lookups.
  struct Case {
    const char* path;
    int status;
    const char* message;
  } cases[] = {
      {"/api/volume/scan?timeframe=2D", 400, "invalid_timeframe"},
      {"/api/volume/scan?period=4", 400, "invalid_period"},
      {"/api/volume/scan?period=abc", 400, "invalid_period"},
      {"/api/volume/today?threshold=20.5", 400, "invalid_threshold"},
      {"/api/volume/scan?threshold=nan", 400, "invalid_threshold"},
      {"/api/volume/scan?direction=up", 400, "invalid_direction"},
      {"/api/volume/scan?sector=Nowhere", 400, "invalid_sector"},
      {"/api/volume/today?minAvgVolume=-1", 400, "invalid_min_avg_volume"},
      {"/api/volume/trend?days=21", 400, "invalid_days"},
      {"/api/volume/symbol/NOSUCH", 404, nullptr},
      {"/api/volume/symbol/AB%24C", 400, nullptr},
  };
  for (const Case& c : cases) {
    const Reply r = get(backend, c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    if (c.message) {
      EXPECT_EQ(r.body["message"], c.message) << c.path;
    }
  }
}

TEST(SampleBackendVolume, SpikeAlertIsKeptPerSignedInAccount) {
  test::SampleBackend backend({"--market", "closed"});
  const httplib::Headers alice = {{"Authorization", test::sampleBearer(backend, "alice")}};
  const httplib::Headers bob = {{"Authorization", test::sampleBearer(backend, "bob")}};
  const std::string path = "/api/alerts/volume-spike";
  // The lower-case "nabil" is deliberate: the saved list must come back in capitals and in the
  // same order.
  const std::string body =
      R"({"enabled": true, "multiplier": 3.0, "period": 10, "direction": "bullish",
          "mode": "selected", "symbols": ["nabil", "ADBL"]})";

  // Without a token, or with a forged one, nothing is read or written.
  EXPECT_EQ(call(backend, "GET", path).status, 401);
  EXPECT_EQ(call(backend, "PUT", path, {}, body).status, 401);
  EXPECT_EQ(
      call(backend, "PUT", path, {{"Authorization", "Bearer forged.token.here"}}, body).status,
      401);
  EXPECT_EQ(call(backend, "GET", path + "/options").status, 401);

  // A valid token with nothing saved yet gives 404, which sets this case apart from the 401 of a
  // missing or forged token.
  EXPECT_EQ(call(backend, "GET", path, alice).status, 404);
  const Reply put = call(backend, "PUT", path, alice, body);
  ASSERT_EQ(put.status, 200) << put.body.dump();
  const Reply got = call(backend, "GET", path, alice);
  ASSERT_EQ(got.status, 200);
  EXPECT_EQ(got.body["config"]["multiplier"], 3.0);
  EXPECT_EQ(got.body["config"]["symbols"], json({"NABIL", "ADBL"}));
  EXPECT_EQ(call(backend, "GET", path, bob).status, 404);
  EXPECT_EQ(call(backend, "PUT", path, alice, R"({"multiplier": 50})").status, 400);

  const Reply options = call(backend, "GET", path + "/options", alice);
  ASSERT_EQ(options.status, 200);
  EXPECT_EQ(options.body["presets"]["multiplier"], json({2.0, 3.0, 5.0}));
  EXPECT_EQ(options.body["bounds"]["period"]["default"], 20);

  // Bob's delete finds nothing of his own and must leave Alice's alert in place, which her own
  // delete then proves by answering 200.
  EXPECT_EQ(call(backend, "DELETE", path, bob).status, 404);
  EXPECT_EQ(call(backend, "DELETE", path, alice).status, 200);
  EXPECT_EQ(call(backend, "GET", path, alice).status, 404);
}

}  // namespace
}  // namespace veltaro
