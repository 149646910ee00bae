#pragma once

// The seasonality answers: the catalogue of targets (the index and the sectors), the month
// report of one target, the grid of every target by month (the sector comparison and the
// months-ahead calendar) and the key of a report. Reports and grids are thin views over the
// reply's JSON: each getter reads its key when asked, and a value of the wrong kind falls back
// (text "", number none, flag false, list empty) instead of failing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/features/signals/models/season_month.h"

namespace veltaro {

struct SeasonalityTarget {
  std::string slug;
  std::string name;
  std::string kind;  // "index" marks the index
  static SeasonalityTarget fromJson(const nlohmann::json& object);
  bool operator==(const SeasonalityTarget&) const = default;
};

struct SeasonalityCatalogue {
  std::vector<SeasonalityTarget> targets;
  static SeasonalityCatalogue fromJson(const nlohmann::json& object);
  bool operator==(const SeasonalityCatalogue&) const = default;
};

struct SeasonalitySummary {
  nlohmann::json raw = nlohmann::json::object();
  std::string narrative() const;
  std::optional<BsToday> today() const;
};

struct SeasonalityCoverage {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<std::int64_t> firstBsYear() const;
  std::optional<std::int64_t> lastBsYear() const;
  std::optional<std::int64_t> bsYearsCovered() const;
  std::optional<std::int64_t> tradingDays() const;
};

// Present when a stock was answered with its sector's numbers.
struct ResolvedFrom {
  nlohmann::json raw = nlohmann::json::object();
  bool substituted() const;
  std::string symbol() const;
  std::string sector() const;
  std::string why() const;
};

// A run of months held as one position.
struct SeasonalWindow {
  nlohmann::json raw = nlohmann::json::object();
  std::string entryMonthName() const;
  std::string exitMonthName() const;
  std::int64_t spanMonths() const;
  std::optional<double> avgPct() const;
  // The average less 1.4 points of round-trip costs.
  std::optional<double> netAvgPct() const;
  std::optional<double> hitRatePct() const;
  std::int64_t years() const;
  bool significant() const;
};

struct DriftEra {
  nlohmann::json raw = nlohmann::json::object();
  std::string label() const;
  std::int64_t years() const;
  std::optional<double> avgPct() const;
  std::optional<double> hitRatePct() const;
};

// One month in successive eras.
struct MonthDrift {
  nlohmann::json raw = nlohmann::json::object();
  std::int64_t bsMonth() const;
  std::string monthName() const;
  std::optional<double> driftPts() const;
  // |driftPts| of 2.0 or more.
  bool hasDrifted() const;
  std::vector<DriftEra> eras() const;
  // The eras with years and an average, in order.
  std::vector<DriftEra> observedEras() const;
};

inline constexpr double kSeasonRoundTripCostPts = 1.4;
inline constexpr double kSeasonDriftPts = 2.0;

struct SeasonalityReport {
  nlohmann::json raw = nlohmann::json::object();
  std::optional<SeasonalityTarget> target() const;
  std::optional<SeasonalitySummary> summary() const;
  std::optional<SeasonalityCoverage> coverage() const;
  std::optional<ResolvedFrom> resolvedFrom() const;
  std::vector<SeasonalMonth> months() const;
  std::vector<SeasonalWindow> windows() const;
  // The multi-month windows by hit rate (none counts as 0), highest first, at most five; equal
  // rates keep the reply's order.
  std::vector<SeasonalWindow> topWindows() const;
  std::vector<MonthDrift> drift() const;
  // The text notes, in the reply's order.
  std::vector<std::pair<std::string, std::string>> caveats() const;
  // Today's month of the report: the summary's today, else 1 (Baisakh).
  std::int64_t currentMonth() const;
  bool operator==(const SeasonalityReport&) const = default;
};

struct GridMonth {
  nlohmann::json raw = nlohmann::json::object();
  std::string monthName() const;
  std::int64_t bsMonth() const;
};

struct GridCell {
  nlohmann::json raw = nlohmann::json::object();
  std::int64_t bsMonth() const;
  std::string monthName() const;
  std::optional<double> avgPct() const;
  std::optional<double> hitRatePct() const;
  bool significant() const;
};

struct GridRow {
  nlohmann::json raw = nlohmann::json::object();
  std::string name() const;
  std::string kind() const;
  std::int64_t bsYears() const;
  std::vector<GridCell> months() const;
};

struct SeasonalityGrid {
  nlohmann::json raw = nlohmann::json::object();
  // "upcoming" when the reply has that key (whatever it holds), else "months".
  std::vector<GridMonth> months() const;
  std::vector<GridRow> rows() const;
  std::optional<BsToday> today() const;
  std::vector<std::pair<std::string, std::string>> caveats() const;
  // The largest |avgPct| of any cell (none counts as 0); 1 when that is 0.
  double maxAbsAvg() const;
  bool operator==(const SeasonalityGrid&) const = default;
};

// The key of one report.
struct SeasonalityQuery {
  std::string target = "nepse";
  std::optional<std::int64_t> minBsYear;
  bool operator==(const SeasonalityQuery&) const = default;
  auto operator<=>(const SeasonalityQuery&) const = default;
};

// The first year of the recent era.
inline constexpr std::int64_t kSeasonRecentFromBsYear = 2075;

}  // namespace veltaro
