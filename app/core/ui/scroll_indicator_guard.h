#pragma once

// GTK 3.24 ties a scrolled window's overlay scroll indicators to its adjustments each time the
// scrolled window is realized and, when it is unrealized, resets the indicators without letting
// go of those ties. A position change while the scrolled window is out of the window (a scroller
// kept across a rebuild and moved into the new build, a scroll animation that ends as its page
// is taken out) then fades an indicator in whose scrollbar and window are null, and GTK complains
// once for each of them. The guard lets go of the ties as each scrolled window is unrealized;
// GTK ties them again when it is realized. Where the ties cannot be found (overlay scrolling
// turned off, another GTK) it does nothing. Installing it twice is the same as once.

namespace veltaro::ui {

void guardScrollIndicators();

}  // namespace veltaro::ui
