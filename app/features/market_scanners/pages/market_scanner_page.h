#pragma once

// The page of the four level scanners (pivot points, capitalization, Fibonacci levels, support
// and resistance). The phone layout shows the filters, the result cards and a stock sheet; the
// desktop layout lays the same notifier's state out on the scanner frame with an inspector.
// Live pivot levels refresh every minute while the market is open.

#include <memory>

#include "app/core/state/provider.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/scanner_frame_page.h"
#include "app/features/market_scanners/models/market_scanner_models.h"
#include "app/features/market_scanners/notifiers/market_scanner_notifier.h"

namespace veltaro {

class LiveRefreshMixin;
struct LevelFilterMemory;

class MarketScannerPage : public FramePage<MarketScannerRow> {
 public:
  explicit MarketScannerPage(MarketScannerKind kind);
  ~MarketScannerPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  MarketScannerKind kind() const { return kind_; }
  // "MarketScannerPage.pivot", ...
  std::string screenName() const;
  // Whether the page refreshes by itself: live pivot levels only.
  bool liveRefreshEnabled() const;
  const LiveRefreshMixin* liveRefresh() const { return live_.get(); }

 private:
  Gtk::Widget* phoneBody(ui::BuildContext& ctx);
  void runScan(ui::BuildContext& ctx);
  void scanAfterFrameIfIdle(const MarketScannerState& state);
  // Whether the market is open, watched by `c`'s region: it rebuilds when the market opens or
  // closes, not on every push of the market summary (a rebuild of the results on each push can
  // take longer than the pushes come, and the window stops drawing).
  bool watchMarketOpen(ui::BuildContext& c);
  // After a run that started from no applied scan: brings the phone page's results section into
  // view (520 ms) when it is out of sight.
  void scrollToResultsAfterFrame();
  void scrollToResultsIfHidden();

  MarketScannerKind kind_;
  std::unique_ptr<LiveRefreshMixin> live_;
  ProviderSubscription liveFlag_;
  ui::Observable<bool> marketOpen_{false};
  ProviderSubscription marketOpenFeed_;
  bool marketOpenFed_ = false;
  std::shared_ptr<LevelFilterMemory> filterMemory_;
  // The phone page's scroller and results section as last built (null once gone).
  std::shared_ptr<GtkWidget*> phoneScroller_ = std::make_shared<GtkWidget*>(nullptr);
  std::shared_ptr<GtkWidget*> resultsSection_ = std::make_shared<GtkWidget*>(nullptr);
  ui::Tween resultsScroll_;
};

}  // namespace veltaro
