/*
 * Turns frames into a looping phase and tells the listeners about each frame it accepts. Once the
 * opening window is over, every accepted frame stops the ticker and sets a timer that starts it
 * again, so no frames are asked for in between. `running_` stays true while the ticker is parked.
 */
#include "app/core/widgets_logic/capped_loop.h"

#include <cassert>
#include <vector>

namespace veltaro {

CappedLoop::CappedLoop(FrameSource& source, FrameTime fullRateFor, FrameTime period)
    : source_(source), fullRateFor_(fullRateFor), periodUs_(period.count()) {
  assert(periodUs_ > 0);
  // Builds without asserts get here with a bad period; 1 keeps the remainder in `onFrame` from
  // dividing by zero.
  if (periodUs_ <= 0) periodUs_ = 1;
  ticker_ = source_.createTicker([this](FrameTime now) { onFrame(now); });
}

CappedLoop::~CappedLoop() {
  stop();
  ticker_.reset();
}

void CappedLoop::start() {
  if (running_) return;
  running_ = true;
  if (!ticker_->isActive()) ticker_->start();
}

void CappedLoop::stop() {
  running_ = false;
  restartTimer_.reset();
  if (ticker_->isActive()) ticker_->stop();
}

void CappedLoop::holdAt(double v) {
  stop();
  value_ = v;
  notify();
}

int CappedLoop::addListener(std::function<void()> fn) {
  int id = nextListener_++;
  listeners_.emplace(id, std::move(fn));
  return id;
}

void CappedLoop::removeListener(int id) {
  listeners_.erase(id);
}

void CappedLoop::notify() {
  // A listener may remove itself (or others) while being told.
  std::vector<int> ids;
  for (const auto& [id, fn] : listeners_) ids.push_back(id);
  for (int id : ids) {
    auto it = listeners_.find(id);
    if (it != listeners_.end()) it->second();
  }
}

void CappedLoop::onFrame(FrameTime now) {
  // The first stamp survives a stop, so paused time counts as elapsed and a later start does not
  // reopen the full-rate window.
  if (!startStamp_) startStamp_ = now;
  FrameTime elapsed = now - *startStamp_;
  bool capped = elapsed >= fullRateFor_;
  // At 120 Hz the ticker can wake 25 ms after the last accepted frame; that one is skipped, and
  // the next, at about 33 ms, passes.
  if (capped && lastEmitted_ && elapsed - *lastEmitted_ < kMinGap) return;
  lastEmitted_ = elapsed;
  elapsed_ = elapsed;
  value_ = static_cast<double>(elapsed.count() % periodUs_) / static_cast<double>(periodUs_);
  if (capped) {
    ticker_->stop();
    restartTimer_ = source_.startTimer(kParkFor, [this] {
      auto self = std::move(restartTimer_);  // the timer clears itself
      if (running_ && !ticker_->isActive()) ticker_->start();
    });
  }
  // Comes last, so that a listener calling `stop` also cancels the restart timer set above.
  notify();
}

}  // namespace veltaro
