// The window probe's measure of least sizes (see ui_probe.h): asked for with the request "least",
// the next description marks each widget its container gave less room than it needs at least,
// more than 1 px short across or down, with "least:W,H": its least width (its smallest preferred
// width) and the least height it needs at the width it was given (or at its least width, where
// it was given less). Both leave out the widget's margins, as its place in the description does.
// Measured for one description only: a full page has thousands of widgets.
#pragma once

#include <string>

typedef struct _GtkWidget GtkWidget;

namespace veltaro::ui {

// Takes the probe's request line "least" (true), arming the measure for the next description;
// false for any other line.
bool takeLeastSizeRequest(const std::string& line);

// Appends " least:W,H" to `out` (a widget's state words) where `widget` was given less than it
// needs, while the description being written measures; the window (depth 0) starts a
// description, which takes the armed measure. Along an axis a scrolled window around it scrolls
// it (`scrolledAcross`, `scrolledDown`: it is that view's content), it is shown in part on
// purpose and not measured.
void appendLeastSize(std::string& out, GtkWidget* widget, int depth, bool scrolledAcross,
                     bool scrolledDown);

}  // namespace veltaro::ui
