/*
 * Loads the four broker-intelligence lists from one repository. The accumulator and leader lists
 * share a template whose load shows a cached list, compares date ranges and calls fetchFull when
 * needed, with failures gathered in fail. The holding and matching lists share run, which numbers
 * its loads so that only the newest one sets state. In both families the reply callbacks check
 * that the notifier is alive before touching it, and call done even when the reply is dropped.
 */
#include "app/features/brokers/notifiers/broker_intel_notifiers.h"

#include "app/core/errors/app_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/read_or_fail.h"
#include "app/features/brokers/repositories/broker_intel_repository.h"

namespace veltaro {
namespace {

// The repository's sentence, or none for a failure of another kind.
std::optional<std::string> intelMessage(const std::exception_ptr& error) {
  // Rethrowing is how the type behind an exception_ptr is found. The pointer must not be null, as
  // rethrowing a null one is undefined.
  try {
    std::rethrow_exception(error);
  } catch (const BrokerIntelException& e) {
    return e.message();
  } catch (...) {
    return std::nullopt;
  }
}

ApiError loadFailed(std::string message) {
  return ApiError{.code = "LOAD_FAILED", .message = std::move(message)};
}

// The error of a failed single-list load: the repository's sentence, or the safe sentence after
// logging the unexpected failure.
ApiError listLoadError(const char* logText, const std::exception_ptr& error) {
  if (auto message = intelMessage(error)) return loadFailed(*message);
  AppLogger::e(logText, error);
  return loadFailed(safeErrorMessage(error));
}

// The repository's two fetches of each side's list.
template <typename List>
struct Calls;

// The general template is only declared, so a list type without its own pair of calls fails to
// compile instead of using the wrong endpoint.
template <>
struct Calls<AccumulatorsList> {
  static constexpr auto full = &BrokerIntelApiRepository::fetchAggressiveAccumulators;
  static constexpr auto dateRange = &BrokerIntelApiRepository::fetchAggressiveAccumulatorsDateRange;
};

template <>
struct Calls<LeadersList> {
  static constexpr auto full = &BrokerIntelApiRepository::fetchDistributionLeaders;
  static constexpr auto dateRange = &BrokerIntelApiRepository::fetchDistributionLeadersDateRange;
};

void finish(const std::function<void()>& done) {
  if (done) done();
}

}  // namespace

template <typename List>
void BrokerShareListNotifier<List>::load(std::optional<std::string> sector,
                                         AccDistTimeframe timeframe, bool forceRefetch,
                                         std::function<void()> done) {
  const CacheKey key{timeframe, std::move(sector)};
  // Set before any request starts: from here on, replies for another timeframe or sector fail
  // stillActive and change nothing.
  active_ = key;
  auto hit = cache_.find(key);
  if (forceRefetch || hit == cache_.end()) {
    this->setState(State::loading());
    return fetchFull(key, forceRefetch, std::move(done));
  }
  // The cached list shows before the date check and stays visible during any fetch that follows,
  // since fetchFull does not set the loading state itself.
  this->setState(State::success(hit->second));
  auto repo = readOrFail(this->ref(), brokerIntelApiRepositoryProvider,
                         [&](std::exception_ptr e) { fail(key, false, e); });
  if (!repo) return finish(done);
  // Copied, because the cache entry may be replaced before the reply arrives.
  const std::optional<std::string> shown = hit->second.dateRange;
  auto life = this->lifetime();
  ((*repo).*Calls<List>::dateRange)(
      key.sector, key.timeframe,
      [this, life, key, shown, done](Outcome<std::optional<std::string>> range) {
        // The lifetime test must come first: stillActive reads members, which are gone once the
        // notifier is.
        if (!life.alive() || !stillActive(key)) return finish(done);
        if (!range.ok()) {
          fail(key, false, range.error());
          return finish(done);
        }
        // With "A" shown, a reply of "A" ends the load, while "B" fetches the full list. A missing
        // range never counts as unchanged, so two missing ranges also lead to a fetch.
        if (range.value() && range.value() == shown) return finish(done);
        fetchFull(key, false, done);
      });
}

template <typename List>
void BrokerShareListNotifier<List>::fetchFull(const CacheKey& key, bool forced,
                                              std::function<void()> done) {
  auto repo = readOrFail(this->ref(), brokerIntelApiRepositoryProvider,
                         [&](std::exception_ptr e) { fail(key, forced, e); });
  if (!repo) return finish(done);
  auto life = this->lifetime();
  ((*repo).*Calls<List>::full)(
      key.sector, key.timeframe,
      [this, life, key, forced, done](Outcome<BrokerIntelRows<typename List::Record>> r) {
        if (!life.alive()) return finish(done);
        if (!r.ok()) {
          fail(key, forced, r.error());
          return finish(done);
        }
        // This compares choices, not the order of loads. After switching from one sector to
        // another and back, the reply to the first request is still accepted.
        if (stillActive(key)) {
          Data data{std::move(r).value().rows, r.value().dateRange};
          cache_[key] = data;
          this->setState(State::success(std::move(data)));
        }
        finish(done);
      });
}

template <typename List>
void BrokerShareListNotifier<List>::fail(const CacheKey& key, bool forced,
                                         std::exception_ptr error) {
  const std::optional<std::string> message = intelMessage(error);
  // Logged before the check for the active choice, so an unexpected failure is recorded even when
  // its load was overtaken.
  if (!message) AppLogger::e(List::kLoadFailed, error);
  if (!stillActive(key)) return;
  auto hit = cache_.find(key);
  // An unforced load falls back to the cached list. A forced one shows the error, but the entry
  // stays, so a later unforced load can still show it.
  if (hit != cache_.end() && !forced) {
    // Only the repository's own failures are logged here, as the others were logged above; no
    // failure is logged twice.
    if (message) AppLogger::e(List::kDateCheckFailed, error);
    this->setState(State::success(hit->second));
    return;
  }
  this->setState(State::error(loadFailed(message ? *message : safeErrorMessage(error))));
}

// The member bodies live in this file, so each list type must be instantiated here for other files
// to link against it. A new list type needs its own line.
template class BrokerShareListNotifier<AccumulatorsList>;
template class BrokerShareListNotifier<LeadersList>;

const NotifierProvider<AggressiveAccumulatorsNotifier> aggressiveAccumulatorsProvider(
    "aggressiveAccumulatorsProvider");
const NotifierProvider<DistributionLeadersNotifier> distributionLeadersProvider(
    "distributionLeadersProvider");
const NotifierProvider<AggressiveAccumulatorsTierFilter> aggressiveAccumulatorsTierFilterProvider(
    "aggressiveAccumulatorsTierFilterProvider");
const NotifierProvider<DistributionLeadersTierFilter> distributionLeadersTierFilterProvider(
    "distributionLeadersTierFilterProvider");

namespace {
template <typename Record, typename ListProvider, typename FilterProvider>
std::vector<Record> rowsOfTier(Ref& ref, const ListProvider& list, const FilterProvider& filter) {
  // Both providers are watched before the early return, so a change to either the list or the tier
  // recomputes the rows, even if the list had no data last time.
  const auto& state = ref.watch(list);
  const auto& tier = ref.watch(filter);
  std::vector<Record> out;
  const auto* data = state.data();
  if (data == nullptr) return out;
  for (const Record& r : data->rows) {
    if (!tier || r.tier == *tier) out.push_back(r);
  }
  return out;
}
}  // namespace

const Provider<std::vector<AggressiveAccumulator>> filteredAggressiveAccumulatorsProvider(
    "filteredAggressiveAccumulatorsProvider",
    [](Ref& ref) {
      return rowsOfTier<AggressiveAccumulator>(ref, aggressiveAccumulatorsProvider,
                                               aggressiveAccumulatorsTierFilterProvider);
    },
    {.autoDispose = true});
const Provider<std::vector<DistributionLeader>> filteredDistributionLeadersProvider(
    "filteredDistributionLeadersProvider",
    [](Ref& ref) {
      return rowsOfTier<DistributionLeader>(ref, distributionLeadersProvider,
                                            distributionLeadersTierFilterProvider);
    },
    {.autoDispose = true});

template <typename Value>
void BrokerIntelListNotifier<Value>::run(const char* logText, std::function<void()> done,
                                         Fetch fetch) {
  this->setState(State::loading());
  // A new ticket makes those of earlier loads stale. If two loads overlap, the first reply no
  // longer sets state but still runs its own done.
  auto ticket = generation_.next();
  auto life = this->lifetime();
  auto settle = [this, life, ticket, done](State next) {
    if (life.alive() && ticket.current()) this->setState(std::move(next));
    finish(done);
  };
  auto fail = [settle, logText](const std::exception_ptr& e) {
    settle(State::error(listLoadError(logText, e)));
  };
  auto repo = readOrFail(this->ref(), brokerIntelApiRepositoryProvider, fail);
  // Returns without calling done, because the failure handler has already run it through settle.
  // The share lists differ: their fail leaves done to the caller.
  if (!repo) return;
  fetch(*repo, [settle, fail](Outcome<Value> r) {
    if (!r.ok()) return fail(r.error());
    settle(State::success(std::move(r).value()));
  });
}

template class BrokerIntelListNotifier<std::vector<AggressiveHolding>>;
template class BrokerIntelListNotifier<std::vector<MatchingPair>>;

void AggressiveHoldingNotifier::load(std::optional<HoldingThreshold> threshold,
                                     std::optional<intel::HoldingSort> sort, std::function<void()> done) {
  // The choices are stored before the request, so threshold() and sort() already give the new
  // values while loading, and keep them if the load fails.
  if (threshold) threshold_ = *threshold;
  if (sort) sort_ = *sort;
  run("AggressiveHolding load failed", std::move(done),
      [sort = sort_, threshold = threshold_](BrokerIntelApiRepository& repo, auto reply) {
        repo.fetchAggressiveHolding(sort, threshold, std::move(reply));
      });
}

void AggressiveHoldingNotifier::setSort(intel::HoldingSort sort) {
  // The current sort counts as chosen even after a failed load, so trying again with the same sort
  // takes a call to load.
  if (sort != sort_) load(std::nullopt, sort);
}

const NotifierProvider<AggressiveHoldingNotifier> aggressiveHoldingProvider(
    "aggressiveHoldingProvider");

std::vector<MatchingPair> matchingPairsInBand(const std::vector<MatchingPair>& pairs,
                                              MatchingBand band) {
  if (band == MatchingBand::all) return pairs;
  const MatchingBandInfo& info = matchingBandInfo(band);
  std::vector<MatchingPair> out;
  for (const MatchingPair& p : pairs) {
    // The lower limit is included and the upper one is not. With limits of 100 and 200, pairs of
    // 100 and 199 units stay and one of 200 is dropped, so bands that meet at 200 do not share a
    // pair. A band without maxUnits has no upper end.
    if (p.matchedUnits < info.minUnits) continue;
    if (info.maxUnits && p.matchedUnits >= *info.maxUnits) continue;
    out.push_back(p);
  }
  return out;
}

void MatchingBuySellNotifier::load(std::optional<std::string> sector,
                                   std::optional<MatchingBand> band, std::function<void()> done) {
  if (band) band_ = *band;
  // Unlike the band, the sector is replaced even when none is given, so a caller who wants to keep
  // it must pass it again, as setBand does.
  sector_ = std::move(sector);
  // Each reply keeps the pairs of the band it was asked for.
  run("MatchingBuySell load failed", std::move(done),
      [sector = sector_, asked = band_](BrokerIntelApiRepository& repo, auto reply) {
        repo.fetchMatchingPairs(sector, matchingBandApiThreshold(asked),
                                [reply, asked](Outcome<std::vector<MatchingPair>> r) {
                                  // A failure goes on unfiltered, so that run turns it into the
                                  // error state.
                                  if (!r.ok()) return reply(std::move(r));
                                  reply(Outcome<std::vector<MatchingPair>>::success(
                                      matchingPairsInBand(r.value(), asked)));
                                });
      });
}

void MatchingBuySellNotifier::setBand(MatchingBand band) {
  if (band != band_) load(sector_, band);
}

const NotifierProvider<MatchingBuySellNotifier> matchingBuySellProvider("matchingBuySellProvider");

}  // namespace veltaro
