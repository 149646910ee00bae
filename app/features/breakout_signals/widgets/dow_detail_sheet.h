#pragma once

// The sheet that explains one breakout signal: the stock, what broke or is near, the price, the
// level or line and the distance from it, the signal chart, the kind's own facts (targets and a
// stop of a swing, the two points of a trendline, the range box) and a button that closes it and
// opens the stock's page.

#include "app/features/signals/models/dow_signal.h"

namespace veltaro {

namespace ui {
class BuildContext;
}

// Opens the sheet over the page of `ctx`; its button opens the stock page, any other way of
// closing it opens nothing.
void showDowDetailSheet(const ui::BuildContext& ctx, DowKind kind, const DowRow& row);

}  // namespace veltaro
