// One broker's stocks are asked at brokers/<number>/holdings with the number as one encoded
// path segment, whatever it holds.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/brokers/repositories/broker_analysis_repository.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Answers the name lookup at once with no names, so the tests that use it depend on no house list.
BrokerAnalysisRepository::HouseNames noHouses() {
  return [](LifetimeToken, std::function<void(const BrokerNames&)> done) { done({}); };
}

// Reads the request line as it was sent, because a decoded path would look the same whether or not
// the number had been encoded. Each broker is asked for twice, once per side, so two numbers leave
// four targets.
TEST(BrokerAnalysisPath, TheBrokerNumberIsOneEncodedSegment) {
  test::LocalHttpServer server;
  // The handler runs on a server thread while the test runs on its own, so both take this lock
  // before touching targets.
  std::mutex mutex;
  std::vector<std::string> targets;
  // The route is matched against the decoded path, where the second number brings back its slashes
  // and question mark. The open pattern still matches it, so the request is recorded rather than
  // answered 404.
  server.routes().Get(R"(/api/broker-analysis/.*)",
                      [&](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard<std::mutex> lock(mutex);
                        // The target keeps its percent-encoding. Cutting at the first literal '?'
                        // drops only the query: an encoded %3F inside the number stays, and a
                        // target without a query is kept whole.
                        targets.push_back(req.target.substr(0, req.target.find('?')));
                        res.set_content(R"({"content": [], "hasMore": false})", "application/json");
                      });
  server.start();
  auto client = std::make_shared<VeltaroApiClient>(ApiClientSettings{.baseUrl = server.url("")},
                                                   signedOutTokenSource());
  auto repo = std::make_shared<BrokerAnalysisRepository>(client, noHouses());
  // Sent raw, the second number would add path segments, step back over one of them and start a
  // query early.
  for (const std::string& id : {std::string("58"), std::string("5/../x?y")}) {
    bool done = false;
    // The next broker is asked only after this one has answered, so targets 0 and 1 belong to the
    // first number and 2 and 3 to the second. The two sides may arrive in either order, as both
    // ask the same path.
    repo->fetchBrokerAnalysis(id, "", AccDistTimeframe::oneWeek, LifetimeToken::always(),
                              [&](BrokerAnalysisResponse) { done = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  }
  server.stop();
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(targets.size(), 4u);  // both sides of each broker
  EXPECT_EQ(targets[0], "/api/broker-analysis/brokers/58/holdings");
  EXPECT_EQ(targets[1], "/api/broker-analysis/brokers/58/holdings");
  // The slashes become %2F and the question mark %3F; dots need no encoding and stay.
  EXPECT_EQ(targets[2], "/api/broker-analysis/brokers/5%2F..%2Fx%3Fy/holdings");
}

// Only a transport failure fails an analysis: a side answered 404 or 400 has no rows, and the
// analysis is an empty success dated now; 500, 503 and 401 fail it as a network error.
TEST(BrokerAnalysisPath, OnlyATransportFailureFailsTheAnalysis) {
  struct Case {
    int status;
    std::optional<std::string> error;  // none: an empty analysis
  };
  // The first two cases expect an empty success, the other three an error starting with the given
  // text.
  for (const Case& c :
       {Case{404, std::nullopt}, Case{400, std::nullopt}, Case{500, "Network error: "},
        Case{401, "Network error: "}, Case{503, "Network error: "}}) {
    SCOPED_TRACE(c.status);
    test::LocalHttpServer server;
    // Copied so that the handlers capture a plain number by value and share nothing with the loop
    // across threads.
    const int status = c.status;
    server.routes().Get(R"(/api/broker-analysis/distribution)",
                        [status](const httplib::Request&, httplib::Response& res) {
                          res.status = status;
                          res.set_content(R"({"message": "no such stock"})", "application/json");
                        });
    server.routes().Get(R"(/api/broker-analysis/accumulation)", [status](const httplib::Request&,
                                                                         httplib::Response& res) {
      // For 404 and 400 only the distribution side is refused and this side answers 200 without
      // rows; for 500, 401 and 503 both sides fail alike. With 404, for example, the pair is 404
      // and 200, and the analysis must still succeed.
      res.status = status == 404 || status == 400 ? 200 : status;
      res.set_content(R"({"content": [], "dateRange": ""})", "application/json");
    });
    server.start();
    auto client = std::make_shared<VeltaroApiClient>(ApiClientSettings{.baseUrl = server.url("")},
                                                     signedOutTokenSource());
    auto repo = std::make_shared<BrokerAnalysisRepository>(client, noHouses());
    std::optional<BrokerAnalysisResponse> got;
    // Asked in lower case on purpose: a success carries the symbol in capitals, a failure leaves
    // it untouched.
    repo->fetchStockBrokerAnalysis("nope", AccDistTimeframe::oneDay, LifetimeToken::always(),
                                   [&](BrokerAnalysisResponse o) { got = std::move(o); });
    ASSERT_TRUE(test::pumpUntil([&] { return got.has_value(); }));
    server.stop();
    // The timeframe is filled in on success and failure alike.
    EXPECT_EQ(got->timeframe, "1_day");
    if (!c.error) {
      ASSERT_TRUE(got->success);
      EXPECT_EQ(got->brokerId, "NOPE");
      EXPECT_EQ(got->brokerName, "NOPE");
      EXPECT_TRUE(got->topBuyStocks.empty());
      EXPECT_TRUE(got->topSellStocks.empty());
      EXPECT_TRUE(got->updatedAt.has_value());
    } else {
      // The failure carries the symbol as it was asked.
      ASSERT_FALSE(got->success);
      EXPECT_EQ(got->brokerId, "nope");
      EXPECT_FALSE(got->updatedAt);
      // Searching backwards from position 0 can only match at the start, so this checks the prefix
      // and leaves the rest of the message free. A missing error gives no match and fails here.
      EXPECT_EQ(got->error.value_or("").rfind(*c.error, 0), 0u) << got->error.value_or("");
    }
  }
}

// A broker asked without a name takes its house's, else its number; a name given stands. Rows of
// the stock view are named from the houses, "Broker " and the number without one.
TEST(BrokerAnalysisPath, NamesComeFromTheHouses) {
  test::LocalHttpServer server;
  server.routes().Get(
      R"(/api/broker-analysis/.*)", [](const httplib::Request&, httplib::Response& res) {
        // One reply serves every route, so the broker view and the stock view read the same two
        // rows. The broker id comes once as a number and once as text.
        res.set_content(R"({"content": [{"brokerId": 58, "symbol": "NABIL", "buyQuantity": 10},
                                    {"brokerId": "ABC", "buyQuantity": 5}]})",
                        "application/json");
      });
  server.start();
  auto client = std::make_shared<VeltaroApiClient>(ApiClientSettings{.baseUrl = server.url("")},
                                                   signedOutTokenSource());
  // The houses are keyed by number and hold only 58, so 99 has no house and "ABC" cannot be a key
  // at all.
  auto repo = std::make_shared<BrokerAnalysisRepository>(
      client, [](LifetimeToken, std::function<void(const BrokerNames&)> done) {
        done({{58, "Fifty Eight"}});
      });
  // For 58 the house name fills a missing name but does not replace a given one; 99 and ABC fall
  // back to the id itself.
  struct Case {
    const char* id;
    const char* name;
    const char* resolved;
  } cases[] = {
      {"58", "", "Fifty Eight"}, {"58", "Given", "Given"}, {"99", "", "99"}, {"ABC", "", "ABC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::optional<BrokerAnalysisResponse> got;
    repo->fetchBrokerAnalysis(c.id, c.name, AccDistTimeframe::oneWeek, LifetimeToken::always(),
                              [&](BrokerAnalysisResponse r) { got = std::move(r); });
    ASSERT_TRUE(test::pumpUntil([&] { return got.has_value(); }));
    ASSERT_TRUE(got->success);
    EXPECT_EQ(got->brokerId, c.id);
    EXPECT_EQ(got->brokerName, c.resolved);
    EXPECT_EQ(got->timeframe, "1_week");
  }
  std::optional<BrokerAnalysisResponse> stock;
  repo->fetchStockBrokerAnalysis("nabil", AccDistTimeframe::oneDay, LifetimeToken::always(),
                                 [&](BrokerAnalysisResponse r) { stock = std::move(r); });
  ASSERT_TRUE(test::pumpUntil([&] { return stock.has_value(); }));
  server.stop();
  ASSERT_EQ(stock->topBuyStocks.size(), 2u);
  // In the stock view a row stands for a broker, and its symbol field carries that broker's name:
  // 58 is found among the houses, ABC is not and gets the "Broker " form.
  EXPECT_EQ(stock->topBuyStocks[0].symbol, "Fifty Eight");
  EXPECT_EQ(stock->topBuyStocks[1].symbol, "Broker ABC");
}

}  // namespace
}  // namespace veltaro
