/*
 * Forwards the tab's context, symbol and seasonality callback to technicalsTabView, so callers
 * here need not include that view's header.
 */
#include "app/features/desk_stock/widgets/hosted_tabs.h"

#include "app/core/widgets/state_views.h"
#include "app/features/desk_stock/widgets/technicals_tab_view.h"

namespace veltaro {

Gtk::Widget* technicalEdgeTabView(const ui::BuildContext& ctx, const std::string& symbol,
                                  std::function<void()> openSeasonality) {
  return technicalsTabView(ctx, symbol, std::move(openSeasonality));
}

}  // namespace veltaro
