#pragma once

// A header that scrolls with its list until it reaches the list's top and then stays there (a
// tab bar between a page's introduction and its tab content). The list holds the header's slot,
// an empty space of the header's height; the header itself is drawn over the list at the slot's
// place, or at the top once the slot has gone up past it. Without a slot in the list (a loading
// or error state built instead) the header is not shown. The wheel over the header scrolls the
// list.

#include <memory>

namespace Gtk {
class ScrolledWindow;
class Widget;
}  // namespace Gtk

namespace veltaro::ui {

// Where the header goes: the slot built last, while it lives.
struct PinnedHeaderPlace {
  Gtk::Widget* slot = nullptr;
};

// The space the header takes in the list, `height` px high.
Gtk::Widget* pinnedHeaderSlot(const std::shared_ptr<PinnedHeaderPlace>& place, int height);

// `list` (the scroller `scroller`, or a widget around it such as a pull-to-refresh area) with
// `header` over it at `place`'s slot, as wide as the slot.
Gtk::Widget* pinnedHeaderOver(Gtk::Widget* list, Gtk::ScrolledWindow* scroller, Gtk::Widget* header,
                              std::shared_ptr<PinnedHeaderPlace> place);

}  // namespace veltaro::ui
