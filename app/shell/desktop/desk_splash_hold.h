#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace veltaro {

// Whether the shell's start-up splash still covers the window. It stays while the stack is
// empty or on "/splash"; on "/home" alone it waits for the home to mount, but never longer than
// 4 seconds after the home was first seen.
class DeskSplashHold {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kLimit{4};

  struct Answer {
    bool hold = false;
    // When set, rebuild after this long (the hold runs out then).
    std::optional<std::chrono::microseconds> recheckAfter;
  };

  Answer evaluate(const std::vector<std::string>& stack, bool homeMounted, Clock::time_point now);

  bool visible() const { return visible_; }
  bool fading() const { return fading_; }
  void startFade() { fading_ = true; }
  void finishFade() {
    if (fading_) visible_ = false;
  }

 private:
  bool visible_ = true;
  bool fading_ = false;
  bool timerArmed_ = false;
  std::optional<Clock::time_point> holdStartedAt_;
};

}  // namespace veltaro
