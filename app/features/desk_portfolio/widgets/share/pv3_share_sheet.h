#pragma once

#include <functional>

#include "app/core/ui/consumer.h"
#include "app/features/portfolio_v3/models/shareable_portfolio.h"

namespace veltaro {

// The share sheet: previews the card exactly as it is sent, lets the user pick the card and how
// much it shows (amounts only after agreeing once), and shares it as an image.
void showPv3ShareSheet(ui::BuildContext& ctx, ShareWidget kind = ShareWidget::overview,
                       std::function<void()> closed = {});

}  // namespace veltaro
