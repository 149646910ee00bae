// Whether the market data on screen is live: one state for the whole app, fed by the market
// event stream and by every call to the backend, read by every cue that says "Live".
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

enum class ConnectionPhase {
  live,          // the stream is up and data came within the allowance (or nothing failed yet)
  reconnecting,  // the stream dropped; it retries with a growing wait
  stale,         // the stream is up but nothing came for longer than the pushes allow
  offline,       // the stream is down and the backend cannot be reached at all
};

// What the cues read. `lastUpdate` is when price data last came: a push on the stream, or a
// read of the stock list, the market summary or the index lists (none before any came). Other
// answers from the backend show only that it is there and do not move it. It is kept while not
// live and left alone while live, so that a push does not wake the cues.
struct ConnectionStatus {
  ConnectionPhase phase = ConnectionPhase::live;
  std::optional<Moment> lastUpdate;
  bool isLive() const { return phase == ConnectionPhase::live; }
  bool operator==(const ConnectionStatus&) const = default;
};

// The event stream's own states, as its client reports them.
enum class StreamState { connecting, open, waiting, paused, disposed };

// The state machine behind `connectionStateProvider`, on a clock that tests advance. Every input
// comes on the main loop.
class ConnectionMonitor {
 public:
  // The backend pushes while the market is open every two seconds; a stream silent for three
  // pushes has stalled.
  static constexpr std::chrono::milliseconds kPushInterval{2'000};
  static constexpr std::chrono::milliseconds kStaleAfter = 3 * kPushInterval;

  explicit ConnectionMonitor(std::shared_ptr<TimerSource> timers = nullptr);
  ConnectionMonitor(const ConnectionMonitor&) = delete;
  ConnectionMonitor& operator=(const ConnectionMonitor&) = delete;

  // Called after every change of the status.
  void onChange(std::function<void(const ConnectionStatus&)> fn) { changed_ = std::move(fn); }

  // The stream's client changed state.
  void streamState(StreamState state);
  // An event came on the stream.
  void streamEvent();
  // A backend call was answered with an accepted reply: the backend is there (not offline),
  // whatever the reply carried.
  void backendAnswered();
  // A read of price data (the stock list, the market summary, the index lists) landed: the data
  // on screen dates from now.
  void pricesRefreshed();
  // A backend call got no reply at all (the connection failed or timed out).
  void refreshUnreachable();
  // Whether pushes are due: the backend pushes only while the market is open, so with it closed a
  // quiet stream is expected and is not stale.
  void pushesDue(bool due);

  const ConnectionStatus& status() const { return status_; }
  // When price data last came, also while live (none before any came).
  std::optional<Moment> lastData() const { return lastDataWall_; }

 private:
  void dataCame();
  void armStaleCheck();
  void checkStale();
  // The phase the stream's own state gives when no data is coming: down, silent past the
  // allowance, or live.
  ConnectionPhase phaseWithoutData() const;
  void moveTo(ConnectionPhase phase);

  std::shared_ptr<TimerSource> timers_;
  Timer staleCheck_;
  std::function<void(const ConnectionStatus&)> changed_;
  ConnectionStatus status_;
  // Since when silence counts: the last data, or the first connection attempt before any.
  std::optional<TimerSource::TimePoint> quietSince_;
  std::optional<Moment> lastDataWall_;
  bool streamDown_ = false;
  bool streamStarted_ = false;
  bool pushesDue_ = true;
};

// The app's connection state; `monitor()` takes the inputs (the event hub and the REST client
// are wired to it where their providers build them).
class ConnectionNotifier : public Notifier<ConnectionStatus> {
 public:
  ConnectionStatus build() override;
  const std::shared_ptr<ConnectionMonitor>& monitor() const { return monitor_; }

 private:
  std::shared_ptr<ConnectionMonitor> monitor_;
};

extern const NotifierProvider<ConnectionNotifier> connectionStateProvider;

// In a notifier's build: calls `again` each time the app's connection comes back to live after
// it was not, so that a source a failed refresh left stale reads again by itself.
void readAgainWhenBack(Ref& ref, std::function<void()> again);

// The words of a cue that is not live: "Reconnecting… · Last update 6:31 PM", "Last update
// 6:31 PM", "Offline · Last update 6:31 PM"; a day other than today's is named ("Last update
// Mar 5, 6:31 PM"); with no data yet "Reconnecting…", "Waiting for data", "Offline". Empty
// while live. `now` is the moment the cue is shown.
std::string connectionCueText(const ConnectionStatus& status, Moment now);
// The time of day of a moment on Nepal's clock, "6:31 PM"; with the date when it is not on the
// Nepal day of `now`: "Mar 5, 6:31 PM".
std::string connectionTimeLabel(Moment at, Moment now);
// Whether a cue that is not live warns (reconnecting, offline) rather than informs (stale).
inline bool connectionCueWarns(const ConnectionStatus& status) {
  return status.phase == ConnectionPhase::reconnecting || status.phase == ConnectionPhase::offline;
}

}  // namespace veltaro
