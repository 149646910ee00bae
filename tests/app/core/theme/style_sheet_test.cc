#include "app/core/theme/style_sheet.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(StyleSheetTest, SameLookSameClassAndOneRule) {
  StyleSheet sheet;
  const BoxStyle card{.color = Color::hex(0x111827), .radius = 14, .padding = Insets::all(16)};
  const std::string a = sheet.classFor(card);
  const std::string b = sheet.classFor(BoxStyle{card});
  EXPECT_EQ(a, b);
  EXPECT_EQ(sheet.rules().size(), 1u);

  BoxStyle other = card;
  other.radius = 12;
  EXPECT_NE(sheet.classFor(other), a);
  // A text style with the same declarations is the same look too.
  EXPECT_EQ(sheet.classFor(AppTextStyle::text14Medium().style()),
            sheet.classFor(AppTextStyle().text14().medium().style()));
  EXPECT_EQ(sheet.rules().size(), 3u);
}

TEST(StyleSheetTest, DeclarationsSpellTheLook) {
  const BoxStyle s{.color = Color::hex(0x2E7D32),
                   .radius = Corners::top(20),
                   .padding = Insets::symmetric(16, 12),
                   .border = Border{1.5, Color::hex(0x009E72).withOpacityFactor(0.5)},
                   .shadows = {Shadow{Color::hex(0).withOpacityFactor(0.25), 0, 4, 12, 0}}};
  const std::string css = boxDeclarations(s);
  EXPECT_NE(css.find("background-color: #2e7d32;"), std::string::npos) << css;
  EXPECT_NE(css.find("border-radius: 20px 20px 0px 0px;"), std::string::npos) << css;
  EXPECT_NE(css.find("padding: 12px 16px 12px 16px;"), std::string::npos) << css;
  EXPECT_NE(css.find("border: 1.50px solid rgba(0,158,114,0.500);"), std::string::npos) << css;
  EXPECT_NE(css.find("box-shadow: 0px 4px 12px 0px rgba(0,0,0,0.250);"), std::string::npos) << css;

  const std::string text = textDeclarations(
      AppTextStyle::text12Bold().spaceGrotesk().color(Color::hex(0xFFFFFF)).style());
  EXPECT_NE(text.find("font-family: \"Space Grotesk\", \"Inter\", sans-serif;"), std::string::npos)
      << text;
  EXPECT_NE(text.find("font-size: 12px;font-weight: 700;color: #ffffff;"), std::string::npos)
      << text;
}

TEST(StyleSheetTest, InteractiveLooksCarryTheirStates) {
  StyleSheet sheet;
  InteractiveStyle s{.box = BoxStyle{.color = Color::hex(0x009E72)},
                     .hoverOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.1),
                     .pressedOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.2)};
  const std::string cls = sheet.classFor(s);
  const std::string css = sheet.cssText();
  EXPECT_NE(css.find("." + cls + ":hover {"), std::string::npos) << css;
  EXPECT_NE(css.find("." + cls + ":active {"), std::string::npos) << css;
  // The same fill without states is a different look.
  EXPECT_NE(sheet.classFor(s.box), cls);
}

TEST(StyleSheetTest, BaseSheetFollowsTheThemeAndThePalette) {
  const std::string dark = baseCss(AppTheme::darkTheme(), Palette::dark());
  const std::string light = baseCss(AppTheme::lightTheme(), Palette::light());
  EXPECT_NE(dark.find(".vx-root { background-color: #030712;"), std::string::npos);
  EXPECT_NE(light.find(".vx-root { background-color: #ffffff;"), std::string::npos);
  EXPECT_NE(light.find("color: #0f172a"), std::string::npos);
}

// A tap target's focus ring lies inside it and follows its rounded corners (an inset shadow):
// an outline is square and falls outside, where a rounded card around the target cuts it off.
TEST(StyleSheetTest, TheFocusRingIsDrawnInsideTheTarget) {
  const std::string css = baseCss(AppTheme::darkTheme(), Palette::dark());
  const std::string rule = ".vx-tap:focus { outline-style: none; box-shadow: inset 0 0 0 2px ";
  const std::size_t at = css.rfind(".vx-tap:focus {");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(css.compare(at, rule.size(), rule), 0) << css.substr(at, 120);
  EXPECT_EQ(css.find("outline-style: solid"), std::string::npos);
}

}  // namespace
}  // namespace veltaro
