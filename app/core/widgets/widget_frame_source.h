#pragma once

// The frame clock of one widget for animations: frames come from the widget's frame clock, so
// a widget that is not shown gets none; one-shot timers run on the main loop.

#include <gtkmm/widget.h>

#include "app/core/widgets_logic/frame_source.h"

namespace veltaro {

class WidgetFrameSource : public FrameSource {
 public:
  explicit WidgetFrameSource(Gtk::Widget& widget) : widget_(widget) {}
  std::unique_ptr<Ticker> createTicker(std::function<void(FrameTime)> onFrame) override;
  std::unique_ptr<OneShotTimer> startTimer(FrameTime delay, std::function<void()> fire) override;

 private:
  Gtk::Widget& widget_;
};

// Whether the desktop asks apps to keep animations to a minimum.
bool reduceMotion();

}  // namespace veltaro
