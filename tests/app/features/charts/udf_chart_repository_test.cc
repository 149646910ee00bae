/*
 * Runs the candle repository against an HTTP server on the loopback address and checks both the
 * query it sends and the series or error it makes of the reply. A test sets the status and body,
 * then calls fetch, which runs the repository on a fixed clock and waits for its callback. The
 * server's handler records the query under the same mutex the tests take to read it. A test must
 * therefore not hold that lock while it fetches.
 */
#include "app/features/charts/repositories/udf_chart_repository.h"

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

using nlohmann::json;

class UdfChartRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/udf/history", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      query_ = req.params;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    // Binding comes before listening, so the port the system picked is known when the base URL is
    // built.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = test::listenInBackground(server_);
    ApiClientSettings settings;
    settings.baseUrl = "http://127.0.0.1:" + std::to_string(port_);
    client_ = std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
  }
  void TearDown() override {
    // The stop must come first: the thread stays in its listening loop until then, and join would
    // wait for it without end.
    server_.stop();
    thread_.join();
  }

  // The fixed clock makes the window's two ends exact numbers that a test can compare. Without a
  // reply in 10 seconds the test fails and gets an outcome with a null error.
  Outcome<CandleSeries> fetch(const std::string& symbol, CandleTimeframe timeframe) {
    // 2026-12-16 08:00:00 UTC.
    UdfChartRepository repo(
        client_, [] { return CandleClock::time_point(std::chrono::seconds(1'797'408'000)); });
    std::optional<Outcome<CandleSeries>> out;
    Lifetime owner;
    repo.fetchCandles(symbol, timeframe, std::nullopt, owner.token(),
                      [&](Outcome<CandleSeries> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    if (!out) return Outcome<CandleSeries>::failure(nullptr);
    return std::move(*out);
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  httplib::Params query_;
  int status_ = 200;
  std::string body_;
  std::shared_ptr<VeltaroApiClient> client_;
};

TEST_F(UdfChartRepositoryTest, AsksForTheTimeframesWindowAndReadsTheBars) {
  // The reply is laid out in columns: entry i of each array belongs to bar i. The second high is
  // text and must still read as 13.
  body_ = json{{"s", "ok"},      {"t", {1'797'398'100, 1'797'398'400}},
               {"o", {10, 11}},  {"h", {12, "13"}},
               {"l", {9, 10}},   {"c", {11, 12}},
               {"v", {100, 200}}}
              .dump();
  const auto result = fetch("  nepse ", CandleTimeframe::oneMonth);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value().symbol, "NEPSE");
  EXPECT_EQ(result.value().label, "1M");
  ASSERT_EQ(result.value().candles.size(), 2u);
  EXPECT_EQ(result.value().candles[1].high, 13);
  std::lock_guard lock(mutex_);
  // Reads query_, so the caller must already hold the lock.
  auto param = [&](const char* key) { return query_.find(key)->second; };
  EXPECT_EQ(param("symbol"), "NEPSE");
  EXPECT_EQ(param("resolution"), "D");
  EXPECT_EQ(param("to"), "1797408000");
  // One month asks for 120 daily bars, and the window reaches back as many days: 1797408000 - 120
  // x 86400 = 1787040000.
  EXPECT_EQ(param("from"), std::to_string(1'797'408'000 - 120 * 86400));
  EXPECT_EQ(param("countback"), "120");
}

TEST_F(UdfChartRepositoryTest, UnusableRepliesAreEmptyAndFailuresCarryTheSentence) {
  // Another status below 500, or a body that is not an object: an empty series, no error.
  for (auto [status, body] :
       {std::pair{404, std::string(R"({"s":"error"})")}, std::pair{200, std::string(R"([1,2])")}}) {
    status_ = status;
    body_ = body;
    const auto result = fetch("NEPSE", CandleTimeframe::oneDay);
    ASSERT_TRUE(result.ok()) << status;
    EXPECT_TRUE(result.value().isEmpty());
    // The label comes from the timeframe asked for, so an empty series has one too.
    EXPECT_EQ(result.value().label, "1D");
  }
  // A server failure is a load error with the user's sentence, never the server's text.
  status_ = 500;
  body_ = R"({"message":"stack trace here"})";
  const auto failed = fetch("NEPSE", CandleTimeframe::oneDay);
  ASSERT_FALSE(failed.ok());
  // An exception of another type is not caught here and fails the test.
  try {
    std::rethrow_exception(failed.error());
  } catch (const CandleChartException& e) {
    EXPECT_FALSE(std::string(e.what()).empty());
    EXPECT_EQ(std::string(e.what()).find("stack trace"), std::string::npos);
  }
  // A numeric text that is not a number fails the load.
  status_ = 200;
  // The status and "s" both report success, so the failure can only come from reading the open
  // price "x".
  body_ = json{{"s", "ok"}, {"t", {1}}, {"o", {"x"}}, {"h", {1}}, {"l", {1}}, {"c", {1}}}.dump();
  EXPECT_FALSE(fetch("NEPSE", CandleTimeframe::oneWeek).ok());
}

}  // namespace
}  // namespace veltaro
