#pragma once

// Reports what share of a widget can be seen once its place has settled.
//
// A map, an unmap, a new allocation of the widget or of its window, or a scroll of a scroller
// around it starts (or restarts) a short wait on the app's timers (`TimerSource::app()`, a
// test's fake clock), so a burst of layout passes gives one report, read from the layout they
// left. The report is the share `visibleFraction` gives (a widget taller than its view counts
// against the view's height), sent when it or the widget's place in its view changed since the
// last one. An unmapped widget reports 0; a widget mapped but not yet laid out waits for its
// allocation.

#include <chrono>
#include <functional>

namespace Gtk {
class Widget;
}

namespace veltaro::ui {

inline constexpr std::chrono::milliseconds kVisibilitySettle{50};

// Calls `onReport(fraction)` as above until `widget` is destroyed. One watch a widget: a second
// call replaces the first.
void watchVisibility(Gtk::Widget& widget, std::function<void(double fraction)> onReport);

}  // namespace veltaro::ui
