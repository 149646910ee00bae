/*
 * Draws a row's trendline over its closes and wraps the picture for a phone card, a desktop box
 * and a legend, plus a small schematic. The card and the desktop box watch the same provider
 * request, turn its points into bars and hand them to trendlineChart. On each paint that asks
 * trendlineChartPlan for the geometry at the current size and progress, and paintPlan strokes the
 * result back to front without computing positions of its own. Progress lives in a shared double:
 * the card's tween moves it from 0, while the desktop box fixes it at 1.
 */
#include "app/features/breakout_signals/widgets/trendline_chart.h"

#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"

#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/breakout_signals/utils/trendline_chart.h"
#include "app/features/breakout_signals/widgets/dow_chart_paint.h"
#include "app/features/breakout_signals/widgets/dow_signal_chart.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"

namespace veltaro {

namespace {

// Fixed rather than part of TrendlineChartColors, so the break marker looks the same on phone and
// desktop and for either signal direction.
constexpr Color kBreakAmber = Color::hex(0xC98F0A);

// `text` in Inter of `px` and `weight` with its top at `y`: its left edge at `x`, or its right
// edge there when `alignRight`; `centreY` puts its middle on `y` instead.
void chartText(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, double px,
               int weight, Color color, double x, double y, bool alignRight = false,
               bool centreY = false) {
  auto layout = paint::interText(cr, text, px, weight);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  paint::setColor(cr, color);
  // Pango places a layout by its top-left corner, so alignment has to come from the measured size:
  // right-aligned text 30 wide at x = 200 starts at 170.
  cr->move_to(alignRight ? x - w : x, centreY ? y - h / 2.0 : y);
  paint::showLayout(cr, layout);
}

void disc(const Cairo::RefPtr<Cairo::Context>& cr, DowChartPoint at, double radius, Color color,
          double opacity = 1) {
  paint::setColor(cr, color, opacity);
  // An arc is joined by a line to any current point, such as the one left by earlier text, so the
  // path has to be cleared first.
  cr->begin_new_path();
  cr->arc(at.x, at.y, radius, 0, 2 * M_PI);
  cr->fill();
}

// The ring in the card colour is centred on the disc's edge and so covers 2.9 to 4.1 from the
// middle, which leaves a visible dot of radius 2.9 set off from the lines beneath it. The letter's
// top is 16 above the anchor, clear of the dot.
void anchorDot(const Cairo::RefPtr<Cairo::Context>& cr, DowChartPoint at, Color color,
               const std::string& letter) {
  disc(cr, at, 3.5, color);
  paint::setColor(cr, AppColors::card());
  cr->set_line_width(1.2);
  cr->begin_new_path();
  cr->arc(at.x, at.y, 3.5, 0, 2 * M_PI);
  cr->stroke();
  auto layout = paint::interText(cr, letter, 8, Pango::WEIGHT_BOLD);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  paint::setColor(cr, color);
  cr->move_to(at.x - w / 2.0, at.y - 16);
  paint::showLayout(cr, layout);
}

// Later strokes cover earlier ones, so the order matters: grid, fill, price line, trendline,
// anchors, break marker, last price, dates. Everything optional in the plan is tested before it is
// read, but `plan.line` must hold at least one point because its front is read unchecked.
void paintPlan(const Cairo::RefPtr<Cairo::Context>& cr, const TrendlineChartPlan& plan,
               const TrendlineChartColors& c) {
  const double top = TrendlineChartPlan::kTop;
  cr->set_line_width(1);
  paint::setColor(cr, c.grid, 0.35);
  for (double y : plan.gridY) {
    cr->move_to(0, y);
    cr->line_to(plan.plotWidth, y);
  }
  // One stroke paints all the grid lines and also empties the path, so they can't leak into the
  // fill that follows.
  cr->stroke();

  const auto& line = plan.line;
  dowFillUnderLine(cr, line, top, plan.bottom(), c.price, 0.16);

  cr->begin_new_path();
  cr->move_to(line.front().x, line.front().y);
  for (const DowChartPoint& p : line) cr->line_to(p.x, p.y);
  paint::setColor(cr, c.price, 0.9);
  cr->set_line_width(1.8);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->stroke();

  // The solid stroke runs from A to `end`, the dashed one from B to the projected point. The
  // projection is tested separately, since a plan can carry the line without it.
  if (plan.trend) {
    const auto& t = *plan.trend;
    paint::setColor(cr, c.line);
    cr->set_line_width(2);
    cr->move_to(t.a.x, t.a.y);
    cr->line_to(t.end.x, t.end.y);
    cr->stroke();
    if (t.projected) {
      paint::setColor(cr, c.line, 0.85);
      cr->set_line_width(1.6);
      dowDashedSegment(cr, t.b, *t.projected, 5, 9);
      // The label starts 3 right of the plot, centred on the projected height, so it needs the
      // margin the plan leaves beside `plotWidth`.
      chartText(cr, t.projectedLabel, 9, 500, c.line, plan.plotWidth + 3, t.projected->y, false,
                true);
    }
  }
  if (plan.markerA) anchorDot(cr, *plan.markerA, c.line, "A");
  if (plan.markerB) anchorDot(cr, *plan.markerB, c.line, "B");
  cr->set_line_cap(Cairo::LINE_CAP_BUTT);

  if (plan.brk) {
    // The ripple goes down first so that the solid disc of radius 4 stays on top of it at full
    // strength.
    disc(cr, plan.brk->at, plan.brk->rippleRadius, kBreakAmber, plan.brk->rippleOpacity);
    disc(cr, plan.brk->at, 4, kBreakAmber);
  }
  disc(cr, plan.last, 3.5, c.price);
  // The halo can be painted after the dot because it has the same colour: it tints only the ring
  // between radius 3.5 and 6.
  disc(cr, plan.last, 6, c.price, 0.22);

  // Both dates sit 4 below the plot; the last one is right-aligned to the plot's edge so that it
  // doesn't run into the projection's margin.
  chartText(cr, plan.firstDate, 8, 500, c.label, 0, plan.bottom() + 4);
  chartText(cr, plan.lastDate, 8, 500, c.label, plan.plotWidth, plan.bottom() + 4, true);
}

Gtk::Widget* chartNote(const std::string& icon, const std::string& message) {
  return ui::center(ui::column({ui::icon(icon, 20, AppColors::textTertiary()), ui::gap(6),
                                ui::text(message, AppTextStyle::text12Regular().textTertiary())},
                               {.cross = ui::CrossAxis::center}));
}

// The sample is 16 wide, so a dashed one gets dashes at 0-3, 5-8, 10-13 and a last one cut to
// 15-16. Colour and style are captured by value because painting happens after this returns.
Gtk::Widget* legendEntry(Color color, bool dashed, const std::string& label) {
  Gtk::Widget* sample = ui::paint(
      [color, dashed](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        paint::setColor(cr, color);
        cr->set_line_width(2);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        if (dashed) {
          dowDashedSegment(cr, {0, h / 2}, {w, h / 2}, 3, 5);
        } else {
          cr->move_to(0, h / 2);
          cr->line_to(w, h / 2);
          cr->stroke();
        }
      },
      {.width = 16, .height = 8});
  return ui::row({sample, ui::gap(6),
                  ui::text(label, AppTextStyle::text11Medium().textSecondary(), {.maxLines = 1})});
}

}  // namespace

// The bars and the row are moved into the paint callback, which owns them as long as it exists.
// `t` is shared and read afresh on each paint, so a caller animates the chart by writing to it and
// queueing a redraw. It must not be null. When no plan comes back, nothing is painted.
Gtk::Widget* trendlineChart(std::vector<DowChartBar> bars, DowRow row, TrendlineChartColors colors,
                            std::shared_ptr<double> t) {
  return ui::paint([bars = std::move(bars), row = std::move(row), colors, t](
                       const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    if (const auto plan = trendlineChartPlan(bars, row, w, h, *t)) paintPlan(cr, *plan, colors);
  });
}

Gtk::Widget* trendlineChartCard(const ui::BuildContext& ctx, const DowRow& row, Color signal) {
  const std::string symbol = row.symbol();
  Gtk::Widget* body = ui::consumer(ctx, [symbol, row, signal](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& series = c.watch(priceChartProvider(PriceChartRequest{symbol, "1D", "3M"}));
    // The shimmer shows only while there is no value at all; a reload that still holds earlier
    // data keeps the chart. Past this test, a missing value means the load failed.
    if (series.isLoading() && !series.value()) {
      const Color base = AppColors::surface();
      return appShimmer(
          -1, -1,
          {.base = base, .highlight = base.mix(AppColors::textTertiary(), 0.18), .radius = 12});
    }
    if (!series.value()) return chartNote("cloud-off", "Chart unavailable right now.");
    auto bars = dowChartBars(series.value()->points);
    if (bars.size() < 2) return chartNote("line-chart", "Not enough price history yet.");
    auto t = std::make_shared<double>(0);
    // The cast is unchecked and relies on trendlineChart returning a Gtk::DrawingArea, which the
    // map signal and queue_draw below are used on.
    auto* area = static_cast<Gtk::DrawingArea*>(trendlineChart(std::move(bars), row,
                                                               {.price = AppColors::textPrimary(),
                                                                .line = signal,
                                                                .grid = AppColors::border(),
                                                                .label = AppColors::textTertiary()},
                                                               t));
    // Drawn in once, the first time it is shown.
    auto tween = std::make_shared<ui::Tween>();
    // The map signal fires each time the area is shown again, and this flag keeps later ones from
    // restarting the animation. The slot holds the tween, the flag and `t` by shared pointer, so
    // they outlive this builder.
    auto started = std::make_shared<bool>(false);
    area->signal_map().connect([area, t, tween, started] {
      if (*started) return;
      *started = true;
      tween->start(*area, 700, Curve::easeOutCubic, [area, t](double v) {
        *t = v;
        area->queue_draw();
      });
    });
    area->set_name("tl-" + row.symbol() + "-" + row.kind());
    return area;
  });
  // The height is set on the body, so chart, shimmer and notes take the same space: 236 plus 12 of
  // padding above and below makes 260, and the card doesn't jump when data arrives.
  return ui::box(ui::sized(body, -1, 236), BoxStyle{.color = AppColors::card(),
                                                    .radius = Corners(16),
                                                    .padding = Insets::all(12),
                                                    .border = Border{1, AppColors::border()}});
}

Gtk::Widget* trendlineChartLegend(Color signal) {
  return ui::wrap(
      {legendEntry(AppColors::textPrimary(), false, "Price"),
       legendEntry(signal, false, "Trendline (A\u2192B)"), legendEntry(signal, true, "Projection")},
      {.spacing = 14, .runSpacing = 6});
}

Gtk::Widget* trendlineDeskChart(const ui::BuildContext& ctx, const DowRow& row, Color signal) {
  const std::string symbol = row.symbol();
  Gtk::Widget* body = ui::consumer(ctx, [symbol, row, signal](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& series = c.watch(priceChartProvider(PriceChartRequest{symbol, "1D", "3M"}));
    if (series.isLoading() && !series.value()) {
      return appShimmer(-1, -1,
                        {.base = p.neutralHover(), .highlight = p.neutralFill(), .radius = 6});
    }
    // A failed load becomes an empty list, so failure and too little history both end in the icon
    // below.
    auto bars = series.value() ? dowChartBars(series.value()->points) : std::vector<DowChartBar>{};
    if (bars.size() < 2) return ui::center(ui::icon("line-chart", 20, p.textMuted));
    // With progress fixed at 1 the first paint already shows the finished chart, and no tween is
    // needed.
    return trendlineChart(std::move(bars), row,
                          {.price = p.text,
                           .line = signal,
                           .grid = p.isDark ? Color::hex(0xFFFFFF) : Color::hex(0x0F172A),
                           .label = p.textMuted},
                          std::make_shared<double>(1));
  });
  BoxStyle style = deskGroup(DeskPalette::of());
  style.padding = Insets::all(8);
  // Here the height applies to the outer box, so the 8 of padding on each side comes out of the
  // 190 and leaves at most 174 for the chart.
  return ui::sized(ui::box(body, style), -1, 190);
}

// The dashed trendline is painted first so that the price path crosses over it, and a dot with a
// halo marks the path's last point. The path must not be empty, as its front and back are read
// unchecked. Colours are fixed when the widget is built.
Gtk::Widget* trendlineSchematicView(bool bullish, bool breaks, bool rising, Color color) {
  const Color dash = AppColors::textTertiary();
  return ui::paint(
      [bullish, breaks, rising, color, dash](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                             double h) {
        const TrendlineSchematic s = trendlineSchematic(w, h, bullish, breaks, rising);
        paint::setColor(cr, dash);
        cr->set_line_width(1.4);
        dowDashedSegment(cr, s.lineFrom, s.lineTo, 4, 7);
        paint::setColor(cr, color);
        cr->set_line_width(2);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        cr->move_to(s.path.front().x, s.path.front().y);
        for (const DowChartPoint& p : s.path) cr->line_to(p.x, p.y);
        cr->stroke();
        disc(cr, s.path.back(), 4, color);
        disc(cr, s.path.back(), 7, color, 0.22);
      },
      {.width = 96, .height = 64});
}

}  // namespace veltaro
