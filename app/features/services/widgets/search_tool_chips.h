#pragma once

// The tools the stock search offers as chips under its results (see searchScreenServices).

namespace veltaro {

// Gives every stock search its chips bar: the page's random tools for an empty query, the
// matching tools otherwise, none unless the search was opened from home. The app entry calls it
// once.
void installSearchScreenTools();

}  // namespace veltaro
