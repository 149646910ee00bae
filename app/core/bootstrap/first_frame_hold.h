#pragma once

#include <functional>

namespace veltaro {

// The start holds back the window's first frame, so that nobody sees an empty or half-built
// window: the window stays hidden until the first release. The splash page releases it once it
// has routed; the desktop shell once its splash logo is loaded, or after a second at most.
//
// `release` ends the hold where the window is (the view's own release); it runs once, at the
// first releaseFirstFrame. A second hold replaces an earlier one that was not released.
void holdFirstFrame(std::function<void()> release);

// Ends the hold. Without a hold, or a second time, it does nothing.
void releaseFirstFrame();

// Whether a hold waits for its release.
bool firstFrameHeld();

}  // namespace veltaro
