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

TEST(BrokerAnalysisPath, TheBrokerNumberIsOneEncodedSegment) {
  test::LocalHttpServer server;
  std::mutex mutex;
  std::vector<std::string> targets;
  server.routes().Get(R"(/api/broker-analysis/.*)",
                      [&](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard<std::mutex> lock(mutex);
                        targets.push_back(req.target.substr(0, req.target.find('?')));
                        res.set_content(R"({"content": [], "hasMore": false})", "application/json");
                      });
  server.start();
  auto client = std::make_shared<VeltaroApiClient>(ApiClientSettings{.baseUrl = server.url("")},
                                                   signedOutTokenSource());
  auto repo = std::make_shared<BrokerAnalysisRepository>(
      client, std::make_shared<StockBrokerRepository>(client));
  for (const std::string& id : {std::string("58"), std::string("5/../x?y")}) {
    bool done = false;
    repo->fetchBrokerAnalysis(id, AccDistTimeframe::oneWeek, LifetimeToken::always(),
                              [&](Outcome<BrokerAnalysisResponse>) { done = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  }
  server.stop();
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(targets.size(), 4u);  // both sides of each broker
  EXPECT_EQ(targets[0], "/api/broker-analysis/brokers/58/holdings");
  EXPECT_EQ(targets[1], "/api/broker-analysis/brokers/58/holdings");
  EXPECT_EQ(targets[2], "/api/broker-analysis/brokers/5%2F..%2Fx%3Fy/holdings");
}

// Only a transport failure fails an analysis: a side answered 404 or 400 has no rows, and the
// analysis is an empty success dated now; 500, 503 and 401 fail it as a network error.
TEST(BrokerAnalysisPath, OnlyATransportFailureFailsTheAnalysis) {
  struct Case {
    int status;
    std::optional<std::string> error;  // none: an empty analysis
  };
  for (const Case& c :
       {Case{404, std::nullopt}, Case{400, std::nullopt}, Case{500, "Network error: "},
        Case{401, "Network error: "}, Case{503, "Network error: "}}) {
    SCOPED_TRACE(c.status);
    test::LocalHttpServer server;
    const int status = c.status;
    server.routes().Get(R"(/api/broker-analysis/distribution)",
                        [status](const httplib::Request&, httplib::Response& res) {
                          res.status = status;
                          res.set_content(R"({"message": "no such stock"})", "application/json");
                        });
    server.routes().Get(R"(/api/broker-analysis/accumulation)", [status](const httplib::Request&,
                                                                         httplib::Response& res) {
      res.status = status == 404 || status == 400 ? 200 : status;
      res.set_content(R"({"content": [], "dateRange": ""})", "application/json");
    });
    server.start();
    auto client = std::make_shared<VeltaroApiClient>(ApiClientSettings{.baseUrl = server.url("")},
                                                     signedOutTokenSource());
    auto repo = std::make_shared<BrokerAnalysisRepository>(
        client, std::make_shared<StockBrokerRepository>(client));
    std::optional<Outcome<BrokerAnalysisResponse>> got;
    repo->fetchStockBrokerAnalysis("nope", AccDistTimeframe::oneDay, LifetimeToken::always(),
                                   [&](Outcome<BrokerAnalysisResponse> o) { got = std::move(o); });
    ASSERT_TRUE(test::pumpUntil([&] { return got.has_value(); }));
    server.stop();
    if (!c.error) {
      ASSERT_TRUE(got->ok());
      EXPECT_TRUE(got->value().lists.topBuy.empty());
      EXPECT_TRUE(got->value().lists.topSell.empty());
      EXPECT_TRUE(got->value().lastUpdated.has_value());
    } else {
      ASSERT_FALSE(got->ok());
      std::string text;
      try {
        std::rethrow_exception(got->error());
      } catch (const StockBrokerDataError& e) {
        text = e.what();
      }
      EXPECT_EQ(text.rfind(*c.error, 0), 0u) << text;
    }
  }
}

}  // namespace
}  // namespace veltaro
