// The Bollinger scanner's backend client: paths, the summary that never fails, and the sample
// backend answering every request in the shape the records read. The sentence each failed scan
// becomes is in the scanners' table, tests/app/features/scanner_repositories_test.cc.
#include "app/features/bollinger_scanner/repositories/bollinger_scanner_repository.h"

#include <gtest/gtest.h>

#include "tests/support/sample_backend.h"
#include "tests/support/scanner_backend.h"

namespace veltaro::bollinger {
namespace {

using test::scanners::await;

// Fixes the exception type expected from this feature, so each check passes just the outcome.
template <typename T>
std::string failureText(const Outcome<T>& r) {
  return test::scanners::failureTextOf<BollingerScannerException>(r);
}

// For the sample backend test, which has no fixture and brings its own address.
std::shared_ptr<BollingerScannerRepository> repositoryAt(const std::string& baseUrl) {
  return test::scanners::repositoryAt<BollingerScannerRepository>(baseUrl);
}

// The shared base supplies the repository, its owner, the canned replies and the record of the
// last request's path and parameters. This class adds just the scan call.
class BollingerScannerRepositoryTest
    : public test::scanners::ScannerRepositoryTest<BollingerScannerRepository> {
 protected:
  // await turns the callback into a returned value, so the tests read in order. Without an
  // argument the query is the default one, a live breakout scan.
  Outcome<BollingerScanResponse> scan(const BollingerScanQuery& q = {}) {
    return await<Outcome<BollingerScanResponse>>(
        [&](auto done) { repo_->scan(q, owner_.token(), done); });
  }
};

TEST_F(BollingerScannerRepositoryTest, PathsSummaryAndSymbol) {
  BollingerScanQuery settled;
  // The default query is live, so this is needed for the path below to be the settled scan's.
  settled.isLive = false;
  ASSERT_TRUE(scan(settled).ok());
  EXPECT_EQ(path(), "/api/bollinger/scan");

  // A list where an object belongs, a missing page and an unavailable service all end as an empty
  // optional. The summary is an extra, so its failure does not become an error.
  for (auto [status, body] : {std::pair{200, "[]"}, {404, "{}"}, {503, "{}"}}) {
    reply(status, body);
    EXPECT_FALSE(await<std::optional<BollingerLiveSummary>>([&](auto done) {
                   repo_->fetchLiveSummary("1D", 20, 2.0, owner_.token(), done);
                 }).has_value())
        << status;
  }
  // Sent with its decimal, as "2.0" and not "2".
  EXPECT_EQ(params_.find("multiplier")->second, "2.0");

  reply(200, R"({"symbol": "abc"})");
  // The symbol is trimmed, put in capitals and then encoded: " ab/c " becomes AB%2FC. Left as it
  // was, the slash would split the symbol into two path segments.
  auto snapshot = await<Outcome<BollingerSymbolSnapshot>>(
      [&](auto done) { repo_->fetchSymbol(" ab/c ", "1D", 20, 2.0, 1.0, owner_.token(), done); });
  ASSERT_TRUE(snapshot.ok());
  EXPECT_EQ(path(), "/api/bollinger/symbol/AB%2FC");
  // The same wrong shape that gave an empty summary is a real failure for the series, with a
  // sentence to show.
  reply(200, "[]");
  auto series = await<Outcome<BollingerSeriesResponse>>([&](auto done) {
    repo_->fetchSeries("abc", "1W", 20, 2.0, std::chrono::system_clock::now(), owner_.token(),
                       done);
  });
  EXPECT_EQ(failureText(series), "Bollinger history is not available for this stock.");
  EXPECT_EQ(path(), "/api/bollinger/symbol/ABC/series");
  // Ten characters is a plain date such as 2026-12-17, so the time of day is cut from the moment
  // passed in.
  EXPECT_EQ(params_.find("from")->second.size(), 10u);
}

// The sample backend serves every request with the keys the records read, and its sample
// market has stocks on every signal.
TEST(BollingerOnTheSampleBackend, AnswersEveryRequest) {
  test::SampleBackend backend({"--market", "closed"});
  auto repo = repositoryAt(backend.baseUrl());
  // Lends its token to every request below and lives to the end of the test, so none of them loses
  // its owner before the answer.
  Lifetime owner;
  auto list = await<Outcome<BollingerDiscovery>>(
      [&](auto done) { repo->fetchDiscovery(owner.token(), done); });
  ASSERT_TRUE(list.ok()) << failureText(list);
  EXPECT_EQ(list.value().signals.size(), 6u);
  EXPECT_FALSE(list.value().sectors.empty());
  EXPECT_EQ(list.value().crossings.size(), 2u);

  auto summary = await<std::optional<BollingerLiveSummary>>(
      [&](auto done) { repo->fetchLiveSummary("1D", 20, 2.0, owner.token(), done); });
  ASSERT_TRUE(summary.has_value());
  // The loop follows the list the backend sent, so a signal added there without stocks behind it
  // fails here under its own key.
  for (const auto& signal : list.value().signals) {
    EXPECT_GT(summary->signalCount(signal.key), 0) << signal.key;
  }

  BollingerScanQuery q;
  auto live =
      await<Outcome<BollingerScanResponse>>([&](auto done) { repo->scan(q, owner.token(), done); });
  ASSERT_TRUE(live.ok()) << failureText(live);
  EXPECT_TRUE(live.value().live);
  EXPECT_EQ(live.value().signal, "breakout");
  ASSERT_FALSE(live.value().results.empty());
  // A reference into live, used again for the symbol and series requests below. live must
  // therefore stay untouched, which is why the settled scan gets its own variable.
  const BollingerStockResult& row = live.value().results.front();
  // %B is 0 at the lower band and 1 at the upper, so a breakout row has to lie above 1.
  EXPECT_GT(row.percentB, 1.0);
  EXPECT_GT(row.upper, row.lower);
  EXPECT_TRUE(row.heldBars.has_value());

  // Changes the same query instead of starting afresh, so the signal is still breakout. The sector
  // comes from the list, which ties the two requests together.
  q.isLive = false;
  q.sort = "newest";
  q.minHoldDays = 2;
  q.sector = list.value().sectors.front().matchValue();
  auto settled =
      await<Outcome<BollingerScanResponse>>([&](auto done) { repo->scan(q, owner.token(), done); });
  ASSERT_TRUE(settled.ok()) << failureText(settled);
  EXPECT_FALSE(settled.value().live);
  // A row without a held count is read as 0 and fails, so the hold filter cannot pass by leaving
  // the field out.
  for (const auto& r : settled.value().results) EXPECT_GE(r.heldBars.value_or(0), 2);

  // A key outside the six signals must come back as the scanner's own sentence.
  q.signalKey = "sideways";
  EXPECT_EQ(failureText(await<Outcome<BollingerScanResponse>>(
                [&](auto done) { repo->scan(q, owner.token(), done); })),
            "Please choose a valid Bollinger signal.");

  auto snapshot = await<Outcome<BollingerSymbolSnapshot>>(
      [&](auto done) { repo->fetchSymbol(row.symbol, "1D", 20, 2.0, 1.0, owner.token(), done); });
  ASSERT_TRUE(snapshot.ok()) << failureText(snapshot);
  EXPECT_TRUE(snapshot.value().percentB.has_value());
  EXPECT_FALSE(snapshot.value().signals.empty());
  auto series = await<Outcome<BollingerSeriesResponse>>([&](auto done) {
    // Sixty days back to today touches at most 61 dates, so daily bars fit under the limit of 62
    // checked below. A backend that ignored the start date and sent a longer history would break
    // it.
    repo->fetchSeries(row.symbol, "1D", 20, 2.0,
                      std::chrono::system_clock::now() - std::chrono::hours(24 * 60), owner.token(),
                      done);
  });
  ASSERT_TRUE(series.ok()) << failureText(series);
  EXPECT_EQ(series.value().timeframe, "1D");
  EXPECT_FALSE(series.value().series.empty());
  EXPECT_LE(series.value().series.size(), 62u);
}

}  // namespace
}  // namespace veltaro::bollinger
