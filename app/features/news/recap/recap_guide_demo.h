#pragma once

namespace veltaro {

// The recap guide's small demonstration of a gesture, as it stands at point t (0 to 1) of its
// 1600 ms loop: a miniature story card with two progress bars and a finger beside it.
enum class RecapGestureDemo { tap, swipeRight };

struct RecapDemoFrame {
  double firstBar = 0;  // fill of the card's two progress bars, 0 to 1
  double secondBar = 0;
  bool nextStory = false;  // the card shows the next story (blue instead of green)
  double press = 0;        // how hard the finger presses, 0 to 1
  double slide = 0;        // the card's content moved right, a share of its width
  double fingerOpacity = 1;
};

inline constexpr int kRecapDemoLoopMs = 1600;

RecapDemoFrame recapDemoFrame(RecapGestureDemo demo, double t);

}  // namespace veltaro
