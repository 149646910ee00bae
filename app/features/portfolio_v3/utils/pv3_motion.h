#pragma once

// Where the new-style portfolio's kit motions stand, without a display: the page switch's thumb
// and label colours at a pager position, and the chevron's turn.

namespace veltaro {

// The thumb's place in segment widths: `position` held to 0..count-1.
double pv3SegmentedThumb(double position, int count);
// How far segment `index`'s label has gone from the secondary colour toward white: 1 under the
// thumb, 0 a whole segment or more away.
double pv3SegmentedLabelMix(double position, int index);
// The page the pager shows at `position`: the nearest whole one.
int pv3PageAt(double position);

// A chevron's turn (0 pointing down, 0.5 pointing up) `elapsedMs` into its 260 ms turn from
// `fromTurn` to `toTurn`, on an ease-out-cubic curve.
inline constexpr int kPv3ChevronTurnMs = 260;
double pv3ChevronTurnAt(double fromTurn, double toTurn, double elapsedMs);

// The pager's move to another page: 280 ms on an ease-out-cubic curve.
inline constexpr int kPv3PageMoveMs = 280;
double pv3PagePositionAt(double from, double to, double elapsedMs);

// Where a drag holds a pager of `pageCount` pages that stood at `from` when the drag began and
// has since moved `pagesDragged` page widths toward the later pages. Past the first or last
// page the content gives way less and less: an overshoot of x pages shows as
// 1 - 1 / (0.55 x + 1) of a page, never a whole one.
double pv3PagerDragPosition(double from, double pagesDragged, int pageCount);
// The page a pager settles on when let go at `position` with the finger moving at
// `velocityPxPerSecond` (positive toward the earlier pages): the nearest page, or after a fling
// faster than 50 px/s the next page that way; always one of the pages.
int pv3PagerSettlePage(double position, double velocityPxPerSecond, int pageCount);

}  // namespace veltaro
