#pragma once

// What the candlestick screens show, worked out without a display: the schematic candles of a
// pattern, the window of daily bars a hit's chart draws with the candles it marks, the quality
// word, the chart's short price label, the desktop count line and range text, the history
// table's height and the history row that is the hit shown.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/features/candlestick_patterns/models/candlestick_pattern_models.h"
#include "app/features/charts/models/ohlc.h"

namespace veltaro::candlestick {

// One drawn candle, its prices as fractions of the height from the top.
struct SchematicCandle {
  double open = 0;
  double close = 0;
  double high = 0;
  double low = 0;
  bool doji = false;
  bool operator==(const SchematicCandle&) const = default;
};
// The candles that illustrate a pattern; one rising candle for a key without a picture.
std::vector<SchematicCandle> previewCandlesFor(const std::string& patternKey);

// The bars a hit's chart draws: at most 18 complete bars around the hit's day, and the bars its
// pattern spans (both ends inclusive, counted within the window) when that day is among them.
struct PatternChartWindow {
  std::vector<OhlcPoint> bars;
  std::optional<std::size_t> markFirst;
  std::optional<std::size_t> markLast;
  // Whether the hit's day is in the series (none: the hit has no date).
  std::optional<bool> matched;
};
constexpr std::size_t kChartBars = 18;
// The index of the first bar on the hit's calendar day; none without a date or a match.
std::optional<std::size_t> matchIndex(const std::vector<OhlcPoint>& bars,
                                      const std::optional<PatternDate>& date);
// The window of the complete bars of `series` (fewer than 2 complete bars give an empty window).
PatternChartWindow patternChartWindow(const std::vector<OhlcPoint>& series,
                                      const std::optional<PatternDate>& date, int candles);

// "Textbook" from 80, "Strong" from 60, "Fair" from 40, else "Loose"; empty without a strength.
std::string qualityWord(std::optional<double> strength);
// The chart's price label: 123k, 12,345, 346, 45.7.
std::string shortPrice(double value);
// The desktop results' count line: "12 patterns", or "1 stock with hammer".
std::string deskCountLabel(std::size_t count, const std::optional<std::string>& patternName);
// Where a hit formed in its 60-day range: "At the high" / "At the low" at an extreme, else
// "37% up"; none without a position.
std::optional<std::string> rangeText(const CandlestickPatternHit& hit);
// The history dialog's table height for `rows` rows: 40 each and a 36 header, within 120..420.
double historyTableHeight(std::size_t rows);
// The history row that is the hit shown: the first one on the newest hit's date with the same
// pattern; none when the newest hit has no date or no row fits.
std::optional<std::size_t> markedHistoryRow(const std::vector<CandlestickPatternHit>& history,
                                            const std::string& patternKey);
// The logo address an avatar may load: a trimmed https address; none for any other.
std::optional<std::string> avatarImageAddress(const std::optional<std::string>& imageUrl);
// The avatar's monogram: the symbol's first two characters in upper case.
std::string monogramOf(const std::string& symbol);
// The icon of a bias (Lucide names): trending up or down, a drag handle, a minus, a question.
std::string biasIconName(CandlestickBias bias);
// "1 candle", "2 candles".
std::string candleWord(int count);
// "Mar 5" within `currentYear`, else "Mar 5, 2025"; "-" without a date.
std::string shortDay(const std::optional<PatternDate>& date, int currentYear);
// The first ("Mar 5") and full ("Mar 5, 2025") forms of a day.
std::string monthDay(Day day);
std::string monthDayYear(Day day);
// The card's description: its own, else the insight's, else a sentence from the bias.
std::string definitionDescription(const CandlestickPatternDefinition& d);
// The detail sheet's meaning: the insight's description, else a sentence from the name and bias.
std::string meaningText(const CandlestickPatternHit& hit);

}  // namespace veltaro::candlestick
