#pragma once

// Pointer drags for screen tests: events sent to one widget, at screen ordinates.

#include <gdk/gdk.h>

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro::test {

class UiTester;

// A press or release of button 1 on `widget` alone, 4 px inside its top left corner.
void sendButton(Gtk::Widget* widget, GdkEventType type);
// A press of the secondary button (a right click) on `widget` alone.
void sendSecondaryPress(Gtk::Widget* widget);
// A pointer event on `widget` alone at the screen ordinate `y`: a press or release of button 1
// (GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE) or a move with it held (GDK_MOTION_NOTIFY).
void pointerAt(Gtk::Widget* widget, GdkEventType type, double y);
// The same at the ordinate `x` across `widget` itself (0 at its left edge).
void pointerAcross(Gtk::Widget* widget, GdkEventType type, double x);
// The same at the screen point (`x`, `y`).
void pointerAtScreen(Gtk::Widget* widget, GdkEventType type, double x, double y);
// A press at `fromX` across `widget`, moves of at most 20 px to `toX` and, unless `release` is
// false, a release there; pumps after the moves and after the release.
void dragAcross(UiTester& t, Gtk::Widget* widget, double fromX, double toX, bool release = true);
// A press at `fromY`, moves of at most 20 px to `toY` and, unless `release` is false, a release
// there; pumps after the moves and after the release.
void dragVertically(UiTester& t, Gtk::Widget* widget, double fromY, double toY,
                    bool release = true);

// A button-1 event at (x, y) of the input window `window`, delivered as the display delivers one
// (through the toolkit's propagation, grabs included): a press, a release, or a move with it held.
void deliverPointer(GdkWindow* window, GdkEventType type, double x, double y, guint32 time);

// A sideways drag of button 1 across `widget`'s middle, from `fromX` to `toX` (0 at its left
// edge), delivered as the display delivers one: each event to the input window under the pointer,
// then through every handler on the way down from the window (capture phase, grabs), not to
// `widget` alone. The moves come `msPerMove` apart (a slow one is no fling); unless `release` is
// false the pointer is let go at `toX`. Pumps after the moves and after the release.
void swipeAcross(UiTester& t, Gtk::Widget* widget, double fromX, double toX, int msPerMove = 16,
                 bool release = true);

// Checks the top sheet of the tester's page host: it stands at `initial` of the host's height,
// a drag by its handle to just under `min` settles back on `min` (still open), and a drag far up
// stops at `max`. Reports failures through gtest.
void expectSheetDrags(UiTester& t, double initial, double min, double max);

// Checks that the top sheet's `header` (a label of that text) stays where it is while every list
// of the sheet, dragged down to `min` (from `max` or less), scrolls from its top to its end, and
// that the lists had room to scroll.
void expectSheetHeaderInView(UiTester& t, const std::string& header, double min, double max);

// Checks whether the top sheet's surface has a 1 px edge.
void expectSheetOutline(UiTester& t, bool outline);

}  // namespace veltaro::test
