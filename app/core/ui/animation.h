#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/utils/curves.h"

namespace veltaro::ui {

// Drives one value from 0 to 1 on a widget's frame clock.
//
// A widget that animates keeps its Tween as a member (or in a shared_ptr tied to its own
// lifetime), so the animation ends with it.
class Tween {
 public:
  Tween() = default;
  // Destroying a running tween stops it: no callback comes after.
  ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Calls onValue(curve(t)) once per frame of `widget` for durationMs, then onValue(1) and
  // onDone. Starting again while running restarts from 0 (the old run's onDone is not called).
  // When animations are off (the desktop's gtk-enable-animations is false, durationMs <= 0, or
  // the widget is not mapped) it calls onValue(1) and onDone at once. If the widget is unmapped
  // while running, the run ends the same way (onValue(1), onDone) on the next idle. If the
  // widget is destroyed, the run stops silently.
  void start(Gtk::Widget& widget, int durationMs, Curve curve, std::function<void(double)> onValue,
             std::function<void()> onDone = {});
  // Stops without calling anything.
  void stop();
  bool running() const;

 private:
  struct Run;
  std::shared_ptr<Run> run_;
};

// Whether the desktop allows animations (GtkSettings gtk-enable-animations).
bool animationsEnabled();

// Tests: stretches the duration of every tween started from now on by `factor` (1 is real
// time), so a check made part-way does not depend on how fast a loaded machine draws frames.
void setAnimationSlowdownForTesting(double factor);

// Tests: takes the time tweens count in (microseconds) from `nowUs` instead of the frame clock,
// so a test moves animations on by hand; frames still come from the frame clock. Null puts the
// frame clock back.
void setAnimationTimeForTesting(std::function<std::int64_t()> nowUs);

// The time tweens count in (microseconds) for `widget`: its frame clock's frame time, or the
// time a test set.
std::int64_t animationTimeUs(Gtk::Widget& widget);

// How many tweens run now; tests wait for none before they look at a still picture.
int animationsInFlight();

// A value shown by widgets that rebuilds replace (a gauge's needle, a list's opacity): the page
// keeps it (in a shared_ptr) and each build reads `value()` and hands its widget to `drive`. A
// new target runs from the value shown to the target over `durationMs` along `curve`; a widget
// built part-way through a run carries the run on where the old one left it, so a rebuild
// neither restarts nor cuts it short.
class CarriedTween : public std::enable_shared_from_this<CarriedTween> {
 public:
  CarriedTween(int durationMs, Curve curve) : durationMs_(durationMs), curve_(curve) {}

  // The value to show now; the target once the run is over.
  double value() const;
  double target() const { return to_; }
  bool running() const { return progress_ < 1; }
  // Where the value goes. The first target (or any with `animate` off) is shown at once; a
  // changed one starts a run from the value shown.
  void aim(double target, bool animate = true);
  // The next target is a first one again (the widgets showing it went away).
  void forget();
  // Runs what is left of the run on `widget`'s frames, from when it is mapped, calling
  // `onValue` with each new value.
  void drive(Gtk::Widget& widget, std::function<void(double)> onValue);

 private:
  void runOn(Gtk::Widget& widget, std::function<void(double)> onValue);

  int durationMs_;
  Curve curve_;
  bool aimed_ = false;
  double from_ = 0, to_ = 0;
  double progress_ = 1;        // share of the run's time gone
  std::int64_t startUs_ = -1;  // on the tweens' time, from the first frame of the run
  Tween tween_;
  sigc::connection pending_;
};

// Aims `tween` at `opacity` and shows it on `widget`: the value now, then the rest of the run on
// its frames (a dimmed list carried across its rebuilds).
void fadeOpacity(Gtk::Widget& widget, CarriedTween& tween, double opacity);

// Fades a widget's opacity from 0 to 1 (once, when first mapped), e.g. a section's fade-in.
// With animations off it stays fully opaque.
void fadeInOnMap(Gtk::Widget& widget, int durationMs, Curve curve = Curve::easeOut,
                 int delayMs = 0);

}  // namespace veltaro::ui
