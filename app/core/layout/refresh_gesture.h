#pragma once

#include <functional>

namespace veltaro {

// The pull-to-refresh state machine, independent of any widget:
//   idle --drag down at the top--> dragging --past the trigger--> armed
//   armed --release--> refreshing --complete()--> idle
//   dragging --release--> idle;  armed --pushed back above the trigger--> dragging
// `trigger()` (F5, Ctrl+R) goes straight to refreshing. While refreshing, drags and triggers are
// ignored, so one refresh never starts a second load.
class RefreshGesture {
 public:
  enum class Phase { idle, dragging, armed, refreshing };
  struct Options {
    double triggerDistance = 80;  // indicator travel that arms the refresh
    double maxDistance = 140;     // the indicator goes no further
    double friction = 0.5;        // indicator travel per pixel of pull
  };

  RefreshGesture() : RefreshGesture(Options{}) {}
  explicit RefreshGesture(Options options) : options_(options) {}

  // Called when a refresh starts (by release past the trigger or by `trigger`).
  std::function<void()> onRefresh;
  // Called after every change of phase or distance (to redraw the indicator).
  std::function<void()> onChanged;

  // A pull begins; it only counts when the content is scrolled to its top.
  void dragStart(bool atTop);
  // Pull by `dy` pixels (positive pulls down, negative pushes back).
  void dragUpdate(double dy);
  void dragEnd();
  // Abandons a pull (the page was left, the pointer lost).
  void cancel();
  // Starts a refresh without a pull. Returns false when one is already running.
  bool trigger();
  // The refresh finished (successfully or not).
  void complete();

  Phase phase() const { return phase_; }
  // Indicator travel in pixels.
  double distance() const { return distance_; }
  // Travel over the trigger distance: 0 at rest, 1 when armed (up to maxDistance / trigger).
  double progress() const;
  bool refreshing() const { return phase_ == Phase::refreshing; }

 private:
  void set(Phase p, double distance);

  Options options_;
  Phase phase_ = Phase::idle;
  double distance_ = 0;
  bool pulling_ = false;
};

}  // namespace veltaro
