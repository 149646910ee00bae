/*
 * Turns a palette and fixed numbers into text styles, each named style being one call to base().
 * Nothing is cached: a style carries the colours of the palette passed in, so it has to be asked
 * for again after a theme switch. The text styles fix their colour, while the number styles let
 * the caller replace it.
 */
#include "app/desk_kit/theme/desk_text.h"

namespace veltaro {

AppTextStyle DeskText::base(int weight, Color color, double size, double height,
                            DeskTextOptions o) {
  AppTextStyle s = AppTextStyle().size(size).weight(weight).color(color).height(height);
  // Set only when given, so the style otherwise keeps its own letter spacing; a given 0 still
  // counts, because presence is tested, not value.
  if (o.spacing) s = s.letterSpacing(*o.spacing);
  if (o.tabular) s = s.tabularFigures();
  return s;
}

AppTextStyle DeskText::display(const DeskPalette& p) {
  return base(700, p.text, 26, 1.15, {.spacing = -0.4});
}
AppTextStyle DeskText::h1(const DeskPalette& p) {
  return base(700, p.text, 20, 1.2, {.spacing = -0.2});
}
AppTextStyle DeskText::h2(const DeskPalette& p) {
  return base(600, p.text, 15, 1.25);
}
AppTextStyle DeskText::title(const DeskPalette& p) {
  return base(600, p.text, 13.5, 1.25);
}
AppTextStyle DeskText::body(const DeskPalette& p) {
  return base(400, p.text, 13, 1.4);
}
AppTextStyle DeskText::bodyMuted(const DeskPalette& p) {
  return base(400, p.textSecondary, 13, 1.4);
}
AppTextStyle DeskText::label(const DeskPalette& p) {
  return base(500, p.textSecondary, 12, 1.3);
}
AppTextStyle DeskText::caption(const DeskPalette& p) {
  return base(500, p.textMuted, 11, 1.3);
}
AppTextStyle DeskText::overline(const DeskPalette& p) {
  return base(500, p.textMuted, 11.5, 1.2);
}
AppTextStyle DeskText::number(const DeskPalette& p, std::optional<Color> color) {
  return base(600, color.value_or(p.text), 13, 1.25, {.tabular = true});
}
AppTextStyle DeskText::numberSmall(const DeskPalette& p, std::optional<Color> color) {
  return base(500, color.value_or(p.textSecondary), 12, 1.25, {.tabular = true});
}
AppTextStyle DeskText::numberLarge(const DeskPalette& p, std::optional<Color> color) {
  // Designated initialisers must follow the field order of DeskTextOptions, so spacing comes
  // before tabular.
  return base(700, color.value_or(p.text), 22, 1.15, {.spacing = -0.3, .tabular = true});
}
AppTextStyle DeskText::numberHero(const DeskPalette& p, std::optional<Color> color) {
  return base(700, color.value_or(p.text), 30, 1.1, {.spacing = -0.6, .tabular = true});
}

}  // namespace veltaro
