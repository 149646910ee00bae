#pragma once

// The trendline breakout tool at /trendline-breakout: the trendline kind of the breakout
// scanner on a page of its own. On the phone: four signal tabs with their counts, the sector
// pills, "Broke within", "Sort by" and the direction, the trading-day chip and one card per
// stock with a schematic of the break, each opening its detail sheet. On the desktop the same
// state on the scanner frame: the choices in the filter pane, the stocks in a table whose
// columns fit its width, and the selected stock's line in the inspector. The page keeps no
// data: the query and results live in the trendline member of `dowProvider`.

#include <memory>

#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/signals/models/dow_signal.h"

namespace veltaro {

struct BIPillRowMemory;
struct TrendlineTabLooks;

class TrendlineBreakoutPage : public ui::Page {
 public:
  TrendlineBreakoutPage();
  ~TrendlineBreakoutPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
  std::shared_ptr<BIPillRowMemory> sectorPills_;
  std::shared_ptr<TrendlineTabLooks> tabLooks_;
  DeskScannerFrame<DowRow> frame_;
};

}  // namespace veltaro
