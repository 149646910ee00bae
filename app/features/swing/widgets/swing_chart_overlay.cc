/*
 * Draws the swing analysis onto a candle chart in two passes, one behind and one above. Each pass
 * checks which layers are on and calls a helper for each item. The helpers look up dates in the
 * model as bar indexes, skip items they cannot place, and map indexes to x through the geometry
 * and prices to y through swingPriceY. The colours are read once in the constructor, so a theme
 * change needs a new overlay.
 */
#include "app/features/swing/widgets/swing_chart_overlay.h"

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/features/swing/models/swing_scan.h"
#include "app/features/swing/widgets/swing_common.h"

namespace veltaro {

// Linear, with the lowest price at the bottom because y grows downwards. With prices 100 to 200
// between y 10 and 110, 150 gives 110 - 100 * 50 / 100 = 60. A flat price range would divide by
// zero, so it gets the middle. Prices outside the range land outside the area.
double swingPriceY(const CandleChartGeometry& g, double p) {
  const double top = g.priceTop, bottom = g.priceBottom;
  if (g.maxPrice == g.minPrice) return (top + bottom) / 2;
  return bottom - (bottom - top) * (p - g.minPrice) / (g.maxPrice - g.minPrice);
}

SwingChartOverlay::SwingChartOverlay(SwingChartModel model)
    : model_(std::move(model)),
      gain_(AppColors::gain()),
      loss_(AppColors::loss()),
      brand_(kBrandGreen),
      secondary_(AppColors::textSecondary()),
      card_(AppColors::card()) {}

void SwingChartOverlay::paintBehind(const Cairo::RefPtr<Cairo::Context>& cr,
                                    const CandleChartGeometry& g) const {
  if (model_.bars().empty()) return;
  // Each half leaves the context as it found it: a trendline's round caps, say, must not carry
  // into the caller's next paint.
  cr->save();
  const auto& a = model_.analysis();
  // Old zones go first, so the range and the active zones lie over them.
  if (model_.layers().oldZones) {
    for (const SwingZone& z : a.historicalZones) zone(cr, g, z, true);
  }
  if (model_.layers().zones) {
    if (a.range) range(cr, g, *a.range);
    for (const SwingZone& z : a.activeZones) zone(cr, g, z, false);
  }
  cr->restore();
}

void SwingChartOverlay::paintAbove(const Cairo::RefPtr<Cairo::Context>& cr,
                                   const CandleChartGeometry& g) const {
  if (model_.bars().empty()) return;
  cr->save();
  if (model_.layers().lines) {
    for (const SwingTrendline& l : model_.analysis().trendlines) line(cr, g, l);
  }
  if (model_.layers().turns) turns(cr, g);
  if (model_.layers().moves) {
    const auto& moves = model_.moves();
    // Counts down from the sixth move at most, so index 0 is painted last and lies on top. The
    // index is signed because the loop ends below zero.
    for (int i = std::min<int>(6, static_cast<int>(moves.size())) - 1; i >= 0; --i) {
      move(cr, g, moves[i]);
    }
  }
  cr->restore();
}

void SwingChartOverlay::zone(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
                             const SwingZone& z, bool faded) const {
  const auto s = model_.indexOf(z.formedOn);
  if (!s) return;
  // Half a slot before the bar's centre, so the zone covers the whole candle. An active zone runs
  // on to the plot's right edge; an old one ends with the bar that broke it, or the last bar when
  // that date is not found.
  const double left = g.xOf(*s) - g.slotWidth / 2;
  double right = g.plotWidth;
  if (faded) {
    const int last = static_cast<int>(model_.bars().size()) - 1;
    right = g.xOf(model_.indexOf(z.brokenOn).value_or(last)) + g.slotWidth / 2;
  }
  if (right < 0 || left > g.plotWidth) return;
  const double top = swingPriceY(g, z.top);
  double bottom = swingPriceY(g, z.bottom);
  // With y growing downwards, this skips zones lying wholly above or below the price area.
  if (bottom < g.priceTop || top > g.priceBottom) return;
  // A very narrow zone is still drawn 2 high, so that it can be seen.
  if (bottom - top < 2) bottom = top + 2;
  const Color c = z.isDemand ? gain_ : loss_;
  const bool focus = model_.isFocus(z.top) || model_.isFocus(z.bottom);
  // These values serve an active zone that is neither in focus nor fresh. Old zones are tested
  // first, so focus does not darken them, though it still widens their edges.
  double fill = 0.07, edge = 0.35;
  bool dashed = true;
  if (faded) {
    fill = 0.05;
    edge = 0.25;
  } else if (focus) {
    fill = 0.20;
    edge = 0.80;
    dashed = z.status != SwingZoneStatus::fresh;
  } else if (z.status == SwingZoneStatus::fresh) {
    fill = 0.13;
    edge = 0.55;
    dashed = false;
  }
  swingSetColor(cr, c, fill);
  cr->rectangle(left, top, right - left, bottom - top);
  cr->fill();
  swingSetColor(cr, c, edge);
  cr->set_line_width(focus ? 1.4 : 1.0);
  for (double y : {top, bottom}) {
    if (dashed) {
      swingDashedLine(cr, left, y, right, y);
    } else {
      cr->move_to(left, y);
      cr->line_to(right, y);
      cr->stroke();
    }
  }
}

void SwingChartOverlay::range(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
                              const SwingRange& r) const {
  const auto from = model_.indexOf(r.fromDate);
  const auto to = model_.indexOf(r.toDate);
  if (!from || !to) return;
  const double left = g.xOf(*from) - g.slotWidth / 2;
  const double right = g.xOf(*to) + g.slotWidth / 2;
  const double top = swingPriceY(g, r.top), bottom = swingPriceY(g, r.bottom);
  swingSetColor(cr, brand_, 0.06);
  cr->rectangle(left, top, right - left, bottom - top);
  cr->fill();
  swingSetColor(cr, brand_, 0.55);
  cr->set_line_width(1);
  swingDashedLine(cr, left, top, right, top);
  swingDashedLine(cr, right, top, right, bottom);
  swingDashedLine(cr, right, bottom, left, bottom);
  swingDashedLine(cr, left, bottom, left, top);
  // The top and bottom levels run on, fainter, from the end of the range to the plot's right edge.
  swingSetColor(cr, brand_, 0.30);
  swingDashedLine(cr, right, top, g.plotWidth, top);
  swingDashedLine(cr, right, bottom, g.plotWidth, bottom);
}

void SwingChartOverlay::line(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
                             const SwingTrendline& l) const {
  const auto a = model_.indexOf(l.anchorADate);
  const auto b = model_.indexOf(l.anchorBDate);
  // Two anchors on the same bar fix no slope.
  if (!a || !b || *a == *b) return;
  const int last = static_cast<int>(model_.bars().size()) - 1;
  int e = last;
  if (!l.valid) {
    // A broken line runs 3 bars past the break but not past the last bar: with 100 bars and a
    // break at 98, it ends at 99.
    if (auto broken = model_.indexOf(l.brokenOn)) e = std::min(*broken + 3, last);
  }
  const Color c = l.ascending ? gain_ : loss_;
  const bool focus = l.projected && model_.isFocus(*l.projected);
  swingSetColor(cr, c, !l.valid ? 0.4 : focus ? 1.0 : 0.85);
  cr->set_line_width(focus ? 2.2 : 1.6);
  // The round caps stay set for the turns and moves drawn later in this pass, until paintAbove
  // restores the context.
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  const double x0 = g.xOf(*a), y0 = swingPriceY(g, l.anchorAPrice);
  const double x1 = g.xOf(e), y1 = swingPriceY(g, SwingChartModel::lineAt(l, *a, *b, e));
  if (!l.valid) {
    swingDashedLine(cr, x0, y0, x1, y1);
  } else {
    cr->move_to(x0, y0);
    cr->line_to(x1, y1);
    cr->stroke();
  }
  // Each anchor is a dot of radius 3 on a card-coloured disc of radius 4, and the rim sets it off
  // from the line.
  for (auto [x, y] : {std::pair{x0, y0}, std::pair{g.xOf(*b), swingPriceY(g, l.anchorBPrice)}}) {
    swingSetColor(cr, card_);
    cr->arc(x, y, 4, 0, 2 * M_PI);
    cr->fill();
    swingSetColor(cr, c);
    cr->arc(x, y, 3, 0, 2 * M_PI);
    cr->fill();
  }
}

void SwingChartOverlay::turns(const Cairo::RefPtr<Cairo::Context>& cr,
                              const CandleChartGeometry& g) const {
  // The point refers into the model's own list, which stays unchanged while painting.
  struct P {
    double x, y;
    const SwingPoint* point;
  };
  std::vector<P> pts;
  for (const SwingPoint& p : model_.analysis().swings) {
    if (auto i = model_.indexOf(p.date)) pts.push_back({g.xOf(*i), swingPriceY(g, p.price), &p});
  }
  if (pts.empty()) return;
  swingSetColor(cr, secondary_, 0.45);
  cr->set_line_width(1.2);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->move_to(pts[0].x, pts[0].y);
  for (std::size_t i = 1; i < pts.size(); ++i) cr->line_to(pts[i].x, pts[i].y);
  cr->stroke();
  const auto& bars = model_.bars();
  const int last = static_cast<int>(bars.size()) - 1;
  swingSetColor(cr, brand_, 0.85);
  cr->set_line_width(1.4);
  // A dashed stretch joins the last turn to the latest close. The bars cannot be empty here,
  // because paintAbove returns early then.
  swingDashedLine(cr, pts.back().x, pts.back().y, g.xOf(last), swingPriceY(g, bars[last].close));
  for (const P& p : pts) {
    // The label is optional; a turn without one, or with any other text, keeps the secondary
    // colour.
    const auto& label = p.point->label;
    Color c = secondary_;
    if (label && (*label == "HH" || *label == "HL")) c = gain_;
    if (label && (*label == "LH" || *label == "LL")) c = loss_;
    swingSetColor(cr, c);
    const double dir = p.point->isHigh ? -1 : 1;  // a high's marker sits above, pointing down
    // The apex faces the turn: a high at y 100 has its apex at 95 and its base at 88.7, a low has
    // them at 105 and 111.3.
    const double apex = p.y + dir * 5;
    const double base = apex + dir * 6.3;
    cr->move_to(p.x, apex);
    cr->line_to(p.x - 4.5, base);
    cr->line_to(p.x + 4.5, base);
    cr->close_path();
    cr->fill();
  }
}

void SwingChartOverlay::move(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
                             const SwingEvent& m) const {
  const auto p = model_.indexOf(m.brokenOn);
  if (!p) return;
  // Without a level date the line starts 10 bars before the break, or at bar 0 when the break
  // comes earlier than that.
  const int start = model_.indexOf(m.levelDate).value_or(std::max(*p - 10, 0));
  // A failed break takes the brand colour whichever way it went.
  const Color c = m.failed ? brand_ : m.bullish ? gain_ : loss_;
  const bool focus = model_.isFocus(m.level);
  const double y = swingPriceY(g, m.level);
  swingSetColor(cr, c, focus ? 0.95 : 0.7);
  cr->set_line_width(focus ? 1.8 : 1.2);
  swingDashedLine(cr, g.xOf(start), y, g.xOf(*p) + 1.5 * g.slotWidth, y);
  const Candle& bar = model_.bars()[*p];
  // At least 3 on each side, so the frame stays visible when zooming out makes the slots narrow.
  const double h = std::max(g.slotWidth / 2, 3.0);
  const double top = swingPriceY(g, bar.high) - 4, bottom = swingPriceY(g, bar.low) + 4;
  swingRoundedRect(cr, g.xOf(*p) - h - 2, top, 2 * h + 4, bottom - top, 4);
  swingSetColor(cr, c, focus ? 1.0 : 0.8);
  cr->set_line_width(focus ? 1.8 : 1.3);
  cr->stroke();
  if (focus) pill(cr, g, swingPrice(m.level), g.xOf(*p) + 1.5 * g.slotWidth, y, c);
}

void SwingChartOverlay::pill(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
                             const std::string& text, double ax, double ay, Color color) const {
  // Measures without drawing, because the pill's size and place depend on the text.
  const auto [tw, th] = swingDrawText(cr, text, 9.5, 700, color, 1, 0, 0, true);
  const double w = tw + 10, h = th + 6;
  double left = ax - w - 6;
  // The pill sits left of the point and flips to the right when it would leave the plot: with ax
  // 30 and w 50, left is -26 and becomes 36.
  if (left < 2) left = ax + 6;
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow; a pill too wide for the plot starts at 2.
  left = std::clamp(left, 2.0, std::max(g.plotWidth - w - 2, 2.0));
  const double top = std::clamp(ay - h - 6, 12.0, std::max(12.0, g.priceBottom - h - 2));
  swingRoundedRect(cr, left, top, w, h, h / 2);
  // The preserving fills keep the path, so one outline serves the card colour, the tint over it
  // and the border.
  swingSetColor(cr, card_);
  cr->fill_preserve();
  swingSetColor(cr, color, 0.16);
  cr->fill_preserve();
  swingSetColor(cr, color, 0.6);
  cr->set_line_width(1);
  cr->stroke();
  swingDrawText(cr, text, 9.5, 700, color, 1, left + 5, top + 3);
}

}  // namespace veltaro
