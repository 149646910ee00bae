#pragma once

// The EMA/SMA crossover scanner at /ema-sma-scanner. The phone layout shows the header card, the
// sector pills, the timeframe bar, the quick scans, the custom-setup card (its sheet sets the
// kind, the periods, the direction and a price condition) and, once a scan has been asked for,
// the matches; a tapped match opens its preview with the price path, and from there the
// indicator chart or the stock. The desktop layout lays the same state out on the scanner frame
// with the timeframe, quick-scan, sector and custom-setup filters (each custom change scans at
// once), a fitted table with live changes and the reading panel with its price path. A page
// opened on a later day than its last scan hides the old matches.

#include <array>
#include <memory>

#include "app/core/services/analytics_service.h"
#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/ma_scanners/models/ema_sma_scanner_models.h"
#include "app/features/scanner_views/widgets/results_scroll.h"

namespace veltaro {

struct BIPillRowMemory;
struct DeskScanNumberRowState;
namespace ui {
struct SwitchMemory;
}  // namespace ui

class EmaSmaScannerPage : public FramePage<ema_sma_scanner::EmaStockResult>,
                          ScreenshotAnalyticsMixin {
 public:
  EmaSmaScannerPage();
  ~EmaSmaScannerPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  // A scan the person asked for; its failure is also told in an error snack bar.
  void applyFilter();
  // Scans when the periods are valid (the rail shows why not otherwise).
  void applyIfValid();
  // Brings the results section into sight when none of it shows.
  void scrollToResultsIfHidden();
  ui::Children deskFilters(ui::BuildContext& c);
  void openPreview(ui::BuildContext& ctx, const ema_sma_scanner::EmaStockResult& row);
  void openCustomSheet(ui::BuildContext& ctx);

  std::shared_ptr<BIPillRowMemory> sectorPills_;
  std::shared_ptr<DeskScanNumberRowState> periodFields_;
  // Whether each period field's text is taken as a number; a change builds the pane again.
  std::array<bool, 2> periodTaken_{true, true};
  ui::Observable<int> periodEdits_{0};
  ResultsPlace results_;
  // What the results section showed last, for its cross-fade.
  std::shared_ptr<ui::SwitchMemory> resultShell_;
  // The results' dimming while a scan runs, carried from one build of the list to the next.
  std::shared_ptr<struct CrossResultsDim> resultsDim_;
};

extern const char* const kCrossoverAboutText;

}  // namespace veltaro
