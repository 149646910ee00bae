#include "app/core/router/app_routes.h"

#include "app/core/router/location_codec.h"

namespace veltaro {

namespace {

template <typename R>
RouteEntry entry() {
  return RouteEntry{std::string(R::kPath), std::string(R::kTitle),
                    [](const RouterState& state, std::string& error) -> std::optional<std::any> {
                      RouteParams params(state);
                      auto route = R::fromState(params);
                      if (!params.ok() || !route) {
                        error = params.ok() ? "Cannot read the location" : params.error();
                        return std::nullopt;
                      }
                      return std::any(std::move(*route));
                    }};
}

// The tab rule shared by the change-summary and top-traders screens.
int startingTabOf(const RouterState& state, int initialIndex) {
  if (auto it = state.queryParameters.find("tab"); it != state.queryParameters.end()) {
    if (auto tab = parseStrictInt(it->second)) return *tab;
  }
  if (auto* i = std::any_cast<int>(&state.extra)) return *i;
  if (auto* l = std::any_cast<long>(&state.extra)) return static_cast<int>(*l);
  if (auto* ll = std::any_cast<long long>(&state.extra)) return static_cast<int>(*ll);
  return initialIndex;
}

}  // namespace

std::string AuthActionRoute::location() const {
  return LocationWriter(std::string(kPath))
      .required("mode", mode)
      .required("oob-code", oobCode)
      .text();
}

std::optional<AuthActionRoute> AuthActionRoute::fromState(RouteParams& p) {
  AuthActionRoute r;
  r.mode = p.requiredText("mode");
  r.oobCode = p.requiredText("oob-code");
  return r;
}

std::string ChangeSummaryRoute::location() const {
  return LocationWriter(std::string(kPath)).intOrZero("initial-index", initialIndex).text();
}

std::optional<ChangeSummaryRoute> ChangeSummaryRoute::fromState(RouteParams& p) {
  return ChangeSummaryRoute{.initialIndex = p.intOrZero("initial-index")};
}

int ChangeSummaryRoute::startingTab(const RouterState& state) const {
  return startingTabOf(state, initialIndex);
}

std::string TopTradersRoute::location() const {
  return LocationWriter(std::string(kPath)).intOrZero("initial-index", initialIndex).text();
}

std::optional<TopTradersRoute> TopTradersRoute::fromState(RouteParams& p) {
  return TopTradersRoute{.initialIndex = p.intOrZero("initial-index")};
}

int TopTradersRoute::startingTab(const RouterState& state) const {
  return startingTabOf(state, initialIndex);
}

std::string SearchRoute::location() const {
  return LocationWriter(std::string(kPath)).boolOrFalse("from-home", fromHome).text();
}

std::optional<SearchRoute> SearchRoute::fromState(RouteParams& p) {
  return SearchRoute{.fromHome = p.boolOrFalse("from-home")};
}

std::string StockDetailRoute::location() const {
  return LocationWriter(std::string(kPath)).required("symbol", symbol).text();
}

std::optional<StockDetailRoute> StockDetailRoute::fromState(RouteParams& p) {
  return StockDetailRoute{.symbol = p.requiredText("symbol")};
}

std::string AdvanceChartRoute::location() const {
  return LocationWriter(std::string(kPath)).required("symbol", symbol).text();
}

std::optional<AdvanceChartRoute> AdvanceChartRoute::fromState(RouteParams& p) {
  return AdvanceChartRoute{.symbol = p.requiredText("symbol")};
}

std::string IndicatorChartRoute::location() const {
  return LocationWriter(std::string(kPath)).required("symbol", symbol).text();
}

std::optional<IndicatorChartRoute> IndicatorChartRoute::fromState(RouteParams& p) {
  IndicatorChartRoute r;
  r.symbol = p.requiredText("symbol");
  r.chartConfig = p.requiredExtra<IndicatorChartConfig>();
  return r;
}

std::string SectorStocksRoute::location() const {
  return LocationWriter(std::string(kPath))
      .required("index-name", indexName)
      .required("sub-index-id", std::to_string(subIndexId))
      .text();
}

std::optional<SectorStocksRoute> SectorStocksRoute::fromState(RouteParams& p) {
  SectorStocksRoute r;
  r.indexName = p.requiredText("index-name");
  r.subIndexId = p.requiredInt("sub-index-id");
  return r;
}

std::string SwingDetailRoute::location() const {
  return LocationWriter(std::string(kPath))
      .required("symbol", symbol)
      .optional("company-name", companyName)
      .optional("from", from)
      .text();
}

std::optional<SwingDetailRoute> SwingDetailRoute::fromState(RouteParams& p) {
  SwingDetailRoute r;
  r.symbol = p.requiredText("symbol");
  r.companyName = p.optionalText("company-name");
  r.from = p.optionalText("from");
  return r;
}

std::string StrategyDetailRoute::location() const {
  return LocationWriter(std::string(kPath)).required("kind-key", kindKey).text();
}

std::optional<StrategyDetailRoute> StrategyDetailRoute::fromState(RouteParams& p) {
  return StrategyDetailRoute{.kindKey = p.requiredText("kind-key")};
}

std::string StrategyBuilderRoute::location() const {
  return LocationWriter(std::string(kPath)).optional("strategy-id", strategyId).text();
}

std::optional<StrategyBuilderRoute> StrategyBuilderRoute::fromState(RouteParams& p) {
  return StrategyBuilderRoute{.strategyId = p.optionalText("strategy-id")};
}

std::string StrategyWatchlistDetailRoute::location() const {
  return LocationWriter(std::string(kPath)).required("strategy-id", strategyId).text();
}

std::optional<StrategyWatchlistDetailRoute> StrategyWatchlistDetailRoute::fromState(
    RouteParams& p) {
  return StrategyWatchlistDetailRoute{.strategyId = p.requiredText("strategy-id")};
}

std::string PremiumInsightsRoute::location() const {
  return LocationWriter(std::string(kPath)).intOrZero("initial-index", initialIndex).text();
}

std::optional<PremiumInsightsRoute> PremiumInsightsRoute::fromState(RouteParams& p) {
  return PremiumInsightsRoute{.initialIndex = p.intOrZero("initial-index")};
}

std::string WeeklySummaryDetailRoute::location() const {
  return "/weekly-summary/" + encodeUriComponent(id);
}

std::optional<WeeklySummaryDetailRoute> WeeklySummaryDetailRoute::fromState(RouteParams& p) {
  return WeeklySummaryDetailRoute{.id = p.pathText("id")};
}

std::string NepseNewsDetailRoute::location() const {
  return "/nepse-news/" + encodeUriComponent(id);
}

std::optional<NepseNewsDetailRoute> NepseNewsDetailRoute::fromState(RouteParams& p) {
  return NepseNewsDetailRoute{.id = p.pathText("id")};
}

std::string BreakoutAlertDetailRoute::location() const {
  return "/breakout-alert/" + encodeUriComponent(id);
}

std::optional<BreakoutAlertDetailRoute> BreakoutAlertDetailRoute::fromState(RouteParams& p) {
  return BreakoutAlertDetailRoute{.id = p.pathText("id")};
}

std::string TransactionHistoryRoute::location() const {
  return "/transactions/" + encodeUriComponent(symbol);
}

std::optional<TransactionHistoryRoute> TransactionHistoryRoute::fromState(RouteParams& p) {
  return TransactionHistoryRoute{.symbol = p.pathText("symbol")};
}

std::string NewsWebViewRoute::location() const {
  return LocationWriter(std::string(kPath))
      .required("url", url)
      .required("title", title)
      .optional("source", source)
      .text();
}

std::optional<NewsWebViewRoute> NewsWebViewRoute::fromState(RouteParams& p) {
  NewsWebViewRoute r;
  r.url = p.requiredText("url");
  r.title = p.requiredText("title");
  r.source = p.optionalText("source");
  return r;
}

std::optional<CreateEditNoteRoute> CreateEditNoteRoute::fromState(RouteParams& p) {
  CreateEditNoteRoute r;
  r.note = p.optionalExtra<NoteModel>();
  return r;
}

std::optional<CreateEditTradingJournalRoute> CreateEditTradingJournalRoute::fromState(
    RouteParams& p) {
  CreateEditTradingJournalRoute r;
  r.entry = p.optionalExtra<TradingJournalModel>();
  return r;
}

std::optional<std::string> seasonalitySymbol(const RouterState& state) {
  auto it = state.queryParameters.find("symbol");
  if (it == state.queryParameters.end()) return std::nullopt;
  if (it->second.find_first_not_of(" \t\n\r\f\v") == std::string::npos) return std::nullopt;
  return it->second;
}

std::optional<std::string> favouriteStocksBroker(const RouterState& state) {
  if (auto* s = std::any_cast<std::string>(&state.extra)) return *s;
  return std::nullopt;
}

bool isAdminPath(std::string_view path) {
  return path == "/admin" || path.starts_with("/admin/");
}

const std::vector<RouteEntry>& appRoutes() {
#define VELTARO_SIMPLE_ENTRY(Name, Path, Title) entry<Name>(),
  static const std::vector<RouteEntry> routes = [] {
    std::vector<RouteEntry> all = {
        VELTARO_SIMPLE_ROUTES(VELTARO_SIMPLE_ENTRY) entry<AuthActionRoute>(),
        entry<ChangeSummaryRoute>(),
        entry<TopTradersRoute>(),
        entry<SearchRoute>(),
        entry<StockDetailRoute>(),
        entry<AdvanceChartRoute>(),
        entry<IndicatorChartRoute>(),
        entry<SectorStocksRoute>(),
        entry<SwingDetailRoute>(),
        entry<StrategyDetailRoute>(),
        entry<StrategyBuilderRoute>(),
        entry<StrategyWatchlistDetailRoute>(),
        entry<PremiumInsightsRoute>(),
        entry<WeeklySummaryDetailRoute>(),
        entry<NepseNewsDetailRoute>(),
        entry<BreakoutAlertDetailRoute>(),
        entry<TransactionHistoryRoute>(),
        entry<NewsWebViewRoute>(),
        entry<CreateEditNoteRoute>(),
        entry<CreateEditTradingJournalRoute>(),
    };
    // The desktop frame's own routes are listed apart.
    std::erase_if(all, [](const RouteEntry& r) { return r.path == WorkspaceRoute::kPath; });
    return all;
  }();
#undef VELTARO_SIMPLE_ENTRY
  return routes;
}

const std::vector<RouteEntry>& deskExtraRoutes() {
  static const std::vector<RouteEntry> routes = {entry<WorkspaceRoute>()};
  return routes;
}

}  // namespace veltaro
