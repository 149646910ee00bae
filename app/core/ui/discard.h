// Taking widgets out of the window for good.
//
// gtkmm's Container::remove() keeps a managed widget alive (it takes a reference so the widget can
// be packed again), so a region or list that replaces its children with remove() alone keeps every
// old subtree in memory. Code that replaces widgets discards the old ones instead: they leave their
// container at once and are freed on the next main-loop turn, after whatever event is running has
// finished with them (a button that rebuilds its own row from its click handler is still inside
// that handler when the row goes).
#pragma once

namespace Gtk {
class Container;
class Widget;
}  // namespace Gtk

namespace veltaro::ui {

// Takes `widget` out of its container and frees it (with everything inside it) if it is managed.
// A widget somebody owns (not managed) is only taken out. Null is ignored.
void discard(Gtk::Widget* widget);

// Takes `widget` out and frees it now. Only where no event of the widget can be running, e.g. in
// the destructor of what holds it, so that it goes while the services it reads are still there.
void discardNow(Gtk::Widget* widget);

// Discards every child of `container` except `keep`.
void discardChildren(Gtk::Container& container, const Gtk::Widget* keep = nullptr);

// Whether `widget` is in a tree taken out for good (its outermost widget waits to be freed).
bool discardedTree(const Gtk::Widget& widget);

// Frees the widgets discarded so far now (tests and shutdown; the main loop does it on its own).
void freeDiscarded();

// How many discarded widgets wait to be freed.
int discardedPending();

}  // namespace veltaro::ui
