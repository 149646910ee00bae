#pragma once

// The desktop text styles: the app's base style (Inter) with a size, weight, palette colour,
// line height and, for figures, tabular digits so that columns of numbers line up.

#include <optional>

#include "app/core/theme/app_text_style.h"
#include "app/desk_kit/theme/desk_palette.h"

namespace veltaro {

struct DeskTextOptions {
  std::optional<double> spacing;  // letter spacing, logical pixels
  bool tabular = false;           // tabular figures
};

class DeskText {
 public:
  static AppTextStyle display(const DeskPalette& p);
  static AppTextStyle h1(const DeskPalette& p);
  static AppTextStyle h2(const DeskPalette& p);
  static AppTextStyle title(const DeskPalette& p);
  static AppTextStyle headline(const DeskPalette& p) { return title(p); }
  static AppTextStyle body(const DeskPalette& p);
  static AppTextStyle bodyMuted(const DeskPalette& p);
  static AppTextStyle label(const DeskPalette& p);
  static AppTextStyle caption(const DeskPalette& p);
  static AppTextStyle overline(const DeskPalette& p);
  // Figures; `color` replaces the default colour.
  static AppTextStyle number(const DeskPalette& p, std::optional<Color> color = std::nullopt);
  static AppTextStyle numberSmall(const DeskPalette& p, std::optional<Color> color = std::nullopt);
  static AppTextStyle numberLarge(const DeskPalette& p, std::optional<Color> color = std::nullopt);
  static AppTextStyle numberHero(const DeskPalette& p, std::optional<Color> color = std::nullopt);

  // The one builder behind every style, for the kit's one-off styles.
  static AppTextStyle base(int weight, Color color, double size, double height,
                           DeskTextOptions options = {});
};

}  // namespace veltaro
