// Every call to the desktop keyring is bounded in time. A keyring that never answers (no Secret
// Service on the session bus, a locked collection whose unlock prompt cannot show) must not hold
// up start-up or any screen: its call fails as "unavailable" once the limit has passed, and the
// feature that needed the secret reports that error.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/core/state/async.h"
#include "app/core/state/timer_source.h"

namespace veltaro {

class KeyringCalls {
 public:
  using Reply = std::function<void(Outcome<nlohmann::json>)>;

  static constexpr std::chrono::milliseconds kDefaultLimit{5000};
  // The sentence of a call that found the keyring not answering.
  static constexpr const char* kNotAnswering = "The system keyring did not answer in time";

  // Sends one call: `send` passes the native side's answer to the reply it is given (or never
  // calls it). `done` receives exactly one outcome on the main loop: that answer, or, when none
  // came within the limit, a PlatformChannelException with code "unavailable". Once a call has
  // gone unanswered past its limit the keyring counts as not answering and later calls fail at
  // once, without being sent, until any answer (even a late one) arrives.
  static void call(std::function<void(Reply)> send, Reply done);

  // Tests: the timers the limit runs on (null: the main loop's) and the limit; also forgets a
  // keyring marked as not answering.
  static void setTimersForTesting(std::shared_ptr<TimerSource> timers,
                                  std::chrono::milliseconds limit = kDefaultLimit);
  // Whether the keyring currently counts as not answering.
  static bool notAnswering();
};

}  // namespace veltaro
