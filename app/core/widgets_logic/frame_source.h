#pragma once

// The frame clock that animations run on, behind an interface so that their timing can be
// tested on a fake clock. The widget layer gives one per widget (frames come only while the
// widget is shown); tests give a fake.

#include <chrono>
#include <functional>
#include <memory>

namespace veltaro {

using FrameTime = std::chrono::microseconds;

// Calls its callback once per display frame while started, with the frame's time stamp.
class Ticker {
 public:
  virtual ~Ticker() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

// A pending one-shot timer; destroying it cancels it.
class OneShotTimer {
 public:
  virtual ~OneShotTimer() = default;
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual std::unique_ptr<Ticker> createTicker(std::function<void(FrameTime)> onFrame) = 0;
  virtual std::unique_ptr<OneShotTimer> startTimer(FrameTime delay, std::function<void()> fire) = 0;
};

}  // namespace veltaro
