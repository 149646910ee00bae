/*
 * Each public function builds a chart, gauge or strip by capturing its data, and the theme colours
 * it reads up front, by value in a lambda handed to ui::paint; the lambda works out its pixel
 * geometry from the width and height it receives at paint time. A built widget therefore keeps the
 * figures it was given, and new figures need a new widget; liveDot alone shares a changing value
 * with its painter. Values become pixels through yOf or a local x or y lambda, and text is
 * measured by layOut before show places it. The RSI, MACD and Bollinger series charts return null
 * when fewer than five values are at hand.
 */
#include "app/features/desk_stock/widgets/edge_paint.h"

#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/pulse_ticker.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/paint_text.h"
#include "app/core/widgets/state_views.h"

namespace veltaro::technicals {

namespace {

using Cr = Cairo::RefPtr<Cairo::Context>;

// The pixel size is kept beside the layout so that callers can centre, right-align or box a text
// before drawing it.
struct Text {
  Glib::RefPtr<Pango::Layout> layout;
  int width = 0, height = 0;
};

// The absolute size is given in Pango units, so a size of 9 becomes 9 * PANGO_SCALE and does not
// depend on the font resolution setting. The weight is a plain number on Pango's scale, such as
// 500 or 700.
Text layOut(const Cr& cr, const std::string& text, int weight, double size) {
  Text t{Pango::Layout::create(cr)};
  Pango::FontDescription font("Inter");
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  t.layout->set_font_description(font);
  t.layout->set_text(text);
  t.layout->get_pixel_size(t.width, t.height);
  return t;
}

// The point (x, y) is the top left corner of the text, not its baseline, which is why callers
// subtract half of the measured height to centre it. Callers set the colour on the context first.
void show(const Cr& cr, const Text& t, double x, double y) {
  cr->move_to(x, y);
  paint::showLayout(cr, t.layout);
}

// The dashes are collected into one path and stroked once, with the colour and line width already
// set. With a dash of 4 every 7 they cover 0 to 4, 7 to 11 and so on, and the last is cut at x1.
// The step `every` must be above zero for the loop to advance.
void dashed(const Cr& cr, double x0, double x1, double y, double dash, double every) {
  for (double x = x0; x < x1; x += every) {
    cr->move_to(x, y);
    cr->line_to(std::min(x + dash, x1), y);
  }
  cr->stroke();
}

// A scaled series: y of a value between lo (bottom) and hi (top) over [top, top + height].
double yOf(double v, double lo, double hi, double top, double height) {
  // Screen y grows downwards, so the fraction is turned over: 75 on a scale of 50 to 100, with top
  // 8 and height 100, lands at 8 + 0.5 * 100 = 58. Callers must make sure that hi differs from lo,
  // and a value outside the scale lands outside the span.
  return top + (1 - (v - lo) / (hi - lo)) * height;
}

}  // namespace

// The cast to unsigned char matters because std::toupper is undefined for negative values other
// than EOF, which bytes above 127 become where char is signed.
std::string toUpperAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The layers go from back to front: baseline, area, price line, levels with their chips, last
// price, dates. Points are spaced evenly by index, so gaps between dates do not show. A level with
// a price of zero or less counts as absent and affects neither the scale nor the drawing.
Gtk::Widget* proofChartPainter(std::vector<ProofChartPoint> points, std::vector<ProofLevel> levels,
                               Color lineColor, int height) {
  const Color baseline = AppColors::border();
  const Color dateColor = AppColors::textTertiary();
  return ui::paint(
      [points = std::move(points), levels = std::move(levels), lineColor, baseline, dateColor](
          const Cr& cr, double w, double h) {
        // The margins, the label slot and the chips' inset follow the phone design's scale.
        const double top = scaled(8), plot = h - top - scaled(18);
        const double edgeInset = scaled(7), leaderX = scaled(2);
        // The x scale divides by n - 1, so a single point cannot be placed; the chart then stays
        // blank, as it does when the margins leave no height for the plot.
        if (w <= 0 || plot <= 0 || points.size() < 2) return;
        const double base = top + plot;
        // Starting from the infinities lets the first value replace both ends of the range.
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (const auto& p : points) lo = std::min(lo, p.value), hi = std::max(hi, p.value);
        // The levels widen the range too, so a level far above or below the prices still falls
        // inside the plot.
        for (const auto& l : levels) {
          if (l.price > 0) lo = std::min(lo, l.price), hi = std::max(hi, l.price);
        }
        // A flat series would make yOf divide by a range of almost zero. Widening 100 to 99 and
        // 101 puts the line half way up instead.
        if (hi - lo < 1e-9) lo -= 1, hi += 1;
        // The margin keeps the extremes off the plot's edges: a range of 100 to 200 is drawn on a
        // scale of 92 to 208.
        const double m = (hi - lo) * 0.08;
        auto y = [&](double v) { return yOf(v, lo - m, hi + m, top, plot); };
        const size_t n = points.size();
        auto x = [&](size_t i) { return static_cast<double>(i) / static_cast<double>(n - 1) * w; };
        setColor(cr, baseline, 0.4);
        cr->set_line_width(1);
        cr->move_to(0, base);
        cr->line_to(w, base);
        cr->stroke();
        // Area under the line.
        cr->move_to(0, base);
        // The outline starts and ends on the baseline, so closing it encloses the area below the
        // prices. Filling clears the path, hence the second trace of the same points for the line
        // itself.
        for (size_t i = 0; i < n; ++i) cr->line_to(x(i), y(points[i].value));
        cr->line_to(w, base);
        cr->close_path();
        auto grad = Cairo::LinearGradient::create(0, top, 0, base);
        grad->add_color_stop_rgba(0, lineColor.red() / 255.0, lineColor.green() / 255.0,
                                  lineColor.blue() / 255.0, 0.16);
        grad->add_color_stop_rgba(1, lineColor.red() / 255.0, lineColor.green() / 255.0,
                                  lineColor.blue() / 255.0, 0);
        cr->set_source(grad);
        cr->fill();
        setColor(cr, lineColor);
        cr->set_line_width(2);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        for (size_t i = 0; i < n; ++i) {
          if (i == 0) {
            cr->move_to(x(i), y(points[i].value));
          } else {
            cr->line_to(x(i), y(points[i].value));
          }
        }
        cr->stroke();
        // Round caps would add half the line width to both ends of each dash: at width 1.2 a dash
        // of 4 would grow to 5.2 and its gap shrink from 3 to 1.8.
        cr->set_line_cap(Cairo::LINE_CAP_BUTT);
        // Levels, their label slots and chips.
        std::vector<const ProofLevel*> drawn;
        // `drawn` and `ys` grow together and skip the same levels, so one index serves both. The
        // pointers refer to the captured `levels`, which does not change during the paint.
        std::vector<double> ys;
        for (const auto& l : levels) {
          if (l.price <= 0) continue;
          drawn.push_back(&l);
          ys.push_back(y(l.price));
          setColor(cr, l.color(), 0.8);
          cr->set_line_width(1.2);
          dashed(cr, 0, w, y(l.price), 4, 7);
        }
        // The labels may have to move off their lines to fit, so their centres are worked out for
        // the whole set at once. The loop below relies on one centre per entry of `ys`, in the
        // same order.
        const auto centres = proofLabelCentres(ys, top, base, scaled(16));
        for (size_t i = 0; i < drawn.size(); ++i) {
          const Color c = drawn[i]->color();
          // A leader joins the label to its line once they are more than 1.5 pixels apart. A line
          // at 50 with its label centred at 58 gets a vertical leader 8 long at the left edge.
          if (std::fabs(centres[i] - ys[i]) > 1.5) {
            setColor(cr, c, 0.5);
            cr->set_line_width(1);
            cr->move_to(leaderX, ys[i]);
            cr->line_to(leaderX, centres[i]);
            cr->stroke();
          }
          // The text is measured before its chip is drawn because the chip takes its size from it:
          // a text 60 wide gets a box of 66 starting at 2, and the text at 5 leaves 3 on both
          // sides.
          const Text t = layOut(cr, drawn[i]->label + "  " + shortPrice(drawn[i]->price), 700, 9);
          setColor(cr, c, 0.92);
          roundedRect(cr, 2, centres[i] - t.height / 2.0 - 1.5, t.width + 6, t.height + 3, 4);
          cr->fill();
          setColor(cr, Color::hex(0xFFFFFF));
          show(cr, t, 5, centres[i] - t.height / 2.0);
        }
        // Last price.
        const double lastY = y(points.back().value);
        setColor(cr, lineColor, 0.2);
        cr->arc(w, lastY, 6, 0, 2 * M_PI);
        cr->fill();
        setColor(cr, lineColor);
        cr->arc(w, lastY, 3.5, 0, 2 * M_PI);
        cr->fill();
        const Text edge = layOut(cr, shortPrice(points.back().value), 700, 9);
        // Only the chip is held inside the plot; the dot stays at the true price. If top were 8
        // and edgeInset 7, a last price at y = 9 would have its chip centred at 15.
        const double cy = std::clamp(lastY, top + edgeInset, base - edgeInset);
        setColor(cr, lineColor);
        roundedRect(cr, w - edge.width - 6, cy - edge.height / 2.0 - 1.5, edge.width + 6,
                    edge.height + 3, 4);
        cr->fill();
        setColor(cr, Color::hex(0xFFFFFF));
        show(cr, edge, w - edge.width - 3, cy - edge.height / 2.0);
        // Dates.
        setColor(cr, dateColor);
        if (!points.front().date.empty())
          show(cr, layOut(cr, points.front().date, 500, 8), 0, base + 4);
        // The last date is placed by its measured width so that it ends at the right edge, below
        // the point it belongs to.
        if (!points.back().date.empty()) {
          const Text t = layOut(cr, points.back().date, 500, 8);
          show(cr, t, w - t.width, base + 4);
        }
      },
      {.height = height});
}

Gtk::Widget* appShimmerBlock(int height) {
  // Both shades derive from theme colours read when the block is built, the highlight being the
  // surface colour mixed with some of the tertiary text colour.
  const Color base = AppColors::surface();
  return appShimmer(
      -1, height,
      {.base = base, .highlight = base.mix(AppColors::textTertiary(), 0.18), .radius = 10});
}

// The track covers 270 degrees and leaves its gap at the bottom. Cairo's angles grow clockwise on
// screen, so 3π/4 is the lower left end, and a score of 50 sweeps 135 degrees to reach the top.
Gtk::Widget* scoreDial(double score, Color bias) {
  const Color track = AppColors::border();
  const Color tick = AppColors::textTertiary();
  return ui::paint(
      [score, bias, track, tick](const Cr& cr, double w, double h) {
        // At the width of 92 the radius is 40. Half the stroke reaches 43.5 and the tick 45, so
        // both stay within the 46 available from the centre.
        const double cx = w / 2, cy = h / 2, r = w / 2 - 6;
        cr->set_line_width(7);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        setColor(cr, track);
        cr->arc(cx, cy, r, 3 * M_PI / 4, 3 * M_PI / 4 + 3 * M_PI / 2);
        cr->stroke();
        // Scores outside 0 to 100 are held at the ends. A score of zero skips the arc altogether,
        // since round caps would otherwise leave a dot at the start of the track.
        const double sweep = std::clamp(score, 0.0, 100.0) / 100 * 3 * M_PI / 2;
        if (sweep > 0) {
          // The arc brightens towards its tip: drawn in short steps whose opacity follows the
          // angle over the whole track, so a half score ends half way up the ramp.
          const double full = 3 * M_PI / 2;
          const int steps = 48;
          for (int i = 0; i < steps; ++i) {
            const double a0 = 3 * M_PI / 4 + sweep * i / steps;
            const double a1 = 3 * M_PI / 4 + sweep * (i + 1) / steps;
            // At a score of 100 the last step has opacity 0.45 + 0.55 = 1; at 50 it ends at 0.45 +
            // 0.55 * 0.5 = 0.725.
            setColor(cr, bias, 0.45 + 0.55 * (sweep * (i + 1) / steps) / full);
            // The steps are translucent, so round caps on the inner ones would overlap their
            // neighbours and show as darker beads. The two end steps keep them to give the arc its
            // rounded ends.
            cr->set_line_cap(i == 0 || i == steps - 1 ? Cairo::LINE_CAP_ROUND
                                                      : Cairo::LINE_CAP_BUTT);
            // The extra 0.002 radians, about 0.08 pixels at a radius of 40, cover the hairline
            // seam between neighbouring steps.
            cr->arc(cx, cy, r, a0, a1 + 0.002);
            cr->stroke();
          }
        }
        cr->set_line_cap(Cairo::LINE_CAP_BUTT);
        setColor(cr, tick);
        cr->set_line_width(1.5);
        // The tick stands at the top of the circle, half way along the sweep, and so marks a score
        // of 50. It runs from 9 inside the arc's centre line to 5 outside it.
        cr->move_to(cx, cy - (r - 9));
        cr->line_to(cx, cy - (r + 5));
        cr->stroke();
      },
      {.width = 92, .height = 92});
}

Gtk::Widget* tugOfWar(double bull, double bear) {
  const double total = bull + bear;
  // With no weight on either side the bar is split evenly, which also avoids dividing by zero.
  const double share = total <= 0 ? 0.5 : bull / total;
  const Color gain = AppColors::gain(), loss = AppColors::loss();
  return ui::named(ui::paint(
                       [share, gain, loss](const Cr& cr, double w, double h) {
                         cr->save();
                         // The clip gives the two plain rectangles a common rounded outline while
                         // their meeting edge stays straight; save and restore confine it to this
                         // drawing.
                         roundedRect(cr, 0, 0, w, h, 4);
                         cr->clip();
                         // The split is made in whole thousandths with at least one for either
                         // side, so a tiny share stays in the bar: 0.0001 rounds to 0, is raised
                         // to 1 against 1000, and gets w / 1001. A share of exactly 0 or 1 gives
                         // the whole width to one colour.
                         const double split =
                             share > 0 && share < 1
                                 ? w * std::max(1.0, std::round(share * 1000)) /
                                       (std::max(1.0, std::round(share * 1000)) +
                                        std::max(1.0, std::round((1 - share) * 1000)))
                             : share >= 1 ? w
                                          : 0;
                         setColor(cr, gain, 0.85);
                         cr->rectangle(0, 0, split, h);
                         cr->fill();
                         setColor(cr, loss, 0.85);
                         cr->rectangle(split, 0, w - split, h);
                         cr->fill();
                         cr->restore();
                       },
                       {.height = 8}),
                   "tug-of-war");
}

namespace {

// A three-stop gradient track `trackTop` below the top, 4 high, with a 10-wide marker whose
// left edge `markerLeft(width)` gives; the marker is as high as the strip.
Gtk::Widget* markedStrip(Color left, double leftAlpha, double midAlpha, Color right,
                         double rightAlpha, double trackTop, int height,
                         std::function<double(double)> markerLeft) {
  const Color mid = AppColors::textTertiary();
  const Color marker = AppColors::textPrimary(), edge = AppColors::background();
  return ui::paint(
      [=](const Cr& cr, double w, double h) {
        auto g = Cairo::LinearGradient::create(0, 0, w, 0);
        auto stop = [&](double at, Color c, double a) {
          g->add_color_stop_rgba(at, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, a);
        };
        stop(0, left, leftAlpha);
        stop(0.5, mid, midAlpha);
        stop(1, right, rightAlpha);
        roundedRect(cr, 0, trackTop, w, 4, 2);
        cr->set_source(g);
        cr->fill();
        roundedRect(cr, markerLeft(w), 0, 10, h, 3);
        setColor(cr, marker);
        // Keeping the path after the fill lets the rim be stroked along the same outline, in the
        // background colour, so the marker stands out from the track.
        cr->fill_preserve();
        setColor(cr, edge);
        cr->set_line_width(1.5);
        cr->stroke();
      },
      {.height = height});
}

}  // namespace

Gtk::Widget* rangeStrip(double percent) {
  const double f = std::clamp(percent, 0.0, 100.0) / 100;
  // Subtracting 5 centres the 10-wide marker on its value: 50 percent of a width of 200 puts it
  // from 95 to 105. Near zero it is held at the left edge.
  return markedStrip(AppColors::loss(), 0.45, 0.3, AppColors::gain(), 0.45, 4, 12,
                     [f](double w) { return std::max(0.0, f * w - 5); });
}

// The opacity is a triangle wave between 0.35 and 1 that repeats every 2200 ms. At 550 ms the
// phase is 0.5 and the result 0.675; at 1650 ms the phase is 1.5, which folds back to the same
// value. Negative times count as zero.
double liveDotOpacity(double ms) {
  constexpr double kPassMs = 1100;  // each forward or backward pass
  const double phase = std::fmod(std::max(ms, 0.0) / kPassMs, 2.0);
  const double t = phase <= 1 ? phase : 2 - phase;  // 0 -> 1 -> 0
  return 0.35 + 0.65 * t;
}

Gtk::Widget* liveDot(Color color) {
  // Solid when the desktop turns animations off; otherwise it breathes on the shared pulse timer.
  auto opacity = std::make_shared<double>(1.0);
  // The painter and the pulse callback share ownership of the opacity, so it lives as long as
  // either needs it. The callback writes it and the painter reads it at its next run.
  auto* dot = ui::paint(
      [color, opacity](const Cr& cr, double w, double h) {
        setColor(cr, color, *opacity);
        cr->arc(w / 2, h / 2, 4, 0, 2 * M_PI);
        cr->fill();
      },
      {.width = 8, .height = 8});
  if (ui::animationsEnabled()) {
    ui::attachPulse(
        *dot, [opacity](double ms) { *opacity = liveDotOpacity(ms); }, ui::kLiveDotFrame);
  }
  return ui::named(dot, "edge-live-dot");
}

Gtk::Widget* liveRsiGauge(double rsi) {
  const Color gain = AppColors::gain(), mid = AppColors::textTertiary(), loss = AppColors::loss();
  // The thresholds are inclusive: exactly 70 takes the loss colour and exactly 30 the gain colour,
  // matching the band the marker touches.
  const Color markerColor = rsi >= 70 ? loss : rsi <= 30 ? gain : AppColors::textPrimary();
  return ui::named(ui::paint(
                       [=](const Cr& cr, double w, double h) {
                         // At the height of 16 the track starts at 5, and the marker, 4 above it
                         // and 14 high, runs from 1 to 15.
                         const double top = (h - 6) / 2;
                         auto band = [&](double from, double to, Color c, double a) {
                           setColor(cr, c, a);
                           roundedRect(cr, from / 100 * w, top, (to - from) / 100 * w, 6, 3);
                           cr->fill();
                         };
                         band(0, 30, gain, 0.3);
                         band(30, 70, mid, 0.22);
                         band(70, 100, loss, 0.3);
                         // Subtracting 2 centres the 4-wide marker: a reading of 50 on a width of
                         // 200 puts it from 98 to 102. Readings beyond 0 to 100 are held at the
                         // ends.
                         const double x = std::max(0.0, w * std::clamp(rsi, 0.0, 100.0) / 100 - 2);
                         setColor(cr, markerColor);
                         roundedRect(cr, x, top - 4, 4, 14, 2);
                         cr->fill();
                       },
                       {.height = 16}),
                   "live-rsi-gauge");
}

Gtk::Widget* liveBandStrip(double percentB) {
  // The scale runs from -0.2 to 1.2, so readings somewhat beyond 0 and 1 can still be told apart.
  // An input of 0 lands at 0.2 / 1.4, about 14 percent of the width, 0.5 in the middle and 1 at
  // about 86 percent.
  const double p = (std::clamp(percentB, -0.2, 1.2) + 0.2) / 1.4;
  // The marker is kept whole at both edges. The inner max stops the upper bound from going
  // negative on a strip narrower than 10, since std::clamp needs its bounds in order.
  return markedStrip(AppColors::gain(), 0.4, 0.25, AppColors::loss(), 0.4, 5, 14,
                     [p](double w) { return std::clamp(p * w - 5, 0.0, std::max(0.0, w - 10)); });
}

Gtk::Widget* rsiSeriesChart(std::vector<double> values) {
  // Too short a series gives no widget, so callers must accept null. The check also keeps n - 1
  // above zero for the spacing in the painter.
  if (values.size() < 5) return nullptr;
  const Color gain = AppColors::gain(), loss = AppColors::loss(), guide = AppColors::border(),
              label = AppColors::textTertiary(), rim = AppColors::card();
  return ui::named(ui::paint(
                       [=, values = std::move(values)](const Cr& cr, double w, double h) {
                         // The scale is fixed at 10 to 90 rather than fitted to the data, so the
                         // guides stay in place from one series to the next. At the height of 92,
                         // a value of 70 sits at 23 and 30 at 69; values beyond the scale run flat
                         // along the edge.
                         auto y = [&](double v) {
                           return (1 - (std::clamp(v, 10.0, 90.0) - 10) / 80) * h;
                         };
                         setColor(cr, loss, 0.07);
                         cr->rectangle(0, 0, w, y(70));
                         cr->fill();
                         setColor(cr, gain, 0.07);
                         cr->rectangle(0, y(30), w, h - y(30));
                         cr->fill();
                         for (double level : {30.0, 70.0}) {
                           setColor(cr, guide);
                           cr->set_line_width(1);
                           for (double x = 0; x < w; x += 8) {
                             cr->move_to(x, y(level));
                             cr->line_to(x + 4, y(level));
                           }
                           cr->stroke();
                           const Text t = layOut(cr, plainFixed(level, 0), 500, 8);
                           setColor(cr, label);
                           show(cr, t, 2, y(level) - t.height - 1);
                         }
                         const size_t n = values.size();
                         setColor(cr, kBrandGreen);
                         cr->set_line_width(1.8);
                         for (size_t i = 0; i < n; ++i) {
                           const double x = w / static_cast<double>(n - 1) * static_cast<double>(i);
                           if (i == 0) {
                             cr->move_to(x, y(values[i]));
                           } else {
                             cr->line_to(x, y(values[i]));
                           }
                         }
                         cr->stroke();
                         // A slightly larger disc in the card colour goes under the end dot,
                         // leaving a ring of 1.3 pixels that separates it from the line.
                         setColor(cr, rim);
                         cr->arc(w, y(values.back()), 4.5, 0, 2 * M_PI);
                         cr->fill();
                         setColor(cr, kBrandGreen);
                         cr->arc(w, y(values.back()), 3.2, 0, 2 * M_PI);
                         cr->fill();
                       },
                       {.height = 92}),
                   "rsi-series");
}

Gtk::Widget* macdSeriesChart(std::vector<double> values) {
  if (values.size() < 5) return nullptr;
  const Color gain = AppColors::gain(), loss = AppColors::loss(), zero = AppColors::border();
  return ui::named(ui::paint(
                       [=, values = std::move(values)](const Cr& cr, double w, double h) {
                         double a = 0;
                         for (double v : values) a = std::max(a, std::fabs(v));
                         // A series of zeros has no largest magnitude to scale by; dividing by 1
                         // instead keeps the bar heights at zero rather than undefined.
                         if (!(a > 0)) a = 1;
                         const double mid = h / 2;
                         setColor(cr, zero);
                         cr->set_line_width(1);
                         cr->move_to(0, mid);
                         cr->line_to(w, mid);
                         cr->stroke();
                         const size_t n = values.size();
                         const double s = w / static_cast<double>(n);
                         // A bar fills 62 percent of its slot: 60 values on a width of 300 give
                         // slots of 5 and bars of 3.1. The lower limit keeps bars visible when the
                         // slots get very narrow.
                         const double b = std::max(0.62 * s, 1.4);
                         for (size_t j = 0; j < n; ++j) {
                           const double v = values[j];
                           // Both signs share one scale, so bars above and below the centre line
                           // compare directly. At the height of 74 the largest reaches 33 of the
                           // 37 pixels on its side, and one half as large reaches 16.5.
                           const double bh = std::fabs(v) / a * (mid - 4);
                           const double top = v >= 0 ? mid - bh : mid;
                           // The bars fade in with their position, from opacity 0.35 for the first
                           // to 1 for the last, so the latest values stand out.
                           setColor(
                               cr, v >= 0 ? gain : loss,
                               static_cast<double>(j) / static_cast<double>(n - 1) * 0.65 + 0.35);
                           // The minimum height of 1 leaves a thin mark for a value of zero, which
                           // takes the gain colour.
                           roundedRect(cr, s * static_cast<double>(j) + s / 2 - b / 2, top, b,
                                       std::max(bh, 1.0), 1);
                           cr->fill();
                         }
                       },
                       {.height = 74}),
                   "macd-series");
}

Gtk::Widget* bollingerSeriesChart(std::vector<double> upper, std::vector<double> middle,
                                  std::vector<double> lower, std::vector<double> close) {
  const size_t n = std::min({upper.size(), middle.size(), lower.size(), close.size()});
  if (n < 5) return nullptr;
  // The series may differ in length, so each keeps its last n values and they line up at the
  // newest end. With 20 band values and 30 closes, the first ten closes are dropped. This must
  // happen before the painter copies the vectors.
  auto cut = [n](std::vector<double>& v) { v.erase(v.begin(), v.end() - static_cast<long>(n)); };
  cut(upper), cut(middle), cut(lower), cut(close);
  const Color closeColor = AppColors::textPrimary(), rim = AppColors::card();
  return ui::named(ui::paint(
                       [=](const Cr& cr, double w, double h) {
                         double lo = std::numeric_limits<double>::infinity(), hi = -lo;
                         // The close counts towards both ends of the range because it can leave
                         // the bands on either side.
                         for (size_t i = 0; i < n; ++i) {
                           lo = std::min({lo, lower[i], close[i]});
                           hi = std::max({hi, upper[i], close[i]});
                         }
                         // Without a finite range of some height yOf could not place anything, so
                         // the chart stays blank.
                         if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return;
                         const double m = (hi - lo) * 0.06;
                         auto y = [&](double v) { return yOf(v, lo - m, hi + m, 0, h); };
                         auto x = [&](size_t i) {
                           return w / static_cast<double>(n - 1) * static_cast<double>(i);
                         };
                         auto path = [&](const std::vector<double>& v) {
                           for (size_t i = 0; i < n; ++i) {
                             if (i == 0) {
                               cr->move_to(x(i), y(v[i]));
                             } else {
                               cr->line_to(x(i), y(v[i]));
                             }
                           }
                         };
                         path(upper);
                         // The lower band is walked backwards so that the outline runs round the
                         // area between the bands instead of crossing it. Testing before the
                         // decrement lets the unsigned index visit n - 1 down to 0 without
                         // wrapping.
                         for (size_t i = n; i-- > 0;) cr->line_to(x(i), y(lower[i]));
                         cr->close_path();
                         setColor(cr, kBrandGreen, 0.13);
                         cr->fill();
                         setColor(cr, kBrandGreen, 0.55);
                         cr->set_line_width(1.2);
                         path(upper);
                         cr->stroke();
                         path(lower);
                         cr->stroke();
                         setColor(cr, kBrandGreen, 0.6);
                         cr->set_line_width(1.0);
                         cr->set_dash(std::vector<double>{4, 4}, 0);
                         path(middle);
                         cr->stroke();
                         // The dash pattern stays on the context until it is cleared, and the
                         // close line drawn next must be solid.
                         cr->unset_dash();
                         setColor(cr, closeColor);
                         cr->set_line_width(1.8);
                         path(close);
                         cr->stroke();
                         setColor(cr, rim);
                         cr->arc(w, y(close.back()), 4.5, 0, 2 * M_PI);
                         cr->fill();
                         setColor(cr, closeColor);
                         cr->arc(w, y(close.back()), 3.2, 0, 2 * M_PI);
                         cr->fill();
                       },
                       {.height = 104}),
                   "bollinger-series");
}

Gtk::Widget* candleGlyph(double b, double u, double l, Color color) {
  return ui::paint(
      [=](const Cr& cr, double w, double h) {
        // The three parts are scaled by their sum: 50, 20 and 30 at a height of 78 give an upper
        // wick of 15.6, a body of 39 and a lower wick for the rest. The lower limit of 1 prevents
        // a division by zero when all are zero.
        const double t = std::clamp(b + u + l, 1.0, 1000.0);
        // A body of almost no height is still drawn 2 pixels high, so that it shows as a bar
        // across the wick.
        const double body = std::max(b / t * h, 2.0);
        const double top = u / t * h;
        setColor(cr, color, 0.75);
        cr->set_line_width(1.6);
        cr->move_to(w / 2, 0);
        cr->line_to(w / 2, top);
        cr->move_to(w / 2, top + body);
        cr->line_to(w / 2, h);
        cr->stroke();
        setColor(cr, color);
        roundedRect(cr, w / 2 - 0.26 * w, top, 0.52 * w, body, 2);
        cr->fill();
      },
      {.width = 46, .height = 78});
}

Gtk::Widget* levelLadder(std::vector<PriceLevel> levels, double price, int height) {
  const Color primary = AppColors::textPrimary(), tertiary = AppColors::textTertiary(),
              background = AppColors::background();
  return ui::named(ui::paint(
                       [=, levels = std::move(levels)](const Cr& cr, double w, double h) {
                         if (levels.empty()) return;
                         // The levels must be ordered from the highest price to the lowest,
                         // because the first and last are taken as the ends of the scale. The
                         // current price widens it when it lies beyond them.
                         const double top = std::max(levels.front().price, price);
                         const double bottom = std::min(levels.back().price, price);
                         // A lone level equal to the current price leaves no range to scale, so
                         // nothing is drawn.
                         if (!(top - bottom > 0)) return;
                         const double d = (top - bottom) * 0.08;
                         auto y = [&](double v) { return yOf(v, bottom - d, top + d, 0, h); };
                         for (const auto& l : levels) {
                           // A level less than 1.5 percent from the current price is drawn
                           // stronger: at a price of 200, 202 is 1 percent away and counts as
                           // near, while 203 is exactly 1.5 and does not.
                           const bool near = std::fabs(l.price - price) / price * 100 < 1.5;
                           const Color c = levelSourceColor(l.source);
                           setColor(cr, c, near ? 0.85 : 0.45);
                           cr->set_line_width(near ? 1.8 : 1.2);
                           // The line stops 54 short of the right edge to leave a column for the
                           // price figures.
                           dashed(cr, 0, w - 54, y(l.price), 5, 9);
                           setColor(cr, c);
                           show(cr, layOut(cr, levelSourceName(l.source), 700, 8), 2,
                                y(l.price) - 7);
                           const Text t = layOut(cr, plainFixed(l.price, 1), 500, 9);
                           setColor(cr, tertiary);
                           show(cr, t, w - 2 - t.width, y(l.price) - 6);
                         }
                         // This band fades the lines and labels that cross the current price, so
                         // the marker and its figure stay readable. It has to come after the
                         // levels and before the marker.
                         setColor(cr, background, 0.75);
                         cr->rectangle(0, y(price) - 9, w, 18);
                         cr->fill();
                         setColor(cr, primary);
                         cr->set_line_width(2);
                         cr->move_to(0, y(price));
                         cr->line_to(w - 54, y(price));
                         cr->stroke();
                         const Text now = layOut(cr, "NOW " + plainFixed(price, 1), 700, 9.5);
                         show(cr, now, w - 2 - now.width, y(price) - 6);
                       },
                       {.height = height}),
                   "levels-ladder");
}

Gtk::Widget* volumeBar(double ratio, Color accent) {
  // The full width stands for a ratio of 3, so 1.5 fills half and anything larger looks the same
  // as 3. The lower limit keeps a sliver of 2 percent visible when the ratio is zero.
  const double f = std::clamp(ratio / 3, 0.02, 1.0);
  const Color track = AppColors::border(), tertiary = AppColors::textTertiary();
  return ui::named(ui::paint(
                       [=](const Cr& cr, double w, double) {
                         setColor(cr, track);
                         roundedRect(cr, 0, 5, w, 6, 3);
                         cr->fill();
                         setColor(cr, accent);
                         roundedRect(cr, 0, 5, f * w, 6, 3);
                         cr->fill();
                         setColor(cr, tertiary);
                         // A ratio of 1 fills a third of the bar, which is where this mark stands,
                         // so a fill that passes it is above normal.
                         cr->rectangle(w / 3 - 0.5, 1, 1.5, 14);
                         cr->fill();
                         show(cr, layOut(cr, "normal", 500, 10), w / 3 + 3, 0);
                       },
                       // The area follows the phone design's scale; what it draws is in pixels.
                       {.height = scaledPx(16)}),
                   "volume-bar");
}

Gtk::Widget* probabilityStrip(double p, double half, std::optional<double> base, Color accent) {
  const Color track = AppColors::border(), tertiary = AppColors::textTertiary(),
              primary = AppColors::textPrimary();
  return ui::named(ui::paint(
                       [=](const Cr& cr, double w, double) {
                         // The strip shows 20 to 80 percent, and values outside are held at its
                         // ends. On a width of 300 each point takes 5 pixels: a p of 56 with a
                         // half of 5 puts the dot at 180 and the range from 155 to 205.
                         auto x = [&](double v) {
                           return (std::clamp(v, 20.0, 80.0) - 20) / 60 * w;
                         };
                         auto centred = [&](const std::string& s, double cx, double cy) {
                           const Text t = layOut(cr, s, 500, 8);
                           setColor(cr, tertiary);
                           show(cr, t, cx - t.width / 2.0, cy - t.height / 2.0);
                         };
                         setColor(cr, track);
                         roundedRect(cr, 0, 20, w, 6, 3);
                         cr->fill();
                         const double x0 = x(p - half);
                         setColor(cr, accent, 0.45);
                         // The range keeps a width of at least 2, even when both of its ends are
                         // held at the same edge and the difference is zero.
                         roundedRect(cr, x0, 20, std::max(2.0, x(p + half) - x0), 6, 3);
                         cr->fill();
                         setColor(cr, primary);
                         cr->set_line_width(1.5);
                         cr->move_to(x(50), 13);
                         cr->line_to(x(50), 33);
                         cr->stroke();
                         centred("coin flip", x(50), 40);
                         // The base mark is left out within 1.5 points of 50, where it would crowd
                         // the centre line; on a width of 300 that is 7.5 pixels.
                         if (base && std::fabs(*base - 50) > 1.5) {
                           setColor(cr, tertiary);
                           cr->set_line_width(1);
                           cr->move_to(x(*base), 16);
                           cr->line_to(x(*base), 30);
                           cr->stroke();
                         }
                         setColor(cr, accent);
                         cr->arc(x(p), 23, 5.5, 0, 2 * M_PI);
                         cr->fill();
                         setColor(cr, primary, 0.6);
                         cr->set_line_width(1.5);
                         // The earlier fill cleared the path, so the circle is traced again for
                         // its outline.
                         cr->arc(x(p), 23, 5.5, 0, 2 * M_PI);
                         cr->stroke();
                         // The end labels are centred 10 pixels in from the edges, since centring
                         // them on the very ends of the scale would push half of each outside.
                         centred("20%", 10, 6);
                         centred("80%", w - 10, 6);
                       },
                       {.height = 46}),
                   "probability-strip");
}

}  // namespace veltaro::technicals
