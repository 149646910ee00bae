/*
 * Checks the desk colours, shadows and number styles in the dark and light palettes. The current
 * palette follows the brightness set on AppColors, which is shared by the whole process, so the
 * tests run in a fixture that resets it. Checks that need no current theme use the dark and light
 * palettes directly and pass them to the shadow and text helpers.
 */
#include "app/desk_kit/theme/desk_palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/style_sheet.h"
#include "app/desk_kit/theme/desk_text.h"

namespace veltaro {
namespace {

class DeskPaletteTest : public ::testing::Test {
 protected:
  // Runs after a failed test too, so a theme set in one test does not reach the next.
  void TearDown() override { AppColors::resetForTesting(); }
};

TEST_F(DeskPaletteTest, FollowsTheAppThemeBrightness) {
  AppColors::updateForTheme(false);
  EXPECT_FALSE(DeskPalette::of().isDark);
  EXPECT_EQ(DeskPalette::of().canvas, Color::hex(0xF4F6FA));
  // The palette is asked for again after the switch, because it is the call that picks dark or
  // light.
  AppColors::updateForTheme(true);
  EXPECT_TRUE(DeskPalette::of().isDark);
  EXPECT_EQ(DeskPalette::of().canvas, Color::hex(0x030712));
}

// The raw value decides, not the written figure: -0.0001 has the loss colour, although
// DeskFormat::sign gives 0 for a value that rounds to zero. NaN is neither zero nor above it and
// ends up as a loss; only a missing value or an exact zero is neutral.
TEST_F(DeskPaletteTest, ChangeColoursTreatNoneZeroAndNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const DeskPalette* p : {&DeskPalette::dark(), &DeskPalette::light()}) {
    SCOPED_TRACE(p->isDark ? "dark" : "light");
    EXPECT_EQ(p->change(std::nullopt), p->neutral);
    EXPECT_EQ(p->change(0.0), p->neutral);
    EXPECT_EQ(p->change(0.0001), p->gain);
    EXPECT_EQ(p->change(-0.0001), p->loss);  // below zero, however it is written
    EXPECT_EQ(p->change(-0.005), p->loss);
    EXPECT_EQ(p->change(nan), p->loss);

    EXPECT_EQ(p->changeSoft(std::nullopt), p->neutral.withOpacityFactor(0.12));
    EXPECT_EQ(p->changeSoft(0.0), p->neutral.withOpacityFactor(0.12));
    EXPECT_EQ(p->changeSoft(0.5), p->gainSoft());
    EXPECT_EQ(p->changeSoft(-0.5), p->lossSoft());
    EXPECT_EQ(p->changeSoft(-0.004), p->lossSoft());
    EXPECT_EQ(p->changeSoft(nan), p->lossSoft());
  }
  // Light gains and losses are tinted differently; dark ones alike.
  EXPECT_DOUBLE_EQ(DeskPalette::light().gainSoft().alpha, 0.12);
  EXPECT_DOUBLE_EQ(DeskPalette::light().lossSoft().alpha, 0.10);
  EXPECT_DOUBLE_EQ(DeskPalette::dark().gainSoft().alpha, 0.14);
  EXPECT_DOUBLE_EQ(DeskPalette::dark().lossSoft().alpha, 0.14);
  EXPECT_DOUBLE_EQ(DeskPalette::dark().selected().alpha, 0.16);
  EXPECT_DOUBLE_EQ(DeskPalette::light().selected().alpha, 0.10);
}

TEST_F(DeskPaletteTest, FromAppMapsPhoneShadesAndKeepsOthers) {
  AppColors::updateForTheme(false);  // phone gain is 0x22C55E
  // The app theme stays light while both palettes are tried: a phone shade is recognised by its
  // colour and answered with the shade of the palette asked. Other colours come back unchanged.
  for (const DeskPalette* p : {&DeskPalette::dark(), &DeskPalette::light()}) {
    EXPECT_EQ(p->fromApp(Color::hex(0x22C55E)), p->gain);
    EXPECT_EQ(p->fromApp(AppColors::loss()), p->loss);
    EXPECT_EQ(p->fromApp(Color::hex(0xF59E0B)), p->warning);
    EXPECT_EQ(p->fromApp(Color::hex(0x3B82F6)), p->info);
    EXPECT_EQ(p->fromApp(Color::hex(0x7C3AED)), Color::hex(0x7C3AED));
    EXPECT_EQ(p->fromApp(Color::hex(0x9CA3AF)), Color::hex(0x9CA3AF));
  }
}

TEST_F(DeskPaletteTest, ShadowOfStrengthZeroIsInvisible) {
  const auto dark = Desk::shadow(DeskPalette::dark(), 0);
  const auto light = Desk::shadow(DeskPalette::light(), 0);
  // The layers are still there at strength zero, only without colour or blur. The counts are
  // asserted first because the lines below index into them.
  ASSERT_EQ(dark.size(), 1u);
  ASSERT_EQ(light.size(), 2u);
  EXPECT_EQ(dark[0].color.alpha, 0);
  EXPECT_EQ(dark[0].blur, 0);
  EXPECT_EQ(light[1].color.alpha, 0);
  const auto panel = Desk::shadow(DeskPalette::light(), 0.6);
  // Strength scales the opacity, offset and blur alike: 0.036, 1.2 and 7.2 are 0.6 times 0.06, 2
  // and 12. The tolerance allows for binary rounding.
  EXPECT_NEAR(panel[0].color.alpha, 0.036, 1e-9);
  EXPECT_NEAR(panel[0].dy, 1.2, 1e-9);
  EXPECT_NEAR(panel[0].blur, 7.2, 1e-9);
}

TEST_F(DeskPaletteTest, NumberStylesAreTabularAndOnlyRecolour) {
  const DeskPalette& p = DeskPalette::dark();
  const TextStyle plain = DeskText::number(p).style();
  const TextStyle red = DeskText::number(p, p.loss).style();
  EXPECT_EQ(plain.size, 13);
  EXPECT_EQ(plain.weight, 600);
  EXPECT_TRUE(plain.tabularFigures);
  EXPECT_EQ(plain.color, p.text);
  // Changing just the colour of a copy and comparing whole styles shows that no other property
  // differs.
  TextStyle recoloured = plain;
  recoloured.color = p.loss;
  EXPECT_EQ(red, recoloured);
  EXPECT_FALSE(DeskText::body(p).style().tabularFigures);
  // Tabular figures reach the generated style sheet.
  StyleSheet sheet;
  // The style must be registered before the text is read, since the sheet starts out empty.
  sheet.classFor(plain);
  EXPECT_NE(sheet.cssText().find("font-feature-settings: \"tnum=1\""), std::string::npos);
}

}  // namespace
}  // namespace veltaro
