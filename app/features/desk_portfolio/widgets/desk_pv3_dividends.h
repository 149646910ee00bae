#pragma once

// The desktop portfolio's "Dividends" panel: what the recent corporate actions promise the open
// holdings, how much of it is recorded, and a one-click record of a past cash dividend.

#include <gtkmm/widget.h>

#include <functional>

#include "app/core/ui/consumer.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"

namespace veltaro {

struct DeskPv3DividendsPanel {
  std::function<void(const DividendEstimate&)> onRecord;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro
