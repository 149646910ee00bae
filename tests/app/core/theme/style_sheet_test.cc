/*
 * Checks how looks become CSS. classFor gives each distinct look a class name and files its rule,
 * boxDeclarations and textDeclarations write the declarations, and baseCss builds the common sheet
 * from a theme and a palette. The CSS is searched as plain text, so spacing, order and the number
 * of decimals are part of what these tests hold fixed.
 */
#include "app/core/theme/style_sheet.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(StyleSheetTest, SameLookSameClassAndOneRule) {
  StyleSheet sheet;
  const BoxStyle card{.color = Color::hex(0x111827), .radius = 14, .padding = Insets::all(16)};
  const std::string a = sheet.classFor(card);
  // A copy at another address must find the same class, so looks are matched by content.
  const std::string b = sheet.classFor(BoxStyle{card});
  EXPECT_EQ(a, b);
  EXPECT_EQ(sheet.rules().size(), 1u);

  BoxStyle other = card;
  other.radius = 12;
  EXPECT_NE(sheet.classFor(other), a);
  // A text style with the same declarations is the same look too.
  EXPECT_EQ(sheet.classFor(AppTextStyle::text14Medium().style()),
            sheet.classFor(AppTextStyle().text14().medium().style()));
  // Five calls leave three rules: the card, the card with radius 12, and one shared by both text
  // styles.
  EXPECT_EQ(sheet.rules().size(), 3u);
}

TEST(StyleSheetTest, DeclarationsSpellTheLook) {
  // Insets::symmetric takes the horizontal inset first, while CSS lists top, right, bottom, left:
  // (16, 12) becomes 12px 16px 12px 16px. Corners::top fills the first two CSS radii and leaves
  // the bottom ones 0.
  const BoxStyle s{.color = Color::hex(0x2E7D32),
                   .radius = Corners::top(20),
                   .padding = Insets::symmetric(16, 12),
                   .border = Border{1.5, Color::hex(0x009E72).withOpacityFactor(0.5)},
                   .shadows = {Shadow{Color::hex(0).withOpacityFactor(0.25), 0, 4, 12, 0}}};
  const std::string css = boxDeclarations(s);
  EXPECT_NE(css.find("background-color: #2e7d32;"), std::string::npos) << css;
  EXPECT_NE(css.find("border-radius: 20px 20px 0px 0px;"), std::string::npos) << css;
  EXPECT_NE(css.find("padding: 12px 16px 12px 16px;"), std::string::npos) << css;
  // Whole lengths are written without decimals, fractional ones with two, and alpha with three:
  // 1.5 becomes 1.50px and 0.5 becomes 0.500.
  EXPECT_NE(css.find("border: 1.50px solid rgba(0,158,114,0.500);"), std::string::npos) << css;
  EXPECT_NE(css.find("box-shadow: 0px 4px 12px 0px rgba(0,0,0,0.250);"), std::string::npos) << css;

  const std::string text = textDeclarations(
      AppTextStyle::text12Bold().spaceGrotesk().color(Color::hex(0xFFFFFF)).style());
  EXPECT_NE(text.find("font-family: \"Space Grotesk\", \"Inter\", sans-serif;"), std::string::npos)
      << text;
  // One search across three declarations also fixes their order and that nothing stands between
  // them.
  EXPECT_NE(text.find("font-size: 12px;font-weight: 700;color: #ffffff;"), std::string::npos)
      << text;
}

// A least size is the outer size: the CSS gets it less the padding and border on its own axis,
// each side counted as GTK lays it out (under 1 px as 1, else its whole part), never below 0.
TEST(StyleSheetTest, LeastSizeHoldsThePaddingAndBorderInsideIt) {
  struct Case {
    const char* name;
    BoxStyle look;
    const char* width;   // the min-width declaration, or "" for none
    const char* height;  // the min-height declaration, or "" for none
  };
  const Color line = Color::hex(0x334155);
  // Worked through for "both": the width is 120 - 12 - 12 - 1 - 1 = 94 and the height 62 - 9 - 9 -
  // 1 - 1 = 42. In "padding only" 5 and 11 are the horizontal sides (40 - 16 = 24), 3 and 7 the
  // vertical ones (30 - 10 = 20). A 1.5 px border counts 1 a side, so 50 gives 48, and a 0.5 px
  // one also counts 1, so 4 gives 2. In "smaller than its padding" 20 - 28 - 2 is -10, written as
  // 0; a least height set to 0 is still written, unlike one left unset.
  const Case cases[] = {
      {"padding only",
       {.padding = Insets::only(3, 5, 7, 11), .minWidth = 40, .minHeight = 30},
       "min-width: 24px;",
       "min-height: 20px;"},
      {"padding on the other axis",
       {.padding = Insets::symmetric(12, 0), .minHeight = 32},
       "",
       "min-height: 32px;"},
      {"border only",
       {.border = Border{1, line}, .minWidth = 48, .minHeight = 36},
       "min-width: 46px;",
       "min-height: 34px;"},
      {"both",
       {.padding = Insets::symmetric(12, 9),
        .border = Border{1, line},
        .minWidth = 120,
        .minHeight = 62},
       "min-width: 94px;",
       "min-height: 42px;"},
      {"a border GTK lays out in whole pixels",
       {.border = Border{1.5, line}, .minHeight = 50},
       "",
       "min-height: 48px;"},
      {"a hairline border takes a whole pixel",
       {.border = Border{0.5, line}, .minWidth = 4},
       "min-width: 2px;",
       ""},
      {"a fractional size keeps its fraction",
       {.border = Border{1, line}, .minHeight = 2.4},
       "",
       "min-height: 0.40px;"},
      {"smaller than its padding",
       {.padding = Insets::all(14), .border = Border{1, line}, .minWidth = 20, .minHeight = 0},
       "min-width: 0px;",
       "min-height: 0px;"},
      {"no least size", {.padding = Insets::all(8), .border = Border{1, line}}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string css = boxDeclarations(c.look);
    for (const auto& [prop, want] : {std::pair{"min-width", std::string(c.width)},
                                     std::pair{"min-height", std::string(c.height)}}) {
      // The colon keeps this to the property itself; where none is wanted, the property must be
      // missing altogether, not just have another value.
      const std::size_t at = css.find(std::string(prop) + ":");
      if (want.empty()) {
        EXPECT_EQ(at, std::string::npos) << css;
      } else {
        EXPECT_NE(css.find(want), std::string::npos) << css;
      }
    }
  }
}

TEST(StyleSheetTest, InteractiveLooksCarryTheirStates) {
  StyleSheet sheet;
  InteractiveStyle s{.box = BoxStyle{.color = Color::hex(0x009E72)},
                     .hoverOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.1),
                     .pressedOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.2)};
  const std::string cls = sheet.classFor(s);
  const std::string css = sheet.cssText();
  // The state rules must hang on the very class that classFor returned, since that is the only
  // name the widget gets.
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
  // The same value that app_colors_test.cc pins as the light palette's textPrimary.
  EXPECT_NE(light.find("color: #0f172a"), std::string::npos);
}

// A tap target's focus ring lies inside it and follows its rounded corners (an inset shadow):
// an outline is square and falls outside, where a rounded card around the target cuts it off.
TEST(StyleSheetTest, TheFocusRingIsDrawnInsideTheTarget) {
  const std::string css = baseCss(AppTheme::darkTheme(), Palette::dark());
  const std::string rule = ".vx-tap:focus { outline-style: none; box-shadow: inset 0 0 0 2px ";
  // The last such rule is the one to check: between selectors of equal weight, CSS lets the later
  // one win.
  const std::size_t at = css.rfind(".vx-tap:focus {");
  ASSERT_NE(at, std::string::npos);
  // The expected text stops before the ring's colour, so a change of colour does not break this.
  EXPECT_EQ(css.compare(at, rule.size(), rule), 0) << css.substr(at, 120);
  EXPECT_EQ(css.find("outline-style: solid"), std::string::npos);
}

}  // namespace
}  // namespace veltaro
