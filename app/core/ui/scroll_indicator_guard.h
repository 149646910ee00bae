#pragma once

// GTK 3.24 ties a scrolled window's overlay scroll indicators to its adjustments each time the
// scrolled window is realized and, when it is unrealized, resets the indicators without letting
// go of those ties. A position change while the scrolled window is out of the window (a scroller
// kept across a rebuild and moved into the new build, a scroll animation that ends as its page
// is taken out) then fades an indicator in whose scrollbar and window are null, and GTK complains
// once for each of them. The guard lets go of the ties as each scrolled window is unrealized;
// GTK ties them again when it is realized. Where the ties cannot be found (overlay scrolling
// turned off, another GTK) it does nothing. Installing it twice is the same as once.
//
// GTK also starts an indicator's fade-out timer (every 500 ms, until the indicator has faded)
// while a scrolled window is taken out of sight or out of its window, and loses timers it
// started before: such a timer then wakes the main loop twice a second for as long as the
// program runs (on a live page, a few more for every rebuilt sheet or page left after a scroll).
// As each scrolled window is unmapped (after GTK's own unmap, which may start one) or unrealized
// (before GTK's own, which ends only the timer it holds) with a timer of its indicators waiting,
// the guard has GTK set its indicators up again (hidden, as when first realized) and ends the
// timers of theirs that GTK no longer holds; not while the window they are made in is going.

#include <gtk/gtk.h>

namespace veltaro::ui {

void guardScrollIndicators();

// Whether a main-loop source of `scrolled`'s overlay indicators is waiting (tests).
bool scrollIndicatorsTimed(GtkScrolledWindow* scrolled);

}  // namespace veltaro::ui
