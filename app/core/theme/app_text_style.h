/*
 * Describes text as a plain value and wraps it in a class whose steps each return a changed copy.
 * The short steps and the named styles reduce to a few general ones such as size(), weight() and
 * color(), so a change in behaviour belongs there. StyleSheet turns the finished TextStyle into a
 * CSS class, where an unset field writes nothing.
 */
#pragma once

#include <optional>
#include <string>

#include "app/core/theme/color.h"

namespace veltaro {

// A plain text style. Unset attributes come from the surrounding default style.
struct TextStyle {
  std::optional<std::string> family;
  std::optional<double> size;  // logical pixels
  std::optional<int> weight;   // 400 regular ... 700 bold
  // A plain flag, unlike the optionals: false writes no CSS, so it cannot turn off italics
  // inherited from around the text.
  bool italic = false;
  std::optional<Color> color;
  std::optional<double> height;         // line height factor
  std::optional<double> letterSpacing;  // logical pixels
  bool tabularFigures = false;          // digits of equal width, so columns line up
  bool operator==(const TextStyle&) const = default;
};

// The app's text styles: an immutable value with chainable modifiers. Palette modifiers read
// `AppColors` at the call, so a style built after a theme switch carries the new colour.
class AppTextStyle {
 public:
  // The base style: the Inter typeface, no size, weight or colour of its own.
  AppTextStyle();
  // Takes the style as it is, without adding the Inter default of the other constructor.
  explicit AppTextStyle(TextStyle style) : style_(std::move(style)) {}

  // Refers into this object. In a chain such as AppTextStyle().bold().style() the object is a
  // temporary, so copy the result if it has to outlive the statement.
  const TextStyle& style() const { return style_; }

  // Sizes.
  AppTextStyle text8() const { return size(8); }
  AppTextStyle text9() const { return size(9); }
  AppTextStyle text10() const { return size(10); }
  AppTextStyle text11() const { return size(11); }
  AppTextStyle text12() const { return size(12); }
  AppTextStyle text13() const { return size(13); }
  AppTextStyle text14() const { return size(14); }
  AppTextStyle text15() const { return size(15); }
  AppTextStyle text16() const { return size(16); }
  AppTextStyle text18() const { return size(18); }
  AppTextStyle text20() const { return size(20); }
  AppTextStyle text22() const { return size(22); }
  AppTextStyle text24() const { return size(24); }
  AppTextStyle text28() const { return size(28); }
  AppTextStyle text32() const { return size(32); }
  // The numbered steps above all end here, so the last size in a chain wins: text12().text16()
  // gives 16. Sizes without a step of their own, such as 17, are passed directly.
  AppTextStyle size(double px) const;

  // Weights.
  AppTextStyle regular() const { return weight(400); }
  AppTextStyle medium() const { return weight(500); }
  AppTextStyle semiBold() const { return weight(600); }
  AppTextStyle bold() const { return weight(700); }
  AppTextStyle weight(int w) const;

  // Colours.
  AppTextStyle textPrimary() const;
  AppTextStyle textSecondary() const;
  AppTextStyle textTertiary() const;
  // Follows the palette's loss entry, not its danger entry.
  AppTextStyle error() const { return loss(); }
  AppTextStyle loss() const;
  // Reads gain, not the palette's success entry. The two differ before the first theme switch,
  // when gain is 0x009E72 and success is 0x00FF88.
  AppTextStyle success() const { return gain(); }
  AppTextStyle gain() const;
  AppTextStyle primary() const;
  // The fixed brand violet, the same in both themes; the theme's secondary text colour is
  // textSecondary().
  AppTextStyle secondary() const;
  AppTextStyle softGray() const;
  AppTextStyle white() const;
  AppTextStyle black() const;
  // Replaces any colour set earlier in the chain, so textPrimary().error() ends up in the loss
  // colour.
  AppTextStyle color(Color c) const;

  // Families and the rest.
  AppTextStyle poppins() const { return family("Poppins"); }
  // Spelled without a space here; installedFamily() turns it into "Space Grotesk" for the CSS.
  AppTextStyle spaceGrotesk() const { return family("SpaceGrotesk"); }
  // The generic CSS keyword, which fontFamilyCss() writes without quotes and without the Inter
  // fallback.
  AppTextStyle monospace() const { return family("monospace"); }
  AppTextStyle family(std::string name) const;
  AppTextStyle mediumHeight() const { return height(1.4); }
  AppTextStyle height(double factor) const;
  AppTextStyle letterSpacing(double px) const;
  AppTextStyle italic() const;
  // Passing false takes the setting back, which italic() has no way to do.
  AppTextStyle tabularFigures(bool on = true) const;

  // Named styles: the base, then the size, then the weight; no colour.
  static AppTextStyle text10Regular() { return AppTextStyle().text10().regular(); }
  static AppTextStyle text10Medium() { return AppTextStyle().text10().medium(); }
  static AppTextStyle text10Bold() { return AppTextStyle().text10().bold(); }
  static AppTextStyle text11Regular() { return AppTextStyle().text11().regular(); }
  static AppTextStyle text11Medium() { return AppTextStyle().text11().medium(); }
  static AppTextStyle text11SemiBold() { return AppTextStyle().text11().semiBold(); }
  static AppTextStyle text11Bold() { return AppTextStyle().text11().bold(); }
  static AppTextStyle text12Regular() { return AppTextStyle().text12().regular(); }
  static AppTextStyle text12Medium() { return AppTextStyle().text12().medium(); }
  static AppTextStyle text12SemiBold() { return AppTextStyle().text12().semiBold(); }
  static AppTextStyle text12Bold() { return AppTextStyle().text12().bold(); }
  static AppTextStyle text13Regular() { return AppTextStyle().text13().regular(); }
  static AppTextStyle text13Medium() { return AppTextStyle().text13().medium(); }
  static AppTextStyle text13SemiBold() { return AppTextStyle().text13().semiBold(); }
  static AppTextStyle text13Bold() { return AppTextStyle().text13().bold(); }
  static AppTextStyle text14Regular() { return AppTextStyle().text14().regular(); }
  static AppTextStyle text14Medium() { return AppTextStyle().text14().medium(); }
  static AppTextStyle text14SemiBold() { return AppTextStyle().text14().semiBold(); }
  static AppTextStyle text14Bold() { return AppTextStyle().text14().bold(); }
  // Size 15 has named styles for these two weights only; another weight is chained, for instance
  // AppTextStyle().text15().medium().
  static AppTextStyle text15SemiBold() { return AppTextStyle().text15().semiBold(); }
  static AppTextStyle text15Bold() { return AppTextStyle().text15().bold(); }
  static AppTextStyle text16Regular() { return AppTextStyle().text16().regular(); }
  static AppTextStyle text16Medium() { return AppTextStyle().text16().medium(); }
  static AppTextStyle text16SemiBold() { return AppTextStyle().text16().semiBold(); }
  static AppTextStyle text16Bold() { return AppTextStyle().text16().bold(); }
  static AppTextStyle text18Medium() { return AppTextStyle().text18().medium(); }
  static AppTextStyle text18SemiBold() { return AppTextStyle().text18().semiBold(); }
  static AppTextStyle text18Bold() { return AppTextStyle().text18().bold(); }
  static AppTextStyle text20SemiBold() { return AppTextStyle().text20().semiBold(); }
  static AppTextStyle text20Bold() { return AppTextStyle().text20().bold(); }
  static AppTextStyle text22Bold() { return AppTextStyle().text22().bold(); }
  // Named 25 but 24 logical pixels, as the design has it.
  static AppTextStyle text25SemiBold() { return AppTextStyle().text24().semiBold(); }
  // The same 24 pixels as text25SemiBold(), but at weight 700 instead of 600.
  static AppTextStyle text24Bold() { return AppTextStyle().text24().bold(); }
  static AppTextStyle text28Bold() { return AppTextStyle().text28().bold(); }
  static AppTextStyle text32Bold() { return AppTextStyle().text32().bold(); }

  // Compares the resulting fields, not the steps taken, so AppTextStyle().bold().text12() equals
  // text12Bold().
  bool operator==(const AppTextStyle&) const = default;

 private:
  // No modifier writes to this; each works on a copy, which is why one base style can serve
  // several chains.
  TextStyle style_;
};

}  // namespace veltaro
