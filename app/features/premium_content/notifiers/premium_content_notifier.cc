#include "app/features/premium_content/notifiers/premium_content_notifier.h"

namespace veltaro {

const NotifierProvider<StocksNearSupportNotifier> stocksNearSupportProvider(
    "stocksNearSupportProvider", {.autoDispose = true});
const NotifierProvider<BreakableResistanceNotifier> breakableResistanceProvider(
    "breakableResistanceProvider", {.autoDispose = true});
const NotifierProvider<StrongConsolidationNotifier> strongConsolidationProvider(
    "strongConsolidationProvider", {.autoDispose = true});
const NotifierProvider<BreakoutStockNotifier> breakoutStockProvider("breakoutStockProvider",
                                                                    {.autoDispose = true});
const NotifierProvider<SipStockNotifier> sipStockProvider("sipStockProvider",
                                                          {.autoDispose = true});
const NotifierProvider<InvestmentStockNotifier> investmentStockProvider("investmentStockProvider",
                                                                        {.autoDispose = true});

}  // namespace veltaro
