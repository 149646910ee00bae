#pragma once

// The clock of the endless festive decorations: full frame rate during an opening window,
// then at most about 30 frames a second with the frame source parked between frames.

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/core/widgets_logic/frame_source.h"

namespace veltaro {

class CappedLoop {
 public:
  static constexpr FrameTime kFrameInterval{33'333};
  static constexpr FrameTime kMinGap{29'333};   // frame interval less 4 ms
  static constexpr FrameTime kParkFor{21'333};  // frame interval less 12 ms

  // `period` must be above zero.
  explicit CappedLoop(FrameSource& source, FrameTime fullRateFor = FrameTime{0},
                      FrameTime period = std::chrono::seconds(1));
  ~CappedLoop();
  CappedLoop(const CappedLoop&) = delete;
  CappedLoop& operator=(const CappedLoop&) = delete;

  void start();
  void stop();
  // Stops and shows the phase `v` (a still picture); `seconds` is unchanged.
  void holdAt(double v);

  double value() const { return value_; }
  double seconds() const { return static_cast<double>(elapsed_.count()) / 1e6; }
  bool isRunning() const { return running_; }
  bool tickerActive() const { return ticker_ && ticker_->isActive(); }

  int addListener(std::function<void()> fn);
  void removeListener(int id);

 private:
  void onFrame(FrameTime now);
  void notify();

  std::unique_ptr<Ticker> ticker_;
  FrameSource& source_;
  FrameTime fullRateFor_;
  long long periodUs_;
  bool running_ = false;
  std::unique_ptr<OneShotTimer> restartTimer_;
  std::optional<FrameTime> startStamp_;
  std::optional<FrameTime> lastEmitted_;
  FrameTime elapsed_{0};
  double value_ = 0;
  std::map<int, std::function<void()>> listeners_;
  int nextListener_ = 1;
};

}  // namespace veltaro
