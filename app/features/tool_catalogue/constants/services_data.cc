#include "app/features/tool_catalogue/constants/services_data.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>

#include "app/core/router/app_link_navigator.h"
#include "app/core/router/app_routes.h"

namespace veltaro {

namespace {

using S = ServiceSection;
using K = std::vector<std::string>;

ServiceGlyph lucide(char32_t codePoint, const char* name) {
  return {ServiceIconFont::lucide, codePoint, {}, name};
}
ServiceGlyph lucide600(char32_t codePoint, const char* name) {
  return {ServiceIconFont::lucide600, codePoint, {}, name};
}
ServiceGlyph material(const char* materialName, const char* name) {
  return {ServiceIconFont::material, 0, materialName, name};
}

// The card icon of an entry: its own glyph, another glyph, or an SVG asset.
struct Card {
  enum class Kind { sameGlyph, glyph, svg } kind = Kind::sameGlyph;
  ServiceGlyph glyph;
  std::string svg;
};
const Card sameGlyph{};
Card cardGlyph(ServiceGlyph glyph) {
  return {Card::Kind::glyph, std::move(glyph), {}};
}
Card svg(const char* path) {
  return {Card::Kind::svg, {}, path};
}

template <typename Route>
ServiceTarget route() {
  return {ServiceTarget::Kind::route, std::string(Route::kPath), {}};
}
ServiceTarget topTraders(int tab) {
  return {ServiceTarget::Kind::route, TopTradersRoute{.initialIndex = tab}.location(), {}};
}
ServiceTarget page(const char* name) {
  return {ServiceTarget::Kind::page, {}, name};
}

constexpr bool kHaptic = true;
constexpr bool kNoHaptic = false;
const std::optional<std::string> kNoId;

ServiceItem entry(S section, const char* title, std::optional<std::string> id, ServiceTarget target,
                  bool haptic, ServiceGlyph icon, const Card& card, K keywords) {
  ServiceItem item;
  item.title = title;
  item.section = section;
  item.target = std::move(target);
  item.hapticTap = haptic;
  switch (card.kind) {
    case Card::Kind::sameGlyph:
      item.cardGlyph = icon;
      break;
    case Card::Kind::glyph:
      item.cardGlyph = card.glyph;
      break;
    case Card::Kind::svg:
      item.svgAsset = card.svg;
      break;
  }
  item.keywords = std::move(keywords);
  item.icon = std::move(icon);
  item.id = std::move(id);
  return item;
}

ServiceList pointersTo(const std::vector<ServiceItem>& items) {
  ServiceList list;
  list.reserve(items.size());
  for (const auto& item : items) list.push_back(&item);
  return list;
}

// ---------------------------------------------------------------------------------------------
// The written-out lists.

const std::vector<ServiceItem>& featuredItems() {
  static const std::vector<ServiceItem> items = [] {
    std::vector<ServiceItem> v{
        entry(S::featured, "Tradable Stocks", "tradable_stocks", route<TradeableStocksRoute>(),
              kHaptic, lucide(0xE4A8, "chart-candlestick"),
              cardGlyph(material("trending_up", "trending-up")),
              {"tradable", "tradeable", "stocks", "potential", "high"}),
        entry(S::featured, "Paper Trading", kNoId, route<KivoPaperTradingRoute>(), kHaptic,
              material("trending_up", "trending-up"), sameGlyph,
              {"paper", "trading", "virtual", "practice", "demo"}),
    };
    v[0].description = "Discover stocks with high trading potential";
    v[0].tag = "HOT";
    v[0].accentColor = 0xFF009E72;
    v[1].description = "Practice trading with virtual money";
    v[1].tag = "NEW";
    v[1].accentColor = 0xFF7C3AED;
    return v;
  }();
  return items;
}

const std::vector<ServiceItem>& tradingDeskItems() {
  static const std::vector<ServiceItem> items{
      entry(S::tradingDesk, "Portfolio", kNoId,
            {ServiceTarget::Kind::portfolio, std::string(PortfolioRoute::kPath), {}}, kHaptic,
            lucide(0xE062, "briefcase"), svg("assets/images/icons/portofolio.svg"),
            {"portfolio", "holdings", "positions", "my", "stocks"}),
      entry(S::tradingDesk, "Watchlist", kNoId, route<WatchlistRoute>(), kNoHaptic,
            lucide(0xE0BA, "eye"), svg("assets/images/icons/watchlist.svg"),
            {"watchlist", "watch", "favourites", "favorites", "follow"}),
      entry(S::tradingDesk, "Trade Notes", kNoId, route<NotesRoute>(), kNoHaptic,
            lucide(0xE595, "notebook"), svg("assets/images/icons/trade_notes.svg"),
            {"notes", "trade", "journal", "diary", "log"}),
      entry(S::tradingDesk, "Stock Alerts", kNoId, route<StockAlertsRoute>(), kNoHaptic,
            lucide600(0xE42B, "bell-dot"), sameGlyph,
            {"alerts", "stock", "notifications", "price", "alert"}),
  };
  return items;
}

const std::vector<ServiceItem>& unlockedPremiumItems() {
  static const std::vector<ServiceItem> items{
      entry(S::unlockedPremium, "Hot/Trending", kNoId, route<HotTrendingStocksRoute>(), kNoHaptic,
            lucide(0xE0D2, "flame"), svg("assets/images/icons/hot_trending_stock.svg"),
            {"hot", "trending", "stocks", "trend"}),
      entry(S::unlockedPremium, "AI Watchlist", kNoId, route<AiWatchlistRoute>(), kHaptic,
            lucide(0xE4E1, "circle-gauge"), sameGlyph,
            {"ai",   "watchlist", "watch",    "list",   "composite", "score",   "quant",
             "rank", "ranking",   "screener", "preset", "swing",     "invest",  "momentum",
             "hold", "best",      "stock",    "factor", "value",     "quality", "trend",
             "rsi",  "squeeze",   "smart",    "money"}),
      entry(S::unlockedPremium, "Smart Trade Journal", kNoId, route<TradingJournalRoute>(),
            kNoHaptic, lucide(0xE05F, "book-open"),
            svg("assets/images/icons/smart_trade_journel.svg"),
            {"journal", "trade", "diary", "log", "smart"}),
      entry(S::unlockedPremium, "Bulk Transaction", kNoId, route<BulkTransactionsRoute>(),
            kNoHaptic, lucide600(0xE529, "layers"), sameGlyph, {"bulk", "transaction", "block"}),
      entry(S::unlockedPremium, "Trending Stocks", kNoId, route<TrendingStocksRoute>(), kNoHaptic,
            lucide(0xE191, "trending-up"), svg("assets/images/icons/trending_stock.svg"),
            {"trending", "stocks", "trend", "popular"}),
      entry(S::unlockedPremium, "Broker Activity", kNoId, route<BrokerAnalysisRoute>(), kNoHaptic,
            lucide(0xE4D3, "chart-area"), sameGlyph, {"broker", "activity", "analysis"}),
      entry(S::unlockedPremium, "Broker Focus", kNoId, route<BrokerFavouriteStocksRoute>(),
            kNoHaptic, lucide(0xE0F2, "heart"), sameGlyph,
            {"broker", "focus", "favourite", "favorite"}),
      entry(S::unlockedPremium, "Accumulation Distribution", kNoId,
            route<AccumulationDistributionRoute>(), kNoHaptic,
            lucide(0xE06A, "chart-no-axes-column-increasing"),
            svg("assets/images/icons/accumulation_distrubution.svg"),
            {"accumulation", "distribution", "acc", "dist"}),
      entry(S::unlockedPremium, "Paper Trading", kNoId, route<KivoPaperTradingRoute>(), kNoHaptic,
            material("trending_up", "trending-up"), sameGlyph,
            {"paper", "trading", "virtual", "practice", "demo"}),
      entry(S::unlockedPremium, "Lock-in Tracker", kNoId, route<PromoterUnlockRoute>(), kNoHaptic,
            lucide(0xE10C, "lock-open"), sameGlyph, {"lock", "promoter", "unlock", "tracker"}),
      entry(S::unlockedPremium, "Top Brokers", kNoId, route<TopBrokersRoute>(), kNoHaptic,
            lucide(0xE373, "trophy"), cardGlyph(lucide(0xE1CC, "building")),
            {"top", "brokers", "best", "broker"}),
      entry(S::unlockedPremium, "Dividend Leaderboard", kNoId, route<DividendLeaderboardRoute>(),
            kNoHaptic, lucide(0xE1D6, "crown"), sameGlyph,
            {"dividend", "leaderboard", "yield", "top", "cash", "bonus"}),
  };
  return items;
}

// The smart-money and scanner tools in one list; `premium` and `stockScanner` are split from it.
const std::vector<ServiceItem>& premiumCombinedItems() {
  static const std::vector<ServiceItem> items{
      entry(S::premium, "Smart Money", "smc", route<SmcHubRoute>(), kHaptic,
            lucide(0xE5B8, "hand-coins"), svg("assets/svg/smart_money.svg"),
            {"smart",    "money", "concepts",  "smc",    "ict",    "market",        "structure",
             "bos",      "choch", "liquidity", "pool",   "order",  "block",         "fair",
             "value",    "gap",   "fvg",       "supply", "demand", "zone",          "false",
             "breakout", "trap",  "sweep",     "stop",   "hunt",   "institutional", "scanner"}),
      entry(S::premium, "Sector-Wise A/D", "sector_wise_ad", route<SectorwiseBrokerDataRoute>(),
            kNoHaptic, lucide(0xE1D9, "layout-list"), sameGlyph,
            {"sector", "wise", "broker", "data", "a/d", "accumulation", "distribution"}),
      entry(S::premium, "Aggressive Accumulators", "aggressive_accumulators",
            route<AggressiveAccumulatorsRoute>(), kNoHaptic, lucide(0xE1B4, "zap"), sameGlyph,
            {"aggressive", "accumulators", "broker", "apex", "dominant", "tier", "intelligence",
             "smart money"}),
      entry(S::premium, "Distribution Leaders", "distribution_leaders",
            route<DistributionLeadersRoute>(), kNoHaptic, lucide600(0xE190, "trending-down"),
            sameGlyph,
            {"distribution", "leaders", "sell", "pressure", "broker", "exit", "intelligence"}),
      entry(S::premium, "Broker Heatmap", "broker_heatmap", route<BrokerHeatmapRoute>(), kNoHaptic,
            lucide(0xE609, "chart-bar-stacked"), sameGlyph, {"broker", "heatmap", "heat", "map"}),
      entry(S::premium, "Broker Dominance", "broker_dominance", route<BrokerDominanceRoute>(),
            kNoHaptic, lucide(0xE1D6, "crown"), svg("assets/images/icons/broker_dominance.svg"),
            {"broker", "dominance", "dominant", "top", "buy", "sell", "ratio", "control"}),
      entry(S::premium, "Aggressive Holdings", "aggressive_holdings",
            route<AggressiveHoldingRoute>(), kNoHaptic, lucide(0xE1FF, "shield-check"),
            svg("assets/images/icons/aggressive_holding.svg"),
            {"aggressive", "holding", "holdings", "pbv", "eps", "fundamentals", "broker",
             "accumulation", "long term", "intelligence"}),
      entry(S::premium, "Matching Buy/Sell", "matching_buy_sell", route<MatchingBuySellRoute>(),
            kNoHaptic, lucide600(0xE24A, "arrow-left-right"), sameGlyph,
            {"matching", "buy", "sell", "pair", "block", "trade", "broker", "intelligence"}),
      entry(S::premium, "RSI Filter", "rsi_filter", route<RsiFilterRoute>(), kNoHaptic,
            lucide(0xE038, "activity"), sameGlyph,
            {"rsi", "relative", "strength", "momentum", "overbought", "oversold", "divergence",
             "technical", "scanner"}),
      entry(S::premium, "MACD Signal", "macd_signal", route<MacdSignalRoute>(), kNoHaptic,
            lucide(0xE60C, "chart-no-axes-combined"), sameGlyph,
            {"macd", "moving", "average", "convergence", "divergence", "buy", "sell", "signal",
             "crossover", "histogram", "technical", "scanner"}),
      entry(S::premium, "Fundamental Scanner", "fundamental_scanner",
            route<FundamentalScannerRoute>(), kNoHaptic, lucide(0xE476, "badge-dollar-sign"),
            sameGlyph,
            {"fundamental", "fundamentals", "eps", "pe", "pb", "book", "value", "market", "cap",
             "net", "profit", "scanner"}),
      entry(S::premium, "EMA / SMA Scanner", "ema_sma_scanner", route<EmaSmaScannerRoute>(),
            kHaptic, lucide(0xE2A5, "chart-line"), sameGlyph,
            {"ema", "sma", "moving", "average", "crossover", "golden", "cross", "death", "bullish",
             "bearish", "trend", "technical", "scanner"}),
      entry(S::premium, "EMA Scanner", "ema_scanner", route<EmaScannerRoute>(), kHaptic,
            lucide(0xE038, "activity"), sameGlyph,
            {"ema", "scanner", "signal", "buy", "sell", "hold", "moving", "average", "trend",
             "momentum", "technical"}),
      entry(S::premium, "Bollinger Scanner", "bollinger_scanner", route<BollingerScannerRoute>(),
            kHaptic, lucide(0xE61D, "bandage"), svg("assets/images/icons/bollinger_bands.svg"),
            {"bollinger", "bands", "breakout", "squeeze", "volatility", "upper", "lower",
             "percentb", "standard", "deviation", "technical", "scanner"}),
      entry(S::premium, "Volume Scanner", "volume_scanner", route<VolumeScannerRoute>(), kHaptic,
            lucide(0xE55B, "audio-waveform"), svg("assets/images/icons/volume_scanner.svg"),
            {"volume", "spike", "surge", "unusual", "liquidity", "breakout", "accumulation",
             "distribution", "technical", "scanner"}),
      entry(S::premium, "Swing Trades", "swing_trades", route<SwingTradesRoute>(), kHaptic,
            lucide(0xE283, "waves"), sameGlyph,
            {"swing", "trade", "trades", "breakout", "breakdown", "reversal", "turning", "point",
             "structure", "supply", "demand", "zone", "trendline", "support", "resistance",
             "technical", "scanner"}),
      entry(S::premium, "Pivot Points", "pivot_points", route<PivotPointsRoute>(), kHaptic,
            lucide(0xE0AC, "crosshair"), sameGlyph,
            {"pivot", "points", "support", "resistance", "breakout", "breakdown", "technical",
             "scanner"}),
      entry(S::premium, "Stock Capitalization", "stock_capitalization",
            route<StockCapitalizationRoute>(), kHaptic, lucide(0xE23A, "landmark"), sameGlyph,
            {"capitalization", "market", "cap", "float", "listed", "shares", "high", "mid", "low",
             "scanner"}),
      entry(S::premium, "Fibonacci Levels", "fibonacci_levels", route<FibonacciLevelsRoute>(),
            kHaptic, lucide(0xE529, "layers"), svg("assets/images/icons/fibonacci_levels.svg"),
            {"fibonacci", "fib", "retracement", "extension", "levels", "swing", "technical",
             "scanner"}),
      entry(S::premium, "Support & Resistance", "support_resistance_levels",
            route<SupportResistanceLevelsRoute>(), kHaptic, lucide(0xE553, "git-compare-arrows"),
            svg("assets/images/icons/support_and_resistance.svg"),
            {"support", "resistance", "sr", "levels", "touches", "strength", "ladder", "technical",
             "scanner"}),
      entry(S::premium, "Dow Signals", "dow_theory", route<DowSignalsRoute>(), kHaptic,
            lucide(0xE191, "trending-up"), sameGlyph,
            {"dow", "theory", "breakout", "breakdown", "swing", "trend", "signal", "level",
             "resistance", "support", "momentum", "scanner"}),
      entry(S::premium, "Trendline Breakout", "dow_theory", route<TrendlineBreakoutRoute>(),
            kHaptic, lucide(0xE38B, "spline"), sameGlyph,
            {"trendline", "trend", "line", "breakout", "breakdown", "straight", "diagonal",
             "resistance", "support", "channel", "scanner", "signal"}),
      entry(S::premium, "Price & Volume", "price_volume_analysis", route<PriceVolumeRoute>(),
            kHaptic, lucide(0xE4A8, "chart-candlestick"), sameGlyph,
            {"price", "volume", "confirmation", "accumulation", "distribution", "wyckoff", "dow",
             "pva", "breakout", "conviction", "scanner"}),
      entry(S::premium, "Trend Continuation", "trend_continuation", route<TrendContinuationRoute>(),
            kHaptic, lucide(0xE542, "waypoints"), sameGlyph,
            {"trend", "continuation", "uptrend", "downtrend", "sideways", "higher high",
             "lower low", "swing", "structure", "dow", "direction", "scanner"}),
      entry(S::premium, "Strong Trend", "strong_trend", route<StrongTrendRoute>(), kHaptic,
            lucide(0xE241, "badge-check"), svg("assets/images/icons/strong_trend.svg"),
            {"strong", "trend", "confirmation", "confirmed", "run", "higher high", "higher low",
             "lower high", "lower low", "momentum", "sustained", "reliable", "dow", "scanner"}),
      entry(S::premium, "Consolidating", "consolidation", route<ConsolidationRoute>(), kHaptic,
            lucide(0xE1CB, "square-dashed"), svg("assets/images/icons/consolidation.svg"),
            {"consolidation", "consolidating", "coil", "coiling", "tight", "range", "box",
             "sideways", "squeeze", "breakout", "pre-breakout", "quiet", "indecision", "scanner"}),
      entry(S::premium, "Slow Accumulation", "slow_accumulation", route<SlowAccumulationRoute>(),
            kNoHaptic, lucide(0xE537, "scan-search"), sameGlyph,
            {"slow", "accumulation", "gradual"}),
      entry(S::premium, "Candlestick Pattern", "candlestick_pattern", page(kCandlestickPatternPage),
            kHaptic, lucide(0xE4A8, "chart-candlestick"),
            svg("assets/images/icons/candlestick.svg"),
            {"candlestick", "candle", "pattern", "doji", "hammer", "engulfing", "harami",
             "technical", "scanner"}),
      entry(S::premium, "Comparable Stock", "comparable_stock", page(kComparableStockPage), kHaptic,
            lucide(0xE553, "git-compare-arrows"), svg("assets/images/icons/comparable_stocks.svg"),
            {"comparable", "compare", "peers", "similar", "fundamental", "valuation", "movers",
             "gainers", "losers", "benchmark", "pe", "eps"}),
      entry(S::premium, "Strategy Builder", "strategy_builder", route<StrategyListRoute>(), kHaptic,
            lucide(0xE0D5, "flask-conical"), sameGlyph,
            {"strategy", "builder", "combo", "combine", "custom", "rule", "rules", "screener",
             "filter", "scan", "watchlist", "my", "own"}),
  };
  return items;
}

const std::vector<ServiceItem>& premiumPlusItems() {
  static const std::vector<ServiceItem> items{
      entry(S::premiumPlus, "Support Setups", "support_setups", route<StocksNearSupportRoute>(),
            kNoHaptic, lucide(0xE158, "shield"), svg("assets/svg/magnetic_support.svg"),
            {"support", "setup", "magnetic", "near"}),
      entry(S::premiumPlus, "Next Breakouts", "next_breakouts", route<BreakableResistanceRoute>(),
            kNoHaptic, lucide(0xE1B4, "zap"), svg("assets/svg/breakable_resistance.svg"),
            {"breakout", "breakable", "resistance", "next"}),
      entry(S::premiumPlus, "Consolidating Picks", "consolidating_picks",
            route<StrongConsolidationRoute>(), kNoHaptic, lucide(0xE11C, "minus"),
            svg("assets/svg/consolidating_stocks.svg"),
            {"consolidation", "consolidating", "picks", "strong"}),
      entry(S::premiumPlus, "Breakout Tradable", "breakout_tradable", route<BreakoutStockRoute>(),
            kNoHaptic, lucide(0xE286, "rocket"), svg("assets/svg/breakout_tradable.svg"),
            {"breakout", "tradable", "tradeable", "stock"}),
      entry(S::premiumPlus, "Investment Picks", "investment_picks", route<InvestmentStocksRoute>(),
            kNoHaptic, lucide(0xE23A, "landmark"), sameGlyph,
            {"investment", "picks", "invest", "long"}),
      entry(S::premiumPlus, "SIP In Stocks", "sip_in_stocks", route<SipStocksRoute>(), kNoHaptic,
            lucide(0xE13A, "piggy-bank"), sameGlyph, {"sip", "systematic", "investment", "plan"}),
  };
  return items;
}

const std::vector<ServiceItem>& tradeToolsItems() {
  static const std::vector<ServiceItem> items{
      entry(S::tradeTools, "Calculator", kNoId, route<CalculatorRoute>(), kNoHaptic,
            lucide(0xE1BC, "calculator"), svg("assets/images/icons/calculator.svg"),
            {"calculator", "calc", "share", "profit", "loss"}),
      entry(S::tradeTools, "Risk Reward", kNoId, route<RiskRewardRoute>(), kNoHaptic,
            lucide(0xE212, "scale"), sameGlyph, {"risk", "reward", "ratio"}),
      entry(S::tradeTools, "Compare Stocks", kNoId, route<CompareStocksRoute>(), kNoHaptic,
            lucide(0xE359, "git-compare"), svg("assets/images/icons/compare_stock.svg"),
            {"compare", "stocks", "vs", "versus"}),
      entry(S::tradeTools, "Advanced Chart", kNoId,
            {ServiceTarget::Kind::route, AdvanceChartRoute{.symbol = "NEPSE"}.location(), {}},
            kNoHaptic, lucide(0xE4A8, "chart-candlestick"), sameGlyph,
            {"advanced", "chart", "technical", "candle"}),
      entry(S::tradeTools, "Smart Portfolio", kNoId, route<SmartPortfolioRoute>(), kNoHaptic,
            lucide(0xE06B, "chart-pie"), sameGlyph, {"portfolio", "smart", "holdings"}),
      entry(S::tradeTools, "Seasonality", kNoId, route<SeasonalityRoute>(), kHaptic,
            lucide(0xE2B9, "calendar-days"), sameGlyph,
            {"seasonality", "seasonal", "month", "monthly", "bikram", "sambat", "bs", "nepali",
             "calendar", "baisakh", "bhadra", "poush", "history", "pattern"}),
      entry(S::tradeTools, "Target Alert", kNoId, route<TargetAlertsRoute>(), kHaptic,
            lucide(0xE0AC, "crosshair"), svg("assets/images/icons/target_alert.svg"),
            {"target", "alert", "price", "notification"}),
  };
  return items;
}

const std::vector<ServiceItem>& liveMarketDataItems() {
  static const std::vector<ServiceItem> items{
      entry(S::liveMarketData, "Market Heatmap", kNoId, route<MarketHeatmapRoute>(), kNoHaptic,
            lucide600(0xE4FA, "blocks"), sameGlyph,
            {"market", "heatmap", "heat", "map", "treemap", "stocks"}),
      entry(S::liveMarketData, "Sector Heatmap", kNoId, route<SectorHeatmapRoute>(), kNoHaptic,
            lucide600(0xE0FF, "layout-grid"), sameGlyph, {"sector", "heatmap", "heat", "map"}),
      entry(S::liveMarketData, "Market Indices", kNoId, route<MarketIndicesRoute>(), kNoHaptic,
            lucide600(0xE2A5, "chart-line"), sameGlyph, {"market", "indices", "index", "sub"}),
      entry(S::liveMarketData, "Top Gainers", kNoId, topTraders(0), kNoHaptic,
            lucide600(0xE191, "trending-up"), sameGlyph,
            {"top", "gainers", "gainer", "green", "up"}),
      entry(S::liveMarketData, "Top Losers", kNoId, topTraders(1), kNoHaptic,
            lucide600(0xE190, "trending-down"), sameGlyph,
            {"top", "losers", "loser", "red", "down"}),
      entry(S::liveMarketData, "Volume Leaders", kNoId, topTraders(3), kNoHaptic,
            lucide600(0xE24A, "arrow-left-right"), sameGlyph,
            {"volume", "leaders", "transactions", "top"}),
      entry(S::liveMarketData, "Turnover Leaders", kNoId, topTraders(2), kNoHaptic,
            lucide600(0xE052, "banknote"), sameGlyph, {"turnover", "leaders", "top", "amount"}),
      entry(S::liveMarketData, "Live NEPSE", kNoId, route<LiveNepseRoute>(), kNoHaptic,
            lucide600(0xE038, "activity"), sameGlyph, {"live", "nepse", "real", "time", "market"}),
  };
  return items;
}

const std::vector<ServiceItem>& informationItems() {
  static const std::vector<ServiceItem> items{
      entry(S::information, "52W High", kNoId, route<WHighLowRoute>(), kNoHaptic,
            lucide600(0xE45A, "arrow-up-from-line"), sameGlyph, {"52", "week", "high", "52w"}),
      entry(S::information, "52W Low", kNoId, route<WHighLowRoute>(), kNoHaptic,
            lucide600(0xE454, "arrow-down-from-line"), sameGlyph, {"52", "week", "low", "52w"}),
      entry(S::information, "Price History", kNoId, route<PriceHistoryRoute>(), kNoHaptic,
            lucide600(0xE1F5, "history"), sameGlyph, {"price", "history", "past", "historical"}),
      entry(S::information, "Mero Share", kNoId, route<MeroShareRoute>(), kNoHaptic,
            lucide600(0xE204, "wallet"), sameGlyph, {"mero", "share", "demat", "meroshare"}),
      entry(S::information, "Credentials", kNoId, route<CredentialsRoute>(), kNoHaptic,
            lucide(0xE4A3, "key-round"), sameGlyph,
            {"credentials", "boid", "meroshare", "tms", "password", "login", "auto apply"}),
      entry(S::information, "Apply History", kNoId, route<ApplyHistoryRoute>(), kNoHaptic,
            lucide(0xE1F5, "history"), sameGlyph,
            {"apply", "history", "ipo", "fpo", "allotment", "allotted", "pending"}),
      entry(S::information, "Brokers", kNoId, route<MyBrokersRoute>(), kNoHaptic,
            lucide600(0xE1CC, "building"), sameGlyph, {"brokers", "broker", "list"}),
      entry(S::information, "IPO Result", kNoId, route<IpoResultRoute>(), kNoHaptic,
            lucide600(0xE04F, "award"), sameGlyph, {"ipo", "result", "allotment"}),
      entry(S::information, "IPO/FPO Alert", kNoId, route<IpoAlertRoute>(), kNoHaptic,
            lucide(0xE224, "bell-ring"), sameGlyph, {"ipo", "fpo", "alert", "upcoming", "new"}),
      entry(S::information, "IPO Pipeline", kNoId, route<IpoPipelineRoute>(), kNoHaptic,
            lucide(0xE4A1, "file-stack"), sameGlyph, {"ipo", "pipeline", "upcoming", "future"}),
      entry(S::information, "Floor Sheet", kNoId, route<FloorSheetRoute>(), kNoHaptic,
            lucide(0xE157, "sheet"), sameGlyph, {"floor", "sheet", "transactions", "data"}),
      entry(S::information, "News", kNoId, route<NewsRoute>(), kNoHaptic,
            lucide(0xE348, "newspaper"), sameGlyph,
            {"news", "alerts", "nepse", "announcements", "notice", "updates"}),
      entry(S::information, "Beginner's Guide", kNoId, route<JourneyRoute>(), kNoHaptic,
            lucide(0xE53E, "route"), sameGlyph,
            {"beginner", "guide", "learn", "start", "journey", "education"}),
      entry(S::information, "Top Traded", kNoId, topTraders(4), kNoHaptic,
            lucide(0xE2A2, "chart-bar"), sameGlyph, {"top", "traded", "most", "active"}),
  };
  return items;
}

const std::vector<ServiceItem>& learnAndGrowItems() {
  static const std::vector<ServiceItem> items = [] {
    std::vector<ServiceItem> v{
        entry(S::learnAndGrow, "Education", kNoId, route<EducationRoute>(), kHaptic,
              material("school_outlined", "school"), sameGlyph,
              {"education", "learn", "tutorial", "basics", "strategy", "tips"}),
    };
    v[0].description = "Learn stock market basics, strategies & tips";
    return v;
  }();
  return items;
}

// ---------------------------------------------------------------------------------------------
// The scanner split.

constexpr std::array<std::string_view, 21> kScannerOrder{
    "rsi_filter",
    "ema_scanner",
    "bollinger_scanner",
    "volume_scanner",
    "swing_trades",
    "price_volume_analysis",
    "candlestick_pattern",
    "pivot_points",
    "macd_signal",
    "ema_sma_scanner",
    "support_resistance_levels",
    "fibonacci_levels",
    "dow_theory",
    "trend_continuation",
    "strong_trend",
    "consolidation",
    "stock_capitalization",
    "fundamental_scanner",
    "comparable_stock",
    "strategy_builder",
    "smc",
};

constexpr std::array<std::string_view, 7> kLiveCapableIds{
    "rsi_filter",          "ema_scanner",  "bollinger_scanner", "price_volume_analysis",
    "candlestick_pattern", "pivot_points", "volume_scanner",
};

// The position of a scanner id in the scanner order; one past the end for any other id.
std::size_t scannerRank(const std::optional<std::string>& id) {
  if (!id) return kScannerOrder.size();
  const auto it = std::find(kScannerOrder.begin(), kScannerOrder.end(), *id);
  return static_cast<std::size_t>(it - kScannerOrder.begin());
}

bool isScannerId(const std::optional<std::string>& id) {
  return scannerRank(id) < kScannerOrder.size();
}

const std::vector<ServiceItem>& stockScannerItems() {
  static const std::vector<ServiceItem> items = [] {
    std::vector<ServiceItem> scanners;
    for (const auto& item : premiumCombinedItems()) {
      if (isScannerId(item.id)) scanners.push_back(item.copyWith(S::stockScanner));
    }
    std::stable_sort(scanners.begin(), scanners.end(),
                     [](const ServiceItem& a, const ServiceItem& b) {
                       return scannerRank(a.id) < scannerRank(b.id);
                     });
    return scanners;
  }();
  return items;
}

void append(ServiceList& into, const ServiceList& list) {
  into.insert(into.end(), list.begin(), list.end());
}

}  // namespace

const ServiceList& ServicesData::featured() {
  static const ServiceList list = pointersTo(featuredItems());
  return list;
}

const ServiceList& ServicesData::tradingDesk() {
  static const ServiceList list = pointersTo(tradingDeskItems());
  return list;
}

const ServiceList& ServicesData::unlockedPremium() {
  static const ServiceList list = pointersTo(unlockedPremiumItems());
  return list;
}

const ServiceList& ServicesData::premium() {
  static const ServiceList list = [] {
    ServiceList out;
    for (const auto& item : premiumCombinedItems()) {
      if (!isScannerId(item.id)) out.push_back(&item);
    }
    return out;
  }();
  return list;
}

const ServiceList& ServicesData::stockScanner() {
  static const ServiceList list = pointersTo(stockScannerItems());
  return list;
}

const ServiceList& ServicesData::premiumPlus() {
  static const ServiceList list = pointersTo(premiumPlusItems());
  return list;
}

const ServiceList& ServicesData::tradeTools() {
  static const ServiceList list = pointersTo(tradeToolsItems());
  return list;
}

const ServiceList& ServicesData::liveMarketData() {
  static const ServiceList list = pointersTo(liveMarketDataItems());
  return list;
}

const ServiceList& ServicesData::information() {
  static const ServiceList list = pointersTo(informationItems());
  return list;
}

const ServiceList& ServicesData::learnAndGrow() {
  static const ServiceList list = pointersTo(learnAndGrowItems());
  return list;
}

ServiceList ServicesData::allSearchableServices() {
  ServiceList all;
  for (const ServiceList* list :
       {&tradingDesk(), &unlockedPremium(), &premium(), &stockScanner(), &premiumPlus(),
        &tradeTools(), &liveMarketData(), &information(), &learnAndGrow(), &featured()}) {
    append(all, *list);
  }
  std::set<std::string_view> seen;
  ServiceList unique;
  unique.reserve(all.size());
  for (const ServiceItem* item : all) {
    if (seen.insert(item->title).second) unique.push_back(item);
  }
  return unique;
}

ServiceList ServicesData::addableServices() {
  ServiceList all;
  for (const ServiceList* list :
       {&tradeTools(), &liveMarketData(), &information(), &unlockedPremium(), &premium(),
        &stockScanner(), &premiumPlus(), &learnAndGrow()}) {
    append(all, *list);
  }
  return all;
}

std::vector<std::pair<std::string, ServiceList>> ServicesData::addableServicesBySection() {
  std::vector<std::pair<std::string, ServiceList>> groups;
  for (const ServiceItem* item : addableServices()) {
    const std::string title = serviceSectionTitle(item->section);
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& group) { return group.first == title; });
    if (it == groups.end()) {
      groups.emplace_back(title, ServiceList{});
      it = std::prev(groups.end());
    }
    it->second.push_back(item);
  }
  return groups;
}

ServiceList ServicesData::searchServices(std::string_view query) {
  if (query.empty()) return {};
  ServiceList found;
  for (const ServiceItem* item : allSearchableServices()) {
    if (item->matchesSearch(query)) found.push_back(item);
  }
  return found;
}

bool ServicesData::isLiveCapable(const std::optional<std::string>& id) {
  if (!id) return false;
  return std::find(kLiveCapableIds.begin(), kLiveCapableIds.end(), *id) != kLiveCapableIds.end();
}

}  // namespace veltaro
