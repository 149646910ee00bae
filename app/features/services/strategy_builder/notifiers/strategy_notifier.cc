/*
 * Keeps the list of saved strategies and finds the stocks that match a set of rules. A save or
 * removal goes to the store first and then reloads the list, so the list shown comes from the
 * store. Matches are looked up by their rules: a recent cached result is used at once, otherwise
 * an evaluation is posted that fills both cache and state. A refresh goes past the cache.
 */
#include "app/features/services/strategy_builder/notifiers/strategy_notifier.h"

#include "app/core/services/app_logger.h"
#include "app/core/state/read_or_fail.h"
#include "app/features/services/strategy_builder/repositories/strategy_repository.h"
#include "app/features/services/strategy_builder/repositories/strategy_store.h"

namespace veltaro {

void StrategyListNotifier::fetch(LifetimeToken,
                                 std::function<void(Outcome<std::vector<Strategy>>)> done) {
  auto store = readOrFail(ref(), strategyStoreProvider, [&](std::exception_ptr e) {
    done(Outcome<std::vector<Strategy>>::failure(e));
  });
  if (store) store->load(std::move(done));
}

// Wraps `done` so that a successful write reloads the list before reporting. A failed write is
// passed on without a reload.
std::function<void(Outcome<void>)> StrategyListNotifier::thenReload(
    std::function<void(Outcome<void>)> done) {
  // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
  if (!done) done = [](Outcome<void>) {};
  auto life = lifetime();
  return [this, life, done](Outcome<void> result) {
    // The store may answer after the notifier is gone, so the lifetime is tested before refresh()
    // touches it.
    if (!result.ok() || !life.alive()) return done(result);
    refresh([done] { done(Outcome<void>::success()); });
  };
}

void StrategyListNotifier::save(Strategy strategy, std::function<void(Outcome<void>)> done) {
  // `done` has been moved away here, so a failure to get the store is reported through `after`
  // too.
  auto after = thenReload(std::move(done));
  auto store = readOrFail(ref(), strategyStoreProvider,
                          [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (store) store->save(strategy, after);
}

void StrategyListNotifier::remove(const std::string& id, std::function<void(Outcome<void>)> done) {
  auto after = thenReload(std::move(done));
  auto store = readOrFail(ref(), strategyStoreProvider,
                          [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (store) store->remove(id, after);
}

const NotifierProvider<StrategyListNotifier> strategyListProvider("strategyListProvider");

// The pointer leads into the map and lasts only until a put() drops or replaces the entry, so copy
// the matches at once, as build() does. An entry exactly kHold old has expired.
const std::vector<StrategyMatch>* StrategyMatchesCache::find(const RuleSet& rules) const {
  const auto it = entries_.find(rules);
  if (it == entries_.end() || now() - it->second.startedAt >= kHold) return nullptr;
  return &it->second.matches;
}

void StrategyMatchesCache::put(const RuleSet& rules, TimerSource::TimePoint startedAt,
                               std::vector<StrategyMatch> matches) {
  const auto at = now();
  // Sweeping on each put keeps rule sets that nobody asks for any more from piling up.
  std::erase_if(entries_, [&](const auto& e) { return at - e.second.startedAt >= kHold; });
  // Age counts from the start of the evaluation, so a result that took kHold or longer to arrive
  // is not stored.
  if (at - startedAt < kHold) entries_[rules] = Entry{startedAt, std::move(matches)};
}

const Provider<std::shared_ptr<StrategyMatchesCache>> strategyMatchesCacheProvider(
    "strategyMatchesCacheProvider",
    [](Ref&) { return std::make_shared<StrategyMatchesCache>(TimerSource::app()); });

AsyncValue<std::vector<StrategyMatch>> StrategyMatchesNotifier::build() {
  using State = AsyncValue<std::vector<StrategyMatch>>;
  // Without rules every stock would pass; the answer here is an empty list.
  if (rules_.rules.empty()) return State::data({});
  if (const auto* held = ref().read(strategyMatchesCacheProvider)->find(rules_)) {
    return State::data(*held);
  }
  // Posted because evaluate() can call setState() straight away, before build() has returned its
  // first state.
  postToMainLoop(lifetime(), [this] { evaluate({}); });
  return State::loading();
}

void StrategyMatchesNotifier::refresh(std::function<void(bool)> done) {
  if (!mounted()) {
    if (done) done(false);
    return;
  }
  if (rules_.rules.empty()) {
    if (done) done(true);
    return;
  }
  setState(state().reloading());
  evaluate(std::move(done));
}

void StrategyMatchesNotifier::evaluate(std::function<void(bool)> done) {
  using State = AsyncValue<std::vector<StrategyMatch>>;
  auto cache = ref().read(strategyMatchesCacheProvider);
  auto repo = readOrFail(ref(), strategyRepositoryProvider, [&](std::exception_ptr e) {
    setState(state().failedWith(e));
    if (done) done(false);
  });
  if (!repo) return;
  auto ticket = generation_.next();
  const auto startedAt = cache->now();
  repo->evaluate(rules_.rules, lifetime(),
                 [this, ticket, cache, startedAt, done](Outcome<std::vector<StrategyMatch>> r) {
                   const bool ok = r.ok();
                   // Only the latest evaluation may change the cache and the state; an overtaken
                   // one still calls its `done`.
                   if (ticket.current()) {
                     if (ok) {
                       // The cache takes its copy first, as the next line moves the matches out.
                       cache->put(rules_, startedAt, r.value());
                       setState(State::data(std::move(r).value()));
                     } else {
                       AppLogger::e("strategyMatches: evaluate failed", r.error());
                       setState(state().failedWith(r.error()));
                     }
                   }
                   if (done) done(ok);
                 });
}

// The rules are compared in order, so the same rules in another order count as a separate key.
const NotifierProviderFamily<StrategyMatchesNotifier, RuleSet> strategyMatchesProvider(
    "strategyMatchesProvider", {.autoDispose = true});

}  // namespace veltaro
