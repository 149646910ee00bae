#pragma once

// The candlestick tool's records: the pattern catalogue entry, one pattern found on one stock,
// the "today" reply, the pattern bias and the app's own short reading of each known pattern, with
// the lenient readers behind them and the reply parser that finds hits in every nesting the
// backend uses. Nothing here throws on odd input: a missing, null or mistyped value takes its
// field's default.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/theme/color.h"

namespace veltaro::candlestick {

using Moment = std::chrono::system_clock::time_point;
using Day = std::chrono::sys_days;

enum class CandlestickBias { bullish, bearish, indecision, neutral, unknown };

// Every bias in its order (bullish first, unknown last).
const std::vector<CandlestickBias>& allBiases();
// "Bullish", "Bearish", "Indecision", "Neutral", "Unknown".
std::string biasLabel(CandlestickBias bias);
// The word a scan sends and a reply groups hits under: the label in lower case.
std::string biasWire(CandlestickBias bias);
// Gain, loss, the fixed amber, info and tertiary text of the current theme.
Color biasColor(CandlestickBias bias);
// A bias word of any case with blanks around it ("bull", "Positive", "doji"...); anything else,
// and a missing value, is unknown.
CandlestickBias biasFromWire(const nlohmann::json* value);
CandlestickBias biasFromWire(std::string_view word);
// The bias a pattern key implies (matched exactly); unknown for any other key.
CandlestickBias biasForPatternKey(std::string_view key);
// "three_white_soldiers" gives "Three White Soldiers"; an empty key gives "Pattern".
std::string formatPatternName(std::string_view key);

// The readers of loose values (a missing value is a null pointer or a JSON null).
// The first key of `keys` whose value's trimmed text form is not empty; else "".
std::string readText(const nlohmann::json& object, std::initializer_list<std::string_view> keys);
// The trimmed text form; none when missing or empty.
std::optional<std::string> optionalText(const nlohmann::json* value);
// A number, or a text with every "%" removed; none for anything else.
std::optional<double> toDouble(const nlohmann::json* value);
// A whole number, a real truncated, or a text with every "," removed; none for anything else.
std::optional<std::int64_t> toInt(const nlohmann::json* value);
// A list's entries as trimmed texts (null entries count as empty), empty ones dropped.
std::vector<std::string> toTextList(const nlohmann::json* value);
// A score as a percentage: 0.82 gives 82, a value above 1 stays.
std::optional<double> normalizeConfidence(const nlohmann::json* value);
// Spaced and bare em and en dashes become ", ".
std::string stripEmDash(std::string text);

// A moment and the calendar day it was written for (the day a bar of the same date carries).
struct PatternDate {
  Moment moment;
  Day day;
  bool operator==(const PatternDate&) const = default;
};
// An ISO-8601 date or date-time; none when it does not parse.
std::optional<PatternDate> readPatternDate(const nlohmann::json* value);

struct CandlestickPatternDefinition {
  std::string key;
  std::string name;
  CandlestickBias bias = CandlestickBias::unknown;
  std::optional<std::string> description;
  std::optional<std::int64_t> candles;

  static CandlestickPatternDefinition fromJson(const nlohmann::json& map);
  bool operator==(const CandlestickPatternDefinition&) const = default;
};

// What the enclosing levels of a reply tell a hit that lacks its own values.
struct HitFallbacks {
  std::optional<std::string> patternKey;
  std::optional<std::string> symbol;
  std::optional<CandlestickBias> bias;
  std::optional<std::string> companyName;
  std::optional<std::string> sector;
  std::optional<PatternDate> date;
};

struct CandlestickPatternHit {
  std::string symbol;
  std::string patternKey;
  std::string patternName;
  CandlestickBias bias = CandlestickBias::unknown;
  std::optional<std::string> companyName;
  std::optional<std::string> sector;
  std::optional<PatternDate> date;
  std::optional<double> close;
  std::optional<double> changePercent;
  std::optional<std::string> imageUrl;
  std::optional<std::string> description;
  std::vector<std::string> factors;
  std::optional<double> strength;  // a 0-100 score of how textbook the shape is
  std::optional<double> volumeRatio;
  bool volumeConfirmed = false;
  std::optional<double> rangePosition;  // 0 at the 60-day low, 1 at the high
  bool atExtreme = false;
  std::optional<double> priorTrendPct;
  std::optional<double> open;
  std::optional<double> high;
  std::optional<double> low;
  std::optional<std::int64_t> volume;
  std::optional<double> confidence;
  bool trendAligned = false;
  bool forming = false;
  bool stale = false;

  static CandlestickPatternHit fromJson(const nlohmann::json& map, const HitFallbacks& given = {});

  // `strength` / 100 held to 0..1.
  std::optional<double> strengthFraction() const;
  std::optional<std::string> plainDescription() const;
  std::vector<std::string> plainFactors() const;
  // The four prices of a drawable candle (the high above the low).
  bool hasCandle() const;
  bool operator==(const CandlestickPatternHit&) const = default;
};

struct CandlestickTodayResponse {
  std::optional<PatternDate> date;
  std::vector<CandlestickPatternHit> hits;
  bool live = false;
  std::optional<Moment> fetchedAt;
  std::optional<double> sessionProgress;  // 0 to 1
  bool forming = false;

  static CandlestickTodayResponse fromJson(const nlohmann::json& body);
  // "46% of the session" while a live session runs (or its candle still forms); none otherwise.
  std::optional<std::string> sessionProgressLabel() const;
  // Whether the "still forming" notice shows: a live reply whose candle forms or whose session
  // has not ended (a missing progress counts as ended).
  bool showsFormingNotice() const;
  bool operator==(const CandlestickTodayResponse&) const = default;
};

struct CandlestickPatternInsight {
  std::string title;
  std::string description;
  int candles = 1;
};
// The app's reading of a known pattern key; null for any other key.
const CandlestickPatternInsight* insightFor(std::string_view patternKey);
// The insight's candle count, 1 for a key without one.
int candleCountFor(std::string_view patternKey);

// The reply's market date: the first of "date", "asOfDate", "asOf", "tradingDate", "latestDate"
// that is present, parsed (none when that one does not parse).
std::optional<PatternDate> replyDate(const nlohmann::json& body);
// Every hit of a reply, in any of its nestings, in reply order without repeats (same symbol,
// pattern and date). The scan's pattern key and bias fill what no level gives.
std::vector<CandlestickPatternHit> extractHits(
    const nlohmann::json& body, const std::optional<std::string>& fallbackPatternKey = std::nullopt,
    std::optional<CandlestickBias> fallbackBias = std::nullopt);
// The catalogue of a pattern-list reply: objects with a key, in reply order.
std::vector<CandlestickPatternDefinition> readPatternList(const nlohmann::json& body);

// Newest first; an undated hit counts as the start of 1970 and so comes after dated ones.
void sortNewestFirst(std::vector<CandlestickPatternHit>& hits);

}  // namespace veltaro::candlestick
