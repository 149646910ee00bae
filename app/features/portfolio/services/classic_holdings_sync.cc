/*
 * Walks the signed-in user's portfolios one at a time through the repository's holdings sync,
 * sharing one run among overlapping callers. `run` loads the list, `syncFrom` chains the
 * portfolios through callbacks, and `finish` releases the waiters on success and failure alike.
 * The state is process-wide: `gRunning` marks a run in progress and `gDone` a completed one.
 * `runAfterSwitch` wraps a forced `run` with a time limit on the waiting only.
 */
#include "app/features/portfolio/services/classic_holdings_sync.h"

#include <string>
#include <vector>

#include "app/core/services/app_logger.h"
#include "app/core/state/timer_source.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"

namespace veltaro {

namespace {

// The sync in progress: the callers waiting for it.
struct SyncRun {
  std::vector<std::function<void()>> waiters;
};

bool gDone = false;
std::shared_ptr<SyncRun> gRunning;

void finish(const std::shared_ptr<SyncRun>& run) {
  // Cleared before the waiters run, so one that calls `run` again starts a new sync instead of
  // joining this finished one. The comparison keeps a run dropped by `resetForTesting` from
  // clearing its successor.
  if (gRunning == run) gRunning.reset();
  for (auto& waiter : run->waiters) {
    if (waiter) waiter();
  }
}

// Syncs the portfolios from `index` on, one after the other, adding up the changed holdings.
void syncFrom(std::shared_ptr<PortfolioRepository> repository,
              std::shared_ptr<const std::vector<Portfolio>> portfolios, std::size_t index,
              int changed, std::function<void(Outcome<int>)> done) {
  if (index == portfolios->size()) {
    done(Outcome<int>::success(changed));
    return;
  }
  const std::string id = (*portfolios)[index].id;
  repository->syncHoldingsFromTransactions(
      id, [repository, portfolios, index, changed, done](Outcome<int> result) {
        // The first failure ends the chain: later portfolios are not tried, while those already
        // synced keep their written holdings.
        if (!result.ok()) {
          done(std::move(result));
          return;
        }
        // The next portfolio starts only once this one has reported. Changes of 2, 0 and 3 reach
        // the end as 5.
        syncFrom(repository, portfolios, index + 1, changed + result.value(), done);
      });
}

}  // namespace

void ClassicHoldingsSync::run(ProviderContainer& container, bool force,
                              std::function<void()> done) {
  if (gDone && !force) {
    if (done) done();
    return;
  }
  std::shared_ptr<PortfolioRepository> repository;
  try {
    repository = container.read(portfolioRepositoryProvider);
  } catch (...) {
    AppLogger::e("ClassicHoldingsSync failed", std::current_exception());
    if (done) done();
    return;
  }
  if (gRunning) {
    gRunning->waiters.push_back(std::move(done));
    return;
  }
  auto run = std::make_shared<SyncRun>();
  run->waiters.push_back(std::move(done));
  gRunning = run;
  // The holdings are re-read only while the container that asked is still there.
  LifetimeToken scope = container.element(portfolioRepositoryProvider).lifetime();
  ProviderContainer* owner = &container;
  auto fail = [run](const std::exception_ptr& error) {
    AppLogger::e("ClassicHoldingsSync failed", error);
    finish(run);
  };
  repository->loadPortfolios([=](Outcome<std::vector<Portfolio>> portfolios) {
    if (!portfolios.ok()) return fail(portfolios.error());
    auto list = std::make_shared<const std::vector<Portfolio>>(std::move(portfolios).value());
    syncFrom(repository, list, 0, 0, [=](Outcome<int> changed) {
      if (!changed.ok()) return fail(changed.error());
      // Set only after the whole chain succeeded, and before the refresh, so a refresh that throws
      // still leaves the sync completed.
      gDone = true;
      // With 0 documents changed there is nothing new to show. `owner` is a raw pointer, so the
      // token must be checked before it is used.
      if (changed.value() > 0 && scope.alive()) {
        try {
          owner->notifier(portfolioProvider).refresh();
        } catch (...) {
          AppLogger::e("ClassicHoldingsSync failed", std::current_exception());
        }
      }
      finish(run);
    });
  });
}

void ClassicHoldingsSync::runAfterSwitch(ProviderContainer& container, std::function<void()> done,
                                         std::chrono::milliseconds cap,
                                         std::shared_ptr<TimerSource> timers) {
  if (!timers) timers = TimerSource::app();
  struct Wait {
    bool settled = false;
    TimerSource::TimerId timer = 0;
    std::function<void()> done;
  };
  auto wait = std::make_shared<Wait>();
  wait->done = std::move(done);
  auto settle = [wait] {
    // The timer and the sync can both get here; the flag lets `done` run once, for whichever comes
    // first.
    if (wait->settled) return;
    wait->settled = true;
    if (wait->done) wait->done();
  };
  wait->timer = timers->startTimer(cap, [wait, settle] {
    if (wait->settled) return;
    AppLogger::w("Classic holdings sync still running after switch");
    settle();
  });
  // Started after the timer, because `run` can call back before it returns and the callback needs
  // the timer's id.
  run(container, true, [wait, timers, settle] {
    timers->cancelTimer(wait->timer);
    settle();
  });
}

bool ClassicHoldingsSync::completed() {
  return gDone;
}

bool ClassicHoldingsSync::running() {
  return gRunning != nullptr;
}

void ClassicHoldingsSync::resetForTesting() {
  gDone = false;
  gRunning.reset();
}

}  // namespace veltaro
