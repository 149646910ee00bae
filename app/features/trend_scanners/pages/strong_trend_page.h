#pragma once

// The strong-trend scanner at /strong-trend. The phone layout shows the sector, direction and
// proximity pills, the count line with its sort menu and one card per stock with its run
// preview; a tapped card opens the stock's sheet with the labelled run chart, the counts and
// the swing sequence. The desktop layout lays the same state out on the scanner frame: the
// direction, proximity, sector and by-sector filters, a fitted table of the active class, the
// inspector's run explanation and the run-chart dialog. Choosing the direction never asks the
// backend.

#include <memory>

#include "app/core/ui/page.h"
#include "app/features/class_scans/widgets/trend_scanner_kit.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/trend_scanners/models/strong_trend_models.h"

namespace veltaro {

struct BIPillRowMemory;

class StrongTrendPage : public FramePage<strong_trend::StrongRow> {
 public:
  StrongTrendPage();
  ~StrongTrendPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ui::Children deskFilters(ui::BuildContext& c);

  std::shared_ptr<BIPillRowMemory> sectorPills_;
  std::shared_ptr<BIPillRowMemory> proximityPills_;
  ChoiceLooks directionLooks_;
};

// The about text of the scanner.
extern const char* const kStrongTrendAboutText;

namespace strong_trend {
// The stock's sheet: the labelled run chart, the counts, the swing sequence and "Open".
void showStrongDetailSheet(ui::BuildContext& ctx, const StrongRow& row);
// The desktop dialog of the labelled run chart and its legend.
void showStrongRunDialog(ui::BuildContext& ctx, Gtk::Widget* context, const StrongRow& row);
}  // namespace strong_trend

}  // namespace veltaro
