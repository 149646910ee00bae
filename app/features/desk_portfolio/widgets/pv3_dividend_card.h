#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>

#include "app/core/ui/consumer.h"
#include "app/features/portfolio_v3/models/dividend_estimates.h"

namespace veltaro {

// The dividends card of the portfolio tab: collapsed, the cash after tax and the bonus shares;
// expanded, the totals and the three latest estimates, each past cash dividend with "Add"
// until it has been recorded, and "View all" beyond three. Nothing when there is nothing earned.
Gtk::Widget* pv3DividendCard(const DividendSummary& summary, bool expanded,
                             std::function<void()> onToggle,
                             std::function<void(const DividendEstimate&)> onRecord,
                             std::int64_t nowMicros, std::function<void()> onShowAll = {});

// Every estimate of the summary it is given, grouped by stock.
struct Pv3AllDividendsSheet {
  static void show(ui::BuildContext& ctx, const DividendSummary& summary,
                   std::function<void(const DividendEstimate&)> onRecord);
};

}  // namespace veltaro
