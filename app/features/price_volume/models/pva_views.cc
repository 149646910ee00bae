/*
 * Works out the texts, choices and bar sizes that the price-volume page draws. The functions keep
 * no state of their own: they take plain values or the notifier's PvaState and return new values.
 * Unknown bucket and sort keys fall back to a label, the key itself or a neutral phrase instead of
 * failing. The column functions build on one another, with the fitted labels picked out of the
 * specs by index.
 */
#include "app/features/price_volume/models/pva_views.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/plain_number.h"
#include "app/desk_kit/kit/desk_scan_rules.h"

namespace veltaro {

PvaTone pvaBucketTone(const std::string& bucket) {
  const int d = pvaDirection(bucket);
  return d > 0 ? PvaTone::gain : d < 0 ? PvaTone::loss : PvaTone::muted;
}

std::string pvaVerdictTitle(const std::string& bucket) {
  if (bucket == "bullishConfirmed") return "Strong move up";
  if (bucket == "bullishWeak") return "Up, but not many buyers";
  if (bucket == "bearishConfirmed") return "Strong move down";
  if (bucket == "bearishWeak") return "Down, but not many sellers";
  if (bucket == "neutral") return "No clear direction";
  return pvaBucketLabel(bucket);
}

std::string pvaSortLabel(const std::string& key) {
  if (key == "volumeRatio") return "Most volume";
  if (key == "changePct") return "Biggest move";
  if (key == "volume") return "Highest volume";
  if (key == "ltp") return "Price";
  return key;
}

std::vector<std::string> pvaSortOptions(const PvaState& state) {
  std::vector<std::string> keys;
  if (state.discovery) keys = state.discovery->sortKeys();
  if (keys.empty()) keys = {"volumeRatio"};
  return keys;
}

std::string pvaEffectiveSort(const PvaState& state) {
  const std::string& sort = state.query.sort;
  if (!state.discovery) return sort;
  const std::vector<std::string> keys = state.discovery->sortKeys();
  // A sort the discovery does not list shows as its first key; the query itself is left as it is.
  if (keys.empty() || std::find(keys.begin(), keys.end(), sort) != keys.end()) return sort;
  return keys.front();
}

std::string pvaDeskTitle(const std::string& bucket, long long n) {
  std::string out = n == 1 ? "1 stock" : std::to_string(n) + " stocks";
  if (bucket == "bullishConfirmed") return out + " rose on heavy volume";
  if (bucket == "bullishWeak") return out + " rose on light volume";
  if (bucket == "bearishConfirmed") return out + " fell on heavy volume";
  if (bucket == "bearishWeak") return out + " fell on light volume";
  if (bucket == "neutral") return out + " barely moved";
  return out + " match";
}

std::optional<std::string> pvaFirstOfNote(long long shown, long long count) {
  if (shown >= count) return std::nullopt;
  return "First " + std::to_string(shown) + " of " + std::to_string(count);
}

std::string pvaPriceText(double x) {
  if (!std::isfinite(x)) return "Rs " + std::string(std::isnan(x) ? "NaN" : "\u221e");
  // 1234.5 becomes "1234.500", then "1234.5". The three decimals guarantee a dot, which stops the
  // loop before it eats zeros of the whole part, so 100 stays "100".
  std::string text = plainFixed(std::fabs(x), 3);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  const auto dot = text.find('.');
  std::string whole = text.substr(0, dot), rest = dot == std::string::npos ? "" : text.substr(dot);
  // Commas go in from the right, so earlier positions stay valid: "1234567" gets one at 4, then at
  // 1, giving "1,234,567".
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
  // The sign is put back after rounding, so -0.0001 reads "Rs 0" and not "Rs -0".
  const bool negative = x < 0 && (whole != "0" || !rest.empty());
  return "Rs " + std::string(negative ? "-" : "") + whole + rest;
}

std::string pvaChangeText(double x) {
  return (x >= 0 ? "+" : "") + plainFixed(x, 2) + "%";
}

std::string pvaStrengthText(double volMultiplier) {
  return pvaTrimNum(volMultiplier) + "\u00d7 avg";
}

int pvaNearestMultiplierIndex(double v) {
  int best = 0;
  for (int i = 1; i < 4; ++i) {
    // Strictly less keeps the earlier choice on a tie: 1.75 is 0.25 from both 1.5 and 2.0 and
    // gives index 1.
    if (std::fabs(kPvaVolMultipliers[i] - v) < std::fabs(kPvaVolMultipliers[best] - v)) best = i;
  }
  return best;
}

double pvaRatioFill(double ratio, double width) {
  // NaN would pass through the clamp, so a ratio that is not finite draws as 0.
  if (!std::isfinite(ratio)) ratio = 0;
  return std::clamp(ratio / 6, 0.0, 1.0) * width;
}

std::pair<double, double> pvaVolumeFractions(double volume, double avgVolume) {
  const double m = std::max(volume, avgVolume);
  // Written as a negated test so that a NaN maximum is caught as well as 0.
  if (!(m > 0)) return {0, 0};
  return {volume / m, avgVolume / m};
}

std::vector<PvaDeskColumnSpec> pvaDeskColumnSpecs(bool live) {
  std::vector<PvaDeskColumnSpec> specs = {
      {"Stock", std::nullopt, 0}, {"LTP", 84, 1}, {"Change", 80, 1},
      {"Vs usual", 132, 0},       {"Vol", 92, 3}, {"Avg vol", 92, 4},
      {"Vol vs prev", 104, 5},
  };
  if (live) specs.push_back({"Turnover", 104, 6});
  return specs;
}

std::vector<std::string> pvaFittedColumns(bool live, double width) {
  const std::vector<PvaDeskColumnSpec> specs = pvaDeskColumnSpecs(live);
  std::vector<DeskFitColumn> fit;
  for (const auto& s : specs) fit.push_back({s.width, s.priority});
  std::vector<std::string> out;
  for (std::size_t i : deskFitColumnIndices(fit, width, 170)) out.push_back(specs[i].label);
  return out;
}

bool pvaProjected(const PvaState& state) {
  return state.response && state.response->projected();
}

std::string pvaPaceLabel(double pace) {
  // Rounded to whole percents, so a pace of 0.996 reads "100% of the day" while still projected.
  return std::to_string(static_cast<long long>(std::lround(pace * 100))) + "% of the day";
}

}  // namespace veltaro
