/*
 * Runs the trending list by copying the current state, editing the copy and handing it to
 * setState. Startup goes from build to init, which takes its query from the discovery and starts
 * the first load. Later query changes pass through applyQuery into load, where a ticket decides
 * whether a reply may still be written. Sorting alone sends no request.
 */
#include "app/features/trending/notifiers/trending_notifier.h"

#include <algorithm>

#include "app/core/state/async.h"
#include "app/core/utils/market_time.h"
#include "app/features/trending/repositories/trending_repository.h"

namespace veltaro {

namespace {

void finish(const std::function<void()>& done) {
  if (done) done();
}

}  // namespace

std::vector<TrendingStock> TrendingState::sortedStocks() const {
  if (!response) return {};
  std::vector<TrendingStock> out = response->stocks;
  auto by = [&](auto key, bool ascending) {
    // A stable sort keeps stocks with equal keys in the order the response gave them.
    std::stable_sort(out.begin(), out.end(), [&](const TrendingStock& a, const TrendingStock& b) {
      return ascending ? key(a) < key(b) : key(a) > key(b);
    });
  };
  switch (sort) {
    // Score order follows the response's rank, ascending, and does not compare the scores
    // themselves.
    case TrendingSort::score:
      by([](const TrendingStock& s) { return static_cast<double>(s.rank); }, true);
      break;
    case TrendingSort::change:
      by([](const TrendingStock& s) { return s.changePct; }, false);
      break;
    case TrendingSort::turnover:
      by([](const TrendingStock& s) { return s.turnover; }, false);
      break;
    case TrendingSort::volume:
      by([](const TrendingStock& s) { return s.volume; }, false);
      break;
    case TrendingSort::transactions:
      by([](const TrendingStock& s) { return static_cast<double>(s.transactions); }, false);
      break;
  }
  return out;
}

// The reference may point into this state's own discovery, so it must not outlive the state.
const TrendingDefaults& TrendingState::defaults() const {
  return discovery ? discovery->defaults : TrendingDiscovery::builtIn().defaults;
}

const std::vector<std::string>& TrendingState::filterKeys() const {
  return discovery ? discovery->filterKeys : TrendingDiscovery::builtIn().filterKeys;
}

TrendingState TrendingNotifier::build() {
  // init is posted because it ends in setState, which needs the first state that build has yet to
  // return.
  postToMainLoop(lifetime(), [this] { init(); });
  return TrendingState{};
}

void TrendingNotifier::init() {
  ref().read(trendingRepositoryProvider)->fetchDiscovery(lifetime(), [this](TrendingDiscovery d) {
    if (!mounted()) return;
    TrendingState next = state();
    // The defaults are read before `d` is moved into the state on the next step; the order
    // matters.
    next.query = TrendingQuery{
        d.defaults.windowDays, d.defaults.minTurnover, d.defaults.minTxns, d.defaults.limit, {}};
    next.discovery = std::move(d);
    setState(std::move(next));
    load({});
  });
}

void TrendingNotifier::load(std::function<void()> done) {
  ++loads_;
  // Taken before the request starts, so a later load makes this ticket stale even if the older
  // reply arrives last.
  auto ticket = generation_.next();
  TrendingState next = state();
  next.isLoading = !next.response.has_value();
  next.isReloading = next.response.has_value();
  next.error.reset();
  // Copied out before `next` is moved away, since the request still needs it.
  const TrendingQuery query = next.query;
  setState(std::move(next));
  ref()
      .read(trendingRepositoryProvider)
      ->fetchTrending(query, lifetime(), [this, ticket, done](Outcome<TrendingResponse> r) {
        // Overtaken by a newer load, or the notifier is gone: the outcome is dropped.
        if (!mounted() || !ticket.current()) return finish(done);
        // The state is read afresh, because the sort may have changed while the request ran. On
        // failure only the flags and the error change.
        TrendingState s = state();
        s.isLoading = false;
        s.isReloading = false;
        if (r.ok()) {
          s.response = std::move(r).value();
          s.lastUpdated = MarketTime::now();
        } else {
          s.error = trendingErrorText(r.error());
        }
        setState(std::move(s));
        finish(done);
      });
}

// The query is stored first because load takes it from the state. An equal query still loads
// again.
void TrendingNotifier::applyQuery(const TrendingQuery& query, std::function<void()> done) {
  TrendingState next = state();
  next.query = query;
  setState(std::move(next));
  load(std::move(done));
}

void TrendingNotifier::setWindow(std::int64_t days, std::function<void()> done) {
  // Choosing the window already set starts no load, so `done` runs at once.
  if (days == state().query.windowDays) return finish(done);
  applyQuery(state().query.copyWith({.windowDays = days}), std::move(done));
}

void TrendingNotifier::setFilters(const TrendingFilters& filters, std::function<void()> done) {
  applyQuery(state().query.copyWith({.filters = filters}), std::move(done));
}

// The window is left out on purpose of the call's arguments: copyWith gets no windowDays, while
// the filters are replaced by an empty list.
void TrendingNotifier::resetFilters(std::function<void()> done) {
  const TrendingDefaults d = state().defaults();
  applyQuery(state().query.copyWith({.minTurnover = d.minTurnover,
                                     .minTxns = d.minTxns,
                                     .limit = d.limit,
                                     .filters = TrendingFilters{}}),
             std::move(done));
}

// Only the chosen order is stored; sortedStocks applies it when asked.
void TrendingNotifier::setSort(TrendingSort sort) {
  if (sort == state().sort) return;
  TrendingState next = state();
  next.sort = sort;
  setState(std::move(next));
}

void TrendingNotifier::refresh(std::function<void()> done) {
  load(std::move(done));
}

const NotifierProvider<TrendingNotifier> trendingNotifierProvider("trendingNotifierProvider");

}  // namespace veltaro
