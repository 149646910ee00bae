#pragma once

namespace veltaro {

class RoutePageTable;

// Each group of screens adds the pages of its routes; a route left out shows a holding page.
void addAccountRoutePages(RoutePageTable& table);
void addMarketHomeRoutePages(RoutePageTable& table);
void addIndicatorChartRoutePages(RoutePageTable& table);
void addStockDetailRoutePages(RoutePageTable& table);
void addMarketListsRoutePages(RoutePageTable& table);
void addNewsRoutePages(RoutePageTable& table);
void addToolsCatalogueRoutePages(RoutePageTable& table);
void addMarketScannersRoutePages(RoutePageTable& table);
void addSwingTradesRoutePages(RoutePageTable& table);
void addSmartMoneyRoutePages(RoutePageTable& table);
void addVolumeScannerRoutePages(RoutePageTable& table);
void addRsiFilterRoutePages(RoutePageTable& table);
void addBollingerScannerRoutePages(RoutePageTable& table);
void addCandlestickPatternsRoutePages(RoutePageTable& table);
void addStrategiesRoutePages(RoutePageTable& table);
void addBreakoutSignalsRoutePages(RoutePageTable& table);
void addRangeScannersRoutePages(RoutePageTable& table);
void addTrendScannersRoutePages(RoutePageTable& table);
void addMovingAverageScannersRoutePages(RoutePageTable& table);
void addFundamentalsRoutePages(RoutePageTable& table);
void addPriceVolumeRoutePages(RoutePageTable& table);
void addSeasonalityRoutePages(RoutePageTable& table);
void addAiWatchlistRoutePages(RoutePageTable& table);
void addTradeCalculatorsRoutePages(RoutePageTable& table);
void addBrokerAccDistRoutePages(RoutePageTable& table);
void addBrokerIntelligenceRoutePages(RoutePageTable& table);
void addPremiumResearchRoutePages(RoutePageTable& table);
void addPortfolioRecordsRoutePages(RoutePageTable& table);
void addPortfolioV3RoutePages(RoutePageTable& table);
void addPaperTradingRoutePages(RoutePageTable& table);
void addWatchlistAlertsRoutePages(RoutePageTable& table);
void addClassicPortfolioRoutePages(RoutePageTable& table);
void addDepositorySyncRoutePages(RoutePageTable& table);
void addJournalNotesRoutePages(RoutePageTable& table);
void addDepositoryIpoRoutePages(RoutePageTable& table);
void addAdminConsoleRoutePages(RoutePageTable& table);
void addAdminPremiumRoutePages(RoutePageTable& table);
void addAdminMarketDataRoutePages(RoutePageTable& table);

}  // namespace veltaro
