#pragma once

// The desktop accumulation/distribution tool: the screen's filters in the side pane, the
// brokers that accumulated or distributed in a sortable table whose columns follow its width,
// paged 200 px before the end or by "Load more", and the picked row's stock with the broker's
// trades in the inspector. The screen rebuilds it with the query; the rows and their paging are
// the screen's list (`accDistProvider` of the market), which this view asks for again whenever
// the query changes.

#include <gtkmm/widget.h>

#include <memory>

#include "app/core/ui/consumer.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/brokers/models/desk_handovers.h"

namespace veltaro {

// The table's columns for `width` pixels: the stock (left out in a table of one stock's
// brokers), the broker, the side's quantity and amount, and as the width allows the share kept,
// the average price and the bought and sold figures.
std::vector<DeskColumn<AccDistEntry>> deskAccDistTableColumns(double width, bool distribution,
                                                               bool withStock = true);

class DeskAccDistView {
 public:
  DeskAccDistView();
  ~DeskAccDistView();
  DeskAccDistView(const DeskAccDistView&) = delete;
  DeskAccDistView& operator=(const DeskAccDistView&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx, const DeskAccDistTool& tool);

  struct State;

 private:
  std::shared_ptr<State> s_;
};

}  // namespace veltaro
