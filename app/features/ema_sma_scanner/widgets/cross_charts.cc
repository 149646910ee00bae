/*
 * Draws a stock's price with its fast and slow averages as a Cairo chart, plus the small dashed
 * key for a legend. One CrossChartScale is worked out from all the points and shared by the grid,
 * the three lines and the end dot, so they stay aligned vertically. The widget builders only wrap
 * the painting in a closure, and every repaint computes the geometry again from the width and
 * height it is given.
 */
#include "app/features/ema_sma_scanner/widgets/cross_charts.h"

#include <gtkmm/drawingarea.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/features/ema_sma_scanner/models/cross_chart_model.h"

namespace veltaro::ema_sma_scanner {

namespace {

void source(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

// Fewer than two points draw nothing, so a piece made of one lone point leaves no mark. The stroke
// clears Cairo's path, which keeps consecutive calls from being joined.
void strokePolyline(const Cairo::RefPtr<Cairo::Context>& cr,
                    const std::vector<std::pair<double, double>>& pts) {
  if (pts.size() < 2) return;
  cr->move_to(pts[0].first, pts[0].second);
  for (std::size_t i = 1; i < pts.size(); ++i) cr->line_to(pts[i].first, pts[i].second);
  cr->stroke();
}

}  // namespace

CrossChartStyle phoneCrossStyle() {
  return {.price = AppColors::info(),
          .fast = AppColors::gain(),
          .slow = Color::hex(0xC98F0A),
          .grid = AppColors::border().withOpacityFactor(0.4),
          .dashedGrid = true,
          .priceWidth = 2.4,
          .fastWidth = 2,
          .slowWidth = 1.8,
          .dot = 3.5};
}

void paintCrossChart(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                     const std::vector<ma_scanners::EmaSeriesPoint>& points,
                     const CrossChartStyle& style) {
  // This check must stay ahead of the drawing: the scale is used by everything below, and
  // points.back() needs at least one point.
  const CrossChartScale scale = CrossChartScale::of(points);
  if (!scale.drawable) return;
  cr->set_line_width(1);
  source(cr, style.grid);
  for (double y : scale.gridYs(height)) {
    const std::vector<std::pair<double, double>> line{{0, y}, {width, y}};
    if (style.dashedGrid) {
      for (const auto& d : dashesAlong(line, 4, 4)) strokePolyline(cr, d);
    } else {
      strokePolyline(cr, line);
    }
  }
  // Set after the grid, so the round ends apply to the data lines only. Painting order is also
  // stacking order: slow, then fast, then price on top.
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  source(cr, style.slow);
  cr->set_line_width(style.slowWidth);
  for (const auto& piece : crossLinePieces(points, CrossLine::slow, scale, width, height)) {
    for (const auto& d : dashesAlong(piece, 5, 3)) strokePolyline(cr, d);
  }
  source(cr, style.fast);
  cr->set_line_width(style.fastWidth);
  for (const auto& piece : crossLinePieces(points, CrossLine::fast, scale, width, height)) {
    strokePolyline(cr, piece);
  }
  source(cr, style.price);
  cr->set_line_width(style.priceWidth);
  for (const auto& piece : crossLinePieces(points, CrossLine::price, scale, width, height)) {
    strokePolyline(cr, piece);
  }
  // The dot marks the newest point alone. When its close is absent or not above zero there is no
  // dot, and no earlier close takes its place. It is filled with the price colour still set above.
  const auto& last = points.back().close;
  if (last && *last > 0) {
    cr->arc(width, scale.y(*last, height), style.dot, 0, 2 * M_PI);
    cr->fill();
  }
}

Gtk::Widget* crossChart(std::vector<ma_scanners::EmaSeriesPoint> points, CrossChartStyle style,
                        int height) {
  // The closure owns the points and the style, because painting happens after this function has
  // returned.
  return ui::paint(
      [points = std::move(points), style](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                          double h) { paintCrossChart(cr, w, h, points, style); },
      {.height = height});
}

Gtk::Widget* dashLegend(Color color, int width, int height) {
  return ui::paint(
      [color](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        source(cr, color);
        cr->set_line_width(h);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        // At width 14 the dashes run 0 to 3, 5 to 8 and 10 to 13. At width 12 the last one is cut
        // to 10 to 12.
        for (double x = 0; x < w; x += 5) {
          cr->move_to(x, h / 2);
          cr->line_to(std::min(x + 3, w), h / 2);
          cr->stroke();
        }
      },
      {.width = width, .height = height});
}

}  // namespace veltaro::ema_sma_scanner
