#pragma once

// The Bollinger scanner at /bollinger-scanner. The phone layout shows the live or settled rail,
// the quick scans, the crossing and sector rows and one card per stock with its %B and bands,
// and a tapped card opens the stock's band reading; the desktop layout lays the same state out
// on the scanner frame with the filter pane, a fitted table and a reading panel that draws the
// band path. Every filter change scans at once. Live results refresh silently every minute
// while the market is open, and a page opened on a later day than its last scan starts afresh.

#include <memory>
#include <optional>

#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/bollinger_scanner/models/bollinger_scanner_models.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"

namespace veltaro {

class LiveRefreshMixin;
struct BIPillRowMemory;
struct DeskScanNumberRowState;

class BollingerScannerPage : public ui::Page {
 public:
  BollingerScannerPage();
  ~BollingerScannerPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  bool liveRefreshEnabled() const;
  const LiveRefreshMixin* liveRefresh() const { return live_.get(); }

 private:
  std::optional<bool> watchMarketOpen(ui::BuildContext& c);
  // A visible scan; its failure is also told in an error snack bar.
  void applyFilter();
  ui::Children deskFilters(bool marketOpen);
  void openPreview(ui::BuildContext& ctx, const bollinger::BollingerStockResult& row);

  ProviderContainer* container_ = nullptr;
  DeskScannerFrame<bollinger::BollingerStockResult> frame_;
  std::unique_ptr<LiveRefreshMixin> live_;
  ProviderSubscription liveFlag_;
  ui::Observable<int> marketOpen_{0};  // 0 unknown, 1 closed, 2 open
  ProviderSubscription marketOpenFeed_;
  bool marketOpenFed_ = false;
  std::shared_ptr<DeskScanNumberRowState> bandFields_;
  // Where the sector row's highlight and scroll stood, across rebuilds.
  std::shared_ptr<BIPillRowMemory> sectorPills_;
};

}  // namespace veltaro
