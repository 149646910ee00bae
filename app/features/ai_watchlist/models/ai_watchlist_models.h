#pragma once

// The AI watchlist's records: a scan's reply (the best-scored stocks of one preset, each with
// seven factor scores, bonuses and tags), the discovery reply (preset weights, sectors,
// defaults), the presets and factors with their words, a row's readings, the five-step score
// scale and the number formats. Readers never fail on a bad field; they fall back.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/theme/color.h"

namespace veltaro {

enum class WatchlistPreset { swing, invest, hold, momentum };
// Trimmed, lower-cased "invest", "hold", "momentum"; anything else is swing.
WatchlistPreset watchlistPresetFromKey(const std::string& key);
std::string watchlistPresetKey(WatchlistPreset p);
std::string watchlistPresetLabel(WatchlistPreset p);
std::string watchlistPresetTagline(WatchlistPreset p);
std::string watchlistPresetIcon(WatchlistPreset p);
// The presets the screens offer: swing, then momentum.
const std::vector<WatchlistPreset>& offeredPresets();

enum class WatchlistFactor { value, quality, momentum, rsi, trend, volume, squeeze };
const std::vector<WatchlistFactor>& allWatchlistFactors();
std::string watchlistFactorKey(WatchlistFactor f);
std::string watchlistFactorLabel(WatchlistFactor f);
std::string watchlistFactorShortLabel(WatchlistFactor f);
std::string watchlistFactorPhrase(WatchlistFactor f);
std::string watchlistFactorIcon(WatchlistFactor f);
// The raw reading in the factor's own form; "—" for none.
std::string watchlistFactorFormatRaw(WatchlistFactor f, std::optional<double> raw);

struct FactorScore {
  int score = 0;  // 0..100
  std::optional<double> raw;
  static FactorScore fromJson(const nlohmann::json& map);
  bool operator==(const FactorScore&) const = default;
};

struct WatchlistRow {
  std::string symbol;
  std::string companyName;
  std::string sector;
  double ltp = 0;
  double changePct = 0;
  int score = 0;
  int baseScore = 0;
  std::string preset;
  std::map<std::string, FactorScore> breakdown;
  double structureBonus = 0;
  double accumulationBonus = 0;
  std::vector<std::string> tags;

  static WatchlistRow fromJson(const nlohmann::json& map);
  std::optional<FactorScore> factor(WatchlistFactor f) const;
  // The factors scoring 70 or more, strongest first (ties in factor order).
  std::vector<WatchlistFactor> topFactors() const;
  static bool tagIsWarning(const std::string& tag);
  static std::string shortWarning(const std::string& tag);
  // One line for a beginner: the first warning, else the two strongest factors' phrases, else
  // the first tag, else "Mixed signals".
  std::string plainSummary() const;
  double boost() const { return structureBonus + accumulationBonus; }
  bool operator==(const WatchlistRow&) const = default;
};

struct WatchlistMeta {
  int returned = 0;
  std::string asOfDate;
  static WatchlistMeta fromJson(const nlohmann::json& map);
  bool operator==(const WatchlistMeta&) const = default;
};

struct WatchlistResponse {
  WatchlistMeta meta;
  std::vector<WatchlistRow> results;
  static WatchlistResponse fromJson(const nlohmann::json& map);
  bool operator==(const WatchlistResponse&) const = default;
};

struct WatchlistSector {
  std::string slug;
  std::string displayName;
  static WatchlistSector fromJson(const nlohmann::json& map);
  bool operator==(const WatchlistSector&) const = default;
};

struct WatchlistDiscovery {
  std::map<std::string, std::map<std::string, double>> presetWeights;
  std::vector<WatchlistSector> sectors;
  nlohmann::json defaults = nlohmann::json::object();
  static WatchlistDiscovery fromJson(const nlohmann::json& map);
  std::map<std::string, double> weightsFor(WatchlistPreset p) const;
  bool operator==(const WatchlistDiscovery&) const = default;
};

// The score scale: Elite from 85, Strong from 70, Solid from 55, Neutral from 40, else Weak.
Color wlScoreColor(double score);
std::string wlScoreLabel(int score);

// The half-circle score gauge: five bands (0, 40, 55, 70, 85, 100) from pointing left through
// up to pointing right, 0.045 rad apart; a band is filled from its start up to the needle.
struct WlGaugeBand {
  double lower = 0;
  double start = 0;  // radians, screen angles
  double end = 0;
  std::optional<double> fillEnd;  // none: nothing of the band is filled
  bool operator==(const WlGaugeBand&) const = default;
};
std::vector<WlGaugeBand> wlGaugeBands(double value);
double wlGaugeNeedleAngle(double value);
// The preset's sentence for a score, e.g. "A strong fit for swing."
std::string wlScoreSentence(const WatchlistRow& row);

// A price with two decimals, thousands separated by commas from 1000 up.
std::string wlFmt(double x);
// "Rs 2.50Cr", "Rs 1.5K", "−Rs 999".
std::string wlCompactRupees(double x);
// "+12.3%", "−0.0%", "0.0%".
std::string wlSignedPct(double x);
// "Rs 5.0L", "Rs 1.0Cr", "Rs 0".
std::string wlFmtTurnover(double x);
// The step of a limit slider over 0..max in `divisions` equal steps nearest to `v` (held in
// range; halfway goes up).
double wlSliderStep(double v, double max, int divisions);

}  // namespace veltaro
