/*
 * Maps prices to points of the chart's plot without drawing them: moverChartScale gives the padded
 * price range, MoverChartGeometry turns an index and a price into x and y, and
 * moverChartDrawnCount limits how many points show.
 */
#include "app/features/comparable_stocks/models/mover_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/core/layout/screen_layout.h"
#include "app/core/utils/plain_number.h"

namespace veltaro::comparable {

MoverChartScale moverChartScale(const std::vector<double>& prices) {
  if (prices.empty()) return {0, 1};
  double lo = *std::min_element(prices.begin(), prices.end());
  double hi = *std::max_element(prices.begin(), prices.end());
  // Keeps y() from dividing by zero: prices all at 500 give 499 to 501, then 498.8 to 501.2 with
  // the padding.
  if (hi - lo < 1e-9) {
    lo -= 1;
    hi += 1;
  }
  const double pad = (hi - lo) * 0.1;
  return {lo - pad, hi + pad};
}

std::size_t moverChartDrawnCount(std::size_t count, double progress) {
  const auto n = static_cast<std::size_t>(std::ceil(static_cast<double>(count) * progress));
  // The lower bound is capped at count, since clamp needs its bounds in order: one price gives 1,
  // none gives 0.
  return std::clamp<std::size_t>(n, std::min<std::size_t>(2, count), count);
}

double MoverChartGeometry::x(std::size_t index, std::size_t count) const {
  return count < 2 ? 0 : static_cast<double>(index) / static_cast<double>(count - 1) * plotWidth;
}

double MoverChartGeometry::y(double price, const MoverChartScale& s) const {
  return 10 + (1 - (price - s.bottom) / (s.top - s.bottom)) * plotHeight;
}

MoverChartGeometry moverChartGeometry(double width, double height) {
  // The price labels' strip at the right is a phone design width.
  return {width - scaled(42), height - 10 - 18};
}

std::string moverShortPrice(double value) {
  if (value >= 100000) return plainFixed(value / 1000, 0) + "k";
  if (value >= 1000) {
    const std::string whole = plainFixed(value, 0);
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      // A comma goes before each group of three counted from the right: 1235 becomes 1,235.
      if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
      out += whole[i];
    }
    return out;
  }
  if (value >= 100) return plainFixed(value, 0);
  return plainFixed(value, 1);
}

}  // namespace veltaro::comparable
