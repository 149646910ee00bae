#pragma once

// The Bollinger scanner at /bollinger-scanner. The phone layout shows the live or settled rail,
// the quick scans, the crossing and sector rows, the fine-tune panel (with its custom band
// sheet) and one card per stock with its %B and bands, and a tapped card opens the stock's chart
// and band reading; the desktop layout lays the same state out on the scanner frame with the
// filter pane, a fitted table and a reading panel that draws the band path. Every filter change
// scans at once. Live results refresh silently every minute while the market is open, and a
// page opened on a later day than its last scan starts afresh.

#include <memory>
#include <optional>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/bollinger_scanner/models/bollinger_scanner_models.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/scanner_views/widgets/live_scanner_page.h"
#include "app/features/scanner_views/widgets/results_scroll.h"

namespace veltaro {

struct BIPillRowMemory;
struct DeskScanNumberRowState;

class BollingerScannerPage : public LiveFramePage<bollinger::BollingerStockResult> {
 public:
  BollingerScannerPage();
  ~BollingerScannerPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  // A visible scan; its failure is also told in an error snack bar.
  void applyFilter();
  ui::Children deskFilters(bool marketOpen);
  void openPreview(ui::BuildContext& ctx, const bollinger::BollingerStockResult& row);

  // Brings the results section into view after the next frame.
  void scrollToResultsIfHidden();

  // The phone list and its results section.
  ResultsPlace results_;
  std::shared_ptr<DeskScanNumberRowState> bandFields_;
  // Where the sector row's highlight and scroll stood, across rebuilds.
  std::shared_ptr<BIPillRowMemory> sectorPills_;
  // The result cards' opacity: faded while a scan runs.
  std::shared_ptr<ui::CarriedTween> listFade_ =
      std::make_shared<ui::CarriedTween>(180, Curve::easeInOut);
};

}  // namespace veltaro
