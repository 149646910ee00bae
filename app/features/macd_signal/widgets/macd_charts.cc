/*
 * Paints a MACD chart by turning the points into pixel geometry on each draw, at the size the
 * widget then has, so a resize needs no cached state. The layers go from back to front: zero line,
 * bars, MACD line, signal dashes, end dot. The draw callback shares ownership of the points, so
 * they outlive the caller's own pointer.
 */
#include "app/features/macd_signal/widgets/macd_charts.h"

#include <cairomm/context.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/macd_signal/models/macd_views.h"

namespace veltaro::macd_signal {

MacdChartColors macdSparklineColors() {
  const Color brand = Color::hex(0x009E72);
  return {.macd = brand,
          .signal = Color::hex(0xC98F0A),
          .positive = brand.withOpacityFactor(0.55),
          .negative = AppColors::loss().withOpacityFactor(0.55),
          .zero = AppColors::textTertiary().withOpacityFactor(0.35),
          .macdWidth = 2.2,
          .signalWidth = 1.8,
          .barRadius = 2,
          .dotRadius = 3.5};
}

Gtk::Widget* macdChart(std::shared_ptr<const std::vector<MacdSeriesPoint>> points,
                       MacdChartColors colors, int height) {
  auto* area = ui::paint(
      [points, colors](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        if (!points) return;
        const MacdChartGeometry g = macdChartGeometry(*points, w, h);
        // This must come before the `front()` call below, which is undefined on an empty line.
        if (g.empty) return;
        cr->set_line_width(1);
        paint::setColor(cr, colors.zero);
        cr->move_to(0, g.zeroY);
        cr->line_to(w, g.zeroY);
        cr->stroke();
        for (const MacdBar& b : g.bars) {
          paint::setColor(cr, b.positive ? colors.positive : colors.negative);
          // The bar is centred on its x: with x 10 and halfWidth 3 it spans 7 to 13.
          paint::roundedRect(cr, b.x - b.halfWidth, b.top, b.halfWidth * 2, b.bottom - b.top,
                             colors.barRadius);
          cr->fill();
        }
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        cr->set_line_width(colors.macdWidth);
        paint::setColor(cr, colors.macd);
        cr->move_to(g.macdLine.front().x, g.macdLine.front().y);
        for (std::size_t i = 1; i < g.macdLine.size(); ++i)
          cr->line_to(g.macdLine[i].x, g.macdLine[i].y);
        cr->stroke();
        cr->set_line_width(colors.signalWidth);
        paint::setColor(cr, colors.signal);
        // Each dash is its own subpath, stroked together below; the round caps lengthen a 1.8-wide
        // dash by 0.9 at both ends.
        for (const auto& [a, b] : macdDashes(g.signalLine)) {
          cr->move_to(a.x, a.y);
          cr->line_to(b.x, b.y);
        }
        cr->stroke();
        paint::setColor(cr, colors.macd);
        cr->arc(g.endDot.x, g.endDot.y, colors.dotRadius, 0, 2 * M_PI);
        cr->fill();
      },
      {.height = height});
  return area;
}

}  // namespace veltaro::macd_signal
