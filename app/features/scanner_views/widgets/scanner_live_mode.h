#pragma once

// What a scanner page with a live mode keeps beside its layouts: the live refresh (one silent
// scan at once and then every minute while the market is open, the page on top and its query
// live) and whether the market is open, as the page's regions read it.

#include <functional>
#include <memory>
#include <optional>

#include "app/core/state/provider.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"

namespace veltaro {

class LiveRefreshMixin;
namespace ui {
class Page;
}

class ScannerLiveMode {
 public:
  ScannerLiveMode();
  ~ScannerLiveMode();
  ScannerLiveMode(const ScannerLiveMode&) = delete;
  ScannerLiveMode& operator=(const ScannerLiveMode&) = delete;

  // Starts the live refresh of `page`, whose scanner state in `provider` says in its query
  // whether it is live; `refresh` runs one silent scan and calls `done` when it is over. A change
  // of the live mode re-evaluates the refresh at once.
  template <typename P>
  void start(ui::Page& page, ProviderContainer& container, const P& provider,
             std::function<void(std::function<void()> done)> refresh) {
    start(
        page, container, provider, [](const typename P::Value& s) { return s.query.isLive; },
        std::move(refresh));
  }
  // The same for a state that says whether it is live through `isLiveOf`.
  template <typename P, typename IsLive>
  void start(ui::Page& page, ProviderContainer& container, const P& provider, IsLive isLiveOf,
             std::function<void(std::function<void()> done)> refresh) {
    const P* p = &provider;
    ProviderContainer* c = &container;
    begin(
        page, container, [c, p, isLiveOf] { return isLiveOf(c->read(*p)); }, std::move(refresh));
    auto last = std::make_shared<bool>(enabled());
    liveFlag_ = container.listen(provider, [this, last, isLiveOf](const typename P::Value& s) {
      if (isLiveOf(s) == *last) return;
      *last = isLiveOf(s);
      sync();
    });
  }

  // Whether the page's query is live (false before `start`).
  bool enabled() const { return isLive_ && isLive_(); }
  const LiveRefreshMixin* refresh() const { return live_.get(); }
  // Re-evaluates the live refresh (after a change of the live mode made outside the listener).
  void sync();
  // Whether the market is open; none until a summary arrives. `c`'s region rebuilds when that
  // changes, not on every push of the summary.
  std::optional<bool> watchMarketOpen(ui::BuildContext& c);
  // Stops the refresh and the listeners.
  void dispose();

 private:
  void begin(ui::Page& page, ProviderContainer& container, std::function<bool()> isLive,
             std::function<void(std::function<void()> done)> refresh);

  std::function<bool()> isLive_;
  std::unique_ptr<LiveRefreshMixin> live_;
  ProviderSubscription liveFlag_;
  ui::Observable<int> marketOpen_{0};  // 0 unknown, 1 closed, 2 open
  ProviderSubscription marketOpenFeed_;
  bool marketOpenFed_ = false;
};

}  // namespace veltaro
