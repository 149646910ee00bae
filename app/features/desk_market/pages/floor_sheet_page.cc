/*
 * Serves the whole market's floor sheet in two layouts: the phone one is put together from shared
 * widgets on every build, while the desktop one comes from a page object that this page owns and
 * keeps between builds.
 */
#include "app/features/desk_market/pages/floor_sheet_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/desk_market/pages/desk_floor_sheet_page.h"
#include "app/features/stock_views/widgets/symbol_floor_sheet_view.h"

namespace veltaro {

FloorSheetPage::FloorSheetPage() = default;
FloorSheetPage::~FloorSheetPage() = default;

Gtk::Widget* FloorSheetPage::buildDesktop(ui::BuildContext& ctx) {
  // Made by the first desktop build and reused by later ones.
  if (!desk_) desk_ = std::make_unique<DeskFloorSheetPage>();
  return desk_->build(ctx);
}

Gtk::Widget* FloorSheetPage::buildPhone(ui::BuildContext& ctx) {
  // Without a symbol the floor sheet is the whole market's.
  return ui::box(ui::column({customAppBar({.title = "Floor Sheet"}),
                             ui::expanded(floorsheetTabView(ctx, ""))}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
