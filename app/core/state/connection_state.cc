#include "app/core/state/connection_state.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace veltaro {

ConnectionMonitor::ConnectionMonitor(std::shared_ptr<TimerSource> timers)
    : timers_(timers ? std::move(timers) : TimerSource::app()), staleCheck_(timers_) {}

void ConnectionMonitor::streamState(StreamState state) {
  switch (state) {
    case StreamState::connecting:
      // Silence counts from the first attempt until data comes; a retry changes nothing.
      if (!streamStarted_) {
        streamStarted_ = true;
        if (!quietSince_) quietSince_ = timers_->now();
        armStaleCheck();
      }
      break;
    case StreamState::waiting:
      streamDown_ = true;
      if (status_.phase != ConnectionPhase::offline) moveTo(ConnectionPhase::reconnecting);
      break;
    case StreamState::disposed:
      // A stream made afterwards counts its silence from its own first attempt.
      staleCheck_.cancel();
      streamStarted_ = false;
      quietSince_.reset();
      break;
    case StreamState::open:
    case StreamState::paused:
      // An open stream is live once it carries data; a paused one goes quiet (the app is out
      // of sight) and is stale only if the silence outlasts the allowance.
      break;
  }
}

void ConnectionMonitor::streamEvent() {
  streamDown_ = false;
  dataCame();
  moveTo(ConnectionPhase::live);
}

void ConnectionMonitor::backendAnswered() {
  // The backend is there again; what the answer carried says nothing about the prices.
  if (status_.phase == ConnectionPhase::offline) moveTo(phaseWithoutData());
}

void ConnectionMonitor::pricesRefreshed() {
  dataCame();
  // The prices are new, but the pushes are still missing while the stream is down.
  moveTo(streamDown_ ? ConnectionPhase::reconnecting : ConnectionPhase::live);
}

void ConnectionMonitor::refreshUnreachable() {
  if (streamDown_ || status_.phase == ConnectionPhase::stale) moveTo(ConnectionPhase::offline);
}

void ConnectionMonitor::pushesDue(bool due) {
  if (due == pushesDue_) return;
  pushesDue_ = due;
  if (!due) {
    staleCheck_.cancel();
    if (status_.phase == ConnectionPhase::stale) moveTo(ConnectionPhase::live);
    return;
  }
  // Silence counts from now: the pushes start again.
  quietSince_ = timers_->now();
  armStaleCheck();
}

void ConnectionMonitor::dataCame() {
  quietSince_ = timers_->now();
  lastDataWall_ = MarketTime::now();
  // The allowance starts again: the check falls due only once the data stops, so a stream that
  // keeps coming never wakes the main loop for it.
  staleCheck_.cancel();
  armStaleCheck();
}

void ConnectionMonitor::armStaleCheck() {
  // Silence matters only where pushes are due: once the stream has been started.
  if (!streamStarted_ || !pushesDue_ || staleCheck_.pending() || !quietSince_) return;
  const auto quiet =
      std::chrono::duration_cast<std::chrono::milliseconds>(timers_->now() - *quietSince_);
  staleCheck_.start(std::max(kStaleAfter - quiet, std::chrono::milliseconds(1)),
                    [this] { checkStale(); });
}

void ConnectionMonitor::checkStale() {
  if (!quietSince_ || !pushesDue_) return;
  if (timers_->now() - *quietSince_ < kStaleAfter) {
    armStaleCheck();  // data came meanwhile: look again when its allowance ends
    return;
  }
  if (status_.phase == ConnectionPhase::live) moveTo(ConnectionPhase::stale);
}

ConnectionPhase ConnectionMonitor::phaseWithoutData() const {
  if (streamDown_) return ConnectionPhase::reconnecting;
  const bool silent =
      streamStarted_ && pushesDue_ && quietSince_ && timers_->now() - *quietSince_ >= kStaleAfter;
  return silent ? ConnectionPhase::stale : ConnectionPhase::live;
}

void ConnectionMonitor::moveTo(ConnectionPhase phase) {
  ConnectionStatus next{
      .phase = phase,
      .lastUpdate = phase == ConnectionPhase::live ? status_.lastUpdate : lastDataWall_};
  if (next == status_) return;
  status_ = next;
  if (changed_) changed_(status_);
}

ConnectionStatus ConnectionNotifier::build() {
  monitor_ = std::make_shared<ConnectionMonitor>(TimerSource::app());
  monitor_->onChange([this, alive = lifetime()](const ConnectionStatus& s) {
    if (alive.alive()) setState(s);
  });
  return monitor_->status();
}

const NotifierProvider<ConnectionNotifier> connectionStateProvider("connectionStateProvider");

std::string connectionTimeLabel(Moment at, Moment now) {
  const auto seconds = [](Moment m) {
    return static_cast<std::time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(m.time_since_epoch()).count());
  };
  const std::tm t = MarketTime::fields(seconds(at));
  const std::tm today = MarketTime::fields(seconds(now));
  const int hour = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char clock[16];
  std::snprintf(clock, sizeof clock, "%d:%02d %s", hour, t.tm_min, t.tm_hour < 12 ? "AM" : "PM");
  if (t.tm_year == today.tm_year && t.tm_yday == today.tm_yday) return clock;
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::string(kMonths[t.tm_mon]) + " " + std::to_string(t.tm_mday) + ", " + clock;
}

std::string connectionCueText(const ConnectionStatus& status, Moment now) {
  const std::string since =
      status.lastUpdate ? "Last update " + connectionTimeLabel(*status.lastUpdate, now) : "";
  switch (status.phase) {
    case ConnectionPhase::live:
      return {};
    case ConnectionPhase::reconnecting:
      return since.empty() ? "Reconnecting\u2026" : "Reconnecting\u2026 \u00b7 " + since;
    case ConnectionPhase::stale:
      return since.empty() ? "Waiting for data" : since;
    case ConnectionPhase::offline:
      return since.empty() ? "Offline" : "Offline \u00b7 " + since;
  }
  return {};
}

void readAgainWhenBack(Ref& ref, std::function<void()> again) {
  auto wasLive = std::make_shared<bool>(ref.read(connectionStateProvider).isLive());
  ref.listen(connectionStateProvider,
             [wasLive, again = std::move(again)](const ConnectionStatus& status) {
               const bool back = status.isLive() && !*wasLive;
               *wasLive = status.isLive();
               if (back) again();
             });
}

}  // namespace veltaro
