/*
 * Builds the operator's menu from adminConsoleSections: a heading for each section, followed by a
 * card for each of its tiles. A tap on a card pushes the tile's path on the router, and the page
 * keeps no state of its own.
 */
#include "app/features/admin/pages/admin_dashboard_page.h"

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/admin/models/admin_console.h"

namespace veltaro {

namespace {

// The tile's accent colours the icon at full strength and its background at a 0.12 opacity factor,
// so one value per tile sets both.
Gtk::Widget* tileCard(const AdminConsoleTile& tile) {
  const Color accent = Color::hex(tile.accent);
  // Copied for the tap handler, which runs long after the tile reference has ended.
  const std::string path = tile.path;
  return ui::card(
      ui::row({ui::box(ui::icon(tile.icon, 22, accent),
                       BoxStyle{.color = accent.withOpacityFactor(0.12),
                                .radius = 10,
                                .padding = Insets::all(10)}),
               ui::expanded(ui::column(
                   {ui::text(tile.title, AppTextStyle::text15SemiBold().textPrimary()),
                    ui::text(tile.subtitle, AppTextStyle::text12Regular().textSecondary(),
                             {.maxLines = 1})},
                   {.spacing = 2})),
               ui::icon("chevron-right", 18, AppColors::textTertiary())},
              {.spacing = 14}),
      {.radius = 12,
       .color = AppColors::card(),
       .padding = Insets::all(14),
       .border = Border{1, AppColors::border()},
       .onTap = [path] { router().push(path); }});
}

}  // namespace

Gtk::Widget* AdminDashboardPage::buildPhone(ui::BuildContext& /*ctx*/) {
  ui::Children parts;
  for (const auto& section : adminConsoleSections()) {
    // The list is still empty at the first heading, which therefore gets 4 where later ones get 16
    // to set their section apart.
    parts.push_back(ui::padding(
        ui::text(section.heading, AppTextStyle::text14SemiBold().color(AppColors::textSecondary())),
        Insets::only(parts.empty() ? 4 : 16, 4, 4, 4)));
    for (const auto& tile : section.tiles) parts.push_back(tileCard(tile));
  }
  return ui::box(ui::column({customAppBar({.title = "Admin Panel"}),
                             ui::expanded(ui::scroll(ui::padding(ui::column(parts, {.spacing = 10}),
                                                                 Insets::only(8, 16, 24, 16))))}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
