// The swing backend client: its requests, and the sentence every failure turns into.
#include "app/features/swing/repositories/swing_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Runs the real repository and API client against a local HTTP server. The handler answers with
// whatever reply() last set and records the latest request, so a test sets the reply, makes the
// call, waits for its outcome and then reads target_ and query_.
class SwingRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(R"(/api/swing/.*)",
                         [this](const httplib::Request& req, httplib::Response& res) {
                           // The handler runs on a server thread while the test thread sets
                           // replies and reads the record. A test must not hold this lock while it
                           // waits for an outcome, or the handler could not answer.
                           std::lock_guard lock(mutex_);
                           // The raw target keeps its percent-encoding, which the symbol check
                           // needs; the params are already decoded.
                           target_ = req.target;
                           query_ = req.params;
                           res.status = status_;
                           res.set_content(body_, "application/json");
                         });
    server_.start();
    ApiClientSettings settings;
    settings.baseUrl = server_.url("");
    repo_ = std::make_shared<SwingRepository>(
        std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
  }

  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }

  // T has to be named by the caller, since it cannot be deduced from the lambda. The bracketed
  // texts match none of the expected sentences, so a success, a timeout or a foreign exception
  // fails the comparison with a readable reason.
  template <typename T, typename Call>
  std::string failureOf(Call call) {
    std::optional<Outcome<T>> out;
    call([&](Outcome<T> r) { out.emplace(std::move(r)); });
    // ASSERT_TRUE would not compile here, because it returns without a value from a function that
    // returns a string.
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    if (!out || out->ok()) return "(no failure)";
    try {
      std::rethrow_exception(out->error());
    } catch (const SwingException& e) {
      return e.message();
    } catch (...) {
      return "(another error)";
    }
  }

  std::string scanFailure() {
    return failureOf<SwingScanResult>(
        [&](auto done) { repo_->scan(SwingQuery{}, owner_.token(), done); });
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_;
  httplib::Params query_;
  int status_ = 200;
  std::string body_ = "{}";
  std::shared_ptr<SwingRepository> repo_;
  Lifetime owner_;
};

TEST_F(SwingRepositoryTest, FailureSentences) {
  struct Case {
    int status;
    const char* body;
    const char* message;
  };
  // A 404 and the code invalid_threshold have fixed sentences that replace the server's text. A
  // null message lets error be read instead. The last case is a 200 whose body is an array, which
  // counts as a failure because a scan reply must be an object.
  const Case cases[] = {
      {404, R"({"message": "Symbol missing"})", "We do not have swing data for this stock yet."},
      {400, R"({"message": "invalid_threshold"})",
       "One of the scan settings was out of range. Reset the settings and try again."},
      // A sentence from the server is shown as written (trimmed); a machine code is not.
      {422, R"({"error": "  Sector not found "})", "Sector not found"},
      {502, R"("Upstream feed is down")", "Upstream feed is down"},
      {422, R"({"message": null, "error": "sector_not_found"})",
       "Something went wrong. Please try again."},
      {503, R"({"message": "maintenance"})",
       "Swing Trades is having trouble right now. Please try again in a moment."},
      {409, "   ", "Swing Trades could not load right now."},
      {409, R"({"message": 12})", "Swing Trades could not load right now."},
      {200, "[1, 2]", "The scan returned no results."},
  };
  for (const auto& c : cases) {
    reply(c.status, c.body);
    EXPECT_EQ(scanFailure(), c.message) << c.status << " " << c.body;
  }
  // A 5xx reply without usable text takes the app's shared sentence for a server failure.
  reply(503, "");
  const std::string shared = scanFailure();
  // The shared wording is left open, but a success must be ruled out first: "(no failure)" does
  // not contain "Swing" either and would pass the next check.
  EXPECT_NE(shared, "(no failure)");
  EXPECT_EQ(shared.find("Swing"), std::string::npos) << shared;
}

TEST_F(SwingRepositoryTest, RequestsCarryTheQueryAndAnEncodedSymbol) {
  reply(200, R"({"lists": {}, "counts": {"bos": 3}})");
  std::optional<Outcome<SwingScanResult>> scan;
  SwingQuery q;
  q.sector = "banking";
  repo_->scan(q, owner_.token(), [&](Outcome<SwingScanResult> r) { scan.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return scan.has_value(); }, 10000));
  ASSERT_TRUE(scan->ok());
  EXPECT_EQ(scan->value().counts.at(SwingSetup::bos), 3);
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(query_.find("sector")->second, "banking");
    // Doubles are sent with a decimal, so 8 goes out as "8.0", while the bar count stays "10".
    EXPECT_EQ(query_.find("thresholdPct")->second, "8.0");
    EXPECT_EQ(query_.find("maxBarsSince")->second, "10");
    EXPECT_EQ(query_.find("nearZonePct")->second, "2.0");
    EXPECT_EQ(query_.find("nearLinePct")->second, "3.0");
    EXPECT_EQ(query_.find("limit")->second, "500");
  }

  reply(200, R"({"symbol": "NABIL", "ltp": 500})");
  std::optional<Outcome<SwingAnalysis>> one;
  repo_->fetchSymbol("NABIL", 10, 8, owner_.token(),
                     [&](Outcome<SwingAnalysis> r) { one.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return one.has_value(); }, 10000));
  ASSERT_TRUE(one->ok());
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(target_.substr(0, target_.find('?')), "/api/swing/symbol/NABIL");
    EXPECT_EQ(query_.find("thresholdPct")->second, "8.0");
    EXPECT_EQ(query_.find("maxBarsSince")->second, "10");
  }

  // Valid JSON that is not an object is still a failure. The sentence quotes the symbol as it was
  // passed in, while the URL carries the encoded form.
  reply(200, "\"text\"");
  EXPECT_EQ(failureOf<SwingAnalysis>(
                [&](auto done) { repo_->fetchSymbol("A/B?x", 10, 8, owner_.token(), done); }),
            "No swing details found for A/B?x.");
  std::lock_guard lock(mutex_);
  // Left unencoded, the slash would split the symbol into two path segments and the question mark
  // would start the query string.
  EXPECT_EQ(target_.substr(0, target_.find('?')), "/api/swing/symbol/A%2FB%3Fx");
}

TEST(SwingMessages, ErrorTextLosesItsPrefix) {
  // The leading "Exception: " is cut from a general exception, while a SwingException's own
  // message comes through unchanged.
  EXPECT_EQ(swingErrorMessage(std::make_exception_ptr(std::runtime_error("Exception: boom"))),
            "boom");
  EXPECT_EQ(swingErrorMessage(std::make_exception_ptr(SwingException("Plain."))), "Plain.");
}

}  // namespace
}  // namespace veltaro
