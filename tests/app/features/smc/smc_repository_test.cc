// The smart-money backend client: paths and parameters, and the sentence every failure becomes
// (a known code's sentence, any other server text as it came).
#include "app/features/smc/repositories/smc_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "tests/app/features/depository/log_text.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Turns a callback request into a plain return value by running the main loop until the reply
// comes. The optional stays empty until then, which is what the loop tests.
template <typename T>
Outcome<T> wait(const std::function<void(std::function<void(Outcome<T>)>)>& call) {
  std::optional<Outcome<T>> out;
  call([&](Outcome<T> r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  // Without a reply the expectation above has already failed. A failure with an empty message is
  // returned so that callers never unwrap an empty optional.
  return out ? std::move(*out)
             : Outcome<T>::failure(std::make_exception_ptr(std::runtime_error("")));
}

// Runs the real API client against a local HTTP server, so the paths, the decoding and the error
// sentences are tested together. Each test sets the next reply, makes a call and then looks at the
// target the server received.
class SmcRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Any GET below /api/ gets the prepared reply. The handler runs on a server thread while the
    // test changes the reply from its own, so both sides take the mutex.
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // The target is the path with its query string, which lets one comparison cover both the
      // parameters and their order.
      target_ = req.target;
      res.status = status_;
      res.set_content(body_, type_);
    });
    server_.start();
    ApiClientSettings settings;
    settings.baseUrl = server_.url("");
    repo_ = std::make_shared<SmcRepository>(
        std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
    AppLogger::setSinkForTesting(log_);
  }
  // The sink is shared by the whole process and outlives this fixture, so it is put back for the
  // tests that follow.
  void TearDown() override { AppLogger::setSinkForTesting(nullptr); }
  // The reply stays in force until the next call, so several requests can be answered alike.
  void reply(int status, std::string body, std::string type = "application/json") {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    type_ = std::move(type);
  }
  Outcome<SmcResponse> scan(SmcConcept c, const SmcQuery& q = {}) {
    return wait<SmcResponse>([&](auto done) { repo_->scan(c, q, owner_.token(), done); });
  }
  Outcome<SmcDiscovery> discovery(SmcConcept c) {
    return wait<SmcDiscovery>([&](auto done) { repo_->fetchDiscovery(c, owner_.token(), done); });
  }
  // Returns a copy made under the lock, since the server thread writes this string.
  std::string target() {
    std::lock_guard lock(mutex_);
    return target_;
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_;
  int status_ = 200;
  std::string body_ = "{}";
  std::string type_ = "application/json";
  std::shared_ptr<SmcRepository> repo_;
  std::shared_ptr<test::LogText> log_ = std::make_shared<test::LogText>();
  // Requests carry a token from this owner, so it has to live as long as a reply is awaited.
  Lifetime owner_;
};

// A success yields a fixed text instead of reading an error that is not there, so a case that
// wrongly succeeds shows up as a plain mismatch.
template <typename T>
std::string sentence(const Outcome<T>& r) {
  return r.ok() ? "(no failure)" : smcErrorText(r.error());
}

TEST_F(SmcRepositoryTest, PathsAndParameters) {
  reply(200, R"({"results": [{"symbol": "NABIL"}], "counts": {"bullish": 1}})");
  const auto r =
      scan(SmcConcept::orderBlocks, {.sort = "nearestDistance", .direction = "asc", .limit = 50});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().rows.size(), 1u);
  EXPECT_EQ(target(),
            "/api/smc/order-blocks/scan?sort=nearestDistance&direction=asc&limit=50&offset=0");
  reply(200, R"({"sectors": [{"slug": "hydro"}]})");
  ASSERT_TRUE(discovery(SmcConcept::falseBreakout).ok());
  EXPECT_EQ(target(), "/api/smc/false-breakout/list");
  // Bullish is sent before bearish, the reverse of sorted order. Finding it first shows that the
  // repository hands the raw reply text to the decoder along with the parsed body.
  reply(200, R"({"counts": {"bullish": 1, "bearish": 4}})");
  const auto counts = scan(SmcConcept::orderBlocks);
  ASSERT_TRUE(counts.ok());
  ASSERT_EQ(counts.value().counts.size(), 2u);
  EXPECT_EQ(counts.value().counts[0].first, "bullish");  // as sent, not sorted
  // An empty object is a valid reply without rows or counts. Only a body that is no object, such
  // as the array in the failure cases, turns a 200 into a failure.
  reply(200, "{}");
  const auto empty = scan(SmcConcept::orderBlocks);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().rows.empty());
  EXPECT_TRUE(empty.value().counts.empty());
}

// The message is looked at before the error code. Blanks around a known code are ignored when
// matching it, so " invalid_kind " finds its sentence, while unknown text keeps its blanks. A
// known code gives its sentence whatever the status, as the 503 case shows.
TEST_F(SmcRepositoryTest, FailureSentences) {
  struct Case {
    int status;
    const char* body;
    const char* type;
    const char* scanSentence;
  } cases[] = {
      {200, "[1, 2]", "application/json", "Order Blocks returned no results."},
      {400, R"({"error": "invalid_sort"})", "application/json", "Please choose a valid sort."},
      {400, R"({"message": " invalid_kind "})", "application/json",
       "Please choose a valid filter."},
      // A blank message wins over the error, so the status sentence is shown.
      {400, R"({"message": " ", "error": "invalid_sort"})", "application/json",
       "Order Blocks could not load right now (400)."},
      {429, "{}", "application/json", "Order Blocks could not load right now (429)."},
      // Any other server text is shown as it came, blanks and all.
      {404, "No such thing here", "text/plain", "No such thing here"},
      {400, R"({"message": "  Try a shorter window  "})", "application/json",
       "  Try a shorter window  "},
      {503, R"({"message": "invalid_limit"})", "application/json",
       "Please choose a smaller result limit."},
  };
  // The body is streamed into the failure, as it tells the cases apart better than the sentence
  // does.
  for (const Case& c : cases) {
    reply(c.status, c.body, c.type);
    EXPECT_EQ(sentence(scan(SmcConcept::orderBlocks)), c.scanSentence) << c.body;
  }
  // Only the 5xx, a client error, is logged: with the path, without the query.
  const std::string line = "Order Blocks: /api/smc/order-blocks/scan failed";
  EXPECT_NE(log_->all.find(line), std::string::npos);
  // The first and last match are at the same place, so the line was logged exactly once. The 400,
  // 404 and 429 replies above left no such line.
  EXPECT_EQ(log_->all.find(line), log_->all.rfind(line)) << log_->all;

  // A null body with status 200 also counts as a failure for options, with a different sentence
  // from the one a scan gives.
  reply(200, "null");
  EXPECT_EQ(sentence(discovery(SmcConcept::structure)), "Market Structure is not available yet.");
  // The status sentence is shared by scans and options, and begins with the name of the concept
  // that was asked for.
  reply(404, "{}");
  EXPECT_EQ(sentence(discovery(SmcConcept::fvg)),
            "Fair Value Gaps could not load right now (404).");
}

}  // namespace
}  // namespace veltaro
