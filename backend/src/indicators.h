#pragma once

// The technical series and the signals record the sample backend works out from a stock's
// session bars: EMA/SMA, RSI, MACD with divergence tags, and the levels, bands, channels and
// swings of the per-stock signals reply.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltaro::backend {

struct DayBar {
  int64_t day = 0;  // Nepal calendar day counted from 1970-01-01
  double open = 0, high = 0, low = 0, close = 0;
  int64_t volume = 0;
};

// Session bars folded into weeks (starting on Sunday) or calendar months.
enum class BarPeriod { day, week, month };
std::vector<DayBar> foldBars(const std::vector<DayBar>& daily, BarPeriod period);

using Series = std::vector<std::optional<double>>;
Series ema(const std::vector<double>& values, int period);
Series sma(const std::vector<double>& values, int period);
// Wilder's RSI.
Series rsi(const std::vector<double>& closes, int period);
struct Macd {
  Series macd, signal, histogram;
};
Macd macd(const std::vector<double>& closes, int fast = 12, int slow = 26, int signal = 9);
// Wilder's average true range: the mean of the first `period` true ranges (each bar from the
// second on: the largest of its high less its low and the distances of both from the close
// before), then each new range weighted 1 / `period`. Over fewer bars than `period` + 1, the
// mean of the ranges there are (0 for a single bar). `end` is the last bar taken.
double averageTrueRange(const std::vector<DayBar>& bars, size_t end, int period = 14);
// Bollinger bands: the simple average of the last `period` values and that average plus and
// minus `multiplier` standard deviations of the same values (the population form, divided by
// `period`); none before `period` values.
struct Bands {
  Series basis, upper, lower;
};
Bands bollinger(const std::vector<double>& values, int period = 20, double multiplier = 2);
// "bullish_divergence" where the close makes a new low over the last `lookback` bars while the
// indicator does not; "bearish_divergence" for a new high; none otherwise.
std::vector<std::optional<std::string>> divergences(const std::vector<DayBar>& bars,
                                                    const Series& indicator, int lookback = 14);

// The bars that are swing highs (lows): higher (lower) than the `width` bars on each side.
std::vector<size_t> swings(const std::vector<DayBar>& bars, bool highs, size_t width);
// The last two swing highs and lows of `bars` with their codes ("HH", "LH" or "EH"; "HL", "LL"
// or "EL"), moves, dates and the class they make ("uptrend", "downtrend", "sideways").
nlohmann::json trendSwingsJson(const std::vector<DayBar>& bars, size_t width);

// The signals reply of GET /api/signals/<SYMBOL> from the stock's daily bars.
nlohmann::json signalsJson(const std::string& symbol, const std::vector<DayBar>& daily);

}  // namespace veltaro::backend
