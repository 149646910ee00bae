#pragma once

#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/layout/refresh_gesture.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/main_loop.h"
#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/core/theme/color.h"

namespace Gtk {
class ScrolledWindow;
class DrawingArea;
}  // namespace Gtk

namespace veltaro::ui {

class Refreshable;

// A page's pull-to-refresh, kept by the page outside the region that rebuilds its list (a list
// shown by state often rebuilds as the refresh it started marks the state loading). A list built
// while the refresh runs spins at once, and the refresh's end stops whichever of its lists are
// shown then. A page that is gone by then hears nothing.
class PullRun {
 public:
  bool running() const { return shared_->running; }

 private:
  friend class Refreshable;
  struct Shared {
    bool running = false;
    std::uint64_t generation = 0;
    std::vector<Refreshable*> lists;
    // The list whose pull is starting the refresh, while its start runs.
    Refreshable* starting = nullptr;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// A scrolling list with pull-to-refresh: pulling down past the top (touch drag, or a touchpad
// scroll at the top) shows the indicator and, once released past the trigger, runs
// `onRefresh(done)`; the indicator spins until `done()` is called. F5 and Ctrl+R on the page
// trigger the same refresh (the page host finds the refreshable list of the shown page).
class Refreshable : public Gtk::Overlay {
 public:
  using RefreshFn = std::function<void(std::function<void()> done)>;
  // The indicator: a widget that redraws from the gesture's phase and progress.
  using IndicatorBuilder = std::function<Gtk::Widget*(const RefreshGesture& gesture)>;

  Refreshable(Gtk::ScrolledWindow* scroller, RefreshFn onRefresh,
              RefreshGesture::Options options = {});
  // A list of `run`: spins from the start while `run` is running, and a pull on it runs `run`.
  Refreshable(Gtk::ScrolledWindow* scroller, PullRun& run, RefreshFn onRefresh,
              RefreshGesture::Options options = {});
  ~Refreshable() override;

  // Starts a refresh without a pull; false while one runs.
  bool trigger();
  // Whether a refresh of this list ended within its own start: the refresh it started was not
  // waited for (the system tests count these as the probe's "pulls-ended-at-once").
  bool endedAtOnce() const { return endedAtOnce_; }
  const RefreshGesture& gesture() const { return gesture_; }
  // Replaces the default indicator (the festive one, for example).
  void setIndicator(const IndicatorBuilder& build);
  // The default indicator's arc colour (the brand green until set).
  void setIndicatorColour(Color colour);

 protected:
  void on_remove(Gtk::Widget* child) override;

 private:
  void start();
  void markEndedAtOnce();
  void changed();
  bool onScroll(GdkEventScroll* event);
  bool atTop() const;

  Gtk::ScrolledWindow* scroller_;
  RefreshFn onRefresh_;
  RefreshGesture gesture_;
  Gtk::Widget* indicator_ = nullptr;
  guint tick_ = 0;
  double spin_ = 0;
  std::optional<Color> colour_;
  Timer scrollEnd_;
  Lifetime alive_;
  Lifetime refreshRun_;
  std::shared_ptr<PullRun::Shared> run_;
  bool starting_ = false;
  bool endedAtOnce_ = false;
};

// Wraps a scrolled window made by ui::scroll (or any Gtk::ScrolledWindow).
Refreshable* refreshable(Gtk::Widget* scroller, Refreshable::RefreshFn onRefresh,
                         RefreshGesture::Options options = {});
// The same, as a list of the page's `run`.
Refreshable* refreshable(Gtk::Widget* scroller, PullRun& run, Refreshable::RefreshFn onRefresh,
                         RefreshGesture::Options options = {});

namespace detail {
template <typename S>
bool settling(const S& s) {
  if constexpr (requires { s.isInitial(); }) {
    if (s.isInitial()) return true;
  }
  if constexpr (requires { s.isLoading(); }) {
    return s.isLoading();
  } else {
    return s.isLoading;
  }
}
}  // namespace detail

// Calls `done` once `provider` has settled after a reload started just before (invalidated, or
// its notifier's refresh): at its first value that is no longer loading, data or failure; at
// once when it is not loading now. This is how a pull whose reload takes no completion ends
// with the reload.
template <typename P>
void whenSettled(ProviderContainer& container, const P& provider, std::function<void()> done) {
  if (!detail::settling(container.read(provider))) {
    if (done) done();
    return;
  }
  auto sub = std::make_shared<ProviderSubscription>();
  auto finish = std::make_shared<std::function<void()>>(std::move(done));
  *sub = container.listen(provider, [sub, finish](const typename P::Value& s) {
    if (detail::settling(s) || !*finish) return;
    auto ended = std::exchange(*finish, nullptr);
    // The subscription closes after this call has returned.
    postToMainLoop([sub] { sub->close(); });
    ended();
  });
}

// The same over several providers: `done` once each of them has settled.
template <typename P, typename... Ps>
void whenAllSettled(ProviderContainer& container, std::function<void()> done, const P& first,
                    const Ps&... rest) {
  if constexpr (sizeof...(rest) == 0) {
    whenSettled(container, first, std::move(done));
  } else {
    whenSettled(container, first, [&container, done = std::move(done), &rest...]() mutable {
      whenAllSettled(container, std::move(done), rest...);
    });
  }
}

}  // namespace veltaro::ui
