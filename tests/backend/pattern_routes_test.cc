// The sample backend's candlestick patterns: the catalogue, today's hits grouped by pattern with
// every bias among them, a scan narrowed by bias, one stock's history, the live session's forming
// bar, and the refusals the app shows as sent.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// The default values describe a request without any response, which no expected status below
// matches.
struct Reply {
  int status = 0;
  json body;
};

// A reply that is not JSON does not throw here but leaves a discarded body, so the status can
// still be checked first.
Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

TEST(SampleBackendPatterns, TodayCatalogueScanAndHistory) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply list = get(backend, "/api/patterns/live/list");
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["patterns"].size(), 17u);
  for (const json& p : list.body["patterns"]) {
    for (const char* key : {"key", "name", "bias", "description", "candles"}) {
      EXPECT_TRUE(p.contains(key)) << key;
    }
  }

  const Reply today = get(backend, "/api/patterns/today");
  ASSERT_EQ(today.status, 200);
  EXPECT_FALSE(today.body["live"].get<bool>());
  EXPECT_TRUE(today.body["date"].is_string());
  std::set<std::string> biases, symbols;
  // Counts rows, while `symbols` counts distinct stocks. One stock can show several patterns:
  // three rows over two stocks give 3 hits and 2 symbols, hence the comparison after the loop.
  std::size_t hits = 0;
  std::string someKey, someSymbol;
  for (const auto& [key, group] : today.body["byPattern"].items()) {
    for (const json& h : group) {
      ++hits;
      biases.insert(h["bias"].get<std::string>());
      symbols.insert(h["symbol"].get<std::string>());
      EXPECT_EQ(h["date"], today.body["date"]);
      EXPECT_LE(h["low"].get<double>(), h["high"].get<double>());
      EXPECT_GE(h["strength"].get<double>(), 0);
      EXPECT_LE(h["strength"].get<double>(), 100);
      for (const char* k : {"companyName", "sector", "close", "changePercent", "factors",
                            "volumeRatio", "volumeConfirmed", "rangePosition", "atExtreme",
                            "priorTrendPct", "open", "imageUrl", "description"}) {
        EXPECT_TRUE(h.contains(k)) << k;
      }
      // Overwritten on each pass, so the last hit remains. Key and symbol come from the same row,
      // which is why the scan and the history further down must both find something.
      someKey = key;
      someSymbol = h["symbol"];
    }
  }
  // The defaults find a realistic share of the market, with every bias the filter offers.
  EXPECT_GE(symbols.size(), 10u);
  EXPECT_LE(symbols.size(), 250u);
  // Sets are compared whole: a missing bias fails, and so does an unexpected fourth one.
  EXPECT_EQ(biases, (std::set<std::string>{"bullish", "bearish", "indecision"}));
  EXPECT_GE(hits, symbols.size());

  const Reply scan = get(backend, "/api/patterns/scan?pattern=" + someKey);
  ASSERT_EQ(scan.status, 200);
  EXPECT_EQ(scan.body["pattern"], someKey);
  ASSERT_FALSE(scan.body["stocks"].empty());
  const std::string bias = scan.body["stocks"][0]["bias"];
  // The bias is read from the first row only, yet filtering by it must keep the full count. The
  // test thus requires every stock under this pattern to share one bias.
  EXPECT_EQ(
      get(backend, "/api/patterns/scan?pattern=" + someKey + "&bias=" + bias).body["stocks"].size(),
      scan.body["stocks"].size());
  // For an indecision pattern this picks bullish, which is still a different bias and must give an
  // empty list.
  const std::string other = bias == "bullish" ? "bearish" : "bullish";
  EXPECT_TRUE(get(backend, "/api/patterns/scan?pattern=" + someKey + "&bias=" + other)
                  .body["stocks"]
                  .empty());

  const Reply history = get(backend, "/api/patterns/symbol/" + someSymbol);
  ASSERT_EQ(history.status, 200);
  EXPECT_EQ(history.body["symbol"], someSymbol);
  ASSERT_FALSE(history.body["patterns"].empty());
  EXPECT_TRUE(history.body["patterns"][0].contains("pattern"));
  // The stock had a hit in today's list, so the first entry carrying that date shows that the
  // history starts with the newest.
  EXPECT_EQ(history.body["patterns"][0]["date"], today.body["date"]);

  struct Refusal {
    std::string path;
    int status;
  };
  // An absent, unknown or empty parameter is a 400, while a well-formed symbol that no stock has
  // is a 404. Each must carry a message, since the app shows it as sent.
  for (const Refusal& r :
       {Refusal{"/api/patterns/scan", 400}, Refusal{"/api/patterns/scan?pattern=sideways", 400},
        Refusal{"/api/patterns/scan?pattern=doji&bias=up", 400},
        Refusal{"/api/patterns/symbol/", 400}, Refusal{"/api/patterns/symbol/NOPE", 404}}) {
    const Reply refused = get(backend, r.path);
    EXPECT_EQ(refused.status, r.status) << r.path;
    EXPECT_TRUE(refused.body["message"].is_string()) << r.path;
  }
}

TEST(SampleBackendPatterns, LiveTodayCountsTheFormingBar) {
  // At speed 1 the four-hour session advances one second per second, so it cannot reach its end
  // while the requests run.
  test::SampleBackend backend({"--market", "open", "--replay-speed", "1"});
  const Reply live = get(backend, "/api/patterns/live/today");
  ASSERT_EQ(live.status, 200);
  EXPECT_TRUE(live.body["live"].get<bool>());
  EXPECT_TRUE(live.body["forming"].get<bool>());
  EXPECT_TRUE(live.body["fetchedAt"].is_string());
  const double progress = live.body["sessionProgress"];
  EXPECT_GE(progress, 0);
  // Strictly below 1, because a bar still forming belongs to a session that has not finished.
  EXPECT_LT(progress, 1);
  const Reply settled = get(backend, "/api/patterns/today");
  // The settled list leaves the running session out and is dated by an earlier one, so the two
  // dates must differ even though both were asked for at nearly the same moment.
  EXPECT_NE(settled.body["date"], live.body["date"]);
  EXPECT_FALSE(settled.body["forming"].get<bool>());
}

}  // namespace
}  // namespace veltaro
