#pragma once

// Where the movers' three-month price line stands, without a display: the usable prices (a
// bar's close, else its high), the padded scale, how many points the draw-in shows, each
// point's place in the plot, and the short price of the scale labels.

#include <optional>
#include <vector>

namespace veltaro::comparable {

struct MoverChartScale {
  double bottom = 0;  // lo - pad
  double top = 0;     // hi + pad
};
// Lowest to highest price widened by 10 % on both sides; a flat line is widened by 1 first.
MoverChartScale moverChartScale(const std::vector<double>& prices);
// Points drawn at `progress` (0..1): the ceiling of count × progress, at least 2, at most count.
std::size_t moverChartDrawnCount(std::size_t count, double progress);

struct MoverChartGeometry {
  double plotWidth = 0;   // W: the width less the 42 px label strip
  double plotHeight = 0;  // H: the height less 10 above and 18 below
  bool drawable() const { return plotWidth > 0 && plotHeight > 0; }
  double x(std::size_t index, std::size_t count) const;
  double y(double price, const MoverChartScale& scale) const;
  double bottom() const { return plotHeight + 10; }
};
MoverChartGeometry moverChartGeometry(double width, double height);

// 123456 -> "123k", 1234.5 -> "1,235", 123.4 -> "123", 12.34 -> "12.3".
std::string moverShortPrice(double value);

}  // namespace veltaro::comparable
