#pragma once

// Looping decorations that run only while they can be seen. A widget is in sight while it is
// mapped, its window can be seen (not minimised, not wholly covered by other windows) and some of
// it lies inside every scroller around it; a page under another in a stack, a tab not chosen or a
// widget gone from its region is unmapped.
//
// Slow repaints for small looping decorations (the live dots). A tick callback on the frame clock
// keeps the whole window drawing 60 frames a second for as long as the widget is shown, which is
// the whole trading day for a live dot; these widgets instead share one timer on the app's
// `TimerSource` that repaints them 10 times a second (the live dots 5), all in the same frame, and
// only while one of them is mapped in a window that can be seen (not minimised, not wholly covered
// by other windows). The frames fall on a fixed 100 ms beat of the clock, so a late frame does not
// slow the beat.

#include <chrono>
#include <functional>

namespace Gtk {
class Widget;
}

namespace veltaro::ui {

inline constexpr std::chrono::milliseconds kPulseFrame{100};
// The live dots' frame: their halo and opacity move a few pixels and a few per cent a frame, so
// five frames a second draw the same pulse at half the cost of ten (every frame of a window
// walks its whole widget tree, however small the area drawn).
inline constexpr std::chrono::milliseconds kLiveDotFrame{200};

// Calls `onTick(ms)` (milliseconds from the widget's first frame to this one, exact on the app's
// clock) and repaints `widget` every `frame` (a whole number of pulse frames, on the shared beat)
// while it is mapped; stops for good when the widget is destroyed.
void attachPulse(Gtk::Widget& widget, std::function<void(double ms)> onTick,
                 std::chrono::milliseconds frame = kPulseFrame);

// Calls `onSight(seen)` with whether `widget` is in sight now, and again each time that changes,
// until the widget is destroyed. A spinner, shimmer or any animation of the frame clock starts
// and stops on it, so nothing turns or restyles where nobody can see it.
void followSight(Gtk::Widget& widget, std::function<void(bool seen)> onSight);

// Whether `widget` is in sight now.
bool inSight(Gtk::Widget& widget);

// How many widgets the pulse timer repaints now (tests).
int pulsingWidgets();
// Whether the pulse timer is waiting to run (tests).
bool pulseTimerRunning();

}  // namespace veltaro::ui
