/*
 * Turns a dominance row and its closes into the sheet's texts, sparkline points and entrance
 * frames, using stateless functions that depend only on their arguments.
 */
#include "app/features/broker_dominance/models/dominance_sheet_texts.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/curves.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

std::string dominancePrice(double value) {
  // Formatted without its sign, so the grouping below meets digits only; the sign returns at the
  // end.
  std::string text = toFixed(std::fabs(value), 2);
  if (std::fabs(value) >= 1000) {
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      // A comma goes where the digits left are a multiple of 3: 12345 becomes 12,345.
      if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
      grouped += whole[i];
    }
    text = grouped + text.substr(point);
  }
  return (value < 0 ? "-" : "") + text;
}

std::string dominanceSignedPct(double value) {
  const std::string sign = value > 0 ? "+" : value < 0 ? "\u2212" : "";
  return sign + toFixed(std::fabs(value), 2) + "%";
}

std::string dominanceStrengthLine(const BrokerDominanceRow& row) {
  std::string line = dominanceStrengthLabel(row.strength()) + " dominance";
  if (!row.sector.empty()) line += " · " + row.sector;
  return line;
}

std::vector<double> sparklineCloses(const OhlcSeries& series) {
  std::vector<double> out;
  for (const auto& p : series.points) {
    // Points without a close are dropped, so their neighbours move together in the sparkline.
    if (p.close) out.push_back(*p.close);
  }
  return out;
}

std::vector<SparkPoint> sparklinePoints(const std::vector<double>& prices, double width,
                                        double height) {
  std::vector<SparkPoint> out;
  if (prices.size() < 2) return out;
  const auto [lo, hi] = std::minmax_element(prices.begin(), prices.end());
  double range = *hi - *lo;
  // Equal prices would divide by zero; with 1 they lie along the bottom edge.
  if (std::fabs(range) < 1e-9) range = 1;
  const double step = width / static_cast<double>(prices.size() - 1);
  for (std::size_t k = 0; k < prices.size(); ++k) {
    // y grows downwards: 10, 20, 15 in 100 by 40 gives (0,40), (50,0), (100,20).
    out.push_back({static_cast<double>(k) * step, height - (prices[k] - *lo) / range * height});
  }
  return out;
}

StaggerFrame dominanceStaggerFrame(int index, double progress) {
  // Index 3 runs from 0.18 to 0.68; from index 10 on all share 0.6 to 1, so the window is never
  // empty.
  const double begin = std::clamp(index * 0.06, 0.0, 0.6);
  const double end = std::min(begin + 0.5, 1.0);
  const double t = std::clamp((progress - begin) / (end - begin), 0.0, 1.0);
  const double v = applyCurve(Curve::easeOutCubic, t);
  return {v, (1 - v) * 14};
}

}  // namespace veltaro
