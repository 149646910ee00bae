/*
 * Checks the chained text style builder, whose style() gives the finished TextStyle. Each call
 * sets its own field and leaves the others, so a later size replaces an earlier one but keeps the
 * weight. Palette colours are fixed when the colour call is made, which is why the shared palette
 * is reset around each test.
 */
#include "app/core/theme/app_text_style.h"

#include <gtest/gtest.h>

#include "app/core/theme/app_colors.h"

namespace veltaro {
namespace {

class AppTextStyleTest : public ::testing::Test {
 protected:
  void SetUp() override { AppColors::resetForTesting(); }
  void TearDown() override { AppColors::resetForTesting(); }
};

TEST_F(AppTextStyleTest, NamedStylesAreBaseThenSizeThenWeight) {
  const TextStyle s25 = AppTextStyle::text25SemiBold().style();
  // The number in this name is not the size: text25SemiBold gives 24.
  EXPECT_EQ(s25.size, 24);
  EXPECT_EQ(s25.weight, 600);

  const AppTextStyle m18 = AppTextStyle::text18Medium();
  EXPECT_EQ(m18, AppTextStyle().text18().medium());
  EXPECT_EQ(m18.style().family, "Inter");
  EXPECT_FALSE(m18.style().color.has_value());

  // Starts at size 16 and weight 700; text12 changes only the size.
  const TextStyle resized = AppTextStyle::text16Bold().text12().style();
  EXPECT_EQ(resized.size, 12);
  EXPECT_EQ(resized.weight, 700);

  const AppTextStyle base;
  EXPECT_FALSE(base.style().size || base.style().weight || base.style().color);
}

TEST_F(AppTextStyleTest, PaletteColoursAreReadAtTheCall) {
  AppColors::updateForTheme(true);
  const AppTextStyle before = AppTextStyle::text14SemiBold().textTertiary();
  EXPECT_EQ(before.style().color, Color::hex(0x6E8094));
  AppColors::updateForTheme(false);
  EXPECT_EQ(AppTextStyle::text14SemiBold().textTertiary().style().color, Color::hex(0x64748B));
  // A style built before the switch keeps its colour.
  EXPECT_EQ(before.style().color, Color::hex(0x6E8094));
}

TEST_F(AppTextStyleTest, AliasesAndFixedColours) {
  EXPECT_EQ(AppTextStyle().success().style().color, kBrandGreen);  // the start gain
  // Whole builders are compared, so an alias must agree in every compared field and not just in
  // colour.
  EXPECT_EQ(AppTextStyle().error(), AppTextStyle().loss());
  EXPECT_EQ(AppTextStyle().success(), AppTextStyle().gain());
  EXPECT_EQ(AppTextStyle().primary().style().color, Color::hex(0x009E72));
  EXPECT_EQ(AppTextStyle().secondary().style().color, Color::hex(0x7C3AED));
  EXPECT_EQ(AppTextStyle().softGray().style().color, Color::hex(0x9CA3AF));
  // This is the family's key, without a space; the style sheet writes it in CSS as "Space Grotesk"
  // with fallbacks.
  EXPECT_EQ(AppTextStyle().spaceGrotesk().style().family, "SpaceGrotesk");
  EXPECT_EQ(AppTextStyle().mediumHeight().style().height, 1.4);
  const TextStyle s = AppTextStyle().letterSpacing(0.3).italic().style();
  EXPECT_EQ(s.letterSpacing, 0.3);
  EXPECT_TRUE(s.italic);
}

}  // namespace
}  // namespace veltaro
