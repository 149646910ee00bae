// The sample backend program answering its REST routes and callable functions.
#include <gtest/gtest.h>

#include <httplib.h>
#include <tuple>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "app/core/platform/cloud/id_token.h"
#include "tests/backend/raw_connection.h"
#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Wall-clock time in whole seconds since the Unix epoch. It has to be the system clock, since a
// steady clock counts from an arbitrary point and could not serve as a token's issue time.
int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An Authorization header with an ID token made the way the app's embedded accounts make theirs.
std::string bearer(const std::string& key, const std::string& uid,
                   const std::string& issuer = "veltaro-embedded",
                   int64_t issuedAt = nowSeconds()) {
  id_token::Subject subject;
  subject.uid = uid;
  subject.email = uid + "@example.com";
  subject.signInProvider = "password";
  return "Bearer " + id_token::mint(key, issuer, subject, issuedAt).token;
}

// A status of 0 stands for a request that got no HTTP response. The body is null then, and a
// discarded JSON value when the reply's text could not be parsed.
struct Reply {
  int status = 0;
  json body;
};

// Sends one request on a connection of its own, with any method the routes take. An empty
// authorization leaves the header out altogether, which is how the tests ask as someone who is not
// signed in. The body goes out with POST, PUT and PATCH only; GET and DELETE ignore it.
Reply send(const test::SampleBackend& backend, const std::string& method, const std::string& path,
           const std::string& authorization = "", const std::string& body = "") {
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  httplib::Headers headers;
  if (!authorization.empty()) headers.emplace("Authorization", authorization);
  // DELETE is the last branch without a test of its own, so a misspelt method name would be sent
  // as a DELETE.
  httplib::Result res =
      method == "GET"     ? client.Get(path.c_str(), headers)
      : method == "POST"  ? client.Post(path.c_str(), headers, body, "application/json")
      : method == "PUT"   ? client.Put(path.c_str(), headers, body, "application/json")
      : method == "PATCH" ? client.Patch(path.c_str(), headers, body, "application/json")
                          : client.Delete(path.c_str(), headers);
  if (!res) return {};
  // Parsing without exceptions matters for replies that have no body, such as the 204 of a deleted
  // alert: the body becomes a discarded value and the status can still be checked.
  return {res->status, json::parse(res->body, nullptr, false)};
}

// The tests of this fixture share one backend, and what they save in it outlives the test that
// saved it. Tests that write therefore sign in under uids of their own, such as "deep" or
// "journal-user"; a new test that reuses one of them would upset the exact counts expected there.
class SampleBackendRest : public ::testing::Test {
 protected:
  // The constructor's exception is caught here and its text kept, leaving the pointer null. SetUp
  // then reports that text in each test.
  static void SetUpTestSuite() {
    try {
      backend = new test::SampleBackend({"--market", "closed"});
    } catch (const std::exception& e) {
      startError = e.what();
    }
  }
  static void TearDownTestSuite() {
    delete backend;
    backend = nullptr;
  }
  // A failed start fails every test (a failure in SetUpTestSuite alone would count as a skip).
  void SetUp() override { ASSERT_NE(backend, nullptr) << startError; }

  // A GET without a sign-in, for the public routes. Unlike send it leaves httplib's read timeout
  // as it is.
  static Reply get(const std::string& path) {
    httplib::Client client(backend->host(), backend->port());
    auto res = client.Get(path.c_str());
    if (!res) return {};
    return {res->status, json::parse(res->body, nullptr, false)};
  }

  // A callable function's POST, signed in as the app's user would be.
  static Reply post(const std::string& path, const std::string& body) {
    // The token belongs to a fixed account, "caller", and is minted for each call. Tests of
    // refused tokens use send instead, where they choose the header themselves.
    return send(*backend, "POST", path, bearer(backend->idTokenKey(), "caller"), body);
  }

  static test::SampleBackend* backend;
  static std::string startError;
};
test::SampleBackend* SampleBackendRest::backend = nullptr;
std::string SampleBackendRest::startError;

TEST_F(SampleBackendRest, StartsOnAFreeLocalPort) {
  EXPECT_EQ(backend->host(), "127.0.0.1");
  EXPECT_GT(backend->port(), 0);
  EXPECT_EQ(backend->baseUrl(), "http://127.0.0.1:" + std::to_string(backend->port()));
  EXPECT_EQ(get("/healthz").body["status"], "ok");
}

// A busy client asks on one connection again and again (httplib's own limit ends it after five
// requests, and the client must connect anew).
TEST_F(SampleBackendRest, KeepsAConnectionForManyRequests) {
  // A raw socket is needed here because an httplib client would quietly reconnect after a close,
  // and the test would pass without one lasting connection.
  test::RawConnection raw(backend->host(), backend->port());
  ASSERT_TRUE(raw.ok());
  // Well above the library's limit of five, so a backend running with that default fails at an
  // early request.
  constexpr int kRequests = 20;
  for (int i = 1; i <= kRequests; ++i) {
    ASSERT_TRUE(raw.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")) << "request " << i;
    // The text holds everything received so far on this connection, earlier replies included, so
    // request i is answered once the health body occurs i times. After the third request, for
    // example, two occurrences are not yet enough.
    const auto replies = [i](const std::string& text) {
      int n = 0;
      for (size_t at = text.find("{\"status\":\"ok\"}"); at != std::string::npos;
           at = text.find("{\"status\":\"ok\"}", at + 1)) {
        ++n;
      }
      return n >= i;
    };
    ASSERT_TRUE(raw.readUntil(replies)) << "request " << i;
    ASSERT_FALSE(raw.peerClosed()) << "closed after request " << i;
  }
  // A server that is about to hang up announces it in this header, so its absence shows that none
  // of the 20 replies was meant to be the last.
  EXPECT_EQ(raw.received().find("Connection: close"), std::string::npos);
}

// Replies are compressed with gzip whatever else the client takes: never with brotli, which the
// server library writes at its slowest quality.
TEST_F(SampleBackendRest, CompressesRepliesWithGzipOnly) {
  // The second column is the Content-Encoding expected back, where an empty text means a plain
  // reply. A client that takes brotli alone therefore gets no compression at all, rather than the
  // one encoding it asked for.
  const struct {
    const char* accepted;
    const char* encoding;
  } cases[] = {{"deflate, gzip, br, zstd", "gzip"}, {"br", ""}, {"gzip", "gzip"}, {"", ""}};
  for (const auto& c : cases) {
    httplib::Client client(backend->host(), backend->port());
    // Leaves the body as it came over the wire; the test looks only at the header that names the
    // encoding.
    client.set_decompress(false);
    httplib::Headers headers;
    // The last case must send no Accept-Encoding header from here, which differs from sending one
    // with an empty value.
    if (*c.accepted != 0) headers.emplace("Accept-Encoding", c.accepted);
    auto res = client.Get("/api/stocks", headers);
    ASSERT_TRUE(res) << c.accepted;
    EXPECT_EQ(res->status, 200) << c.accepted;
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding) << c.accepted;
  }
}

TEST_F(SampleBackendRest, ListsEveryStockWithTheFieldsTheAppReads) {
  const Reply r = get("/api/stocks");
  ASSERT_EQ(r.status, 200);
  const json& stocks = r.body["stocks"];
  ASSERT_TRUE(stocks.is_array());
  EXPECT_GE(stocks.size(), 200u);
  std::set<std::string> symbols;
  for (const json& s : stocks) {
    symbols.insert(s["symbol"].get<std::string>());
    for (const char* key : {"securityId", "subIndexId", "sectorId"}) {
      EXPECT_TRUE(s[key].is_number_integer()) << key;
    }
    for (const char* key : {"lastTradedPrice", "previousClose", "change", "percentageChange",
                            "openPrice", "highPrice", "lowPrice", "totalTradeValue",
                            "fiftyTwoWeekHigh", "fiftyTwoWeekLow", "closePrice"}) {
      EXPECT_TRUE(s[key].is_number()) << key;
    }
    for (const char* key : {"companyName", "sectorName", "status", "instrumentType"}) {
      EXPECT_TRUE(s[key].is_string()) << key;
    }
    // The tolerance admits a change rounded to two decimals, which may be off by 0.005, but not
    // one that is off by a full 0.01.
    EXPECT_NEAR(s["change"].get<double>(),
                s["lastTradedPrice"].get<double>() - s["previousClose"].get<double>(), 0.006);
  }
  // The set drops repeats, so equal sizes prove that no symbol is listed twice.
  EXPECT_EQ(symbols.size(), stocks.size());

  // A row's dividend percent is its latest dividend's total, as the stock's detail lists it; a
  // company that pays none has no dividend percent.
  std::size_t paying = 0;
  for (const json& s : stocks) {
    // The key is missing for a company that pays nothing. It must be tested first, because reading
    // a missing key through a const json reference is not allowed.
    if (!s.contains("dividendPercent")) continue;
    ++paying;
    const Reply detail = get("/api/stocks/" + s["symbol"].get<std::string>() + "/detail");
    ASSERT_EQ(detail.status, 200);
    ASSERT_FALSE(detail.body["recentDividends"].empty()) << s["symbol"];
    EXPECT_EQ(s["dividendPercent"], detail.body["recentDividends"][0]["totalDividendPct"]);
    // Each paying stock costs a further request for its detail, so three samples are enough. The
    // check after the loop makes sure that three were really found and the comparison did not pass
    // for lack of dividends.
    if (paying == 3) break;
  }
  EXPECT_EQ(paying, 3u);

  const std::string first = stocks[0]["symbol"];
  std::string lower = first;
  // tolower is defined only for values that fit an unsigned char, so the cast is needed where
  // plain char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const Reply one = get("/api/stocks/" + lower);
  ASSERT_EQ(one.status, 200);
  // The path held the symbol in lower case and the answer carries the listed spelling, so the
  // lookup ignores case.
  EXPECT_EQ(one.body["stock"]["symbol"], first);
  EXPECT_EQ(one.body["stock"], stocks[0]);  // the market is closed: the figures stand still
}

TEST_F(SampleBackendRest, GivesIndicesSectorsAndTheSnapshot) {
  const Reply r = get("/api/indices");
  ASSERT_EQ(r.status, 200);
  ASSERT_GE(r.body["top"].size(), 1u);
  EXPECT_EQ(r.body["top"][0]["index"], "NEPSE Index");
  // Its short key, by which a workspace chart pane of "NEPSE" finds its price.
  EXPECT_EQ(r.body["top"][0]["key"], "NEPSE");
  EXPECT_FALSE(r.body["top"][1].contains("key"));
  EXPECT_EQ(r.body["sectors"].size(), 13u);
  for (const json& index : r.body["top"]) {
    EXPECT_TRUE(index["close"].is_number());
    EXPECT_TRUE(index["open"].is_number());
    EXPECT_TRUE(index["id"].is_number_integer());
  }
  // Collected into a set because only membership counts, not order. 51 is also the subIndexId by
  // which the rankings test recognises its banking stocks.
  std::set<int> sectorIds;
  for (const json& sector : r.body["sectors"]) sectorIds.insert(sector["id"].get<int>());
  EXPECT_TRUE(sectorIds.count(51) && sectorIds.count(64) && sectorIds.count(66));

  const Reply snapshot = get("/api/market/snapshot");
  ASSERT_EQ(snapshot.status, 200);
  EXPECT_EQ(snapshot.body["status"]["state"], "closed");
  const json& totals = snapshot.body["summary"]["summary"];
  // The totals are the sums over the stock list.
  double turnover = 0;
  int64_t advance = 0;
  const Reply list = get("/api/stocks");
  for (const json& s : list.body["stocks"]) {
    turnover += s["totalTradeValue"].get<double>();
    // A stock counts as advancing only if it traded and its change is above zero. A gain without
    // trades is left out, and so is an unchanged price.
    if (s["totalTrades"].get<int64_t>() > 0 && s["change"].get<double>() > 0) ++advance;
  }
  // The snapshot and the list come from two requests and can agree only because the market is
  // closed. The tolerance of 1.0 covers rounding in a sum over hundreds of stocks.
  EXPECT_NEAR(totals["totalTurnover"].get<double>(), turnover, 1.0);
  EXPECT_EQ(totals["advance"].get<int64_t>(), advance);
  EXPECT_EQ(snapshot.body["summary"]["asOfDate"], snapshot.body["status"]["asOfDate"]);
  EXPECT_TRUE(snapshot.body["summary"]["fetchedAt"].get<std::string>().ends_with("+05:45"));
}

TEST_F(SampleBackendRest, ChartsAnIndexByKeyAndRange) {
  // The closed session minute by minute, in seconds since the epoch, ending at the close.
  const Reply day = get("/api/indices/nepse/chart?range=1D");
  ASSERT_EQ(day.status, 200);
  const json& points = day.body["points"];
  // The session from 11:00 to 15:00 has 240 minutes, and with both ends included that makes 241
  // points.
  ASSERT_EQ(points.size(), 241u);
  EXPECT_EQ(points[1]["ts"].get<int64_t>() - points[0]["ts"].get<int64_t>(), 60);
  const double close = get("/api/indices").body["top"][0]["close"].get<double>();
  EXPECT_NEAR(points.back()["close"].get<double>(), close, 0.01);

  // One close per session, stamped in Nepal time; the name's key form finds the same index.
  const Reply month = get("/api/indices/nepse_index/chart?range=1M");
  ASSERT_EQ(month.status, 200);
  // The longer ranges are counted in sessions, 21 for a month and 250 for a year, not in calendar
  // days. Their "ts" is text with the Nepal offset, where the 1D range gives whole seconds.
  ASSERT_EQ(month.body["points"].size(), 21u);
  EXPECT_TRUE(month.body["points"][0]["ts"].get<std::string>().ends_with("+05:45"));
  EXPECT_EQ(get("/api/indices/banking_subindex/chart?range=1Y").body["points"].size(), 250u);

  EXPECT_EQ(get("/api/indices/nosuch/chart").status, 404);
  // The index is known here and the range is not, hence 400 instead of the 404 for an unknown
  // index.
  EXPECT_EQ(get("/api/indices/nepse/chart?range=2D").status, 400);
}

TEST_F(SampleBackendRest, PagesPriceHistoryNewestFirst) {
  const std::string symbol = get("/api/stocks").body["stocks"][3]["symbol"];
  const Reply first = get("/api/price-history/by-symbol/" + symbol + "?page=1&size=30");
  ASSERT_EQ(first.status, 200);
  const json& rows = first.body["content"];
  ASSERT_EQ(rows.size(), 30u);
  for (size_t i = 1; i < rows.size(); ++i) {
    // The dates are compared as text, and strictly, so a day that appears twice fails as well as
    // one out of order.
    EXPECT_GT(rows[i - 1]["date"].get<std::string>(), rows[i]["date"].get<std::string>());
    // Rows run from new to old, so the row before is the later session: for i = 1, the newest
    // row's previous close must be the close of the row below it. A gap in the sessions would
    // break this chain.
    EXPECT_EQ(rows[i - 1]["previousClose"], rows[i]["close"]);
  }
  const json& pagination = first.body["pagination"];
  const int64_t totalPages = pagination["totalPages"];
  EXPECT_EQ(pagination["currentPage"], 1);
  // The last page may be partly filled, so it holds between 1 and 30 rows. The page size must
  // match the first request's, because the total number of pages was worked out for 30 rows a
  // page.
  const Reply last =
      get("/api/price-history/by-symbol/" + symbol + "?size=30&page=" + std::to_string(totalPages));
  EXPECT_GE(last.body["content"].size(), 1u);
  EXPECT_LE(last.body["content"].size(), 30u);
  // One page past the end has no rows. Page 0, by contrast, is refused as a bad parameter in the
  // test of bad requests.
  EXPECT_EQ(get("/api/price-history/by-symbol/" + symbol +
                "?size=30&page=" + std::to_string(totalPages + 1))
                .body["content"]
                .size(),
            0u);

  const Reply market = get("/api/price-history?page=1&size=30");
  ASSERT_EQ(market.status, 200);
  EXPECT_EQ(market.body["content"].size(), 30u);
  // The market-wide history starts at the same latest session as the single stock's history.
  EXPECT_EQ(market.body["content"][0]["date"], rows[0]["date"]);
}

TEST_F(SampleBackendRest, RanksStocksByTypeRangeAndSector) {
  const Reply gainers = get("/api/market/rankings/gainers?range=1W&limit=100&sector=banking");
  ASSERT_EQ(gainers.status, 200);
  std::set<std::string> banks;
  const Reply list = get("/api/stocks");
  for (const json& s : list.body["stocks"]) {
    if (s["subIndexId"] == 51) banks.insert(s["symbol"].get<std::string>());
  }
  // A ceiling that no real percentage reaches, so the first entry passes; after that each entry's
  // change is the ceiling for the next. Ties are allowed.
  double previous = 1e9;
  for (const json& e : gainers.body["entries"]) {
    EXPECT_TRUE(banks.count(e["symbol"].get<std::string>())) << e["symbol"];
    EXPECT_GT(e["percentChange"].get<double>(), 0);
    EXPECT_LE(e["percentChange"].get<double>(), previous);
    previous = e["percentChange"];
  }
  const Reply turnover = get("/api/market/rankings/turnover?range=1D&limit=5");
  ASSERT_EQ(turnover.body["entries"].size(), 5u);
  for (const char* key : {"symbol", "companyName", "ltp", "change", "percentChange", "volume",
                          "turnover", "transactions"}) {
    EXPECT_TRUE(turnover.body["entries"][0].contains(key)) << key;
  }
  // Compares the first entry with the fifth, which is the whole list under limit=5, to catch a
  // ranking sorted the wrong way round.
  EXPECT_GE(turnover.body["entries"][0]["turnover"], turnover.body["entries"][4]["turnover"]);
}

TEST_F(SampleBackendRest, ServesUdfBars) {
  const std::string symbol = get("/api/stocks").body["stocks"][0]["symbol"];
  const Reply daily =
      get("/udf/history?symbol=" + symbol + "&resolution=D&from=0&to=99999999999&countback=40");
  ASSERT_EQ(daily.status, 200);
  EXPECT_EQ(daily.body["s"], "ok");
  const json& t = daily.body["t"];
  // The range from 0 to a moment far in the future covers the full history, so it is countback
  // that cuts the result down to 40 bars.
  ASSERT_EQ(t.size(), 40u);
  for (const char* key : {"o", "h", "l", "c", "v"}) EXPECT_EQ(daily.body[key].size(), 40u);
  // Bars run from old to new, the opposite of the price history's order, and no time may repeat.
  for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1], t[i]);
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_GE(daily.body["h"][i], daily.body["c"][i]);
    EXPECT_LE(daily.body["l"][i], daily.body["o"][i]);
  }

  const Reply weekly =
      get("/udf/history?symbol=" + symbol + "&resolution=W&to=99999999999&countback=10");
  EXPECT_EQ(weekly.body["t"].size(), 10u);

  // The last session's five-minute bars lie between 11:00 and 15:00 Nepal time of its day.
  const Reply intraday =
      get("/udf/history?symbol=" + symbol + "&resolution=5&from=0&to=99999999999");
  ASSERT_EQ(intraday.body["s"], "ok");
  const int64_t lastDay = t.back().get<int64_t>();
  for (const json& start : intraday.body["t"]) {
    // 20700 seconds are Nepal's 5 hours 45 minutes ahead of UTC. A bar at 11:00 Nepal time starts
    // at 05:15 UTC, 18900 seconds into the day; 18900 + 20700 = 39600, which is 11 * 3600. This
    // works because the daily bar's time is its date at midnight UTC.
    const int64_t nepal = start.get<int64_t>() + 20700 - lastDay;
    EXPECT_GE(nepal, 11 * 3600);
    // The close itself is excluded: the last five-minute bar of a session starts at 14:55.
    EXPECT_LT(nepal, 15 * 3600);
    EXPECT_EQ(start.get<int64_t>() % 300, 0);
  }
  // A span that ends in 1970 holds no bars. That is a regular answer with its own state, not an
  // error.
  EXPECT_EQ(get("/udf/history?symbol=" + symbol + "&resolution=D&from=0&to=1000").body["s"],
            "no_data");
}

TEST_F(SampleBackendRest, ServesChartBarsSignalsAndIndicatorSeries) {
  const std::string symbol = get("/api/stocks").body["stocks"][0]["symbol"];
  const Reply chart = get("/api/stocks/" + symbol + "/chart?timeframe=1D&limit=60");
  ASSERT_EQ(chart.status, 200);
  EXPECT_EQ(chart.body["symbol"], symbol);
  const json& points = chart.body["points"];
  ASSERT_EQ(points.size(), 60u);
  for (size_t i = 1; i < points.size(); ++i) {
    EXPECT_LT(points[i - 1]["date"].get<std::string>(), points[i]["date"].get<std::string>());
    EXPECT_GE(points[i]["high"], points[i]["close"]);
  }
  // Of the points 0 to 59, those from 50 on make ten bars, so the ten expected below show that
  // "from" includes its own day. The weekly and RSI requests use the same date.
  const std::string from = points[50]["date"];
  EXPECT_EQ(get("/api/stocks/" + symbol + "/chart?timeframe=1D&from=" + from).body["points"].size(),
            10u);
  const Reply weekly = get("/api/stocks/" + symbol + "/chart?timeframe=1W&from=" + from);
  // Ten sessions at five a week touch two or three weeks; the bound of four leaves room for a week
  // cut short.
  EXPECT_LE(weekly.body["points"].size(), 4u);
  const Reply refused = get("/api/stocks/" + symbol + "/chart?timeframe=2H");
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body["message"], "invalid_timeframe");

  const Reply signals = get("/api/signals/" + symbol);
  ASSERT_EQ(signals.status, 200);
  for (const char* key : {"bollinger", "emaSma", "pivot", "fibonacci", "sr", "channel", "trend",
                          "strongTrend", "consolidation", "pva", "dow"}) {
    EXPECT_TRUE(signals.body[key].is_object()) << key;
  }
  EXPECT_LT(signals.body["bollinger"]["lower"], signals.body["bollinger"]["upper"]);
  // The strong trend counts its current runs of swings, as its latest swings show them.
  for (const auto& [side, rising, falling] : {std::tuple{"highRun", "risingHighs", "fallingHighs"},
                                              std::tuple{"lowRun", "risingLows", "fallingLows"}}) {
    const json& strong = signals.body["strongTrend"];
    const json& swings = strong[side];
    ASSERT_TRUE(strong[rising].is_number_integer()) << rising;
    ASSERT_TRUE(strong[falling].is_number_integer()) << falling;
    // With fewer than two swings there is nothing to compare, but the run counts above must be
    // integers even then.
    if (swings.size() < 2) continue;
    // The swings are stored from old to new, so the last two are the latest.
    const double now = swings[swings.size() - 1]["price"],
                 before = swings[swings.size() - 2]["price"];
    // With highs of 500 and then 520, the rising count must be above zero and the falling count
    // must not. Two equal swings end both runs, so neither count may be positive.
    EXPECT_EQ(strong[rising].get<int>() > 0, now > before) << side;
    EXPECT_EQ(strong[falling].get<int>() > 0, now < before) << side;
  }

  const Reply rsi =
      get("/api/rsi/symbol/" + symbol + "/series?period=14&timeframe=daily&from=" + from);
  ASSERT_EQ(rsi.status, 200);
  // Ten points come back for ten days although the period is 14, and each must hold a number: a
  // null would sort below 0 and fail the range check. The values therefore have to be computed
  // from bars before "from", with the cut made afterwards.
  ASSERT_EQ(rsi.body["series"].size(), 10u);
  for (const json& p : rsi.body["series"]) {
    EXPECT_GE(p["rsi"], 0);
    EXPECT_LE(p["rsi"], 100);
  }
  const Reply ema =
      get("/api/ema/symbol/" + symbol + "/series?indicator=ema&fast=9&slow=21&timeframe=1D");
  ASSERT_EQ(ema.status, 200);
  EXPECT_TRUE(ema.body["series"][0]["slow"].is_null());  // not enough bars yet
  EXPECT_TRUE(ema.body["series"].back()["slow"].is_number());
  // A fast period of 30 against a slow one of 9 is turned down by name, so the app can tell the
  // user which rule was broken.
  EXPECT_EQ(get("/api/ema/symbol/" + symbol + "/series?fast=30&slow=9").body["message"],
            "fast_must_be_less_than_slow");
  const Reply macd = get("/api/macd/symbol/" + symbol + "/series?timeframe=weekly");
  ASSERT_EQ(macd.status, 200);
  const json& last = macd.body["series"].back();
  // The histogram is the distance between the two lines; the tolerance allows for the three values
  // being rounded separately.
  EXPECT_NEAR(last["histogram"].get<double>(),
              last["macd"].get<double>() - last["signal"].get<double>(), 1e-3);
  EXPECT_EQ(get("/api/signals/NOSUCH").status, 404);
}

TEST_F(SampleBackendRest, ServesIndexBarsByIndexKey) {
  // The index keys the app sends: "NEPSE" and a sector's name written together or with blanks.
  const Reply daily = get("/udf/history?symbol=NEPSE&resolution=D&to=99999999999&countback=40");
  ASSERT_EQ(daily.status, 200);
  ASSERT_EQ(daily.body["s"], "ok");
  ASSERT_EQ(daily.body["t"].size(), 40u);
  for (size_t i = 0; i < 40; ++i) {
    EXPECT_GE(daily.body["h"][i], daily.body["c"][i]);
    EXPECT_LE(daily.body["l"][i], daily.body["o"][i]);
    EXPECT_GT(daily.body["c"][i], 0);
  }
  // The last daily close is the index's current value.
  const json top = get("/api/indices").body["top"];
  for (const json& index : top) {
    if (index["index"] == "NEPSE Index") {
      // Equality to within a few units in the last place: the chart's last close and the index
      // list must show the same figure, not two that were rounded differently. The closed market
      // keeps it still between the requests.
      EXPECT_DOUBLE_EQ(daily.body["c"].back().get<double>(), index["currentValue"].get<double>());
    }
  }
  const Reply intraday = get("/udf/history?symbol=NEPSE&resolution=5&from=0&to=99999999999");
  ASSERT_EQ(intraday.body["s"], "ok");
  for (const json& start : intraday.body["t"]) EXPECT_EQ(start.get<int64_t>() % 300, 0);
  // %20 is the blank of the sector's name, encoded for the query.
  EXPECT_EQ(get("/udf/history?symbol=BANKING%20SUBINDEX&resolution=W&to=99999999999").body["s"],
            "ok");
  EXPECT_EQ(get("/udf/history?symbol=NOSUCHINDEX&resolution=D").status, 404);
}

TEST_F(SampleBackendRest, PagesTheNotificationInbox) {
  std::set<std::string> ids;
  std::set<std::string> types;
  std::string cursor;
  int pages = 0;
  do {
    // The first request has no cursor, and each later one passes on the cursor of the page before.
    // No sign-in is sent, so this is the inbox as anyone sees it.
    const Reply r = get("/api/notifications?limit=5" + (cursor.empty() ? "" : "&cursor=" + cursor));
    ASSERT_EQ(r.status, 200);
    ASSERT_LE(r.body["items"].size(), 5u);
    for (const json& n : r.body["items"]) {
      for (const char* key : {"id", "title", "body", "type", "createdAt"}) {
        EXPECT_TRUE(n[key].is_string()) << key;
      }
      EXPECT_TRUE(n["data"].is_object());
      // insert reports false for an id already in the set, so an item that appears on two pages
      // fails here.
      EXPECT_TRUE(ids.insert(n["id"].get<std::string>()).second);
      types.insert(n["type"].get<std::string>());
    }
    cursor = r.body["nextCursor"].is_string() ? r.body["nextCursor"].get<std::string>() : "";
    // Stops the walk should the cursor never run out: at most 19 pages of five are followed.
    ASSERT_LT(++pages, 20);
  } while (!cursor.empty());
  EXPECT_GE(ids.size(), 10u);
  // Every type the app's inbox knows is there to open.
  for (const char* type : {"news",
                           "news_digest",
                           "stock_detail",
                           "watchlist_alert",
                           "target_alert",
                           "watchlist",
                           "weekly_watchlist",
                           "portfolio",
                           "bulk_transaction",
                           "ipo_pipeline",
                           "ipo_alert",
                           "premium",
                           "weekly_summary",
                           "nepse_news",
                           "breakout_alert",
                           "breakout_alerts",
                           "breakable_resistance",
                           "stocks_near_support",
                           "strong_consolidation",
                           "breakout_stock",
                           "weekly_trade_setup",
                           "sip_stocks",
                           "investment_stocks",
                           "tradeable_stock",
                           "tradable_stock",
                           "tradable_stocks",
                           "education_article",
                           "education_articles",
                           "broadcast",
                           "market_status",
                           "market_update",
                           "market_daily_summary",
                           "nepse_affecting_news"}) {
    // Near twins in the list, such as "tradeable_stock" and "tradable_stock" or "breakout_alert"
    // and "breakout_alerts", are separate types. Each needs an item of its own, so they must not
    // be merged.
    EXPECT_TRUE(types.count(type)) << type;
  }
}

TEST_F(SampleBackendRest, AnswersCallableFunctions) {
  const std::string symbol = get("/api/stocks").body["stocks"][0]["symbol"];
  // Callable functions take their arguments wrapped in "data" and give their answer wrapped in
  // "result", or in "error" when the call itself fails.
  const Reply depth = post("/demo-veltaro/us-central1/get_market_depth",
                           json{{"data", {{"symbol", symbol}}}}.dump());
  ASSERT_EQ(depth.status, 200);
  const json& result = depth.body["result"];
  EXPECT_EQ(result["success"], true);
  ASSERT_EQ(result["data"]["buyMarketDepthList"].size(), 5u);
  int64_t buyTotal = 0;
  for (const json& level : result["data"]["buyMarketDepthList"]) {
    EXPECT_EQ(level["buy"], true);
    buyTotal += level["quantity"].get<int64_t>();
  }
  // The total must be the sum of exactly the five levels listed, not of a deeper book.
  EXPECT_EQ(result["data"]["totalBuyQty"], buyTotal);
  // The first buy level lies below the first sell level; if it did not, the two orders would
  // already have matched.
  EXPECT_LT(result["data"]["buyMarketDepthList"][0]["orderBookOrderPrice"],
            result["data"]["sellMarketDepthList"][0]["orderBookOrderPrice"]);

  // A function without arguments is called with "data" set to null, which must pass as a valid
  // call. Leaving the key out is an error, as the cases below show.
  const Reply supplyDemand =
      post("/demo-veltaro/us-central1/get_supply_demand", R"({"data":null})");
  ASSERT_EQ(supplyDemand.status, 200);
  const json& lists = supplyDemand.body["result"]["data"];
  EXPECT_EQ(supplyDemand.body["result"]["success"], true);
  ASSERT_EQ(lists["supplyList"].size(), 10u);
  ASSERT_EQ(lists["demandList"].size(), 10u);
  EXPECT_GE(lists["supplyList"][0]["totalQuantity"].get<int64_t>(),
            lists["supplyList"][9]["totalQuantity"].get<int64_t>());
  EXPECT_TRUE(lists["demandList"][0]["symbol"].is_string());
  EXPECT_TRUE(lists["demandList"][0]["totalOrder"].is_number_integer());

  const Reply unknownStock =
      post("/demo-veltaro/us-central1/get_market_depth", R"({"data":{"symbol":"NOSUCH"}})");
  EXPECT_EQ(unknownStock.status, 200);
  // An unknown stock is an answer of the function, so the HTTP status stays 200 and "success" says
  // no. Only faults of the call itself, tried next, give an HTTP error.
  EXPECT_EQ(unknownStock.body["result"]["success"], false);

  struct Case {
    const char* path;
    const char* body;
    int status;
    const char* code;
  };
  // The calls go wrong at successive stages: no such function, text that is not JSON, JSON without
  // "data", and a symbol of the wrong type. The error form stays the same throughout.
  for (const Case& c : {
           Case{"/demo-veltaro/us-central1/no_such_function", R"({"data":{}})", 404, "NOT_FOUND"},
           Case{"/demo-veltaro/us-central1/get_market_depth", "not json", 400, "INVALID_ARGUMENT"},
           Case{"/demo-veltaro/us-central1/get_market_depth", R"({"symbol":"X"})", 400,
                "INVALID_ARGUMENT"},
           Case{"/demo-veltaro/us-central1/get_market_depth", R"({"data":{"symbol":5}})", 400,
                "INVALID_ARGUMENT"},
       }) {
    const Reply r = post(c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body;
    EXPECT_EQ(r.body["error"]["status"], c.code) << c.path << " " << c.body;
    EXPECT_TRUE(r.body["error"]["message"].is_string());
  }
}

TEST_F(SampleBackendRest, RefusesBadRequestsWithAJsonError) {
  struct Case {
    const char* path;
    int status;
  };
  // Names that match nothing, such as an unknown stock, ranking type or route, give 404;
  // parameters that are missing, malformed or out of range give 400. The UDF route shows both:
  // without a symbol it answers 400, with an unknown one 404.
  const Case cases[] = {
      {"/api/stocks/NOSUCH", 404},
      {"/api/price-history/by-symbol/NOSUCH", 404},
      {"/api/market/rankings/favourites", 404},
      {"/api/nothing-here", 404},
      {"/api/price-history?page=0", 400},
      {"/api/price-history?page=abc", 400},
      {"/api/price-history?size=100000", 400},
      {"/api/market/rankings/gainers?range=2D", 400},
      {"/api/market/rankings/gainers?limit=0", 400},
      {"/api/market/rankings/gainers?sector=crypto", 400},
      {"/api/notifications?limit=-1", 400},
      {"/api/notifications?cursor=bogus", 400},
      {"/udf/history?resolution=D", 400},
      {"/udf/history?symbol=NOSUCH&resolution=D", 404},
      {"/udf/history?symbol=A&resolution=7", 400},
      {"/udf/history?symbol=A&resolution=D&countback=many", 400},
  };
  for (const Case& c : cases) {
    const Reply r = get(c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    // Refusals carry a JSON object too, so a client can parse the body before it looks at the
    // status.
    EXPECT_TRUE(r.body.is_object()) << c.path;
  }
}

TEST_F(SampleBackendRest, RefusesPathTricks) {
  // Escapes are decoded before a route sees its symbol: %2F becomes a slash, %2E%2E two dots and
  // %00 a zero character. The list holds both escaped and plain forms, because they may be turned
  // down at different places.
  const char* paths[] = {
      "/api/stocks/..%2F..%2Fetc%2Fpasswd",
      "/api/stocks/..%2F..%2F..%2F..%2F..%2F..%2Fetc%2Fpasswd",
      "/api/stocks/%2E%2E",
      "/api/stocks/..",
      "/api/stocks/companies.csv",
      "/api/stocks/%00ABC",
      "/api/price-history/by-symbol/..%2Fcompanies.csv",
      "/udf/history?symbol=..%2F..%2Fetc%2Fpasswd&resolution=D",
      "/../../etc/passwd",
      "/companies.csv",
      "/data/sample-backend/companies.csv",
  };
  for (const char* path : paths) {
    // Uses the client directly, since the checks below need the reply's raw text and get would
    // keep only parsed JSON.
    httplib::Client client(backend->host(), backend->port());
    auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_TRUE(res->status == 400 || res->status == 404) << path << " -> " << res->status;
    // This text and the next are what the named files would begin with or contain, so finding
    // either would mean that a file's content had been sent, whatever the status says.
    EXPECT_EQ(res->body.find("root:"), std::string::npos) << path;
    EXPECT_EQ(res->body.find("securityId,companyName"), std::string::npos) << path;
  }
}

TEST_F(SampleBackendRest, TrustsOnlyTheAppsSignedUnexpiredTokens) {
  const std::string key = backend->idTokenKey();
  const std::string valid = bearer(key, "ana");
  // The signature covers header and claims: the same token naming another account is refused.
  std::string otherSubject = valid;
  {
    // A token has three parts joined by dots, and neither "Bearer " nor the encoded parts contain
    // a dot, so the first two dots bound the claims.
    const size_t dot1 = otherSubject.find('.'), dot2 = otherSubject.find('.', dot1 + 1);
    const std::string forgedClaims = bearer("any key", "bo");
    const size_t f1 = forgedClaims.find('.'), f2 = forgedClaims.find('.', f1 + 1);
    // Puts bo's claims between ana's header and ana's signature. The key used for bo's token is
    // irrelevant, as its signature is thrown away.
    otherSubject.replace(dot1 + 1, dot2 - dot1 - 1, forgedClaims.substr(f1 + 1, f2 - f1 - 1));
  }
  struct Case {
    const char* what;
    std::string authorization;
    const char* message;
  };
  // Each entry differs from a valid header in one respect, and the expected message tells a
  // missing sign-in, an invalid token and an expired one apart. "unsigned" keeps the last dot and
  // cuts what follows, so the signature is empty. "expired" was issued exactly one lifetime ago,
  // which already counts as too old.
  const Case refused[] = {
      {"none", "", "Sign in first"},
      {"not bearer", "Basic YW5hOmFuYQ==", "Sign in first"},
      {"forged", bearer(std::string(32, 'k'), "ana"), "The sign-in token is not valid"},
      {"other subject", otherSubject, "The sign-in token is not valid"},
      {"unsigned", valid.substr(0, valid.rfind('.') + 1), "The sign-in token is not valid"},
      {"wrong issuer", bearer(key, "ana", "someone-else"), "The sign-in token is not valid"},
      {"expired", bearer(key, "ana", "veltaro-embedded", nowSeconds() - id_token::kLifetimeSeconds),
       "The sign-in token has expired"},
      {"garbage", "Bearer a.b.c", "The sign-in token is not valid"},
  };
  // A well-formed alert, so that a 401 can be due to the sign-in alone and not to the body.
  const std::string alert =
      R"({"symbol":"NABIL","alertType":"target","priceLevels":[{"price":500}]})";
  for (const Case& c : refused) {
    for (const auto& [method, path] :
         {std::pair<std::string, std::string>{"GET", "/api/watchlists"},
          {"GET", "/api/alerts/target"},
          {"POST", "/api/alerts/target"}}) {
      const Reply r = send(*backend, method, path, c.authorization, alert);
      EXPECT_EQ(r.status, 401) << c.what << " " << method << " " << path;
      EXPECT_EQ(r.body["message"], c.message) << c.what;
    }
  }

  // The callable functions take the same check, and answer in their own error form.
  const std::string depth = "/demo-veltaro/us-central1/get_market_depth";
  const std::string depthData = R"({"data":{"symbol":"NABIL"}})";
  for (const Case& c : refused) {
    const Reply r = send(*backend, "POST", depth, c.authorization, depthData);
    // json::value throws when it is called on something that is not an object. The fallbacks turn
    // an unexpected reply into empty texts, so the checks fail with the case's name instead of an
    // exception.
    const json error = r.body.is_object() ? r.body.value("error", json::object()) : json::object();
    EXPECT_EQ(r.status, 401) << c.what;
    EXPECT_EQ(error.value("status", ""), "UNAUTHENTICATED") << c.what;
    EXPECT_EQ(error.value("message", ""), c.message) << c.what;
  }
  // The same request with the untouched token succeeds, which shows that the refusals above were
  // due to the tokens and not to the function or its data.
  EXPECT_EQ(send(*backend, "POST", depth, valid, depthData).status, 200);

  const Reply lists = send(*backend, "GET", "/api/watchlists", valid);
  ASSERT_EQ(lists.status, 200);
  // The account has created nothing so far, so a first list comes into being without being asked
  // for.
  EXPECT_EQ(lists.body["items"][0]["name"], "My Watchlist");
  EXPECT_EQ(send(*backend, "POST", "/api/alerts/target", valid, alert).status, 201);
  // Reads with a newly minted token for the same uid: what an account has saved belongs to the
  // uid, not to the token it was saved with. The count of one also shows that the refused posts
  // for ana left nothing behind.
  const Reply alerts = send(*backend, "GET", "/api/alerts/target", bearer(key, "ana"));
  ASSERT_EQ(alerts.body["items"].size(), 1u);
  EXPECT_EQ(alerts.body["items"][0]["priceLevels"][0]["price"], 500);
  // Nothing the refused requests sent was kept under the name they claimed.
  EXPECT_EQ(send(*backend, "GET", "/api/alerts/target", bearer(key, "bo")).body["items"].size(),
            0u);
}

TEST_F(SampleBackendRest, RefusesDeepAndOversizedBodiesAndKeepsServing) {
  const std::string token = bearer(backend->idTokenKey(), "deep");
  const std::string listId = send(*backend, "GET", "/api/watchlists", token).body["items"][0]["id"];
  // nested(3) gives "[[[]]]". The text is twice as long as the depth, so a depth of 10000 makes
  // 20000 characters.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The argument is pasted in as raw JSON rather than quoted, so a case can place a structure
  // where a time is expected.
  auto alertWith = [](const std::string& triggeredAt) {
    return R"({"symbol":"NABIL","alertType":"target","priceLevels":[{"price":500,"triggered":true,)"
           R"("triggeredAt":)" +
           triggeredAt + "}]}";
  };
  struct Case {
    std::string path;
    std::string body;
    int status;
  };
  // Size is judged before content: 200000 brackets give 413, while the 20000 of the next case fit
  // the limit and are refused as 400 for their depth. Forty levels are too many as well, so the
  // depth limit lies far below anything that could strain the parser's stack. The last case is
  // shallow and merely long.
  const Case cases[] = {
      {"/api/alerts/target", alertWith(nested(100000)), 413},
      {"/api/alerts/target", alertWith(nested(10000)), 400},
      {"/api/alerts/target", alertWith(nested(40)), 400},
      {"/api/alerts/target", "{\"symbol\":", 400},
      {"/api/watchlists/" + listId + "/items", R"({"symbol":"NABIL","x":)" + nested(10000) + "}",
       400},
      {"/demo-veltaro/us-central1/get_market_depth", R"({"data":)" + nested(10000) + "}", 400},
      {"/demo-veltaro/us-central1/get_market_depth",
       R"({"data":")" + std::string(70000, 'a') + "\"}", 413},
  };
  for (const Case& c : cases) {
    const Reply r = send(*backend, "POST", c.path, token, c.body);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.size();
    EXPECT_TRUE(r.body.is_object()) << c.path;
  }
  // A triggered level keeps its moment only as text.
  const Reply kept = send(*backend, "POST", "/api/alerts/target", token,
                          alertWith(R"({"at":"2026-01-01T00:00:00Z"})"));
  ASSERT_EQ(kept.status, 201);
  EXPECT_TRUE(kept.body["item"]["priceLevels"][0]["triggeredAt"].is_null());

  // A body announced as 300 MB is refused from its headers, on any route, and the connection is
  // closed instead of being read on.
  for (const char* request : {"POST /api/alerts/target", "GET /healthz"}) {
    test::RawConnection raw(backend->host(), backend->port());
    ASSERT_TRUE(raw.ok());
    // Only the first few bytes of the announced 314572800 (300 * 1024 * 1024) are sent. A backend
    // that waited for the whole body would not answer, so a prompt 413 shows that the headers
    // alone decided.
    ASSERT_TRUE(raw.send(std::string(request) + " HTTP/1.1\r\nHost: x\r\nAuthorization: " + token +
                         "\r\nContent-Type: application/json\r\nContent-Length: 314572800\r\n\r\n"
                         "{\"symbol\":"));
    // The condition never holds, so no text that arrives can end the reading early, and the next
    // check requires that the backend closed the connection.
    EXPECT_TRUE(raw.readUntil([](const std::string&) { return false; })) << request;
    EXPECT_TRUE(raw.peerClosed()) << request;
    // rfind with position 0 tests whether the text starts with this status line, without searching
    // any further.
    EXPECT_EQ(raw.received().rfind("HTTP/1.1 413 ", 0), 0u) << raw.received();
    EXPECT_NE(raw.received().find("\"status\":413"), std::string::npos) << raw.received();
  }
  // A body of unknown length or compressed is refused the same way.
  for (const char* header : {"Transfer-Encoding: chunked", "Content-Encoding: gzip"}) {
    test::RawConnection raw(backend->host(), backend->port());
    // No Authorization header is sent, and yet 401 is not among the accepted answers: the form of
    // the body is checked before the sign-in.
    ASSERT_TRUE(raw.send(std::string("POST /api/alerts/target HTTP/1.1\r\nHost: x\r\n") + header +
                         "\r\nContent-Length: 5\r\n\r\n"));
    EXPECT_TRUE(raw.readUntil([](const std::string&) { return false; })) << header;
    EXPECT_TRUE(raw.received().rfind("HTTP/1.1 411 ", 0) == 0 ||
                raw.received().rfind("HTTP/1.1 415 ", 0) == 0)
        << raw.received();
  }
  EXPECT_EQ(get("/healthz").body["status"], "ok");
}

// Small limits, so that reaching them takes a few requests.
TEST_F(SampleBackendRest, KeepsListsAndFiresItemAlertsIntoTheUsersInbox) {
  // Both accounts are used by this test alone, so the exact counts of lists and alerts below hold
  // whichever tests ran before.
  const std::string ana = bearer(backend->idTokenKey(), "alerts-ana");
  const std::string bo = bearer(backend->idTokenKey(), "alerts-bo");
  const std::string first = send(*backend, "GET", "/api/watchlists", ana).body["items"][0]["id"];

  // Lists: create, rename, make default (only one default), delete (the default moves on).
  const Reply created = send(*backend, "POST", "/api/watchlists", ana, R"({"name":"  Swing "})");
  // Blanks around a name are trimmed before it is kept. A name of nothing but blanks is empty
  // after that, which is why the next request is refused.
  ASSERT_EQ(created.status, 201);
  const std::string swing = created.body["item"]["id"];
  EXPECT_EQ(created.body["item"]["name"], "Swing");
  EXPECT_EQ(send(*backend, "POST", "/api/watchlists", ana, R"({"name":"  "})").status, 400);
  EXPECT_EQ(send(*backend, "PATCH", "/api/watchlists/" + swing, ana,
                 R"({"name":"Long","isDefault":true})")
                .status,
            200);
  // Someone else's list gets the same 404 as one that does not exist, so the answer does not
  // reveal that the id is in use.
  EXPECT_EQ(send(*backend, "PATCH", "/api/watchlists/" + swing, bo, R"({"name":"x"})").status, 404);
  json lists = send(*backend, "GET", "/api/watchlists", ana).body["items"];
  ASSERT_EQ(lists.size(), 2u);
  // Making the new list the default has taken the mark off the first one, and the order of the
  // lists has stayed as it was.
  EXPECT_EQ(lists[0]["isDefault"], false);
  EXPECT_EQ(lists[1]["name"], "Long");
  EXPECT_EQ(lists[1]["isDefault"], true);
  EXPECT_EQ(send(*backend, "DELETE", "/api/watchlists/" + swing, ana).status, 200);
  EXPECT_EQ(send(*backend, "DELETE", "/api/watchlists/" + swing, ana).status, 404);
  lists = send(*backend, "GET", "/api/watchlists", ana).body["items"];
  ASSERT_EQ(lists.size(), 1u);
  // The deleted list was the default, so the mark must return to the one that remains; an account
  // with lists is not left without a default.
  EXPECT_EQ(lists[0]["isDefault"], true);

  // Alerts: one whose condition holds fires once into ana's inbox; one that cannot hold stays.
  const std::string items = "/api/watchlists/" + first + "/items";
  json stocks = get("/api/stocks").body["stocks"];
  const std::string a = stocks[0]["symbol"], b = stocks[1]["symbol"];
  // The first alert is set 50 above this price: at 400 it asks for a price below 450, which
  // already holds. The second asks for a price above 99999999, which it will not reach.
  const double ltp = stocks[0]["lastTradedPrice"];
  for (const std::string& symbol : {a, b}) {
    ASSERT_EQ(send(*backend, "POST", items, ana, json{{"symbol", symbol}}.dump()).status, 201);
  }
  EXPECT_EQ(send(*backend, "PUT", items + "/" + a + "/alert", ana,
                 json{{"alertType", "priceBelow"}, {"alertValue", ltp + 50}}.dump())
                .status,
            200);
  EXPECT_EQ(send(*backend, "PUT", items + "/" + b + "/alert", ana,
                 R"({"alertType":"priceAbove","alertValue":99999999})")
                .status,
            200);
  // Refused are "none" as a type, a missing value and a type in the wrong case. The second stock's
  // alert must survive these attempts, and its value is checked again below.
  for (const char* bad : {R"({"alertType":"none","alertValue":1})", R"({"alertType":"priceAbove"})",
                          R"({"alertType":"PRICEABOVE","alertValue":1})"}) {
    EXPECT_EQ(send(*backend, "PUT", items + "/" + b + "/alert", ana, bad).status, 400) << bad;
  }
  EXPECT_EQ(send(*backend, "PUT", items + "/NOSUCH/alert", ana,
                 R"({"alertType":"priceAbove","alertValue":1})")
                .status,
            404);
  // Read straight after the alerts were set: the trigger must show without a wait, even though the
  // market is closed.
  const json shown = send(*backend, "GET", items, ana).body["items"];
  EXPECT_EQ(shown[0]["alertEnabled"], true);
  EXPECT_EQ(shown[0]["alertType"], "priceBelow");
  EXPECT_EQ(shown[0]["alertTriggered"], true);
  EXPECT_TRUE(shown[0]["lastTriggeredAt"].is_string());
  EXPECT_EQ(shown[1]["alertValue"], 99999999);
  EXPECT_EQ(shown[1]["alertTriggered"], false);

  // Collects the watchlist alerts that belong to the token's account. The type alone is not
  // enough, since the sample inbox has a watchlist_alert for everybody; a "userId" that is text
  // marks the account's own.
  auto firedFor = [&](const std::string& token) {
    std::vector<json> fired;
    const Reply inbox = send(*backend, "GET", "/api/notifications?limit=50", token);
    for (const json& n : inbox.body["items"]) {
      if (n["type"] == "watchlist_alert" && n["userId"].is_string()) fired.push_back(n);
    }
    return fired;
  };
  auto mine = firedFor(ana);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]["data"]["symbol"], a);
  EXPECT_EQ(firedFor(ana).size(), 1u);  // fires once
  EXPECT_TRUE(firedFor(bo).empty());
  // Without a sign-in the inbox still answers, but it holds nobody's personal alerts.
  EXPECT_TRUE(firedFor("").empty());

  // Clearing: the alert is gone, a second clear finds nothing.
  EXPECT_EQ(send(*backend, "DELETE", items + "/" + a + "/alert", ana).status, 200);
  // Clearing an alert leaves the stock itself on the list, still in first place.
  EXPECT_EQ(send(*backend, "GET", items, ana).body["items"][0]["alertEnabled"], false);
  EXPECT_EQ(send(*backend, "DELETE", items + "/NOSUCH/alert", ana).status, 404);
}

// Starts a backend of its own, because the limits are set on the command line and would get in the
// way of the tests sharing the other one. At two apiece they are reached with a few requests.
TEST(SampleBackendLimits, CapsTheAccountsListsAndAlertsItKeeps) {
  test::SampleBackend backend(
      {"--market", "closed", "--max-accounts", "2", "--max-list-items", "2", "--max-alerts", "2"});
  const std::string& key = backend.idTokenKey();
  const std::string alert =
      R"({"symbol":"NABIL","alertType":"target","priceLevels":[{"price":500}]})";
  // The same body is posted twice without an id, and each post is kept as a separate alert.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(send(backend, "POST", "/api/alerts/target", bearer(key, "ana"), alert).status, 201);
  }
  const Reply fullAlerts = send(backend, "POST", "/api/alerts/target", bearer(key, "ana"), alert);
  EXPECT_EQ(fullAlerts.status, 422);
  EXPECT_EQ(fullAlerts.body["message"], "A user keeps at most 2 target alerts");
  // Replacing a kept alert is still allowed.
  const std::string id =
      send(backend, "GET", "/api/alerts/target", bearer(key, "ana")).body["items"][0]["id"];
  // The same alert again, now carrying the id of a kept one. It overwrites instead of adding, so
  // the limit does not apply; without the id it would be refused like the third alert above.
  json replacement = json::parse(alert);
  replacement["id"] = id;
  EXPECT_EQ(
      send(backend, "POST", "/api/alerts/target", bearer(key, "ana"), replacement.dump()).status,
      201);

  const std::string listId =
      send(backend, "GET", "/api/watchlists", bearer(key, "ana")).body["items"][0]["id"];
  const std::string items = "/api/watchlists/" + listId + "/items";
  // The list is full after two stocks, and the repeated NABIL is still accepted because it takes
  // no further place. The next stock, a new one, is refused.
  for (const char* symbol : {"NABIL", "NICA", "NABIL"}) {
    EXPECT_EQ(
        send(backend, "POST", items, bearer(key, "ana"), json{{"symbol", symbol}}.dump()).status,
        201)
        << symbol;
  }
  const Reply fullList = send(backend, "POST", items, bearer(key, "ana"), R"({"symbol":"HIDCL"})");
  EXPECT_EQ(fullList.status, 422);
  EXPECT_EQ(fullList.body["message"], "A watchlist holds at most 2 stocks");

  // Asking for the lists is enough to make an account count. ana was the first and bo is the
  // second, so cy is turned away with 503, which speaks of the backend being full and not of a
  // fault in the request.
  EXPECT_EQ(send(backend, "GET", "/api/watchlists", bearer(key, "bo")).status, 200);
  const Reply fullBackend = send(backend, "GET", "/api/watchlists", bearer(key, "cy"));
  EXPECT_EQ(fullBackend.status, 503);
  EXPECT_EQ(fullBackend.body["message"], "This backend keeps lists for at most 2 accounts");
  // The accounts already kept go on as before.
  EXPECT_EQ(send(backend, "GET", "/api/alerts/target", bearer(key, "ana")).body["items"].size(),
            2u);
}

TEST_F(SampleBackendRest, ServesTheStockScreensDocuments) {
  const json stocks = get("/api/stocks").body["stocks"];
  // Every dividend's book closure lies inside the stock's price history, newest first.
  int dividends = 0;
  for (size_t k = 0; k < 40; ++k) {
    const std::string symbol = stocks[k]["symbol"];
    const Reply history = get("/api/price-history/by-symbol/" + symbol + "?page=1&size=200");
    const int64_t pages = history.body["pagination"]["totalPages"];
    // The oldest day is the last row of the last page. This request must use the same size of 200
    // as the first, or the page number would point elsewhere.
    const Reply oldest =
        get("/api/price-history/by-symbol/" + symbol + "?size=200&page=" + std::to_string(pages));
    const std::string newestDay = history.body["content"][0]["date"];
    const std::string oldestDay = oldest.body["content"].back()["date"];
    const Reply actions = get("/api/stocks/" + symbol + "/corporate-actions?limit=5");
    ASSERT_EQ(actions.status, 200) << symbol;
    // Sorts after any date that begins with a lower digit, so the first entry passes. Each date
    // then limits the next, and equal dates are allowed.
    std::string previous = "9999";
    for (const json& action : actions.body["entries"]) {
      const std::string day = action["bookClosureDateAd"];
      EXPECT_GE(day, oldestDay) << symbol;
      EXPECT_LE(day, newestDay) << symbol;
      EXPECT_LE(day, previous) << symbol;
      previous = day;
      // The entries are of several kinds, and the percentages are checked for dividends only. The
      // total is bonus plus cash, with a tolerance for rounding to two decimals.
      if (action["kind"] == "dividend") {
        ++dividends;
        EXPECT_NEAR(action["totalDividendPct"].get<double>(),
                    action["bonusPct"].get<double>() + action["cashPct"].get<double>(), 0.011);
      }
    }
    EXPECT_LE(get("/api/stocks/" + symbol + "/corporate-actions?limit=1").body["entries"].size(),
              1u);
  }
  // Guards the loop above: with few or no dividends its checks would pass without having tested
  // much.
  EXPECT_GT(dividends, 30);

  const std::string symbol = stocks[0]["symbol"];
  const Reply detail = get("/api/stocks/" + symbol + "/detail");
  ASSERT_EQ(detail.status, 200);
  EXPECT_EQ(detail.body["symbol"], symbol);
  const json& own = detail.body["ownership"];
  // The two shares make up the whole company; 0.02 allows for both having been rounded.
  EXPECT_NEAR(own["publicPercentage"].get<double>() + own["promoterPercentage"].get<double>(), 100,
              0.02);
  EXPECT_GT(detail.body["general"]["marketCapitalization"].get<double>(), 0);
  EXPECT_EQ(get("/api/stocks/NOSUCH/detail").status, 404);

  const Reply reports = get("/api/stocks/" + symbol + "/financials");
  ASSERT_GE(reports.body["entries"].size(), 6u);
  EXPECT_EQ(
      reports.body["entries"][0]["quarter"].get<std::string>().find("Quarter") != std::string::npos,
      true);

  const Reply week = get("/api/stocks/" + symbol + "/chart?range=1W");
  ASSERT_EQ(week.status, 200);
  // The chart route takes a "range" as well as a "timeframe". A week is five sessions with their
  // times as text, while one day is drawn from far finer points, over 200 of them.
  EXPECT_EQ(week.body["points"].size(), 5u);
  EXPECT_TRUE(week.body["points"][0]["ts"].is_string());
  EXPECT_GT(get("/api/stocks/" + symbol + "/chart?range=1D").body["points"].size(), 200u);
  EXPECT_EQ(get("/api/stocks/" + symbol + "/chart?range=2W").status, 400);

  const Reply byYield = get("/api/dividends/leaderboard?sort=yield");
  ASSERT_EQ(byYield.status, 200);
  const json& rows = byYield.body["entries"];
  ASSERT_GT(rows.size(), 5u);
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_GE(rows[i - 1]["dividendYield"].get<double>(), rows[i]["dividendYield"].get<double>());
    EXPECT_EQ(rows[i]["fiscalYearAd"], byYield.body["fiscalYear"]);
  }
  EXPECT_EQ(get("/api/dividends/leaderboard?sort=size").status, 400);
  // An earlier year named in full, as the app's fiscal-year choice does.
  const int start = std::stoi(byYield.body["fiscalYear"].get<std::string>().substr(0, 4)) - 1;
  const Reply earlier =
      get("/api/dividends/leaderboard?sort=total&fiscal_year=" + std::to_string(start) + "%2F" +
          std::to_string(start + 1));
  ASSERT_EQ(earlier.status, 200);
  EXPECT_EQ(earlier.body["fiscalYear"],
            std::to_string(start) + "/" + std::to_string(start + 1).substr(2));
  EXPECT_GT(earlier.body["entries"].size(), 5u);
  // The second year lies before the first, for instance 2023/2019. Such a pair names no fiscal
  // year and must not be taken for 2023/24 on the strength of its first half.
  EXPECT_EQ(get("/api/dividends/leaderboard?sort=total&fiscal_year=" + std::to_string(start) +
                "%2F" + std::to_string(start - 4))
                .body["entries"]
                .size(),
            0u);

  const Reply news = post("/demo-veltaro/us-central1/get_company_news",
                          R"({"data":{"symbol":")" + symbol + R"("}})");
  ASSERT_EQ(news.status, 200);
  EXPECT_EQ(news.body["result"]["success"], true);
  EXPECT_TRUE(news.body["result"]["data"]["news"].is_array());

  // The chart pages are HTML, so they are fetched directly and not through the JSON helper.
  httplib::Client client(backend->host(), backend->port());
  for (const std::string& path :
       std::vector<std::string>{"/chart/NEPSE?theme=light", "/chart/" + symbol + "?theme=dark"}) {
    auto page = client.Get(path.c_str());
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(page->status, 200) << path;
    // The page must define or call this function by name; a page without it has no way to follow
    // the theme.
    EXPECT_NE(page->body.find("setVeltaroChartTheme"), std::string::npos) << path;
  }
  EXPECT_EQ(client.Get("/chart/NOSUCH")->status, 404);
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

TEST_F(SampleBackendRest, PagesTheNewsAndFiltersItByOutletAndSymbol) {
  std::set<std::string> ids;
  std::set<std::string> sources;
  std::string cursor;
  std::string picture;
  int pages = 0;
  do {
    const Reply r = get("/api/news?limit=7" + (cursor.empty() ? "" : "&cursor=" + cursor));
    ASSERT_EQ(r.status, 200);
    for (const json& n : r.body["items"]) {
      EXPECT_TRUE(n["title"].is_string());
      EXPECT_TRUE(n["publishedAt"].is_string());
      // Fails when a story comes up on two pages, which would happen if the cursor overlapped the
      // page before.
      EXPECT_TRUE(ids.insert(n["id"].get<std::string>()).second);
      sources.insert(n["source"].get<std::string>());
      if (n["imageUrl"].is_string() && picture.empty()) picture = n["imageUrl"];
    }
    cursor = r.body["nextCursor"].is_string() ? r.body["nextCursor"].get<std::string>() : "";
    // At most 39 pages are followed, so a cursor that never ends fails the test instead of hanging
    // it.
    ASSERT_LT(++pages, 40);
  } while (!cursor.empty());
  EXPECT_GE(ids.size(), 30u);
  for (const char* outlet : {"nepse", "nepalipaisa", "merolagani", "sharesansar", "arthasansar",
                             "kchakhabar", "bajarkochirfar", "bizpati"}) {
    EXPECT_EQ(sources.count(outlet), 1u) << outlet;
  }
  // Asked for in mixed case, while the items carry the name in small letters: the filter ignores
  // case.
  const Reply one = get("/api/news?limit=100&source=ShareSansar");
  ASSERT_FALSE(one.body["items"].empty());
  std::string symbol;
  for (const json& n : one.body["items"]) {
    EXPECT_EQ(n["source"], "sharesansar");
    // Takes a symbol that is known to have news, so that the filter by symbol has something to
    // find. Stories without a stock have no text here and are passed over.
    if (symbol.empty() && n["symbol"].is_string()) symbol = n["symbol"];
  }
  ASSERT_FALSE(symbol.empty());
  const Reply bySymbol = get("/api/news?limit=100&symbol=" + symbol);
  for (const json& n : bySymbol.body["items"]) {
    EXPECT_EQ(n["symbol"], symbol);
  }
  EXPECT_EQ(get("/api/news?cursor=bogus").status, 400);
  EXPECT_EQ(get("/api/news?limit=0").status, 400);

  // Pictures come from the backend itself.
  ASSERT_EQ(picture.rfind("http://", 0), 0u);
  httplib::Client client(backend->host(), backend->port());
  // The picture's address is absolute, but the client already knows the host, so only the part
  // from "/news/images/" on is requested.
  auto image = client.Get(picture.substr(picture.find("/news/images/")).c_str());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/svg+xml");
}

TEST_F(SampleBackendRest, TheInboxCarriesADigestOfTheNewsAndOneStory) {
  const Reply r = get("/api/notifications?limit=10");
  // These point into the reply's body, which stays alive and unchanged to the end of the test.
  // Null means not found.
  const json* digest = nullptr;
  const json* story = nullptr;
  for (const json& n : r.body["items"]) {
    if (n["type"] == "news_digest" && !digest) digest = &n;
    // Not all items of type "news" need to carry a story; the "news_id" in the data marks the one
    // that does.
    if (n["type"] == "news" && n["data"].contains("news_id") && !story) story = &n;
  }
  ASSERT_NE(digest, nullptr);
  ASSERT_NE(story, nullptr);
  const std::string body = (*digest)["body"];
  // The digest is a numbered list in plain text, and the ellipsis looked for next shows that long
  // text was cut.
  EXPECT_EQ(body.rfind("1. ", 0), 0u);
  EXPECT_NE(body.find("\u2026"), std::string::npos);
  for (const char* key : {"published_at", "route", "source", "url", "symbol"}) {
    EXPECT_TRUE((*story)["data"][key].is_string()) << key;
  }
  EXPECT_EQ((*story)["data"]["route"], "webview");
}

}  // namespace
}  // namespace veltaro

namespace veltaro {
namespace {

TEST_F(SampleBackendRest, FiresReachedTargetLevelsAndDeletesAlerts) {
  const std::string token = bearer(backend->idTokenKey(), "levels-user");
  const std::string symbol = get("/api/stocks").body["stocks"][0]["symbol"];
  const Reply saved = send(*backend, "POST", "/api/alerts/target", token,
                           R"({"symbol":")" + symbol +
                               R"(","alertType":"target","priceLevels":)"
                               R"([{"price":1},{"price":99999999}]})");
  ASSERT_EQ(saved.status, 201);
  const std::string id = saved.body["item"]["id"];
  const json alerts = send(*backend, "GET", "/api/alerts/target", token).body["items"];
  ASSERT_EQ(alerts.size(), 1u);
  // One alert with two levels, judged separately: the price is at or above 1, so that level has
  // fired by the first reading, while 99999999 stays open.
  EXPECT_EQ(alerts[0]["priceLevels"][0]["triggered"], true);
  EXPECT_TRUE(alerts[0]["priceLevels"][0]["triggeredAt"].is_string());
  // value supplies false when the key is absent, so a level that has not fired may leave it out.
  EXPECT_FALSE(alerts[0]["priceLevels"][1].value("triggered", false));
  int fired = 0;
  const Reply inbox = send(*backend, "GET", "/api/notifications?limit=50", token);
  for (const json& n : inbox.body["items"]) {
    // As with watchlist alerts, the sample inbox has a target_alert for everybody. Only one with a
    // user's id as text was fired by this account.
    if (n["type"] == "target_alert" && n["userId"].is_string()) {
      ++fired;
      EXPECT_EQ(n["data"]["alertId"], id);
    }
  }
  EXPECT_EQ(fired, 1);  // once per level

  EXPECT_EQ(send(*backend, "DELETE", "/api/alerts/target/" + id, token).status, 204);
  EXPECT_TRUE(send(*backend, "GET", "/api/alerts/target", token).body["items"].empty());
  EXPECT_EQ(send(*backend, "DELETE", "/api/alerts/target/" + id, token).status, 404);
  // The alert is already gone, yet the answer is 401 and not 404: the sign-in is checked before
  // the alert is looked up.
  EXPECT_EQ(send(*backend, "DELETE", "/api/alerts/target/" + id, "").status, 401);
}

TEST_F(SampleBackendRest, KeepsATradePlansLevelsAndFiresThemOnce) {
  const std::string token = bearer(backend->idTokenKey(), "journal-user");
  const std::string symbol = get("/api/stocks").body["stocks"][0]["symbol"];
  // An entry far above the price waits for a rise, one at 1 for a fall (reached at once); a
  // target far away waits; a stored direction is kept.
  const Reply put = send(*backend, "PUT", "/api/alerts/journal/plan-1", token,
                         R"({"symbol":")" + symbol +
                             R"(","levels":[)"
                             R"({"alertKey":"e1","kind":"entry","price":99999999,"direction":""},)"
                             R"({"alertKey":"e2","kind":"entry","price":1,"direction":""},)"
                             R"({"alertKey":"e3","kind":"entry","price":2,"direction":"above"},)"
                             R"({"alertKey":"t1","kind":"target","price":99999999}]})");
  ASSERT_EQ(put.status, 200);
  ASSERT_EQ(put.body["levels"].size(), 4u);
  // An empty direction is filled in from where the price stands when the plan is saved: 99999999
  // lies above it, so the level waits for "above", and 1 lies below, so it waits for "below". The
  // third level would also come out as "below" by that rule, but it brought its own direction. The
  // target, sent without the key, waits above.
  EXPECT_EQ(put.body["levels"][0]["direction"], "above");
  EXPECT_EQ(put.body["levels"][1]["direction"], "below");
  EXPECT_EQ(put.body["levels"][2]["direction"], "above");
  EXPECT_EQ(put.body["levels"][3]["direction"], "above");

  // Counts the plan's alerts in the inbox. Of the four levels only e3 can have fired: the price is
  // above 2, while e2 needs a fall to 1 and the other two a rise to 99999999.
  auto firedCount = [&] {
    int fired = 0;
    const Reply inbox = send(*backend, "GET", "/api/notifications?limit=50", token);
    for (const json& n : inbox.body["items"]) {
      if (n["type"] == "journal_alert") {
        ++fired;
        EXPECT_EQ(n["data"]["alertId"], "plan-1");
      }
    }
    return fired;
  };
  // e3 (above 2) is reached too; e2 is reached only when the price is at or below 1.
  EXPECT_EQ(firedCount(), 1);
  EXPECT_EQ(firedCount(), 1);  // once per level

  // A level of an unknown kind makes the whole request fail. The plan saved earlier survives it,
  // since the delete that follows still finds it.
  EXPECT_EQ(
      send(*backend, "PUT", "/api/alerts/journal/plan-1", token,
           R"({"symbol":")" + symbol + R"(","levels":[{"alertKey":"x","kind":"odd","price":1}]})")
          .status,
      400);
  EXPECT_EQ(send(*backend, "DELETE", "/api/alerts/journal/plan-1", token).status, 204);
  EXPECT_EQ(send(*backend, "DELETE", "/api/alerts/journal/plan-1", token).status, 404);
  // Refused for want of a sign-in although the plan no longer exists, in the same order of checks
  // as for target alerts.
  EXPECT_EQ(send(*backend, "DELETE", "/api/alerts/journal/plan-1", "").status, 401);
}

}  // namespace
}  // namespace veltaro
