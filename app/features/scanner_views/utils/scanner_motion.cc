/*
 * Computes single frames of the scanner pages' motions and the looks of their chips and tiles,
 * purely from the arguments. The caller keeps the clock and passes the elapsed milliseconds;
 * nothing is remembered between calls. Row entrances turn an index into a delay and then share one
 * fade-and-rise function, while growing bars share one delayed curve. A look is first chosen from
 * the selected state, the accent and the palette; a change is then drawn by blending the old and
 * the new look.
 */
#include "app/features/scanner_views/utils/scanner_motion.h"

#include <algorithm>

#include "app/core/utils/curves.h"

namespace veltaro {

// With the default step, row 3 waits 3 * 45 = 135 ms, and row 12 is held to place 8 and waits 360
// ms, so a long list doesn't keep its last rows hidden. A negative index or stagger limit counts
// as 0.
int scannerRevealDelayMs(int index, int stepMs, int maxStagger) {
  return stepMs * std::clamp(index, 0, std::max(0, maxStagger));
}

MotionFrame scannerRevealFrame(int index, double elapsedMs, int stepMs, int maxStagger,
                               double offsetPx) {
  return fadeSlideInFrame(elapsedMs, scannerRevealDelayMs(index, stepMs, maxStagger),
                          kScannerRevealMs, offsetPx);
}

double delayedCurve(double start, double t) {
  t = std::clamp(t, 0.0, 1.0);
  if (start <= 0) return applyCurve(Curve::easeOutCubic, t);
  // A start of 1 leaves no time to ease in, so the value jumps at the end; this also keeps the
  // division below from dividing by zero.
  if (start >= 1) return t >= 1 ? 1 : 0;
  if (t <= start) return 0;
  // Rescales what is left of the run to 0..1: start 0.25 and t 0.625 give 0.375 / 0.75 = 0.5 as
  // the curve's input.
  return applyCurve(Curve::easeOutCubic, (t - start) / (1 - start));
}

double scannerGrowValue(double value, int durationMs, int delayMs, double elapsedMs) {
  const int total = std::max(0, durationMs) + std::max(0, delayMs);
  // With neither delay nor duration the value is full at once, and the divisions by `total` are
  // never reached.
  if (total <= 0) return value;
  // The delay becomes a share of the whole run: 200 ms before a 600 ms growth gives 200 / 800 =
  // 0.25. Negative times count as 0.
  const double start = static_cast<double>(std::max(0, delayMs)) / total;
  return value * delayedCurve(start, elapsedMs / total);
}

double scannerCountUpValue(double from, double to, double elapsedMs) {
  const double t = applyCurve(Curve::easeOutCubic, elapsedMs / kScannerCountUpMs);
  return from + (to - from) * t;
}

double scannerShimmerShift(double value) {
  // The middle of the cycle, 0.5, gives shift 0; input outside 0..1 stays at the nearer end.
  return 3 * std::clamp(value, 0.0, 1.0) - 1.5;
}

MotionFrame fadeSlideInFrame(double elapsedMs, int delayMs, int durationMs, double offsetPx) {
  // Time since the delay ended, negative while still waiting. With no duration the child switches
  // from hidden to fully in place once this reaches 0.
  const double run = elapsedMs - delayMs;
  const double t =
      durationMs <= 0 ? (run >= 0 ? 1.0 : 0.0) : applyCurve(Curve::easeOutCubic, run / durationMs);
  return {std::clamp(t, 0.0, 1.0), offsetPx * (1 - t)};
}

std::vector<Color> premiumAccentColors(Color color) {
  return {color.mix(Color::hex(0xFFFFFF), 0.18), color};
}

// `at` gives one coordinate of a Bezier whose end points are 0 and 1. The search needs x to rise
// steadily with the parameter, which holds while x1 and x2 lie in 0..1; y1 and y2 may lie outside.
double cubicBezierEase(double x1, double y1, double x2, double y2, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto at = [](double a, double b, double u) {
    const double v = 1 - u;
    return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
  };
  // Finds the curve's parameter for x = t by bisection, then reads its y.
  double lo = 0, hi = 1, u = t;
  // Each pass halves the interval, so 40 passes fix the parameter to about 1e-12 at a constant
  // cost.
  for (int i = 0; i < 40; ++i) {
    u = (lo + hi) / 2;
    if (at(x1, x2, u) < t) {
      lo = u;
    } else {
      hi = u;
    }
  }
  return at(y1, y2, u);
}

double pillRailEase(double t) {
  return cubicBezierEase(0.22, 1.0, 0.32, 1.0, t);
}

int scannerSegmentIndex(int selected, int count) {
  // An empty bar also gives 0, so the result is not a valid index into an empty list.
  return std::clamp(selected, 0, std::max(0, count - 1));
}

ScannerKitLook scannerChipLook(bool selected, Color accent, const ScannerKitPalette& theme) {
  if (selected) return {accent, accent, 1, Color::hex(0xFFFFFF)};
  return {theme.card, theme.border, 1, theme.textSecondary};
}

ScannerKitLook scannerTintedChipLook(bool selected, Color accent, const ScannerKitPalette& theme) {
  if (selected) return {accent.withOpacityFactor(0.12), accent, 1, accent};
  // Delegates so that unselected tinted and plain chips keep the same look; the accent plays no
  // part in that branch.
  return scannerChipLook(false, accent, theme);
}

ScannerKitLook scannerChoiceTileLook(bool selected, Color accent, const ScannerKitPalette& theme) {
  if (selected) {
    return {accent.withOpacityFactor(0.12), accent.withOpacityFactor(0.85), 1.4,
            theme.textSecondary};
  }
  return {theme.card, theme.border, 1, theme.textSecondary};
}

ScannerKitLook scannerPickedTileLook(bool selected, Color accent, const ScannerKitPalette& theme) {
  if (selected) {
    return {accent.withOpacityFactor(0.12), accent.withOpacityFactor(0.5), 1, theme.textSecondary};
  }
  return {theme.card, theme.border, 1, theme.textSecondary};
}

ScannerKitLook scannerOptionTileLook(bool selected, Color accent, const ScannerKitPalette& theme) {
  if (selected) return {accent.withOpacityFactor(0.14), accent, 1.5, accent};
  // Unlike the other tiles, the unselected fill comes from the page background rather than the
  // card.
  return {theme.background.withOpacityFactor(0.55), theme.border, 1, theme.textSecondary};
}

ScannerKitLook scannerZoneTileLook(bool selected, Color accent, const ScannerKitPalette& theme) {
  if (selected) {
    return {accent.withOpacityFactor(0.12), accent.withOpacityFactor(0.70), 1.4,
            theme.textSecondary};
  }
  return scannerChoiceTileLook(false, accent, theme);
}

ScannerTileFrame scannerZoneTile(bool selected, Color accent, const ScannerKitPalette& theme) {
  return {scannerZoneTileLook(selected, accent, theme),
          selected ? kScannerZoneTileSelectedScale : 1.0};
}

ScannerTileFrame scannerZoneTileFrame(const ScannerTileFrame& from, const ScannerTileFrame& to,
                                      double elapsedMs) {
  // Both progresses read the same elapsed time but end apart: at 200 ms the size has settled while
  // the look is still at 200 / 220 of its run.
  auto progress = [elapsedMs](int durationMs) {
    return applyCurve(Curve::easeOutCubic, std::clamp(elapsedMs / durationMs, 0.0, 1.0));
  };
  const double lookT = progress(kScannerZoneTileLookMs);
  const double scaleT = progress(kScannerZoneTileScaleMs);
  ScannerTileFrame f{to.look, from.scale + (to.scale - from.scale) * scaleT};
  // Sets the exact end value, since the interpolation above can miss it by a rounding error and
  // the frame would then not compare equal to `to`.
  if (scaleT >= 1) f.scale = to.scale;
  if (lookT < 1) {
    f.look = {from.look.fill.mix(to.look.fill, lookT),
              from.look.outline.mix(to.look.outline, lookT),
              from.look.outlineWidth + (to.look.outlineWidth - from.look.outlineWidth) * lookT,
              from.look.foreground.mix(to.look.foreground, lookT)};
  }
  return f;
}

ScannerKitLook scannerSignalCardLook(bool selected, Color accent, const ScannerKitPalette& theme) {
  if (selected) {
    return {accent.withOpacityFactor(0.10), accent.withOpacityFactor(0.70), 1.4,
            theme.textSecondary};
  }
  return {theme.card, theme.border, 1, theme.textSecondary};
}

ScannerKitLook scannerKitLookFrame(const ScannerKitLook& from, const ScannerKitLook& to,
                                   double elapsedMs, int durationMs) {
  // Halfway through a 200 ms change, an outline going from 1 to 1.4 is 1.2 wide. A duration of 0
  // or less gives the final look immediately.
  const double t = durationMs <= 0 ? 1 : std::clamp(elapsedMs / durationMs, 0.0, 1.0);
  if (t >= 1) return to;
  return {from.fill.mix(to.fill, t), from.outline.mix(to.outline, t),
          from.outlineWidth + (to.outlineWidth - from.outlineWidth) * t,
          from.foreground.mix(to.foreground, t)};
}

}  // namespace veltaro
