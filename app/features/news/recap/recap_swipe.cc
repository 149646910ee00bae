/*
 * Turns drag deltas into a damped, clamped card offset and judges the release before settle()
 * records where the spring starts.
 */
#include "app/features/news/recap/recap_swipe.h"

#include <algorithm>

#include "app/core/utils/curves.h"

namespace veltaro {

bool RecapSwipe::update(double delta) {
  double x = dx_ + delta;
  // The damping scales the whole offset: an unreadable card at 6 dragged 40 further stands at 46 *
  // 0.15 = 6.9.
  if (x < 0 || !canRead_) x *= 0.15;
  dx_ = std::clamp(x, kMaxLeft, kMaxRight);
  const bool armed = canRead_ && dx_ >= kReadDistance;
  if (armed == armed_) return false;
  armed_ = armed;
  return armed;
}

RecapSwipe::Release RecapSwipe::end(double velocity) {
  const bool read = canRead_ && (dx_ >= kReadDistance || (velocity > 700 && dx_ > 24));
  settle();
  if (read) return Release::read;
  return velocity < -600 ? Release::next : Release::none;
}

void RecapSwipe::cancel() {
  settle();
}

void RecapSwipe::settle() {
  armed_ = false;
  releaseDx_ = dx_;
}

double RecapSwipe::springAt(double t) const {
  return releaseDx_ * (1 - applyCurve(Curve::easeOutBack, std::clamp(t, 0.0, 1.0)));
}

double RecapSwipe::reveal() const {
  return std::clamp(dx_ / kReadDistance, 0.0, 1.0);
}

}  // namespace veltaro
