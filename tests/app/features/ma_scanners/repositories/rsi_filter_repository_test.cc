// The RSI filter's backend client: which path each request takes and the summary that never
// fails. The sentence each failed scan becomes is in the scanners' table,
// tests/app/features/scanner_repositories_test.cc.
#include "app/features/ma_scanners/repositories/rsi_filter_repository.h"

#include <gtest/gtest.h>

#include "tests/support/sample_backend.h"
#include "tests/support/scanner_backend.h"

namespace veltaro::rsi_filter {
namespace {

template <typename T>
std::string failureText(const Outcome<T>& r) {
  return test::scanners::failureTextOf<RsiFilterException>(r);
}

class RsiFilterRepositoryTest : public test::scanners::ScannerRepositoryTest<RsiFilterRepository> {
 protected:
  // Blocks until the callback has delivered the outcome, so a test can read target_ and params_
  // straight afterwards. The default query is a live scan of the oversold zone.
  Outcome<RsiScanResponse> scan(const RsiScanQuery& q = {}) {
    return test::scanners::await<Outcome<RsiScanResponse>>(
        [&](auto done) { repo_->scan(q, owner_.token(), done); });
  }
  // The summary has no error channel: an empty optional is the only sign that it could not be had.
  std::optional<RsiLiveSummary> summary() {
    return test::scanners::await<std::optional<RsiLiveSummary>>(
        [&](auto done) { repo_->fetchLiveSummary(14, "daily", owner_.token(), done); });
  }
};

TEST_F(RsiFilterRepositoryTest, PathsOfLiveAndSettledScans) {
  reply(200, R"({"results": [{"symbol": "abc", "rsi": 22}], "live": true})");
  auto live = scan();
  ASSERT_TRUE(live.ok());
  EXPECT_TRUE(live.value().live);
  EXPECT_EQ(live.value().results.at(0).symbol, "ABC");
  // The recorded target includes the query string, so it is cut at the question mark; a target
  // without one is compared whole.
  EXPECT_EQ(target_.substr(0, target_.find('?')), "/api/rsi/live/scan");
  EXPECT_EQ(params_.find("sort")->second, "rsi");

  RsiScanQuery settled;
  settled.isLive = false;
  ASSERT_TRUE(scan(settled).ok());
  // The isLive flag alone selects the route, and with it the parameters: the sort order that the
  // live scan sent is absent here.
  EXPECT_EQ(target_.substr(0, target_.find('?')), "/api/rsi/scan");
  EXPECT_EQ(params_.count("sort"), 0u);
}

TEST_F(RsiFilterRepositoryTest, TheSummaryNeverFails) {
  reply(200, R"({"zones": {"oversold": 4}})");
  ASSERT_TRUE(summary().has_value());
  EXPECT_EQ(params_.find("period")->second, "14");
  // A reply of the wrong shape, a refused request and a server error all end the same way, as an
  // empty optional, so a caller can simply show no counts.
  for (auto [status, body] : {std::pair{200, "[1]"}, {400, "{}"}, {500, "{}"}}) {
    reply(status, body);
    EXPECT_FALSE(summary().has_value()) << status;
  }
}

TEST_F(RsiFilterRepositoryTest, TheSymbolIsOneEncodedSegment) {
  reply(200, R"({"symbol": "abc", "series": [{"date": "2026-12-17", "rsi": 40}]})");
  std::optional<Outcome<RsiSeriesResponse>> out;
  repo_->fetchSeries(" nabil/../x ", 14, "daily", std::nullopt, owner_.token(),
                     [&](Outcome<RsiSeriesResponse> r) { out.emplace(std::move(r)); });
  ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  // The slashes inside the symbol become %2F, which keeps ".." from acting as a path step.
  // Trimming and upper-casing come first, as the final X shows.
  EXPECT_EQ(target_.substr(0, target_.find('?')), "/api/rsi/symbol/NABIL%2F..%2FX/series");
  ASSERT_TRUE(out->ok());
  EXPECT_EQ(out->value().series.size(), 1u);

  out.reset();
  reply(200, "[]");
  // The discovery error is repacked as a series outcome so that one variable and one text helper
  // serve both requests. Reading the error is valid only because the array body makes this request
  // fail.
  repo_->fetchDiscovery(owner_.token(), [&](Outcome<RsiDiscovery> r) {
    out.emplace(Outcome<RsiSeriesResponse>::failure(r.error()));
  });
  ASSERT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  EXPECT_EQ(failureText(*out), "RSI filter list is not available yet.");
}

// The sample backend serves every request with the keys the records read, with stocks in every
// zone for the default settings.
TEST(RsiFilterOnTheSampleBackend, AnswersEveryRequest) {
  test::SampleBackend backend({"--market", "closed"});
  ApiClientSettings settings;
  settings.baseUrl = backend.baseUrl();
  RsiFilterRepository repo(std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource()));
  Lifetime owner;
  auto wait = [](auto& out) {
    EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  };

  std::optional<Outcome<RsiDiscovery>> list;
  repo.fetchDiscovery(owner.token(), [&](Outcome<RsiDiscovery> r) { list.emplace(std::move(r)); });
  wait(list);
  ASSERT_TRUE(list->ok()) << failureText(*list);
  const RsiDiscovery& d = list->value();
  EXPECT_TRUE(d.offersPeriod(14));
  EXPECT_TRUE(d.offersTimeframe("daily"));
  EXPECT_EQ(d.zones.size(), 4u);
  EXPECT_EQ(d.crossings.size(), 4u);
  EXPECT_EQ(d.divergences.size(), 2u);
  ASSERT_FALSE(d.sectors.empty());

  // An empty summary is itself a possible answer, so arrival needs its own flag; waiting for the
  // optional to fill would run into the timeout and hide the difference.
  bool summaryDone = false;
  std::optional<RsiLiveSummary> summary;
  repo.fetchLiveSummary(14, "daily", owner.token(), [&](std::optional<RsiLiveSummary> s) {
    summary = std::move(s);
    summaryDone = true;
  });
  ASSERT_TRUE(test::pumpUntil([&] { return summaryDone; }, 10000));
  ASSERT_TRUE(summary.has_value());
  // Indexing the map adds a 0 for a zone the summary lacks, so a missing zone fails this check by
  // name instead of throwing.
  for (const RsiZone& z : d.zones) EXPECT_GT(summary->zones[z.key], 0) << z.key;

  auto scanOf = [&](const RsiScanQuery& q) {
    std::optional<Outcome<RsiScanResponse>> out;
    repo.scan(q, owner.token(), [&](Outcome<RsiScanResponse> r) { out.emplace(std::move(r)); });
    wait(out);
    return std::move(*out);
  };
  for (const RsiZone& z : d.zones) {
    RsiScanQuery q;
    q.zoneKey = z.key;
    auto live = scanOf(q);
    ASSERT_TRUE(live.ok()) << failureText(live);
    EXPECT_TRUE(live.value().live);
    ASSERT_FALSE(live.value().results.empty()) << z.key;
    // Starts below the lowest possible RSI of 0, so the first row always passes the ascending
    // check.
    double last = -1;
    for (const auto& row : live.value().results) {
      // The zone bounds come from the discovery reply, which ties the two requests together: the
      // scan must cut its rows by the same limits the list announces, both ends included.
      EXPECT_GE(row.rsi, z.min) << z.key;
      EXPECT_LE(row.rsi, z.max) << z.key;
      EXPECT_GE(row.rsi, last);  // sort "rsi"
      EXPECT_FALSE(row.stale);
      last = row.rsi;
    }
    EXPECT_TRUE(live.value().results.front().previousRsi.has_value());
  }

  // A divergence scan's rows carry the label of the option asked for, so the preview names it.
  for (const RsiDivergence& option : d.divergences) {
    RsiScanQuery q;
    q.zoneKey.reset();
    // The custom range stands in for the zone just removed; a live query with neither is refused,
    // as the end of this test shows.
    q.useCustomRange = true;
    q.divergenceKey = option.key;
    auto found = scanOf(q);
    ASSERT_TRUE(found.ok()) << failureText(found);
    ASSERT_FALSE(found.value().results.empty()) << option.key;
    for (const auto& row : found.value().results) {
      EXPECT_TRUE(row.hasDivergence()) << row.symbol;
      // Compares addresses, so each row must resolve to the very option that was asked for. The
      // loop has to take the options by reference, since a copy would have another address.
      EXPECT_EQ(d.divergenceByKey(row.divergence), &option) << row.symbol;
    }
  }

  RsiScanQuery settled;
  settled.isLive = false;
  // Leaving out the zone is allowed for a settled scan, because its query then sends the full
  // range.
  settled.zoneKey.reset();
  settled.sectorSlug = d.sectors.front().slug;
  settled.timeframe = "weekly";
  auto all = scanOf(settled);
  ASSERT_TRUE(all.ok()) << failureText(all);
  EXPECT_FALSE(all.value().live);
  // The filter is sent as a slug, but rows carry the sector's display name.
  for (const auto& row : all.value().results) EXPECT_EQ(row.sector, d.sectors.front().displayName);

  RsiScanQuery bad;
  // 15 is not an offered period, so the request must fail with the sentence about choosing a
  // period.
  bad.period = 15;
  EXPECT_EQ(failureText(scanOf(bad)), "Please choose one of the available RSI periods.");
  RsiScanQuery none;
  none.zoneKey.reset();
  // This query is still live and has no zone, custom range or crossing, so nothing limits the scan
  // and the client answers with a request to choose.
  EXPECT_EQ(failureText(scanOf(none)),
            "Choose a zone or turn on a custom RSI range before scanning.");
}

}  // namespace
}  // namespace veltaro::rsi_filter
