// The broker-intelligence notifiers on a fake repository whose replies the test releases: the
// accumulators' cache and its date check, overtaken loads, forced and unforced failures, the tier
// filter; the holdings' and matching pairs' choices, bands and dropped replies; and the desktop
// hand-over records.
#include "app/features/brokers/notifiers/broker_intel_notifiers.h"

#include <gtest/gtest.h>

#include <deque>

#include "app/core/errors/app_exception.h"
#include "app/features/brokers/models/desk_intel_handovers.h"
#include "app/features/brokers/repositories/broker_intel_repository.h"

namespace veltaro {
namespace {

using Range = std::optional<std::string>;

AggressiveAccumulator accRow(std::string symbol, AccumulatorTier tier, std::int64_t qty = 100) {
  AggressiveAccumulator a;
  a.symbol = std::move(symbol);
  a.brokerId = "58";
  a.brokerBuyQty = qty;
  a.totalVolume = qty * 10;
  a.pctShare = 10;
  a.tier = tier;
  return a;
}

MatchingPair pair(std::int64_t units) {
  MatchingPair p;
  p.symbol = "S" + std::to_string(units);
  p.matchedUnits = units;
  return p;
}

std::exception_ptr intelError(const std::string& m) {
  return std::make_exception_ptr(BrokerIntelException(m));
}

// Records every call; each reply waits in `pending` until the test releases it.
class FakeIntelRepo : public BrokerIntelApiRepository {
 public:
  FakeIntelRepo() : BrokerIntelApiRepository(nullptr) {}
  struct Call {
    std::string what;  // "full", "range", "holding", "pairs"
    Range sector;
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    std::int64_t threshold = 0;
    intel::HoldingSort sort = intel::HoldingSort::accUnits;
  };
  std::vector<Call> calls;
  std::deque<std::function<void()>> pending;

  // What the next replies carry.
  std::function<Outcome<Accumulators>(const Call&)> full = [](const Call&) {
    return Outcome<Accumulators>::success({{accRow("A", AccumulatorTier::apex)}, "d1"});
  };
  std::function<Outcome<DateRange>(const Call&)> range = [](const Call&) {
    return Outcome<DateRange>::success(Range("d1"));
  };
  std::function<Outcome<std::vector<AggressiveHolding>>(const Call&)> holding = [](const Call& c) {
    AggressiveHolding h;
    h.symbol = holdingSortWire(c.sort);
    return Outcome<std::vector<AggressiveHolding>>::success({h});
  };
  std::function<Outcome<std::vector<MatchingPair>>(const Call&)> pairs = [](const Call&) {
    return Outcome<std::vector<MatchingPair>>::success(
        {pair(3999), pair(4000), pair(10999), pair(11000), pair(24999), pair(25000)});
  };

  void fetchAggressiveAccumulators(Range s, AccDistTimeframe t,
                                   std::function<void(Outcome<Accumulators>)> done) override {
    calls.push_back({"full", s, t});
    pending.push_back([this, c = calls.back(), done] { done(full(c)); });
  }
  void fetchAggressiveAccumulatorsDateRange(Range s, AccDistTimeframe t,
                                            std::function<void(Outcome<DateRange>)> done) override {
    calls.push_back({"range", s, t});
    pending.push_back([this, c = calls.back(), done] { done(range(c)); });
  }
  void fetchAggressiveHolding(
      intel::HoldingSort sort, HoldingThreshold threshold,
      std::function<void(Outcome<std::vector<AggressiveHolding>>)> done) override {
    calls.push_back({"holding", std::nullopt, AccDistTimeframe::oneYear,
                     holdingThresholdValue(threshold), sort});
    pending.push_back([this, c = calls.back(), done] { done(holding(c)); });
  }
  void fetchMatchingPairs(Range s, std::int64_t threshold,
                          std::function<void(Outcome<std::vector<MatchingPair>>)> done) override {
    calls.push_back({"pairs", s, AccDistTimeframe::oneDay, threshold});
    pending.push_back([this, c = calls.back(), done] { done(pairs(c)); });
  }

  // Releases the oldest (or the newest) waiting reply.
  void release(bool newest = false) {
    ASSERT_FALSE(pending.empty());
    auto fn = newest ? pending.back() : pending.front();
    if (newest) {
      pending.pop_back();
    } else {
      pending.pop_front();
    }
    fn();
  }
  void releaseAll() {
    while (!pending.empty()) release();
  }
  std::vector<std::string> whats() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.what);
    return out;
  }
};

class BrokerIntelNotifiersTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeIntelRepo> repo = std::make_shared<FakeIntelRepo>();
  ProviderContainer container{{brokerIntelApiRepositoryProvider.overrideWithValue(
      std::shared_ptr<BrokerIntelApiRepository>(repo))}};
  std::vector<std::string> seen;  // the accumulators' states as they change
  ProviderSubscription sub = container.listen(
      aggressiveAccumulatorsProvider,
      [this](const AppState<AggressiveAccumulatorsData>& s) { seen.push_back(kind(s)); });
  AggressiveAccumulatorsNotifier& acc = container.notifier(aggressiveAccumulatorsProvider);

  static std::string kind(const AppState<AggressiveAccumulatorsData>& s) {
    if (s.isLoading()) return "loading";
    if (const ApiError* e = s.errorValue()) return "error:" + e->code + ":" + e->message;
    if (const auto* d = s.data()) return "rows:" + std::to_string(d->rows.size());
    return "initial";
  }
  std::string now() { return kind(container.read(aggressiveAccumulatorsProvider)); }
};

TEST_F(BrokerIntelNotifiersTest, CachedListShowsAtOnceAndRefetchesOnlyWhenTheDateRangeMoves) {
  EXPECT_EQ(now(), "initial");
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  EXPECT_EQ(seen, (std::vector<std::string>{"loading", "rows:1"}));

  // Same key, same range: the cached list at once and one one-row request.
  seen.clear();
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  EXPECT_EQ(repo->whats(), (std::vector<std::string>{"full", "range"}));
  EXPECT_TRUE(seen.empty());  // the state never left the cached list

  // The server moved on: the cached list stays until the fresh one replaces it.
  repo->range = [](const auto&) { return Outcome<Range>::success(Range("d2")); };
  repo->full = [](const auto&) {
    return Outcome<BrokerIntelApiRepository::Accumulators>::success(
        {{accRow("A", AccumulatorTier::apex), accRow("B", AccumulatorTier::dominant)}, "d2"});
  };
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  EXPECT_EQ(seen, (std::vector<std::string>{"rows:2"}));
  // And the cache holds the new list: the next check with "d2" fetches nothing more.
  repo->calls.clear();
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  EXPECT_EQ(repo->whats(), (std::vector<std::string>{"range"}));

  // No range from the server: every unforced load refetches, showing the cached list meanwhile.
  repo->range = [](const auto&) { return Outcome<Range>::success(std::nullopt); };
  repo->calls.clear();
  seen.clear();
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  EXPECT_EQ(repo->whats(), (std::vector<std::string>{"range", "full"}));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "loading"), 0);
}

TEST_F(BrokerIntelNotifiersTest, KeysDifferingOnlyInSectorAreCachedApart) {
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  acc.load(std::string("hydro_power"), AccDistTimeframe::oneDay);
  EXPECT_EQ(now(), "loading");  // nothing cached for the sector
  repo->releaseAll();
  EXPECT_EQ(repo->whats(), (std::vector<std::string>{"full", "full"}));
  EXPECT_EQ(repo->calls[1].sector, Range("hydro_power"));
  EXPECT_EQ(acc.activeSector(), Range("hydro_power"));
}

TEST_F(BrokerIntelNotifiersTest, AnOvertakenLoadNeitherShowsNorCaches) {
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  // 1 week is asked, then 1 day again before the week's list returns.
  acc.load(std::nullopt, AccDistTimeframe::oneWeek);
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->release();  // the week's full list
  EXPECT_EQ(now(), "rows:1");
  repo->releaseAll();
  // The week was not cached: asking for it again shows loading and fetches it.
  repo->calls.clear();
  acc.load(std::nullopt, AccDistTimeframe::oneWeek);
  EXPECT_EQ(now(), "loading");
  EXPECT_EQ(repo->whats(), (std::vector<std::string>{"full"}));
  repo->releaseAll();
}

TEST_F(BrokerIntelNotifiersTest, FailuresKeepACachedListUnlessTheLoadWasForced) {
  // Nothing cached: the repository's sentence with LOAD_FAILED.
  repo->full = [](const auto&) {
    return Outcome<BrokerIntelApiRepository::Accumulators>::failure(
        intelError(kBrokerIntelPreparing));
  };
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  EXPECT_EQ(now(), std::string("error:LOAD_FAILED:") + kBrokerIntelPreparing);

  repo->full = FakeIntelRepo().full;
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  ASSERT_EQ(now(), "rows:1");

  // The date check fails: the cached list stays, no error state.
  repo->range = [](const auto&) { return Outcome<Range>::failure(intelError("down")); };
  seen.clear();
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  repo->releaseAll();
  EXPECT_EQ(now(), "rows:1");
  EXPECT_TRUE(seen.empty());

  // A forced load that fails shows the error even with a cached list; an unexpected failure
  // gives the safe sentence.
  const auto odd = std::make_exception_ptr(std::runtime_error("boom"));
  repo->full = [odd](const auto&) {
    return Outcome<BrokerIntelApiRepository::Accumulators>::failure(odd);
  };
  acc.load(std::nullopt, AccDistTimeframe::oneDay, true);
  EXPECT_EQ(now(), "loading");
  repo->releaseAll();
  EXPECT_EQ(now(), "error:LOAD_FAILED:" + safeErrorMessage(odd));
}

TEST_F(BrokerIntelNotifiersTest, TierFilterNarrowsTheLoadedRowsOnly) {
  auto filtered = [&] { return container.read(filteredAggressiveAccumulatorsProvider).size(); };
  auto keep = container.listen(filteredAggressiveAccumulatorsProvider, [](const auto&) {});
  repo->full = [](const auto&) {
    return Outcome<BrokerIntelApiRepository::Accumulators>::success(
        {{accRow("A", AccumulatorTier::dominant), accRow("B", AccumulatorTier::aggressive),
          accRow("C", AccumulatorTier::dominant)},
         "d1"});
  };
  acc.load(std::nullopt, AccDistTimeframe::oneDay);
  EXPECT_EQ(filtered(), 0u);  // loading
  repo->releaseAll();
  EXPECT_EQ(filtered(), 3u);
  auto& tier = container.notifier(aggressiveAccumulatorsTierFilterProvider);
  tier.set(AccumulatorTier::dominant);
  const auto rows = container.read(filteredAggressiveAccumulatorsProvider);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].symbol, "A");  // server order
  EXPECT_EQ(rows[1].symbol, "C");
  tier.set(AccumulatorTier::apex);
  EXPECT_EQ(filtered(), 0u);
  tier.set(std::nullopt);
  EXPECT_EQ(filtered(), 3u);
  EXPECT_EQ(repo->calls.size(), 1u);  // filtering asks nothing
}

TEST_F(BrokerIntelNotifiersTest, HoldingsKeepTheirChoicesAndDropOvertakenReplies) {
  auto& n = container.notifier(aggressiveHoldingProvider);
  auto keep = container.listen(aggressiveHoldingProvider, [](const auto&) {});
  n.load();
  repo->releaseAll();
  n.setSort(intel::HoldingSort::accUnits);  // the current one: nothing
  EXPECT_EQ(repo->calls.size(), 1u);
  n.load(HoldingThreshold::tenLakh);
  n.setSort(intel::HoldingSort::epsHigh);  // keeps the ten-lakh threshold
  ASSERT_EQ(repo->calls.size(), 3u);
  EXPECT_EQ(repo->calls[2].threshold, 1000000);
  EXPECT_EQ(repo->calls[2].sort, intel::HoldingSort::epsHigh);
  repo->release(true);  // the newer reply first
  repo->release();      // the overtaken one is dropped
  const auto* rows = container.read(aggressiveHoldingProvider).data();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->at(0).symbol, "eps_high");

  repo->holding = [](const auto&) {
    return Outcome<std::vector<AggressiveHolding>>::failure(
        intelError("Failed to load (status=404)."));
  };
  n.load();
  repo->releaseAll();
  const ApiError* e = container.read(aggressiveHoldingProvider).errorValue();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, "LOAD_FAILED");
  EXPECT_EQ(e->message, "Failed to load (status=404).");
  EXPECT_EQ(n.threshold(), HoldingThreshold::tenLakh);  // "Retry" repeats the same request
}

TEST_F(BrokerIntelNotifiersTest, MatchingBandsAskTheirThresholdAndKeepTheirOwnLimits) {
  auto& n = container.notifier(matchingBuySellProvider);
  auto keep = container.listen(matchingBuySellProvider, [](const auto&) {});
  auto units = [&] {
    std::vector<std::int64_t> out;
    if (const auto* rows = container.read(matchingBuySellProvider).data())
      for (const auto& p : *rows) out.push_back(p.matchedUnits);
    return out;
  };
  struct Case {
    MatchingBand band;
    std::int64_t threshold;
    std::vector<std::int64_t> kept;
  };
  for (const Case& c :
       {Case{MatchingBand::small, 4000, {4000, 10999}},
        Case{MatchingBand::mid, 10000, {11000, 24999}}, Case{MatchingBand::high, 25000, {25000}},
        Case{MatchingBand::all, 4000, {3999, 4000, 10999, 11000, 24999, 25000}}}) {
    SCOPED_TRACE(matchingBandInfo(c.band).label);
    repo->calls.clear();
    n.load(std::string("finance"), c.band);
    repo->releaseAll();
    ASSERT_EQ(repo->calls.size(), 1u);
    EXPECT_EQ(repo->calls[0].threshold, c.threshold);
    EXPECT_EQ(units(), c.kept);
  }
  // The same band again does nothing; a load without a sector asks for all sectors.
  repo->calls.clear();
  n.setBand(MatchingBand::all);
  EXPECT_TRUE(repo->calls.empty());
  // A band chosen while another is in flight: the overtaken reply is dropped, and the kept
  // reply is filtered by the band it was asked for.
  n.load(std::nullopt, MatchingBand::high);
  n.setBand(MatchingBand::mid);
  ASSERT_EQ(repo->calls.size(), 2u);
  EXPECT_EQ(repo->calls[1].sector, std::nullopt);
  repo->release(true);
  repo->release();
  EXPECT_EQ(units(), (std::vector<std::int64_t>{11000, 24999}));
}

TEST(DeskIntelHandovers, ShareRowsTiersAndStates) {
  AggressiveAccumulator a = accRow("NABIL", AccumulatorTier::apex, 5000);
  a.date = parseDateTimeText("2026-12-17");
  const SmShareRow row = aaDeskRow(a);
  EXPECT_EQ(row.tierRank, 2);
  EXPECT_EQ(row.tierLabel, "Apex");
  EXPECT_EQ(row.tierNote, "Over 25% of volume");
  EXPECT_EQ(row.tierColor, Color::argb(0xFF8B5CF6));
  EXPECT_EQ(row.key(), "NABIL|58|" + a.date->toIso8601());

  // The selling side's labels by rank differ from the tier's own label.
  DistributionLeader d;
  d.tier = DistributorTier::highSupply;
  const SmShareRow sell = dlDeskRow(d);
  EXPECT_EQ(sell.tierLabel, "High supply");
  EXPECT_EQ(sell.tierNote, "5 to 10% of volume");
  EXPECT_EQ(sell.tierColor, Color::argb(0xFFFB7185));

  std::optional<SmTier> picked;
  SmShareActions actions{{}, {}, {}, [&](std::optional<SmTier> t) { picked = t; }};
  const auto loading =
      leadersDeskHandover(AppState<DistributionLeadersData>::loading(), {}, std::nullopt,
                          AccDistTimeframe::oneWeek, "finance", actions);
  EXPECT_TRUE(loading.loading);
  EXPECT_FALSE(loading.allRows.has_value());
  EXPECT_EQ(loading.side, SmSide::sell);
  std::vector<std::string> labels;
  for (const auto& c : loading.tiers) labels.push_back(c.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"All sizes", "Pressure", "High supply", "Peak"}));
  loading.onTier(loading.tiers[3].tier);
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(std::get<DistributorTier>(*picked), DistributorTier::distributionPeak);

  const auto failed = accumulatorsDeskHandover(
      AppState<AggressiveAccumulatorsData>::error({.code = "LOAD_FAILED", .message = "down"}), {},
      AccumulatorTier::dominant, AccDistTimeframe::oneDay, std::nullopt, {});
  EXPECT_FALSE(failed.loading);
  EXPECT_EQ(failed.error, std::optional<std::string>("down"));
  EXPECT_EQ(failed.title, "Aggressive Accumulators");
  ASSERT_TRUE(failed.tier.has_value());
  EXPECT_EQ(std::get<AccumulatorTier>(*failed.tier), AccumulatorTier::dominant);
}

}  // namespace
}  // namespace veltaro
