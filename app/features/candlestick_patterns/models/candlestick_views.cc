/*
 * Turns pattern hits, daily bars and pattern definitions into plain values a screen can draw:
 * strings, indexes, heights and schematic shapes. Apart from constant tables, nothing is kept
 * between calls, so a result depends on the arguments alone. For a chart, the series is first
 * reduced to its complete bars, then matchIndex finds the hit's day among them and a window is cut
 * around that place. Missing input comes back as an empty optional, a dash or a fallback sentence.
 */
#include "app/features/candlestick_patterns/models/candlestick_views.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/features/candlestick_patterns/utils/pattern_visuals.h"

namespace veltaro::candlestick {

std::vector<SchematicCandle> previewCandlesFor(const std::string& patternKey) {
  using C = SchematicCandle;
  // The numbers of a candle are open, close, high, low, measured down from the top, so a smaller
  // number is a higher price. The hammer opens at 0.36 and closes at 0.27, which is a rising body,
  // and its lower shadow runs on to 0.9. New rows must keep high no greater, and low no smaller,
  // than both body values.
  static const std::map<std::string, std::vector<C>> shapes = {
      {"doji", {{0.5, 0.5, 0.16, 0.84, true}}},
      {"dragonfly_doji", {{0.28, 0.28, 0.22, 0.88, true}}},
      {"gravestone_doji", {{0.72, 0.72, 0.12, 0.78, true}}},
      {"hammer", {{0.36, 0.27, 0.2, 0.9}}},
      {"hanging_man", {{0.36, 0.27, 0.2, 0.9}}},
      {"inverted_hammer", {{0.68, 0.58, 0.12, 0.75}}},
      {"shooting_star", {{0.68, 0.58, 0.12, 0.75}}},
      {"bullish_marubozu", {{0.78, 0.18, 0.18, 0.78}}},
      {"bullish_engulfing", {{0.3, 0.56, 0.24, 0.62}, {0.72, 0.18, 0.14, 0.78}}},
      {"bearish_engulfing", {{0.58, 0.3, 0.24, 0.64}, {0.18, 0.72, 0.12, 0.78}}},
      {"piercing", {{0.22, 0.68, 0.18, 0.76}, {0.78, 0.42, 0.36, 0.84}}},
      {"dark_cloud", {{0.72, 0.22, 0.16, 0.78}, {0.16, 0.52, 0.1, 0.6}}},
      {"bullish_harami", {{0.18, 0.74, 0.12, 0.8}, {0.58, 0.38, 0.32, 0.64}}},
      {"bearish_harami", {{0.74, 0.18, 0.12, 0.8}, {0.38, 0.58, 0.32, 0.64}}},
      {"tweezer_bottom", {{0.28, 0.64, 0.2, 0.82}, {0.66, 0.34, 0.28, 0.82}}},
      {"rising_window", {{0.72, 0.42, 0.36, 0.78}, {0.4, 0.16, 0.1, 0.46}}},
      {"three_white_soldiers",
       {{0.78, 0.5, 0.45, 0.84}, {0.6, 0.32, 0.27, 0.66}, {0.42, 0.14, 0.09, 0.48}}},
  };
  auto it = shapes.find(patternKey);
  if (it != shapes.end()) return it->second;
  return {{0.72, 0.24, 0.18, 0.78}};
}

std::optional<std::size_t> matchIndex(const std::vector<OhlcPoint>& bars,
                                      const std::optional<PatternDate>& date) {
  if (!date) return std::nullopt;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // Calendar days are compared, not moments, so the time of day of a hit plays no part in the
    // match.
    if (bars[i].date == date->day) return i;
  }
  return std::nullopt;
}

PatternChartWindow patternChartWindow(const std::vector<OhlcPoint>& series,
                                      const std::optional<PatternDate>& date, int candles) {
  std::vector<OhlcPoint> complete;
  for (const auto& p : series) {
    if (p.complete()) complete.push_back(p);
  }
  PatternChartWindow w;
  // This return comes before the match is tried, so a dated hit also leaves `matched` unset when
  // the series is this short.
  if (complete.size() < 2) return w;
  const std::size_t n = complete.size();
  const std::optional<std::size_t> m = matchIndex(complete, date);
  if (date) w.matched = m.has_value();
  // The latest start that still fills the window: 60 complete bars give 42, and 18 or fewer give
  // 0.
  const std::size_t last = n > kChartBars ? n - kChartBars : 0;
  std::size_t start = last;
  // Up to 13 bars are kept before the hit. With 60 bars, a hit at 30 starts the window at 17; a
  // hit at 58 would start at 45 but is held to 42, so the chart still has 18 bars. A hit in the
  // first 13 bars starts at 0, which also keeps the unsigned subtraction from wrapping.
  if (m) start = *m >= 13 ? std::min(*m - 13, last) : 0;
  const std::size_t end = std::min(n, start + kChartBars);
  w.bars.assign(complete.begin() + static_cast<std::ptrdiff_t>(start),
                complete.begin() + static_cast<std::ptrdiff_t>(end));
  if (m) {
    const std::size_t span = static_cast<std::size_t>(std::clamp(candles, 1, 3));
    const std::size_t hi = *m - start;
    w.markLast = hi;
    // The pattern ends on the hit's bar and reaches back. With `hi` 13 and three candles the marks
    // are 11 and 13; with `hi` 1 the first mark stops at 0. Comparing before subtracting avoids
    // unsigned wrap-around.
    w.markFirst = hi + 1 >= span ? hi + 1 - span : 0;
  }
  return w;
}

std::string qualityWord(std::optional<double> strength) {
  return patternGradeWord(strength);
}

std::string shortPrice(double value) {
  if (value >= 100000) {
    return plainFixed(value / 1000, 0) + "k";
  }
  if (value >= 1000) {
    const long long whole = std::llround(value);
    std::string digits = std::to_string(whole);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      // A comma goes in where a multiple of three digits remains: in 12345 that is before index 2,
      // giving 12,345.
      if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
      out += digits[i];
    }
    return out;
  }
  return plainFixed(value, value >= 100 ? 0 : 1);
}

std::string deskCountLabel(std::size_t count, const std::optional<std::string>& patternName) {
  const std::string n = std::to_string(count);
  if (!patternName) return count == 1 ? "1 pattern" : n + " patterns";
  return (count == 1 ? std::string("1 stock") : n + " stocks") + " with " +
         asciiLower(*patternName);
}

std::optional<std::string> rangeText(const CandlestickPatternHit& hit) {
  if (!hit.rangePosition) return std::nullopt;
  if (hit.atExtreme) return *hit.rangePosition >= 0.5 ? "At the high" : "At the low";
  return std::to_string(std::llround(*hit.rangePosition * 100)) + "% up";
}

double historyTableHeight(std::size_t rows) {
  // Two rows need 116 and are raised to 120, three take 156, and ten would need 436 but stop at
  // 420.
  return std::clamp(40.0 * static_cast<double>(rows) + 36.0, 120.0, 420.0);
}

std::optional<std::size_t> markedHistoryRow(const std::vector<CandlestickPatternHit>& history,
                                            const std::string& patternKey) {
  // The front row is taken as the newest, so the history must be sorted newest first before it
  // gets here.
  if (history.empty() || !history.front().date) return std::nullopt;
  const Day newest = history.front().date->day;
  for (std::size_t i = 0; i < history.size(); ++i) {
    if (history[i].date && history[i].date->day == newest && history[i].patternKey == patternKey)
      return i;
  }
  return std::nullopt;
}

std::optional<std::string> avatarImageAddress(const std::optional<std::string>& imageUrl) {
  if (!imageUrl) return std::nullopt;
  std::string address = trimmed(*imageUrl);
  // Logos come from the backend's replies: only an encrypted address is fetched.
  if (asciiLower(address.substr(0, 8)) != "https://" || address.size() <= 8) return std::nullopt;
  return address;
}

std::string monogramOf(const std::string& symbol) {
  std::string out = symbol.substr(0, std::min<std::size_t>(2, symbol.size()));
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF, which a plain char can hold.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string biasIconName(CandlestickBias bias) {
  switch (bias) {
    case CandlestickBias::bullish:
      return "trending-up";
    case CandlestickBias::bearish:
      return "trending-down";
    case CandlestickBias::indecision:
      return "grip-horizontal";
    case CandlestickBias::neutral:
      return "minus";
    case CandlestickBias::unknown:
      break;
  }
  return "circle-help";
}

std::string candleWord(int count) {
  return count == 1 ? "1 candle" : std::to_string(count) + " candles";
}

namespace {

const char* monthName(unsigned month) {
  static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Months count from 1, so March, 3, reads index 2; the modulo keeps the index inside the table.
  return names[(month - 1) % 12];
}

}  // namespace

std::string monthDay(Day day) {
  const std::chrono::year_month_day ymd(day);
  return std::string(monthName(static_cast<unsigned>(ymd.month()))) + " " +
         std::to_string(static_cast<unsigned>(ymd.day()));
}

std::string monthDayYear(Day day) {
  const std::chrono::year_month_day ymd(day);
  return monthDay(day) + ", " + std::to_string(static_cast<int>(ymd.year()));
}

std::string shortDay(const std::optional<PatternDate>& date, int currentYear) {
  if (!date) return "-";
  const std::chrono::year_month_day ymd(date->day);
  return static_cast<int>(ymd.year()) == currentYear ? monthDay(date->day)
                                                     : monthDayYear(date->day);
}

std::string definitionDescription(const CandlestickPatternDefinition& d) {
  if (d.description) return *d.description;
  if (const CandlestickPatternInsight* i = insightFor(d.key)) return i->description;
  return "Pattern signal for " + asciiLower(biasLabel(d.bias)) + " market context.";
}

std::string meaningText(const CandlestickPatternHit& hit) {
  if (const CandlestickPatternInsight* i = insightFor(hit.patternKey)) return i->description;
  return hit.patternName + " is a " + asciiLower(biasLabel(hit.bias)) +
         " candlestick signal. Confirm it with the next session before acting.";
}

}  // namespace veltaro::candlestick
