#include "app/shell/desktop/desk_splash_hold.h"

namespace veltaro {

DeskSplashHold::Answer DeskSplashHold::evaluate(const std::vector<std::string>& stack,
                                                bool homeMounted, Clock::time_point now) {
  if (!visible_ || fading_) return {};
  if (stack.empty() || stack.back() == "/splash") return {true, std::nullopt};
  if (stack.size() != 1 || stack.front() != "/home") return {};
  if (homeMounted) return {};
  if (!holdStartedAt_) holdStartedAt_ = now;
  const auto rest =
      std::chrono::duration_cast<std::chrono::microseconds>(kLimit - (now - *holdStartedAt_));
  if (rest.count() <= 0) return {};
  Answer answer{true, std::nullopt};
  if (!timerArmed_) {
    timerArmed_ = true;
    answer.recheckAfter = rest;
  }
  return answer;
}

}  // namespace veltaro
