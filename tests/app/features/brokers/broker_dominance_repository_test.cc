// The dominance list against a local server: the rows and date of a 200 reply, and the sentence
// of every kind of failure.
#include "app/features/brokers/repositories/broker_dominance_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// The server plays back whatever status and body the helpers last set. Handlers run on server
// threads, so the shared fields are read and written under the mutex.
class BrokerDominanceRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get("/api/broker-dominance",
                         [this](const httplib::Request& req, httplib::Response& res) {
                           std::lock_guard<std::mutex> lock(mutex_);
                           // The parameters come sorted by key, so the recorded text does not
                           // depend on the order they were sent in. It is appended to, so a second
                           // request would show as a repeated query.
                           for (const auto& [k, v] : req.params) query_ += k + "=" + v + ";";
                           res.status = status_;
                           res.set_content(body_, "application/json");
                         });
    // A stock's flow is read from two routes; both get the same status and body, so a failing
    // status fails both sides.
    server_.routes().Get(R"(/api/broker-analysis/(accumulation|distribution))",
                         [this](const httplib::Request&, httplib::Response& res) {
                           std::lock_guard<std::mutex> lock(mutex_);
                           res.status = status_;
                           res.set_content(body_, "application/json");
                         });
    server_.start();
    repo_ = std::make_shared<BrokerDominanceRepository>(std::make_shared<VeltaroApiClient>(
        ApiClientSettings{.baseUrl = server_.url("")}, signedOutTokenSource()));
  }
  // The handlers use the mutex and the texts of this fixture. The server is declared before them
  // and would be destroyed after them, so it has to stop first.
  void TearDown() override { server_.stop(); }

  Outcome<BrokerDominanceFetch> fetch(int status, std::string body) {
    {
      // The lock covers only the preparation. Held while waiting, it would block the handler, and
      // the reply could not arrive.
      std::lock_guard<std::mutex> lock(mutex_);
      status_ = status;
      body_ = std::move(body);
      query_.clear();
    }
    std::optional<Outcome<BrokerDominanceFetch>> out;
    // The filters are fixed, so each test varies only the reply; the query they produce is checked
    // once, in the first test.
    repo_->fetch(BrokerDominanceGroup::top10, DominanceRatioThreshold::x3, std::nullopt,
                 DominanceSide::buyers, AccDistTimeframe::threeDay, LifetimeToken::always(),
                 [&](Outcome<BrokerDominanceFetch> r) { out.emplace(std::move(r)); });
    test::pumpUntil([&] { return out.has_value(); });
    if (!out) return Outcome<BrokerDominanceFetch>::failure(nullptr);
    return std::move(*out);
  }
  Outcome<StockBrokerFlow> flow(int status) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      status_ = status;
      // The body carries an internal detail on purpose, so that a test can look for it in the
      // sentence shown.
      body_ = R"({"error": "stack trace at db.cc:12"})";
    }
    std::optional<Outcome<StockBrokerFlow>> out;
    repo_->fetchStockFlow({}, "nabil", AccDistTimeframe::oneDay, LifetimeToken::always(),
                          [&](Outcome<StockBrokerFlow> r) { out.emplace(std::move(r)); });
    test::pumpUntil([&] { return out.has_value(); });
    if (!out) return Outcome<StockBrokerFlow>::failure(nullptr);
    return std::move(*out);
  }
  // An exception pointer has to be rethrown to learn its type. Any type but
  // BrokerDominanceException gives "<other>", so comparing with that text also checks the type.
  // Call it only with a failed outcome.
  template <typename T>
  static std::string message(const Outcome<T>& r) {
    try {
      std::rethrow_exception(r.error());
    } catch (const BrokerDominanceException& e) {
      return e.what();
    } catch (...) {
      return "<other>";
    }
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  std::string query_;
  std::shared_ptr<BrokerDominanceRepository> repo_;
};

TEST_F(BrokerDominanceRepositoryTest, ReadsRowsInOrderAndTheDateRange) {
  // The 7 is not an object and is skipped without failing the reply, and the row with only a
  // symbol is kept. The date range comes as a number and is turned into text.
  auto r =
      fetch(200, R"({"content": [{"symbol": "B", "topBuyersBuyQty": 30, "topSellersSellQty": 10},
                                      7, {"symbol": "A"}], "dateRange": 20250105})");
  ASSERT_TRUE(r.ok());
  // The fixture's filters in wire form: three days is 3D, top10 is 10 and x3 is 3.0. No sector was
  // given, so no key is sent for it.
  EXPECT_EQ(query_, "duration=3D;group=10;minRatio=3.0;side=buyers;");
  ASSERT_EQ(r.value().rows.size(), 2u);
  EXPECT_EQ(r.value().rows[0].symbol, "B");
  // A stays behind B: the rows keep the reply's order and are not sorted by symbol.
  EXPECT_EQ(r.value().rows[1].symbol, "A");
  EXPECT_EQ(r.value().dateRange, "20250105");
  // Content that is not a list counts as no rows and a null date as no date; the reply is still a
  // success.
  auto none = fetch(200, R"({"content": "x", "dateRange": null})");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().rows.empty());
  EXPECT_FALSE(none.value().dateRange);
}

TEST_F(BrokerDominanceRepositoryTest, EveryFailureIsOneSentence) {
  // A 400 quotes the server's own text when there is one to read, and has a general sentence
  // otherwise. A 200 whose body is a list instead of an object fails too, naming its status, and
  // 503 has its own wording.
  struct Case {
    int status;
    const char* body;
    const char* sentence;
  } cases[] = {
      {400, R"({"error": "bad ratio"})", "Request rejected: bad ratio."},
      {400, R"({"error": ""})", "Request rejected by the server."},
      {400, "not json", "Request rejected by the server."},
      {404, "{}", "Failed to load (status=404)."},
      {200, "[1, 2]", "Failed to load (status=200)."},
      {503, "{}", "Broker data is being prepared. Please try again shortly."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    auto r = fetch(c.status, c.body);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(message(r), c.sentence);
  }
  // Another server error becomes the app's safe sentence, never the reply's text.
  auto r = fetch(500, R"({"error": "stack trace at db.cc:12"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(message(r).find("db.cc"), std::string::npos);
  // The sentence must still arrive as a BrokerDominanceException, not as a raw transport error.
  EXPECT_NE(message(r), "<other>");
}

// A failed stock flow fails with the same kind of sentence as the list.
TEST_F(BrokerDominanceRepositoryTest, AFailedFlowIsOneSentence) {
  // Both sides answer 503 here, and the flow gives the same sentence as the list does for that
  // status.
  auto preparing = flow(503);
  ASSERT_FALSE(preparing.ok());
  EXPECT_EQ(message(preparing), "Broker data is being prepared. Please try again shortly.");
  auto failed = flow(500);
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(message(failed), "<other>");
  EXPECT_EQ(message(failed).find("db.cc"), std::string::npos);
}

}  // namespace
}  // namespace veltaro
