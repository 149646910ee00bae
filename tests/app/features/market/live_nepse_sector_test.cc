/*
 * Checks the sector rules first as plain functions on hand-built indices, stocks and ranking rows,
 * then the sector rankings provider against an HTTP server on the local machine. In the second
 * part a handler on the server's own thread notes each request and answers with the status and
 * body last given to reply(), while the test thread pumps the main loop until the provider stops
 * loading. Status, body and request list are shared by the two threads and read or written under
 * one mutex.
 */
#include "app/features/market/notifiers/live_nepse_sector.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// A turnover left at 0 counts as "not given" for liveNepseSummaryTurnover, which then looks to the
// stocks and the ranking rows.
MarketIndexModel idx(std::int64_t id, std::string name, std::string type, double perChange,
                     double turnover = 0) {
  MarketIndexModel m;
  m.id = id;
  m.index = std::move(name);
  m.type = std::move(type);
  m.perChange = perChange;
  m.turnover = turnover;
  return m;
}

// Compares chips by the name shown, so the tests also cover the shortening: "Banking SubIndex",
// "Hydro Sub Index" and "Microfinance Sub-Index" all lose their ending.
std::vector<std::string> names(const std::vector<MarketIndexModel>& chips) {
  std::vector<std::string> out;
  for (const auto& c : chips) out.push_back(liveNepseChipName(c));
  return out;
}

TEST(LiveNepseSelector, KeepsNepseAndSectorsWithSectorListWinningAndSortsByOption) {
  const std::vector<MarketIndexModel> indices = {
      idx(58, "NEPSE Index", "index", 0.5),
      idx(57, "Sensitive Index", "index", 2.0),  // neither NEPSE nor a sector: skipped
      idx(51, "Banking SubIndex", "sector", 1.0),
      idx(0, "Broken Sub-Index", "sector", 9.0),  // id 0: skipped
      idx(62, "Hydro Sub Index", "SUB_INDEX", -1.0, 300),
  };
  const std::vector<MarketIndexModel> sectors = {
      idx(51, "Banking SubIndex", "sector", 3.0, 100),  // replaces the index-list entry
      idx(64, "Microfinance Sub-Index", "sub_index", -2.0, 200),
  };
  // By change: Banking 3.0, NEPSE 0.5, Hydro -1.0, Microfinance -2.0. NEPSE is sorted among the
  // sectors, not pinned to the front.
  EXPECT_EQ(names(liveNepseSelectorIndices(indices, sectors, SectorSortOption::changeHighest)),
            (std::vector<std::string>{"Banking", "NEPSE", "Hydro", "Microfinance"}));
  EXPECT_EQ(names(liveNepseSelectorIndices(indices, sectors, SectorSortOption::changeLowest)),
            (std::vector<std::string>{"Microfinance", "Hydro", "NEPSE", "Banking"}));
  // By turnover: Hydro 300, Microfinance 200, Banking 100, NEPSE 0. This order is the one that
  // leans on the sector list winning: the index list's Banking entry has turnover 0 and would tie
  // with NEPSE.
  EXPECT_EQ(names(liveNepseSelectorIndices(indices, sectors, SectorSortOption::turnoverHighest)),
            (std::vector<std::string>{"Hydro", "Microfinance", "Banking", "NEPSE"}));
}

TEST(LiveNepseSelector, BackendSectorsAndSummaryTurnover) {
  EXPECT_EQ(liveNepseTopTradersSectorForIndex(idx(51, "B", "sector", 0)),
            TopTradersSector::banking);
  EXPECT_EQ(liveNepseTopTradersSectorForIndex(idx(67, "I", "sector", 0)),
            TopTradersSector::investment);
  // All four carry the type "sector", so it is the id that decides; an id without a backend sector
  // gives no value rather than a default one.
  for (std::int64_t id : {57, 58, 62, 63}) {
    EXPECT_EQ(liveNepseTopTradersSectorForIndex(idx(id, "x", "sector", 0)), std::nullopt) << id;
  }
  StockModel a;
  a.subIndexId = 57;
  a.totalTradeValue = 1000;
  RankingEntry r;
  r.turnover = 70;
  // Three sources in turn: the index's own turnover (42), then the sum over stocks of that
  // sub-index (1000, stock 57 only), then the sum of the ranking rows (70). With none of them the
  // answer is 0.
  EXPECT_EQ(liveNepseSummaryTurnover(idx(51, "B", "sector", 0, 42), {a}, 51, {r}), 42);
  EXPECT_EQ(liveNepseSummaryTurnover(idx(57, "O", "sector", 0), {a}, 57, {r}), 1000);
  EXPECT_EQ(liveNepseSummaryTurnover(idx(52, "H", "sector", 0), {a}, 52, {r}), 70);
  EXPECT_EQ(liveNepseSummaryTurnover(idx(52, "H", "sector", 0), {a}, 52), 0);
  EXPECT_EQ(clampTopTradersTab(-3), 0);
  EXPECT_EQ(clampTopTradersTab(9), 4);
  EXPECT_EQ(liveNepseSortSummary({SortColumn::symbol, SortOrder::ascending}), "A to Z");
  EXPECT_EQ(liveNepseSortSummary({SortColumn::ltp, SortOrder::descending}), "Highest price");
}

// The sector rankings against a real HTTP server.
class SectorRankingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The route is registered before the server starts to listen, and the port is bound before the
    // base URL is built from it.
    server_.Get(R"(/api/market/rankings/(\w+))", [this](const httplib::Request& req,
                                                        httplib::Response& res) {
      std::lock_guard lock(mutex_);
      requests_.push_back(std::string(req.matches[1]) + "?" + req.get_param_value("range") + "&" +
                          req.get_param_value("limit") + "&" + req.get_param_value("sector"));
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = test::listenInBackground(server_);
    ApiClientSettings settings;
    settings.baseUrl = "http://127.0.0.1:" + std::to_string(port_);
    container_ = std::make_unique<ProviderContainer>(
        std::vector<Override>{veltaroApiClientProvider.overrideWithValue(
            std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()))});
  }
  void TearDown() override {
    // The container goes while the server still runs; stop() then ends the listening loop, without
    // which join() would wait forever. The thread may not exist if SetUp gave up at the port
    // check.
    container_.reset();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  RankingState load(LiveNepseRankingRequest request) {
    const auto& provider = liveNepseSectorRankingsProvider(request);
    // Held until the function returns, so the provider has a listener for the whole wait. A wait
    // that runs out returns a state still loading, and the caller's isSuccess() check fails too.
    auto sub = container_->listen(provider, [](const auto&) {});
    EXPECT_TRUE(test::pumpUntil([&] { return !container_->read(provider).isLoading(); }, 10000));
    return container_->read(provider);
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  int status_ = 200;
  std::string body_ = "{}";
  std::vector<std::string> requests_;
  std::unique_ptr<ProviderContainer> container_;
};

TEST_F(SectorRankingsTest, SendsTheDaysSectorRankingAndKeepsTheRightDirection) {
  reply(200, R"({"entries":[{"symbol":"NABIL","percentChange":2.5},
                             {"symbol":"FLAT","percentChange":0},
                             {"symbol":"DOWN","percentChange":-1}]})");
  auto gainers = load({RankingType::gainers, TopTradersSector::banking});
  ASSERT_TRUE(gainers.isSuccess());
  // Gainers keep only rows above zero: FLAT at 0 and DOWN at -1 go, NABIL at 2.5 stays. The
  // turnover ranking below keeps all three rows of the same reply.
  ASSERT_EQ(gainers.data()->size(), 1u);
  EXPECT_EQ(gainers.data()->at(0).symbol, "NABIL");
  auto turnover = load({RankingType::turnover, TopTradersSector::banking});
  ASSERT_TRUE(turnover.isSuccess());
  EXPECT_EQ(turnover.data()->size(), 3u);
  load({RankingType::gainers, TopTradersSector::banking});  // the same member: no second call
  std::lock_guard lock(mutex_);
  EXPECT_EQ(requests_,
            (std::vector<std::string>{"gainers?1D&100&banking", "turnover?1D&100&banking"}));
}

TEST_F(SectorRankingsTest, OddRepliesAreEmptyAndServerErrorsAreErrors) {
  const std::pair<int, const char*> odd[] = {
      {200, R"([{"symbol":"NABIL"}])"}, {200, R"({"entries":{}})"}, {404, R"({"entries":[]})"}};
  for (const auto& [status, body] : odd) {
    reply(status, body);
    // Each round asks for the same member, which would otherwise answer from its earlier result
    // without a new request.
    container_->invalidate(liveNepseSectorRankingsProvider);
    auto state = load({RankingType::volume, TopTradersSector::hydroPower});
    ASSERT_TRUE(state.isSuccess()) << body;
    EXPECT_TRUE(state.data()->empty()) << body;
  }
  // A server error is a failure of the request, not an empty ranking.
  reply(500, R"({"entries":[]})");
  EXPECT_TRUE(load({RankingType::losers, TopTradersSector::finance}).isError());
}

}  // namespace
}  // namespace veltaro
