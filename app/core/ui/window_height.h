#pragma once

// The height a modal's height share is taken of.
//
// A dialog or a desktop sheet may be at most a share of the window's height. In the desktop
// layout the modals lie over the page area only (the frame's bars are dimmed apart), which is
// shorter than the window: the share is still taken of the window, and the modal is then held
// inside the page area by its insets.

namespace Gtk {
class Widget;
}

namespace veltaro::ui {

// The height of the window `widget` is shown in, or `fallback` while it is in none (or the
// window is not laid out yet). Never less than `fallback`.
int windowHeightFor(const Gtk::Widget& widget, int fallback);

}  // namespace veltaro::ui
