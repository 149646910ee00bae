/*
 * Shows a stock's daily candles with a tool's marks over them, growing in with a progress value
 * from 0 to 1. The card's body watches prices and signals and shows a spinner, a notice or the
 * chart; the chart's paint callback reads a shared progress number that the tween updates before
 * asking for a redraw. Painting goes from back to front through one geometry object that turns
 * prices and dates into pixels. The state of the reveal sits on the region that builds the card
 * and is found by the card's order in the build, so a steady build order matters. A second entry
 * point paints the same chart at a fixed progress.
 */
#include "app/features/charts/widgets/feature_chart_card.h"

#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/layout/screen_layout.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/charts/models/feature_chart_geometry.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/signals/repositories/stock_signals_repository.h"

namespace veltaro {

namespace {

using Cr = Cairo::RefPtr<Cairo::Context>;
using G = FeatureChartGeometry;

// Uses only the colour's red, green and blue, scaled from 0–255 to the 0–1 cairo expects; the
// opacity comes from the argument and is clamped.
void setAlpha(const Cr& cr, Color c, double alpha) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                      std::clamp(alpha, 0.0, 1.0));
}

Glib::RefPtr<Pango::Layout> layOut(const Cr& cr, const std::string& text, int weight,
                                   double maxWidth = -1) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  // An absolute size is given in Pango units and ignores the font resolution: 10 * 1024 = 10240
  // stands for ten device units.
  font.set_absolute_size(10 * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  layout->set_text(text);
  // A positive limit wraps longer text onto further lines. The default of -1 leaves the text on
  // one line.
  if (maxWidth > 0) layout->set_width(static_cast<int>(maxWidth * PANGO_SCALE));
  return layout;
}

// Dashes of `dash` starting every `period` along the segment.
void dashedLine(const Cr& cr, double x0, double y0, double x1, double y1, double dash = 5,
                double period = 9) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // Keeps the division below from running on a zero length.
  if (length <= 0) return;
  const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
  // A length of 20 with the default values gives dashes 0–5, 9–14 and 18–20, the last one cut at
  // the end. The period must be above zero or the loop would not finish.
  for (double at = 0; at < length; at += period) {
    const double end = std::min(length, at + dash);
    cr->move_to(x0 + dx * at, y0 + dy * at);
    cr->line_to(x0 + dx * end, y0 + dy * end);
  }
  cr->stroke();
}

using Pts = std::vector<std::pair<double, double>>;

// The path through `pts` up to `fraction` of its length; dashed: a `dash` every `period`.
void pathProgress(const Cr& cr, const Pts& pts, double fraction, bool dashed, double dash = 6,
                  double period = 10) {
  // With no points or just one the total stays 0, and the function returns below before it touches
  // pts[0].
  double total = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    total += std::hypot(pts[i].first - pts[i - 1].first, pts[i].second - pts[i - 1].second);
  }
  const double limit = total * std::clamp(fraction, 0.0, 1.0);
  if (limit <= 0) return;
  // Point at distance d along the path.
  auto at = [&](double d) {
    // Walks from the first point on every call, so a dashed path costs about its number of dashes
    // times its number of points.
    double walked = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
      const double seg =
          std::hypot(pts[i].first - pts[i - 1].first, pts[i].second - pts[i - 1].second);
      // The test for a positive length steps over repeated points, which would otherwise divide
      // zero by zero.
      if (walked + seg >= d && seg > 0) {
        const double t = (d - walked) / seg;
        return std::make_pair(pts[i - 1].first + (pts[i].first - pts[i - 1].first) * t,
                              pts[i - 1].second + (pts[i].second - pts[i - 1].second) * t);
      }
      walked += seg;
    }
    // Rounding can leave a distance a hair beyond the summed lengths; the last point then stands
    // in.
    return pts.back();
  };
  if (!dashed) {
    cr->move_to(pts[0].first, pts[0].second);
    // Whole segments are drawn until the limit falls inside one. For (0,0), (30,0), (30,40) at
    // fraction 0.5 the limit is 35: the first segment is drawn in full, the second has 5 of its 40
    // left to go, and the path ends at (30,5).
    double walked = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
      const double seg =
          std::hypot(pts[i].first - pts[i - 1].first, pts[i].second - pts[i - 1].second);
      if (walked + seg >= limit) {
        const auto end = at(limit);
        cr->line_to(end.first, end.second);
        break;
      }
      cr->line_to(pts[i].first, pts[i].second);
      walked += seg;
    }
    cr->stroke();
    return;
  }
  for (double d = 0; d < limit; d += period) {
    const double e = std::min(limit, d + dash);
    // Short dashes: straight between their ends is close enough on a polyline.
    const auto a = at(d), b = at(e);
    cr->move_to(a.first, a.second);
    cr->line_to(b.first, b.second);
  }
  cr->stroke();
}

// The point given is the text's top left corner. The text is measured first because its backing
// plate has to be painted beneath it: a text of 40 by 12 gets a plate of 46 by 14.
void drawTag(const Cr& cr, const std::string& text, double x, double y, Color color,
             double progress) {
  auto layout = layOut(cr, text, 600);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  paint::roundedRect(cr, x - 3, y - 1, w + 6, h + 2, 3);
  setAlpha(cr, AppColors::card(), 0.8 * progress);
  cr->fill();
  setAlpha(cr, color, progress);
  cr->move_to(x, y);
  paint::showLayout(cr, layout);
}

}  // namespace

// Expects candles with all four prices set, since they are dereferenced without a check; both
// callers here pass them through completeCandles. Prices outside the plot are clamped for zones,
// lines and markers, but not for segments and polylines.
void paintFeatureChart(const Cr& cr, const std::vector<OhlcPoint>& candles,
                       const FeatureChartOverlay& o, double progress, double width, double height) {
  const G g(candles, o, width, height);
  // Leaves before save(), so save and restore stay paired.
  if (!g.drawable()) return;
  const double pw = g.plotWidth();
  cr->save();
  cr->set_line_width(1);
  // Grid and price labels.
  for (int k = 0; k <= 3; ++k) {
    // Four evenly spaced prices with both ends included: a minimum of 100 and a span of 30 give
    // 100, 110, 120 and 130.
    const double price = g.min + k * g.span / 3;
    const double y = g.yOf(price);
    setAlpha(cr, AppColors::border(), 0.5);
    cr->move_to(0, y);
    cr->line_to(pw, y);
    cr->stroke();
    auto label = layOut(cr, featurePrice(price), 500, 48);
    int lw = 0, lh = 0;
    label->get_pixel_size(lw, lh);
    setAlpha(cr, AppColors::textTertiary(), 1);
    cr->move_to(pw + 4, y - lh / 2.0);
    paint::showLayout(cr, label);
  }
  // Zones.
  for (const auto& z : o.zones) {
    // Pixels count downwards, so the higher price gives the top edge.
    const double top = g.yClamp(z.high), bottom = g.yClamp(z.low);
    setAlpha(cr, z.color, 0.13 * progress);
    cr->rectangle(0, top, pw, bottom - top);
    cr->fill();
    setAlpha(cr, z.color, 0.6 * progress);
    cr->move_to(0, top);
    cr->line_to(pw, top);
    cr->move_to(0, bottom);
    cr->line_to(pw, bottom);
    cr->stroke();
    drawTag(cr, z.label, 6, top + 2, z.color, progress);
  }
  // Lines.
  for (const auto& l : o.lines) {
    const double y = g.yClamp(l.price);
    setAlpha(cr, l.color, (l.bold ? 0.95 : 0.7) * progress);
    // Set again for each line, or a bold one would thicken those after it.
    cr->set_line_width(l.bold ? 1.6 : 1.1);
    if (l.dashed) {
      dashedLine(cr, 0, y, pw, y);
    } else {
      cr->move_to(0, y);
      cr->line_to(pw, y);
      cr->stroke();
    }
    if (l.label) drawTag(cr, *l.label, 6, y - 14, l.color, progress);
  }
  // Segments.
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  for (const auto& s : o.segments) {
    const auto fs = g.fractionalIndexOfDate(s.start.day), fe = g.fractionalIndexOfDate(s.end.day);
    // Skips a segment with an end that has no place on the axis, or with both ends at the same
    // place, which has no direction to draw.
    if (!fs || !fe || *fs == *fe) continue;
    const double x1 = g.xOfFractional(*fs), y1 = g.yOf(s.start.price);
    const double x2 = g.xOfFractional(*fe), y2 = g.yOf(s.end.price);
    setAlpha(cr, s.color, (s.bold ? 0.95 : 0.75) * progress);
    cr->set_line_width(s.bold ? 2 : 1.4);
    // The far end travels out from the start: from x 100 to 200, half the progress reaches 150.
    // The two end dots sit in their final places from the outset and only grow.
    const double ex = x1 + (x2 - x1) * progress, ey = y1 + (y2 - y1) * progress;
    if (s.dashed) {
      dashedLine(cr, x1, y1, ex, ey);
    } else {
      cr->move_to(x1, y1);
      cr->line_to(ex, ey);
      cr->stroke();
    }
    setAlpha(cr, s.color, progress);
    cr->arc(x1, y1, 2.6 * progress, 0, 2 * M_PI);
    cr->fill();
    cr->arc(x2, y2, 2.6 * progress, 0, 2 * M_PI);
    cr->fill();
    // The extension waits until the segment is well on its way, and the last test guards the
    // division by the horizontal distance.
    if (s.extendRight && progress > 0.6 && x2 != x1) {
      setAlpha(cr, s.color, 0.55 * progress);
      cr->set_line_width(1.2);
      // Carries the slope on to the plot's right edge. From (100,80) to (200,60) with a plot 300
      // wide, the slope is -0.2 and the extension ends at y = 60 - 0.2 * 100 = 40.
      dashedLine(cr, x2, y2, pw, y2 + (y2 - y1) / (x2 - x1) * (pw - x2));
    }
    if (s.label) drawTag(cr, *s.label, x1 + 4, y1 - 14, s.color, progress);
  }
  // Round caps would make each wick overshoot its high and low by half the line width.
  cr->set_line_cap(Cairo::LINE_CAP_BUTT);
  // Candles grow out of their bodies' middles.
  const int n = static_cast<int>(candles.size());
  const double body = g.bodyWidth();
  for (int i = 0; i < n; ++i) {
    const OhlcPoint& c = candles[i];
    // Each candle has its own share of the reveal, worked out from its index; at zero it has not
    // begun and is left out.
    const double f = candleReveal(i, n, progress);
    if (f <= 0) continue;
    // A candle that closes where it opened counts as rising.
    const bool rising = *c.close >= *c.open;
    const Color color = rising ? AppColors::gain() : AppColors::loss();
    const double x = g.xOf(i);
    const double top = std::min(g.yOf(*c.open), g.yOf(*c.close));
    const double bottom = std::max(g.yOf(*c.open), g.yOf(*c.close));
    const double mid = (top + bottom) / 2;
    setAlpha(cr, color, 0.9);
    cr->set_line_width(1);
    // Wick and body grow from the body's middle by the same factor. With the body from 40 to 60
    // and the high at 30, the middle is 50; at f = 0.5 the wick starts at 40 and the body spans 45
    // to 55.
    cr->move_to(x, mid - (mid - g.yOf(*c.high)) * f);
    cr->line_to(x, mid + (g.yOf(*c.low) - mid) * f);
    cr->stroke();
    const double half = (bottom - top) / 2 * f;
    // An open equal to the close leaves no body, so such a candle shows its wick alone.
    if (half > 0) {
      paint::roundedRect(cr, x - body / 2, mid - half, body, 2 * half, 1.2);
      setAlpha(cr, color, rising ? 0.85 : 0.9);
      cr->fill();
    }
  }
  // Polylines.
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  for (const auto& p : o.polylines) {
    Pts pts;
    // A point whose date can't be placed is dropped, and the line runs straight between its
    // neighbours.
    for (const auto& pt : p.points) {
      if (auto f = g.fractionalIndexOfDate(pt.day))
        pts.emplace_back(g.xOfFractional(*f), g.yOf(pt.price));
    }
    if (pts.size() < 2) continue;
    setAlpha(cr, p.color, 0.9);
    cr->set_line_width(1.6);
    pathProgress(cr, pts, progress, p.dashed);
    // The tag stands at the line's final end from the start and fades in while the line grows
    // towards it.
    drawTag(cr, p.label, pts.back().first - 34, pts.back().second - 14, p.color, progress);
  }
  // Zig-zag.
  if (o.zigZag && o.zigZag->points.size() >= 2) {
    Pts pts;
    for (const auto& pt : o.zigZag->points) {
      // Looks up a whole bar index, not a fractional one, so every corner stands on a candle's
      // centre.
      if (auto i = g.indexOfDate(pt.day)) pts.emplace_back(g.xOf(*i), g.yOf(pt.price));
    }
    // Counted again because points without a bar were dropped above.
    if (pts.size() >= 2) {
      setAlpha(cr, o.zigZag->color, 0.9);
      cr->set_line_width(1.8);
      pathProgress(cr, pts, progress, false);
      setAlpha(cr, o.zigZag->color, progress);
      for (const auto& [x, y] : pts) {
        cr->arc(x, y, 2.4, 0, 2 * M_PI);
        cr->fill();
      }
    }
  }
  // Markers, after the rest has mostly arrived.
  const double appear = markerAppear(progress);
  if (appear > 0) {
    for (const auto& m : o.markers) {
      const auto i = g.indexOfDate(m.day);
      if (!i) continue;
      // The sign flips the triangle to the price's upper or lower side. For a marker above a price
      // at y = 100, fully shown, the tip is at 96 and the base at 84, so the triangle points down
      // at the price.
      const double x = g.xOf(*i), y = g.yClamp(m.price), d = m.above ? -1 : 1;
      cr->move_to(x, y + 4 * d);
      cr->line_to(x - 5, y + 16 * appear * d);
      cr->line_to(x + 5, y + 16 * appear * d);
      cr->close_path();
      setAlpha(cr, m.color, appear);
      cr->fill();
      setAlpha(cr, m.color, 1);
      cr->set_line_width(1.6);
      // The fill above cleared the path, so the ring starts afresh and isn't joined to the
      // triangle.
      cr->arc(x, y, 3 * appear, 0, 2 * M_PI);
      cr->stroke();
    }
  }
  cr->restore();
}

Gtk::Widget* featureCandleChart(const OhlcSeries& series,
                                std::shared_ptr<const FeatureChartOverlay> overlay, double progress,
                                double height) {
  // Filtered once here and shared with the paint callback, which can then outlive the series
  // passed in.
  auto candles = std::make_shared<const std::vector<OhlcPoint>>(completeCandles(series));
  if (!overlay) overlay = FeatureChartOverlay::empty();
  auto* area = ui::paint(
      [candles, overlay, progress](const Cr& cr, double w, double h) {
        paintFeatureChart(cr, *candles, *overlay, progress, w, h);
      },
      {.height = static_cast<int>(scaled(height))});
  return ui::named(area, "feature-chart");
}

namespace {

// `child` centred in a full-width box `height` high.
Gtk::Widget* centredBox(Gtk::Widget* child, double height) {
  return ui::sized(ui::column({ui::spacer(), ui::center(child), ui::spacer()}), -1,
                   static_cast<int>(height));
}

// The reveal of one card's place, played once: the first chart that shows there grows in, and
// every later one (a reload, another stock or kind in the same place) shows at full progress. A
// build part-way through the run carries it on.
struct RevealState {
  std::shared_ptr<ui::CarriedTween> tween =
      std::make_shared<ui::CarriedTween>(1150, Curve::easeOutCubic);
  // Stays false while the card shows the spinner or the notice, so waiting for data doesn't use up
  // the reveal.
  bool started = false;
};

// The reveals of the cards a region builds, by their order in its build, so a card the region
// builds anew keeps its place's reveal.
struct RegionReveals {
  int build = -1;  // the region's build these places were counted in
  std::size_t next = 0;
  // Grows to the largest number of cards built in one go and is never cut back.
  std::vector<std::shared_ptr<RevealState>> places;
};

constexpr char kRevealsKey[] = "feature-chart-reveals";
constexpr char kProgressKey[] = "feature-chart-progress";

std::shared_ptr<RevealState> revealOfPlace(const ui::BuildContext& ctx) {
  ui::Region* region = ctx.region();
  // Built outside any region (a dialog's one build): the card keeps its own.
  if (region == nullptr) return std::make_shared<RevealState>();
  auto* reveals =
      static_cast<RegionReveals*>(g_object_get_data(G_OBJECT(region->gobj()), kRevealsKey));
  if (reveals == nullptr) {
    reveals = new RegionReveals();
    // The region's object owns the record and deletes it when it goes.
    g_object_set_data_full(G_OBJECT(region->gobj()), kRevealsKey, reveals,
                           [](gpointer data) { delete static_cast<RegionReveals*>(data); });
  }
  // The first card of a new build rewinds the count. If one build made two cards on places 0 and
  // 1, the first card of the next build gets place 0 again, with whatever progress it had reached.
  if (reveals->build != region->buildCount()) {
    reveals->build = region->buildCount();
    reveals->next = 0;
  }
  if (reveals->next == reveals->places.size()) {
    reveals->places.push_back(std::make_shared<RevealState>());
  }
  return reveals->places[reveals->next++];
}

}  // namespace

double featureChartProgress(Gtk::Widget& chart) {
  // The widget's data holds a pointer to a shared_ptr, hence the two dereferences. The number is
  // the one the painter reads, so it moves while the reveal runs.
  const auto* shown = static_cast<const std::shared_ptr<double>*>(
      g_object_get_data(G_OBJECT(chart.gobj()), kProgressKey));
  return shown != nullptr ? **shown : -1;
}

Gtk::Widget* FeatureChartCard::build(const ui::BuildContext& ctx) const {
  // Claimed here and not in the consumer below, which runs again on its own when data change and
  // would then take another card's place.
  auto reveal = revealOfPlace(ctx);
  // The consumer outlives this card, so it gets copies of the fields and not the card itself.
  const FeatureChartKind kind = this->kind;
  const std::string symbol = this->symbol;
  const double chartHeight = height;
  const auto adjust = adjustSignals;
  auto* body = ui::consumer(
      ctx, [reveal, kind, symbol, chartHeight, adjust](ui::BuildContext& c) -> Gtk::Widget* {
        // Both providers are watched before the first return, so they load side by side and a
        // change in either runs the body again.
        const auto& prices = c.watch(priceChartProvider(PriceChartRequest{symbol, "1D", "3M"}));
        const auto& signals = c.watch(stockSignalsProvider(symbol));
        if (prices.isLoading() || signals.isLoading()) {
          return centredBox(ui::spinner(static_cast<int>(scaled(24)), Color::hex(0x009E72), 2.4),
                            scaled(chartHeight));
        }
        const OhlcSeries* series = prices.value();
        // One complete candle is enough. A failed load gives no series and ends in the same
        // notice.
        const bool usable = series && std::any_of(series->points.begin(), series->points.end(),
                                                  [](const OhlcPoint& p) { return p.complete(); });
        if (!usable) {
          return ui::named(
              centredBox(ui::column({ui::center(ui::icon("chart-line", static_cast<int>(scaled(26)),
                                                         AppColors::textTertiary())),
                                     ui::gap(scaledPx(8)),
                                     ui::text("Chart unavailable for this stock",
                                              AppTextStyle::text12Medium().textSecondary(),
                                              {.align = ui::TextAlign::center})}),
                         scaled(150)),
              "feature-chart-unavailable");
        }
        auto candles = std::make_shared<const std::vector<OhlcPoint>>(completeCandles(*series));
        std::shared_ptr<const FeatureChartOverlay> overlay;
        if (adjust) {
          // Adjusts a copy, so the provider's signals stay as they are. When none were loaded it
          // starts from empty ones, and the caller's levels still get drawn.
          StockSignals own = signals.value() ? *signals.value() : StockSignals{};
          adjust(c, own);
          overlay = buildFeatureOverlay(kind, own, *series);
        } else {
          // Without signals the candles are shown bare instead of the card failing.
          overlay = signals.value() ? buildFeatureOverlay(kind, *signals.value(), *series)
                                    : FeatureChartOverlay::empty();
        }
        // The first chart in this place starts the reveal from 0; it runs once the chart is shown.
        ui::CarriedTween& tween = *reveal->tween;
        if (!reveal->started) {
          reveal->started = true;
          // Sets the value to 0 without a run, so that the aim at 1 below has the whole way to go.
          tween.aim(0, false);
        }
        tween.aim(1);
        // One number shared by the painter, the widget's data and the tween's callback.
        auto progress = std::make_shared<double>(tween.value());
        auto* area = ui::paint(
            [candles, overlay, progress](const Cr& cr, double w, double h) {
              paintFeatureChart(cr, *candles, *overlay, *progress, w, h);
            },
            {.height = static_cast<int>(scaled(chartHeight))});
        g_object_set_data_full(
            G_OBJECT(area->gobj()), kProgressKey, new std::shared_ptr<double>(progress),
            [](gpointer data) { delete static_cast<std::shared_ptr<double>*>(data); });
        tween.drive(*area, [area, progress](double v) {
          *progress = v;
          area->queue_draw();
        });
        return ui::named(area, "feature-chart");
      });
  // Built outside the consumer, so the heading stays put while the body goes from spinner to
  // chart.
  auto* header = ui::padding(
      ui::row(
          {ui::icon("candlestick-chart", static_cast<int>(scaled(15)), AppColors::textSecondary()),
           ui::gap(scaledPx(7)),
           ui::text("Last 3 months · daily", AppTextStyle::text11Medium().textTertiary()),
           ui::gap(8),
           ui::expanded(ui::text(featureCaption(kind), AppTextStyle::text10Medium().textTertiary(),
                                 {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::end}))}),
      Insets::only(0, 0, scaled(8), scaled(4)));
  return ui::card(ui::column({header, body}),
                  {.radius = scaled(16),
                   .padding = Insets::only(scaled(12), scaled(8), scaled(10), scaled(12)),
                   .border = Border{1, AppColors::border()}});
}

}  // namespace veltaro
