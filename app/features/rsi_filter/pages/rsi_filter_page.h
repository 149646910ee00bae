#pragma once

// The RSI filter at /rsi-filter. The phone layout stacks the timeframe rail, a settled scan's
// zone gauge, the zone tiles, the crossing, sector and sort rows and the advanced trigger over
// the result cards, and a tapped card opens the stock's preview with its live figures and RSI
// path; the desktop layout lays the same state out on the scanner frame
// with the filter pane, a fitted table and an inspector. Both read rsiFilterProvider; live
// results refresh silently every minute while the market is open.

#include <memory>
#include <optional>

#include "app/core/state/lifetime.h"
#include "app/core/state/provider.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/rsi_filter/models/rsi_filter_models.h"
#include "app/features/services/widgets/scanner_live_mode.h"

namespace Gtk {
class ScrolledWindow;
}  // namespace Gtk

namespace veltaro {

struct BIPillRowMemory;
struct DeskScanNumberRowState;

class RsiFilterPage : public ui::Page {
 public:
  RsiFilterPage();
  ~RsiFilterPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  // Live mode on: the page refreshes itself while the market is open.
  bool liveRefreshEnabled() const { return liveMode_.enabled(); }
  const LiveRefreshMixin* liveRefresh() const { return liveMode_.refresh(); }

 private:
  ui::Children deskFilters(const rsi_filter::RsiDiscovery& d, std::optional<bool> open);
  void openPreview(ui::BuildContext& ctx, const rsi_filter::RsiStockResult& row);
  void applyFilter();

  // Brings the results section into view after the next frame.
  void scrollToResults();

  ProviderContainer* container_ = nullptr;
  // The phone list and its results section (rebuilt with the body: alive while
  // `resultsAlive_`).
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Widget* results_ = nullptr;
  LifetimeToken resultsAlive_;
  ui::Tween resultsScroll_;
  DeskScannerFrame<rsi_filter::RsiStockResult> frame_;
  ScannerLiveMode liveMode_;
  std::shared_ptr<DeskScanNumberRowState> rangeFields_;
  // Where the sector and sort rows' highlights and scroll stood, across rebuilds.
  std::shared_ptr<BIPillRowMemory> sectorPills_;
  std::shared_ptr<BIPillRowMemory> sortPills_;
};

}  // namespace veltaro
