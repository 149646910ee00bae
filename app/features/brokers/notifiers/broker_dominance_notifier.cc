/*
 * Shows the market-wide dominance rows for the filter combination now chosen. A build or a filter
 * change stores that combination in current_ and posts loadQuery to the main loop; loadQuery then
 * answers from cache_, joins a request already in inFlight_, or asks the repository. A request's
 * outcome ends in settle, which removes the in-flight entry, caches rows, updates the state if the
 * combination is still current, and runs the waiting callbacks. The rows provider at the end
 * derives its list from that state.
 */
#include "app/features/brokers/notifiers/broker_dominance_notifier.h"

#include "app/core/errors/app_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/async.h"
#include "app/features/brokers/repositories/broker_dominance_repository.h"

namespace veltaro {

const NotifierProvider<BrokerDominanceTimeframeNotifier> brokerDominanceTimeframeProvider(
    "brokerDominanceTimeframeProvider");
const NotifierProvider<BrokerDominanceSectorNotifier> brokerDominanceSectorProvider(
    "brokerDominanceSectorProvider");
const NotifierProvider<BrokerDominanceGroupNotifier> brokerDominanceGroupProvider(
    "brokerDominanceGroupProvider");
const NotifierProvider<BrokerDominanceRatioNotifier> brokerDominanceRatioProvider(
    "brokerDominanceRatioProvider");
const NotifierProvider<BrokerDominanceSideNotifier> brokerDominanceSideProvider(
    "brokerDominanceSideProvider");

// The values fill DominanceQuery by position, so their order must follow the struct's field order:
// timeframe, sector, group, ratio, side. They are read without a subscription; build adds the
// listeners.
DominanceQuery BrokerDominanceNotifier::readFilters() {
  return {ref().read(brokerDominanceTimeframeProvider), ref().read(brokerDominanceSectorProvider),
          ref().read(brokerDominanceGroupProvider), ref().read(brokerDominanceRatioProvider),
          ref().read(brokerDominanceSideProvider)};
}

BrokerDominanceNotifier::State BrokerDominanceNotifier::build() {
  // The notifier outlives filter changes (its cache with it): it follows them itself.
  auto changed = [this](const auto&) { onFiltersChanged(); };
  ref().listen(brokerDominanceTimeframeProvider, changed);
  ref().listen(brokerDominanceSectorProvider, changed);
  ref().listen(brokerDominanceGroupProvider, changed);
  ref().listen(brokerDominanceRatioProvider, changed);
  ref().listen(brokerDominanceSideProvider, changed);
  const DominanceQuery query = readFilters();
  current_ = query;
  // Posted so that loadQuery sets state only after build has returned its own. The query is
  // captured by value: if a filter changes first, loadQuery sees that it is no longer current and
  // leaves the state alone.
  postToMainLoop(lifetime(), [this, query] { loadQuery(query, false, {}); });
  if (auto it = cache_.find(query); it != cache_.end()) return State::success(it->second);
  return State::loading();
}

void BrokerDominanceNotifier::onFiltersChanged() {
  const DominanceQuery query = readFilters();
  // The five listeners share this handler, so a notification that leaves the combination as it was
  // must not start a load.
  if (current_ == query) return;
  current_ = query;
  // Going from top5 to another group and back shows the loaded top5 rows at once; the load posted
  // below then finds them in the cache and sends no request.
  if (auto it = cache_.find(query); it != cache_.end()) {
    setState(State::success(it->second));
  } else {
    setState(State::loading());
  }
  postToMainLoop(lifetime(), [this, query] { loadQuery(query, false, {}); });
}

void BrokerDominanceNotifier::load(std::function<void()> done) {
  if (!current_) {
    if (done) done();
    return;
  }
  loadQuery(*current_, true, std::move(done));
}

void BrokerDominanceNotifier::loadQuery(const DominanceQuery& query, bool force,
                                        std::function<void()> done) {
  const bool current = current_ == query;
  if (!force) {
    if (auto it = cache_.find(query); it != cache_.end()) {
      if (current) setState(State::success(it->second));
      if (done) done();
      return;
    }
  }
  // A forced load gets here even with cached rows, so they give way to the loading state until the
  // reply.
  if (current) setState(State::loading());
  if (auto running = inFlight_.find(query); running != inFlight_.end()) {
    // Its reply is as fresh as a second one would be.
    if (done) running->second.push_back(std::move(done));
    return;
  }
  // The entry itself marks the request as running, so it is created even when there is no callback
  // to keep.
  auto& waiting = inFlight_[query];
  if (done) waiting.push_back(std::move(done));
  // The query is copied because load passes a reference to the value inside current_, which a
  // later filter change overwrites. Exactly one of data and error must be set.
  auto settle = [this, query](std::optional<BrokerDominanceData> data, std::optional<State> error) {
    // The waiters are taken out and the entry erased before any callback runs, so a callback that
    // calls load starts a new request instead of joining the finished one.
    std::vector<std::function<void()>> waiters;
    if (auto it = inFlight_.find(query); it != inFlight_.end()) {
      waiters = std::move(it->second);
      inFlight_.erase(it);
    }
    // The cache takes its copy before the next line moves the data away. A failure leaves older
    // rows cached, so they show again when the user returns to this combination.
    if (data) cache_[query] = *data;
    if (current_ == query) setState(data ? State::success(std::move(*data)) : std::move(*error));
    for (auto& w : waiters) w();
  };
  std::shared_ptr<BrokerDominanceRepository> repo;
  try {
    repo = ref().read(brokerDominanceRepositoryProvider);
  } catch (...) {
    AppLogger::e("BrokerDominance load failed", std::current_exception());
    // The in-flight entry already exists here; without settling it, later loads of this
    // combination would wait for a reply that never comes.
    settle(std::nullopt, State::error({.code = "LOAD_FAILED",
                                       .message = safeErrorMessage(std::current_exception())}));
    return;
  }
  repo->fetch(query.group, query.ratio, query.sector, query.side, query.timeframe, lifetime(),
              [settle](Outcome<BrokerDominanceFetch> result) {
                if (result.ok()) {
                  BrokerDominanceFetch fetched = std::move(result).value();
                  settle(BrokerDominanceData{std::move(fetched.rows), std::move(fetched.dateRange)},
                         std::nullopt);
                  return;
                }
                std::string message;
                try {
                  std::rethrow_exception(result.error());
                } catch (const std::exception& e) {
                  message = e.what();
                } catch (...) {
                  message = "Unknown error";
                }
                AppLogger::e("BrokerDominance load failed", result.error());
                settle(std::nullopt, State::error({.code = "LOAD_FAILED", .message = message}));
              });
}

const NotifierProvider<BrokerDominanceNotifier> brokerDominanceProvider("brokerDominanceProvider");

const Provider<std::vector<BrokerDominanceRow>> brokerDominanceRowsProvider(
    "brokerDominanceRowsProvider", [](Ref& ref) {
      const auto& state = ref.watch(brokerDominanceProvider);
      return state.data() != nullptr ? state.data()->rows : std::vector<BrokerDominanceRow>{};
    });

}  // namespace veltaro
