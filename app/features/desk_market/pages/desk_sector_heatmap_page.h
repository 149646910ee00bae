#pragma once

// The desktop layout of the sector heatmap: every market index and sector sub-index as a tile
// tinted by the day's change, in "Main indices" and "Sub indices", in the order picked in the
// side pane, with the sectors' breadth. A sector tile opens the sector's stocks.

#include <gtkmm/widget.h>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/features/market/notifiers/live_nepse_sector.h"

namespace veltaro {

class DeskSectorHeatmapPage {
 public:
  DeskSectorHeatmapPage() = default;
  DeskSectorHeatmapPage(const DeskSectorHeatmapPage&) = delete;
  DeskSectorHeatmapPage& operator=(const DeskSectorHeatmapPage&) = delete;

  Gtk::Widget* build(ui::BuildContext& ctx);
  // Reloads the index and sector lists.
  void retry();

 private:
  Gtk::Widget* side(ui::BuildContext& ctx);
  Gtk::Widget* body(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
  ui::Observable<SectorSortOption> sort_{SectorSortOption::changeHighest};
  ui::Observable<int> width_{0};
  Lifetime lifetime_;
};

}  // namespace veltaro
