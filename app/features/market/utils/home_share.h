#pragma once

// The texts of the home sections and their share cards: compact amounts, the leaderboard kinds,
// the share texts and cache keys, and the home tables' number formats.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/connection_state.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/stock/models/market_index_model.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

inline constexpr const char* kProductWebAddress = "https://veltaro.app";

// A rupee amount by its magnitude: "Rs 2.50 Cr", "Rs 1.50 L", "Rs 1.5 K", "Rs 1000"; 0 is "Rs 0".
std::string humanAmount(double amount);

enum class LeaderboardKind { gainers, losers, turnover, volume, traded };
inline constexpr std::array<LeaderboardKind, 5> kLeaderboardKinds{
    LeaderboardKind::gainers, LeaderboardKind::losers, LeaderboardKind::turnover,
    LeaderboardKind::volume, LeaderboardKind::traded};
// "gainers", "losers", ...
const char* name(LeaderboardKind kind);
// "Top Gainers", "Top Losers", "Turnover Leaders", "Volume Leaders", "Most Traded".
const char* title(LeaderboardKind kind);
// "Today's top movers up", ...
const char* caption(LeaderboardKind kind);
// "CHANGE", "CHANGE", "TURNOVER", "VOLUME", "TRADES".
const char* metricLabel(LeaderboardKind kind);
// The row's figure: the change per cent, the traded value, the volume or the trades.
std::string metricValue(LeaderboardKind kind, const StockModel& stock);

// "Sector index" for a sector (its type, any case, is "sector"), else "Live market".
bool isSectorIndex(const std::optional<MarketIndexModel>& index);
// "▲" at 0 and above, "▼" below, "•" when the change is not a number.
const char* changeArrow(double change);

// The share text of the index card.
std::string buildIndexShareSummary(const std::optional<MarketIndexModel>& index,
                                   const std::optional<MarketSummary>& summary,
                                   const std::string& webAddress = kProductWebAddress);
// The share text of a leaderboard: the first ten rows numbered from 1.
std::string buildLeaderboardSummary(LeaderboardKind kind, const std::vector<StockModel>& rows,
                                    const std::optional<MarketSummary>& summary,
                                    const std::string& webAddress = kProductWebAddress);
// "<kind>|<as of>|SYM:metric,..." over the first ten rows.
std::string leaderboardCacheKey(LeaderboardKind kind, const std::vector<StockModel>& rows,
                                const std::optional<MarketSummary>& summary);
// "<key>|<code>|<name>".
std::string indexShareCacheKey(const std::string& selectedIndexKey, const std::string& code,
                               const std::optional<MarketIndexModel>& index);

// The index card's stats: "OPEN", "HIGH", "LOW", "PREV CLOSE", "TURNOVER", "52W HIGH" with
// their texts, only for values above 0.
std::vector<std::pair<std::string, std::string>> indexStats(const MarketIndexModel& index);

// The home market summary: "NPR 1.00 B", "NPR 1000.00 M", "NPR 999.00" (international units).
std::string formatSummaryTurnover(double amount);
// 12,34,567.
std::string formatSummaryNumber(std::int64_t n);
// Supply and demand quantities: grouped digits below 100,000, else thousands with "K"
// (250.0K, 1234.6K).
std::string formatSupplyDemandQuantity(std::int64_t n);

// The auto-height slider's height at a fractional page position, from the heights measured so
// far (a page not measured yet takes its neighbour's).
double sliderAutoHeight(double page, const std::map<int, double>& pageHeights);

// The heatmap page's scopes: All, Top 10, Top 20, Top 50 (the first shown), Top 100.
enum class HeatmapScope { all, top10, top20, top50, top100 };
inline constexpr std::array<HeatmapScope, 5> kHeatmapScopes{
    HeatmapScope::all, HeatmapScope::top10, HeatmapScope::top20, HeatmapScope::top50,
    HeatmapScope::top100};
std::optional<int> limit(HeatmapScope scope);
std::string label(HeatmapScope scope);

// The subtitle of the Live NEPSE and heatmap pages: "Loading...", "Live · updates as trades
// happen", or "Last session" with " · " and the "as of" label when there is one. With the market
// open and the data not live, what is wrong and when the data last came ("Reconnecting… · Last
// update 6:31 PM").
std::string liveMarketSubtitle(bool loading, bool marketOpen,
                               const std::optional<std::string>& asOf,
                               const ConnectionStatus& connection = {});

}  // namespace veltaro
