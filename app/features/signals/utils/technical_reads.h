#pragma once

// What the Technical Edge tab works out from a signals record before it draws: the toned
// plain-language sentences, the proof chart's levels and label slots, the share text, the key
// levels ladder, the volume class, the verdict's words and the next-day odds' words.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/features/signals/models/stock_signals.h"

namespace veltaro::technicals {

inline constexpr Color kAmber = Color::hex(0xF59E0B);

// ---- Formats ----
// "Rs 1,234.5": thousands grouped, at most three decimals, trailing zeros dropped.
std::string rupees(double price);
// "+0.00%", "-3.46%".
std::string signedPct(double value);
// 2.03 -> "2", 1.5 -> "1.5".
std::string volumeRatioText(double ratio);
// "2025-03-07" -> "Mar 7"; "" -> "—"; other text as it came.
std::string dateLabel(const std::string& text);
// Short price for chart chips: "250k", "1,235", "512", "45.3".
std::string shortPrice(double value);
// Market capitalisation in Nepali money words: "Rs 1.2 arba", "Rs 3.4 crore", ...
std::string moneyWords(double rupees);

// ---- Plain-language reads ----
enum class ReadTone { bullish, bearish, neutral };
struct Read {
  std::string text;
  ReadTone tone = ReadTone::neutral;
};
// Trend, breakout, volume, channel, levels, Fibonacci, target: those that exist, in that order.
std::vector<Read> collectReads(const StockSignals& s);
// "Hit upper circuit (+9.50%)" at ±9.5 % or beyond; none otherwise.
std::optional<std::string> circuitPhrase(double changePct);
Color toneColor(ReadTone tone);

// ---- Proof chart ----
enum class ProofLevelKind { resistance, support, fibonacci, broke };
struct ProofLevel {
  double price = 0;
  std::string label;
  ProofLevelKind kind = ProofLevelKind::support;
  Color color() const;
};
// Nearest resistance "R", nearest support "S", the Fibonacci level under test and the latest
// completed break "Broke", in that order.
std::vector<ProofLevel> deriveProofLevels(const StockSignals& s);
// The label centres for levels at `ys` (in list order): pushed apart by `slot` from the top down,
// kept inside [top + slot/2, bottom - slot/2].
std::vector<double> proofLabelCentres(const std::vector<double>& ys, double top, double bottom,
                                      double slot = 16);

// ---- Share text ----
std::string buildShareSummary(const StockSignals& s, const std::string& webAddress);

// ---- Key levels ----
enum class LevelSource { support, resistance, pivot, fibonacci };
struct PriceLevel {
  double price = 0;
  LevelSource source = LevelSource::support;
};
const char* levelSourceName(LevelSource source);
Color levelSourceColor(LevelSource source);
// The levels within 12 % of the last price, highest first, near ones (0.35 % of the price)
// merged into the highest.
std::vector<PriceLevel> collectLevels(const StockSignals& s);
struct LevelRoom {
  std::optional<PriceLevel> below, above;
  double downPct = 0, upPct = 0;
};
LevelRoom levelRoom(const std::vector<PriceLevel>& levels, double price);

// ---- Volume ----
// The evaluation's ratio when above 0, else the row's; none when neither is.
std::optional<double> volumeRatio(const std::optional<PvaRow>& pva,
                                  const std::optional<VolumeEval>& volume);
Color volumeAccent(double ratio, bool spike);
std::string volumeReading(double ratio);

// ---- Verdict ----
Color biasColor(const std::string& bias);
std::string plainVerdict(const TechnicalSummary& t);
std::string confidenceLine(std::int64_t contributing);

// ---- Next-day odds ----
Color oddsAccent(const CandlePredict& p);
Color trustColor(const std::string& trust);
std::string trustPillText(const std::string& trust, std::int64_t samples);
// The sentence comparing the setup with an ordinary day, and its tone.
Read edgeSentence(double edgePct);
std::string rangeLine(double probability, double halfWidth);

// ---- Dow breakouts ----
std::string dowTitle(DowKind kind);
std::string dowLabel(const std::string& type);
std::vector<std::pair<std::string, std::string>> dowMetrics(DowKind kind, const DowRow& row);

// ---- Candles ----
std::string shapeReading(const LastCandle& c);
// A hit's score: strength, else confidence; fractions up to 1 as percentages.
std::optional<long> candleScore(const CandlestickHit& hit);

}  // namespace veltaro::technicals
