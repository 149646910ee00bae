#pragma once

#include <gtkmm/overlay.h>

#include <functional>
#include <optional>

#include "app/core/layout/refresh_gesture.h"
#include "app/core/state/lifetime.h"
#include "app/core/state/timer_source.h"
#include "app/core/theme/color.h"

namespace Gtk {
class ScrolledWindow;
class DrawingArea;
}  // namespace Gtk

namespace veltaro::ui {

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
  ~Refreshable() override;

  // Starts a refresh without a pull; false while one runs.
  bool trigger();
  const RefreshGesture& gesture() const { return gesture_; }
  // Replaces the default indicator (the festive one, for example).
  void setIndicator(const IndicatorBuilder& build);
  // The default indicator's arc colour (the brand green until set).
  void setIndicatorColour(Color colour);

 protected:
  void on_remove(Gtk::Widget* child) override;

 private:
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
};

// Wraps a scrolled window made by ui::scroll (or any Gtk::ScrolledWindow).
Refreshable* refreshable(Gtk::Widget* scroller, Refreshable::RefreshFn onRefresh,
                         RefreshGesture::Options options = {});

}  // namespace veltaro::ui
