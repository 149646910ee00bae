/*
 * Builds a bordered card around a child, and a label stacked over a value, from the shared
 * builders with scaled sizes.
 */
#include "app/core/widgets/smc_panel.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

// A padding that is given is used as it stands; only the default of 12 is scaled here.
Gtk::Widget* SmcPanel::build() const {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = Corners(scaled(16)),
                                 .padding = padding.value_or(Insets::all(scaled(12))),
                                 .border = Border{1, AppColors::border()}});
}

// Each text is held to one line, whatever its length.
Gtk::Widget* SmcMiniStat::build() const {
  return ui::column(
      {ui::text(label, AppTextStyle::text10Medium().color(AppColors::textTertiary()),
                {.maxLines = 1}),
       ui::gap(scaledPx(2)),
       ui::text(value,
                AppTextStyle::text12SemiBold().color(color.value_or(AppColors::textPrimary())),
                {.maxLines = 1})},
      {.cross = ui::CrossAxis::start});
}

}  // namespace veltaro
