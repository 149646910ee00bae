/*
 * Splits gravity from each accelerometer sample with a low-pass filter and looks for a shake in
 * what remains. Each sample updates the filter, then the sliding window with its counters, and
 * last the completion test.
 */
#include "app/features/feedback/services/shake_counter.h"

namespace veltaro {

bool ShakeCounter::add(std::int64_t t, double x, double y, double z) {
  const std::array<double, 3> sample{x, y, z};
  // Starting from the first sample makes its remainder zero, so gravity itself does not count as
  // movement.
  if (!gravity_) gravity_ = sample;
  for (int i = 0; i < 3; ++i) {
    (*gravity_)[i] = gravityAlpha * (*gravity_)[i] + (1 - gravityAlpha) * sample[i];
  }
  // The filter above keeps following during the cool-down, though these samples are not counted.
  if (lastShake_ && t - *lastShake_ < cooldown) return false;

  std::array<double, 3> l{};
  for (int i = 0; i < 3; ++i) l[i] = sample[i] - (*gravity_)[i];
  const bool accelerated = l[0] * l[0] + l[1] * l[1] + l[2] * l[2] > threshold * threshold;
  if (accelerated) {
    if (lastAccelerated_) {
      const auto& p = *lastAccelerated_;
      // A negative dot product means the direction turned by more than 90 degrees since the last
      // accelerated sample.
      if (p[0] * l[0] + p[1] * l[1] + p[2] * l[2] < 0) reversals_.push_back(t);
    }
    lastAccelerated_ = l;
  }
  samples_.push_back({t, accelerated});
  if (accelerated) ++acceleratedCount_;

  while (!samples_.empty() && t - samples_.front().time > window) {
    if (samples_.front().accelerated) --acceleratedCount_;
    samples_.pop_front();
  }
  while (!reversals_.empty() && t - reversals_.front() > window) reversals_.pop_front();

  const bool complete = samples_.size() >= minSamples && t - samples_.front().time >= minSpan &&
                        static_cast<double>(acceleratedCount_) >=
                            minAcceleratedFraction * static_cast<double>(samples_.size()) &&
                        reversals_.size() >= minReversals;
  if (!complete) return false;
  samples_.clear();
  reversals_.clear();
  acceleratedCount_ = 0;
  lastAccelerated_.reset();
  lastShake_ = t;
  return true;
}

}  // namespace veltaro
