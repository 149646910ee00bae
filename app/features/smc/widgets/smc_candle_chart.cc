/*
 * Paints a laid-out candle chart with Cairo and wraps it in a drawing area. Both chart builders
 * fill one shared `ChartData`; each draw lays the candles and overlay out again for the widget's
 * current size and the stored progress, then paints from back to front. Animating therefore means
 * only changing the progress and queueing a redraw. Colours are also read from the theme at each
 * draw.
 */
#include "app/features/smc/widgets/smc_candle_chart.h"

#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

#include <cmath>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"

namespace veltaro {

namespace {

constexpr Color kZigZag = Color::hex(0x009E72);

// Sets the colour for the next fill or stroke. The clamp keeps an opacity outside 0 to 1 from
// reaching the painter.
void source(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double opacity) {
  paint::setColor(cr, c, std::clamp(opacity, 0.0, 1.0));
}

Glib::RefPtr<Pango::Layout> textLayout(const Cairo::RefPtr<Cairo::Context>& cr,
                                       const std::string& text, int weight) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  // Absolute size counts device units, in Pango's scaled integers, so the text is 10 units high
  // whatever the font resolution.
  font.set_absolute_size(10 * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  layout->set_text(text);
  return layout;
}

// Strokes with the colour and line width the caller has set. Dashes are laid by hand, 5 on and 4
// off, and collected in one path for a single stroke; the last is cut at the edge, so a width of
// 20 gives 0-5, 9-14 and 18-20.
void hline(const Cairo::RefPtr<Cairo::Context>& cr, double y, double width, bool dashed) {
  if (!dashed) {
    cr->move_to(0, y);
    cr->line_to(width, y);
    cr->stroke();
    return;
  }
  for (double x = 0; x < width; x += 9) {
    cr->move_to(x, y);
    cr->line_to(std::min(x + 5, width), y);
  }
  cr->stroke();
}

// A zone's or level's tag, inside the plot (`plot`), clear of the price axis beside it.
void tag(const Cairo::RefPtr<Cairo::Context>& cr, const SmcChartTag& t, double progress,
         const SmcChartColors& colors, const paint::Room& plot) {
  auto layout = textLayout(cr, t.text, 600);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  // On a solid card, so no candle or line drawn under it shows through its text.
  source(cr, colors.card, progress);
  // The card reaches 3 px past the text at the sides and 1 px above and below; `t.at` is the
  // text's top left corner, not the card's.
  paint::roundedRect(cr, t.at.x - 3, t.at.y - 1, w + 6, h + 2, 3);
  cr->fill();
  source(cr, t.color, progress);
  cr->move_to(t.at.x, t.at.y);
  paint::showLayout(cr, layout, &plot);
}

}  // namespace

SmcChartColors SmcChartColors::current() {
  // Filled by position, so this order must follow the fields of the struct: up, down, grid, axis,
  // card.
  return {AppColors::gain(), AppColors::loss(), AppColors::border(), AppColors::textTertiary(),
          AppColors::card()};
}

void smcPaintChart(const Cairo::RefPtr<Cairo::Context>& cr, const SmcChartLayout& l,
                   const SmcChartColors& colors) {
  // Returning before `save` keeps it paired with the `restore` at the end.
  if (l.empty) return;
  const double pw = l.plotWidth;
  cr->save();
  cr->set_line_width(1);
  for (const SmcChartGridLine& g : l.grid) {
    source(cr, colors.grid, 0.5);
    hline(cr, g.y, pw, false);
    auto layout = textLayout(cr, g.label, 500);
    layout->set_width(46 * PANGO_SCALE);
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    source(cr, colors.axis, 1);
    // In the price axis's band beside the plot.
    const paint::Room axis{pw + 4, 0, 46, l.plotTop + l.plotHeight + h};
    // Centres the label on its grid line: a 12 px high label for a line at y = 100 starts at 94.
    cr->move_to(pw + 4, g.y - h / 2.0);
    paint::showLayout(cr, layout, &axis);
  }
  for (const SmcChartBand& b : l.bands) {
    source(cr, b.color, b.fillOpacity);
    cr->rectangle(0, b.top, pw, b.bottom - b.top);
    cr->fill();
    source(cr, b.color, b.edgeOpacity);
    hline(cr, b.top, pw, false);
    hline(cr, b.bottom, pw, false);
  }
  for (const SmcChartLevel& v : l.levels) {
    source(cr, v.color, v.opacity);
    cr->set_line_width(v.width);
    hline(cr, v.y, pw, v.dashed);
  }
  // The levels leave their own line width behind; without this reset the wicks would take the last
  // level's.
  cr->set_line_width(1);
  for (const SmcChartCandle& c : l.candles) {
    const Color color = c.up ? colors.up : colors.down;
    source(cr, color, 0.9);
    cr->move_to(c.x, c.wickTop);
    cr->line_to(c.x, c.wickBottom);
    cr->stroke();
    source(cr, color, c.up ? 0.85 : 0.9);
    // `c.x` is the candle's middle, so a body 6 wide at x = 50 starts at 47. A bottom above the
    // top counts as height 0.
    const double x = c.x - c.bodyWidth / 2, y = c.bodyTop, w = c.bodyWidth,
                 h = std::max(c.bodyBottom - c.bodyTop, 0.0);
    // The corner is at most half of either side: a body 1 px high gets a radius of 0.5 instead of
    // 1.2.
    paint::roundedRect(cr, x, y, w, h, std::min({1.2, w / 2, h / 2}));
    cr->fill();
  }
  // A line needs two points; with one, only its dot can show.
  if (l.zigZagPath.size() >= 2) {
    source(cr, kZigZag, 0.9);
    cr->set_line_width(1.8);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    cr->move_to(l.zigZagPath[0].x, l.zigZagPath[0].y);
    for (std::size_t i = 1; i < l.zigZagPath.size(); ++i) {
      cr->line_to(l.zigZagPath[i].x, l.zigZagPath[i].y);
    }
    cr->stroke();
  }
  if (l.dotOpacity > 0) {
    source(cr, kZigZag, l.dotOpacity);
    for (const SmcChartXY& p : l.zigZagDots) {
      // Filled one by one, as `fill` clears the path; otherwise `arc` would join each dot to the
      // one before with a line.
      cr->arc(p.x, p.y, 2.4, 0, 2 * M_PI);
      cr->fill();
    }
  }
  for (const SmcChartMark& m : l.marks) {
    source(cr, m.color, m.opacity);
    cr->move_to(m.apex.x, m.apex.y);
    cr->line_to(m.baseLeft.x, m.baseLeft.y);
    cr->line_to(m.baseRight.x, m.baseRight.y);
    cr->close_path();
    cr->fill();
    // The ring is drawn at full opacity, while the triangle before it follows the mark's own.
    source(cr, m.color, 1);
    cr->set_line_width(1.6);
    cr->arc(m.centre.x, m.centre.y, m.ringRadius, 0, 2 * M_PI);
    cr->stroke();
  }
  // The zones' and levels' tags last, over the candles, the zig-zag and the marks: a price they
  // name is read whole wherever the candles run.
  const paint::Room plot{0, 0, pw, l.plotTop + l.plotHeight};
  for (const SmcChartBand& b : l.bands) {
    if (b.tag) tag(cr, *b.tag, l.progress, colors, plot);
  }
  for (const SmcChartLevel& v : l.levels) {
    if (v.tag) tag(cr, *v.tag, l.progress, colors, plot);
  }
  cr->restore();
}

namespace {

// The state shared by the draw handler and the tween. `started` goes from false to true once and
// is never reset.
struct ChartData {
  std::vector<OhlcPoint> candles;
  SmcChartOverlay overlay;
  double progress = 1;
  ui::Tween tween;
  bool started = false;
};

Gtk::DrawingArea* chartArea(std::shared_ptr<ChartData> data, int height) {
  // The handler's copy of the pointer is the strong one that keeps the data alive after the chart
  // builders return.
  auto* area = ui::paint(
      [data](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        smcPaintChart(cr, smcChartLayout(data->candles, data->overlay, data->progress, w, h),
                      SmcChartColors::current());
      },
      {.height = height});
  area->set_name("smc-candle-chart");
  return area;
}

}  // namespace

Gtk::Widget* smcCandleChart(const OhlcSeries& series, const SmcChartOverlay& overlay,
                            double progress, int height) {
  auto data = std::make_shared<ChartData>();
  data->candles = smcCompleteBars(series);
  data->overlay = overlay;
  data->progress = progress;
  return chartArea(data, height);
}

Gtk::Widget* smcAnimatedCandleChart(const OhlcSeries& series, const SmcChartOverlay& overlay,
                                    int height) {
  auto data = std::make_shared<ChartData>();
  data->candles = smcCompleteBars(series);
  data->overlay = overlay;
  // With animations off, the chart is already whole at its first draw.
  data->progress = ui::animationsEnabled() ? 0 : 1;
  Gtk::DrawingArea* area = chartArea(data, height);
  // Weak: the drawing owns the data, and the running tween must not keep it alive.
  std::weak_ptr<ChartData> weak = data;
  // A widget is mapped again each time it comes back into view; `started` limits the drawing-in to
  // the first time.
  area->signal_map().connect([weak, area] {
    auto d = weak.lock();
    if (!d || d->started) return;
    d->started = true;
    d->tween.start(*area, 1150, Curve::easeOutCubic, [weak, area](double t) {
      // The tween sits inside the data it changes, so the pointer is locked at each step and a
      // step after the data has gone does nothing.
      if (auto live = weak.lock()) {
        live->progress = t;
        area->queue_draw();
      }
    });
  });
  return area;
}

}  // namespace veltaro
