#pragma once

// A sideways swipe over an area of pages (a phone page's tabs, a plan's lists): a drag that goes
// sideways, more than 24 px and one and a half times as far as up or down, takes the pointer from
// what lies under it (so the press on a row or a card lets go without acting), and one that ends
// past a quarter of the area's width moves one page on. A drag up or down stays the lists'.

#include <gtkmm/widget.h>

#include <functional>

namespace veltaro::ui {

struct SideSwipe {
  // +1 for a swipe to the left (the next page), -1 for one to the right (the previous).
  std::function<void(int step)> onSwipe;
  // When the drag is taken as a swipe (before it ends).
  std::function<void()> onClaim;
};

// The step a drag of (dx, dy) over an area `width` wide makes: +1, -1, or 0 for none.
int sideSwipeStep(double dx, double dy, double width);

// Watches `area` for the swipe, seen before its children (capture). The gesture lives with
// `area`; the callbacks run only while it is shown.
void followSideSwipe(Gtk::Widget& area, SideSwipe swipe);

}  // namespace veltaro::ui
