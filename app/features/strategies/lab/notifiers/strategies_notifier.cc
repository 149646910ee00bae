/*
 * Loads the lab's data and publishes it as state. `build` hands out an empty loading state and
 * posts the first load, while `refresh` queues its callback and starts another. Each load takes a
 * ticket, and a reply writes state and releases the queued callbacks only while its ticket is the
 * newest, so overlapping refreshes all end with the last one.
 */
#include "app/features/strategies/lab/notifiers/strategies_notifier.h"

#include <memory>

#include "app/core/errors/app_exception.h"
#include "app/core/state/async.h"
#include "app/core/state/read_or_fail.h"
#include "app/features/strategies/lab/repositories/strategies_repository.h"

namespace veltaro {

std::string strategiesErrorText(const std::exception_ptr& error) {
  try {
    // `error` must hold an exception, since rethrowing a null pointer is undefined.
    std::rethrow_exception(error);
  } catch (const StrategiesException& e) {
    return e.what();
  } catch (...) {
    // Not the lab's own failure: its text is not written for a person.
    return safeErrorMessage(error);
  }
}

namespace {

// A state as a load starts: the full loading look only while nothing was loaded yet.
template <typename S>
S loadStarted(S s, bool isRefresh, bool loaded) {
  s.loading = !isRefresh && !loaded;
  s.refreshing = isRefresh;
  s.error.reset();
  return s;
}

// Runs and forgets the callbacks waiting for a load.
void runWaiting(std::vector<std::function<void()>>& waiting) {
  // The list is moved out first, so a callback that calls `refresh` again adds to the emptied list
  // and not to the one being walked.
  auto run = std::move(waiting);
  waiting.clear();
  for (auto& f : run) {
    if (f) f();
  }
}

}  // namespace

StrategiesState StrategiesNotifier::build() {
  // `load` reads `state()`, whose first value is what this method returns, so the load has to wait
  // until after the return.
  postToMainLoop(lifetime(), [this] { load(false); });
  return StrategiesState{};
}

void StrategiesNotifier::refresh(std::function<void()> done) {
  if (done) waiting_.push_back(std::move(done));
  load(state().alpha.has_value());
}

void StrategiesNotifier::load(bool isRefresh) {
  setState(loadStarted(state(), isRefresh, state().alpha.has_value()));
  auto repo = readOrFail(ref(), strategiesRepositoryProvider, [](std::exception_ptr) {});
  if (!repo) return runWaiting(waiting_);
  auto ticket = loads_.next();
  // The two replies of one load, written once both are in.
  struct Pending {
    std::optional<BreadthResponse> breadth;
    std::optional<Outcome<AlphaResponse>> alpha;
  };
  auto pending = std::make_shared<Pending>();
  auto finish = [this, ticket, pending] {
    // Each reply calls this, and the first to arrive finds the other one missing and returns. An
    // outdated load also returns, leaving the callbacks queued for the newer one.
    if (!pending->breadth || !pending->alpha || !ticket.current()) return;
    StrategiesState next = state();
    next.loading = false;
    next.refreshing = false;
    if (pending->alpha->ok()) {
      next.alpha = pending->alpha->value();
      // Breadth is written only together with a good plan, so the pair on show comes from one
      // load. After a failure both old values stay.
      next.breadth = *pending->breadth;
    } else {
      next.error = strategiesErrorText(pending->alpha->error());
    }
    setState(std::move(next));
    runWaiting(waiting_);
  };
  repo->fetchBreadth(lifetime(), [pending, finish](BreadthResponse b) {
    pending->breadth = std::move(b);
    finish();
  });
  repo->fetchAlpha(lifetime(), [pending, finish](Outcome<AlphaResponse> r) {
    pending->alpha = std::move(r);
    finish();
  });
}

StrategyState StrategyNotifier::build() {
  postToMainLoop(lifetime(), [this] { load(false); });
  return StrategyState{};
}

void StrategyNotifier::refresh(std::function<void()> done) {
  if (done) waiting_.push_back(std::move(done));
  // After a failed first load there is no result yet, so a retry counts as a first load and shows
  // the full loading look again.
  load(state().result.has_value());
}

void StrategyNotifier::load(bool isRefresh) {
  setState(loadStarted(state(), isRefresh, state().result.has_value()));
  auto repo = readOrFail(ref(), strategiesRepositoryProvider, [](std::exception_ptr) {});
  if (!repo) return runWaiting(waiting_);
  auto ticket = loads_.next();
  repo->fetchStrategy(kind_, lifetime(), [this, ticket](Outcome<StrategyResult> r) {
    if (!ticket.current()) return;  // a newer load was asked for
    StrategyState next = state();
    next.loading = false;
    next.refreshing = false;
    if (r.ok()) {
      next.result = std::move(r).value();
    } else {
      next.error = strategiesErrorText(r.error());
    }
    setState(std::move(next));
    runWaiting(waiting_);
  });
}

const NotifierProvider<StrategiesNotifier> strategiesNotifierProvider("strategiesNotifierProvider");
const NotifierProviderFamily<StrategyNotifier, StrategyKind> strategyNotifierProvider(
    "strategyNotifierProvider");

}  // namespace veltaro
