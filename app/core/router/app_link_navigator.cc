#include "app/core/router/app_link_navigator.h"

#include <array>

#include "app/core/router/app_routes.h"
#include "app/core/router/location_codec.h"
#include "app/core/router/navigator_state.h"
#include "app/core/router/signed_in.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

constexpr std::array<const char*, 25> kTargetNames = {
    "home",
    "liveNepse",
    "stockDetail",
    "advancedChart",
    "portfolio",
    "watchlist",
    "stockAlerts",
    "ipoResult",
    "services",
    "scannerRsi",
    "scannerMacd",
    "scannerBollinger",
    "scannerVolume",
    "scannerCandlestick",
    "scannerSupportResistance",
    "scannerFibonacci",
    "smartMoney",
    "accumulationDistribution",
    "bulkTransactions",
    "floorSheet",
    "brokerAnalysis",
    "marketHeatmap",
    "paperTrading",
    "news",
    "tools",
};

constexpr auto kValidity = std::chrono::minutes(30);

std::string currentLocationOrSplash() {
  auto location = router().location();
  return location.empty() ? std::string(SplashRoute::kPath) : location;
}

bool signedInOrFalse() {
  try {
    return cloudUserSignedIn();
  } catch (...) {
    return false;
  }
}

std::string pathOf(const std::string& location) {
  auto parsed = parseLocation(location);
  return parsed ? parsed->path : location.substr(0, location.find('?'));
}

void openLinkNow(const AppDeepLink& link) {
  if (!rootNavigatorMounted()) {
    AppLinkNavigator::instance().hold(link);
    return;
  }
  AppLogger::i("AppLinkNavigator: opening " + toString(link));
  switch (link.target) {
    case AppLinkTarget::home:
      router().go(std::string(HomePageRoute::kPath));
      return;
    case AppLinkTarget::portfolio:
      openPortfolio();
      return;
    case AppLinkTarget::scannerCandlestick:
      router().pushPage(kCandlestickPatternPage);
      return;
    default:
      router().push(*appLinkLocation(link, currentPortfolioPath()));
  }
}

void openTargetNow(const NativeRouteTarget& target) {
  if (!rootNavigatorMounted()) return;
  AppLogger::i("NativeRouteService: opening " + toString(target));
  using Kind = NativeRouteTarget::Kind;
  switch (target.kind) {
    case Kind::stock:
      StockDetailRoute{.symbol = target.symbol}.push();
      return;
    case Kind::sectorHeatmap:
      SectorHeatmapRoute{}.push();
      return;
    case Kind::portfolio:
      openPortfolio();
      return;
    case Kind::marketHeatmap:
      MarketHeatmapRoute{}.push();
      return;
    case Kind::search:
      SearchRoute{.fromHome = false}.push();
      return;
    case Kind::liveNepse:
      LiveNepseRoute{}.push();
      return;
  }
}

}  // namespace

std::string toString(AppLinkTarget target) {
  return std::string("AppLinkTarget.") + kTargetNames.at(static_cast<size_t>(target));
}

std::string toString(const AppDeepLink& link) {
  return "AppDeepLink(target: " + toString(link.target) +
         ", symbol: " + (link.symbol ? *link.symbol : "null") + ")";
}

std::optional<std::string> appLinkLocation(const AppDeepLink& link,
                                           const std::string& portfolioPath) {
  switch (link.target) {
    case AppLinkTarget::home:
      return std::string(HomePageRoute::kPath);
    case AppLinkTarget::liveNepse:
      return std::string(LiveNepseRoute::kPath);
    case AppLinkTarget::stockDetail:
      return StockDetailRoute{.symbol = link.symbol.value_or("")}.location();
    case AppLinkTarget::advancedChart:
      return AdvanceChartRoute{.symbol = link.symbol.value_or("NEPSE")}.location();
    case AppLinkTarget::portfolio:
      return portfolioPath;
    case AppLinkTarget::watchlist:
      return std::string(WatchlistRoute::kPath);
    case AppLinkTarget::stockAlerts:
      return std::string(StockAlertsRoute::kPath);
    case AppLinkTarget::ipoResult:
      return std::string(IpoResultRoute::kPath);
    case AppLinkTarget::services:
    case AppLinkTarget::tools:
      return std::string(ServicesRoute::kPath);
    case AppLinkTarget::scannerRsi:
      return std::string(RsiFilterRoute::kPath);
    case AppLinkTarget::scannerMacd:
      return std::string(MacdSignalRoute::kPath);
    case AppLinkTarget::scannerBollinger:
      return std::string(BollingerScannerRoute::kPath);
    case AppLinkTarget::scannerVolume:
      return std::string(VolumeScannerRoute::kPath);
    case AppLinkTarget::scannerCandlestick:
      return std::nullopt;
    case AppLinkTarget::scannerSupportResistance:
      return std::string(SupportResistanceLevelsRoute::kPath);
    case AppLinkTarget::scannerFibonacci:
      return std::string(FibonacciLevelsRoute::kPath);
    case AppLinkTarget::smartMoney:
      return std::string(SmcHubRoute::kPath);
    case AppLinkTarget::accumulationDistribution:
      return std::string(AccumulationDistributionRoute::kPath);
    case AppLinkTarget::bulkTransactions:
      return std::string(BulkTransactionsRoute::kPath);
    case AppLinkTarget::floorSheet:
      return std::string(FloorSheetRoute::kPath);
    case AppLinkTarget::brokerAnalysis:
      return std::string(BrokerAnalysisRoute::kPath);
    case AppLinkTarget::marketHeatmap:
      return std::string(MarketHeatmapRoute::kPath);
    case AppLinkTarget::paperTrading:
      return std::string(KivoPaperTradingRoute::kPath);
    case AppLinkTarget::news:
      return std::string(NewsRoute::kPath);
  }
  return std::nullopt;
}

AppLinkNavigator& AppLinkNavigator::instance() {
  static auto* navigator = new AppLinkNavigator(Functions{
      .routerLocation = currentLocationOrSplash,
      .signedIn = signedInOrFalse,
      .open = openLinkNow,
      .clock = [] { return std::chrono::system_clock::now(); },
      .portfolioPath = currentPortfolioPath,
  });
  return *navigator;
}

void AppLinkNavigator::hold(AppDeepLink link) {
  // A stock link names no place without its symbol.
  if (link.target == AppLinkTarget::stockDetail &&
      (!link.symbol || link.symbol->find_first_not_of(' ') == std::string::npos)) {
    return;
  }
  pending_ = std::move(link);
  keptAt_ = f_.clock();
}

bool AppLinkNavigator::canOpenNow() const {
  if (!f_.signedIn()) return false;
  auto path = pathOf(f_.routerLocation());
  return path != SplashRoute::kPath && path != LoginRoute::kPath && path != SignupRoute::kPath &&
         path != AuthActionRoute::kPath;
}

void AppLinkNavigator::processPending() {
  if (!pending_ || !keptAt_) return;
  if (f_.clock() - *keptAt_ > kValidity) {
    pending_.reset();
    keptAt_.reset();
    return;
  }
  if (!canOpenNow()) return;
  auto link = *pending_;
  pending_.reset();
  keptAt_.reset();
  openUnlessShowing(link);
}

void AppLinkNavigator::openUnlessShowing(const AppDeepLink& link) {
  auto location = appLinkLocation(link, f_.portfolioPath ? f_.portfolioPath() : "/portfolio");
  if (location && *location == f_.routerLocation()) return;
  f_.open(link);
}

std::string toString(const NativeRouteTarget& target) {
  using Kind = NativeRouteTarget::Kind;
  switch (target.kind) {
    case Kind::stock:
      return "NativeRouteTarget.stock(" + target.symbol + ")";
    case Kind::sectorHeatmap:
      return "NativeRouteTarget.sectorHeatmap";
    case Kind::portfolio:
      return "NativeRouteTarget.portfolio";
    case Kind::marketHeatmap:
      return "NativeRouteTarget.marketHeatmap";
    case Kind::search:
      return "NativeRouteTarget.search";
    case Kind::liveNepse:
      return "NativeRouteTarget.liveNepse";
  }
  return "NativeRouteTarget";
}

NativeRouteService& NativeRouteService::instance() {
  static auto* service = new NativeRouteService(Functions{
      .routerLocation = currentLocationOrSplash,
      .signedIn = signedInOrFalse,
      .open = openTargetNow,
      .clock = [] { return std::chrono::system_clock::now(); },
  });
  return *service;
}

void NativeRouteService::request(const NativeRouteTarget& target) {
  f_.open(target);
}

}  // namespace veltaro
