// The four class scanners' ways to the backend: the paths and query keys sent, a 200 reply that
// is no object, the backend's codes and the sentences of a status without a message.
#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/features/range_scanners/repositories/range_scanner_repositories.h"
#include "app/features/trend_scanners/repositories/trend_scanner_repositories.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

std::shared_ptr<VeltaroApiClient> clientAt(const std::string& baseUrl) {
  ApiClientSettings settings;
  settings.baseUrl = baseUrl;
  return std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
}

// An exception_ptr can only be read by throwing it again. The pointer must not be null, so callers
// come here only with the error of a failed outcome.
std::string textOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  }
}

// Runs the real repositories and client against a local HTTP server. One route answers every GET
// under /api/ with the status and body last set, and notes the path and parameters before
// replying, so once scan() or discover() has its answer they describe that request.
class ClassScanRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on a server thread while reply() is called from the test's, so both take
      // the lock.
      std::lock_guard lock(mutex_);
      path_ = req.path;
      params_ = req.params;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
    client_ = clientAt(server_.url(""));
  }
  // Status and body change under one lock, so no request gets the new status with the old body.
  // They stay in force for every later request until the next call.
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  // The scan's failure sentence, or "ok".
  template <typename Repo, typename Query>
  std::string scan(Repo& repo, const Query& q) {
    std::optional<std::string> out;
    // The generic callback fits each scanner's own result type. Without an answer in time the wait
    // records a failure and "(none)" is returned, which matches no expected sentence.
    repo.scan(q, owner_.token(), [&](auto r) { out = r.ok() ? "ok" : textOf(r.error()); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    return out.value_or("(none)");
  }
  // The same round trip for the list, whose failures read differently: a reply that is no object
  // is "not available yet" here, but "returned no results" for a scan.
  template <typename Repo>
  std::string discover(Repo& repo) {
    std::optional<std::string> out;
    repo.fetchDiscovery(owner_.token(), [&](auto r) { out = r.ok() ? "ok" : textOf(r.error()); });
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
    return out.value_or("(none)");
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string path_;
  httplib::Params params_;
  int status_ = 200;
  // An empty object is enough for a scan to succeed, so a test that sets no reply gets "ok".
  std::string body_ = "{}";
  std::shared_ptr<VeltaroApiClient> client_;
  // Declared last and so destroyed first: the lifetime behind each request's token ends before the
  // client and the server do.
  Lifetime owner_;
};

TEST_F(ClassScanRepositoryTest, ConsolidationPathsCodesAndSentences) {
  consolidation::ConsolidationRepository repo(client_);
  EXPECT_EQ(scan(repo, consolidation::ConsolidationQuery{}), "ok");
  EXPECT_EQ(path_, "/api/consolidation/scan");
  EXPECT_EQ(params_.find("maxWidthPct")->second, "5.0");
  // A sector that is not set is left out of the request, not sent empty.
  EXPECT_EQ(params_.count("sector"), 0u);
  struct Case {
    int status;
    const char* body;
    const char* sentence;
  };
  // A known code becomes its sentence under 404 as well as 400, with spaces around it ignored. The
  // message is read before the error and may hold a code too, so invalid_limit wins over
  // invalid_sort. Other message text is shown as it came, and an empty body leaves the sentence
  // with the status.
  const Case cases[] = {
      {404, R"({"error": "invalid_sort"})", "Please choose a valid sort."},
      {400, R"({"error": "  invalid_band "})", "Please choose a valid band."},
      {400, R"({"message": "invalid_limit", "error": "invalid_sort"})",
       "Please choose a smaller result limit."},
      {400, R"({"message": "Window too long"})", "Window too long"},
      {404, "", "Consolidation scanner could not load right now (404)."},
      {200, "[1, 2]", "Consolidation scanner returned no results."},
  };
  for (const Case& c : cases) {
    reply(c.status, c.body);
    EXPECT_EQ(scan(repo, consolidation::ConsolidationQuery{}), c.sentence) << c.body;
  }
  reply(200, "[]");
  EXPECT_EQ(discover(repo), "Consolidation scanner is not available yet.");
  EXPECT_EQ(path_, "/api/consolidation/list");
}

TEST_F(ClassScanRepositoryTest, EachScannerHasItsOwnSentences) {
  parallel_channel::ChannelRepository channel(client_);
  strong_trend::StrongTrendRepository strong(client_);
  trend_continuation::TrendRepository trend(client_);
  // This one reply serves the next three scans, so the sentences differ by repository alone.
  reply(404, "");
  EXPECT_EQ(scan(channel, parallel_channel::ChannelQuery{}),
            "Channel scanner could not load right now (404).");
  EXPECT_EQ(path_, "/api/channel/scan");
  EXPECT_EQ(scan(strong, strong_trend::StrongQuery{}),
            "Strong Trend could not load right now (404).");
  EXPECT_EQ(path_, "/api/strong-trend/scan");
  EXPECT_EQ(scan(trend, trend_continuation::TrendQuery{}),
            "Trend scanner could not load right now (404).");
  EXPECT_EQ(path_, "/api/trend/scan");
  // An empty message is the message: the error is not read and the status sentence stands.
  reply(400, R"({"message": "", "error": "invalid_sector"})");
  // The number in the sentence follows the reply: 404 above, 400 here.
  EXPECT_EQ(scan(trend, trend_continuation::TrendQuery{}),
            "Trend scanner could not load right now (400).");
  reply(400, R"({"error": "invalid_trend"})");
  EXPECT_EQ(scan(strong, strong_trend::StrongQuery{}), "Please choose a valid trend.");
  // A JSON array with status 200 is still a failure, for the list and the scan of all three
  // scanners.
  reply(200, "[]");
  EXPECT_EQ(discover(channel), "Channel scanner is not available yet.");
  EXPECT_EQ(scan(channel, parallel_channel::ChannelQuery{}),
            "Channel scanner returned no results.");
  EXPECT_EQ(discover(strong), "Strong Trend is not available yet.");
  EXPECT_EQ(scan(strong, strong_trend::StrongQuery{}), "Strong Trend returned no results.");
  EXPECT_EQ(discover(trend), "Trend scanner is not available yet.");
  EXPECT_EQ(scan(trend, trend_continuation::TrendQuery{}), "Trend scanner returned no results.");
}

}  // namespace
}  // namespace veltaro
