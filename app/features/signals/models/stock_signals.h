#pragma once

// The per-stock technical signals record (GET /api/signals/<SYMBOL>) and its read objects. Each
// read keeps a copy of its section's JSON object in `raw` and reads it leniently on every call:
// a missing or mistyped value gives the getter's default, never a failure.

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/signals/models/dow_signal.h"
#include "app/features/signals/models/pva_row.h"
#include "app/features/signals/models/season_month.h"

namespace veltaro {

struct SrLevel {
  nlohmann::json raw = nlohmann::json::object();
  std::string kind() const;  // "support" or "resistance"
  double price() const;
  double distancePct() const;  // may carry a sign
  std::int64_t touches() const;
  std::string origin() const;
  std::string anchorType() const;
  bool isAnchor() const { return origin() == "anchor"; }
};
struct SrLadder {
  nlohmann::json raw = nlohmann::json::object();
  std::vector<SrLevel> levels() const;
};

struct PivotLevels {
  nlohmann::json raw = nlohmann::json::object();
  // The names of "levels" in the order the reply sent them; names left out follow in name order.
  std::vector<std::string> levelOrder;
  nlohmann::json levels() const;  // name to price; an empty object when absent
  // Each entry of `levels`, in reply order.
  std::vector<std::pair<std::string, nlohmann::json>> orderedLevels() const;
  std::optional<double> level(const std::string& name) const;
  std::string breakout() const;
  std::string breakdown() const;
};

struct FibLevel {
  nlohmann::json raw = nlohmann::json::object();
  std::string label() const;
  double price() const;
};
struct FibLadder {
  nlohmann::json raw = nlohmann::json::object();
  std::string trend() const;  // "up" or "down"
  std::vector<FibLevel> levels() const;
  std::string nearestLevelLabel() const;
  std::optional<double> swingHigh() const;
  std::optional<double> swingLow() const;
  std::string swingHighDate() const;
  std::string swingLowDate() const;
};

struct ChannelFit {
  nlohmann::json raw = nlohmann::json::object();
  double slopePerBar() const;
  double positionPct() const;
  double lower() const;
  double middle() const;
  double upper() const;
  std::string fromDate() const;
  std::string toDate() const;
  bool isRising() const { return slopePerBar() > 0; }
};

struct TrendRead {
  nlohmann::json raw = nlohmann::json::object();
  double highOld() const;
  double highNew() const;
  double lowOld() const;
  double lowNew() const;
  std::string highSeq() const;
  std::string lowSeq() const;
  std::string highDate() const;
  std::string lowDate() const;
  double highMovePct() const;
  double lowMovePct() const;
};

struct TrendRunPoint {
  nlohmann::json raw = nlohmann::json::object();
  std::string date() const;
  double price() const;
};
struct StrongTrendRead {
  nlohmann::json raw = nlohmann::json::object();
  std::int64_t risingHighs() const;
  std::int64_t fallingHighs() const;
  std::int64_t risingLows() const;
  std::int64_t fallingLows() const;
  std::vector<TrendRunPoint> lowRun() const;
  std::vector<TrendRunPoint> highRun() const;
  bool isUp() const;
  bool isStrong() const;
};

struct ConsolidationRead {
  nlohmann::json raw = nlohmann::json::object();
  bool consolidating() const;
  double lowerRange() const;
  double midRange() const;
  double upperRange() const;
  double widthPct() const;
};

// Values sit in the nested object "evaluation".
struct VolumeEval {
  nlohmann::json raw = nlohmann::json::object();
  double volume() const;
  double avgVolume() const;
  double ratio() const;
  std::string direction() const;
  bool isSpike() const;
};

struct SummarySignal {
  nlohmann::json raw = nlohmann::json::object();
  std::string label() const;
  std::string lean() const;
  double weight() const;
};
struct WeekPosition {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<double> high() const;
  std::optional<double> low() const;
  std::optional<double> percentOfRange() const;
};
struct AtrRead {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<double> atrPct() const;
  std::string volatility() const;
};
// The backend's verdict: score, bias and the votes behind them.
struct TechnicalSummary {
  nlohmann::json raw = nlohmann::json::object();
  // The names of "components" in the order the reply sent them; names left out follow in name
  // order.
  std::vector<std::string> componentOrder;
  std::int64_t score() const;  // 50 when absent
  std::string bias() const;
  std::string biasLabel() const;
  std::int64_t contributingCount() const;
  std::vector<SummarySignal> signals() const;
  // Name to verdict word; only the entries whose value is a text, untrimmed, in reply order.
  std::vector<std::pair<std::string, std::string>> components() const;
  int bullCount() const;
  int bearCount() const;
  double bullWeight() const;
  double bearWeight() const;
  std::optional<WeekPosition> weekPosition() const;
  std::optional<AtrRead> atr() const;
};

struct RsiRead {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<double> value() const;
  std::optional<std::int64_t> period() const;
  std::optional<double> rsiChange() const;
  std::string zoneLabel() const;
  std::string divergence() const;
  std::string divergenceLabel() const;
  std::string interpretation() const;
  std::string date() const;
  bool hasDivergence() const;
};

struct MacdRead {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<double> macd() const;
  std::optional<double> histogram() const;
  std::string crossover() const;
  bool aboveZero() const;
  std::string interpretation() const;
  std::string date() const;
};

struct BollingerRead {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<double> upper() const;
  std::optional<double> lower() const;
  std::optional<double> percentB() const;
  std::optional<std::int64_t> period() const;
  bool squeeze() const;
  bool breakoutUp() const;
  bool breakoutDown() const;
  std::string interpretation() const;
  std::string date() const;
};

struct EmaRead {
  nlohmann::json raw = nlohmann::json::object();
  std::string indicator() const;
  std::optional<std::int64_t> fast() const;
  std::optional<std::int64_t> slow() const;
  std::optional<double> gapPct() const;
  std::string direction() const;
  std::string cross() const;
  std::string crossDate() const;
  std::optional<std::int64_t> daysSinceCross() const;
  bool priceAboveFast() const;
  bool priceAboveSlow() const;
  std::string interpretation() const;
};

// The recent values of each indicator, oldest first, for the small charts.
struct IndicatorSeries {
  nlohmann::json raw = nlohmann::json::object();
  std::vector<double> rsi() const;
  std::vector<double> macdHistogram() const;
  std::vector<double> bbClose() const;
  std::vector<double> bbLower() const;
  std::vector<double> bbMiddle() const;
  std::vector<double> bbUpper() const;
  bool hasRsi() const;
  bool hasMacd() const;
  bool hasBollinger() const;
};

struct LiveRead {
  nlohmann::json raw = nlohmann::json::object();
  bool isLive() const;
  bool stale() const;
  std::optional<double> ltp() const;
  std::optional<double> changePct() const;
  std::string fetchedAt() const;
  // The fetch time broken down on the app's clock (Nepal time); none when empty or unreadable.
  std::optional<std::tm> fetchedAtLocal() const;
  // That time on a twelve-hour clock ("1:05 pm"); "" when there is none.
  std::string fetchedAtLabel() const;
  std::optional<RsiRead> rsi() const;
  std::optional<BollingerRead> bollinger() const;
  std::optional<nlohmann::json> pva() const;
};

struct LastCandle {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<double> open() const;
  std::optional<double> high() const;
  std::optional<double> low() const;
  std::optional<double> close() const;
  std::optional<double> changePct() const;
  std::string direction() const;
  bool isBullish() const;
  std::optional<double> bodyPct() const;
  std::optional<double> upperWickPct() const;
  std::optional<double> lowerWickPct() const;
  std::vector<std::string> patterns() const;
  std::string date() const;
};

struct Capitalization {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<double> marketCap() const;
  std::optional<double> listedShares() const;
  std::optional<double> floatedShares() const;
  std::string tier() const;
  std::string tierLabel() const;
  std::optional<double> floatPct() const;
};

struct CandleSetup {
  nlohmann::json raw = nlohmann::json::object();
  std::string pattern() const;
  std::string patternLabel() const;
  std::string emaSide() const;
  std::optional<std::int64_t> emaPeriod() const;
  std::string phrase() const;
};

// Next-day odds from past days that looked like today.
struct CandlePredict {
  nlohmann::json raw = nlohmann::json::object();
  std::string headlineDirection() const;
  bool isUp() const;
  std::optional<double> headlineProbPct() const;
  std::optional<double> ciHalfWidthPct() const;
  std::optional<double> baseRatePct() const;
  std::optional<double> edgePct() const;
  std::int64_t sampleSize() const;
  std::optional<double> targetClose() const;
  std::optional<double> targetChangePct() const;
  std::string trust() const;
  std::string source() const;
  bool insufficient() const;
  std::optional<CandleSetup> setup() const;
  // Whether the interval's lower end fails to clear a coin flip (also when a number is absent).
  bool ciCrossesCoinFlip() const;
};

struct SeasonalityBrief {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<SeasonalMonth> currentMonth() const;
  std::optional<SeasonalMonth> bestMonth() const;
  std::optional<BsToday> today() const;
  bool substituted() const;
  std::string sector() const;
  std::string why() const;
};

struct CandlestickHit {
  nlohmann::json raw = nlohmann::json::object();
  std::string pattern() const;
  std::string patternLabel() const;
  std::string date() const;
  std::string shortDate() const;  // "7 Mar"; the date as sent when it is not year-month-day
  std::string bias() const;
  std::string interpretation() const;
  std::optional<double> strength() const;
  std::optional<double> confidence() const;
  // "bearish_engulfing" -> "Bearish Engulfing".
  static std::string humanise(const std::string& key);
};

struct StockSignals {
  nlohmann::json raw = nlohmann::json::object();
  std::string symbol;
  std::string companyName;
  double ltp = 0;
  double changePct = 0;
  std::string asOfDate;
  std::map<DowKind, std::vector<DowRow>> dow;
  std::optional<PvaRow> pva;
  std::optional<SrLadder> sr;
  std::optional<PivotLevels> pivot;
  std::optional<FibLadder> fibonacci;
  std::optional<VolumeEval> volume;
  std::optional<ChannelFit> channel;
  std::optional<TrendRead> trend;
  std::optional<StrongTrendRead> strongTrend;
  std::optional<ConsolidationRead> consolidation;
  std::optional<TechnicalSummary> technicalSummary;
  std::optional<RsiRead> rsi;
  std::optional<MacdRead> macd;
  std::optional<BollingerRead> bollinger;
  std::optional<EmaRead> ema;
  std::vector<CandlestickHit> candlestick;
  std::optional<LiveRead> live;
  std::optional<SeasonalityBrief> seasonality;
  std::optional<CandlePredict> candlePredict;
  std::optional<Capitalization> capitalization;
  std::optional<LastCandle> lastCandle;
  std::optional<IndicatorSeries> series;

  const std::vector<DowRow>& dowRows(DowKind kind) const;
  int dowSignalCount() const;
  // Whether the Technical Edge tab has anything to show; channel, trend, live, capitalization,
  // last candle and series alone do not count.
  bool hasAnything() const;
  bool isLiveNow() const { return live && live->isLive(); }

  // `bodyText`, the reply as sent, gives the order of the components and the pivot levels: the
  // app's JSON objects keep their keys in name order, and the views show these in the backend's.
  static StockSignals fromJson(const nlohmann::json& body, std::string_view bodyText = {});
};

}  // namespace veltaro
