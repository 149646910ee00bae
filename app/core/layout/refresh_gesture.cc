/*
 * Turns pull events and direct triggers into phase and distance changes. Each change goes through
 * set(), which stores both values before it notifies, so onChanged reads the new state.
 */
#include "app/core/layout/refresh_gesture.h"

#include <algorithm>

namespace veltaro {

void RefreshGesture::set(Phase p, double distance) {
  const bool changed = p != phase_ || distance != distance_;
  phase_ = p;
  distance_ = distance;
  if (changed && onChanged) onChanged();
}

void RefreshGesture::dragStart(bool atTop) {
  if (phase_ == Phase::refreshing) return;
  pulling_ = atTop;
  if (pulling_) set(Phase::dragging, 0);
}

void RefreshGesture::dragUpdate(double dy) {
  // After release or cancel, late moves are dropped here.
  if (!pulling_ || phase_ == Phase::refreshing) return;
  // Clamping at each step stores no surplus pull, so pushing back from the limit moves the
  // indicator at once. With the default options, a 160 pixel pull gives 80 and arms.
  const double d = std::clamp(distance_ + dy * options_.friction, 0.0, options_.maxDistance);
  set(d >= options_.triggerDistance ? Phase::armed : Phase::dragging, d);
}

void RefreshGesture::dragEnd() {
  if (!pulling_) return;
  pulling_ = false;
  if (phase_ == Phase::armed) {
    set(Phase::refreshing, options_.triggerDistance);
    // The phase is already refreshing here, so an onRefresh that calls complete() straight away
    // takes effect.
    if (onRefresh) onRefresh();
  } else if (phase_ == Phase::dragging) {
    set(Phase::idle, 0);
  }
}

void RefreshGesture::cancel() {
  pulling_ = false;
  if (phase_ == Phase::dragging || phase_ == Phase::armed) set(Phase::idle, 0);
}

bool RefreshGesture::trigger() {
  if (phase_ == Phase::refreshing) return false;
  pulling_ = false;
  set(Phase::refreshing, options_.triggerDistance);
  if (onRefresh) onRefresh();
  return true;
}

void RefreshGesture::complete() {
  if (phase_ != Phase::refreshing) return;
  set(Phase::idle, 0);
}

double RefreshGesture::progress() const {
  return options_.triggerDistance > 0 ? distance_ / options_.triggerDistance : 0;
}

}  // namespace veltaro
