// The fundamental scanner's backend client: what is logged, the sentence each failed request
// becomes, the encoded symbol path, and the sample backend answering every request in the shape
// the records read. The sentence each failed scan becomes is in the scanners' table,
// tests/app/features/scanner_repositories_test.cc.
#include "app/features/fundamental_scanner/repositories/fundamental_scanner_repository.h"

#include <gtest/gtest.h>

#include "app/core/services/app_logger.h"
#include "tests/support/sample_backend.h"
#include "tests/support/scanner_backend.h"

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

using test::scanners::await;

template <typename T>
std::string failureText(const Outcome<T>& r) {
  return test::scanners::failureTextOf<FundamentalScannerException>(r);
}

std::shared_ptr<FundamentalScannerRepository> repositoryAt(const std::string& baseUrl) {
  return test::scanners::repositoryAt<FundamentalScannerRepository>(baseUrl);
}

using FundamentalScannerRepositoryTest =
    test::scanners::ScannerRepositoryTest<FundamentalScannerRepository>;

// Only a failure of the client is logged, with the path; a refused reply is not.
TEST_F(FundamentalScannerRepositoryTest, OnlyClientFailuresAreLogged) {
  auto log = std::make_shared<ErrorLines>();
  AppLogger::setSinkForTesting(log);
  auto scan = [&] {
    return failureText(await<Outcome<FundamentalScanResponse>>([&](auto done) {
      repo_->scan({}, FundamentalDiscovery::fallback(), owner_.token(), done);
    }));
  };
  reply(400, R"({"message": "Try after the close."})");
  EXPECT_EQ(scan(), "Try after the close.");
  EXPECT_TRUE(log->lines.empty());
  reply(503, "");
  EXPECT_NE(scan(), "(no failure)");
  AppLogger::setSinkForTesting(nullptr);
  EXPECT_TRUE(log->mention("FundamentalScanner: /api/fundamental/scan failed"));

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
