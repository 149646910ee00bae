/*
 * Shows a stock's floor sheet or its bulk deals above a bottom strip; the strip writes a shared
 * index and the content watches it.
 */
#include "app/features/desk_stock/broker/widgets/floor_sheet_tab.h"

#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/desk_stock/broker/widgets/symbol_bulk_deals_view.h"
#include "app/features/stock_views/widgets/symbol_floor_sheet_view.h"

namespace veltaro {

Gtk::Widget* floorSheetTabView(ui::BuildContext& ctx, const std::string& symbol) {
  auto index = std::make_shared<ui::Observable<int>>(0);
  Gtk::Widget* content = ui::consumer(ctx, [index, symbol](ui::BuildContext& c) {
    // Only index 1 selects the bulk deals. The observable's start value and the strip's initial 0
    // have to agree, or the wrong label would be marked at opening.
    return c.watch(*index) == 1 ? symbolBulkDealsView(c, symbol) : floorsheetTabView(c, symbol);
  });
  Gtk::Widget* strip =
      bottomTabStrip({"Floorsheet", "Bulk transactions"}, 0, [index](int i) { index->set(i); });
  return ui::column({ui::expanded(content), strip});
}

}  // namespace veltaro
