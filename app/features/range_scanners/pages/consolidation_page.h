#pragma once

// The consolidation scanner (`/consolidation`): stocks coiling in a tight, quiet box. The phone
// layout shows the overview, a pinned bar of the three bands (a tap or a sideways swipe moves
// between them, each band page keeping its own scroll place), the filter chips, the cards and
// the sectors with the most coils; the desktop layout lays the same state out on the scanner
// frame with the band split, the filters, the table of the chosen band, an inspector and the
// box chart in a dialog.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/core/services/analytics_service.h"
#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/range_scanners/models/consolidation_models.h"

namespace veltaro::consolidation {

class ConsolidationPage : public FramePage<ConsolidationRow>, ScreenshotAnalyticsMixin {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  // A sideways swipe over the band pages, `dx` and `dy` its travel in px over a page `width`
  // wide: a long enough one moves to the neighbouring band.
  void swipeBands(double dx, double dy, double width);

 private:
  Gtk::Widget* phoneBands(ui::BuildContext& ctx);
  Gtk::Widget* bandPage(ui::BuildContext& ctx, const std::string& band);

  std::map<std::string, std::shared_ptr<ui::ScrollPlace>> places_;
  // The bands whose cards this build of the phone layout has shown.
  std::shared_ptr<std::set<std::string>> visited_ = std::make_shared<std::set<std::string>>();
};

// The box chart of `row` in a desktop dialog.
void showConsolidationBoxDialog(ui::BuildContext& ctx, const ConsolidationRow& row);

}  // namespace veltaro::consolidation
