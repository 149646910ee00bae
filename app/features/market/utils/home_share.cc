/*
 * Turns index, market summary and stock models into the strings that the home sections show or
 * share, keeping no state between calls. A share text is put together from the top down: a
 * heading, the figures written by the small formatters, the market's status or date, then the web
 * address. Missing optional data is left out or replaced by a fixed fallback instead of raising an
 * error. The leaderboard text and its cache key take their figures from the same metric function
 * and stop at the same tenth row, so the two limits belong together.
 */
#include "app/features/market/utils/home_share.h"

#include <cctype>
#include <cmath>

#include "app/features/stock/utils/market_index_utils.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock/utils/turnover_volume_utils.h"

namespace veltaro {

namespace {

// Adds only the plus; a minus comes with the digits from toFixed. Zero counts as a rise, so 0
// gives "+0.00%".
std::string percentText(double p) {
  return (p >= 0 ? "+" : "") + toFixed(p, 2) + "%";
}

std::string lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for non-ASCII bytes.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The summary's own message wins over the fixed wording. Without a message, only the exact status
// "open" gives "Market open", so an absent summary reads as closed.
std::string statusLine(const std::optional<MarketIndexModel>& index,
                       const std::optional<MarketSummary>& summary) {
  std::string line;
  if (summary && !summary->marketStatusMessage.empty()) {
    line = summary->marketStatusMessage;
  } else {
    line = summary && summary->marketStatus == "open" ? "Market open" : "Market closed";
  }
  const auto asOf = marketAsOf(index, summary);
  if (asOf && !asOf->empty()) line += " · as of " + *asOf;
  return line;
}

// An absent summary and an absent label both become an empty string, which callers test or join
// without a further check.
std::string asOfOf(const std::optional<MarketSummary>& summary) {
  return summary && summary->asOf ? *summary->asOf : std::string();
}

}  // namespace

// Works on the magnitude, so the sign is dropped: -250000 gives "Rs 2.50 L". The unit is picked
// before rounding, which is why 999.6 stays under the K step and comes out as "Rs 1000".
std::string humanAmount(double amount) {
  const double v = std::abs(amount);
  if (v >= 1e7) return "Rs " + toFixed(v / 1e7, 2) + " Cr";
  if (v >= 1e5) return "Rs " + toFixed(v / 1e5, 2) + " L";
  if (v >= 1e3) return "Rs " + toFixed(v / 1e3, 1) + " K";
  return "Rs " + toFixed(v, 0);
}

// The enumerator's value is the array index here and in the three functions below, so each array
// must keep the order in which LeaderboardKind is declared. A new kind needs an entry in all four.
const char* name(LeaderboardKind kind) {
  constexpr const char* names[] = {"gainers", "losers", "turnover", "volume", "traded"};
  return names[static_cast<int>(kind)];
}
const char* title(LeaderboardKind kind) {
  constexpr const char* titles[] = {"Top Gainers", "Top Losers", "Turnover Leaders",
                                    "Volume Leaders", "Most Traded"};
  return titles[static_cast<int>(kind)];
}
const char* caption(LeaderboardKind kind) {
  constexpr const char* captions[] = {"Today's top movers up", "Today's top movers down",
                                      "Most money traded today", "Most shares traded today",
                                      "Most transactions today"};
  return captions[static_cast<int>(kind)];
}
const char* metricLabel(LeaderboardKind kind) {
  constexpr const char* labels[] = {"CHANGE", "CHANGE", "TURNOVER", "VOLUME", "TRADES"};
  return labels[static_cast<int>(kind)];
}

std::string metricValue(LeaderboardKind kind, const StockModel& stock) {
  switch (kind) {
    case LeaderboardKind::gainers:
    case LeaderboardKind::losers:
      return percentText(stock.changePercent);
    case LeaderboardKind::turnover:
      return TurnoverVolumeUtils::formatTurnover(stock.totalTradeValue);
    case LeaderboardKind::volume:
      return TurnoverVolumeUtils::formatVolume(stock.totalTradeQuantity);
    case LeaderboardKind::traded:
      // A stock without a trade count is shown as having 0 trades.
      return TurnoverVolumeUtils::formatVolume(stock.totalTrades.value_or(0));
  }
  return {};
}

bool isSectorIndex(const std::optional<MarketIndexModel>& index) {
  return index && lower(index->type) == "sector";
}

const char* changeArrow(double change) {
  // Tested first because a comparison with NaN is false, which would otherwise choose the down
  // arrow.
  if (std::isnan(change)) return "•";
  return change >= 0 ? "▲" : "▼";
}

// Without an index the text still stands: it is headed "NEPSE index" and goes straight on to the
// status line and the address.
std::string buildIndexShareSummary(const std::optional<MarketIndexModel>& index,
                                   const std::optional<MarketSummary>& summary,
                                   const std::string& webAddress) {
  std::string text = (index ? index->index : std::string("NEPSE")) + " " +
                     (isSectorIndex(index) ? "sector" : "index");
  if (index) {
    text += "\n" + toFixed(index->currentValue, 2) + "  " + changeArrow(index->change) + " " +
            MarketIndexUtils::formatChange(index->change) + " (" + percentText(index->perChange) +
            ")";
    std::vector<std::string> facts;
    // Zero counts as not given. The range needs both ends, so a low without a high drops the whole
    // fact.
    if (index->low > 0 && index->high > 0) {
      facts.push_back("Day range " + toFixed(index->low, 2) + "–" + toFixed(index->high, 2));
    }
    if (index->turnover > 0) facts.push_back("Turnover " + humanAmount(index->turnover));
    if (index->fiftyTwoWeekHigh > 0) {
      facts.push_back("52-wk high " + toFixed(index->fiftyTwoWeekHigh, 2));
    }
    if (!facts.empty()) {
      // This newline and the one before the first bullet together make a blank line above the
      // list; with no facts, neither is added.
      text += "\n";
      for (const auto& f : facts) text += "\n• " + f;
    }
  }
  text += "\n\n" + statusLine(index, summary);
  text += "\n\nLive NEPSE on Veltaro 👉 " + webAddress;
  return text;
}

std::string buildLeaderboardSummary(LeaderboardKind kind, const std::vector<StockModel>& rows,
                                    const std::optional<MarketSummary>& summary,
                                    const std::string& webAddress) {
  std::string text = std::string(title(kind)) + " · NEPSE";
  for (std::size_t i = 0; i < rows.size() && i < 10; ++i) {
    text += "\n" + std::to_string(i + 1) + ". " + rows[i].symbol + "  " + toFixed(rows[i].ltp, 2) +
            "  " + metricValue(kind, rows[i]);
  }
  const std::string asOf = asOfOf(summary);
  if (!asOf.empty()) text += "\n\nAs of " + asOf;
  text += "\n\nLive NEPSE on Veltaro 👉 " + webAddress;
  return text;
}

// Symbols and metric texts are joined in row order, so a reordering alone changes the key. Two
// gainers without a date give "gainers||AAA:+2.50%,BBB:+1.00%". A change from the eleventh row on
// leaves the key as it was.
std::string leaderboardCacheKey(LeaderboardKind kind, const std::vector<StockModel>& rows,
                                const std::optional<MarketSummary>& summary) {
  std::string key = std::string(name(kind)) + "|" + asOfOf(summary) + "|";
  for (std::size_t i = 0; i < rows.size() && i < 10; ++i) {
    if (i > 0) key += ",";
    key += rows[i].symbol + ":" + metricValue(kind, rows[i]);
  }
  return key;
}

// An absent index leaves the last part empty but keeps both separators, as in "a|b|".
std::string indexShareCacheKey(const std::string& selectedIndexKey, const std::string& code,
                               const std::optional<MarketIndexModel>& index) {
  return selectedIndexKey + "|" + code + "|" + (index ? index->index : std::string());
}

std::vector<std::pair<std::string, std::string>> indexStats(const MarketIndexModel& index) {
  std::vector<std::pair<std::string, std::string>> stats;
  auto add = [&](const char* label, double value, bool amount = false) {
    // Zero, negative and NaN values all fail this test, so their stat is left out. The order of
    // the calls below is the order of the result.
    if (value > 0) stats.emplace_back(label, amount ? humanAmount(value) : toFixed(value, 2));
  };
  add("OPEN", index.open);
  add("HIGH", index.high);
  add("LOW", index.low);
  add("PREV CLOSE", index.previousClose);
  add("TURNOVER", index.turnover, true);
  add("52W HIGH", index.fiftyTwoWeekHigh);
  return stats;
}

// Compares the signed amount, unlike humanAmount, so a negative one passes every step and is
// written in full without a unit.
std::string formatSummaryTurnover(double amount) {
  if (amount >= 1e9) return "NPR " + toFixed(amount / 1e9, 2) + " B";
  if (amount >= 1e6) return "NPR " + toFixed(amount / 1e6, 2) + " M";
  if (amount >= 1e3) return "NPR " + toFixed(amount / 1e3, 2) + " K";
  return "NPR " + toFixed(amount, 2);
}

std::string formatSummaryNumber(std::int64_t n) {
  return groupIndian(n);
}

// The switch is at exactly 100,000: 99,999 is grouped as "99,999", while 100,000 becomes "100.0K".
// Negative quantities take the grouped form.
std::string formatSupplyDemandQuantity(std::int64_t n) {
  if (n < 100000) return groupIndian(n);
  return toFixed(static_cast<double>(n) / 1000, 1) + "K";
}

// Blends the heights of the two pages around the position by its fraction. With page 1 at 200 and
// page 2 at 300, position 1.25 gives 200 + 100 * 0.25 = 225. On a whole page both neighbours are
// the same page, so its own height comes back.
double sliderAutoHeight(double page, const std::map<int, double>& pageHeights) {
  const int f = static_cast<int>(std::floor(page));
  const int c = static_cast<int>(std::ceil(page));
  auto at = [&](int i) -> std::optional<double> {
    auto it = pageHeights.find(i);
    if (it == pageHeights.end()) return std::nullopt;
    return it->second;
  };
  // If one page is unmeasured, both ends take the other's height and the slider holds still; if
  // neither is measured, the height is 0.
  const double a = at(f).value_or(at(c).value_or(0));
  const double b = at(c).value_or(a);
  return a + (b - a) * (page - f);
}

// No value means no limit, which label() below turns into "All".
std::optional<int> limit(HeatmapScope scope) {
  switch (scope) {
    case HeatmapScope::all:
      return std::nullopt;
    case HeatmapScope::top10:
      return 10;
    case HeatmapScope::top20:
      return 20;
    case HeatmapScope::top50:
      return 50;
    case HeatmapScope::top100:
      return 100;
  }
  return std::nullopt;
}

std::string label(HeatmapScope scope) {
  const auto l = limit(scope);
  return l ? "Top " + std::to_string(*l) : std::string("All");
}

// The order of the tests sets the priority: loading hides everything else, and the connection
// matters only while the market is open. A closed market therefore shows its last session even
// when the connection is down.
std::string liveMarketSubtitle(bool loading, bool marketOpen,
                               const std::optional<std::string>& asOf,
                               const ConnectionStatus& connection) {
  if (loading) return "Loading...";
  if (marketOpen && !connection.isLive()) return connectionCueText(connection, MarketTime::now());
  if (marketOpen) return "Live · updates as trades happen";
  if (asOf && !asOf->empty()) return "Last session · " + *asOf;
  return "Last session";
}

}  // namespace veltaro
