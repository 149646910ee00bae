#pragma once

// The sheet a dominance row opens: the stock with its live price, a 90-day sparkline, the row's
// breakdown and a button that opens the stock.

#include "app/core/ui/consumer.h"
#include "app/features/brokers/models/broker_records.h"

namespace veltaro {

// Opens over the page's window; the period phrase follows the timeframe filter at each build.
void showBrokerDominanceDetailSheet(ui::BuildContext& ctx, BrokerDominanceGroup group,
                                    const BrokerDominanceRow& row);

}  // namespace veltaro
