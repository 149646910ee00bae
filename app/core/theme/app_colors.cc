/*
 * Holds one process-wide palette and a dark flag, and answers each colour getter from that
 * palette. The palette starts as the initial set, and from then on updateForTheme() and
 * resetForTesting() overwrite both together, so the flag and the colours agree. Getters return
 * copies, so a colour read before a switch keeps its old value until the caller reads again.
 */
#include "app/core/theme/app_colors.h"

namespace veltaro {

Palette Palette::dark() {
  // Designated initialisers have to follow the order of the members in Palette. A colour left out
  // would still be valid code: it would become opaque black, Color's default.
  return Palette{
      .background = Color::hex(0x030712),
      .surface = Color::hex(0x0A1220),
      .card = Color::hex(0x111827),
      .textPrimary = Color::hex(0xE6F0FF),
      .textSecondary = Color::hex(0x9FB2C7),
      .textTertiary = Color::hex(0x6E8094),
      .border = Color::hex(0x1B2A3C),
      .divider = Color::hex(0x1B2A3C),
      .gain = Color::hex(0x00FF88),
      .loss = Color::hex(0xFF5A5A),
      .appBarBackground = Color::hex(0x030712),
      .container = Color::hex(0x030712),
      .accent = Color::hex(0x00D1FF),
      .info = Color::hex(0x60A5FA),
      .success = Color::hex(0x00FF88),
      .danger = Color::hex(0xFF5A5A),
      .muted = Color::hex(0x0D1626),
      .iconColor = Color::hex(0xF5F6FB),
      .serviceIconFgNepse = Color::hex(0x60A5FA),
  };
}

Palette Palette::light() {
  return Palette{
      .background = Color::hex(0xFFFFFF),
      .surface = Color::hex(0xFFFFFF),
      .card = Color::hex(0xF5F6FB),
      .textPrimary = Color::hex(0x0F172A),
      .textSecondary = Color::hex(0x334155),
      .textTertiary = Color::hex(0x64748B),
      .border = Color::hex(0xE2E8F0),
      .divider = Color::hex(0xE5EDF7),
      .gain = Color::hex(0x22C55E),
      .loss = Color::hex(0xEF4444),
      .appBarBackground = Color::hex(0xECF3FF),
      .container = Color::hex(0xF1F5F9),
      .accent = Color::hex(0x0891B2),
      .info = Color::hex(0x3B82F6),
      .success = Color::hex(0x22C55E),
      .danger = Color::hex(0xEF4444),
      .muted = Color::hex(0xF6F8FC),
      .iconColor = Color::hex(0x1F241F),
      .serviceIconFgNepse = Color::hex(0x2563EB),
  };
}

Palette Palette::initial() {
  // Starts from dark() and moves gain to 0x009E72 and container to 0x0A1220, so a first
  // updateForTheme(true) still changes those two colours, to 0x00FF88 and 0x030712.
  Palette p = dark();
  p.gain = kBrandGreen;
  p.success = Color::hex(0x00FF88);
  p.container = Color::hex(0x0A1220);
  return p;
}

namespace {
Palette& palette() {
  // A function-local static is built on first use, so a getter called while other globals are
  // still being set up finds a finished palette.
  static Palette p = Palette::initial();
  return p;
}
bool& darkFlag() {
  static bool d = true;
  return d;
}
}  // namespace

Color AppColors::background() {
  return palette().background;
}
Color AppColors::surface() {
  return palette().surface;
}
Color AppColors::card() {
  return palette().card;
}
Color AppColors::textPrimary() {
  return palette().textPrimary;
}
Color AppColors::textSecondary() {
  return palette().textSecondary;
}
Color AppColors::textTertiary() {
  return palette().textTertiary;
}
Color AppColors::border() {
  return palette().border;
}
Color AppColors::divider() {
  return palette().divider;
}
Color AppColors::gain() {
  return palette().gain;
}
Color AppColors::loss() {
  return palette().loss;
}
Color AppColors::appBarBackground() {
  return palette().appBarBackground;
}
Color AppColors::container() {
  return palette().container;
}
Color AppColors::accent() {
  return palette().accent;
}
Color AppColors::info() {
  return palette().info;
}
Color AppColors::success() {
  return palette().success;
}
Color AppColors::danger() {
  return palette().danger;
}
Color AppColors::muted() {
  return palette().muted;
}
Color AppColors::iconColor() {
  return palette().iconColor;
}
Color AppColors::serviceIconFgNepse() {
  return palette().serviceIconFgNepse;
}

void AppColors::updateForTheme(bool isDark) {
  palette() = isDark ? Palette::dark() : Palette::light();
  darkFlag() = isDark;
}

bool AppColors::isDark() {
  return darkFlag();
}
// Refers to the live palette: its values change in place at the next switch, so copy it to keep a
// snapshot.
const Palette& AppColors::current() {
  return palette();
}

// Not the same as updateForTheme(true), which would leave gain and container at the values of
// dark().
void AppColors::resetForTesting() {
  palette() = Palette::initial();
  darkFlag() = true;
}

}  // namespace veltaro
