/*
 * Turns a news item's impact rating into a colour and an icon name, then builds a small chip from
 * both, so that icon, label and background tint share one hue.
 */
#include "app/features/research/widgets/impact_badge.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

Color impactTypeColor(ImpactType type) {
  switch (type) {
    case ImpactType::positive:
      return AppColors::gain();
    case ImpactType::negative:
      return AppColors::loss();
    case ImpactType::neutral:
      // Neutral leaves the switch and shares the return below, which also gives a value outside
      // the enum a defined result.
      break;
  }
  return AppColors::textSecondary();
}

const char* impactTypeIcon(ImpactType type) {
  switch (type) {
    case ImpactType::positive:
      return "trending-up";
    case ImpactType::negative:
      return "trending-down";
    case ImpactType::neutral:
      break;
  }
  return "move-right";
}

Gtk::Widget* impactBadge(ImpactType type) {
  const Color c = impactTypeColor(type);
  return ui::box(
      ui::row({ui::icon(impactTypeIcon(type), 12, c),
               ui::text(impactTypeLabel(type), AppTextStyle().text10().semiBold().color(c))},
              {.spacing = 4}),
      BoxStyle{
          .color = c.withOpacityFactor(0.15), .radius = 10, .padding = Insets::symmetric(8, 3)});
}

}  // namespace veltaro
