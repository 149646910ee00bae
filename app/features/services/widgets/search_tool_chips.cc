#include "app/features/services/widgets/search_tool_chips.h"

#include <memory>
#include <string>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/services/utils/search_services.h"
#include "app/features/tool_catalogue/widgets/service_icons.h"

namespace veltaro {

namespace {

// The tools offered under the results, over the bottom of the body; nothing without tools.
Gtk::Widget* serviceChipsBar(const ServiceList& services) {
  if (services.empty()) return nullptr;
  ui::Children chips;
  for (const ServiceItem* item : services) {
    auto* chip = ui::row(
        {serviceGlyphIcon(*item, kBrandGreen, 14), ui::gap(6),
         ui::text(item->title, AppTextStyle::text12Medium().textPrimary(), {.maxLines = 1})});
    chips.push_back(
        ui::tap(chip, [item] { item->onTap()(); },
                {.style = InteractiveStyle{.box = {.color = AppColors::container(),
                                                   .radius = 16,
                                                   .padding = Insets::symmetric(12, 7)}},
                 .name = "service-chip:" + item->title}));
  }
  auto* heading = ui::row({ui::icon("layout-grid", 14, AppColors::textSecondary()), ui::gap(6),
                           ui::text("Services", AppTextStyle::text12SemiBold().textSecondary())});
  auto* bar = ui::box(ui::column({heading, ui::gap(8),
                                  ui::center(ui::wrap(chips, {.spacing = 8, .runSpacing = 8}))}),
                      BoxStyle{.color = AppColors::card(),
                               .radius = 14,
                               .padding = Insets::all(12),
                               .border = Border{1, AppColors::border()}});
  return ui::padding(bar, Insets::only(0, 12, 16, 12));
}

}  // namespace

void installSearchScreenTools() {
  setSearchToolsMaker([](bool fromHome) -> SearchToolsBar {
    auto randomServices = std::make_shared<const ServiceList>(randomSearchServices());
    return [fromHome, randomServices](const std::string& query) {
      return serviceChipsBar(searchScreenServices(fromHome, query, *randomServices));
    };
  });
}

}  // namespace veltaro
