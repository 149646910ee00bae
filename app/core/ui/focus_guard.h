#pragma once

// Keys never go to a widget that is not on screen. A widget can be given the keyboard focus
// while it sits in a part of the window that was never shown (a page built but not yet mapped,
// a hidden tab, a region swapped out before it was drawn); GTK then hands every key to it and to
// its unrealized ancestors, so what the person types is lost and GTK complains once per widget
// and key. The guard looks at the focus before each key reaches it: a focus widget that is not
// mapped is let go (logged with where it sits), and the key goes to the window as if nothing
// had the focus. The page host runs it on every key press and release of its window.

#include <functional>
#include <string>

#include <sigc++/connection.h>

namespace Gtk {
class Container;
class Widget;
class Window;
}  // namespace Gtk

namespace veltaro::ui {

// True when `window`'s focus widget is not on screen and was let go.
bool dropHiddenFocus(Gtk::Window& window);

// A window of the toolkit's own (a file chooser) moves the focus to a field it has just shown, and
// the key that asked for the field (Ctrl+L's location field) or the next one arrives before the
// field is on screen: GTK hands the key to the field, complains, and drops it. In a window guarded
// here, a key for a focus widget that is shown but not on screen yet is taken before it reaches
// the widget (it would be dropped all the same, without the complaint), and a focus widget that
// is not shown at all is let go, as dropHiddenFocus does, so the key goes to the window.
void guardKeysOfUnshownFocus(Gtk::Window& window);

// GTK clears a window's focus when the focus widget leaves the window, but only while each
// container above it still names it as its focus child; when that chain was broken (a container
// told of another focus child), the window keeps pointing at the widget after it was destroyed,
// and the next key is handed to freed memory. Once watched, a window lets go of its focus the
// moment the focus widget is destroyed. Watching a window twice is the same as once.
void watchFocusLifetime(Gtk::Window& window);

// A container that takes the keyboard focus itself (a page that hears Up, Down and shortcuts)
// still lets Tab walk the fields inside it. GTK's own rule for a focusable container is to take
// the focus and never hand it on to its children, so Tab from any field inside lands on the
// container and the next field is never reached. With this, Tab from the container goes to its
// first field, from one field to the next in reading order, and past the last one out of the
// container; Shift+Tab from the first field goes back to the container.
void letTabReachInside(Gtk::Container& keyTarget);

// How a widget takes the keyboard focus as it comes on screen (focusWhenShown).
struct ShownFocus {
  // An entry's text selected whole, as a click into a filled field does; else the caret goes
  // where `then` puts it (the toolkit's default: at the end).
  bool selectAll = false;
  // Each time it comes on screen again (a tab shown again), not only the first.
  bool everyTime = false;
  // Asked as it comes on screen: false leaves the focus where it is.
  std::function<bool()> allow;
  // Runs once the widget has the focus (to place the caret, say).
  std::function<void()> then;
};

// Gives `widget` the keyboard focus as it comes on screen (mapped), leaving every scrolled view
// around it where the person left it. A widget is mapped before the layout gives it its place;
// focused then, the toolkit scrolls the views around it to show a widget it finds at their top,
// so a field opened halfway down a scrolled sheet brings the sheet back to its top. Focused here,
// it takes the keys at once (nothing typed right after it opens is lost) and no view moves.
// Returns the wait, to be called off (disconnected) when the focus is no longer wanted.
sigc::connection focusWhenShown(Gtk::Widget& widget, ShownFocus how = {});

// Where a widget sits, for a log line: its names (or types) from the window down.
std::string widgetPath(const Gtk::Widget& widget);

}  // namespace veltaro::ui
