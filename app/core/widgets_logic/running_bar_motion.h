#pragma once

// Where a running progress bar's stretch stands at a point of its crossing, without a display.

namespace veltaro {

// How long the stretch takes to cross the track once.
inline constexpr int kRunningBarCycleMs = 1500;

// The stretch at `phase` (0 to 1 of a crossing), as shares of the track's width, clamped to the
// track: it starts out of sight at the left, eases in and out, and ends out of sight at the right.
struct RunningBarSpan {
  double left = 0, right = 0;
};
RunningBarSpan runningBarSpan(double phase);

}  // namespace veltaro
