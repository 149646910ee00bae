#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

namespace veltaro {

// Recognises a shake in accelerometer samples (m/s², gravity included): enough strongly
// accelerated samples over at least 550 ms of an 800 ms window, with at least four direction
// reversals, then a 3-second cool-down. Times are microseconds on the detector's stopwatch.
class ShakeCounter {
 public:
  static constexpr double threshold = 7.5;
  static constexpr std::int64_t window = 800000;
  static constexpr std::int64_t minSpan = 550000;
  static constexpr double minAcceleratedFraction = 0.5;
  static constexpr std::size_t minReversals = 4;
  static constexpr std::size_t minSamples = 8;
  static constexpr double gravityAlpha = 0.8;
  static constexpr std::int64_t cooldown = 3000000;

  // Feeds one sample; true when it completes a shake.
  bool add(std::int64_t timeMicros, double x, double y, double z);

 private:
  struct Sample {
    std::int64_t time;
    bool accelerated;
  };
  std::optional<std::array<double, 3>> gravity_;
  std::optional<std::array<double, 3>> lastAccelerated_;
  std::deque<Sample> samples_;
  std::deque<std::int64_t> reversals_;
  std::size_t acceleratedCount_ = 0;
  std::optional<std::int64_t> lastShake_;
};

}  // namespace veltaro
