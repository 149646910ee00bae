#pragma once

// A tap target (a Gtk::Button) takes the pointer only through its own input window, which GTK
// lays over the windows of the widgets inside it when the button is mapped, and under any window
// mapped inside it later. So a button inside another button never got a click (the outer one's
// window lay over it), and content with a window of its own mapped into a shown button took its
// clicks. Once this is installed, every time a widget with windows is mapped inside a button, the
// windows inside it are put in order: those of inner buttons and text fields above the button's
// input window, the rest (drawn content) under it.

namespace veltaro::ui {

// Installs the rule for the whole program; the first call does it, later calls do nothing.
void keepTapsReachable();

}  // namespace veltaro::ui
