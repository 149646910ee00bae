#pragma once

// Where the sheen's light band stands at a point of its cycle, without a display.

namespace veltaro {

// One sweep of the band across its surface.
inline constexpr int kSheenSweepMs = 2600;

// The band's shift as a fraction of the surface's width (-0.5 .. 1.5) at a point 0..1 of its
// cycle: it starts half a width left of its resting place and ends one and a half widths right.
double sheenSlide(double value);

}  // namespace veltaro
