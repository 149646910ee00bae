#include "app/features/signals/widgets/season_badges.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

namespace {
constexpr Color kAmber = Color::hex(0xF59E0B);
}  // namespace

Color reliabilityColor(SeasonalReliability r) {
  switch (r) {
    case SeasonalReliability::strong:
      return kBrandGreen;
    case SeasonalReliability::moderate:
      return kAmber;
    default:
      return AppColors::textTertiary();
  }
}

std::string reliabilityIcon(SeasonalReliability r) {
  switch (r) {
    case SeasonalReliability::strong:
      return "shield-check";
    case SeasonalReliability::moderate:
      return "shield";
    case SeasonalReliability::weak:
      return "shield-alert";
    default:
      return "shield-off";
  }
}

Gtk::Widget* seasonReliabilityBadge(SeasonalReliability r, std::int64_t years) {
  const Color c = reliabilityColor(r);
  return ui::box(ui::row({ui::icon(reliabilityIcon(r), 12, c),
                          ui::text(reliabilityName(r) + " \u00b7 " + std::to_string(years) + "y",
                                   AppTextStyle().size(10).bold().color(c))},
                         {.spacing = 4}),
                 BoxStyle{.color = c.withOpacityFactor(0.12),
                          .radius = 6,
                          .padding = Insets::symmetric(8, 3),
                          .border = Border{1, c.withOpacityFactor(0.35)}});
}

Gtk::Widget* seasonNotePill(const std::string& text, const std::string& icon, Color color) {
  return ui::box(ui::row({ui::icon(icon, 10, color),
                          ui::text(text, AppTextStyle().size(10).medium().color(color))},
                         {.spacing = 4}),
                 BoxStyle{.color = color.withOpacityFactor(0.12),
                          .radius = 6,
                          .padding = Insets::symmetric(7, 3),
                          .border = Border{1, color.withOpacityFactor(0.3)}});
}

}  // namespace veltaro
