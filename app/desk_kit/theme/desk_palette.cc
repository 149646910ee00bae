/*
 * Supplies the desktop kit's colours for the dark and light themes, and builds shadows and box
 * styles from them. Two constant palettes hold the base colours; `of` picks one by the app's
 * current theme, and the derived tints are worked out on each call from the palette's own fields
 * and `isDark`. Changes in value go through deskChangeSide, so the strong and the soft colour of
 * one value agree.
 */
#include "app/desk_kit/theme/desk_palette.h"

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

namespace {

// `hover` and `pressed` are mostly transparent, white here and dark blue in the light palette, so
// they tint whatever surface lies under them instead of replacing it.
const DeskPalette kDark{
    .isDark = true,
    .canvas = Color::argb(0xFF030712),
    .surface = Color::argb(0xFF0A1220),
    .surfaceAlt = Color::argb(0xFF111827),
    .sunken = Color::argb(0xFF070F1C),
    .border = Color::argb(0xFF172536),
    .borderStrong = Color::argb(0xFF26384E),
    .hover = Color::argb(0x0FFFFFFF),
    .pressed = Color::argb(0x1AFFFFFF),
    .text = Color::argb(0xFFE6F0FF),
    .textSecondary = Color::argb(0xFF9FB2C7),
    .textMuted = Color::argb(0xFF6E8094),
    .gain = Color::argb(0xFF00FF88),
    .loss = Color::argb(0xFFFF5A5A),
    .neutral = Color::argb(0xFF8A9BB0),
    .accent = Color::argb(0xFF00D1FF),
    .info = Color::argb(0xFF60A5FA),
    .warning = Color::argb(0xFFFBBF24),
    .purple = Color::argb(0xFFC084FC),
};

const DeskPalette kLight{
    .isDark = false,
    .canvas = Color::argb(0xFFF4F6FA),
    .surface = Color::argb(0xFFFFFFFF),
    .surfaceAlt = Color::argb(0xFFF7F9FC),
    .sunken = Color::argb(0xFFECEFF4),
    .border = Color::argb(0xFFE2E8F0),
    .borderStrong = Color::argb(0xFFCBD5E1),
    .hover = Color::argb(0x0A0F172A),
    .pressed = Color::argb(0x140F172A),
    .text = Color::argb(0xFF0F172A),
    .textSecondary = Color::argb(0xFF334155),
    .textMuted = Color::argb(0xFF5B6B80),
    .gain = Color::argb(0xFF15803D),
    .loss = Color::argb(0xFFDC2626),
    .neutral = Color::argb(0xFF64748B),
    .accent = Color::argb(0xFF0891B2),
    .info = Color::argb(0xFF2563EB),
    .warning = Color::argb(0xFFB45309),
    .purple = Color::argb(0xFF9333EA),
};

}  // namespace

const DeskPalette& DeskPalette::dark() {
  return kDark;
}
const DeskPalette& DeskPalette::light() {
  return kLight;
}
const DeskPalette& DeskPalette::of() {
  // The theme is read on each call; a reference kept across a theme switch still points to the
  // earlier palette.
  return of(AppColors::isDark());
}

Color DeskPalette::selected() const {
  return brandGreen.withOpacityFactor(isDark ? 0.16 : 0.10);
}
Color DeskPalette::gainSoft() const {
  return gain.withOpacityFactor(isDark ? 0.14 : 0.12);
}
Color DeskPalette::lossSoft() const {
  return loss.withOpacityFactor(isDark ? 0.14 : 0.10);
}

int deskChangeSide(std::optional<double> value) {
  // The value is taken as it is, without rounding to shown decimals: 0.001 already gives 1.
  if (!value || *value == 0) return 0;
  return *value > 0 ? 1 : -1;
}

Color DeskPalette::change(std::optional<double> value) const {
  const int side = deskChangeSide(value);
  return side == 0 ? neutral : side > 0 ? gain : loss;
}

Color DeskPalette::changeSoft(std::optional<double> value) const {
  const int side = deskChangeSide(value);
  // The neutral tint has the same opacity in both themes, while the gain and loss tints are a
  // little stronger on dark.
  return side == 0 ? neutral.withOpacityFactor(0.12) : side > 0 ? gainSoft() : lossSoft();
}

Color DeskPalette::fromApp(Color c) const {
  // Maps the app's several greens, reds, ambers and blues to this palette's one shade of each. The
  // groups are tried from top to bottom and the first match wins; a colour in none of them comes
  // back unchanged.
  if (c == Color::hex(0x00FF88) || c == AppColors::success() || c == Color::hex(0x22C55E) ||
      c == Color::hex(0x16A34A)) {
    return gain;
  }
  if (c == Color::hex(0xFF5A5A) || c == Color::hex(0xEF4444) || c == AppColors::loss() ||
      c == AppColors::danger()) {
    return loss;
  }
  if (c == Color::hex(0xC98F0A) || c == Color::hex(0xFC980A) || c == Color::hex(0xF59E0B)) {
    return warning;
  }
  if (c == Color::hex(0x60A5FA) || c == Color::hex(0x3B82F6) || c == AppColors::info()) {
    return info;
  }
  return c;
}

Color DeskPalette::deepBrandGreen() const {
  return isDark ? brandGreen : Color::hex(0x007A58);
}
Color DeskPalette::neutralFill() const {
  // Partly transparent like the hover colours, so one value works on each surface of its theme.
  return Color::argb(isDark ? 0x14FFFFFF : 0x0D0F172A);
}
Color DeskPalette::neutralHover() const {
  return Color::argb(isDark ? 0x1FFFFFFF : 0x170F172A);
}
Color DeskPalette::hairline() const {
  return Color::argb(isDark ? 0x14FFFFFF : 0x140F172A);
}
Color DeskPalette::raisedSurface() const {
  return Color::argb(isDark ? 0xFF1C2738 : 0xFFFFFFFF);
}

std::vector<Shadow> Desk::shadow(const DeskPalette& palette, double s) {
  std::vector<Shadow> out;
  // `s` scales the opacity, offset and blur together: 2 on dark gives opacity 0.7, offset 4 and
  // blur 24.
  out.push_back(Shadow{.color = Color{0x000000, (palette.isDark ? 0.35 : 0.06) * s},
                       .dx = 0,
                       .dy = 2 * s,
                       .blur = 12 * s});
  if (!palette.isDark) {
    // A thin second layer for the light theme. Here `s` scales just the opacity; its offset and
    // blur stay fixed. With `s` at 0 both layers are still listed, fully transparent.
    out.push_back(Shadow{.color = Color{0x000000, 0.04 * s}, .dx = 0, .dy = 0.5, .blur = 1});
  }
  return out;
}

BoxStyle Desk::surface(Color fill, const Shape& shape, Insets padding,
                       std::vector<Shadow> shadows) {
  // Corner radius and border both come from `shape`, so the outline follows the same corners as
  // the fill. `shadows` is the function's own copy and is moved into the style.
  return BoxStyle{.color = fill,
                  .radius = shape.radius,
                  .padding = padding,
                  .border = shape.side,
                  .shadows = std::move(shadows)};
}

}  // namespace veltaro
