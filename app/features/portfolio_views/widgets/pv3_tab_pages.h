#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace veltaro {

// A horizontal pager of pages side by side, each as wide as the pager and drawn clipped to it,
// shifted by `position` × the width whenever the position moves. A page is shown only while
// some of it is in view.
//
// A sideways drag (a held pointer or a touch) moves the position with it once it has gone 8 px
// sideways before it goes as far up or down; it takes the press from whatever lay under it (a
// card, a button), while taps and vertical scrolls still reach the pages. Past the first or last
// page the drag moves the content a damped distance. A touchpad's sideways scroll is a drag by
// its deltas, let go when the fingers lift; a notched wheel turned sideways steps a page.
struct Pv3TabPagesOptions {
  std::vector<Gtk::Widget*> pages;
  std::shared_ptr<Pv3PagePosition> position;
  // A drag has taken the pager: a run moving it should stop.
  std::function<void()> onDragStart;
  // The drag holds the pager at this position (outside 0..pages-1 past the ends).
  std::function<void(double position)> onDrag;
  // Let go: the page to settle on (the nearest, or the next one the way of a fling).
  std::function<void(int page)> onRelease;
  // A notched wheel turned sideways: the page next that way.
  std::function<void(int page)> onStep;
};

// Named "pv3-tab-pages".
Gtk::Widget* pv3TabPages(Pv3TabPagesOptions options);

// Marks `widget` as one whose sideways drags are its own (a chart scrubbed with the pointer): a
// drag begun on it, or inside it, never moves the pager.
void pv3KeepSidewaysDrags(Gtk::Widget* widget);

}  // namespace veltaro
