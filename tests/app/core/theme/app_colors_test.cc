/*
 * Pins the colours behind AppColors' static getters, the themes that are built apart from them,
 * and Color's own arithmetic and CSS spelling. updateForTheme swaps one shared palette for later
 * reads, so the order of switches within a test decides which values it sees.
 */
#include "app/core/theme/app_colors.h"

#include <gtest/gtest.h>

#include "app/core/theme/app_theme.h"

namespace veltaro {
namespace {

class AppColorsTest : public ::testing::Test {
 protected:
  // The palette is static and outlives a test, so it is put back on both sides: an earlier switch
  // cannot leak in, nor this one out.
  void SetUp() override { AppColors::resetForTesting(); }
  void TearDown() override { AppColors::resetForTesting(); }
};

TEST_F(AppColorsTest, GainFollowsTheSwitchesAndNeverReturnsToTheBrandGreen) {
  // The start palette is neither theme's: its gain is 009E72, while dark gives 00FF88 and light
  // 22C55E.
  EXPECT_EQ(AppColors::gain(), Color::hex(0x009E72));
  EXPECT_EQ(AppColors::container(), Color::hex(0x0A1220));
  AppColors::updateForTheme(true);
  EXPECT_EQ(AppColors::gain(), Color::hex(0x00FF88));
  EXPECT_EQ(AppColors::container(), Color::hex(0x030712));
  AppColors::updateForTheme(false);
  EXPECT_EQ(AppColors::gain(), Color::hex(0x22C55E));
  AppColors::updateForTheme(true);
  EXPECT_EQ(AppColors::gain(), Color::hex(0x00FF88));
}

TEST_F(AppColorsTest, SwitchingTwiceEqualsOnceAndPairsAgree) {
  AppColors::updateForTheme(true);
  // A copy, so the second update cannot change what it is compared with.
  const Palette once = AppColors::current();
  AppColors::updateForTheme(true);
  EXPECT_EQ(AppColors::current(), once);
  EXPECT_EQ(AppColors::divider(), AppColors::border());
  for (bool dark : {true, false}) {
    AppColors::updateForTheme(dark);
    EXPECT_EQ(AppColors::success(), AppColors::gain());
    EXPECT_EQ(AppColors::danger(), AppColors::loss());
  }
  // The loop ended on light, where divider and border differ; in dark they were equal.
  EXPECT_EQ(AppColors::divider(), Color::hex(0xE5EDF7));
  EXPECT_EQ(AppColors::border(), Color::hex(0xE2E8F0));
  EXPECT_EQ(AppColors::textPrimary(), Color::hex(0x0F172A));
  EXPECT_EQ(AppColors::serviceIconFgNepse(), Color::hex(0x2563EB));
}

TEST_F(AppColorsTest, ThemesDoNotReadThePalette) {
  // With the dark palette active, a light theme that read it would come out dark.
  AppColors::updateForTheme(true);
  const ThemeData light = AppTheme::lightTheme();
  EXPECT_EQ(light.scaffoldBackground, Color::hex(0xFFFFFF));
  EXPECT_FALSE(light.appBar.statusBarIconsLight);
  const ThemeData dark = AppTheme::darkTheme();
  // The dark theme's card colour is not the palette's dark card.
  EXPECT_EQ(dark.cardColor, Color::hex(0x030712));
  EXPECT_NE(dark.cardColor, AppColors::card());
  EXPECT_EQ(dark.appBar.surfaceTint, dark.appBar.background);
  EXPECT_EQ(dark.error, Color::hex(0xFF5A5A));
  EXPECT_EQ(light.error, Color::hex(0xEF4444));
}

TEST(ColorTest, OpacityFactorKeepsTheChannels) {
  const Color half = kBrandGreen.withOpacityFactor(0.5);
  EXPECT_EQ(half.rgb, 0x009E72u);
  EXPECT_DOUBLE_EQ(half.alpha, 0.5);
  EXPECT_EQ(half.css(), "rgba(0,158,114,0.500)");
  EXPECT_EQ(kBrandGreen.css(), "#009e72");
  EXPECT_DOUBLE_EQ(kBrandGreen.withOpacityFactor(3).alpha, 1.0);
  EXPECT_EQ(Color::argb(0x80FFFFFF).rgb, 0xFFFFFFu);
  // 0x80 is 128 of 255, about 0.502, so not exactly half.
  EXPECT_NEAR(Color::argb(0x80FFFFFF).alpha, 128 / 255.0, 1e-9);
}

}  // namespace
}  // namespace veltaro
