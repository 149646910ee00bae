#pragma once

// One series as a line over a gradient-filled area, with a value grid, labels, a tooltip at the
// hovered point and, when asked, the festive kite over the end of the line.

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/widgets_logic/festive_geometry.h"
#include "app/core/widgets_logic/line_chart_geometry.h"

namespace veltaro {

struct LineChartOptions {
  std::vector<ChartPoint> points;
  std::optional<double> minY;
  std::optional<double> maxY;
  int height = 220;
  double bottomInterval = 1;
  double fallbackInterval = 5;
  Color lineColor = Color::hex(0x009E72);
  Color fillColor = Color::hex(0x009E72).withOpacityFactor(0.3);
  // Label texts: bottom labels by x value, value labels by y value (default: whole number).
  std::function<std::string(double)> bottomLabel;
  std::function<std::string(double)> leftLabel;
  // Tooltip text by (point index, y); default: y with two decimals. A text of two or more lines
  // shows its first line last, as a caption.
  std::function<std::string(std::size_t, double)> tooltipText;
  bool showKite = false;
};

class CustomLineChart {
 public:
  // The chart lives as long as its widget.
  static CustomLineChart* create(LineChartOptions options);
  Gtk::Widget* widget() const { return root_; }

  // New parameters (new points on every data change). The series' geometry is rebuilt only
  // when the points or the two colours change.
  void update(LineChartOptions options);

  const LineChartBounds& bounds() const { return bounds_; }
  bool touching() const { return touched_.has_value(); }
  // Hover at a pointer x in chart pixels (what moving the pointer does); none leaves the chart.
  void hoverAt(std::optional<double> x);
  std::optional<std::size_t> touchedPoint() const { return touched_; }
  // The tooltip shown now (main text and caption), empty when none.
  TooltipLines tooltip() const;
  bool kiteShown() const;

 private:
  CustomLineChart() = default;
  void draw(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h);
  void syncKite();

  LineChartOptions o_;
  bool built_ = false;
  std::vector<ChartPoint> rememberedPoints_;
  Color rememberedLine_, rememberedFill_;
  LineChartBounds bounds_;
  std::optional<std::size_t> touched_;
  Gtk::Widget* root_ = nullptr;
  Gtk::Widget* area_ = nullptr;
  class KiteLayer;
  KiteLayer* kite_ = nullptr;
};

// The festive kite over a line chart: climbs from the line's last point to a clear spot near
// the top and sways there. `anchor` and `points` are normalised to the plot.
Gtk::Widget* chartKiteOverlay(Vec2 anchor, std::vector<Vec2> points, Color color);

}  // namespace veltaro
