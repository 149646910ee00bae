/*
 * Draws the EMA chart with Cairo and wraps it in GTK widgets. emaChartFor chooses between spinner,
 * note and chart body as the candle state changes. The body's paint callback and its tween share
 * one Draw object: the tween writes the progress and queues a redraw, and the callback hands that
 * progress to paintEmaChart. There the layers go down in a fixed order, grid, candles, lines,
 * labels and marker, so later ones cover earlier ones. Positions and averages come from an
 * EmaChartFrame built for the current size.
 */
#include "app/features/ema_scanner/widgets/ema_chart.h"

#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/utils/curves.h"
#include "app/core/widgets/paint_text.h"

namespace veltaro::ema_scanner {

namespace {

// Channels go from 0..255 to Cairo's 0..1, and `alpha` multiplies the colour's own alpha instead
// of replacing it.
void source(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double alpha) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha * alpha);
}

// The first `fraction` of the path through the present values, stroked.
void drawCurve(const Cairo::RefPtr<Cairo::Context>& cr, const EmaChartFrame& f,
               const std::vector<std::optional<double>>& values, Color color, double fraction) {
  // Missing values are skipped, so the line runs straight across a gap; the remaining points keep
  // their own bar's x because the index still counts the gaps.
  std::vector<std::pair<double, double>> pts;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i]) pts.emplace_back(f.x(i), f.y(*values[i]));
  }
  if (pts.size() < 2) return;
  fraction = std::clamp(fraction, 0.0, 1.0);
  if (fraction <= 0) return;
  // The fraction is measured along the line's length in pixels, not in bars, so steep stretches
  // take their full share of the animation.
  double total = 0;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    total += std::hypot(pts[i].first - pts[i - 1].first, pts[i].second - pts[i - 1].second);
  }
  double left = total * fraction;
  cr->move_to(pts[0].first, pts[0].second);
  // Segments of 30 and 50 px at fraction 0.5 leave 40 to draw: the first is drawn whole, and the
  // second stops at t = 10 / 50 = 0.2. A zero-length segment takes the first branch, so the
  // division never sees a length of 0.
  for (std::size_t i = 1; i < pts.size() && left > 0; ++i) {
    const double dx = pts[i].first - pts[i - 1].first, dy = pts[i].second - pts[i - 1].second;
    const double len = std::hypot(dx, dy);
    if (len <= left) {
      cr->line_to(pts[i].first, pts[i].second);
      left -= len;
    } else {
      const double t = left / len;
      cr->line_to(pts[i - 1].first + dx * t, pts[i - 1].second + dy * t);
      left = 0;
    }
  }
  source(cr, color, 1);
  cr->set_line_width(2);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->stroke();
}

// Sits at the left edge, level with the last present value of the line; a line without values gets
// no label.
void endLabel(const Cairo::RefPtr<Cairo::Context>& cr, const EmaChartFrame& f,
              const std::vector<std::optional<double>>& values, const char* text, Color color,
              Color background) {
  std::optional<double> last;
  for (const auto& v : values) {
    if (v) last = v;
  }
  if (!last) return;
  // The label style made bold, on a pill as tall as its line.
  auto label = paint::interText(cr, text, 10, 700);
  const paint::TextExtent e = paint::textExtent(label);
  const double y = f.y(*last);
  // The pill leaves 2 px above and below the text and 4 px on either side, which is why the text
  // starts at 10 while the pill starts at 6. A 30 by 12 text at y 100 gets a 38 by 16 pill whose
  // top is at 92.
  const double top = y - e.height / 2 - 2, w = e.width + 8, h = e.height + 4;
  const double r = 3, x0 = 6;
  // A fresh sub-path keeps Cairo from joining an earlier current point to the first corner; the
  // straight edges are the lines Cairo adds between the arcs.
  cr->begin_new_sub_path();
  cr->arc(x0 + w - r, top + r, r, -M_PI / 2, 0);
  cr->arc(x0 + w - r, top + h - r, r, 0, M_PI / 2);
  cr->arc(x0 + r, top + h - r, r, M_PI / 2, M_PI);
  cr->arc(x0 + r, top + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
  source(cr, background, 0.8);
  cr->fill();
  source(cr, color, 1);
  const paint::Room pill{x0, top, w, h};
  paint::showLayoutAt(cr, label, 10, y - e.height / 2, &pill);
}

}  // namespace

Color signalColorFor(EmaSignal signal) {
  switch (signal) {
    case EmaSignal::buy:
      return kEmaFastColor;
    case EmaSignal::sell:
      return AppColors::loss();
    case EmaSignal::hold:
      return kEmaAmber;
  }
  return kEmaAmber;
}

// emaChartBody calls this once and captures the result by value, so all frames of one body use the
// same colours.
EmaChartColors emaChartColors() {
  return {AppColors::gain(), AppColors::loss(), AppColors::border(), AppColors::textTertiary(),
          AppColors::background()};
}

// `f` has to be built from these same `bars`, since its positions, reveal and averages are looked
// up by bar index.
void paintEmaChart(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                   const std::vector<OhlcPoint>& bars, const EmaChartFrame& f,
                   std::optional<Day> crossDate, Color marker, double progress,
                   const EmaChartColors& colors) {
  if (!f.drawable()) return;
  // Grid and price labels.
  cr->set_line_width(1);
  for (double v : f.gridValues()) {
    // The half pixel centres a 1 px line on a pixel row: 57.3 becomes 57.5 and fills row 57
    // instead of blurring over two.
    const double y = std::round(f.y(v)) + 0.5;
    source(cr, colors.grid, 0.45);
    cr->move_to(0, y);
    cr->line_to(f.plotWidth, y);
    cr->stroke();
    source(cr, colors.label, 1);
    // In the gutter right of the plot, centred on its line, cut at the canvas's edge.
    auto label = paint::interText(cr, emaGridLabel(v), 10, 500);
    // Pango measures in its own units, hence the scale. A 60 px gutter gives the full 44 px, a 40
    // px one gives 36, and longer text ends in an ellipsis.
    label->set_width(static_cast<int>(std::min(44.0, width - f.plotWidth - 4) * PANGO_SCALE));
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    const paint::Room gutter{f.plotWidth, 0, width - f.plotWidth, height};
    paint::showLayoutAt(cr, label, f.plotWidth + 4, y - paint::textExtent(label).height / 2,
                        &gutter);
  }
  // Candles growing out of their middles.
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const OhlcPoint& b = bars[i];
    // Guards the dereferences of open, high, low and close below.
    if (!b.complete()) continue;
    const double r = f.reveal(i, progress);
    if (r <= 0) continue;
    // A bar that closes where it opened counts as up.
    source(cr, *b.open <= *b.close ? colors.up : colors.down, 0.45);
    const double x = f.x(i);
    const double yo = f.y(*b.open), yc = f.y(*b.close);
    const double top = std::min(yo, yc), bottom = std::max(yo, yc), m = (top + bottom) / 2;
    // The wick grows from the body's middle: with the middle at y 100, the high at 80 and r = 0.5
    // it reaches 90. It uses the 1 px width set before the grid, so it must come before drawCurve
    // changes that to 2.
    cr->move_to(std::round(x) + 0.5, m - (m - f.y(*b.high)) * r);
    cr->line_to(std::round(x) + 0.5, m + (f.y(*b.low) - m) * r);
    cr->stroke();
    const double half = (bottom - top) / 2 * r;
    const double bw = f.bodyWidth;
    // The minimum of 0.8 px keeps a bar with equal open and close visible.
    cr->rectangle(x - bw / 2, m - half, bw, std::max(half * 2, 0.8));
    cr->fill();
  }
  drawCurve(cr, f, f.fast, kEmaFastColor, progress);
  drawCurve(cr, f, f.slow, kEmaSlowColor, progress);
  if (progress >= 0.9) {
    endLabel(cr, f, f.fast, "EMA 9", kEmaFastColor, colors.background);
    endLabel(cr, f, f.slow, "EMA 30", kEmaSlowColor, colors.background);
  }
  // The alpha also scales the radii, so the marker grows while it fades in: at 0.5 the halo is 3
  // px and the dot 1.6 px.
  const double a = emaMarkerAlpha(progress);
  if (a <= 0) return;
  const auto at = emaCrossBar(bars, f, crossDate);
  if (!at) return;
  // Centred halfway between the two averages of the crossing bar; both must be present there, as
  // they are dereferenced unchecked.
  const double x = f.x(*at), y = f.y((*f.fast[*at] + *f.slow[*at]) / 2);
  source(cr, marker, 0.18 * a);
  cr->arc(x, y, 6 * a, 0, 2 * M_PI);
  cr->fill();
  source(cr, marker, a);
  cr->arc(x, y, 3.2 * a, 0, 2 * M_PI);
  cr->fill();
  source(cr, Color::hex(0xFFFFFF), a);
  cr->set_line_width(1.2);
  cr->arc(x, y, 3.2 * a, 0, 2 * M_PI);
  cr->stroke();
}

Gtk::Widget* emaChartUnavailable() {
  Gtk::Widget* w = ui::sized(
      ui::center(
          ui::column({ui::align(ui::icon("chart-no-axes-combined", 26, AppColors::textTertiary()),
                                ui::Alignment::center),
                      ui::gap(8),
                      ui::text("Chart not available for this stock.\nThe values below still apply.",
                               AppTextStyle::text11Regular().color(AppColors::textTertiary()),
                               {.align = ui::TextAlign::center})})),
      -1, scaledPx(120));
  w->set_name("ema-chart-unavailable");
  return w;
}

// As high as the chart itself, so swapping one for the other does not shift the layout.
Gtk::Widget* emaChartSkeleton() {
  return ui::sized(
      ui::center(ui::column({ui::align(ui::spinner(24, kEmaFastColor, 2.4), ui::Alignment::center),
                             ui::gap(12),
                             ui::text("Loading candles\u2026",
                                      AppTextStyle::text11Medium().color(AppColors::textTertiary()),
                                      {.align = ui::TextAlign::center})})),
      -1, scaledPx(220));
}

Gtk::Widget* emaChartBody(const EmaScannerRow& row, const OhlcSeries& series, int durationMs) {
  auto bars = std::make_shared<std::vector<OhlcPoint>>(completeBars(series.points));
  if (bars->size() < kEmaChartMinBars) return emaChartUnavailable();
  // Lives on the heap because the callbacks run after this function has returned. The frame stays
  // empty until the first paint, when the size is known.
  struct Draw {
    double progress = 0;
    ui::Tween tween;
    std::optional<EmaChartFrame> frame;
    double w = 0, h = 0;
  };
  auto draw = std::make_shared<Draw>();
  const std::optional<Day> cross = row.recentCrossDate;
  const Color marker = signalColorFor(row.signal);
  const EmaChartColors colors = emaChartColors();
  Gtk::DrawingArea* area = ui::paint(
      [bars, draw, cross, marker, colors](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                          double h) {
        // Animation ticks repaint at an unchanged size and reuse the frame; only a new size works
        // it out again.
        if (!draw->frame || draw->w != w || draw->h != h) {
          draw->frame = EmaChartFrame::of(*bars, w, h);
          draw->w = w;
          draw->h = h;
        }
        paintEmaChart(cr, w, h, *bars, *draw->frame, cross, marker, draw->progress, colors);
      },
      {.height = scaledPx(220)});
  area->set_name("ema-chart");
  // Each new body draws itself in from the start once it is on screen.
  area->signal_map().connect([area, draw, durationMs] {
    // GTK emits the map signal whenever the area is mapped, so one hidden and shown again restarts
    // its tween.
    draw->tween.start(*area, durationMs, Curve::easeOutCubic, [area, draw](double v) {
      draw->progress = v;
      area->queue_draw();
    });
  });
  return area;
}

// The row is captured by value because the builder runs again on later candle changes, when the
// caller's reference may be gone.
Gtk::Widget* emaChartFor(ui::BuildContext& ctx, const EmaScannerRow& row, int durationMs) {
  return ui::consumer(ctx, [row, durationMs](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& candles = c.watch(smcCandleProvider(row.symbol));
    // Checked before the error, so candles that are present are drawn even if an error is set as
    // well.
    if (const OhlcSeries* s = candles.value()) return emaChartBody(row, *s, durationMs);
    if (candles.hasError()) return emaChartUnavailable();
    return emaChartSkeleton();
  });
}

}  // namespace veltaro::ema_scanner
