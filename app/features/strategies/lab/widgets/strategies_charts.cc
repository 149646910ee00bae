/*
 * Turns a few numbers into Cairo drawings. Each builder normalises its input and reads its theme
 * colours first, then gives ui::paint a lambda that holds copies of them and receives the canvas
 * size when it draws. Pixel positions come from the geometry helpers, so the lambdas mostly set
 * colours and trace paths. The calmness meter, factor bars and countdown all end in kitBar, and
 * strategyVisualWidget picks the builder that fits the variant it is given. Paint order matters
 * throughout, because later shapes cover earlier ones.
 */
#include "app/features/strategies/lab/widgets/strategies_charts.h"

#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/strategies/lab/utils/strategies_chart_geometry.h"

namespace veltaro {

namespace {

constexpr Color kChartBrand = Color::hex(0x009E72);
// Cairo measures angles from three o'clock, so taking off a quarter turn makes angle 0 start at
// twelve o'clock.
constexpr double kHalfPi = std::numbers::pi / 2;

// A rounded bar of the full size in `track`, then `fraction` of it from the left in `fill`.
void paintKitBar(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, double fraction,
                 Color fill, Color track) {
  paint::roundedRect(cr, 0, 0, w, h, h / 2);
  paint::setColor(cr, track);
  cr->fill();
  // A share of 0.25 on a bar 200 wide fills 50.
  const double filled = w * strategyBarFraction(fraction);
  if (filled > 0) {
    // The radius shrinks with a narrow fill so that its two round ends still fit: at height 8 a
    // fill of 5 gets 2.5, not 4.
    paint::roundedRect(cr, 0, 0, filled, h, std::min(h / 2, filled / 2));
    paint::setColor(cr, fill);
    cr->fill();
  }
}

// Sets a height but no width, so the bar is drawn to the width it receives. The cast drops any
// fraction of the height.
Gtk::Widget* kitBar(double fraction, Color fill, Color track, double height) {
  return ui::paint(
      [fraction, fill, track](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        paintKitBar(cr, w, h, fraction, fill, track);
      },
      {.height = static_cast<int>(height)});
}

Gtk::Widget* calmnessWidget(const CalmnessMeter& m) {
  // The same calmness value sets both the length and the tone, so the two cannot disagree.
  const double calm = strategyCalmness(m.value, m.calmEnd, m.wildEnd);
  return kitBar(calm, strategyToneColor(strategyCalmnessTone(calm)),
                AppColors::textTertiary().withOpacityFactor(0.16), m.height);
}

// The label column is 64 wide in each row, followed by a gap of 8, so the bars line up whatever
// the label length. An empty factor list gives a column without rows.
Gtk::Widget* factorWidget(const FactorBars& bars) {
  ui::Children rows;
  for (const FactorBar& f : bars.factors) {
    rows.push_back(ui::row(
        {ui::sized(ui::text(f.label, AppTextStyle::text11Medium().textSecondary(), {.maxLines = 1}),
                   64, -1),
         ui::gap(8),
         ui::expanded(
             kitBar(f.strength, f.color, AppColors::textTertiary().withOpacityFactor(0.16), 7))}));
  }
  return ui::column(rows, {.spacing = 6});
}

Gtk::Widget* proximityWidget(const TrendlineProximity& p) {
  // The side of the line is dropped and the distance stops at 5: -1.3 becomes 1.3 and -7.2 becomes
  // 5.
  const double distance = std::clamp(std::fabs(p.distancePct), 0.0, 5.0);
  // A line that is not rising is drawn in a neutral colour, not in the loss colour.
  const Color line = p.rising ? AppColors::gain() : AppColors::textTertiary();
  const double range = p.range;
  return ui::paint(
      [distance, line, range](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const ProximityGeometry g = strategyProximityGeometry(distance, w, h, range);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_width(2.5);
        paint::setColor(cr, line);
        cr->move_to(g.lineStart.x, g.lineStart.y);
        cr->line_to(g.lineEnd.x, g.lineEnd.y);
        cr->stroke();
        cr->set_line_width(1.5);
        paint::setColor(cr, kChartBrand, 0.4);
        cr->move_to(g.anchor.x, g.anchor.y);
        cr->line_to(g.dot.x, g.dot.y);
        cr->stroke();
        // The dot comes after the faint connector so that it covers the connector's end.
        paint::setColor(cr, kChartBrand);
        cr->arc(g.dot.x, g.dot.y, 5, 0, 2 * std::numbers::pi);
        cr->fill();
      },
      {.height = static_cast<int>(p.height)});
}

Gtk::Widget* ladderWidget(const PriceLadder& l) {
  const Color gain = AppColors::gain(), loss = AppColors::loss();
  const Color track = AppColors::textTertiary().withOpacityFactor(0.18);
  const Color surface = AppColors::surface(), marker = AppColors::textPrimary();
  return ui::paint(
      [l, gain, loss, track, surface, marker](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                              double h) {
        const auto g = strategyLadderGeometry(l.stop, l.ltp, l.target, w);
        // Without a geometry nothing is drawn, not even the track, but the widget keeps its
        // height.
        if (!g) return;
        const double cy = h / 2;
        paint::roundedRect(cr, 0, cy - 4, w, 8, 4);
        paint::setColor(cr, track);
        cr->fill();
        // Each band needs a positive width. With the stop at 20, the price at 120 and the target
        // at 300, loss covers 20 to 120 and gain 120 to 300. A price at or left of the stop leaves
        // out the loss band, and one at or right of the target leaves out the gain band.
        if (g->stopX < g->priceX) {
          paint::roundedRect(cr, g->stopX, cy - 4, g->priceX - g->stopX, 8, 4);
          paint::setColor(cr, loss, 0.55);
          cr->fill();
        }
        if (g->priceX < g->targetX) {
          paint::roundedRect(cr, g->priceX, cy - 4, g->targetX - g->priceX, 8, 4);
          paint::setColor(cr, gain, 0.55);
          cr->fill();
        }
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_width(2);
        // The ticks are 16 tall on a track of 8, so they stand out by 4 above and below.
        for (auto [x, c] : {std::pair{g->stopX, loss}, std::pair{g->targetX, gain}}) {
          paint::setColor(cr, c);
          cr->move_to(x, cy - 8);
          cr->line_to(x, cy + 8);
          cr->stroke();
        }
        // A surface disc of radius 6 under the marker of 4.5 leaves a ring of 1.5 that separates
        // the price from the bands.
        paint::setColor(cr, surface);
        cr->arc(g->priceX, cy, 6, 0, 2 * std::numbers::pi);
        cr->fill();
        paint::setColor(cr, marker);
        cr->arc(g->priceX, cy, 4.5, 0, 2 * std::numbers::pi);
        cr->fill();
      },
      {.height = static_cast<int>(l.height)});
}

}  // namespace

// Loss leaves the switch for the final return, so a value outside the enumerators also gets the
// loss colour. With no default case, compilers can warn when a new tone is not handled.
Color strategyToneColor(StrategyTone tone) {
  switch (tone) {
    case StrategyTone::gain:
      return AppColors::gain();
    case StrategyTone::amber:
      return kStrategyAmber;
    case StrategyTone::loss:
      break;
  }
  return AppColors::loss();
}

Gtk::Widget* MarketHealthGauge::build() const {
  // The clamped value feeds both the arc and the printed percent, so 130 shows as a full gauge.
  // The colour depends on `healthy` alone.
  const double pct = std::clamp(percent, 0.0, 100.0);
  const Color state = healthy ? AppColors::gain() : AppColors::loss();
  const Color track = AppColors::textTertiary().withOpacityFactor(0.18);
  const Color hub = AppColors::surface();
  auto* gauge = ui::paint(
      [pct, state, track, hub](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const GaugeGeometry g = strategyGaugeGeometry(pct, w, h);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_width(10);
        paint::setColor(cr, track);
        // Cairo's y axis points down, so pi to 2 pi runs over the top from left to right.
        cr->arc(g.centre.x, g.centre.y, g.radius, std::numbers::pi, 2 * std::numbers::pi);
        cr->stroke();
        // An arc without length is skipped, since round caps could still leave a dot on the track.
        if (g.end > g.start) {
          paint::setColor(cr, state);
          cr->arc(g.centre.x, g.centre.y, g.radius, g.start, g.end);
          cr->stroke();
        }
        cr->set_line_width(3.5);
        paint::setColor(cr, state);
        cr->move_to(g.centre.x, g.centre.y);
        cr->line_to(g.needleTip.x, g.needleTip.y);
        cr->stroke();
        // The disc hides the needle's foot, and the smaller hub disc then goes on top of it.
        cr->arc(g.centre.x, g.centre.y, 5, 0, 2 * std::numbers::pi);
        cr->fill();
        paint::setColor(cr, hub);
        cr->arc(g.centre.x, g.centre.y, 2, 0, 2 * std::numbers::pi);
        cr->fill();
      },
      {.width = static_cast<int>(size), .height = static_cast<int>(size / 2)});
  return ui::column(
      {gauge, ui::gap(6),
       ui::text(strategyWholePercent(pct), AppTextStyle::text22Bold().color(state),
                {.align = ui::TextAlign::center}),
       ui::text(healthy ? "Healthy" : "Weak", AppTextStyle::text12SemiBold().color(state),
                {.align = ui::TextAlign::center})},
      {.cross = ui::CrossAxis::center});
}

Gtk::Widget* AllocationDonut::build() const {
  const double stocks = std::clamp(stocksPct, 0.0, 100.0);
  const Color track = AppColors::textTertiary().withOpacityFactor(0.30);
  auto* ring = ui::paint(
      [stocks, track](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const DonutGeometry d = strategyDonutGeometry(stocks / 100);
        // The stroke is centred on its path, so half of its width must stay inside: at size 110
        // the radius is 48 and the outer edge reaches 55.
        const double r = (w - 14) / 2;
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_width(14);
        auto arc = [&](const DonutArc& a, Color c) {
          paint::setColor(cr, c);
          // Starts a fresh sub-path, so that no line can join the arc to an earlier point.
          cr->begin_new_sub_path();
          cr->arc(w / 2, h / 2, r, a.start - kHalfPi, a.start + a.sweep - kHalfPi);
          cr->stroke();
        };
        // Either arc may be absent. The stocks arc goes last so that its round caps lie over the
        // rest.
        if (d.rest) arc(*d.rest, track);
        if (d.stocks) arc(*d.stocks, kChartBrand);
      },
      {.width = static_cast<int>(size), .height = static_cast<int>(size)});
  Gtk::Widget* centre = ui::center(
      ui::column({ui::text(strategyWholePercent(stocks), AppTextStyle::text18Bold().textPrimary(),
                           {.align = ui::TextAlign::center}),
                  ui::text("in stocks", AppTextStyle::text11Regular().textTertiary(),
                           {.align = ui::TextAlign::center})},
                 {.cross = ui::CrossAxis::center}));
  return ui::sized(ui::stack({ring, centre}), static_cast<int>(size), static_cast<int>(size));
}

Gtk::Widget* MarketTrendLine::build() const {
  const Color state = healthy ? AppColors::gain() : AppColors::loss();
  const Color mid = AppColors::border();
  // The lambda needs its own copy, because it can draw after this struct is gone.
  const std::vector<double> v = values;
  return ui::paint(
      [v, state, mid](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const auto pts = strategyTrendPoints(v, w, h);
        if (pts.empty()) return;
        cr->set_line_width(1);
        paint::setColor(cr, mid);
        cr->move_to(0, h / 2);
        cr->line_to(w, h / 2);
        cr->stroke();
        // The tinted area starts on the bottom edge under the first point, follows the values and
        // drops back to the bottom under the last one.
        cr->move_to(pts.front().x, h);
        for (const StrategyPlotPoint& p : pts) cr->line_to(p.x, p.y);
        cr->line_to(pts.back().x, h);
        cr->close_path();
        paint::setColor(cr, state, 0.12);
        cr->fill();
        cr->set_line_width(2.5);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        paint::setColor(cr, state);
        // fill() cleared the path, so the line is traced again, this time without the bottom edge.
        cr->move_to(pts.front().x, pts.front().y);
        for (const StrategyPlotPoint& p : pts) cr->line_to(p.x, p.y);
        cr->stroke();
        // Values run oldest first, so this dot marks the latest one.
        cr->arc(pts.back().x, pts.back().y, 3.5, 0, 2 * std::numbers::pi);
        cr->fill();
      },
      {.height = static_cast<int>(height)});
}

Gtk::Widget* CountdownBar::build() const {
  return kitBar(strategyCountdownFraction(days, window),
                strategyToneColor(strategyDeadlineTone(days)),
                AppColors::textTertiary().withOpacityFactor(0.18), height);
}

// The last case uses std::get, which throws std::bad_variant_access if the variant gains an
// alternative that has no branch here.
Gtk::Widget* strategyVisualWidget(const StrategyVisual& visual) {
  if (const auto* m = std::get_if<CalmnessMeter>(&visual)) return calmnessWidget(*m);
  if (const auto* f = std::get_if<FactorBars>(&visual)) return factorWidget(*f);
  if (const auto* p = std::get_if<TrendlineProximity>(&visual)) return proximityWidget(*p);
  return ladderWidget(std::get<PriceLadder>(visual));
}

}  // namespace veltaro
