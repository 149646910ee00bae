#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>

#include "app/features/portfolio_v3/models/dividend_estimates.h"

namespace veltaro {

// The dividends card of the portfolio tab: collapsed, the cash after tax and the bonus shares;
// expanded, the totals and the three latest estimates, each past cash dividend with "Add"
// until it has been recorded. Nothing when there is nothing earned.
Gtk::Widget* pv3DividendCard(const DividendSummary& summary, bool expanded,
                             std::function<void()> onToggle,
                             std::function<void(const DividendEstimate&)> onRecord,
                             std::int64_t nowMicros);

}  // namespace veltaro
