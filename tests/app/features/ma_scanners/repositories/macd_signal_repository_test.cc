// The MACD filter's backend client: the sentence each failed request becomes, the paths with
// the symbol as one encoded segment, and the sample backend answering every request in the
// shape the records read. The sentence each failed scan becomes is in the scanners' table,
// tests/app/features/scanner_repositories_test.cc.
#include "app/features/ma_scanners/repositories/macd_signal_repository.h"

#include <gtest/gtest.h>

#include "tests/support/sample_backend.h"
#include "tests/support/scanner_backend.h"

namespace veltaro::macd_signal {
namespace {

using test::scanners::await;

// Fixes the exception type for this client, so the tests below can pass any outcome and compare
// the plain sentence.
template <typename T>
std::string failureText(const Outcome<T>& r) {
  return test::scanners::failureTextOf<MacdSignalException>(r);
}

std::shared_ptr<MacdSignalRepository> repositoryAt(const std::string& baseUrl) {
  return test::scanners::repositoryAt<MacdSignalRepository>(baseUrl);
}

using MacdSignalRepositoryTest = test::scanners::ScannerRepositoryTest<MacdSignalRepository>;

TEST_F(MacdSignalRepositoryTest, EachRequestHasItsSentence) {
  // The status is 200 and the body is valid JSON, but an array is not the object the records read.
  // Each request must turn that into its own failure instead of an empty success.
  reply(200, "[1]");
  EXPECT_EQ(failureText(await<Outcome<MacdDiscovery>>(
                [&](auto done) { repo_->fetchDiscovery(owner_.token(), done); })),
            "MACD filter list is not available yet.");
  EXPECT_EQ(failureText(await<Outcome<MacdSymbolSnapshot>>(
                [&](auto done) { repo_->fetchSymbol("a", "daily", owner_.token(), done); })),
            "MACD value is not available for this stock.");
  EXPECT_EQ(failureText(await<Outcome<MacdSeriesResponse>>([&](auto done) {
              repo_->fetchSeries("a", "daily", std::nullopt, owner_.token(), done);
            })),
            "MACD history is not available for this stock.");
}

TEST_F(MacdSignalRepositoryTest, TheSymbolIsOneEncodedSegment) {
  // One body serves both kinds of request here: a reply without a series still reads as a
  // successful, empty one.
  reply(200, R"({"symbol": "abc"})");
  ASSERT_TRUE(await<Outcome<MacdSeriesResponse>>([&](auto done) {
                repo_->fetchSeries(" nabil ", "daily", std::nullopt, owner_.token(), done);
              }).ok());
  // The symbol is trimmed and upper-cased before it goes into the path.
  EXPECT_EQ(path(), "/api/macd/symbol/NABIL/series");
  // With no start day given, the from parameter is left out entirely, not sent empty.
  EXPECT_EQ(params_.size(), 1u);
  EXPECT_EQ(params_.find("timeframe")->second, "daily");

  ASSERT_TRUE(await<Outcome<MacdSeriesResponse>>([&](auto done) {
                repo_->fetchSeries("ab", "weekly", std::chrono::system_clock::now(), owner_.token(),
                                   done);
              }).ok());
  // Ten characters is the length of a plain day such as 2026-12-17, so no time of day is sent.
  EXPECT_EQ(params_.find("from")->second.size(), 10u);

  ASSERT_TRUE(await<Outcome<MacdSymbolSnapshot>>([&](auto done) {
                repo_->fetchSymbol("../list?x=1", "weekly", owner_.token(), done);
              }).ok());
  // Slash, question mark and equals sign are percent-encoded after upper-casing, so they stay part
  // of the symbol: the request keeps its route and gains no x parameter. Dots need no encoding and
  // remain.
  EXPECT_EQ(path(), "/api/macd/symbol/..%2FLIST%3FX%3D1");
  EXPECT_EQ(params_.find("timeframe")->second, "weekly");
}

// The sample backend serves every request with the keys the records read.
TEST(MacdOnTheSampleBackend, AnswersEveryRequest) {
  test::SampleBackend backend({"--market", "closed"});
  auto repo = repositoryAt(backend.baseUrl());
  Lifetime owner;
  const auto d =
      await<Outcome<MacdDiscovery>>([&](auto done) { repo->fetchDiscovery(owner.token(), done); });
  ASSERT_TRUE(d.ok());
  // These are the same sizes as the built-in lists that mergeWithFallback uses, six signals and
  // five divergences.
  EXPECT_EQ(d.value().signals.size(), 6u);
  EXPECT_EQ(d.value().divergences.size(), 5u);
  EXPECT_FALSE(d.value().sectors.empty());
  const auto scan = await<Outcome<MacdScanResponse>>(
      [&](auto done) { repo->scan(MacdScanQuery{}, owner.token(), done); });
  ASSERT_TRUE(scan.ok());
  ASSERT_FALSE(scan.value().results.empty());
  EXPECT_TRUE(scan.value().date.has_value());
  // This refers into the scan's outcome, which therefore has to stay alive while the row's symbol
  // is used in the requests below.
  const MacdStockResult& row = scan.value().results.front();
  EXPECT_FALSE(row.companyName.empty());
  const auto snap = await<Outcome<MacdSymbolSnapshot>>(
      [&](auto done) { repo->fetchSymbol(row.symbol, "daily", owner.token(), done); });
  ASSERT_TRUE(snap.ok());
  // The snapshot and the scan row describe the same stock on daily candles, so their MACD values
  // must agree.
  EXPECT_EQ(snap.value().macd, row.macd);
  EXPECT_EQ(snap.value().timeframe, "daily");
  EXPECT_EQ(snap.value().signals.size(), 6u);
  const auto series = await<Outcome<MacdSeriesResponse>>([&](auto done) {
    repo->fetchSeries(row.symbol, "daily",
                      std::chrono::system_clock::now() - std::chrono::hours(24 * 120),
                      owner.token(), done);
  });
  ASSERT_TRUE(series.ok());
  EXPECT_EQ(series.value().timeframe, "daily");
  // At five sessions a week, 120 calendar days hold about 85 trading days, so more than 40 points
  // leaves ample room for holidays.
  EXPECT_GT(series.value().series.size(), 40u);
  const auto refused = await<Outcome<MacdScanResponse>>(
      [&](auto done) { repo->scan(MacdScanQuery{.timeframe = "hourly"}, owner.token(), done); });
  // A timeframe the backend does not offer comes back as a failure with advice the user can act
  // on.
  EXPECT_EQ(failureText(refused), "Please choose daily, weekly, or monthly candles.");
}

}  // namespace
}  // namespace veltaro::macd_signal
