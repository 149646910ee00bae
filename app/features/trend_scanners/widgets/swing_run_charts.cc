/*
 * Draws the strong-trend charts with Cairo and wraps them in widgets. Geometry comes from the
 * run-geometry helpers, while the code here turns it into strokes, fills and labels. Each chart
 * holds a shared progress value: its paint function reads it, and animateOnce, where used, resets
 * it to 0 and lets a tween raise it, queueing a redraw at each step. The labelled chart first
 * waits for its price series and shows a placeholder or note until there are enough bars.
 */
#include "app/features/trend_scanners/widgets/swing_run_charts.h"

#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

#include <cmath>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/state_views.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/class_scans/widgets/trend_scanner_kit.h"
#include "app/features/trend_scanners/models/swing_run_geometry.h"

namespace veltaro::strong_trend {

namespace {

// Shared by the dashed level lines and their legend dot, so that the two cannot drift apart.
constexpr Color kLevel = Color::hex(0xC98F0A);

// Runs `tween` over `area` once, the first time it is shown, writing the value to `t`.
void animateOnce(Gtk::DrawingArea* area, int durationMs, std::shared_ptr<double> t) {
  // The map handler holds the tween through a shared pointer, because this function returns long
  // before the animation begins.
  auto tween = std::make_shared<ui::Tween>();
  auto started = std::make_shared<bool>(false);
  *t = 0;
  area->signal_map().connect([area, durationMs, t, tween, started] {
    // A widget is mapped again whenever it is hidden and shown, for example on a page switch. The
    // flag is shared by those calls, so the drawing does not replay.
    if (*started) return;
    *started = true;
    tween->start(*area, durationMs, Curve::easeOutCubic, [area, t](double v) {
      *t = v;
      area->queue_draw();
    });
  });
}

Glib::RefPtr<Pango::Layout> label(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text,
                                  double px, int weight) {
  return paint::interText(cr, text, px, weight);
}

double textWidth(const Glib::RefPtr<Pango::Layout>& layout) {
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return w;
}

void drawAt(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Pango::Layout>& layout,
            double x, double y, Color color, double opacity = 1) {
  paint::setColor(cr, color, opacity);
  cr->move_to(x, y);
  paint::showLayout(cr, layout);
}

// Paints back to front: grid, candles, swing path, level lines, markers, then dates and prices.
// The bars must not be empty and must have all four prices set, since the optionals are
// dereferenced unchecked; the caller filters them through completeBars and asks for at least four.
void paintCandles(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                  const std::vector<OhlcPoint>& bars, const StrongRow& row, double t) {
  const CandleRunScale s = candleRunScale(bars, width, height);
  if (!s.drawable()) return;
  const Color grid = AppColors::border();
  const Color labelColor = AppColors::textTertiary();
  cr->set_line_width(1);
  paint::setColor(cr, grid, 0.35);
  // Four lines split the plot into thirds: with top 10 and plotHeight 180 they lie at 10, 70, 130
  // and 190.
  for (int k = 0; k <= 3; ++k) {
    const double y = s.top + s.plotHeight * k / 3.0;
    cr->move_to(0, y);
    cr->line_to(s.plotWidth, y);
  }
  cr->stroke();
  const double bw = s.bodyWidth();
  // Progress limits how many candles are drawn, while the scale above is taken from all bars, so
  // candles already drawn do not move as later ones appear.
  const std::size_t m = candlesShown(bars.size(), t);
  for (std::size_t i = 0; i < m; ++i) {
    const OhlcPoint& b = bars[i];
    // A bar that closes exactly at its open counts as a gain.
    const Color c = *b.close >= *b.open ? AppColors::gain() : AppColors::loss();
    const double x = s.x(i);
    cr->set_line_width(1.1);
    paint::setColor(cr, c, 0.85);
    cr->move_to(x, s.y(*b.high));
    cr->line_to(x, s.y(*b.low));
    cr->stroke();
    const double top = std::min(s.y(*b.open), s.y(*b.close));
    // A bar with equal open and close would have a body of zero height, so it is given at least
    // one pixel to stay visible.
    const double h = std::clamp(std::fabs(s.y(*b.open) - s.y(*b.close)), 1.0, s.plotHeight);
    paint::setColor(cr, c);
    paint::roundedRect(cr, x - bw / 2, top, bw, h, 1.5);
    cr->fill();
  }
  // Leaving here holds back the date and price labels too, not only the swing overlays.
  if (!overlaysShown(t)) return;
  const auto markers = swingMarkers(bars, row, s);
  if (drawsSwingPath(markers.size())) {
    cr->set_line_width(1.4);
    paint::setColor(cr, strongColor(row.trend()), 0.45);
    cr->move_to(markers.front().at.x, markers.front().at.y);
    for (std::size_t i = 1; i < markers.size(); ++i) cr->line_to(markers[i].at.x, markers[i].at.y);
    cr->stroke();
  }
  // Either level may be absent, in which case its line is skipped and the other is still drawn.
  for (const auto& level : {row.lastHighPrice(), row.lastLowPrice()}) {
    if (!level) continue;
    const double y = s.y(*level);
    cr->set_line_width(1.1);
    paint::setColor(cr, kLevel, 0.8);
    // The helper gives the left end of each dash; the dashes are 5 wide and become one path,
    // stroked once after the loop.
    for (double x : levelDashStarts(s.plotWidth)) {
      cr->move_to(x, y);
      cr->line_to(x + 5, y);
    }
    cr->stroke();
  }
  for (const SwingMarker& mk : markers) {
    const Color c = mk.swing.color();
    paint::setColor(cr, c);
    cr->arc(mk.at.x, mk.at.y, 3.6, 0, 2 * M_PI);
    cr->fill();
    cr->set_line_width(1.2);
    paint::setColor(cr, AppColors::card());
    // fill() has already cleared the path, so the circle is traced again for the outline, which
    // sets the marker off from the candles behind it in the card colour.
    cr->arc(mk.at.x, mk.at.y, 3.6, 0, 2 * M_PI);
    cr->stroke();
    auto tag = label(cr, mk.swing.label, 8, 700);
    const ChartPoint o = tagOrigin(mk, textWidth(tag), s.plotWidth);
    drawAt(cr, tag, o.x, o.y, c);
  }
  const double dateTop = s.top + s.plotHeight + 4;
  auto first = label(cr, class_scan::monthDay(bars.front().dateKey()), 8, 500);
  drawAt(cr, first, 0, dateTop, labelColor);
  auto last = label(cr, class_scan::monthDay(bars.back().dateKey()), 8, 500);
  // Aligned by its right edge to the end of the plot, so its measured width must be subtracted.
  drawAt(cr, last, s.plotWidth - textWidth(last), dateTop, labelColor);
  // Price labels stand to the right of plotWidth, so the plot has to leave a margin there. Moving
  // them up by 5 brings the small text roughly level with the top and bottom grid lines.
  drawAt(cr, label(cr, shortPrice(s.hi), 8, 500), s.plotWidth + 4, s.top - 5, labelColor);
  drawAt(cr, label(cr, shortPrice(s.lo), 8, 500), s.plotWidth + 4, s.top + s.plotHeight - 5,
         labelColor);
}

Gtk::Widget* chartNote(const std::string& icon, const std::string& message) {
  return ui::center(
      ui::column({ui::icon(icon, scaledPx(22), AppColors::textTertiary()), ui::gap(scaledPx(8)),
                  ui::text(message, AppTextStyle().text11().regular().textTertiary(),
                           {.align = ui::TextAlign::center})},
                 {.cross = ui::CrossAxis::center}));
}

Gtk::Widget* legendDot(Color color, const std::string& text) {
  return ui::row({ui::box(nullptr, BoxStyle{.color = color,
                                            .radius = Corners(scaled(3.5)),
                                            .minWidth = scaled(7),
                                            .minHeight = scaled(7)}),
                  ui::gap(scaledPx(5)), ui::text(text, AppTextStyle().text9().textTertiary())});
}

}  // namespace

// Copies both runs into shared vectors because the paint function runs after this call has
// returned and must not refer to the row.
Gtk::Widget* runPreview(const StrongRow& row, Color color, double width, double height,
                        bool animate) {
  auto highs = std::make_shared<std::vector<StrongPivot>>(row.highRun());
  auto lows = std::make_shared<std::vector<StrongPivot>>(row.lowRun());
  // 1 means fully drawn, so a preview that is not animated needs no further step.
  auto t = std::make_shared<double>(1.0);
  Gtk::DrawingArea* area = ui::paint(
      [highs, lows, color, t](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        for (const PreviewLeg& leg : runPreviewLegs(*highs, *lows, w, h, *t)) {
          const double opacity = leg.high ? 1.0 : 0.5;
          paint::setColor(cr, color, opacity);
          cr->set_line_width(2);
          // The path starts at the first point whatever `shown` says, so a leg must hold at least
          // one point. With only one point shown the line has no segment and just the dot appears.
          cr->move_to(leg.points[0].x, leg.points[0].y);
          for (std::size_t i = 1; i < leg.shown; ++i) cr->line_to(leg.points[i].x, leg.points[i].y);
          cr->stroke();
          for (std::size_t i = 0; i < leg.shown; ++i) {
            cr->arc(leg.points[i].x, leg.points[i].y, leg.dotRadius, 0, 2 * M_PI);
            cr->fill();
          }
        }
      },
      {.width = static_cast<int>(width), .height = static_cast<int>(height)});
  if (animate) animateOnce(area, 600, t);
  area->set_name("strong-run-preview");
  return area;
}

// Row and symbol are captured by value since the consumer runs its builder again when the series
// changes. Each run that reaches the chart makes a new drawing area and progress value, so the
// candles grow in again.
Gtk::Widget* labeledRunChart(ui::BuildContext& ctx, const StrongRow& row) {
  const std::string symbol = row.symbol();
  Gtk::Widget* body = ui::consumer(ctx, [row, symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& series = c.watch(priceChartProvider(PriceChartRequest{symbol, "1D", "6M"}));
    // The placeholder is only for a load with nothing to show yet; a reload that still has an
    // earlier value keeps the chart on screen.
    if (series.isLoading() && !series.value()) {
      return trendShimmer(scaledPx(256), scaled(12));
    }
    if (!series.value()) return chartNote("unplug", "Chart unavailable right now.");
    auto bars = std::make_shared<std::vector<OhlcPoint>>(completeBars(series.value()->points));
    if (bars->size() < 4) return chartNote("chart-candlestick", "Not enough price history yet.");
    auto t = std::make_shared<double>(1.0);
    Gtk::DrawingArea* area =
        ui::paint([bars, row, t](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
          paintCandles(cr, w, h, *bars, row, *t);
        });
    animateOnce(area, 650, t);
    area->set_name("strong-run-chart-" + symbol);
    return area;
  });
  // The minimum height keeps the card steady between states: the 256 high placeholder with 8 of
  // padding above and below needs 272, which fits within 280.
  return ui::named(
      ui::box(ui::padding(body, Insets::only(scaled(14), scaled(8), scaled(10), scaled(8))),
              BoxStyle{.color = AppColors::card(),
                       .radius = Corners(scaled(16)),
                       .border = Border{1, AppColors::border()},
                       .minHeight = scaled(280)}),
      "strong-run-card-" + symbol);
}

Gtk::Widget* runChartLegend() {
  return ui::wrap({legendDot(AppColors::gain(), "HH / HL"), legendDot(AppColors::loss(), "LL / LH"),
                   legendDot(kLevel, "Last swing level")},
                  {.spacing = scaledPx(16), .runSpacing = scaledPx(8)});
}

}  // namespace veltaro::strong_trend
