/*
 * Defines the shared provider constants through which widgets reach the research notifiers; each
 * pairs one notifier type with a text equal to its own variable name. The reader group serves
 * published items, the admin group serves drafts as well and performs the writes. All are
 * auto-disposed, so a list lives only while something watches it.
 */
#include "app/features/premium_content/notifiers/premium_content_notifier.h"

namespace veltaro {

// These constants have static lifetime, and callers rely on it: the trade lab views keep a
// provider's address in their refresh callback. A provider made inside a function would leave that
// pointer dangling.
const NotifierProvider<WeeklySummaryNotifier> weeklySummaryProvider("weeklySummaryProvider",
                                                                    {.autoDispose = true});
const NotifierProvider<StocksNearSupportNotifier> stocksNearSupportProvider(
    "stocksNearSupportProvider", {.autoDispose = true});
const NotifierProvider<BreakableResistanceNotifier> breakableResistanceProvider(
    "breakableResistanceProvider", {.autoDispose = true});
const NotifierProvider<StrongConsolidationNotifier> strongConsolidationProvider(
    "strongConsolidationProvider", {.autoDispose = true});
const NotifierProvider<BreakoutStockNotifier> breakoutStockProvider("breakoutStockProvider",
                                                                    {.autoDispose = true});
const NotifierProvider<WeeklyTradeSetupNotifier> weeklyTradeSetupProvider(
    "weeklyTradeSetupProvider", {.autoDispose = true});
const NotifierProvider<SipStockNotifier> sipStockProvider("sipStockProvider",
                                                          {.autoDispose = true});
const NotifierProvider<InvestmentStockNotifier> investmentStockProvider("investmentStockProvider",
                                                                        {.autoDispose = true});
// A reader and an admin provider over the same record hold separate lists. A write through the
// admin one reloads its own list only; if it was released while the write ran, `done` still gets
// the store's status but no reload follows.
const NotifierProvider<AdminWeeklySummaryNotifier> adminWeeklySummaryProvider(
    "adminWeeklySummaryProvider", {.autoDispose = true});
// News, the watchlist and the breakout alerts have an admin provider here but no reader one.
const NotifierProvider<AdminNepseNewsNotifier> adminNepseNewsProvider("adminNepseNewsProvider",
                                                                      {.autoDispose = true});
const NotifierProvider<AdminWeeklyWatchlistNotifier> adminWeeklyWatchlistProvider(
    "adminWeeklyWatchlistProvider", {.autoDispose = true});
const NotifierProvider<AdminBreakoutAlertsNotifier> adminBreakoutAlertsProvider(
    "adminBreakoutAlertsProvider", {.autoDispose = true});
const NotifierProvider<AdminStocksNearSupportNotifier> adminStocksNearSupportProvider(
    "adminStocksNearSupportProvider", {.autoDispose = true});
const NotifierProvider<AdminBreakableResistanceNotifier> adminBreakableResistanceProvider(
    "adminBreakableResistanceProvider", {.autoDispose = true});
const NotifierProvider<AdminStrongConsolidationNotifier> adminStrongConsolidationProvider(
    "adminStrongConsolidationProvider", {.autoDispose = true});
const NotifierProvider<AdminBreakoutStockNotifier> adminBreakoutStockProvider(
    "adminBreakoutStockProvider", {.autoDispose = true});
const NotifierProvider<AdminWeeklyTradeSetupNotifier> adminWeeklyTradeSetupProvider(
    "adminWeeklyTradeSetupProvider", {.autoDispose = true});
const NotifierProvider<AdminSipStockNotifier> adminSipStockProvider("adminSipStockProvider",
                                                                    {.autoDispose = true});
const NotifierProvider<AdminInvestmentStockNotifier> adminInvestmentStockProvider(
    "adminInvestmentStockProvider", {.autoDispose = true});

}  // namespace veltaro
