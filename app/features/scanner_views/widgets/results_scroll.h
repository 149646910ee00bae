#pragma once

#include <functional>

#include "app/core/state/lifetime.h"
#include "app/core/ui/animation.h"

// The phone scanner pages' step after a first scan: when no part of the results section is in
// the visible band of the screen, the list scrolls (520 ms, ease-out-cubic) so that the section
// stands 8 % down the visible area. Which offset that is comes from `resultsScrollTarget`.

namespace Gtk {
class ScrolledWindow;
class Widget;
}  // namespace Gtk

namespace veltaro {

// What a page keeps for this step: the body's scroller and the results section in it (both built
// again with the body; the section is alive while `alive` is), and the tween that runs the
// scroll.
struct ResultsPlace {
  Gtk::ScrolledWindow* scroller = nullptr;
  Gtk::Widget* section = nullptr;
  LifetimeToken alive;
  ui::Tween scroll;
};

// Scrolls `scroller` to `section` when the section is out of sight; nothing when either is not
// shown or the section is not inside the scroller. `tween` runs the scroll (the page keeps it).
void scrollResultsIntoViewIfHidden(Gtk::Widget* section, Gtk::ScrolledWindow* scroller,
                                   ui::Tween& tween);
// The same scroll, also when the section is in sight: its top comes to rest 8 % down.
void alignResultsInView(Gtk::Widget* section, Gtk::ScrolledWindow* scroller, ui::Tween& tween);

// Runs `fn` once after `widget`'s next painted frame, when a rebuild asked for in that frame has
// been laid out (at once on the idle loop while the widget has no frame clock).
void afterNextFrame(Gtk::Widget& widget, std::function<void()> fn);

// The page body's scroller (the body padded 16 by 12 design units), kept in `scroller`, with the
// lifetime of the body's region (the results' region) in `alive`.
Gtk::Widget* resultsScroller(Gtk::Widget* body, Gtk::ScrolledWindow*& scroller,
                             LifetimeToken& alive);

// Runs `step` after the frame that lays out a rebuilt results section (`host`'s next frame),
// while the page (`page`) and the results' region (`*section`, read then) are still alive;
// nothing without a host.
void afterResultsLaidOut(Gtk::Widget* host, LifetimeToken page, const LifetimeToken* section,
                         std::function<void()> step);

}  // namespace veltaro
