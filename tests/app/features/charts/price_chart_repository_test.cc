// The price-chart data: parsing the chart reply, the request, its failures and the shared
// provider.
#include "app/features/charts/repositories/price_chart_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/desk_stock/kit/desk_tech_reads.h"
#include "app/features/ma_scanners/repositories/ma_series_repositories.h"
#include "app/features/ma_scanners/repositories/macd_signal_repository.h"
#include "app/features/ma_scanners/repositories/rsi_filter_repository.h"
#include "app/features/signals/repositories/stock_signals_repository.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

using nlohmann::json;

// Five entries give three bars: the one whose only date text is "never" and the bare 7 are skipped
// without failing the parse, and the others keep their order.
TEST(OhlcSeriesTest, ParsesBarsTolerantly) {
  const json body = json::parse(R"({
    "symbol": " nabil ", "timeframe": "1D", "range": null,
    "points": [
      {"date": "2024-01-04", "open": "9", "high": 10, "low": 8, "volume": "12", "live": true},
      {"date": "soon", "ts": "2024-01-05", "open": 9, "close": 8, "volume": 12.9, "live": "true"},
      {"ts": "never"},
      7,
      {"date": "2024-01-06", "high": 10, "close": 9.5, "volume": "12.5"}
    ]})");
  const OhlcSeries s = OhlcSeries::fromJson(body);
  // The symbol is trimmed and upper-cased on reading, so " nabil " compares equal to "NABIL".
  EXPECT_EQ(s.symbol, "NABIL");
  ASSERT_EQ(s.points.size(), 3u);
  EXPECT_EQ(s.points[0].dateKey(), "2024-01-04");
  EXPECT_EQ(s.points[0].volume, 12);
  EXPECT_TRUE(s.points[0].live);
  // No close: the high stands in, so open 9 / high 10 is bullish.
  EXPECT_TRUE(s.points[0].isBullish());
  // "soon" is not a date, so the day comes from "ts" instead.
  EXPECT_EQ(s.points[1].dateKey(), "2024-01-05");
  // A fractional number is cut, not rounded: 12.9 becomes 12.
  EXPECT_EQ(s.points[1].volume, 12);
  // Only the JSON boolean marks a bar live; the text "true" does not.
  EXPECT_FALSE(s.points[1].live);
  EXPECT_FALSE(s.points[1].isBullish());
  // Text is read more strictly than a number: "12" above gives 12, but "12.5" gives no volume at
  // all.
  EXPECT_EQ(s.points[2].volume, std::nullopt);
  EXPECT_FALSE(s.points[2].isBullish());  // no open

  // A "points" value that is not an array counts as no bars, and a missing symbol reads as empty
  // text; neither throws.
  const OhlcSeries odd = OhlcSeries::fromJson(json{{"points", "none"}});
  EXPECT_EQ(odd.symbol, "");
  EXPECT_TRUE(odd.points.empty());
}

TEST(OhlcSeriesTest, RangesStartWholeDaysBack) {
  // A fixed instant, five hours into a UTC day, so the results do not depend on when the test
  // runs.
  const auto now = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000 + 5));
  // Gives the distance in days, or nullopt when the range has no start. The integer division drops
  // leftover hours, so 31 passes for a start from 31 to just under 32 days back.
  auto back = [&](const char* range) -> std::optional<int> {
    const auto from = fromForRange(range, now);
    if (!from) return std::nullopt;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(now - *from).count() /
                            24);
  };
  // Months count as 31 days (3 x 31 = 93, 6 x 31 = 186) and a year as 366, so a window is at least
  // as long as the calendar span it names.
  EXPECT_EQ(back("1M"), 31);
  EXPECT_EQ(back("3m"), 93);
  EXPECT_EQ(back("6M"), 186);
  EXPECT_EQ(back("1Y"), 366);
  EXPECT_EQ(back("all"), std::nullopt);
  // An unknown range falls back to the same 93 days as "3M", while "all" above means no start
  // date.
  EXPECT_EQ(back("2Y"), 93);
}

// A local server answers GET requests under /api/ with the status, body and type held here, and
// records what was asked. The handler and the test body share these fields, so both take mutex_ to
// touch them. A test must release the lock before it fetches, because the handler needs it to
// answer.
class PriceChartRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      path_ = req.path;
      target_ = req.target;
      query_ = req.params;
      res.status = status_;
      res.set_content(body_, contentType_);
    };
    server_.routes().Get(R"(/api/.*)", handler);
    server_.start();
    ApiClientSettings settings;
    settings.baseUrl = server_.url("");
    client_ = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  }

  // Turns the callback call into a blocking one by pumping until the reply is in, for at most 10
  // seconds. A timeout records a test failure and returns a failed outcome with a null error.
  Outcome<OhlcSeries> fetch(const std::string& symbol,
                            std::optional<std::chrono::system_clock::time_point> from = {},
                            std::optional<int> limit = {}) {
    PriceChartRepository repo(client_);
    // Empty until the callback runs, so it also serves as the "done" flag. Locals are destroyed in
    // reverse order, so owner goes before the value the callback writes to.
    std::optional<Outcome<OhlcSeries>> out;
    Lifetime owner;
    repo.fetchSeries(symbol, "1D", from, limit, owner.token(),
                     [&](Outcome<OhlcSeries> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    if (!out) return Outcome<OhlcSeries>::failure(nullptr);
    return std::move(*out);
  }
  // An exception_ptr can only be looked into by rethrowing it. An exception that does not derive
  // from std::exception passes through to the caller.
  static std::string messageOf(const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      return x.what();
    }
    return {};
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  // httplib gives path decoded and target as sent, query included; only the second shows whether a
  // slash was encoded.
  std::string path_, target_;
  httplib::Params query_;
  int status_ = 200;
  // A valid reply without bars, so tests that only look at the request get a successful outcome.
  std::string body_ = R"({"symbol":"NABIL","points":[]})";
  std::string contentType_ = "application/json";
  std::shared_ptr<VeltaroApiClient> client_;
};

TEST_F(PriceChartRepositoryTest, AsksForTheEncodedSymbolWithItsQuery) {
  const auto from = std::chrono::system_clock::now() - std::chrono::hours(24 * 93);
  // The symbol's blanks and lower case must be gone from the path, as the check below shows.
  ASSERT_TRUE(fetch(" nabil ", from, 40).ok());
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(path_, "/api/stocks/NABIL/chart");
    EXPECT_EQ(query_.find("timeframe")->second, "1D");
    // The start goes out as the key of its local day, not as a timestamp.
    EXPECT_EQ(query_.find("from")->second, dayKey(localDay(from)));
    EXPECT_EQ(query_.find("limit")->second, "40");
  }
  ASSERT_TRUE(fetch("A/B").ok());
  std::lock_guard lock(mutex_);
  // The first 23 characters are the whole encoded path, which leaves out the query behind it.
  // Unencoded, the slash in "A/B" would split the symbol into two path segments.
  EXPECT_EQ(target_.substr(0, 23), "/api/stocks/A%2FB/chart");
  // An argument left out sends no key at all, rather than an empty value.
  EXPECT_EQ(query_.count("from"), 0u);
  EXPECT_EQ(query_.count("limit"), 0u);
}

TEST_F(PriceChartRepositoryTest, TurnsFailuresIntoSentences) {
  // A 200 whose body is not an object is a failure too. For error statuses, a known code in
  // "error" or "message" is trimmed and turned into a sentence, plain text is passed on as it
  // stands, and an empty body gives the general sentence with the status in it.
  struct Case {
    int status;
    std::string body;
    std::string contentType;
    std::string message;
  } cases[] = {
      {200, "[1,2]", "application/json", "Chart data is not available for this stock."},
      {200, "just text", "text/plain", "Chart data is not available for this stock."},
      {400, R"({"error":"  invalid_range  "})", "application/json", "Please choose a valid range."},
      {400, R"({"message":"invalid_timeframe"})", "application/json",
       "Please choose 1D, 1W, or 1M."},
      {404, "", "text/plain", "Chart could not load right now (404)."},
      {422, "Symbol is delisted", "text/plain", "Symbol is delisted"},
      // A status the client raises: the body's message still reaches the user.
      {503, R"({"message":"missing_symbol"})", "application/json", "Stock symbol is missing."},
  };
  for (const Case& c : cases) {
    {
      std::lock_guard lock(mutex_);
      status_ = c.status;
      body_ = c.body;
      contentType_ = c.contentType;
    }
    // The block above has released the lock by now, so the handler can answer.
    const auto result = fetch("NABIL");
    ASSERT_FALSE(result.ok()) << c.status;
    try {
      // Rethrown to check the type as well as the text: an exception of another type fails the
      // case.
      std::rethrow_exception(result.error());
    } catch (const PriceChartException& e) {
      EXPECT_EQ(e.message(), c.message) << c.status << " " << c.body;
    } catch (...) {
      ADD_FAILURE() << "not a PriceChartException: " << c.status;
    }
  }
}

TEST_F(PriceChartRepositoryTest, ScannerSeriesUseTheirOwnSentencesAndParsing) {
  {
    std::lock_guard lock(mutex_);
    // Of three entries two remain: the one with only a date has no RSI and is dropped. The first
    // carries its RSI as text and is kept.
    body_ = R"({"symbol":"nabil","series":[{"date":"2024-01-02","rsi":"55.5","divergence":" NULL "},
              {"date":"2024-01-03"},{"date":"2024-01-04","rsi":28,"divergence":"bullish_divergence"}]})";
  }
  rsi_filter::RsiFilterRepository rsi(client_);
  std::optional<Outcome<rsi_filter::RsiSeriesResponse>> got;
  Lifetime owner;
  rsi.fetchSeries(" nabil", 14, "weekly", std::nullopt, owner.token(),
                  [&](auto r) { got.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return got.has_value(); }, 10000));
  ASSERT_TRUE(got->ok());
  EXPECT_EQ(got->value().symbol, "NABIL");
  ASSERT_EQ(got->value().series.size(), 2u);
  // "NULL" written as text, in capitals and with blanks around it, still means no divergence.
  EXPECT_EQ(got->value().series[0].divergence, std::nullopt);
  EXPECT_EQ(got->value().series[1].divergence, "bullish_divergence");
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(path_, "/api/rsi/symbol/NABIL/series");
    EXPECT_EQ(query_.find("period")->second, "14");
    EXPECT_EQ(query_.find("timeframe")->second, "weekly");
    // The same server now refuses with an empty body, which leaves only the status to build the
    // sentence from.
    status_ = 404;
    body_ = "";
    contentType_ = "text/plain";
  }
  macd_signal::MacdSignalRepository macd(client_);
  std::optional<Outcome<macd_signal::MacdSeriesResponse>> failed;
  macd.fetchSeries("NABIL", "daily", std::nullopt, owner.token(),
                   [&](auto r) { failed.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return failed.has_value(); }, 10000));
  ASSERT_FALSE(failed->ok());
  EXPECT_EQ(messageOf(failed->error()), "MACD filter could not load right now (404).");
  {
    std::lock_guard lock(mutex_);
    status_ = 400;
    body_ = R"({"error":"fast_must_be_less_than_slow"})";
    contentType_ = "application/json";
  }
  ma_scanners::EmaScannerRepository ema(client_);
  std::optional<Outcome<ma_scanners::EmaSeriesResponse>> refused;
  ema.fetchSeries("NABIL", "ema", 30, 9, "1D", std::nullopt, owner.token(),
                  [&](auto r) { refused.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return refused.has_value(); }, 10000));
  ASSERT_FALSE(refused->ok());
  // The code in the reply's "error" is turned into a sentence; the raw code does not reach the
  // caller.
  EXPECT_EQ(messageOf(refused->error()), "Fast period must be smaller than slow period.");
}

// Unlike the chart's, a plain-text error body is not passed on: "slow down" with 429 gives the
// general sentence. A null "message" lets "error" be read, and a known code such as "not_found"
// gives the same sentence as a 404.
TEST_F(PriceChartRepositoryTest, SignalsFailuresFollowTheirOwnSentences) {
  struct Case {
    int status;
    std::string body;
    std::string contentType;
    std::string message;
  } cases[] = {
      // A 404 comes first, whatever its body says.
      {404, R"({"message":"gone"})", "application/json", "No technical data for this stock yet."},
      {200, "[1]", "application/json", "Technicals are not available yet."},
      {422, R"({"message":null,"error":"  Symbol suspended "})", "application/json",
       "Symbol suspended"},
      // "message" is there but blank: "error" is not read.
      {422, R"({"message":"  ","error":"x"})", "application/json",
       "Technicals could not load right now (422)."},
      {400, R"({"error":"not_found"})", "application/json",
       "No technical data for this stock yet."},
      {429, "slow down", "text/plain", "Technicals could not load right now (429)."},
      // A status the client raises carries its reply.
      {503, R"({"message":"Maintenance"})", "application/json", "Maintenance"},
  };
  for (const Case& c : cases) {
    {
      std::lock_guard lock(mutex_);
      status_ = c.status;
      body_ = c.body;
      contentType_ = c.contentType;
    }
    StockSignalsRepository repo(client_);
    std::optional<Outcome<StockSignals>> out;
    Lifetime owner;
    repo.fetch(" nabil", owner.token(),
               [&](Outcome<StockSignals> r) { out.emplace(std::move(r)); });
    ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    ASSERT_FALSE(out->ok()) << c.status;
    EXPECT_EQ(messageOf(out->error()), c.message) << c.status << " " << c.body;
  }
  // Checked once after the loop: path_ still holds the last case's request, with the symbol
  // trimmed and upper-cased.
  std::lock_guard lock(mutex_);
  EXPECT_EQ(path_, "/api/signals/NABIL");
}

// The app's JSON objects keep their keys in name order; the verdict's component chips and the walk
// over the pivot levels follow the reply's order instead.
TEST_F(PriceChartRepositoryTest, SignalsKeepTheReplysOrderOfComponentsAndPivotLevels) {
  {
    std::lock_guard lock(mutex_);
    body_ = R"({"symbol": "NABIL", "ltp": 100,
      "technicalSummary": {"score": 61, "components":
        {"volume": "bullish", "momentum": "bearish", "trend": "bullish", "score": 3,
         "bands": "squeeze"}},
      "pivot": {"levels": {"r1": 101, "pp": 101, "s1": 95}}})";
  }
  StockSignalsRepository repo(client_);
  std::optional<Outcome<StockSignals>> out;
  Lifetime owner;
  repo.fetch("NABIL", owner.token(), [&](Outcome<StockSignals> r) { out.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  ASSERT_TRUE(out->ok());
  const StockSignals& s = out->value();
  ASSERT_TRUE(s.technicalSummary);
  // The numeric "score" among the components is left out, since only text values become chips. In
  // name order "bands" would come first, not last.
  const std::vector<std::pair<std::string, std::string>> components{
      {"volume", "bullish"}, {"momentum", "bearish"}, {"trend", "bullish"}, {"bands", "squeeze"}};
  EXPECT_EQ(s.technicalSummary->components(), components);
  ASSERT_TRUE(s.pivot);
  std::vector<std::string> walked;
  for (const auto& [name, value] : s.pivot->orderedLevels()) walked.push_back(name);
  // Name order would give pp, r1, s1.
  EXPECT_EQ(walked, (std::vector<std::string>{"r1", "pp", "s1"}));
  // Two pivots at one price make one level, named after the first the reply gives.
  const std::vector<DeskLevel> levels = deskNearLevels(s);
  // r1 and pp both stand at 101 and merge, which leaves 101 and 95. In name order the merged level
  // would be labelled after pp instead of R1.
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].label, "R1");
  EXPECT_EQ(levels[1].label, "S1");
}

TEST_F(PriceChartRepositoryTest, ProviderKeepsOneEntryPerRequestText) {
  ProviderContainer container({
      veltaroApiClientProvider.overrideWithValue(client_),
      chartClockProvider.overrideWithValue(
          ChartClock([] { return std::chrono::system_clock::now(); })),
  });
  const PriceChartRequest upper{"NABIL", "1D", "ALL"};
  const PriceChartRequest lower{"nabil", "1D", "ALL"};
  // Requests compare by their exact text, so a difference in case alone makes a separate provider
  // entry, although the symbol is upper-cased later for the path.
  EXPECT_FALSE(upper == lower);
  EXPECT_NE(&priceChartProvider(upper), &priceChartProvider(lower));
  auto a = container.listen(priceChartProvider(upper), [](const auto&) {});
  auto b = container.listen(priceChartProvider(lower), [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil(
      [&] {
        return container.read(priceChartProvider(upper)).hasData() &&
               container.read(priceChartProvider(lower)).hasData();
      },
      10000));
  // path_ holds whichever request arrived last; the expected path is the same for both, so their
  // order does not matter.
  std::lock_guard lock(mutex_);
  // Both ask for the same upper-cased path, and "ALL" sends no start date.
  EXPECT_EQ(path_, "/api/stocks/NABIL/chart");
  EXPECT_EQ(query_.count("from"), 0u);
}

}  // namespace
}  // namespace veltaro
