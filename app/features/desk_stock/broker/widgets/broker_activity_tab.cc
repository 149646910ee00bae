/*
 * Shows one of three broker sub-views of a stock above a strip of labels. A tap on the strip
 * writes its index into a shared observable, and the region above, which watches it, builds the
 * matching sub-view in its own context.
 */
#include "app/features/desk_stock/broker/widgets/broker_activity_tab.h"

#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"
#include "app/features/desk_stock/broker/widgets/acc_dict_view.h"
#include "app/features/desk_stock/broker/widgets/dominance_view.h"
#include "app/features/desk_stock/broker/widgets/top_brokers_view.h"

namespace veltaro {

Gtk::Widget* brokerAnalysisTabView(ui::BuildContext& ctx, const std::string& symbol) {
  auto index = std::make_shared<ui::Observable<int>>(0);
  Gtk::Widget* content = ui::consumer(ctx, [index, symbol](ui::BuildContext& c) {
    switch (c.watch(*index)) {
      case 1:
        return accDictTabView(c, symbol);
      case 2:
        return brokerDominanceTabView(c, symbol);
      default:
        return topBrokersTabView(c, symbol);
    }
  });
  // Label order must match the switch cases: tapping "Dominance" sends 2, which builds
  // brokerDominanceTabView. The 0 agrees with the observable's starting value.
  Gtk::Widget* strip = bottomTabStrip({"Top Brokers", "Acc.@ Dict", "Dominance"}, 0,
                                      [index](int i) { index->set(i); });
  return ui::column({ui::expanded(content), strip});
}

}  // namespace veltaro
