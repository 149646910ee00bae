#pragma once

// One stock's price-and-volume reading, as the price-volume scanner lists it and as the stock's
// signals record carries it: the bucket its session fell into (how the price moved and whether
// the volume backed it) and the volume figures behind it. The row keeps its JSON object and reads
// every field from it when asked; a missing or mistyped value gives the getter's fallback.

#include <string>

#include <nlohmann/json.hpp>

namespace veltaro {

struct PvaRow {
  nlohmann::json raw = nlohmann::json::object();

  std::string symbol() const;
  std::string companyName() const;
  std::string sector() const;
  std::string bucket() const;
  double ltp() const;
  double changePct() const;
  // Shares traded in the session; in a live answer taken while it runs, the full-day estimate.
  double volume() const;
  double avgVolume() const;
  double volumeRatio() const;  // 1.0 = a usual day
  double volumeChangePct() const;
  double turnover() const;
  // True only for the JSON value true.
  bool stale() const;
  bool volumeConfirmed() const;
  bool operator==(const PvaRow&) const = default;
};

// The five buckets, in the order every screen shows them.
inline constexpr const char* kPvaBuckets[] = {"bullishConfirmed", "bullishWeak", "bearishConfirmed",
                                              "bearishWeak", "neutral"};

// "bullishConfirmed" -> "Strong up", ...; other keys unchanged.
std::string pvaBucketLabel(const std::string& bucket);
// The bucket's plain sentence; "" for another key.
std::string pvaBucketBlurb(const std::string& bucket);
// +1 for "bullish...", -1 for "bearish...", else 0.
int pvaDirection(const std::string& bucket);
// No decimals when x lies less than 0.05 from a whole number, else one: 1.96 -> "2", 1.94 ->
// "1.9"; not a number gives one decimal.
std::string pvaTrimNum(double x);

}  // namespace veltaro
