/*
 * Mounts a column of rank rows, range bars and split bars once per theme, then checks what they
 * show and how one row reacts to a tap. The colour mapping of deskToneC is checked first, against
 * the palette that the tester's theme has put in place, so the tester must exist before the
 * palette is read.
 */
#include "app/features/desk_scanners/widgets/desk_scan_rank_bars.h"

#include <gtest/gtest.h>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(DeskScanRankBarsTest, ToneRankRowsRangeAndSplitBars) {
  for (bool dark : {true, false}) {
    test::UiTester t({.width = 1280, .height = 700, .dark = dark});
    const DeskPalette& p = DeskPalette::of();
    // When the two greens are equal, this check and the one for brandGreen below would ask for
    // different results from the same input, so it runs only where they differ.
    if (AppColors::gain() != DeskPalette::brandGreen) {
      EXPECT_EQ(deskToneC(p, AppColors::gain()), p.gain);
    }
    EXPECT_EQ(deskToneC(p, AppColors::textTertiary()), p.textMuted);
    EXPECT_EQ(deskToneC(p, DeskPalette::brandGreen), DeskPalette::brandGreen);
    // A colour that is none of the tones above goes through the palette's general conversion.
    EXPECT_EQ(deskToneC(p, Color::hex(0x123456)), p.fromApp(Color::hex(0x123456)));
    int taps = 0;
    t.mount(ui::padding(
        ui::column(
            {DeskRankRowC{.title = "Commercial Banks",
                          .trailing = "12",
                          .markers = {{4, p.gain}, {0, p.loss}, {2, std::nullopt}},
                          .onTap = [&] { ++taps; },
                          .selected = true}
                 .build(),
             DeskRankRowC{.title = "Hydropower", .trailing = "3", .markers = {{0, p.gain}}}.build(),
             DeskRangePositionBar{.position = 0.3, .color = p.gain, .width = 84}.build(),
             ui::sized(DeskRangePositionBar{.position = 1.4,
                                            .color = p.info,
                                            .lowLabel = std::string("410.00"),
                                            .highLabel = std::string("468.50"),
                                            .width = 96,
                                            .showLabels = true}
                           .build(),
                       300, -1),
             DeskSplitBarC{.segments = {{"Below", 3, p.loss},
                                        {"Inside", 0, p.textMuted},
                                        {"Above", 5, p.gain}}}
                 .build(),
             DeskSplitBarC{.segments = {{"Below", 0, p.loss}}}.build()},
            {.spacing = 12}),
        Insets::all(16)));
    // Markers at zero are left out: the row shows 4 and 2 but no 0.
    EXPECT_TRUE(t.hasText("4"));
    EXPECT_TRUE(t.hasText("2"));
    // This needs a match on whole texts, since 410.00 and 468.50 contain a 0 too. It also covers
    // the split bars, whose segments at 0 must not show a bare 0.
    EXPECT_FALSE(t.hasText("0"));
    ASSERT_TRUE(t.tap("desk-rank-Commercial Banks"));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(t.hasText("410.00") && t.hasText("468.50"));
    // The theme is part of the name, so the second pass does not take the name of the first.
    t.screenshot(dark ? "desk_scan_rank_bars_1280_dark" : "desk_scan_rank_bars_1280_light");
  }
}

}  // namespace
}  // namespace veltaro
