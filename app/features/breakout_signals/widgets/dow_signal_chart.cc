/*
 * Draws a signal's price chart and wraps it for the phone sheet and the desktop.
 * `dowSignalChartCard` and `dowDeskSignalChart` watch the same price request, turn its points into
 * bars and, from two bars up, hand them with their own colours to `dowSignalChart`; otherwise they
 * show a placeholder. On every paint `dowChartPlan` works out the geometry for the current size,
 * and `paintPlan` draws it from back to front. Pen settings carry over from one step to the next,
 * so each step sets the colour and width it needs.
 */
#include "app/features/breakout_signals/widgets/dow_signal_chart.h"

#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/breakout_signals/widgets/dow_chart_paint.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"

namespace veltaro {

namespace {

// One green for both phone and desktop, while the other two inks come from the caller's palette.
constexpr Color kZoneGreen = Color::hex(0x009E72);

Glib::RefPtr<Pango::Layout> chartText(const Cairo::RefPtr<Cairo::Context>& cr,
                                      const std::string& text, int weight, double spacing = 0) {
  auto layout = paint::interText(cr, text, 9, weight);
  // `set_attributes` replaces the layout's whole list, so text without spacing skips it and keeps
  // what `interText` set.
  if (spacing > 0) {
    Pango::AttrList attrs;
    // Pango counts in 1024ths of a unit: a spacing of 0.3 becomes 307, the cast dropping the
    // fraction.
    auto letter =
        Pango::Attribute::create_attr_letter_spacing(static_cast<int>(spacing * PANGO_SCALE));
    attrs.insert(letter);
    layout->set_attributes(attrs);
  }
  return layout;
}

// The value of a line: its left edge at `x`, its middle on `y`.
void axisLabel(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, double x, double y,
               Color color) {
  auto layout = chartText(cr, text, 500);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  paint::setColor(cr, color);
  // A layout is placed by its top left corner, so half its height is taken off: a text 13 high
  // centred on 50 starts at 43.5.
  cr->move_to(x, y - h / 2.0);
  paint::showLayout(cr, layout);
}

// A tag on the card colour: the text at (x, y) on a rounded chip.
void tagLabel(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, double x, double y,
              Color color) {
  auto layout = chartText(cr, text, 700, 0.3);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  paint::setColor(cr, AppColors::card(), 0.85);
  // The chip reaches 2 past the text at the sides and 1 above and below: a text of 30 by 12 at (2,
  // 40) gets a chip of 34 by 14 at (0, 39).
  paint::roundedRect(cr, x - 2, y - 1, w + 4, h + 2, 3);
  cr->fill();
  paint::setColor(cr, color);
  cr->move_to(x, y);
  paint::showLayout(cr, layout);
}

void dot(const Cairo::RefPtr<Cairo::Context>& cr, DowChartPoint at, double radius, Color color,
         double opacity = 1) {
  paint::setColor(cr, color, opacity);
  // Without a new path, `arc` would first draw a line from a current point left by earlier text to
  // the circle's edge.
  cr->begin_new_path();
  cr->arc(at.x, at.y, radius, 0, 2 * M_PI);
  cr->fill();
}

Color inkColor(DowChartInk ink, const DowChartColors& colors) {
  switch (ink) {
    case DowChartInk::target:
      return colors.target;
    case DowChartInk::zone:
      return colors.zone;
    case DowChartInk::signal:
      break;
  }
  // Reached for `signal`, and for a value outside the enumerators.
  return colors.signal;
}

// `tagLift`: how far above its line a level's tag sits.
void paintPlan(const Cairo::RefPtr<Cairo::Context>& cr, const DowChartPlan& plan,
               const DowChartColors& colors, double tagLift) {
  // Painted first, so the price line and the levels lie over the box.
  if (plan.box) {
    const DowChartBox& b = *plan.box;
    paint::setColor(cr, colors.zone, 0.12);
    cr->rectangle(b.left, b.top, b.right - b.left, b.bottom - b.top);
    cr->fill();
    paint::setColor(cr, colors.zone, 0.5);
    cr->set_line_width(1);
    // `fill` used up the path, so the rectangle is laid out again for its outline.
    cr->rectangle(b.left, b.top, b.right - b.left, b.bottom - b.top);
    cr->stroke();
  }
  // The area under the line, then the line.
  const auto& line = plan.line;
  const Color s = colors.signal;
  // The fade starts at the plot's top and not at the line's highest point, so its strength at a
  // given height doesn't depend on the prices. `line` must not be empty here or at the last dot.
  dowFillUnderLine(cr, line, DowChartPlan::kTop, plan.bottom(), s, 0.18);

  cr->begin_new_path();
  cr->move_to(line.front().x, line.front().y);
  for (const DowChartPoint& p : line) cr->line_to(p.x, p.y);
  paint::setColor(cr, s);
  cr->set_line_width(2);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->stroke();
  // Round caps would lengthen each dash below by half the pen's width at both ends: at a width of
  // 1.3 the gap of 3 would shrink to 1.7.
  cr->set_line_cap(Cairo::LINE_CAP_BUTT);

  for (const DowChartLevel& level : plan.levels) {
    const Color c = inkColor(level.ink, colors);
    paint::setColor(cr, c);
    cr->set_line_width(1.3);
    dowDashedSegment(cr, {0, level.y}, {plan.plotWidth, level.y}, 5, 8);
    axisLabel(cr, level.value, plan.labelX, level.y, c);
    // The lift is measured to the top of the tag's text: a level at 60 with a lift of 9 puts it at
    // 51.
    if (level.tag) tagLabel(cr, *level.tag, 2, level.y - tagLift, c);
  }

  if (plan.trend) {
    const DowChartTrend& t = *plan.trend;
    paint::setColor(cr, s);
    cr->set_line_width(1.6);
    cr->move_to(t.a.x, t.a.y);
    cr->line_to(t.b.x, t.b.y);
    cr->stroke();
    // The line is solid between its two anchors and dashed from the second one on. Without a
    // projected point both the extension and its value label are left out.
    if (t.projected) {
      paint::setColor(cr, s, 0.8);
      cr->set_line_width(1.4);
      dowDashedSegment(cr, t.b, *t.projected, 5, 8);
    }
    // Drawn after the segments, so the dots cover the line's ends.
    dot(cr, t.a, 3, s);
    dot(cr, t.b, 3, s);
    if (t.projected) axisLabel(cr, t.projectedValue, plan.labelX, t.projected->y, s);
  }

  // The latest price comes last, so no level or trendline crosses its dot. The faint halo has the
  // same colour and leaves the dot solid.
  dot(cr, line.back(), 3.5, s);
  dot(cr, line.back(), 6, s, 0.25);
}

Gtk::Widget* chartFallback(const std::string& icon, const std::string& message) {
  return ui::box(
      ui::center(ui::column({ui::icon(icon, 20, AppColors::textTertiary()), ui::gap(6),
                             ui::text(message, AppTextStyle::text12Regular().textTertiary())},
                            {.cross = ui::CrossAxis::center})),
      BoxStyle{.color = AppColors::surface(),
               .radius = Corners(10),
               .border = Border{1, AppColors::border()}});
}

// The legend's dashed sample: dashes 3 long every 5 along the middle.
Gtk::Widget* dashSample(Color color) {
  return ui::paint(
      [color](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        paint::setColor(cr, color);
        cr->set_line_width(1.8);
        // At a width of 16 the dashes run 0 to 3, 5 to 8, 10 to 13 and, cut short, 15 to 16.
        dowDashedSegment(cr, {0, h / 2}, {w, h / 2}, 3, 5);
      },
      {.width = scaledPx(16), .height = scaledPx(8)});
}

}  // namespace

// Dashes `dash` long every `every` from `from` to `to` (the last cut at `to`).
void dowDashedSegment(const Cairo::RefPtr<Cairo::Context>& cr, DowChartPoint from, DowChartPoint to,
                      double dash, double every) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  // Two equal points have no direction, and the division below would be by zero.
  if (length <= 0) return;
  const double ux = dx / length, uy = dy / length;
  // `every` must be above 0 or the loop never ends. A length of 20 with dashes of 5 every 8 gives
  // 0 to 5, 8 to 13 and 16 to 20.
  for (double t = 0; t < length; t += every) {
    const double end = std::min(t + dash, length);
    cr->move_to(from.x + ux * t, from.y + uy * t);
    cr->line_to(from.x + ux * end, from.y + uy * end);
  }
  // All dashes form one path, stroked once with the colour and width the caller has set.
  cr->stroke();
}

Gtk::Widget* dowSignalChart(std::vector<DowChartBar> bars, DowKind kind, DowRow row,
                            DowChartColors colors) {
  // The label column and the tags' lift are design sizes on the phone scale.
  const double labelColumn = scaled(DowChartPlan::kLabelColumn);
  const double tagLift = scaled(9);
  // The callback owns the bars and the row, so later paints don't depend on the caller's data.
  // Without a plan the area stays blank.
  return ui::paint([bars = std::move(bars), kind, row = std::move(row), colors, labelColumn,
                    tagLift](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const auto plan = dowChartPlan(bars, kind, row, w, h, labelColumn);
    if (plan) paintPlan(cr, *plan, colors, tagLift);
  });
}

Gtk::Widget* dowSignalChartCard(const ui::BuildContext& ctx, DowKind kind, const DowRow& row,
                                Color signal) {
  const std::string symbol = row.symbol();
  Gtk::Widget* body =
      ui::consumer(ctx, [symbol, kind, row, signal](ui::BuildContext& c) -> Gtk::Widget* {
        const auto& series = c.watch(priceChartProvider(PriceChartRequest{symbol, "1D", "3M"}));
        Gtk::Widget* inner = nullptr;
        // The shimmer is for a first load only: while a reload runs, a series that is already
        // there stays on screen.
        if (series.isLoading() && !series.value()) {
          const Color base = AppColors::surface();
          inner = appShimmer(-1, scaledPx(150),
                             {.base = base,
                              .highlight = base.mix(AppColors::textTertiary(), 0.18),
                              .radius = scaled(10)});
        } else if (!series.value()) {
          // Not loading and still no value, so there is nothing to draw.
          inner = chartFallback("cloud-off", "Chart unavailable right now.");
        } else {
          auto bars = dowChartBars(series.value()->points);
          // A line needs two points; the bars are counted here, not the raw points they come from.
          if (bars.size() < 2) {
            inner = chartFallback("line-chart", "Not enough price history yet.");
          } else {
            inner =
                dowSignalChart(std::move(bars), kind, row,
                               {.signal = signal, .target = AppColors::gain(), .zone = kZoneGreen});
          }
        }
        // Each state gets the same height and name, so the card keeps its size when the chart
        // replaces the shimmer.
        return ui::named(ui::sized(inner, -1, scaledPx(150)), "dow-signal-chart");
      });
  Gtk::Widget* header = ui::row(
      {ui::icon("line-chart", 14, AppColors::textSecondary()), ui::gap(6),
       ui::expanded(ui::text("PRICE \u2014 3 MONTHS",
                             AppTextStyle::text11SemiBold().textTertiary().letterSpacing(1.1),
                             {.maxLines = 1})),
       ui::named(dashSample(signal), "dow-legend-sample"), ui::gap(6),
       ui::text(dowChartLegend(kind), AppTextStyle::text11Medium().textTertiary())});
  return ui::box(ui::column({header, ui::gap(12), body}),
                 BoxStyle{.color = AppColors::card(),
                          .radius = Corners(scaled(16)),
                          .padding = Insets::all(12),
                          .border = Border{1, AppColors::border()}});
}

// Unlike the phone card, it works out the signal colour itself and has neither header nor legend.
Gtk::Widget* dowDeskSignalChart(const ui::BuildContext& ctx, DowKind kind, const DowRow& row) {
  const std::string symbol = row.symbol();
  const bool bullish = dowIsBullish(row.kind());
  Gtk::Widget* body =
      ui::consumer(ctx, [symbol, kind, row, bullish](ui::BuildContext& c) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        const auto& series = c.watch(priceChartProvider(PriceChartRequest{symbol, "1D", "3M"}));
        if (series.isLoading() && !series.value()) {
          return appShimmer(-1, -1,
                            {.base = p.neutralHover(), .highlight = p.neutralFill(), .radius = 6});
        }
        // A missing series becomes an empty list, so a failed load and too short a history end in
        // the same icon.
        auto bars =
            series.value() ? dowChartBars(series.value()->points) : std::vector<DowChartBar>{};
        if (bars.size() < 2) return ui::center(ui::icon("line-chart", 20, p.textMuted));
        return dowSignalChart(
            std::move(bars), kind, row,
            {.signal = bullish ? p.gain : p.loss, .target = p.gain, .zone = kZoneGreen});
      });
  BoxStyle style = deskGroup(DeskPalette::of());
  // `style` is a local copy of the desk's group look, so only this chart gets the changed padding.
  style.padding = Insets::only(10, 6, 6, 10);
  return ui::sized(ui::box(body, style), -1, 168);
}

}  // namespace veltaro
