#pragma once

// The phone sector heatmap of `/sector-heatmap`: the main indices and the sector sub-indices as
// cards tinted by the day's move, in the order picked in the sort row; a sector card opens the
// sector's stocks. The desktop layout is `DeskSectorHeatmapPage`. A live push changes the cards'
// figures in place, so the scroll and the chosen order stay; while the pointer rests on the cards
// they keep their order.

#include <memory>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/market/notifiers/live_nepse_sector.h"
#include "app/features/market/widgets/market_page_parts.h"

namespace veltaro {

class DeskSectorHeatmapPage;

class SectorHeatmapPage : public ui::Page {
 public:
  SectorHeatmapPage();
  ~SectorHeatmapPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  // The order picked; a new visit starts at the biggest rise.
  ui::Observable<SectorSortOption> sort_{SectorSortOption::changeHighest};
  // The cards' order while the pointer rests on them.
  MarketListHold hold_;
  std::unique_ptr<DeskSectorHeatmapPage> desk_;
};

}  // namespace veltaro
