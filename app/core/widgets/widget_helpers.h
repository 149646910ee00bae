#pragma once

// Small helpers on widgets that several screens share.

#include <functional>

namespace Gtk {
class Entry;
class Widget;
}  // namespace Gtk

namespace veltaro {

// Runs `fn` on a long press, a right click or the keyboard's menu key (Shift+F10) on `widget`.
// The long press is seen before the widget's own press handling, so a long-pressed button does
// not also click.
void onSecondaryAction(Gtk::Widget* widget, std::function<void()> fn);

// The first text entry inside `widget` (itself included), or null.
Gtk::Entry* entryIn(Gtk::Widget* widget);

}  // namespace veltaro
