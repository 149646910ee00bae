#pragma once

// The desktop layout of the market heatmap: the whole market (or its top stocks by turnover) as
// a sector treemap, the breadth of what is shown and the sector filter in the side pane, and,
// from 1490 px, the inspector of the selected stock.

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/pointer_hold.h"
#include "app/features/desk_market/kit/desk_treemap_rules.h"
#include "app/features/desk_market/widgets/desk_treemap.h"
#include "app/features/stock/repositories/stock_repository.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

class DeskMarketHeatmapPage {
 public:
  DeskMarketHeatmapPage();
  ~DeskMarketHeatmapPage();
  DeskMarketHeatmapPage(const DeskMarketHeatmapPage&) = delete;
  DeskMarketHeatmapPage& operator=(const DeskMarketHeatmapPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);

 private:
  // The groups of the stock list watched by `c` for the chosen scope (none without data),
  // worked out once per list and scope.
  const std::vector<HeatmapGroup>* groups(ui::BuildContext& c);
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);

  ui::Observable<DeskHeatmapScope> scope_{DeskHeatmapScope::top50};
  ui::Observable<std::optional<std::string>> sector_;
  ui::Observable<std::optional<std::string>> selected_;
  ui::Observable<bool> wide_{false};
  std::shared_ptr<DeskTreemapMemory> memory_;
  StockListPtr groupsOf_;
  DeskHeatmapScope groupsScope_ = DeskHeatmapScope::top50;
  std::vector<HeatmapGroup> groups_;  // made here when the list came without them
  const std::vector<HeatmapGroup>* shownGroups_ = nullptr;  // groups_ or the list's own
  StockIndex stocks_;
  // The side pane's sectors keep their order while the pointer rests on them.
  PointerHold sectorHold_;
  Lifetime lifetime_;
};

}  // namespace veltaro
