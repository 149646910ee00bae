/*
 * Builds each modified text style by copying the current TextStyle, setting one field and wrapping
 * the copy, so the style it was called on stays unchanged. The named colour steps all go through
 * color(); some take their value from AppColors, the rest from fixed constants.
 */
#include "app/core/theme/app_text_style.h"

#include "app/core/theme/app_colors.h"

namespace veltaro {

AppTextStyle::AppTextStyle() {
  // Set explicitly, so a style built from here names its own typeface instead of inheriting one; a
  // TextStyle wrapped directly may leave it unset.
  style_.family = "Inter";
}

AppTextStyle AppTextStyle::size(double px) const {
  TextStyle s = style_;
  s.size = px;
  return AppTextStyle(std::move(s));
}

AppTextStyle AppTextStyle::weight(int w) const {
  TextStyle s = style_;
  s.weight = w;
  return AppTextStyle(std::move(s));
}

AppTextStyle AppTextStyle::color(Color c) const {
  TextStyle s = style_;
  s.color = c;
  return AppTextStyle(std::move(s));
}

AppTextStyle AppTextStyle::textPrimary() const {
  // The colour is copied now, so a style kept across a theme switch holds the old one until it is
  // built again.
  return color(AppColors::textPrimary());
}
AppTextStyle AppTextStyle::textSecondary() const {
  return color(AppColors::textSecondary());
}
AppTextStyle AppTextStyle::textTertiary() const {
  return color(AppColors::textTertiary());
}
AppTextStyle AppTextStyle::loss() const {
  return color(AppColors::loss());
}
AppTextStyle AppTextStyle::gain() const {
  return color(AppColors::gain());
}
AppTextStyle AppTextStyle::primary() const {
  return color(kBrandGreen);
}
AppTextStyle AppTextStyle::secondary() const {
  return color(kBrandViolet);
}
AppTextStyle AppTextStyle::softGray() const {
  return color(kSoftGray);
}
AppTextStyle AppTextStyle::white() const {
  return color(Color::hex(0xFFFFFF));
}
AppTextStyle AppTextStyle::black() const {
  return color(Color::hex(0x000000));
}

AppTextStyle AppTextStyle::family(std::string name) const {
  TextStyle s = style_;
  s.family = std::move(name);
  return AppTextStyle(std::move(s));
}

AppTextStyle AppTextStyle::height(double factor) const {
  TextStyle s = style_;
  // Carried in the value only: textDeclarations() writes no CSS for it, so styles that differ just
  // in height share one class.
  s.height = factor;
  return AppTextStyle(std::move(s));
}

AppTextStyle AppTextStyle::letterSpacing(double px) const {
  TextStyle s = style_;
  s.letterSpacing = px;
  return AppTextStyle(std::move(s));
}

AppTextStyle AppTextStyle::italic() const {
  TextStyle s = style_;
  s.italic = true;
  return AppTextStyle(std::move(s));
}

AppTextStyle AppTextStyle::tabularFigures(bool on) const {
  TextStyle s = style_;
  s.tabularFigures = on;
  return AppTextStyle(std::move(s));
}

}  // namespace veltaro
