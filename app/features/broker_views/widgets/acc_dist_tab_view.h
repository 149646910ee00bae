#pragma once

// One side of the accumulation/distribution list as a tab: the list's loading, error and empty
// states, and this side's rows in the wide sortable table, paging on near its end. The
// market-wide screen and a stock's broker activity show the same two views, each over its own
// list and its own query.

#include <functional>
#include <memory>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/features/broker_views/widgets/acc_dist_table_view.h"
#include "app/features/brokers/notifiers/acc_dist_notifier.h"

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

struct AccDistTabView {
  const NotifierProvider<AccDistNotifier>* list = nullptr;
  // This side's rows of the list, read in the view's build; none: every row of the side. The
  // market screen narrows them to the chosen sub-index.
  std::function<std::vector<AccDistEntry>(ui::BuildContext&, const AccDistState&)> rows;
  // Whether pages still to come are shown as pending, read in the view's build; none: always
  // (the market screen shows none while a sub-index is chosen).
  std::function<bool(ui::BuildContext&)> pagesShown;
  // Whether a trading day is chosen, read in the view's build: an empty list then tells that the
  // exchange did not trade that day.
  std::function<bool(ui::BuildContext&)> dated;
  // The sort and the table's place, kept by the caller across rebuilds; a new query resets them.
  ui::Observable<AccDistSortChoice>* sort = nullptr;
  std::shared_ptr<AccDistTableMemory> memory;
  std::function<void()> onRetry;  // runs the caller's query for this side again
};

Gtk::Widget* accumulationTabView(ui::BuildContext& ctx, const AccDistTabView& view);
Gtk::Widget* distributionTabView(ui::BuildContext& ctx, const AccDistTabView& view);

}  // namespace veltaro
