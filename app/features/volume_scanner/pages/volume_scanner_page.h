#pragma once

// The volume scanner (/volume-scanner). On a phone: the hero, the sector pills and two tabs,
// "Spiking now" (view modes, quick scans, more options and one card per spiking stock) and
// "Trend" (the multi-day grid) under a tab header that stays at the top once scrolled there, with
// pull-to-refresh; a tapped stock opens its preview and from
// there its page. On a desktop: the scanner frame with the filters, the spike or trend table
// and the selected stock's signal. Both layouts share the tab and the page's own live poll:
// every 60 s while the market is open, the spike tab is shown and the live view is chosen.

#include <memory>
#include <optional>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/pinned_header.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/volume_scanner/models/volume_models.h"
#include "app/features/volume_scanner/notifiers/volume_live_poll.h"

namespace veltaro {

struct BIPillRowMemory;
struct DeskScanNumberRowState;

class VolumeScannerPage : public ui::Page {
 public:
  explicit VolumeScannerPage(std::shared_ptr<TimerSource> timers = TimerSource::app());
  ~VolumeScannerPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  // 0 "Spiking now", 1 "Trend".
  int tab() const { return tab_.value(); }
  void selectTab(int index);
  bool polling() const { return poll_.running(); }

 private:
  void syncPolling();
  void openPreview(ui::BuildContext& ctx, const VolumeStockResult& result);
  void openAdvanced(ui::BuildContext& ctx);

  ProviderContainer* container_ = nullptr;
  ui::Observable<int> tab_{0};
  ui::Observable<std::optional<std::string>> marketStatus_;
  ProviderSubscription marketFeed_;
  ProviderSubscription stateFeed_;
  VolumeLivePoll poll_;
  DeskScannerFrame<VolumeStockResult> spikeFrame_;
  DeskScannerFrame<VolumeTrendRow> trendFrame_;
  std::shared_ptr<BIPillRowMemory> sectorPills_;
  // Where the phone's tab header rides in the list.
  std::shared_ptr<ui::PinnedHeaderPlace> tabPlace_ = std::make_shared<ui::PinnedHeaderPlace>();
  std::shared_ptr<DeskScanNumberRowState> thresholdField_;
  std::shared_ptr<DeskScanNumberRowState> periodField_;
};

}  // namespace veltaro
