// The stock screen's services against a local server (paths, statuses, filters) and its
// notifiers with controlled replies (only the newest request lands, failures stay visible).
#include <gtest/gtest.h>

#include <mutex>

#include "app/core/errors/app_exception.h"
#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/stock_detail/models/web_chart_sync.h"
#include "app/features/stock_detail/repositories/dividend_service.h"
#include "app/features/stock_detail/repositories/market_data_services.h"
#include "app/features/stock_detail/repositories/stock_chart_service.h"
#include "app/features/stock_detail/repositories/stock_detail_service.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Runs the real client against a local server that answers GET requests under /api/ with whatever
// reply() set last. A test sets a reply, makes a call through run() and then reads target() to see
// what was asked.
class StockDetailServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler runs on a server thread while the test runs on its own, so both sides take the
    // mutex. The route is registered before start() so that the first request already finds it.
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // The raw target is kept with its percent encoding, which the encoding checks depend on; the
      // parsed parameters are already decoded.
      target_ = req.target;
      query_ = req.params;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
    ApiClientSettings settings;
    settings.baseUrl = server_.url("");
    client_ = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  }

  // Status and body change under one lock, so a request cannot see the status of one reply with
  // the body of another.
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  std::string target() {
    std::lock_guard lock(mutex_);
    return target_;
  }

  // Turns a callback call into a return value: it hands over a token and a callback, pumps until
  // the callback has stored its outcome, then returns it. T appears only in the return type and
  // cannot be deduced, so callers have to name it.
  template <typename T, typename Call>
  Outcome<T> run(Call call) {
    std::optional<Outcome<T>> out;
    // The owner behind the token is a local, so it lives through the whole wait and ends when
    // run() returns.
    Lifetime owner;
    call(owner.token(), [&](Outcome<T> r) { out.emplace(std::move(r)); });
    // An EXPECT, because GoogleTest's fatal ASSERT macros need a function that returns void. A
    // timeout is therefore recorded here and execution goes on to the next line.
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    // After a timeout the caller gets a failure without an exception, which its own check of ok()
    // then reports.
    if (!out) return Outcome<T>::failure(nullptr);
    return std::move(*out);
  }

  test::LocalHttpServer server_;
  // Guards the recorded request and the prepared reply below.
  std::mutex mutex_;
  std::string target_;
  httplib::Params query_;
  // Until a test calls reply(), the server answers 200 with an empty object.
  int status_ = 200;
  std::string body_ = "{}";
  std::shared_ptr<VeltaroApiClient> client_;
};

TEST_F(StockDetailServicesTest, DetailIsAskedForTheUpperCasedEncodedSymbol) {
  StockDetailService service(client_);
  using R = std::optional<StockDetail>;
  // The optional inside the outcome separates two cases: success without a value means there is no
  // detail to show, while a failed outcome means the request went wrong.
  auto get = [&](const std::string& symbol) {
    return run<R>([&](LifetimeToken o, auto done) { service.getDetail(symbol, o, done); });
  };
  reply(200, R"({"symbol":"ABC","general":{"faceValue":100}})");
  auto found = get("abc");
  ASSERT_TRUE(found.ok());
  ASSERT_TRUE(found.value().has_value());
  EXPECT_EQ(found.value()->general.faceValue, 100);
  EXPECT_EQ(target(), "/api/stocks/ABC/detail");
  // A raw slash would add a path segment and a raw question mark would start the query, so "a/b?c"
  // has to travel as A%2FB%3FC, still upper-cased.
  ASSERT_TRUE(get("a/b?c").ok());
  EXPECT_EQ(target(), "/api/stocks/A%2FB%3FC/detail");
  // Not found, another status and a body that is not an object: no detail, not an error.
  for (const auto& [status, body] :
       std::vector<std::pair<int, std::string>>{{404, "{}"}, {400, "{}"}, {200, "[1]"}}) {
    reply(status, body);
    auto none = get("abc");
    ASSERT_TRUE(none.ok()) << status;
    EXPECT_FALSE(none.value().has_value()) << status;
  }
  // A server error stays a failure, so an outage is not presented as a stock without detail.
  reply(500, "{}");
  EXPECT_FALSE(get("abc").ok());
}

TEST_F(StockDetailServicesTest, DividendsAreTheDividendActionsOnly) {
  DividendService service(client_);
  using R = std::vector<DividendEntry>;
  // Of these five elements one qualifies. The entry without a "kind" is left out too, though it
  // has a cash percentage, and the 7 is skipped.
  reply(200, R"({"entries":[{"kind":"bonus"},{"kind":"dividend","cashPct":5},{"cashPct":1},
                           {"kind":"right"},7]})");
  auto got =
      run<R>([&](LifetimeToken o, auto done) { service.getRecentDividends("nabil", 5, o, done); });
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got.value().size(), 1u);
  EXPECT_EQ(got.value()[0].cashPct, 5);
  EXPECT_EQ(target(), "/api/stocks/NABIL/corporate-actions?limit=5");
  // Not found means no dividends here: a successful, empty list.
  reply(404, "{}");
  got =
      run<R>([&](LifetimeToken o, auto done) { service.getRecentDividends("nabil", 5, o, done); });
  ASSERT_TRUE(got.ok());
  EXPECT_TRUE(got.value().empty());
  // "entries" of the wrong type is a failure and must not pass for an empty list.
  reply(200, R"({"entries":"x"})");
  EXPECT_FALSE(run<R>([&](LifetimeToken o, auto done) {
                 service.getRecentDividends("x", 5, o, done);
               }).ok());
  // A failed transport comes back as the app's own error, with the server's status.
  reply(503, "{}");
  got =
      run<R>([&](LifetimeToken o, auto done) { service.getRecentDividends("nabil", 5, o, done); });
  ASSERT_FALSE(got.ok());
  try {
    // The outcome holds an exception pointer, whose type and fields can be read only by rethrowing
    // it. The final catch turns an exception of another type into a clear test failure.
    std::rethrow_exception(got.error());
  } catch (const AppException& e) {
    EXPECT_EQ(e.kind(), AppExceptionKind::server);
    EXPECT_EQ(e.statusCode(), 503);
  } catch (...) {
    ADD_FAILURE() << "not an AppException";
  }
}

TEST_F(StockDetailServicesTest, LeaderboardQueryEmptyAnswerAndRefusals) {
  DividendService service(client_);
  using R = DividendLeaderboardResult;
  reply(200, R"({"fiscalYear":"2023/24","entries":[]})");
  // An empty year is left out of the query altogether: the target below carries the sort and no
  // fiscal_year.
  auto got = run<R>(
      [&](LifetimeToken o, auto done) { service.getLeaderboard("yield", std::string(), o, done); });
  ASSERT_TRUE(got.ok());
  // The request asked for "yield", yet the result says "total". The value is the parser's default
  // and is not copied from the request.
  EXPECT_EQ(got.value().sort, "total");  // the reply names none
  EXPECT_EQ(target(), "/api/dividends/leaderboard?sort=yield");
  // A failed transport comes back as the app's own error, with the server's status.
  reply(500, "{}");
  got = run<R>(
      [&](LifetimeToken o, auto done) { service.getLeaderboard("yield", "2023/24", o, done); });
  ASSERT_FALSE(got.ok());
  try {
    std::rethrow_exception(got.error());
  } catch (const AppException& e) {
    EXPECT_EQ(e.statusCode(), 500);
  } catch (...) {
    ADD_FAILURE() << "not an AppException";
  }
  // A refusal or a body that is not an object is a failure, not an empty leaderboard.
  for (const auto& [status, body] :
       std::vector<std::pair<int, std::string>>{{404, "{}"}, {403, "{}"}, {200, "[1]"}}) {
    reply(status, body);
    EXPECT_FALSE(run<R>([&](LifetimeToken o, auto done) {
                   service.getLeaderboard("yield", "2023/24", o, done);
                 }).ok())
        << status;
  }
  // The target is that of the last request in the loop. The slash in the year must be encoded, and
  // searching for the pair leaves its position in the query open.
  EXPECT_NE(target().find("fiscal_year=2023%2F24"), std::string::npos) << target();
}

TEST_F(StockDetailServicesTest, ChartRangeIsUpperCasedAndMissingPointsFail) {
  StockChartService service(client_);
  using R = StockChartDataResponse;
  // The timestamp counts seconds: 1736073000 is 10:30 UTC, and the label 04:15 PM is 5 h 45 min
  // later, which is Nepal time.
  reply(200, R"({"points":[{"ts":1736073000,"close":100}]})");
  auto got = run<R>(
      [&](LifetimeToken o, auto done) { service.getStockPriceGraph("nabil", "1d", o, done); });
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got.value().labels.size(), 1u);
  EXPECT_EQ(got.value().labels[0], "04:15 PM");
  // The range is upper-cased but the symbol goes out as given, unlike in the detail and dividend
  // requests.
  EXPECT_EQ(target(), "/api/stocks/nabil/chart?range=1D");
  // A null "points" is an error with its own text. An empty array is a different case, used
  // further down as an ordinary reply.
  reply(200, R"({"points":null})");
  got = run<R>(
      [&](LifetimeToken o, auto done) { service.getStockPriceGraph("nabil", "1W", o, done); });
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(describeError(got.error()), "Unexpected response: missing \"points\" array");
  // The message repeats status, symbol and range, so a failed chart can be traced to its request.
  reply(400, "{}");
  got = run<R>(
      [&](LifetimeToken o, auto done) { service.getStockPriceGraph("nabil", "1W", o, done); });
  EXPECT_EQ(describeError(got.error()),
            "Stock chart fetch failed: status=400, symbol=nabil, range=1W");
}

// A symbol of "." or ".." would be folded by the HTTP library into another path, reached with the
// user's token ("/api/stocks/../detail" is "/api/detail"): every symbol stays one segment.
TEST_F(StockDetailServicesTest, EverySymbolTravelsAsOneSegmentAndNeverAsADotSegment) {
  StockDetailService detail(client_);
  StockChartService chart(client_);
  // One symbol with the three addresses it must produce: detail request, chart request and chart
  // page.
  struct Case {
    const char* symbol;
    const char* detailTarget;
    const char* chartTarget;
    const char* chartPage;
  };
  // A dot needs no escaping in general, so it is escaped only where the whole symbol is "." or
  // "..": "A%2F.." keeps its dots. Its percent sign becomes %25, so text that looks encoded is
  // encoded once more and cannot turn into a slash on the other side.
  const Case cases[] = {
      {".", "/api/stocks/%2E/detail", "/api/stocks/%2E/chart?range=1D", "/chart/%2E?theme=dark"},
      {"..", "/api/stocks/%2E%2E/detail", "/api/stocks/%2E%2E/chart?range=1D",
       "/chart/%2E%2E?theme=dark"},
      {"A/B", "/api/stocks/A%2FB/detail", "/api/stocks/A%2FB/chart?range=1D",
       "/chart/A%2FB?theme=dark"},
      {"NABIL", "/api/stocks/NABIL/detail", "/api/stocks/NABIL/chart?range=1D",
       "/chart/NABIL?theme=dark"},
      {"A%2F..", "/api/stocks/A%252F../detail", "/api/stocks/A%252F../chart?range=1D",
       "/chart/A%252F..?theme=dark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    // The results of both calls are ignored, since the recorded target is what counts. Each body
    // is one its service accepts.
    reply(200, "{}");
    run<std::optional<StockDetail>>(
        [&](LifetimeToken o, auto done) { detail.getDetail(c.symbol, o, done); });
    EXPECT_EQ(target(), c.detailTarget);
    reply(200, R"({"points":[]})");
    run<StockChartDataResponse>(
        [&](LifetimeToken o, auto done) { chart.getStockPriceGraph(c.symbol, "1D", o, done); });
    EXPECT_EQ(target(), c.chartTarget);
    // The page address is built apart from the two services, so it is held to the same rule here.
    EXPECT_EQ(chartPageUrl("http://h:1", c.symbol, true), std::string("http://h:1") + c.chartPage);
  }
}

// A chart service whose replies the test sends, in any order.
class HeldChartService : public StockChartService {
 public:
  // No client is needed, because the override below does not send anything.
  HeldChartService() : StockChartService(nullptr) {}
  // Stores the range and the callback and returns without answering, which leaves the load open
  // until the test replies. Both lists grow together, so one index names the same request in each.
  void getStockPriceGraph(const std::string&, const std::string& range, LifetimeToken,
                          std::function<void(Outcome<StockChartDataResponse>)> done) override {
    ranges.push_back(range);
    pending.push_back(std::move(done));
  }
  // Completes request i with a single point at x = 0 whose height is the price, so a test can tell
  // from the chart which reply landed.
  void answer(std::size_t i, double price) {
    pending[i](Outcome<StockChartDataResponse>::success({{{0, price}}, {"x"}}));
  }
  std::vector<std::string> ranges;
  std::vector<std::function<void(Outcome<StockChartDataResponse>)>> pending;
};

TEST(StockChartNotifierTest, OnlyTheNewestRangeLands) {
  auto service = std::make_shared<HeldChartService>();
  // The provider is typed on the base service, hence the conversion. The test keeps its own
  // pointer to the same object to send the replies.
  ProviderContainer container(
      {stockChartServiceProvider.overrideWithValue(std::shared_ptr<StockChartService>(service))});
  auto sub = container.listen(stockChartProvider("NABIL"), [](const auto&) {});
  // Waits for the first load, which need not have been requested yet when listen() returns.
  ASSERT_TRUE(test::pumpUntil([&] { return service->pending.size() == 1; }));
  auto& chart = container.notifier(stockChartProvider("NABIL"));
  chart.selectTimeframe(StockChartTimeframe::d1);  // the current range: nothing
  EXPECT_EQ(service->pending.size(), 1u);
  // Two changes in a row without a reply leave three requests open: 0 for 1D, 1 for 1W and 2 for
  // 6M.
  chart.selectTimeframe(StockChartTimeframe::w1);
  chart.selectTimeframe(StockChartTimeframe::m6);
  EXPECT_EQ(service->ranges, (std::vector<std::string>{"1D", "1W", "6M"}));
  // The replies arrive as 60, 10, 20. A notifier that kept whatever came last would end at 20; the
  // one for the selected range, 60, has to stay.
  service->answer(2, 60);  // the newest first
  service->answer(0, 10);
  service->answer(1, 20);
  const auto& value = container.read(stockChartProvider("NABIL"));
  ASSERT_NE(value.value(), nullptr);
  EXPECT_EQ(value.value()->timeframe, StockChartTimeframe::m6);
  EXPECT_EQ(value.value()->points[0].y, 60);
  // A failure is a state without points whose error tells it.
  chart.refreshData();
  // Refreshing asks for the range now selected, not for the 1D the screen started with.
  EXPECT_EQ(service->ranges.back(), "6M");
  service->pending.back()(Outcome<StockChartDataResponse>::failure(
      std::make_exception_ptr(std::runtime_error("down"))));
  const auto& failed = container.read(stockChartProvider("NABIL"));
  // The provider still holds a value after the failure. The error travels inside the state, so
  // code that looks only for a provider error would miss it.
  ASSERT_NE(failed.value(), nullptr);
  EXPECT_FALSE(failed.value()->hasData());
  EXPECT_EQ(failed.value()->error, "down");
}

// A depth service whose replies the test sends.
class HeldDepthService : public MarketDepthService {
 public:
  // As with the chart service above, no client is needed because nothing is sent.
  HeldDepthService() : MarketDepthService(nullptr) {}
  void getMarketDepth(const std::string&, LifetimeToken,
                      std::function<void(Outcome<MarketDepthResponse>)> done) override {
    pending.push_back(std::move(done));
  }
  std::vector<std::function<void(Outcome<MarketDepthResponse>)>> pending;
};

TEST(MarketDepthNotifierTest, AFailedLoadIsAnErrorAndTheNewestLoadLands) {
  auto service = std::make_shared<HeldDepthService>();
  ProviderContainer container(
      {marketDepthServiceProvider.overrideWithValue(std::shared_ptr<MarketDepthService>(service))});
  auto sub = container.listen(marketDepthProvider("NABIL"), [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return service->pending.size() == 1; }));
  auto& depth = container.notifier(marketDepthProvider("NABIL"));
  // Refreshes while the first load is still open, so two requests wait at once.
  depth.refreshData();
  ASSERT_EQ(service->pending.size(), 2u);
  service->pending[1](
      Outcome<MarketDepthResponse>::success({.totalBuyQty = 30, .totalSellQty = 10}));
  // The older request fails after the newer one has succeeded. The late failure must be dropped
  // like a late success, or it would wipe out a good book.
  service->pending[0](
      Outcome<MarketDepthResponse>::failure(std::make_exception_ptr(std::runtime_error("late"))));
  const auto& value = container.read(marketDepthProvider("NABIL"));
  ASSERT_TRUE(value.hasData());
  EXPECT_EQ(value.value()->totalBuyQty, 30);
  // The reply set no symbol; the state carries the one the provider was asked for.
  EXPECT_EQ(value.value()->symbol, "NABIL");

  depth.refreshData();
  service->pending.back()(Outcome<MarketDepthResponse>::failure(
      std::make_exception_ptr(std::runtime_error("Failed to fetch market depth"))));
  const auto& failed = container.read(marketDepthProvider("NABIL"));
  // Here a failed load puts the provider itself in error, unlike the chart, whose state carries
  // the error as a field.
  EXPECT_TRUE(failed.hasError());
  EXPECT_EQ(describeError(failed.error()), "Failed to fetch market depth");
}

// A leaderboard service whose replies the test sends.
class HeldDividendService : public DividendService {
 public:
  HeldDividendService() : DividendService(nullptr) {}
  // Notes the sort and year of each request next to its callback, so asked[i] and pending[i]
  // belong together.
  void getLeaderboard(const std::string& sort, const std::optional<std::string>& year,
                      LifetimeToken,
                      std::function<void(Outcome<DividendLeaderboardResult>)> done) override {
    asked.emplace_back(sort, year);
    pending.push_back(std::move(done));
  }
  // Builds a one-row board whose symbol shows which reply landed. Its fiscal year is fixed,
  // whatever year was requested.
  static DividendLeaderboardResult board(const std::string& sort, const std::string& symbol) {
    return {.sort = sort, .fiscalYear = "2023/24", .entries = {{.symbol = symbol}}};
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> asked;
  std::vector<std::function<void(Outcome<DividendLeaderboardResult>)>> pending;
};

TEST(DividendLeaderboardNotifierTest, SkipsRepeatsKeepsRowsOnFailureAndLetsTheNewestLand) {
  auto service = std::make_shared<HeldDividendService>();
  ProviderContainer container(
      {dividendServiceProvider.overrideWithValue(std::shared_ptr<DividendService>(service))});
  auto sub = container.listen(dividendLeaderboardProvider, [](const auto&) {});
  // The state says it is loading straight away, before the first request has reached the service.
  EXPECT_TRUE(container.read(dividendLeaderboardProvider).isLoading);
  ASSERT_TRUE(test::pumpUntil([&] { return service->pending.size() == 1; }));
  // The first load uses the defaults: sorted by "total", with no year chosen.
  EXPECT_EQ(service->asked[0], std::make_pair(std::string("total"), std::optional<std::string>()));
  // Rows must be shown before the repeats are tried, because the skipping checked next is for
  // choices already in force with rows on screen.
  service->pending[0](Outcome<DividendLeaderboardResult>::success(service->board("total", "A")));
  auto& board = container.notifier(dividendLeaderboardProvider);
  board.setSort("total");
  board.setFiscalYear(std::nullopt);
  EXPECT_EQ(service->pending.size(), 1u);  // both already in force with rows shown

  board.setSort("yield");
  // Sent while the "yield" request is still open. The new request carries both choices, so its
  // reply alone is enough to fill the board.
  board.setFiscalYear("2022/23");
  ASSERT_EQ(service->pending.size(), 3u);
  EXPECT_EQ(service->asked[2],
            std::make_pair(std::string("yield"), std::optional<std::string>("2022/23")));
  // The newer reply, C, comes first and the older one, B, after it; B must not replace C.
  service->pending[2](Outcome<DividendLeaderboardResult>::success(service->board("yield", "C")));
  service->pending[1](Outcome<DividendLeaderboardResult>::success(service->board("yield", "B")));
  const auto& state = container.read(dividendLeaderboardProvider);
  ASSERT_EQ(state.entries.size(), 1u);
  EXPECT_EQ(state.entries[0].symbol, "C");
  // The reply names 2023/24 as its year, but the state keeps the year the user asked for apart
  // from it.
  EXPECT_EQ(state.requestedFiscalYear, "2022/23");
  EXPECT_FALSE(state.isLoading);

  board.setSort("total");
  service->pending.back()(Outcome<DividendLeaderboardResult>::failure(
      std::make_exception_ptr(std::runtime_error("offline"))));
  const auto& failed = container.read(dividendLeaderboardProvider);
  // After a failure the earlier rows stay on screen beside the error. The sort has already moved
  // to "total", so for now the rows belong to the previous choice.
  EXPECT_EQ(failed.entries[0].symbol, "C");
  EXPECT_EQ(failed.error, "offline");
  EXPECT_EQ(failed.sort, "total");
}

}  // namespace
}  // namespace veltaro
