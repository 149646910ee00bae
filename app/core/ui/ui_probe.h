// A look inside the running program for system tests: when the environment names a file in
// VELTARO_UI_PROBE, the program writes a description of its window there each time it gets
// SIGWINCH (what is shown: each mapped widget's type, name, text, place in the window and whether
// it has the keyboard focus, what a text field holds: its text, or one '*' a character where it is
// hidden, and the user's place: a scroller's vertical offset, a row shown selected, the sort a
// table's header shows, a text field's caret and input purpose, a label cut with an ellipsis and
// the width its whole text needs, a label a box around it cuts, where a label draws its text; the
// texts a widget draws itself, on "drawn" lines under it: see drawn_text.h). Not
// SIGUSR1: the web views' script engine takes that signal for itself once a chart page starts it.
// After each painted frame it renames an empty file into place beside it (its name with ".painted"
// added): a test waiting for the window to change wakes on it. Without the variable nothing is
// installed.
#pragma once

#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace veltaro::ui {

// Test-only routing through the probe, honoured only while the probe is installed: before each
// description the program reads the request file beside the probe (its name with ".request"
// added), one request a line, removes it and hands each line to `onRequest`; each description
// then carries a "route" line with what `describeRoute` says of the page shown. The request
// "paint" is the probe's own: the whole window is painted anew at the next frame.
void setUiProbeRouting(std::function<void(const std::string& request)> onRequest,
                       std::function<std::string()> describeRoute);

// Starts the line the probe writes to the program's error output just before each toolkit warning
// of a box given too little room, with where the box is (its type and name, then its parents').
inline constexpr const char* kSqueezedBoxMark = "ui probe: the next warning's box: ";

// Installs the probe for the window that will hold `anyWidgetOfTheWindow`.
void installUiProbe(GtkWidget* anyWidgetOfTheWindow);

// What `widget` shows of the user's place or is, for the probe's description: a word such as
// "selected", "sort:ascending", "table-row" (a table's data row), "layout:phone" (a page's
// built layout), "modal", "drag-handle" or "pointer-held" (a list's area that counts the pointer
// on it: see pointer_hold.h) (a literal: it is kept, not copied), or null for nothing. Does nothing
// while the probe is not installed.
void setProbeState(GtkWidget* widget, const char* state);

// Marks a scrolled window whose axes without a bar (Gtk::POLICY_EXTERNAL) scroll all the same,
// by the wheel or along with a view beside that has the bar: for the probe, what lies past its
// view is scrolled out of view, not cut off. Such an axis unmarked cuts off what does not fit.
void markScrollsWithoutBar(GtkWidget* scroller);

// Counts, from now on, the widgets each key press to a window takes out of it and puts into it
// ("keys", "keys:rebuilt": the presses that did both to more than a few widgets; see
// ui_probe.cc). The probe does it once it is installed; a test may on its own. Once a process.
void countKeyRebuilds();

// The description the probe writes, for `widget`'s window.
std::string describeWindow(GtkWidget* widget);

// CPU time of the calling thread, in microseconds (for the probe's time counters).
long long threadCpuMicros();

// Whether the probe also times each region's build under its name (VELTARO_UI_PROBE_REGIONS=1
// beside the probe; the bench asks for it). Off, the probe times only the frame's phases and the
// rebuilds as a whole, which costs a few clock reads a frame.
bool probeRegionTimes();

// What a region's build is called in the probe's counters: the built widget's name, or the
// nearest named widget around the region, the built widget's type and its first label text that
// holds no digit (so a live figure never makes a new name).
std::string regionProbeName(GtkWidget* region, GtkWidget* built);

}  // namespace veltaro::ui
