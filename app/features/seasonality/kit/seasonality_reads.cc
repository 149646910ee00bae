/*
 * Works out the sentences, month choices and chart geometry of the seasonality screens from the
 * report models. Most functions read a missing percentage as 0, while pctPlain shows it as "--"
 * and aheadLeaders skips it. The chart functions come in pairs that must agree: driftPoints builds
 * on driftZeroY, and wheelIndexAt and wheelWedgeRadius share the same inner ring. Nothing is
 * stored between calls.
 */
#include "app/features/seasonality/kit/seasonality_reads.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"

namespace veltaro {

std::string pctPlain(std::optional<double> value, int digits) {
  if (!value) return "--";
  return plainFixed(*value, digits) + "%";
}

std::string reliabilitySentence(SeasonalReliability r) {
  switch (r) {
    case SeasonalReliability::strong:
      return "Long history and a result unlikely to be chance.";
    case SeasonalReliability::moderate:
      return "Reasonable history, but the pattern is not decisive.";
    case SeasonalReliability::weak:
      return "Could easily be chance. Treat as background, not a signal.";
    default:
      return "Too few years to say anything useful.";
  }
}

std::int64_t outcomeUpCount(std::int64_t years, std::optional<double> hitRatePct) {
  if (years < 1) return 0;
  // 12 years at 58.3 % give 6.996, so 7 squares. The clamp keeps a rate above 100 or below 0
  // within the squares there are.
  const double up = std::round(hitRatePct.value_or(0) / 100.0 * static_cast<double>(years));
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(up), 0, years);
}

std::string monthReading(const SeasonalMonth& m) {
  const std::int64_t years = m.years();
  const auto up = static_cast<std::int64_t>(
      std::round(m.hitRatePct().value_or(0) / 100.0 * static_cast<double>(years)));
  std::string s = "Of the last " + std::to_string(years) +
                  " years, this month finished higher in " + std::to_string(up) + " of them.";
  const SeasonalReliability r = m.reliability();
  // Both low grades get the coin-flip caution; any other grade gets the milder one.
  if (r == SeasonalReliability::weak || r == SeasonalReliability::insufficient) {
    s += " That is close to what a coin flip would give over so few years, so do not trade on it.";
  } else {
    s += " The result holds up better than most, but " + std::to_string(years) +
         " years is still a small sample.";
  }
  return s;
}

std::string swingWords(const SeasonalMonth& m) {
  const double a = std::fabs(m.headlinePct().value_or(0));
  const double s = m.stdevPct().value_or(0);
  // Must come before the ratio test: with a headline of 0, a deviation of 0 would otherwise read
  // as "comparable to".
  if (a == 0) return "far larger than";
  // A headline of 2 % has its limit at 3, so a deviation of 4 is "much larger than" and one of 3
  // is still "comparable to".
  if (s > 1.5 * a) return "much larger than";
  return "comparable to";
}

std::string seasonSectorNotFoundText(const std::string& symbol) {
  std::string s = trimmed(symbol);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "Couldn't find the sector of " + s + ", so the NEPSE index is shown.";
}

double driftZeroY(double h) {
  return (h - 26) / 2;
}

std::vector<DriftPoint> driftPoints(const std::vector<DriftEra>& eras, double w, double h) {
  double m = 0;
  for (const DriftEra& e : eras) m = std::max(m, std::fabs(e.avgPct().value_or(0)));
  // Without any average other than 0 the scale becomes 1, which avoids 0 / 0 and puts each point
  // on the zero line.
  if (m <= 0) m = 1;
  const double slot = eras.empty() ? 0 : w / static_cast<double>(eras.size());
  const double yb = driftZeroY(h);
  std::vector<DriftPoint> out;
  for (size_t i = 0; i < eras.size(); ++i) {
    // With w 300, h 126 and three eras, x is 50, 150 and 250 and the zero line is at 50. The
    // largest average reaches y 10 if positive and y 90 if negative.
    out.push_back({static_cast<double>(i) * slot + slot / 2,
                   yb - eras[i].avgPct().value_or(0) / m * (yb - 10)});
  }
  return out;
}

bool driftRose(const std::vector<DriftEra>& eras) {
  if (eras.empty()) return true;
  return eras.back().avgPct().value_or(0) >= eras.front().avgPct().value_or(0);
}

std::string shortMonthName(const std::string& name) {
  return name.size() > 3 ? name.substr(0, 3) : name;
}

std::optional<SeasonalMonth> focusedMonth(const std::vector<SeasonalMonth>& months,
                                          std::optional<std::int64_t> focus, std::int64_t current) {
  if (months.empty()) return std::nullopt;
  // `current` counts only when no focus is given; a focus that isn't listed falls through to the
  // first month.
  const std::int64_t shown = focus.value_or(current);
  for (const SeasonalMonth& m : months) {
    if (m.bsMonth() == shown) return m;
  }
  return months.front();
}

MonthDrift driftFor(const SeasonalityReport& report, std::int64_t bsMonth) {
  for (MonthDrift& d : report.drift()) {
    if (d.bsMonth() == bsMonth) return d;
  }
  // An empty study instead of an optional, so callers get a value to read even when the month has
  // none.
  return MonthDrift{};
}

std::vector<AheadLeader> aheadLeaders(const SeasonalityGrid& grid) {
  std::vector<AheadLeader> out;
  const auto rows = grid.rows();
  if (rows.empty()) return out;
  for (const GridMonth& col : grid.months()) {
    std::optional<AheadLeader> leader;
    for (const GridRow& row : rows) {
      for (const GridCell& cell : row.months()) {
        // Cells are matched by month number and not by place, so a row may skip months or list
        // them in another order.
        if (cell.bsMonth() != col.bsMonth()) continue;
        const auto avg = cell.avgPct();
        if (!avg) continue;
        if (!leader || *avg > leader->avgPct)
          leader = AheadLeader{col.monthName(), row.name(), *avg};
      }
    }
    if (leader) out.push_back(*leader);
  }
  return out;
}

}  // namespace veltaro

namespace veltaro {

std::optional<int> wheelIndexAt(double x, double y, double side, int count) {
  const double dx = x - side / 2;
  const double dy = y - side / 2;
  const double r = std::hypot(dx, dy);
  const double rim = side / 2;
  if (r > rim || r < 0.34 * rim) return std::nullopt;
  // Screen y grows downwards, so the angle already runs clockwise; the quarter turn moves its zero
  // from 3 o'clock to 12. Points in the upper left quarter come out negative and are wrapped on
  // the next line. In a square of 200, (150, 30) is at about 35.5°, which is slot 1.
  double a = std::atan2(dy, dx) + M_PI / 2;
  if (a < 0) a += 2 * M_PI;
  // The clamp covers an angle that rounding brings up to a full turn, which would give slot 12.
  const int index = std::clamp(static_cast<int>(std::floor(a / (M_PI / 6))), 0, 11);
  if (index >= count) return std::nullopt;
  return index;
}

std::optional<int> monthBarIndexAt(double x, double width, int count) {
  if (count <= 0 || width <= 0) return std::nullopt;
  // 12 months in 360 px make slots of 30, so x 95 is month 3 and x 360 is held at 11. An x left of
  // the bars gives 0.
  return std::clamp(static_cast<int>(std::floor(x / (width / count))), 0, count - 1);
}

double wheelWedgeRadius(double value, double scale, double side, double textScale) {
  const double m = scale > 0 ? scale : 1;
  // The floor of 0.12 gives a month near 0 a visible wedge, and the ceiling holds a value above
  // the scale at full length.
  const double t = std::clamp(std::fabs(value) / m, 0.12, 1.0);
  // The same 0.34 bounds the empty centre in wheelIndexAt; change both together or taps and wedges
  // stop matching.
  const double r0 = 0.34 * side / 2;
  const double rl = 0.8 * side / 2;
  // Room for text, 9 px times its scale, is kept inside the 0.8 ring. With side 200 and text scale
  // 1, wedges start at 34, a full one ends at 71 and one at half the scale at 52.5.
  return r0 + t * (rl - 9 * textScale - r0);
}

}  // namespace veltaro
