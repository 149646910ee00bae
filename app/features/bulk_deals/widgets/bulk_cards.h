#pragma once

// The cards of the bulk-deals page: the day's summary, one deal, one stock's deals and one
// broker's deals. They only format and colour; the page decides what a tap does.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/stock_detail/broker/models/bulk_deals.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

Gtk::Widget* bulkSummaryCard(const BulkDay& day,
                             std::function<void(const std::string&)> onOpenStock);
Gtk::Widget* bulkDealCard(const BulkTransactionModel& deal, const std::vector<BulkHint>& hints,
                          std::function<void()> onTap);
Gtk::Widget* bulkStockCard(const BulkStockRollup& rollup, int rank, double dayTotal,
                           std::optional<double> ltp, std::function<void()> onTap);
Gtk::Widget* bulkBrokerCard(const BulkBrokerRollup& rollup, int rank, std::function<void()> onTap);

}  // namespace veltaro
