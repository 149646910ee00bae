/*
 * Races each keyring call against a timer and passes on whichever comes first. Both callbacks
 * share one record, whose settled flag lets done run only once. A flag shared by all calls
 * remembers that the keyring went silent, so later calls fail without being sent. None of this
 * state has a lock, so it belongs on the main loop.
 */
#include "app/core/platform/keyring_calls.h"

#include "app/core/platform/platform_channel.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

struct Settings {
  std::shared_ptr<TimerSource> timers;
  std::chrono::milliseconds limit = KeyringCalls::kDefaultLimit;
  bool notAnswering = false;
};

Settings& settings() {
  static Settings s;
  return s;
}

std::exception_ptr notAnsweringError() {
  return std::make_exception_ptr(
      PlatformChannelException("unavailable", KeyringCalls::kNotAnswering));
}

}  // namespace

void KeyringCalls::call(std::function<void(Reply)> send, Reply done) {
  Settings& s = settings();
  if (s.notAnswering) {
    // Posted rather than called here, so done does not run inside this call.
    postToMainLoop([done = std::move(done)] {
      if (done) done(Outcome<nlohmann::json>::failure(notAnsweringError()));
    });
    return;
  }
  struct Pending {
    Reply done;
    bool settled = false;
    TimerSource::TimerId timer = 0;
    // Kept per call, so the timer is cancelled on the source that started it even if the settings
    // were replaced meanwhile.
    std::shared_ptr<TimerSource> timers;
  };
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(done);
  pending->timers = s.timers ? s.timers : TimerSource::app();
  // Started before send runs, so an answer given from inside send finds a timer to cancel.
  pending->timer = pending->timers->startTimer(s.limit, [pending] {
    pending->timer = 0;
    if (pending->settled) return;
    pending->settled = true;
    settings().notAnswering = true;
    if (auto d = std::move(pending->done)) d(Outcome<nlohmann::json>::failure(notAnsweringError()));
  });
  send([pending](Outcome<nlohmann::json> answer) {
    // Any answer shows the keyring is there again, even one that comes too late to be used.
    settings().notAnswering = false;
    // With the 5000 ms limit, an answer after 6000 ms has cleared the flag above but stops here:
    // done already had its failure at 5000.
    if (pending->settled) return;
    pending->settled = true;
    if (pending->timer != 0) pending->timers->cancelTimer(pending->timer);
    pending->timer = 0;
    if (auto d = std::move(pending->done)) d(std::move(answer));
  });
}

void KeyringCalls::setTimersForTesting(std::shared_ptr<TimerSource> timers,
                                       std::chrono::milliseconds limit) {
  settings() = Settings{std::move(timers), limit, false};
}

bool KeyringCalls::notAnswering() {
  return settings().notAnswering;
}

}  // namespace veltaro
