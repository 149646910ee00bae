#pragma once

// The two sheets of the trending pages: the stock sheet that explains why a stock is busy, and
// the filters sheet that edits everything of the query but the window in one draft.

#include <cstdint>

#include "app/core/ui/consumer.h"
#include "app/features/trending/models/trending_models.h"

namespace veltaro {

// Opens the stock sheet over everything; "Open SYMBOL details" closes it and then, while the
// opening page (`ctx`'s lifetime) lives, opens the stock's detail page. A dismissal leads
// nowhere.
void showTrendingStockSheet(ui::BuildContext& ctx, const TrendingStock& stock, std::int64_t matched,
                            std::int64_t windowDays);

// Opens the filters sheet on the trending state as it is now; "Show results" hands the draft to
// the notifier's applyQuery and closes; closing otherwise drops the draft.
void showTrendingFiltersSheet(ui::BuildContext& ctx);

}  // namespace veltaro
