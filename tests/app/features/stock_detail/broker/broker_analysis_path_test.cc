// One broker's stocks are asked at brokers/<number>/holdings with the number as one encoded
// path segment, whatever it holds.
#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/stock_detail/broker/repositories/stock_broker_repository.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Runs the real repository and client against a local server and looks at the request line as it
// arrived.
TEST(BrokerAnalysisPath, TheBrokerNumberIsOneEncodedSegment) {
  test::LocalHttpServer server;
  std::mutex mutex;
  std::vector<std::string> targets;
  server.routes().Get(R"(/api/broker-analysis/.*)",
                      [&](const httplib::Request& req, httplib::Response& res) {
                        // The handler runs on a server thread while the test body reads the list
                        // on its own, hence the lock on both sides.
                        std::lock_guard<std::mutex> lock(mutex);
                        // The raw target is recorded because the decoded path would hide whether
                        // "/" was sent as %2F. The query is cut off.
                        targets.push_back(req.target.substr(0, req.target.find('?')));
                        res.set_content(R"({"content": [], "hasMore": false})", "application/json");
                      });
  server.start();
  auto repo = std::make_shared<StockBrokerRepository>(std::make_shared<VeltaroApiClient>(
      ApiClientSettings{.baseUrl = server.url("")}, signedOutTokenSource()));
  for (const std::string& id : {std::string("58"), std::string("5/../x?y")}) {
    bool done = false;
    repo->fetchBrokerAnalysis(id, AccDistTimeframe::oneWeek, LifetimeToken::always(),
                              [&](Outcome<StockBrokerAnalysis>) { done = true; });
    // Waiting for each broker before asking for the next keeps the targets grouped by broker.
    ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  }
  server.stop();
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(targets.size(), 4u);  // both sides of each broker
  EXPECT_EQ(targets[0], "/api/broker-analysis/brokers/58/holdings");
  EXPECT_EQ(targets[1], "/api/broker-analysis/brokers/58/holdings");
  // "/" and "?" are escaped and the dots stay, so the text cannot add segments or begin a query.
  EXPECT_EQ(targets[2], "/api/broker-analysis/brokers/5%2F..%2Fx%3Fy/holdings");
}

}  // namespace
}  // namespace veltaro
