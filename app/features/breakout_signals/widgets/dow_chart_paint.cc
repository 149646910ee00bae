/*
 * Turns the open close line into a closed shape down to the plot's floor and fills it with a
 * vertical fade.
 */
#include "app/features/breakout_signals/widgets/dow_chart_paint.h"

namespace veltaro {

void dowFillUnderLine(const Cairo::RefPtr<Cairo::Context>& cr,
                      const std::vector<DowChartPoint>& line, double top, double bottom,
                      Color color, double opacity) {
  cr->begin_new_path();
  // The outline starts and ends on the floor, so closing it adds the flat bottom edge; `line` must
  // hold a point.
  cr->move_to(line.front().x, bottom);
  for (const DowChartPoint& p : line) cr->line_to(p.x, p.y);
  cr->line_to(line.back().x, bottom);
  cr->close_path();
  const double r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
  auto fill = Cairo::LinearGradient::create(0, top, 0, bottom);
  fill->add_color_stop_rgba(0, r, g, b, opacity);
  fill->add_color_stop_rgba(1, r, g, b, 0);
  cr->set_source(fill);
  cr->fill();
}

}  // namespace veltaro
