#pragma once

// Slow repaints for small looping decorations (the live dots). A tick callback on the frame clock
// keeps the whole window drawing 60 frames a second for as long as the widget is shown, which is
// the whole trading day for a live dot; these widgets instead share one timer on the app's
// `TimerSource` that repaints them 15 times a second, and only while one of them is mapped in a
// window that can be seen (not minimised, not wholly covered by other windows).

#include <chrono>
#include <functional>

namespace Gtk {
class Widget;
}

namespace veltaro::ui {

inline constexpr std::chrono::milliseconds kPulseFrame{66};

// Calls `onTick(ms)` (milliseconds since the widget's first tick) and repaints `widget` every
// pulse frame while it is mapped; stops for good when the widget is destroyed.
void attachPulse(Gtk::Widget& widget, std::function<void(double ms)> onTick);

// How many widgets the pulse timer repaints now (tests).
int pulsingWidgets();
// Whether the pulse timer is waiting to run (tests).
bool pulseTimerRunning();

}  // namespace veltaro::ui
