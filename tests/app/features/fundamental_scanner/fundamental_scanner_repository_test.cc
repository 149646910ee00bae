// The fundamental scanner's backend client: the sentence each failure becomes (an unknown server
// text is not shown), the encoded symbol path, and the sample backend answering every request
// in the shape the records read.
#include "app/features/fundamental_scanner/repositories/fundamental_scanner_repository.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/services/app_logger.h"
#include "tests/support/local_http_server.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro::fundamental {
namespace {

// Keeps the error lines written while it is installed.
class ErrorLines : public LogSink {
 public:
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string&) override {}
  void error(const std::string& text, const std::optional<std::string>&,
             const std::optional<std::string>&) override {
    lines.push_back(text);
  }
  bool mention(const std::string& part) const {
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

template <typename T>
std::string failureText(const Outcome<T>& r) {
  if (r.ok()) return "(no failure)";
  try {
    std::rethrow_exception(r.error());
  } catch (const FundamentalScannerException& e) {
    return e.what();
  } catch (...) {
    return "(another error)";
  }
}

template <typename T, typename Call>
T await(Call call) {
  std::optional<T> out;
  call([&](T r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  return std::move(*out);
}

std::shared_ptr<FundamentalScannerRepository> repositoryAt(const std::string& baseUrl) {
  ApiClientSettings settings;
  settings.baseUrl = baseUrl;
  return std::make_shared<FundamentalScannerRepository>(
      std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
}

class FundamentalScannerRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      target_ = req.target;
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
    repo_ = repositoryAt(server_.url(""));
  }
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  std::string target() {
    std::lock_guard lock(mutex_);
    return target_;
  }

  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string target_;
  int status_ = 200;
  std::string body_ = "{}";
  std::shared_ptr<FundamentalScannerRepository> repo_;
  Lifetime owner_;
};

TEST_F(FundamentalScannerRepositoryTest, FailuresBecomeSentences) {
  struct Case {
    int status;
    const char* body;
    const char* sentence;
  } cases[] = {
      {404, R"({"error": "invalid_sort"})", "Please choose a supported sort metric."},
      {400, R"({"message": null, "error": " invalid_limit "})",
       "Please choose a result limit between 1 and 500."},
      {404, "", "Fundamental scanner could not load right now (404)."},
      // A server text that is no known code is not shown: the status sentence stands in.
      {400, R"({"message": "Traceback: db down"})",
       "Fundamental scanner could not load right now (400)."},
      {500, R"({"message": "invalid_range"})", "Please check the min and max range values."},
      {200, "[]", "Fundamental scan returned an unknown response."},
  };
  auto log = std::make_shared<ErrorLines>();
  AppLogger::setSinkForTesting(log);
  for (const Case& c : cases) {
    reply(c.status, c.body);
    auto r = await<Outcome<FundamentalScanResponse>>([&](auto done) {
      repo_->scan({}, FundamentalDiscovery::fallback(), owner_.token(), done);
    });
    EXPECT_EQ(failureText(r), c.sentence) << c.status << " " << c.body;
  }
  AppLogger::setSinkForTesting(nullptr);
  // The unshown server text is kept in the log.
  EXPECT_TRUE(log->mention("Traceback: db down"));
  reply(503, R"({"message": "kaput"})");
  auto r = await<Outcome<FundamentalScanResponse>>(
      [&](auto done) { repo_->scan({}, FundamentalDiscovery::fallback(), owner_.token(), done); });
  EXPECT_NE(failureText(r), "kaput");
  EXPECT_NE(failureText(r), "(no failure)");

  reply(200, "[]");
  auto list = await<Outcome<FundamentalDiscovery>>(
      [&](auto done) { repo_->fetchDiscovery(owner_.token(), done); });
  EXPECT_EQ(failureText(list), "Fundamental scanner list is not available yet.");
  auto one = await<Outcome<FundamentalStock>>(
      [&](auto done) { repo_->fetchSymbol(" ab/c ", owner_.token(), done); });
  EXPECT_EQ(failureText(one), "Fundamental data is not available for this stock.");
  EXPECT_EQ(target(), "/api/fundamental/symbol/AB%2FC");
}

TEST(FundamentalOnTheSampleBackend, AnswersEveryRequest) {
  test::SampleBackend backend({"--market", "closed"});
  auto repo = repositoryAt(backend.baseUrl());
  Lifetime owner;
  auto list = await<Outcome<FundamentalDiscovery>>(
      [&](auto done) { repo->fetchDiscovery(owner.token(), done); });
  ASSERT_TRUE(list.ok()) << failureText(list);
  EXPECT_EQ(list.value().rangeParams, FundamentalDiscovery::fallback().rangeParams);
  EXPECT_EQ(list.value().sectors, FundamentalDiscovery::fallback().sectors);

  FundamentalScanQuery q;
  q.sector = "banking";
  q.sort = "pe";
  q.direction = "asc";
  q.ranges = {{"pe", {5.0, 40.0}}};
  auto scan = await<Outcome<FundamentalScanResponse>>(
      [&](auto done) { repo->scan(q, list.value(), owner.token(), done); });
  ASSERT_TRUE(scan.ok()) << failureText(scan);
  ASSERT_FALSE(scan.value().results.empty());
  const FundamentalStock& first = scan.value().results.front();
  EXPECT_TRUE(first.pe && first.eps && first.pb && first.bvps && first.mcap &&
              first.netProfitAnnual && first.listedShares && first.floatedShares);
  EXPECT_TRUE(first.epsQuarter && first.epsFiscalYear);
  EXPECT_EQ(scan.value().meta.total, static_cast<std::int64_t>(scan.value().results.size()));

  q.sort = "roe";
  EXPECT_EQ(failureText(await<Outcome<FundamentalScanResponse>>(
                [&](auto done) { repo->scan(q, list.value(), owner.token(), done); })),
            "Please choose a supported sort metric.");
  auto one = await<Outcome<FundamentalStock>>(
      [&](auto done) { repo->fetchSymbol(first.symbol, owner.token(), done); });
  ASSERT_TRUE(one.ok()) << failureText(one);
  EXPECT_EQ(one.value().symbol, first.symbol);
}

}  // namespace
}  // namespace veltaro::fundamental
