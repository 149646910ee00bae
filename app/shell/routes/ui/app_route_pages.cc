// The app's route-to-page table: every group of screens adds the pages of its routes.
#include "app/core/router/ui/route_page_table.h"
#include "app/shell/routes/ui/route_page_groups.h"

namespace veltaro {

const RoutePageTable& routePageTable() {
  static const RoutePageTable table = [] {
    RoutePageTable t;
    addAccountRoutePages(t);
    addMarketHomeRoutePages(t);
    addIndicatorChartRoutePages(t);
    addStockDetailRoutePages(t);
    addMarketListsRoutePages(t);
    addNewsRoutePages(t);
    addToolsCatalogueRoutePages(t);
    addMarketScannersRoutePages(t);
    addSwingTradesRoutePages(t);
    addSmartMoneyRoutePages(t);
    addVolumeScannerRoutePages(t);
    addRsiFilterRoutePages(t);
    addBollingerScannerRoutePages(t);
    addCandlestickPatternsRoutePages(t);
    addStrategiesRoutePages(t);
    addBreakoutSignalsRoutePages(t);
    addRangeScannersRoutePages(t);
    addTrendScannersRoutePages(t);
    addMovingAverageScannersRoutePages(t);
    addFundamentalsRoutePages(t);
    addPriceVolumeRoutePages(t);
    addSeasonalityRoutePages(t);
    addAiWatchlistRoutePages(t);
    addTradeCalculatorsRoutePages(t);
    addBrokerAccDistRoutePages(t);
    addBrokerIntelligenceRoutePages(t);
    addPremiumResearchRoutePages(t);
    addPortfolioRecordsRoutePages(t);
    addPortfolioV3RoutePages(t);
    addPaperTradingRoutePages(t);
    addWatchlistAlertsRoutePages(t);
    addClassicPortfolioRoutePages(t);
    addDepositorySyncRoutePages(t);
    addJournalNotesRoutePages(t);
    addDepositoryIpoRoutePages(t);
    addAdminConsoleRoutePages(t);
    addAdminPremiumRoutePages(t);
    addAdminMarketDataRoutePages(t);
    return t;
  }();
  return table;
}

}  // namespace veltaro
