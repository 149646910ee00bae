#pragma once

// The live refresh a tool page attaches: while the market is open, the page's route is on top,
// the app is in the foreground and the page's live mode is on, it runs the page's refresh once
// at once and then every 60 seconds, one refresh at a time. While no market status has arrived
// it re-evaluates every 2 seconds, at most 15 times until a status arrives.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/core/router/live_refresh_route_observer.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"

namespace veltaro {

class LiveRefreshMixin {
 public:
  static constexpr std::chrono::milliseconds kLivePeriod{60000};
  static constexpr std::chrono::milliseconds kRetryDelay{2000};
  static constexpr int kMaxRetries = 15;

  struct Host {
    // The page's live mode, read at every evaluation (a page without a switch answers true).
    std::function<bool()> enabled;
    // The refresh; it calls `done` when it is over, whatever its outcome.
    std::function<void(std::function<void()> done)> refresh;
  };

  // Starts observing the app's lifecycle and the market summary of `container` (the first
  // evaluation runs here, and another after the page's first frame).
  LiveRefreshMixin(ProviderContainer& container, Host host,
                   std::shared_ptr<TimerSource> timers = TimerSource::app());
  // Cancels both timers, closes the market subscription and leaves the route observer.
  ~LiveRefreshMixin();
  LiveRefreshMixin(const LiveRefreshMixin&) = delete;
  LiveRefreshMixin& operator=(const LiveRefreshMixin&) = delete;

  // Follows whether `route` is covered; a second call with the same route does nothing, another
  // route replaces it. A page outside the router's pages never attaches and never pauses.
  void attachRoute(LiveRefreshRouteObserver& observer, const RouteMatch* route);

  // Re-evaluates both timers; the host calls it after a change of its live mode.
  void syncLiveRefresh();

  // The app went to the background (false) or came back (true).
  void setAppResumed(bool resumed);

  bool liveTimerRunning() const { return liveTimer_ != 0; }
  bool retryPending() const { return retryTimer_ != 0; }
  int retryCount() const { return retryCount_; }
  bool refreshing() const { return state_->refreshing; }

 private:
  struct State {
    bool alive = true;
    bool refreshing = false;
  };
  // Re-evaluates; true when the page went live here (and refreshed at once).
  bool sync();
  void covered();
  void uncovered();
  void tick();
  void startLiveTimer();
  bool statusUnknown() const;
  bool marketOpen() const;

  ProviderContainer& container_;
  Host host_;
  std::shared_ptr<TimerSource> timers_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  TimerSource::TimerId liveTimer_ = 0;
  TimerSource::TimerId retryTimer_ = 0;
  int retryCount_ = 0;
  bool appResumed_ = true;
  bool routeVisible_ = true;
  LiveRefreshRouteObserver* observer_ = nullptr;
  const RouteMatch* route_ = nullptr;
  LiveRefreshRouteObserver::Id routeId_ = 0;
  std::string lifecycleName_;
  ProviderSubscription marketSub_;
};

}  // namespace veltaro
