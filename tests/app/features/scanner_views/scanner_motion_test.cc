// Where the scanner kit's and the new-style portfolio's motions stand at the start, the middle
// and the end of their runs.
#include "app/features/scanner_views/utils/scanner_motion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/core/utils/curves.h"
#include "app/features/portfolio_v3/utils/pv3_motion.h"

namespace veltaro {
namespace {

// One motion value at a moment of its run.
struct Frame {
  // Printed when the row fails, as all rows are checked on one line.
  std::string what;
  // Worked out while the table is built. Delays are cast by hand because braces refuse to narrow
  // an integer variable or result to a double.
  double value;
  double expected;
};

// Each motion is asked for its value at a given elapsed time, so the test needs no clock and no
// waiting.
TEST(ScannerMotionTest, RunsStandAtTheirStartMiddleAndEnd) {
  // Taken from the curve itself, not written as a number: the rows then check that a motion uses
  // this curve and is half way at the right moment, however the curve is computed.
  const double outCubicHalf = applyCurve(Curve::easeOutCubic, 0.5);
  // Times count from before the delay. Row 3 waits 3 * 45 = 135 ms, so 135 + 210 is half of its
  // 420 ms run; the fade-slide waits 160 ms and runs 360, so it rests at 520. Place 40 waits no
  // longer than place 8, 8 * 45 = 360 ms.
  const std::vector<Frame> frames = {
      // Rows wait 45 ms a place, at most 8 places; a negative place starts at once.
      {"reveal -3 delay", static_cast<double>(scannerRevealDelayMs(-3)), 0},
      {"reveal 3 delay", static_cast<double>(scannerRevealDelayMs(3)), 135},
      {"reveal 8 delay", static_cast<double>(scannerRevealDelayMs(8)), 360},
      {"reveal 40 delay", static_cast<double>(scannerRevealDelayMs(40)), 360},
      {"reveal 3 at its delay", scannerRevealFrame(3, 135).opacity, 0},
      {"reveal 3 drop at its delay", scannerRevealFrame(3, 135).dropPx, 14},
      {"reveal 3 half way", scannerRevealFrame(3, 135 + 210).opacity, outCubicHalf},
      {"reveal 3 drop half way", scannerRevealFrame(3, 135 + 210).dropPx, 14 * (1 - outCubicHalf)},
      {"reveal 3 at rest", scannerRevealFrame(3, 135 + 420).opacity, 1},
      {"reveal 3 drop at rest", scannerRevealFrame(3, 135 + 420).dropPx, 0},
      // 800 ms after a 200 ms delay: nothing for the first 200 ms of the 1000 ms run.
      {"grow at 0", scannerGrowValue(1, 800, 200, 0), 0},
      {"grow at 200", scannerGrowValue(1, 800, 200, 200), 0},
      {"grow at 600", scannerGrowValue(1, 800, 200, 600), outCubicHalf},
      {"grow at 1000", scannerGrowValue(1, 800, 200, 1000), 1},
      {"grow without delay", scannerGrowValue(2, 800, 0, 400), 2 * outCubicHalf},
      // Counted numbers: 900 ms.
      {"count at 0", scannerCountUpValue(0, 120, 0), 0},
      {"count at 450", scannerCountUpValue(0, 120, 450), 120 * outCubicHalf},
      {"count at 900", scannerCountUpValue(0, 120, 900), 120},
      {"count on from the one shown", scannerCountUpValue(50, 150, 900), 150},
      // The entrance of the motion set.
      {"fade-slide without delay", fadeSlideInFrame(0, 0, 360, 10).dropPx, 10},
      {"fade-slide waiting", fadeSlideInFrame(100, 160, 360, 10).opacity, 0},
      {"fade-slide half way", fadeSlideInFrame(160 + 180, 160, 360, 10).opacity, outCubicHalf},
      {"fade-slide at rest", fadeSlideInFrame(520, 160, 360, 10).dropPx, 0},
      // The pill rail's curve: cubic(0.22, 1.0, 0.32, 1.0), most of the way by half time.
      {"rail start", pillRailEase(0), 0},
      {"rail end", pillRailEase(1), 1},
      {"rail x = y on a straight bezier", cubicBezierEase(0.25, 0.25, 0.75, 0.75, 0.3), 0.3},
      // Sweeps across their cycle.
      {"shimmer start", scannerShimmerShift(0), -1.5},
      {"shimmer middle", scannerShimmerShift(0.5), 0},
      {"shimmer end", scannerShimmerShift(1), 1.5},
      {"sheen start", sheenSlide(0), -0.5},
      {"sheen end", sheenSlide(1), 1.5},
      // The portfolio's chevron turn (260 ms) and pager move (280 ms).
      {"chevron start", pv3ChevronTurnAt(0, 0.5, 0), 0},
      {"chevron middle", pv3ChevronTurnAt(0, 0.5, 130), 0.5 * outCubicHalf},
      {"chevron end", pv3ChevronTurnAt(0, 0.5, 260), 0.5},
      {"chevron back", pv3ChevronTurnAt(0.5, 0, 260), 0},
      {"pager start", pv3PagePositionAt(0, 1, 0), 0},
      {"pager middle", pv3PagePositionAt(0, 1, 140), outCubicHalf},
      {"pager end", pv3PagePositionAt(1, 0, 280), 0},
  };
  for (const Frame& f : frames) EXPECT_NEAR(f.value, f.expected, 1e-9) << f.what;
  // Bounds instead of a value: by half time the rail must be nearly home, yet not there.
  EXPECT_GT(pillRailEase(0.5), 0.9);
  EXPECT_LT(pillRailEase(0.5), 1);
}

TEST(ScannerMotionTest, PageSwitchThumbAndLabelsFollowThePosition) {
  struct Case {
    // Counted in pages from 0, with fractions between two pages. The cases -1 and 3 lie beyond the
    // two segments.
    double position;
    // Held between the first and the last segment: position 3 gives 1 and -1 gives 0.
    double thumb;
    // Full on the label's own page and falling evenly to nothing one page away, so at 0.4 the
    // first label has 1 - 0.4 = 0.6 and the second 0.4. Further out both are 0.
    double first;
    double second;
    // The nearest page, with a half going up: 0.4 is page 0 and 0.5 is page 1. Unlike the thumb it
    // is not held to the ends, so 3 stays 3.
    int page;
  };
  for (const Case& c :
       {Case{0, 0, 1, 0, 0}, Case{0.4, 0.4, 0.6, 0.4, 0}, Case{0.5, 0.5, 0.5, 0.5, 1},
        Case{1, 1, 0, 1, 1}, Case{-1, 0, 0, 0, -1}, Case{3, 1, 0, 0, 3}}) {
    SCOPED_TRACE(c.position);
    EXPECT_DOUBLE_EQ(pv3SegmentedThumb(c.position, 2), c.thumb);
    // A small absolute tolerance, because a difference such as 1 - 0.4 may round and an expected 0
    // leaves a relative comparison almost no room.
    EXPECT_NEAR(pv3SegmentedLabelMix(c.position, 0), c.first, 1e-12);
    EXPECT_NEAR(pv3SegmentedLabelMix(c.position, 1), c.second, 1e-12);
    EXPECT_EQ(pv3PageAt(c.position), c.page);
  }
  // The segment bar shows a selection beyond either end on the nearest segment.
  EXPECT_EQ(scannerSegmentIndex(7, 3), 2);
  EXPECT_EQ(scannerSegmentIndex(-2, 3), 0);
}

// A chip turns selected over 200 ms and a tile over 180 ms, linearly, and stay at their end.
TEST(ScannerMotionTest, ChipAndTileLooksChangeOverTheirTimes) {
  // Four different greys and an accent that is none of them, so a look that takes the wrong
  // palette colour can't compare equal.
  const ScannerKitPalette theme{Color::hex(0x202020), Color::hex(0x404040), Color::hex(0x808080),
                                Color::hex(0x101010)};
  const Color red = Color::hex(0xDC2626);
  struct Case {
    std::string what;
    ScannerKitLook from;
    ScannerKitLook to;
    int durationMs;
  };
  // The chip runs both ways, so a frame may not assume it is selecting. Its outline stays 1 wide;
  // only the tile's width moves, from 1.0 to 1.4.
  const std::vector<Case> cases = {
      {"chip on", scannerChipLook(false, red, theme), scannerChipLook(true, red, theme),
       kScannerChipLookMs},
      {"chip off", scannerChipLook(true, red, theme), scannerChipLook(false, red, theme),
       kScannerChipLookMs},
      {"tile on", scannerChoiceTileLook(false, red, theme), scannerChoiceTileLook(true, red, theme),
       kScannerChoiceTileLookMs},
  };
  // The cases use these constants and would follow a change to them, so the numbers themselves are
  // fixed here.
  EXPECT_EQ(kScannerChipLookMs, 200);
  EXPECT_EQ(kScannerChoiceTileLookMs, 180);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A time before the start holds the first look instead of running backwards past it.
    EXPECT_EQ(scannerKitLookFrame(c.from, c.to, -10, c.durationMs), c.from);
    EXPECT_EQ(scannerKitLookFrame(c.from, c.to, 0, c.durationMs), c.from);
    // A quarter, not a half: an ease that is symmetrical about its middle would agree with a
    // linear run at the half. Dividing by 4.0 keeps the time a double.
    const ScannerKitLook quarter =
        scannerKitLookFrame(c.from, c.to, c.durationMs / 4.0, c.durationMs);
    EXPECT_EQ(quarter.fill, c.from.fill.mix(c.to.fill, 0.25));
    EXPECT_EQ(quarter.outline, c.from.outline.mix(c.to.outline, 0.25));
    EXPECT_EQ(quarter.foreground, c.from.foreground.mix(c.to.foreground, 0.25));
    // For the tile this is 1.0 + 0.4 * 0.25 = 1.1.
    EXPECT_DOUBLE_EQ(quarter.outlineWidth,
                     c.from.outlineWidth + (c.to.outlineWidth - c.from.outlineWidth) * 0.25);
    // One millisecond early the chip is at 199 / 200 = 0.995, which must not yet pass for the end.
    EXPECT_NE(scannerKitLookFrame(c.from, c.to, c.durationMs - 1, c.durationMs), c.to);
    EXPECT_EQ(scannerKitLookFrame(c.from, c.to, c.durationMs, c.durationMs), c.to);
    // Without a hold at the end, 250 of 200 ms would mix at 1.25 and overshoot.
    EXPECT_EQ(scannerKitLookFrame(c.from, c.to, c.durationMs + 50, c.durationMs), c.to);
  }
  // The rest looks themselves.
  EXPECT_EQ(scannerChipLook(true, red, theme), (ScannerKitLook{red, red, 1, Color::hex(0xFFFFFF)}));
  // At rest unselected, the look comes from the palette alone and the accent plays no part.
  EXPECT_EQ(scannerChipLook(false, red, theme),
            (ScannerKitLook{theme.card, theme.border, 1, theme.textSecondary}));
  const ScannerKitLook tile = scannerChoiceTileLook(true, red, theme);
  EXPECT_EQ(tile.fill, red.withOpacityFactor(0.12));
  EXPECT_EQ(tile.outline, red.withOpacityFactor(0.85));
  EXPECT_DOUBLE_EQ(tile.outlineWidth, 1.4);
  EXPECT_DOUBLE_EQ(scannerChoiceTileLook(false, red, theme).outlineWidth, 1.0);
  // An option tile: a 14 % tint with a full 1.5 outline, else the background at 55 %.
  EXPECT_EQ(scannerOptionTileLook(true, red, theme),
            (ScannerKitLook{red.withOpacityFactor(0.14), red, 1.5, red}));
  EXPECT_EQ(scannerOptionTileLook(false, red, theme),
            (ScannerKitLook{theme.background.withOpacityFactor(0.55), theme.border, 1,
                            theme.textSecondary}));
  // A zone tile outlines at 70 %; a signal card tints at 10 % and outlines at 70 %.
  EXPECT_EQ(scannerZoneTileLook(true, red, theme),
            (ScannerKitLook{red.withOpacityFactor(0.12), red.withOpacityFactor(0.70), 1.4,
                            theme.textSecondary}));
  // Both tiles rest alike, so a change to the unselected choice tile must reach the zone tile too.
  EXPECT_EQ(scannerZoneTileLook(false, red, theme), scannerChoiceTileLook(false, red, theme));
  EXPECT_EQ(scannerSignalCardLook(true, red, theme),
            (ScannerKitLook{red.withOpacityFactor(0.10), red.withOpacityFactor(0.70), 1.4,
                            theme.textSecondary}));
  EXPECT_EQ(scannerSignalCardLook(false, red, theme),
            (ScannerKitLook{theme.card, theme.border, 1, theme.textSecondary}));
}

// One elapsed time drives two runs of different length, so look and size need their own progress.
TEST(ScannerMotionTest, ASelectedZoneTileGrowsWhileItsLookChanges) {
  const ScannerKitPalette theme{Color::hex(0x111111), Color::hex(0x222222), Color::hex(0x333333),
                                Color::hex(0x444444)};
  const Color gold = Color::hex(0xC98F0A);
  const ScannerTileFrame off = scannerZoneTile(false, gold, theme);
  const ScannerTileFrame on = scannerZoneTile(true, gold, theme);
  // The selected tile is 1.5 % larger; the unselected one has its plain size.
  EXPECT_EQ(on, (ScannerTileFrame{scannerZoneTileLook(true, gold, theme), 1.015}));
  EXPECT_EQ(off, (ScannerTileFrame{scannerZoneTileLook(false, gold, theme), 1.0}));
  EXPECT_EQ(kScannerZoneTileLookMs, 220);
  EXPECT_EQ(kScannerZoneTileScaleMs, 180);
  // The look runs 220 ms and the size 180 ms, both on an ease-out-cubic curve: the size is
  // home before the look is.
  struct Case {
    const char* what;
    double elapsedMs;
    // Eased progress of the look over 220 ms, from 0 to 1.
    double lookT;
    // Eased progress of the size over 180 ms; it reaches 1 while `lookT` is still below it.
    double scaleT;
  };
  // Before easing, 90 ms is 90 / 180 = 0.5 of the size's run but about 0.41 of the look's, and at
  // 180 ms the look is at about 0.82.
  const Case cases[] = {
      {"before", -5, 0, 0},
      {"start", 0, 0, 0},
      {"half the size's run", 90, applyCurve(Curve::easeOutCubic, 90.0 / 220),
       applyCurve(Curve::easeOutCubic, 0.5)},
      {"size home", 180, applyCurve(Curve::easeOutCubic, 180.0 / 220), 1},
      {"end", 220, 1, 1},
      {"after", 400, 1, 1},
  };
  // Clearing runs over the same times and curves as selecting, with the ends swapped.
  for (const auto& [from, to] : {std::pair{off, on}, std::pair{on, off}}) {
    for (const Case& c : cases) {
      // Only the selected frame has a scale above 1, so the target's scale tells the direction.
      SCOPED_TRACE(std::string(c.what) + (to.scale > 1 ? " selecting" : " clearing"));
      const ScannerTileFrame f = scannerZoneTileFrame(from, to, c.elapsedMs);
      EXPECT_DOUBLE_EQ(f.scale, from.scale + (to.scale - from.scale) * c.scaleT);
      // At the end the whole look is compared, the foreground included, which the checks during
      // the run leave out. The exact comparison works because the table writes this 1 as a
      // literal.
      if (c.lookT == 1) {
        EXPECT_EQ(f.look, to.look);
        continue;
      }
      EXPECT_EQ(f.look.fill, from.look.fill.mix(to.look.fill, c.lookT));
      EXPECT_EQ(f.look.outline, from.look.outline.mix(to.look.outline, c.lookT));
      EXPECT_DOUBLE_EQ(f.look.outlineWidth,
                       from.look.outlineWidth +
                           (to.look.outlineWidth - from.look.outlineWidth) * c.lookT);
    }
    // Compares look and size together, so the scale must land exactly on its target and not just
    // near it.
    EXPECT_EQ(scannerZoneTileFrame(from, to, 220), to);
  }
}

TEST(ScannerMotionTest, AccentGradientRunsFromALighterColourToItself) {
  const std::vector<Color> colors = premiumAccentColors(Color::hex(0x009E72));
  // Stops the test here if the size is wrong, since the lines below index both colours.
  ASSERT_EQ(colors.size(), 2u);
  // The lighter colour comes first, 18 % of the way to white; the accent itself closes the
  // gradient unchanged.
  EXPECT_EQ(colors[0], Color::hex(0x009E72).mix(Color::hex(0xFFFFFF), 0.18));
  EXPECT_EQ(colors[1], Color::hex(0x009E72));
}

}  // namespace
}  // namespace veltaro
