#pragma once

// The words and figures the seasonality screens work out from the answers: percent texts, the
// month sheet's reading and swing words, the outcome squares, the strongest target per month,
// and which month and drift study a report shows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/features/seasonality/models/seasonality_models.h"

namespace veltaro {

// "58%" (no "+"); "--" for none.
std::string pctPlain(std::optional<double> value, int digits = 0);
// The reliability line of the month sheet.
std::string reliabilitySentence(SeasonalReliability r);
// How many of `years` squares are green: hit rate / 100 × years, rounded, within 0..years.
std::int64_t outcomeUpCount(std::int64_t years, std::optional<double> hitRatePct);
// "Of the last 12 years, this month finished higher in 7 of them." and its caution.
std::string monthReading(const SeasonalMonth& month);
// "far larger than", "much larger than" or "comparable to".
std::string swingWords(const SeasonalMonth& month);
// What a stock's page says when the stock's sector could not be found: the index is shown.
std::string seasonSectorNotFoundText(const std::string& symbol);
// The first three letters of a longer month name.
std::string shortMonthName(const std::string& name);

// The month a report shows: the first month of `focus` (or of the current month), else the
// first month listed; none without months.
std::optional<SeasonalMonth> focusedMonth(const std::vector<SeasonalMonth>& months,
                                          std::optional<std::int64_t> focus, std::int64_t current);
// The drift study of that month, else an empty one.
MonthDrift driftFor(const SeasonalityReport& report, std::int64_t bsMonth);

// Where the drift chart puts each era in a canvas of w by h: slot centres across the width, the
// zero line at (h - 26) / 2, an era's average scaled by the largest |average| (1 when none) to
// 10 px below the top. The line is green when the last era's average is at least the first's.
struct DriftPoint {
  double x = 0;
  double y = 0;
  bool operator==(const DriftPoint&) const = default;
};
std::vector<DriftPoint> driftPoints(const std::vector<DriftEra>& eras, double w, double h);
double driftZeroY(double h);
bool driftRose(const std::vector<DriftEra>& eras);

struct AheadLeader {
  std::string monthName;
  std::string rowName;
  double avgPct = 0;
  bool operator==(const AheadLeader&) const = default;
};
// The strongest row of each month column (strictly greater wins, so the first of equals stays);
// columns without an average are left out.
std::vector<AheadLeader> aheadLeaders(const SeasonalityGrid& grid);

}  // namespace veltaro

namespace veltaro {

// The list position of the wedge of the year wheel under (x, y) in a square of `side`: the ring
// from 0.34 of the radius to the rim, twelve 30° slots clockwise from 12 o'clock, each gap
// counted with the wedge before it; none in the centre, outside the circle or past `count`.
std::optional<int> wheelIndexAt(double x, double y, double side, int count);
// The month bar under x in bars `width` wide holding `count` months: equal slots, the right
// edge on the last; none without months.
std::optional<int> monthBarIndexAt(double x, double width, int count);
// The wedge's radius for a month value against the largest |value| (`scale`, 1 when none).
double wheelWedgeRadius(double value, double scale, double side, double textScale = 1.0);

}  // namespace veltaro
