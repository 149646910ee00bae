#pragma once

// Where the user left a scroller, held by whoever outlives its rebuilds (the page, or a frame the
// page keeps): a scroller built again from it opens where the user was.
//
//   auto* list = ui::virtualList(...);
//   ui::keepScroll(*list, scroll_);  // scroll_: a std::shared_ptr<ui::ScrollPlace> member

#include <memory>

namespace Gtk {
class ScrolledWindow;
}

namespace veltaro::ui {

struct ScrollPlace {
  double offset = 0;  // vertical, in pixels from the top (sideways from the left)
  bool sideways = false;
};

// Keeps `scroller`'s vertical (or, for a sideways place, horizontal) offset in `place`: once the
// scroller has its size the offset is put back (as far as its content reaches; a content that grows
// later is followed until the offset fits), and from then on every move of the offset while the
// scroller is shown is recorded.
void keepScroll(Gtk::ScrolledWindow& scroller, std::shared_ptr<ScrollPlace> place);

}  // namespace veltaro::ui
