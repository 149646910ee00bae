#pragma once

// Candle bars of a price chart, the six chart timeframes, and the two pure operations on them:
// reading the bar-history reply and folding a live price into a loaded series.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltaro {

using CandleClock = std::chrono::system_clock;
using CandleTime = std::chrono::time_point<CandleClock, std::chrono::milliseconds>;

struct Candle {
  CandleTime time{};
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double volume = 0;
  // True for a bar that a live price created or changed.
  bool isLive = false;

  Candle copyWith(double newClose, double newHigh, double newLow) const;
  bool operator==(const Candle&) const = default;
};

// Series are never changed in place: every derivation is a new series, so a changed series is a
// new object for whoever draws it.
struct CandleSeries {
  std::string symbol;
  std::string label;
  std::vector<Candle> candles;

  std::optional<Candle> last() const;
  bool isEmpty() const { return candles.empty(); }
  bool isNotEmpty() const { return !candles.empty(); }
  bool hasVolume() const;
  CandleSeries withAppended(const Candle& candle) const;
  CandleSeries withReplacedLast(const Candle& candle) const;
  bool operator==(const CandleSeries&) const = default;
};

enum class CandleTimeframe { oneDay, oneWeek, oneMonth, threeMonths, sixMonths, oneYear };

inline constexpr std::array<CandleTimeframe, 6> kCandleTimeframes = {
    CandleTimeframe::oneDay,      CandleTimeframe::oneWeek,   CandleTimeframe::oneMonth,
    CandleTimeframe::threeMonths, CandleTimeframe::sixMonths, CandleTimeframe::oneYear};

struct CandleTimeframeInfo {
  const char* label;
  const char* resolution;
  int lookbackDays;
  int countback;
};
const CandleTimeframeInfo& timeframeInfo(CandleTimeframe timeframe);
std::string label(CandleTimeframe timeframe);
std::string resolution(CandleTimeframe timeframe);
// Minute resolutions ("1", "5", "15", "30", "60").
bool isIntraday(CandleTimeframe timeframe);
bool isIntradayResolution(const std::string& resolution);
// The bar length of a minute resolution; none for daily and weekly bars.
std::optional<std::chrono::seconds> intradayBucket(const std::string& resolution);

struct LiveTick {
  double price = 0;
  CandleTime time{};
};

// A history request that failed in transport; `what()` is the sentence shown to the user.
class CandleChartException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the bar-history reply ({"s":"ok","t":[..],"o":..,"h":..,"l":..,"c":..,"v":..}).
// Elements may be numbers or numeric texts; a text that is not a number throws
// std::invalid_argument. Bars without a finite time or close are dropped; the result is sorted by
// time and, on an intraday timeframe, cut to the last session's local date.
CandleSeries parseUdfBars(const nlohmann::json& body, const std::string& symbol,
                          CandleTimeframe timeframe);

// The series with the live price folded in: on an intraday timeframe a tick in a later bucket
// opens a new bar; otherwise the last bar grows. A series without bars comes back unchanged.
CandleSeries applyLiveTick(const CandleSeries& series, CandleTimeframe timeframe,
                           const LiveTick& tick);

// The start of the bucket that `time` falls in (buckets counted from the epoch).
CandleTime bucketStart(CandleTime time, std::chrono::seconds bucket);

}  // namespace veltaro
