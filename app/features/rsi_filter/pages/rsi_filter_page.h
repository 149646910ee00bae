#pragma once

// The RSI filter at /rsi-filter. The phone layout stacks the timeframe rail, a settled scan's
// zone gauge, the zone tiles, the crossing, sector and sort rows and the advanced trigger over
// the result cards, and a tapped card opens the stock's preview with its live figures and RSI
// path; the desktop layout lays the same state out on the scanner frame
// with the filter pane, a fitted table and an inspector. Both read rsiFilterProvider; live
// results refresh silently every minute while the market is open. On the phone the gauge sweeps
// to a new zone, a selected zone tile grows a little, the cards fade while a scan runs and the
// results area cross-fades between its cases; the preview sheet is dragged between 40 % and
// 92 % and settles at 40, 62 or 92 %. The advanced sheet sets a custom range with a two-thumb
// slider, the desktop pane with two fields.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/ma_scanners/models/rsi_filter_models.h"
#include "app/features/scanner_views/widgets/live_scanner_page.h"
#include "app/features/scanner_views/widgets/results_scroll.h"

namespace veltaro {

struct BIPillRowMemory;
struct DeskScanNumberRowState;
struct ScannerLookMemory;

class RsiFilterPage : public LiveFramePage<rsi_filter::RsiStockResult> {
 public:
  RsiFilterPage();
  ~RsiFilterPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  bool refresh() override;

  // What the zone gauge showed last, across rebuilds: the needle's sweep (650 ms,
  // ease-out-cubic), the whole number under it and the zone's name.
  struct GaugeMotion {
    std::shared_ptr<ui::CarriedTween> sweep =
        std::make_shared<ui::CarriedTween>(650, Curve::easeOutCubic);
    int number = 0;
    std::optional<std::string> label;
  };

 private:
  ui::Children deskFilters(const rsi_filter::RsiDiscovery& d, std::optional<bool> open);
  void openPreview(ui::BuildContext& ctx, const rsi_filter::RsiStockResult& row);
  void applyFilter();

  // Brings the results section into view after the next frame.
  void scrollToResults();

  // The phone list and its results section.
  ResultsPlace results_;
  std::shared_ptr<GaugeMotion> gaugeMotion_;
  // The result list's opacity: faded while a new scan runs.
  std::shared_ptr<ui::CarriedTween> listFade_;
  // The results area's cross-fade when it changes case, count or date.
  std::shared_ptr<ui::SwitchMemory> resultShell_ = std::make_shared<ui::SwitchMemory>();
  std::shared_ptr<DeskScanNumberRowState> rangeFields_;
  // Which of the custom range's From and To fields the user has emptied.
  std::shared_ptr<std::array<bool, 2>> rangeEmptied_ = std::make_shared<std::array<bool, 2>>();
  // Where the sector row's highlight and scroll stood, across rebuilds.
  std::shared_ptr<BIPillRowMemory> sectorPills_;
  // Whether each zone tile (by zone key) was last drawn selected, so a tapped tile grows into
  // its selected look and the one left shrinks back.
  std::map<std::string, std::shared_ptr<ScannerLookMemory>> zoneLooks_;
  // How far each zone tile's radio dot (by zone key) stands between off and on.
  std::map<std::string, std::shared_ptr<ui::CarriedTween>> zoneDots_;
  // The sort chips' looks and where the user left their row, across rebuilds.
  struct SortLooks;
  std::shared_ptr<SortLooks> sortLooks_;
};

}  // namespace veltaro
