/*
 * Runs a scanner page's silent rescans and tracks whether the market is open. `begin` must come
 * first, as it creates the refresh that `sync` re-evaluates; `watchMarketOpen` works apart from
 * it, feeding market summaries into one observable that page regions watch.
 */
#include "app/features/scanner_views/widgets/scanner_live_mode.h"

#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/scanner_views/utils/live_refresh_mixin.h"
#include "app/features/scanner_views/widgets/live_refresh_route.h"

namespace veltaro {

ScannerLiveMode::ScannerLiveMode() = default;

// Defined here because the header only forward-declares LiveRefreshMixin, and `live_`'s unique_ptr
// needs the complete type to delete it.
ScannerLiveMode::~ScannerLiveMode() = default;

void ScannerLiveMode::begin(ui::Page& page, ProviderContainer& container,
                            std::function<bool()> isLive,
                            std::function<void(std::function<void()> done)> refresh) {
  isLive_ = std::move(isLive);
  live_ = std::make_unique<LiveRefreshMixin>(
      container, LiveRefreshMixin::Host{.enabled = [this] { return enabled(); },
                                        .refresh = std::move(refresh)});
  attachLiveRefreshRoute(*live_, page);
}

// Does nothing before `begin` or after `dispose`, when `live_` is null.
void ScannerLiveMode::sync() {
  if (live_) live_->syncLiveRefresh();
}

std::optional<bool> ScannerLiveMode::watchMarketOpen(ui::BuildContext& c) {
  // Several regions may call this on each rebuild; the flag keeps them on one subscription.
  if (!marketOpenFed_) {
    marketOpenFed_ = true;
    marketOpenFeed_ = c.container().listen(
        marketSummaryStreamProvider,
        [this](const auto& summary) {
          marketOpen_.set(!summary ? 0 : marketStatusReadsOpen(summary->marketStatus) ? 2 : 1);
        },
        true);
  }
  const int open = c.watch(marketOpen_);
  if (open == 0) return std::nullopt;
  return open == 2;
}

void ScannerLiveMode::dispose() {
  marketOpenFeed_.close();
  liveFlag_.close();
  live_.reset();
}

}  // namespace veltaro
