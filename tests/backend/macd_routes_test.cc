// The sample backend's MACD filter: the list names what the app offers, every signal and quick
// scan finds stocks on days and weeks, filters narrow, a stock's reading agrees with its scan
// row and its history, and bad parameters are refused with the codes the app knows.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Status 0 and a null body stand for a request that got no response, so a later check of the
// status fails instead of passing by accident.
struct Reply {
  int status = 0;
  json body;
};

// Opens a new client for each call, so no connection is carried from one request to the next. The
// `false` passed to `parse` turns exceptions off: a body that is not JSON gives a discarded value,
// and the caller still sees the status.
Reply get(const test::SampleBackend& backend, const std::string& path) {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  auto res = client.Get(path.c_str());
  if (!res) return {};
  return {res->status, json::parse(res->body, nullptr, false)};
}

TEST(SampleBackendMacd, EverySignalAndQuickScanFindsStocks) {
  test::SampleBackend backend({"--market", "closed"});
  const Reply list = get(backend, "/api/macd/list");
  ASSERT_EQ(list.status, 200);
  // Whole objects are compared, so an extra or missing setting fails as surely as a wrong number.
  EXPECT_EQ(list.body["config"], (json{{"fast", 12}, {"slow", 26}, {"signal", 9}}));
  EXPECT_EQ(list.body["timeframes"], (json{"daily", "weekly", "monthly"}));
  ASSERT_EQ(list.body["signals"].size(), 6u);
  EXPECT_EQ(list.body["divergence"].size(), 5u);
  EXPECT_FALSE(list.body["sectors"].empty());

  // Every timeframe's scan is dated by the last session it counts, not by a week's first day.
  const json lastSession = get(backend, "/api/macd/scan?timeframe=daily").body["date"];
  // Checked before the date is used as a yardstick: if the reply lacked it, this would be null,
  // and null would equal the missing date of every later scan.
  ASSERT_TRUE(lastSession.is_string());
  const std::size_t universe = get(backend, "/api/stocks").body["stocks"].size();
  // The universe is the upper bound below. A signal the backend ignored, answering with every
  // stock, would fail the `EXPECT_LT`, which means little if the market is tiny.
  ASSERT_GT(universe, 100u);
  for (const json& option : list.body["signals"]) {
    const std::string key = option["key"];
    for (const char* timeframe : {"daily", "weekly"}) {
      const Reply scan = get(backend, "/api/macd/scan?signal=" + key + "&timeframe=" + timeframe);
      ASSERT_EQ(scan.status, 200) << key;
      const json& rows = scan.body["results"];
      EXPECT_GE(rows.size(), 3u) << key << " " << timeframe;
      EXPECT_LT(rows.size(), universe) << key << " " << timeframe;
      EXPECT_EQ(scan.body["date"], lastSession) << timeframe;
      for (const json& r : rows) {
        for (const char* field : {"symbol", "companyName", "sector"}) {
          EXPECT_TRUE(r[field].is_string()) << field;
        }
        for (const char* field : {"macd", "signal", "histogram"}) {
          EXPECT_TRUE(r[field].is_number()) << field;
        }
        const double macd = r["macd"], signal = r["signal"], hist = r["histogram"];
        // The tolerance is absolute. With a MACD of 1.2345 and a signal of 1.2000, a histogram of
        // 0.0346 passes and 0.0348 does not.
        EXPECT_NEAR(hist, macd - signal, 0.0002) << r.dump();
        // A key other than the four tested from here on gets the shared checks only. The
        // comparisons are strict, so a MACD of exactly zero belongs to neither side.
        if (key == "above_zero") {
          EXPECT_GT(macd, 0);
        }
        if (key == "below_zero") {
          EXPECT_LT(macd, 0);
        }
        // The histogram is the MACD less its signal line, so a positive one means the MACD now
        // stands above the line, as it must after a bullish crossover.
        if (key == "bullish_crossover") {
          EXPECT_GT(hist, 0);
        }
        if (key == "bearish_crossover") {
          EXPECT_LT(hist, 0);
        }
      }
    }
  }
  // The quick scan "Reversal watch" asks for bullish crossovers with a bullish divergence.
  const Reply reversal =
      get(backend, "/api/macd/scan?signal=bullish_crossover&timeframe=daily&divergence=" +
                       std::string("bullish_divergence"));
  ASSERT_EQ(reversal.status, 200);
  // Without a row the loop below would check nothing and still pass.
  EXPECT_GE(reversal.body["results"].size(), 1u);
  for (const json& r : reversal.body["results"]) EXPECT_EQ(r["divergence"], "bullish_divergence");
}

TEST(SampleBackendMacd, FiltersReadingsAndRefusals) {
  // The closed market stays at the end of a finished session, so figures from separate requests
  // can be compared with each other.
  test::SampleBackend backend({"--market", "closed"});
  const Reply all = get(backend, "/api/macd/scan?signal=above_zero&timeframe=daily");
  const Reply banks =
      get(backend, "/api/macd/scan?signal=above_zero&timeframe=daily&sector=Commercial%20Banks");
  ASSERT_EQ(banks.status, 200);
  // Strictly fewer rows than the unfiltered scan shows that the sector was applied; at least one
  // row keeps the loop over sectors from being empty.
  EXPECT_LT(banks.body["results"].size(), all.body["results"].size());
  EXPECT_GE(banks.body["results"].size(), 1u);
  for (const json& r : banks.body["results"]) EXPECT_EQ(r["sector"], "Commercial Banks");

  // A stock's reading and its history's last point agree with its scan row.
  const json row = all.body["results"][0];
  const std::string symbol = row["symbol"];
  const Reply snap = get(backend, "/api/macd/symbol/" + symbol + "?timeframe=daily");
  ASSERT_EQ(snap.status, 200);
  EXPECT_EQ(snap.body["symbol"], symbol);
  EXPECT_EQ(snap.body["timeframe"], "daily");
  EXPECT_DOUBLE_EQ(snap.body["macd"].get<double>(), row["macd"].get<double>());
  // The symbol was taken from the above_zero scan, so its own reading must raise the same flag.
  EXPECT_TRUE(snap.body["signals"]["above_zero"].get<bool>());
  EXPECT_EQ(snap.body["signals"].size(), 6u);
  const Reply series =
      get(backend, "/api/macd/symbol/" + symbol + "/series?timeframe=daily&from=2026-09-01");
  ASSERT_EQ(series.status, 200);
  ASSERT_FALSE(series.body["series"].empty());
  // Only the newest point of the history is compared, and within 0.0002, where the single reading
  // above must match the scan row to double precision.
  EXPECT_NEAR(series.body["series"].back()["macd"].get<double>(), row["macd"].get<double>(),
              0.0002);

  struct Case {
    const char* path;
    int status;
    const char* code;
  } refused[] = {
      {"/api/macd/scan?signal=golden", 400, "invalid_signal"},
      {"/api/macd/scan?signal=above_zero&timeframe=hourly", 400, "invalid_timeframe"},
      {"/api/macd/scan?signal=above_zero&divergence=sideways", 400, "invalid_divergence"},
      {"/api/macd/symbol/", 400, "missing_symbol"},
      {"/api/macd/symbol/NOSUCH", 404, "NOSUCH"},
  };
  for (const Case& c : refused) {
    const Reply r = get(backend, c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    // The code is looked for anywhere in the reply's text, not in a named field. That lets the
    // last row look for the unknown symbol itself.
    EXPECT_NE(r.body.dump().find(c.code), std::string::npos) << c.path << r.body.dump();
  }
}

}  // namespace
}  // namespace veltaro
