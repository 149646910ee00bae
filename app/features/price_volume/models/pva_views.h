#pragma once

// What the price-volume screens work out before they draw: the tone of a bucket, the verdict
// titles, sort labels and the effective sort, the result title and note, the price and change
// texts, the volume-strength choices and the geometry of the ratio and volume bars. Nothing here
// knows the toolkit.

#include <optional>
#include <string>
#include <vector>

#include "app/features/price_volume/notifiers/pva_notifier.h"

namespace veltaro {

enum class PvaTone { gain, loss, muted };
// Gain for a bullish bucket, loss for a bearish one, muted otherwise.
PvaTone pvaBucketTone(const std::string& bucket);

// "Strong move up", ...; another key its label.
std::string pvaVerdictTitle(const std::string& bucket);
// "Most volume", "Biggest move", "Highest volume", "Price"; another key unchanged.
std::string pvaSortLabel(const std::string& key);
// The sort keys a menu offers: the discovery's, or "volumeRatio" alone.
std::vector<std::string> pvaSortOptions(const PvaState& state);
// The sort key the select shows: the query's when the discovery lists it (or there is none),
// else the discovery's first.
std::string pvaEffectiveSort(const PvaState& state);

// "340 stocks rose on light volume"; `n` is the larger of the rows shown and the count.
std::string pvaDeskTitle(const std::string& bucket, long long n);
// "First 50 of 340" when fewer rows are shown than the count.
std::optional<std::string> pvaFirstOfNote(long long shown, long long count);

// "Rs 1,234.5": thousands grouped, at most three decimals, trailing zeros dropped.
std::string pvaPriceText(double x);
// "+0.50%", "-2.00%"; 0 is "+0.00%".
std::string pvaChangeText(double x);
// "1.5× avg".
std::string pvaStrengthText(double volMultiplier);

inline constexpr double kPvaVolMultipliers[] = {1.2, 1.5, 2.0, 3.0};
// The choice nearest to `v`, the earlier on a tie.
int pvaNearestMultiplierIndex(double v);

// The ratio bar's fill width on a bar `width` wide (a ratio of 6 fills it).
double pvaRatioFill(double ratio, double width);
// The two volume bars' fractions of the larger of the two (both 0 when neither is above 0).
std::pair<double, double> pvaVolumeFractions(double volume, double avgVolume);

// The desktop table's columns in their order, with the kit's drop priority (0 never drops).
struct PvaDeskColumnSpec {
  std::string label;
  std::optional<double> width;  // none: flexible
  int priority = 0;
};
std::vector<PvaDeskColumnSpec> pvaDeskColumnSpecs(bool live);
// The labels of the columns that fit a table `width` wide (flexible columns need 170).
std::vector<std::string> pvaFittedColumns(bool live, double width);

// Whether the answer's volumes are projected to the full day (live, pace below 0.999).
bool pvaProjected(const PvaState& state);
// "42% of the day".
std::string pvaPaceLabel(double pace);

}  // namespace veltaro
