#pragma once

// The market clock the desktop live-market pages show in their header: the open flag and the
// as-of label, equal as long as neither changes, so watchers rebuild only on a real change.

#include "app/core/state/provider.h"
#include "app/features/market_views/kit/live_market_rules.h"

namespace veltaro {

extern const Provider<DeskMarketClock> deskMarketClockProvider;

}  // namespace veltaro
