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
// GTK also hides the indicators' windows when their scrolled window goes out of sight (its page
// under another, its tab left) but keeps a shown indicator's timer, which wakes the main loop
// twice a second to fade a window already hidden and is never removed: once the indicator shows
// again, GTK starts another and loses the first. Every page left soon after a scroll left one
// more. As each scrolled window is unmapped the guard has GTK set its indicators up again (hidden,
// as when first realized) and ends any timer of theirs that GTK no longer holds.

#include <gtk/gtk.h>

namespace veltaro::ui {

void guardScrollIndicators();

// Whether a main-loop source of `scrolled`'s overlay indicators is waiting (tests).
bool scrollIndicatorsTimed(GtkScrolledWindow* scrolled);

}  // namespace veltaro::ui
