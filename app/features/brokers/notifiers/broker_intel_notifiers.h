#pragma once

// The state of the four broker-intelligence screens.
//
// Aggressive accumulators and distribution leaders: one list per timeframe and sector, kept for
// the app's run; a list seen before shows at once and is fetched again only when a one-row
// request says the server's date range has moved on. Only the load whose timeframe and sector are
// still the active choice writes state or cache. Beside each list, the tier filter of its page
// and the rows of that tier.
//
// Aggressive holdings and matching buy/sell: one list for the current choices; a reply overtaken
// by a newer load is dropped.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/app_state.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/brokers/models/broker_intel_records.h"

namespace veltaro {

class BrokerIntelApiRepository;

template <typename Record>
struct BrokerShareData {
  std::vector<Record> rows;  // in server order
  std::optional<std::string> dateRange;
  bool operator==(const BrokerShareData&) const = default;
};
using AggressiveAccumulatorsData = BrokerShareData<AggressiveAccumulator>;
using DistributionLeadersData = BrokerShareData<DistributionLeader>;

// What tells the two list families apart: the record, its tier, the repository's calls and the
// log lines.
struct AccumulatorsList {
  using Record = AggressiveAccumulator;
  using Tier = AccumulatorTier;
  static constexpr const char* kDateCheckFailed = "AggressiveAccumulators date check failed";
  static constexpr const char* kLoadFailed = "AggressiveAccumulators load failed";
};
struct LeadersList {
  using Record = DistributionLeader;
  using Tier = DistributorTier;
  static constexpr const char* kDateCheckFailed = "DistributionLeaders date check failed";
  static constexpr const char* kLoadFailed = "DistributionLeaders load failed";
};

template <typename List>
class BrokerShareListNotifier : public Notifier<AppState<BrokerShareData<typename List::Record>>> {
 public:
  using Data = BrokerShareData<typename List::Record>;
  using State = AppState<Data>;

  State build() override { return State::initial(); }
  // Shows the list of the timeframe and sector: a cached one at once (then fetched again only
  // when the server's date range moved on), else loading, then the fetched list. A failure keeps
  // a cached list unless the load was forced. Never fails; `done` runs when the state is settled
  // (also when the load was overtaken).
  void load(std::optional<std::string> sector, AccDistTimeframe timeframe,
            bool forceRefetch = false, std::function<void()> done = {});

  AccDistTimeframe activeTimeframe() const { return active_.timeframe; }
  const std::optional<std::string>& activeSector() const { return active_.sector; }

 private:
  struct CacheKey {
    AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
    std::optional<std::string> sector;
    auto operator<=>(const CacheKey&) const = default;
  };
  void fetchFull(const CacheKey& key, bool forced, std::function<void()> done);
  void fail(const CacheKey& key, bool forced, std::exception_ptr error);
  bool stillActive(const CacheKey& key) const { return this->mounted() && key == active_; }

  CacheKey active_;
  std::map<CacheKey, Data> cache_;
};

class AggressiveAccumulatorsNotifier : public BrokerShareListNotifier<AccumulatorsList> {};
class DistributionLeadersNotifier : public BrokerShareListNotifier<LeadersList> {};

// The tier a page narrows its rows to; none for all tiers.
template <typename Tier>
class BrokerTierFilter : public Notifier<std::optional<Tier>> {
 public:
  std::optional<Tier> build() override { return std::nullopt; }
  void set(std::optional<Tier> tier) { this->setState(tier); }
};
class AggressiveAccumulatorsTierFilter : public BrokerTierFilter<AccumulatorTier> {};
class DistributionLeadersTierFilter : public BrokerTierFilter<DistributorTier> {};

// Kept alive: the lists and the chosen tiers last for the app's run.
extern const NotifierProvider<AggressiveAccumulatorsNotifier> aggressiveAccumulatorsProvider;
extern const NotifierProvider<DistributionLeadersNotifier> distributionLeadersProvider;
extern const NotifierProvider<AggressiveAccumulatorsTierFilter>
    aggressiveAccumulatorsTierFilterProvider;
extern const NotifierProvider<DistributionLeadersTierFilter> distributionLeadersTierFilterProvider;
// The rows of the chosen tier in server order; empty unless the list loaded.
extern const Provider<std::vector<AggressiveAccumulator>> filteredAggressiveAccumulatorsProvider;
extern const Provider<std::vector<DistributionLeader>> filteredDistributionLeadersProvider;

// A list fetched whole: each load shows the loading state and only the newest load's reply
// (or failure, as LOAD_FAILED) is shown.
template <typename Value>
class BrokerIntelListNotifier : public Notifier<AppState<Value>> {
 public:
  using State = AppState<Value>;
  State build() override { return State::initial(); }

 protected:
  using Fetch = std::function<void(BrokerIntelApiRepository&, std::function<void(Outcome<Value>)>)>;
  // `logText` is logged with an unexpected failure; `done` runs when the state is final, or at
  // once when a newer load overtook this one.
  void run(const char* logText, std::function<void()> done, Fetch fetch);

 private:
  RequestGeneration generation_;
};

// Stocks brokers kept large positions in over the year, ranked by the server.
class AggressiveHoldingNotifier : public BrokerIntelListNotifier<std::vector<AggressiveHolding>> {
 public:
  // Takes over the given choices (a missing one stays), then fetches; `done` runs when the
  // state is final, or at once when a newer load overtook this one.
  void load(std::optional<HoldingThreshold> threshold = std::nullopt,
            std::optional<intel::HoldingSort> sort = std::nullopt, std::function<void()> done = {});
  // Loads with `sort` only when it differs from the current one.
  void setSort(intel::HoldingSort sort);
  HoldingThreshold threshold() const { return threshold_; }
  intel::HoldingSort sort() const { return sort_; }

 private:
  HoldingThreshold threshold_ = HoldingThreshold::fiveLakh;
  intel::HoldingSort sort_ = intel::HoldingSort::accUnits;
};
extern const NotifierProvider<AggressiveHoldingNotifier> aggressiveHoldingProvider;

// The pairs in `band`'s own limits (every pair for `all`), in the order given.
std::vector<MatchingPair> matchingPairsInBand(const std::vector<MatchingPair>& pairs,
                                              MatchingBand band);

// The day's largest buyer and largest seller of a stock with nearly equal units.
class MatchingBuySellNotifier : public BrokerIntelListNotifier<std::vector<MatchingPair>> {
 public:
  // Takes over the sector (none: all sectors) and the band (a missing one stays), asks for the
  // band's threshold and keeps the pairs inside the band the request was made for.
  void load(std::optional<std::string> sector, std::optional<MatchingBand> band = std::nullopt,
            std::function<void()> done = {});
  // Loads the current sector with `band` only when it differs from the current one.
  void setBand(MatchingBand band);
  MatchingBand band() const { return band_; }
  const std::optional<std::string>& sector() const { return sector_; }

 private:
  MatchingBand band_ = MatchingBand::all;
  std::optional<std::string> sector_;
};
extern const NotifierProvider<MatchingBuySellNotifier> matchingBuySellProvider;

}  // namespace veltaro
