/*
 * Keeps a page's data fresh by calling the host's refresh on a repeating timer while the app is
 * resumed, the route uncovered, the host enabled and the market open. Lifecycle hooks, the market
 * summary listener and the route callbacks all lead to sync(), which starts or stops the timers,
 * while tick() runs the refresh. Lifecycle, timer and posted callbacks hold state_ weakly and
 * check its alive flag, so one that fires after destruction does nothing.
 */
#include "app/features/scanner_views/utils/live_refresh_mixin.h"

#include <atomic>

#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/state/main_loop.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"

namespace veltaro {

namespace {
// Gives each instance its own hook name, since the destructor removes hooks by name and must not
// take another page's.
std::atomic<std::uint64_t> nextMixin{1};
}

LiveRefreshMixin::LiveRefreshMixin(ProviderContainer& container, Host host,
                                   std::shared_ptr<TimerSource> timers)
    : container_(container),
      host_(std::move(host)),
      timers_(std::move(timers)),
      lifecycleName_("live-refresh-" + std::to_string(nextMixin++)) {
  auto& hooks = AppLifecycleHooks::instance();
  std::weak_ptr<State> weak = state_;
  hooks.onResume(lifecycleName_, [this, weak](ProviderContainer&) {
    if (auto s = weak.lock(); s && s->alive) setAppResumed(true);
  });
  hooks.onPause(lifecycleName_, [this, weak](ProviderContainer&) {
    if (auto s = weak.lock(); s && s->alive) setAppResumed(false);
  });
  marketSub_ = container_.listen(
      marketSummaryStreamProvider, [this](const auto&) { syncLiveRefresh(); }, true);
  // Once more after the page's first frame, when what its build set (its live mode) is known.
  postToMainLoop([this, weak] {
    if (auto s = weak.lock(); s && s->alive) syncLiveRefresh();
  });
}

LiveRefreshMixin::~LiveRefreshMixin() {
  state_->alive = false;
  if (liveTimer_ != 0) timers_->cancelTimer(liveTimer_);
  if (retryTimer_ != 0) timers_->cancelTimer(retryTimer_);
  marketSub_.close();
  if (observer_ != nullptr && routeId_ != 0) observer_->unsubscribe(routeId_);
  auto& hooks = AppLifecycleHooks::instance();
  hooks.remove(AppLifecyclePhase::resumed, lifecycleName_);
  hooks.remove(AppLifecyclePhase::paused, lifecycleName_);
}

void LiveRefreshMixin::attachRoute(LiveRefreshRouteObserver& observer, const RouteMatch* route) {
  // Repeated calls with the same route and observer change nothing; a new pair drops the old
  // subscription first.
  if (route == nullptr || (route == route_ && &observer == observer_)) return;
  if (observer_ != nullptr && routeId_ != 0) observer_->unsubscribe(routeId_);
  observer_ = &observer;
  route_ = route;
  routeId_ = observer.subscribe(
      route, {.didPushNext = [this] { covered(); }, .didPopNext = [this] { uncovered(); }});
}

bool LiveRefreshMixin::statusUnknown() const {
  return !container_.read(marketSummaryStreamProvider).has_value();
}

// A summary that has not arrived counts as closed, so the live timer waits for a known status.
bool LiveRefreshMixin::marketOpen() const {
  const auto& summary = container_.read(marketSummaryStreamProvider);
  return summary && marketStatusReadsOpen(summary->marketStatus);
}

void LiveRefreshMixin::syncLiveRefresh() {
  sync();
}

// Returns true only when this call went live and has therefore already ticked.
bool LiveRefreshMixin::sync() {
  if (!state_->alive) return false;
  const bool enabled = host_.enabled && host_.enabled();
  // Status retry.
  if (statusUnknown()) {
    // Every sync with an unknown status uses up one retry and restarts the delay; a known status
    // restores the full count.
    if (enabled && appResumed_ && retryCount_ < kMaxRetries) {
      ++retryCount_;
      if (retryTimer_ != 0) timers_->cancelTimer(retryTimer_);
      std::weak_ptr<State> weak = state_;
      retryTimer_ = timers_->startTimer(kRetryDelay, [this, weak] {
        auto s = weak.lock();
        if (!s || !s->alive) return;
        retryTimer_ = 0;
        syncLiveRefresh();
      });
    }
  } else {
    retryCount_ = 0;
    if (retryTimer_ != 0) timers_->cancelTimer(retryTimer_);
    retryTimer_ = 0;
  }
  // Live timer.
  if (appResumed_ && routeVisible_ && enabled && marketOpen()) {
    // A running timer is left alone, so repeated syncs neither restart its period nor add extra
    // ticks.
    if (liveTimer_ == 0) {
      startLiveTimer();
      tick();
      return true;
    }
  } else if (liveTimer_ != 0) {
    timers_->cancelTimer(liveTimer_);
    liveTimer_ = 0;
  }
  return false;
}

void LiveRefreshMixin::startLiveTimer() {
  std::weak_ptr<State> weak = state_;
  liveTimer_ = timers_->startTimer(kLivePeriod, [this, weak] {
    auto s = weak.lock();
    if (!s || !s->alive) return;
    startLiveTimer();  // periodic: the next period runs from this firing
    tick();
  });
}

void LiveRefreshMixin::setAppResumed(bool resumed) {
  appResumed_ = resumed;
  syncLiveRefresh();
}

void LiveRefreshMixin::covered() {
  routeVisible_ = false;
  syncLiveRefresh();
}

void LiveRefreshMixin::uncovered() {
  routeVisible_ = true;
  // One refresh: the one of going live, else one of its own.
  if (!sync()) tick();
}

// Does not check the market, so uncovering a page refreshes it once even after the close.
void LiveRefreshMixin::tick() {
  // The done callback shares this state, so it can still clear the flag once the mixin is gone.
  // Ticks during an unfinished refresh are dropped, not queued: one lasting 2.5 periods skips two.
  auto state = state_;
  if (state->refreshing || !state->alive || !appResumed_ || !routeVisible_) return;
  if (!host_.enabled || !host_.enabled() || !host_.refresh) return;
  state->refreshing = true;
  try {
    host_.refresh([state] { state->refreshing = false; });
  } catch (...) {
    // A refresh that throws is ignored; the next tick tries again.
    state->refreshing = false;
  }
}

}  // namespace veltaro
