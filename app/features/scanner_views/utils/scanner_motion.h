#pragma once

// Where the scanner pages' small motions stand at a moment of their run, without a display:
// the staggered row entrance, the delayed grow of bars and gauges, the counted number, the
// shimmer and sheen sweeps, the delayed fade-and-rise entrance and the accent gradient.

#include <vector>

#include "app/core/theme/color.h"
#include "app/core/widgets_logic/sheen_motion.h"

namespace veltaro {

inline constexpr Color kScannerBrandGreen = Color::hex(0x009E72);

// Opacity 0..1 and how far below its place a child is drawn.
struct MotionFrame {
  double opacity;
  double dropPx;
};

// A row's entrance: it waits `stepMs` per place (the index held to 0..maxStagger), then fades
// in over 420 ms (ease-out-cubic) while rising `offsetPx` into place.
inline constexpr int kScannerRevealMs = 420;
int scannerRevealDelayMs(int index, int stepMs = 45, int maxStagger = 8);
MotionFrame scannerRevealFrame(int index, double elapsedMs, int stepMs = 45, int maxStagger = 8,
                               double offsetPx = 14);

// The curve that stays at 0 for the first `start` of a run, then eases out (cubic) to 1.
double delayedCurve(double start, double t);
// A value grown from 0 to `value` over `delayMs` + `durationMs`, `elapsedMs` into the run.
double scannerGrowValue(double value, int durationMs, int delayMs, double elapsedMs);

// A counted number from `from` to `to`, 900 ms on an ease-out-cubic curve.
inline constexpr int kScannerCountUpMs = 900;
double scannerCountUpValue(double from, double to, double elapsedMs);

// The shimmer's light band: its shift across the skeleton (-1.5 .. 1.5) at a point 0..1 of its
// 1400 ms cycle.
inline constexpr int kScannerShimmerMs = 1400;
double scannerShimmerShift(double value);

// A delayed entrance: nothing moves until `delayMs`, then over `durationMs` (ease-out-cubic)
// the child fades in while rising `offsetPx` into place.
MotionFrame fadeSlideInFrame(double elapsedMs, int delayMs, int durationMs, double offsetPx);

// The accent gradient's two colours: top left the colour mixed 18 % toward white, bottom right
// the colour itself.
std::vector<Color> premiumAccentColors(Color color);

// A cubic Bezier easing through (x1, y1) and (x2, y2) at `t` (0..1).
double cubicBezierEase(double x1, double y1, double x2, double y2, double t);
// The pill rail's highlight move: 380 ms on cubic(0.22, 1.0, 0.32, 1.0).
inline constexpr int kPillRailMoveMs = 380;
// A scrolling pill rail brings its chosen pill into view over this long.
inline constexpr int kPillRailRevealMs = 260;
// A pill rail's label changes style over this long (ease-out cubic); a sliding toggle's over
// kSlidingToggleLabelMs (linear).
inline constexpr int kPillRailLabelMs = 260;
inline constexpr int kSlidingToggleLabelMs = 200;
double pillRailEase(double t);

// The segment bar's shown index: `selected` held to 0..count-1.
int scannerSegmentIndex(int selected, int count);

// The look of a kit chip or choice tile: fill, outline and its width, and the label's colour.
struct ScannerKitLook {
  Color fill;
  Color outline;
  double outlineWidth;
  Color foreground;
  bool operator==(const ScannerKitLook&) const = default;
};
// The theme colours a look is made from.
struct ScannerKitPalette {
  Color card;
  Color border;
  Color textSecondary;
  Color background;
};

// A chip's look changes over 200 ms, a choice tile's over 180 ms (linear).
inline constexpr int kScannerChipLookMs = 200;
inline constexpr int kScannerChoiceTileLookMs = 180;
// Selected: filled and outlined in the accent with a white label; else the card with a border.
ScannerKitLook scannerChipLook(bool selected, Color accent, const ScannerKitPalette& theme);
// A tinted chip: selected, the accent at 12 % outlined in the accent with an accent label; else
// as `scannerChipLook`.
ScannerKitLook scannerTintedChipLook(bool selected, Color accent, const ScannerKitPalette& theme);
// Selected: the accent at 12 % with a 1.4 outline at 85 %; else the card with a 1.0 border.
ScannerKitLook scannerChoiceTileLook(bool selected, Color accent, const ScannerKitPalette& theme);
// A picked tile of a picker: selected, the accent at 12 % with a 1.0 outline at 50 %; else the
// card with a 1.0 border.
ScannerKitLook scannerPickedTileLook(bool selected, Color accent, const ScannerKitPalette& theme);
// An option tile: selected, the accent at 14 % with a 1.5 accent outline and an accent label;
// else the background at 55 % with a 1.0 border.
ScannerKitLook scannerOptionTileLook(bool selected, Color accent, const ScannerKitPalette& theme);
// A zone tile: selected, the accent at 12 % with a 1.4 outline at 70 %; else as a choice tile.
ScannerKitLook scannerZoneTileLook(bool selected, Color accent, const ScannerKitPalette& theme);
// A tile's look and the size it is drawn at about its centre (1: its own size).
struct ScannerTileFrame {
  ScannerKitLook look;
  double scale = 1;
  bool operator==(const ScannerTileFrame&) const = default;
};
// A zone tile as a whole: selected, its look drawn 1.015 times its size; else its own size.
inline constexpr double kScannerZoneTileSelectedScale = 1.015;
ScannerTileFrame scannerZoneTile(bool selected, Color accent, const ScannerKitPalette& theme);
// A zone tile `elapsedMs` into a change from `from` to `to`: the look runs 220 ms and the size
// 180 ms, both on an ease-out-cubic curve.
inline constexpr int kScannerZoneTileLookMs = 220;
inline constexpr int kScannerZoneTileScaleMs = 180;
ScannerTileFrame scannerZoneTileFrame(const ScannerTileFrame& from, const ScannerTileFrame& to,
                                      double elapsedMs);
// A signal card: selected, the accent at 10 % with a 1.4 outline at 70 %; else the card with a 1.0
// border. Its changes run over 200 ms.
inline constexpr int kScannerSignalCardLookMs = 200;
ScannerKitLook scannerSignalCardLook(bool selected, Color accent, const ScannerKitPalette& theme);
// The look `elapsedMs` into a change from `from` to `to` that runs `durationMs`.
ScannerKitLook scannerKitLookFrame(const ScannerKitLook& from, const ScannerKitLook& to,
                                   double elapsedMs, int durationMs);

}  // namespace veltaro
