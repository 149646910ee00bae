/*
 * Gives each screen a small value type that knows its address and title and can be rebuilt from
 * the router's parameters. A caller fills in a route and calls a navigation method. The shared
 * base then asks the concrete type for its location and optional in-memory object and passes both
 * to the one app router. In the other direction, the static fromState() turns matched parameters
 * back into a route, or into none. Screens without parameters are generated from one macro list,
 * while those with parameters are written out by hand. Only what location() carries can be
 * recovered from the address alone; objects sent beside it live in memory.
 */
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/router/router.h"
#include "app/core/router/router_state.h"

namespace veltaro {

// Records handed to a screen in memory, defined by the features that own them.
struct IndicatorChartConfig;
// A forward declaration is enough here because the routes hold the record through a shared_ptr,
// which can be declared, copied and compared while the type is incomplete. Code that reads the
// record's fields has to include its full definition.
struct NoteModel;
struct TradingJournalModel;

// The app's one router (created on first use, never disposed).
Router& router();

// Navigation shared by every typed route: each route gives its `location()` and, where it has
// one, its `extraObject()`.
template <typename Derived>
struct TypedRoute {
  // Default for routes whose location says everything: an empty any, so has_value() is false. It
  // is not virtual. A route replaces it by declaring a method of the same name, which the
  // navigation methods find because they call through self().
  std::any extraObject() const { return {}; }

  // Both arguments are built as independent values before the router is called, so a route may be
  // a temporary that ends with the statement. Calling extraObject() without self() would pick the
  // empty default above and silently drop a chart configuration or note.
  void go() const { router().go(self().location(), self().extraObject()); }
  // The callback is taken by value and moved on, so the caller's own copy is untouched. Without an
  // argument a default-constructed PopCallback is passed.
  void push(PopCallback onPopped = {}) const {
    router().push(self().location(), self().extraObject(), std::move(onPopped));
  }
  // Unlike push(), this offers no callback, so a caller that has to hear about the pop needs
  // push().
  void pushReplacement() const {
    router().pushReplacement(self().location(), self().extraObject());
  }
  // The base has no data, so two bases of the same type always compare equal. It still has to
  // exist: a defaulted comparison in a derived route also compares the base part, and would be
  // deleted if the base had no operator==.
  bool operator==(const TypedRoute&) const = default;

 private:
  // The cast is resolved at compile time and is valid only when the object really is a Derived. A
  // new route must therefore name itself as the template argument, as in SearchRoute :
  // TypedRoute<SearchRoute>. Naming another route would compile but give undefined behaviour on
  // the first navigation call.
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

// Routes without parameters: class, path, title.
#define VELTARO_SIMPLE_ROUTES(X)                                                                  \
  X(SplashRoute, "/splash", "Veltaro")                                                            \
  X(LoginRoute, "/login", "Sign in")                                                              \
  X(SignupRoute, "/signup", "Sign up")                                                            \
  X(ProfileRoute, "/profile", "Profile")                                                          \
  X(FeedbackRoute, "/feedback", "Feedback")                                                       \
  X(SettingsRoute, "/settings", "Settings")                                                       \
  X(NotificationSettingsRoute, "/notification-settings", "Notification settings")                 \
  X(AboutUsRoute, "/about-us", "About us")                                                        \
  X(HomePageRoute, "/home", "Home")                                                               \
  X(WorkspaceRoute, "/workspace", "Workspace")                                                    \
  X(LiveNepseRoute, "/live-nepse", "Live NEPSE")                                                  \
  X(MarketHeatmapRoute, "/market-heatmap", "Market heatmap")                                      \
  X(LiveNepseSectorRoute, "/live-nepse-sector", "Indices and sectors")                            \
  X(SelectStockRoute, "/select-stock", "Select stock")                                            \
  X(WHighLowRoute, "/52w-high-low", "52-week high and low")                                       \
  X(MarketIndicesRoute, "/market-indices", "Market indices")                                      \
  X(SectorHeatmapRoute, "/sector-heatmap", "Sector heatmap")                                      \
  X(TopGainersRoute, "/top-gainers", "Top gainers")                                               \
  X(HighestDividendRoute, "/highest-dividend", "Highest dividend")                                \
  X(DividendLeaderboardRoute, "/dividend-leaderboard", "Dividend leaderboard")                    \
  X(TopLosersRoute, "/top-losers", "Top losers")                                                  \
  X(TopTransactionsRoute, "/top-transactions", "Top transactions")                                \
  X(TopTurnoverRoute, "/top-turnover", "Top turnover")                                            \
  X(HotTrendingStocksRoute, "/hot-trending-stocks", "Hot trending stocks")                        \
  X(TrendingStocksRoute, "/trending-stocks", "Trending stocks")                                   \
  X(TradeableStocksRoute, "/tradeable-stocks", "Tradeable stocks")                                \
  X(FloorSheetRoute, "/floor-sheet", "Floor sheet")                                               \
  X(PriceHistoryRoute, "/price-history", "Price history")                                         \
  X(NewsRoute, "/news", "News")                                                                   \
  X(ServicesRoute, "/services", "Tools")                                                          \
  X(PivotPointsRoute, "/pivot-points", "Pivot points")                                            \
  X(StockCapitalizationRoute, "/stock-capitalization", "Stock capitalization")                    \
  X(FibonacciLevelsRoute, "/fibonacci-levels", "Fibonacci levels")                                \
  X(SupportResistanceLevelsRoute, "/support-resistance-levels", "Support and resistance levels")  \
  X(SwingTradesRoute, "/swing-trades", "Swing trades")                                            \
  X(SmcHubRoute, "/smart-money-concepts", "Smart money concepts")                                 \
  X(VolumeScannerRoute, "/volume-scanner", "Volume scanner")                                      \
  X(RsiFilterRoute, "/rsi-filter", "RSI filter")                                                  \
  X(BollingerScannerRoute, "/bollinger-scanner", "Bollinger scanner")                             \
  X(DowSignalsRoute, "/dow-signals", "Breakout signals")                                          \
  X(TrendlineBreakoutRoute, "/trendline-breakout", "Trendline breakout")                          \
  X(ParallelChannelRoute, "/parallel-channel", "Parallel channel")                                \
  X(ConsolidationRoute, "/consolidation", "Consolidation")                                        \
  X(TrendContinuationRoute, "/trend-continuation", "Trend continuation")                          \
  X(StrongTrendRoute, "/strong-trend", "Strong trend")                                            \
  X(MacdSignalRoute, "/macd-signal", "MACD signal")                                               \
  X(EmaSmaScannerRoute, "/ema-sma-scanner", "EMA/SMA scanner")                                    \
  X(EmaScannerRoute, "/ema-scanner", "EMA scanner")                                               \
  X(FundamentalScannerRoute, "/fundamental-scanner", "Fundamental scanner")                       \
  X(PriceVolumeRoute, "/price-volume", "Price and volume")                                        \
  X(AiWatchlistRoute, "/ai-watchlist", "AI watchlist")                                            \
  X(StrategiesRoute, "/strategies", "Strategies")                                                 \
  X(StrategyLabRoute, "/strategy-lab", "Strategy lab")                                            \
  X(StrategyListRoute, "/strategy-watchlist", "My strategies")                                    \
  X(AccumulationDistributionRoute, "/accumulation-distribution", "Accumulation and distribution") \
  X(SlowAccumulationRoute, "/slow-accumulation", "Slow accumulation")                             \
  X(TopBrokersRoute, "/top-brokers", "Top brokers")                                               \
  X(BrokerHeatmapRoute, "/broker-heatmap", "Broker heatmap")                                      \
  X(BrokerDominanceRoute, "/broker-dominance", "Broker dominance")                                \
  X(SectorwiseBrokerDataRoute, "/sectorwise-broker-data", "Sector-wise broker data")              \
  X(AggressiveAccumulatorsRoute, "/aggressive-accumulators", "Aggressive accumulators")           \
  X(DistributionLeadersRoute, "/distribution-leaders", "Distribution leaders")                    \
  X(AggressiveHoldingRoute, "/aggressive-holding", "Aggressive holding")                          \
  X(MatchingBuySellRoute, "/matching-buy-sell", "Matching buy and sell")                          \
  X(BulkTransactionsRoute, "/bulk-transactions", "Bulk transactions")                             \
  X(MyBrokersRoute, "/my-brokers", "Brokers")                                                     \
  X(BrokerHoldingsRoute, "/broker-holdings", "Broker holdings")                                   \
  X(BrokerAnalysisRoute, "/broker-analysis", "Broker analysis")                                   \
  X(BrokerFavouriteStocksRoute, "/broker-favourite-stocks", "Broker favourite stocks")            \
  X(PromoterUnlockRoute, "/promoter-unlock", "Promoter unlock")                                   \
  X(CalculatorRoute, "/calculator", "Calculator")                                                 \
  X(CompareStocksRoute, "/compare-stocks", "Compare stocks")                                      \
  X(RiskRewardRoute, "/risk-reward", "Risk and reward")                                           \
  X(EducationRoute, "/education", "Education")                                                    \
  X(StocksNearSupportRoute, "/stocks-near-support", "Stocks near support")                        \
  X(BreakableResistanceRoute, "/breakable-resistance", "Breakable resistance")                    \
  X(StrongConsolidationRoute, "/strong-consolidation", "Strong consolidation")                    \
  X(BreakoutStockRoute, "/breakout-stock", "Breakout stocks")                                     \
  X(WeeklyTradeSetupRoute, "/weekly-trade-setup", "Weekly trade setup")                           \
  X(SipStocksRoute, "/sip-stocks", "SIP stocks")                                                  \
  X(InvestmentStocksRoute, "/investment-stocks", "Investment stocks")                             \
  X(SeasonalityRoute, "/seasonality", "Seasonality")                                              \
  X(PortfolioRoute, "/portfolio", "Portfolio")                                                    \
  X(PortfolioV2Route, "/portfolio-v2", "Portfolio segments")                                      \
  X(PortfolioV3Route, "/portfolio-v3", "Portfolio")                                               \
  X(SmartPortfolioRoute, "/smart-portfolio", "Smart portfolio")                                   \
  X(ApplyHistoryRoute, "/apply-history", "IPO apply history")                                     \
  X(PaperTradingRoute, "/paper-trading", "Paper trading")                                         \
  X(PaperLeaderboardRoute, "/paper-leaderboard", "Paper trading leaderboard")                     \
  X(PaperHoldingsRoute, "/paper-holdings", "Paper holdings")                                      \
  X(PaperPortfolioRoute, "/paper-portfolio", "Paper portfolio")                                   \
  X(PaperHistoryRoute, "/paper-history", "Paper order history")                                   \
  X(PendingSettlementsRoute, "/pending-settlements", "Pending settlements")                       \
  X(KivoPaperTradingRoute, "/kivo-paper-trading", "Paper trading order")                          \
  X(WatchlistRoute, "/watchlist", "Watchlist")                                                    \
  X(StockAlertsRoute, "/stock-alerts", "Stock alerts")                                            \
  X(AlertRoute, "/alerts", "Alerts")                                                              \
  X(JourneyRoute, "/share-market-journey", "First steps")                                         \
  X(NotificationRoute, "/notifications", "Notifications")                                         \
  X(TargetAlertsRoute, "/target-alerts", "Target alerts")                                         \
  X(NotesRoute, "/notes", "Notes")                                                                \
  X(TradingJournalRoute, "/trading-journal", "Trading journal")                                   \
  X(IpoResultRoute, "/ipo-result", "IPO result")                                                  \
  X(MeroShareRoute, "/mero-share", "MeroShare")                                                   \
  X(IpoPipelineRoute, "/ipo-pipeline", "IPO pipeline")                                            \
  X(IpoAlertRoute, "/ipo-alerts", "IPO alerts")                                                   \
  X(CredentialsRoute, "/credentials", "Saved logins")                                             \
  X(AdminDashboardRoute, "/admin", "Admin")                                                       \
  X(AdminWeeklySummaryRoute, "/admin/weekly-summary", "Admin: weekly summary")                    \
  X(AdminNepseNewsRoute, "/admin/nepse-news", "Admin: NEPSE news")                                \
  X(AdminWeeklyWatchlistRoute, "/admin/weekly-watchlist", "Admin: weekly watchlist")              \
  X(AdminBreakoutAlertsRoute, "/admin/breakout-alerts", "Admin: breakout alerts")                 \
  X(AdminEducationRoute, "/admin/education", "Admin: education")                                  \
  X(AdminUsersRoute, "/admin/users", "Admin: users")                                              \
  X(AdminBrokersRoute, "/admin/brokers", "Admin: brokers")                                        \
  X(AdminStocksNearSupportRoute, "/admin/stocks-near-support", "Admin: stocks near support")      \
  X(AdminBreakableResistanceRoute, "/admin/breakable-resistance", "Admin: breakable resistance")  \
  X(AdminStrongConsolidationRoute, "/admin/strong-consolidation", "Admin: strong consolidation")  \
  X(AdminBreakoutStockRoute, "/admin/breakout-stock", "Admin: breakout stocks")                   \
  X(AdminWeeklyTradeSetupRoute, "/admin/weekly-trade-setup", "Admin: weekly trade setup")         \
  X(AdminSipStocksRoute, "/admin/sip-stocks", "Admin: SIP stocks")                                \
  X(AdminInvestmentStocksRoute, "/admin/investment-stocks", "Admin: investment stocks")           \
  X(AdminAccumulationDistributionRoute, "/admin/accumulation-distribution",                       \
    "Admin: accumulation and distribution")                                                       \
  X(AdminAppSettingsRoute, "/admin/app-settings", "Admin: app settings")                          \
  X(AdminPromoterUnlockRoute, "/admin/promoter-unlock", "Admin: promoter unlock")                 \
  X(AdminIpoPipelineRoute, "/admin/ipo-pipeline", "Admin: IPO pipeline")                          \
  X(AdminHoldingInfoRoute, "/admin/holding-info", "Admin: holding info")                          \
  X(AdminBroadcastNotificationRoute, "/admin/broadcast-notification",                             \
    "Admin: broadcast notification")                                                              \
  X(AdminReviewsRoute, "/admin/reviews", "Admin: reviews")                                        \
  X(AdminFeedbackRoute, "/admin/feedback", "Admin: feedback")

// Turns one row of the list into a complete route type. The row for LoginRoute yields a struct
// with kPath "/login" and kTitle "Sign in", whose location() returns "/login" unchanged. There is
// nothing to parse, so fromState() ignores its argument and always succeeds, and any two
// LoginRoute values are equal. Path and Title have to be string literals or other constant
// expressions, since they initialise constexpr members.
#define VELTARO_DECLARE_SIMPLE_ROUTE(Name, Path, Title)                   \
  struct Name : TypedRoute<Name> {                                        \
    static constexpr std::string_view kPath = Path;                       \
    static constexpr std::string_view kTitle = Title;                     \
    std::string location() const { return std::string(kPath); }           \
    static std::optional<Name> fromState(RouteParams&) { return Name{}; } \
    bool operator==(const Name&) const = default;                         \
  };
// Expands the list once to declare the structs. The helper macro is removed afterwards, but the
// list macro stays defined, so code that includes this header can expand it again with its own X.
// A new row therefore reaches each such expansion as well as this one.
VELTARO_SIMPLE_ROUTES(VELTARO_DECLARE_SIMPLE_ROUTE)
#undef VELTARO_DECLARE_SIMPLE_ROUTE

// Routes with parameters.

struct AuthActionRoute : TypedRoute<AuthActionRoute> {
  // The path has no placeholder, and the type keeps the base's empty extraObject(). The two fields
  // below can therefore reach the router only through the string that location() builds.
  static constexpr std::string_view kPath = "/auth/action";
  static constexpr std::string_view kTitle = "Account action";
  // Both fields are strings, so swapping them in a positional initialiser still compiles.
  // Designated initialisers, such as {.mode = m, .oobCode = c}, rule that mistake out.
  std::string mode;
  std::string oobCode;
  std::string location() const;
  // The parameters arrive by non-const reference, so reading them may change them. The optional
  // has to be tested before use, since the return type allows for parameters that do not form a
  // route.
  static std::optional<AuthActionRoute> fromState(RouteParams& p);
  bool operator==(const AuthActionRoute&) const = default;
};

// The opening tab can come from the route object or from the router state, so a screen should ask
// startingTab() and not read the field directly.
struct ChangeSummaryRoute : TypedRoute<ChangeSummaryRoute> {
  static constexpr std::string_view kPath = "/change-summary";
  static constexpr std::string_view kTitle = "Change summary";
  // Last fallback of startingTab(), so a default-made route opens tab 0 when the state names no
  // other tab.
  int initialIndex = 0;
  std::string location() const;
  static std::optional<ChangeSummaryRoute> fromState(RouteParams& p);
  // The tab to open: a `tab` query that is an integer, else an integer extra object, else
  // `initialIndex`. Never fails.
  int startingTab(const RouterState& state) const;
  // Compares member by member, so a field added later takes part without any change here. For this
  // route, equality means the same initialIndex; a tab given only in the router state plays no
  // part.
  bool operator==(const ChangeSummaryRoute&) const = default;
};

// Has the same members as ChangeSummaryRoute but is a separate type with its own base, so values
// of the two cannot be compared or exchanged by accident.
struct TopTradersRoute : TypedRoute<TopTradersRoute> {
  static constexpr std::string_view kPath = "/top-traders";
  static constexpr std::string_view kTitle = "Top traders";
  int initialIndex = 0;
  std::string location() const;
  static std::optional<TopTradersRoute> fromState(RouteParams& p);
  // The order of precedence, worked through: a tab query of "2" with an extra object of 1 gives 2.
  // A query of "abc" is not an integer, so the same extra object gives 1. With neither, the result
  // is initialIndex.
  int startingTab(const RouterState& state) const;  // as ChangeSummaryRoute
  bool operator==(const TopTradersRoute&) const = default;
};

struct SearchRoute : TypedRoute<SearchRoute> {
  static constexpr std::string_view kPath = "/search";
  static constexpr std::string_view kTitle = "Search";
  // False unless the caller sets it, so SearchRoute{} means a search not marked as coming from
  // home. The flag takes part in equality, which makes the two variants different routes on the
  // same path.
  bool fromHome = false;
  std::string location() const;
  static std::optional<SearchRoute> fromState(RouteParams& p);
  bool operator==(const SearchRoute&) const = default;
};

struct StockDetailRoute : TypedRoute<StockDetailRoute> {
  // This path is the same for each stock, so comparing kPath values cannot tell two stock pages
  // apart. Compare route objects or locations for that.
  static constexpr std::string_view kPath = "/stock-detail";
  static constexpr std::string_view kTitle = "Stock detail";
  // The empty base counts as the first element of the aggregate. StockDetailRoute{symbol}
  // therefore does not compile, while StockDetailRoute{{}, symbol} and StockDetailRoute{.symbol =
  // symbol} do. The same holds for the other routes with fields. The default is an empty string,
  // not an absent value.
  std::string symbol;
  std::string location() const;
  static std::optional<StockDetailRoute> fromState(RouteParams& p);
  bool operator==(const StockDetailRoute&) const = default;
};

// Carries a symbol and no in-memory object, so the page depends on nothing beyond its location.
// IndicatorChartRoute is the variant that also needs a configuration from the caller.
struct AdvanceChartRoute : TypedRoute<AdvanceChartRoute> {
  static constexpr std::string_view kPath = "/advance-chart";
  static constexpr std::string_view kTitle = "Chart";
  std::string symbol;
  std::string location() const;
  static std::optional<AdvanceChartRoute> fromState(RouteParams& p);
  bool operator==(const AdvanceChartRoute&) const = default;
};

// The chart configuration travels only in memory, next to the location.
struct IndicatorChartRoute : TypedRoute<IndicatorChartRoute> {
  static constexpr std::string_view kPath = "/indicator-chart";
  static constexpr std::string_view kTitle = "Indicator chart";
  std::string symbol;
  // Shared ownership keeps the configuration alive while the route, or an extra object made from
  // it, still holds it. The const stops holders from changing it through this pointer. It is null
  // by default, so test it before reading.
  std::shared_ptr<const IndicatorChartConfig> chartConfig;
  std::string location() const;
  // The pointer is wrapped even when it is null, so has_value() is true here in both cases and a
  // reader must also test the pointer inside. Reading it back needs any_cast with the exact type
  // std::shared_ptr<const IndicatorChartConfig>; leaving out the const makes the cast fail.
  std::any extraObject() const { return chartConfig; }
  static std::optional<IndicatorChartRoute> fromState(RouteParams& p);
  // The configuration is compared by pointer, not by content. Two routes for the same symbol with
  // separately built but identical configurations are unequal, while copies of one route are
  // equal.
  bool operator==(const IndicatorChartRoute&) const = default;
};

struct SectorStocksRoute : TypedRoute<SectorStocksRoute> {
  static constexpr std::string_view kPath = "/sector-stocks";
  static constexpr std::string_view kTitle = "Sector stocks";
  // Name and id are stored independently and nothing in the type ties them together, so the caller
  // has to supply a matching pair. Both count in equality: the same name with ids 0 and 5 gives
  // two different routes.
  std::string indexName;
  int subIndexId = 0;
  std::string location() const;
  static std::optional<SectorStocksRoute> fromState(RouteParams& p);
  bool operator==(const SectorStocksRoute&) const = default;
};

struct SwingDetailRoute : TypedRoute<SwingDetailRoute> {
  // Although it extends the path of SwingTradesRoute, this is a full path from the root. Changing
  // the prefix there does not change it here.
  static constexpr std::string_view kPath = "/swing-trades/detail";
  static constexpr std::string_view kTitle = "Swing detail";
  std::string symbol;
  // An absent value and an empty string are different states, and equality keeps them apart:
  // nullopt equals nullopt but not "". Test has_value() and not just emptiness when the difference
  // matters.
  std::optional<std::string> companyName;
  std::optional<std::string> from;
  std::string location() const;
  static std::optional<SwingDetailRoute> fromState(RouteParams& p);
  bool operator==(const SwingDetailRoute&) const = default;
};

struct StrategyDetailRoute : TypedRoute<StrategyDetailRoute> {
  // Easily confused with "/strategy-detail", which belongs to StrategyWatchlistDetailRoute. This
  // one is keyed by kindKey, the other by strategyId, so the two cannot stand in for each other.
  static constexpr std::string_view kPath = "/strategies/detail";
  static constexpr std::string_view kTitle = "Strategy";
  std::string kindKey;
  std::string location() const;
  static std::optional<StrategyDetailRoute> fromState(RouteParams& p);
  bool operator==(const StrategyDetailRoute&) const = default;
};

struct StrategyBuilderRoute : TypedRoute<StrategyBuilderRoute> {
  static constexpr std::string_view kPath = "/strategy-build";
  static constexpr std::string_view kTitle = "Strategy builder";
  // Optional here, while StrategyWatchlistDetailRoute holds a plain string, so this route can be
  // made without an id. Code that takes the id from it has to handle none before dereferencing.
  std::optional<std::string> strategyId;
  std::string location() const;
  static std::optional<StrategyBuilderRoute> fromState(RouteParams& p);
  bool operator==(const StrategyBuilderRoute&) const = default;
};

struct StrategyWatchlistDetailRoute : TypedRoute<StrategyWatchlistDetailRoute> {
  static constexpr std::string_view kPath = "/strategy-detail";
  static constexpr std::string_view kTitle = "Strategy matches";
  // As a plain string this cannot express a missing id; a default-made route simply holds an empty
  // one. Set it before navigating.
  std::string strategyId;
  std::string location() const;
  static std::optional<StrategyWatchlistDetailRoute> fromState(RouteParams& p);
  bool operator==(const StrategyWatchlistDetailRoute&) const = default;
};

struct PremiumInsightsRoute : TypedRoute<PremiumInsightsRoute> {
  static constexpr std::string_view kPath = "/premium-insights";
  static constexpr std::string_view kTitle = "Premium insights";
  // There is no startingTab() on this type, unlike ChangeSummaryRoute and TopTradersRoute. A tab
  // wanted by the caller has to be placed in this field, which starts at 0.
  int initialIndex = 0;
  std::string location() const;
  static std::optional<PremiumInsightsRoute> fromState(RouteParams& p);
  bool operator==(const PremiumInsightsRoute&) const = default;
};

struct WeeklySummaryDetailRoute : TypedRoute<WeeklySummaryDetailRoute> {
  // This is a pattern, not an address: ":id" marks the segment that the id fills, so id "42"
  // belongs to an address of the form "/weekly-summary/42". Navigate with location() or the base's
  // methods; passing kPath itself would send the literal text ":id".
  static constexpr std::string_view kPath = "/weekly-summary/:id";
  static constexpr std::string_view kTitle = "Weekly summary";
  std::string id;
  std::string location() const;
  static std::optional<WeeklySummaryDetailRoute> fromState(RouteParams& p);
  bool operator==(const WeeklySummaryDetailRoute&) const = default;
};

// Has the same single id field as the weekly summary and breakout alert routes, but as its own
// type. An id "7" for one kind of content therefore cannot be passed on as a route to another, and
// comparing routes of two kinds does not compile.
struct NepseNewsDetailRoute : TypedRoute<NepseNewsDetailRoute> {
  static constexpr std::string_view kPath = "/nepse-news/:id";
  static constexpr std::string_view kTitle = "NEPSE news";
  std::string id;
  std::string location() const;
  static std::optional<NepseNewsDetailRoute> fromState(RouteParams& p);
  bool operator==(const NepseNewsDetailRoute&) const = default;
};

struct BreakoutAlertDetailRoute : TypedRoute<BreakoutAlertDetailRoute> {
  // Also a pattern with an id segment. The singular "/breakout-alert" differs from the operator
  // page at "/admin/breakout-alerts", so neither path can be derived from the other by adding or
  // removing the prefix.
  static constexpr std::string_view kPath = "/breakout-alert/:id";
  static constexpr std::string_view kTitle = "Breakout alert";
  std::string id;
  std::string location() const;
  static std::optional<BreakoutAlertDetailRoute> fromState(RouteParams& p);
  bool operator==(const BreakoutAlertDetailRoute&) const = default;
};

struct TransactionHistoryRoute : TypedRoute<TransactionHistoryRoute> {
  // Here the symbol is a segment of the path, whereas the stock detail and chart routes keep a
  // fixed path and have no placeholder for it. Renaming ":symbol" changes the parameter name in
  // the pattern, so any code that reads it by name has to change too.
  static constexpr std::string_view kPath = "/transactions/:symbol";
  static constexpr std::string_view kTitle = "Transactions";
  std::string symbol;
  std::string location() const;
  static std::optional<TransactionHistoryRoute> fromState(RouteParams& p);
  bool operator==(const TransactionHistoryRoute&) const = default;
};

// The in-app article reader of a news item: its address, headline and raw outlet name.
struct NewsWebViewRoute : TypedRoute<NewsWebViewRoute> {
  static constexpr std::string_view kPath = "/news/article";
  static constexpr std::string_view kTitle = "Article";
  // The address, headline and outlet have no in-memory channel, because the type keeps the base's
  // empty extraObject(); location() alone has to carry all three. The first two are plain strings,
  // so name them when initialising to avoid swapping them.
  std::string url;
  std::string title;
  // None and an empty outlet name are distinct, and two routes that differ only in this are
  // unequal.
  std::optional<std::string> source;
  std::string location() const;
  static std::optional<NewsWebViewRoute> fromState(RouteParams& p);
  bool operator==(const NewsWebViewRoute&) const = default;
};

// The note to edit travels only in memory; none opens the editor for a new note.
struct CreateEditNoteRoute : TypedRoute<CreateEditNoteRoute> {
  static constexpr std::string_view kPath = "/notes/edit";
  static constexpr std::string_view kTitle = "Note";
  // Null by default, so CreateEditNoteRoute{} is the route for a new note. The pointee is const:
  // an editor has to work on its own copy and cannot alter the shared note through this pointer.
  std::shared_ptr<const NoteModel> note;
  // The address is the same for each note and for a new one. It cannot say which note was open, so
  // a route rebuilt from the address alone has no note to restore.
  std::string location() const { return std::string(kPath); }
  // A null pointer becomes an empty any, so has_value() alone tells a reader whether a note was
  // sent. Wrapping the pointer directly would give an any that has a value but holds null. When
  // set, the content is a std::shared_ptr<const NoteModel>, and any_cast must name that exact
  // type.
  std::any extraObject() const { return note ? std::any(note) : std::any(); }
  static std::optional<CreateEditNoteRoute> fromState(RouteParams& p);
  // Equality follows the pointer: two routes without a note are equal, and two separately loaded
  // copies of one note are not.
  bool operator==(const CreateEditNoteRoute&) const = default;
};

// Works like the note editor's route, but for a journal record: the location is fixed and the
// record is handed over only through extraObject().
struct CreateEditTradingJournalRoute : TypedRoute<CreateEditTradingJournalRoute> {
  static constexpr std::string_view kPath = "/trading-journal/edit";
  static constexpr std::string_view kTitle = "Journal entry";
  // Shares ownership with the caller, so the record outlives the screen or list that supplied it
  // for as long as this route exists. Null means that no existing record was handed over.
  std::shared_ptr<const TradingJournalModel> entry;
  std::string location() const { return std::string(kPath); }
  // Copies the pointer, not the record, so the receiver sees the same object as the sender. With
  // no entry the any stays empty, which keeps a missing record distinguishable by has_value()
  // alone.
  std::any extraObject() const { return entry ? std::any(entry) : std::any(); }
  static std::optional<CreateEditTradingJournalRoute> fromState(RouteParams& p);
  // An edited record stored as a new object makes an unequal route even when its text is
  // unchanged, since only the addresses of the two records are compared.
  bool operator==(const CreateEditTradingJournalRoute&) const = default;
};

// Values that a few screens read leniently from the state rather than from the route object.

// `SeasonalityRoute`: the `symbol` query as written when it is not blank, else none.
std::optional<std::string> seasonalitySymbol(const RouterState& state);
// `BrokerFavouriteStocksRoute`: the extra object when it is text, else none.
std::optional<std::string> favouriteStocksBroker(const RouterState& state);

// Every typed route of the app's pages, the splash route first; a workspace page pane runs a
// router of its own over them.
const std::vector<RouteEntry>& appRoutes();
// The routes the desktop frame adds to the app's router: the workspace at "/workspace", which has
// no phone layout and is never opened inside a workspace pane.
const std::vector<RouteEntry>& deskExtraRoutes();

// Whether a path belongs to the operator console.
bool isAdminPath(std::string_view path);

}  // namespace veltaro
