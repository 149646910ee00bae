#pragma once

// What the Technical Edge tab reads of the seasonality statistics: one Bikram Sambat month, the
// current date block, and the wording helpers of the seasonality pages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltaro {

enum class SeasonalReliability { strong, moderate, weak, insufficient };
// Lower-cased "strong", "moderate", "weak"; anything else is insufficient.
SeasonalReliability parseSeasonalReliability(std::string_view word);
// "Strong", "Moderate", "Weak", "Not enough data".
std::string reliabilityName(SeasonalReliability r);

struct SeasonalMonth {
  nlohmann::json raw = nlohmann::json::object();
  std::int64_t bsMonth() const;
  std::string monthName() const;
  std::string monthNameNe() const;
  std::int64_t years() const;
  std::optional<double> avgPct() const;
  std::optional<double> medianPct() const;
  std::optional<double> bestPct() const;
  std::optional<double> worstPct() const;
  std::optional<double> stdevPct() const;
  std::optional<double> hitRatePct() const;
  std::optional<double> pValue() const;
  bool significant() const;
  bool medianDivergence() const;
  std::string reliabilityRaw() const;
  // The median when the month is flagged for one odd year and has one, else the average.
  std::optional<double> headlinePct() const;
  bool headlineIsMedian() const;
  SeasonalReliability reliability() const;
};

// Today in the Bikram Sambat calendar as the backend sees it; none where it did not say.
struct BsToday {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<std::int64_t> bsYear() const;
  std::optional<std::int64_t> bsMonth() const;
  std::string monthName() const;
};

// Long dashes turned into commas, doubled commas and runs of blanks folded, trimmed.
std::string plainSeasonText(std::string_view text);
// "+2.4%", "-1.3%", "0.0%"; "--" for none.
std::string pctSigned(std::optional<double> value);

}  // namespace veltaro
