/*
 * Builds the technicals dashboard of one stock: a grid of panels drawn from one signals record.
 * The scroller's width is boiled down to one integer in an observable; a consumer watches that
 * integer and the signals, and rebuilds into a skeleton, an error, an empty notice or the
 * dashboard. The dashboard asks which panels go where, builds each and hands the cells to the
 * grid. The chart, the key levels and the "Vs LTP" cells watch providers of their own, so a new
 * price reaches them without rebuilding the whole tab. Gauges, bars and glyphs are Cairo callbacks
 * that capture their numbers and colours by value, because they run after the building function
 * has returned.
 */
#include "app/features/desk_stock/widgets/desk_stock_technicals.h"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/models/json_values.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/repositories/price_chart_repository.h"
#include "app/features/charts/widgets/candle_chart_overlay.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_stock/kit/desk_tech_reads.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/signals/repositories/stock_signals_repository.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"

namespace veltaro {

namespace {

using Cr = Cairo::RefPtr<Cairo::Context>;
using ui::Children;
constexpr Color kAccent = DeskPalette::brandGreen;

std::string fixed(double value, int decimals) {
  return plainFixed(value, decimals);
}

// Goes through year, month and day instead of converting an instant, so the calendar date is
// carried over as it stands. No day gives no time, and the callers pass that on to the date
// formatter.
std::optional<DeskTime> timeOf(const std::optional<DeskDay>& day) {
  if (!day) return std::nullopt;
  const std::chrono::year_month_day ymd{*day};
  return DeskFormat::localDate(static_cast<int>(ymd.year()),
                               static_cast<int>(unsigned(ymd.month())),
                               static_cast<int>(unsigned(ymd.day())));
}

// A missing change and a change of exactly zero look the same: neutral.
Color changeColor(const DeskPalette& p, std::optional<double> v) {
  if (!v || *v == 0) return p.neutral;
  return *v > 0 ? p.gain : p.loss;
}

// The unfilled part of gauges and bars: based on white in the dark theme and on a near-black in
// the light one, so it shows against either surface.
Color trackColor(const DeskPalette& p) {
  return p.isDark ? Color{0xFFFFFF, 0x1F / 255.0} : Color{0x0F172A, 0x17 / 255.0};
}

Color faintColor(const DeskPalette& p) {
  return p.isDark ? Color{0xFFFFFF, 0x14 / 255.0} : Color{0x0F172A, 0x14 / 255.0};
}

Gtk::Widget* hairline(const DeskPalette& p, bool vertical = false) {
  return ui::divider({.color = faintColor(p), .vertical = vertical});
}

// Any tone other than up and down, caution and info included, gets the flat "minus" icon.
std::string toneIcon(DeskTone tone) {
  return tone == DeskTone::up ? "trending-up" : tone == DeskTone::down ? "trending-down" : "minus";
}

// ---- Rows, captions and pills ----

struct TechRow {
  // One line of a panel: the label on the left, then an optional note, then the value at the right
  // edge. Callers fill in the fields by name and call build at once.
  std::string label;
  std::string hint;
  std::optional<std::string> value;
  // Takes the place of the text when set; `value` and `valueColor` are then not looked at. The
  // MACD row uses it to put a small histogram beside its words.
  Gtk::Widget* valueChild = nullptr;
  std::optional<Color> valueColor;
  std::optional<std::string> note;
  std::optional<Color> noteColor;
  // The hairline is drawn above the row, so a row that opens a list without a head over it turns
  // this off, as "Open" does in the last candle panel.
  bool divider = true;

  Gtk::Widget* build() const {
    const DeskPalette& p = DeskPalette::of();
    Gtk::Widget* l = ui::text(label, DeskText::label(p).size(12.5), {.maxLines = 1});
    if (!hint.empty()) l = ui::tooltip(l, hint);
    // The label takes all the spare width, which pushes the note and the value to the right edge
    // and lets a long label give way before the figures do.
    Children items{ui::expanded(l)};
    if (note) {
      items.push_back(ui::text(*note,
                               DeskText::numberSmall(p, noteColor.value_or(p.textMuted)).size(11.5),
                               {.maxLines = 1}));
      items.push_back(ui::gap(8));
    }
    // A row with neither a child nor a text still prints "-", so a missing figure keeps its place.
    items.push_back(
        valueChild != nullptr
            ? valueChild
            : ui::text(value.value_or("-"), DeskText::number(p, valueColor), {.maxLines = 1}));
    Gtk::Widget* r =
        ui::box(ui::row(items, {.cross = ui::CrossAxis::center}), BoxStyle{.minHeight = 34});
    if (!divider) return r;
    return ui::column({hairline(p), r});
  }
};

Gtk::Widget* techCaption(const std::string& text) {
  return ui::text(text, DeskText::overline(DeskPalette::of()), {.maxLines = 1});
}

// The background is the text's own colour at low opacity, a little stronger in the dark theme, so
// one colour argument is enough for any pill.
Gtk::Widget* techPill(const std::string& label, Color color) {
  const DeskPalette& p = DeskPalette::of();
  return ui::box(
      ui::padding(ui::text(label, DeskText::caption(p).weight(600).color(color), {.maxLines = 1}),
                  Insets::symmetric(7, 2)),
      BoxStyle{.color = color.withOpacityFactor(p.isDark ? 0.16 : 0.10), .radius = 6});
}

Gtk::Widget* captionText(const std::string& text, std::optional<Color> color = std::nullopt) {
  const DeskPalette& p = DeskPalette::of();
  AppTextStyle style = DeskText::caption(p);
  if (color) style = style.color(*color);
  return ui::text(text, style, {.maxLines = 1});
}

// A head block 64 px high.
Gtk::Widget* head(Gtk::Widget* child) {
  // The trend, momentum, volume, odds and season panels all open with such a block; the shared
  // height makes their first rows start at the same level when the panels stand side by side.
  child->set_valign(Gtk::ALIGN_CENTER);
  child->set_hexpand(true);
  return ui::sized(child, -1, 64);
}

// Returns the panel's description, not a widget: the caller still has to call build() on it.
DeskPanel techPanel(const std::string& title, Gtk::Widget* body, Gtk::Widget* trailing = nullptr) {
  return DeskPanel{.title = title, .titleTrailing = trailing, .child = body, .expand = true};
}

// ---- Gauges and glyphs ----

void pill(const Cr& cr, double x, double y, double w, double h, double r, Color c,
          double opacity = 1) {
  // An empty or negative size draws nothing, so the bars can pass a fill of zero width without a
  // test of their own.
  if (w <= 0 || h <= 0) return;
  // The radius is held to half the shorter side. A fill 2 px wide asked for radius 3 gets 1, where
  // corners of 3 would overlap.
  paint::roundedRect(cr, x, y, w, h, std::min({r, w / 2, h / 2}));
  paint::setColor(cr, c, opacity);
  cr->fill();
}

// Cairo measures angles from the right and its y axis points down, so growing degrees turn
// clockwise on screen: 150 is the lower left, 270 the top and 390 the lower right. The gauges run
// between the first and the last of these, 240 degrees open at the bottom.
double rad(double degrees) {
  return degrees * M_PI / 180;
}

// A dial with a knob at `value`. It has two looks: with a `gradient` the whole arc is a colour
// sweep; without one a plain track is drawn and `segments` are laid over parts of it.
struct TechArcGauge {
  double size = 128;
  // A share of the arc from 0 to 1, not a percentage: callers divide a score or an RSI by 100
  // first.
  double value = 0;
  double strokeWidth = 10;
  std::vector<Color> gradient;
  // Start, end and colour, with both ends as shares of the arc. A segment from 0.0 to 0.3 covers
  // 150 to 222 degrees, since 240 * 0.3 is 72. Ignored when `gradient` is set.
  std::vector<std::tuple<double, double, Color>> segments;
  Color knobColor;
  // Centred over the dial; null leaves the middle empty.
  Gtk::Widget* child = nullptr;

  Gtk::Widget* build() const {
    const DeskPalette& p = DeskPalette::of();
    const double v = std::clamp(value, 0.0, 1.0);
    const Color track = trackColor(p);
    const Color ring = p.surface;
    // Gauges are built from temporaries, so the paint callback needs a whole copy; capturing
    // `this` would leave it pointing at an object that is gone by the first draw.
    auto g = *this;
    auto* area = ui::paint(
        [g, v, track, ring](const Cr& cr, double w, double h) {
          const double cx = w / 2, cy = h / 2;
          // Half the stroke lies outside the radius. At size 128 and stroke 10 the radius is 57,
          // so the arc's outer edge is at 62 of the 64 px available.
          const double r = (std::min(w, h) - g.strokeWidth) / 2 - 2;
          cr->set_line_width(g.strokeWidth);
          if (g.gradient.empty()) {
            cr->set_line_cap(Cairo::LINE_CAP_ROUND);
            cr->arc(cx, cy, r, rad(150), rad(390));
            paint::setColor(cr, track);
            cr->stroke();
            // The track has round ends but the segments have flat ones: a round cap would carry a
            // segment half a stroke past the share it stands for.
            cr->set_line_cap(Cairo::LINE_CAP_BUTT);
            for (const auto& [from, to, c] : g.segments) {
              cr->arc(cx, cy, r, rad(150 + 240 * from), rad(150 + 240 * to));
              paint::setColor(cr, c);
              cr->stroke();
            }
          } else {
            paintTechSweepArc(cr, cx, cy, r, g.strokeWidth, g.gradient);
          }
          // The knob sits on the centre line of the stroke, at the same radius the arc was drawn
          // with.
          const double a = rad(techArcAngle(g.value));
          const double kx = cx + r * std::cos(a), ky = cy + r * std::sin(a);
          auto dot = [&](double radius, Color c, double opacity) {
            cr->arc(kx, ky, radius, 0, 2 * M_PI);
            paint::setColor(cr, c, opacity);
            cr->fill();
          };
          // Three discs on one centre, largest first so that each leaves a rim of the one before:
          // a faint shadow, a ring in the surface colour that cuts the knob off from the arc, and
          // the knob. For a stroke of 10 the radii are 7.5, 7 and 4.5.
          dot(2.5 + g.strokeWidth / 2, Color::hex(0x000000), 0.18);
          dot(2 + g.strokeWidth / 2, ring, 1);
          dot(std::max(g.strokeWidth / 2 - 0.5, 0.5), g.knobColor, 1);
        },
        {.width = static_cast<int>(size), .height = static_cast<int>(size)});
    (void)v;
    return ui::sized(ui::stack({area, ui::center(child != nullptr ? child : ui::gap(0))}),
                     static_cast<int>(size), static_cast<int>(size));
  }
};

}  // namespace

// Cairo's linear and radial gradients cannot follow an arc, so the sweep is made of many short
// strokes of one colour each. The colours are spread evenly from 150 to 390 degrees. The context's
// line width, cap and source are put back at the end. It stands outside the unnamed namespace, so
// it can be called from other translation units.
void paintTechSweepArc(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy, double r,
                       double strokeWidth, const std::vector<Color>& colors) {
  // Without this, the colour lookup below would index an empty vector.
  if (colors.empty()) return;
  cr->save();
  cr->set_line_width(strokeWidth);
  // Short pieces, each in the colour of its place on the arc. Each runs a little into the next,
  // which is drawn over it: pieces that only met would leave a seam of half-covered pixels.
  const int steps = 96;
  const int n = static_cast<int>(colors.size());
  constexpr double kOverlapDegrees = 1.0;
  for (int i = 0; i < steps; ++i) {
    // Taken at the middle of the piece, so the first and last pieces are treated alike. With three
    // colours, piece 48 has t = 0.505 and `at` = 1.01: k is 1 and f about 0.01, practically the
    // middle colour.
    const double t = (i + 0.5) / steps;
    const double at = t * (n - 1);
    // Held to n - 2 so that k + 1 is still a colour. With a single colour k and f are both 0 and
    // the second lookup is held to the same entry, which paints the arc in one colour.
    const int k = std::clamp(static_cast<int>(at), 0, std::max(n - 2, 0));
    const double f = n > 1 ? at - k : 0;
    const Color a = colors[k];
    const Color b = colors[std::min(k + 1, n - 1)];
    cr->set_source_rgba((a.red() + (b.red() - a.red()) * f) / 255.0,
                        (a.green() + (b.green() - a.green()) * f) / 255.0,
                        (a.blue() + (b.blue() - a.blue()) * f) / 255.0, 1);
    const bool first = i == 0, last = i + 1 == steps;
    // Round ends at the arc's two ends only.
    cr->set_line_cap(first || last ? Cairo::LINE_CAP_ROUND : Cairo::LINE_CAP_BUTT);
    const double from = 150 + 240.0 * i / steps;
    // Each piece covers 2.5 degrees plus the overlap. The last has none, so the arc stops at 390
    // degrees and only its round cap goes beyond.
    const double to = 150 + 240.0 * (i + 1) / steps + (last ? 0 : kOverlapDegrees);
    // Keeps arc() from drawing a straight line from a current point left on the context to the
    // start of this piece.
    cr->begin_new_sub_path();
    cr->arc(cx, cy, r, rad(from), rad(to));
    cr->stroke();
  }
  cr->restore();
}

namespace {

// Splits a bar between bullish and bearish weight. The split is worked out while painting, because
// the width is known only then.
Gtk::Widget* techBalanceBar(double bull, double bear, double height = 6) {
  const DeskPalette& p = DeskPalette::of();
  const Color gain = p.gain, loss = p.loss, track = trackColor(p);
  return ui::paint(
      [=](const Cr& cr, double w, double h) {
        const TechBalanceParts parts = techBalanceParts(bull, bear, w);
        // With nothing to compare, the neutral track is shown instead of a split.
        if (parts.empty) {
          pill(cr, 0, 0, w, h, h / 2, track);
          return;
        }
        // Each part is a start and an end along the bar, hence the subtraction to get a width;
        // either part can be absent.
        if (parts.bull)
          pill(cr, parts.bull->first, 0, parts.bull->second - parts.bull->first, h, h / 2, gain);
        if (parts.bear)
          pill(cr, parts.bear->first, 0, parts.bear->second - parts.bear->first, h, h / 2, loss);
      },
      {.height = static_cast<int>(height)});
}

// A ratio on a scale from 0 to `max`, with a mark where the ratio is 1. The fill goes through
// techRatioFill, while the track covers the full width in any case.
Gtk::Widget* techRatioBar(double ratio, Color color, double max = 3) {
  const DeskPalette& p = DeskPalette::of();
  const Color track = trackColor(p), mark = p.textMuted;
  return ui::paint(
      [=](const Cr& cr, double w, double h) {
        const double y = (h - 6) / 2;
        pill(cr, 0, y, w, 6, 3, track);
        pill(cr, 0, y, w * techRatioFill(ratio, max), 6, 3, color);
        // The mark is 2 px wide and centred on 1x: on a bar 240 px wide with a scale to 3 it
        // covers 79 to 81. It uses the full 14 px of height and so stands out 4 px above and below
        // the 6 px bar.
        pill(cr, w / max - 1, 0, 2, h, 1, mark);
      },
      {.height = 14});
}

// A strip running from the loss colour to the gain colour with a thumb at `position`, which is a
// share from 0 to 1; the caller divides its percentage by 100.
Gtk::Widget* techRangeStrip(double position) {
  const DeskPalette& p = DeskPalette::of();
  const Color loss = p.loss, gain = p.gain, ring = p.surface, thumb = p.text;
  return ui::paint(
      [=](const Cr& cr, double w, double h) {
        auto grad = Cairo::LinearGradient::create(0, 0, w, 0);
        grad->add_color_stop_rgba(0, loss.red() / 255.0, loss.green() / 255.0, loss.blue() / 255.0,
                                  0.55);
        grad->add_color_stop_rgba(1, gain.red() / 255.0, gain.green() / 255.0, gain.blue() / 255.0,
                                  0.55);
        paint::roundedRect(cr, 0, h / 2 - 2, w, 4, 2);
        cr->set_source(grad);
        cr->fill();
        const double x = techRangeThumbX(position, w);
        // A slightly larger disc in the surface colour goes under the thumb, so that it reads as
        // cut out of the strip.
        cr->arc(x, h / 2, 6.5, 0, 2 * M_PI);
        paint::setColor(cr, ring);
        cr->fill();
        cr->arc(x, h / 2, 5, 0, 2 * M_PI);
        paint::setColor(cr, thumb);
        cr->fill();
      },
      {.height = 14});
}

// Drawn at a fixed 44 px whatever width it is given, so the bars of different rows can be compared
// by eye.
Gtk::Widget* techWeightBar(double weight, Color color) {
  const Color track = trackColor(DeskPalette::of());
  return ui::paint(
      [=](const Cr& cr, double, double) {
        pill(cr, 0, 0, 44, 4, 2, track);
        pill(cr, 0, 0, 44 * techWeightFill(weight), 4, 2, color);
      },
      {.width = 44, .height = 4});
}

// Only adds the dashes to the current path; the caller sets width and colour and strokes. The last
// dash is cut at x1: from 0 to 8 with dash 3 and step 6 it gives 0 to 3 and 6 to 8. `every` must
// be above zero, or the loop would not end.
void dashH(const Cr& cr, double x0, double x1, double y, double dash, double every) {
  for (double x = x0; x < x1; x += every) {
    cr->move_to(x, y);
    cr->line_to(std::min(x + dash, x1), y);
  }
}

// A sparkline with dashed guides at 30 and 70, a fading area below the line and a dot on the
// latest value. Values are placed by techMiniLineY, the same helper as the guides, so line and
// guides share one scale.
Gtk::Widget* techMiniLine(std::vector<double> values, Color color = kAccent, double height = 52) {
  const DeskPalette& p = DeskPalette::of();
  const Color guide = p.borderStrong, ring = p.surface;
  return ui::paint(
      [=](const Cr& cr, double w, double h) {
        // A line needs two points, and with one value the spacing below would divide by zero.
        if (values.size() < 2) return;
        cr->set_line_width(1);
        paint::setColor(cr, guide);
        for (double level : {30.0, 70.0}) dashH(cr, 0, w, techMiniLineY(level, h), 3, 6);
        cr->stroke();
        const double n = static_cast<double>(values.size());
        // Spreads the values over the width less 4 px, which leaves room for the dot at the right
        // end. Sixty values on 240 px stand 236 / 59 = 4 px apart.
        auto x = [&](std::size_t i) { return i * (w - 4) / (n - 1); };
        // The area is closed along the bottom edge: up from the first value's foot, along the
        // values, and down again at the last.
        cr->move_to(x(0), h);
        for (std::size_t i = 0; i < values.size(); ++i)
          cr->line_to(x(i), techMiniLineY(values[i], h));
        cr->line_to(x(values.size() - 1), h);
        cr->close_path();
        auto grad = Cairo::LinearGradient::create(0, 0, 0, h);
        grad->add_color_stop_rgba(0, color.red() / 255.0, color.green() / 255.0,
                                  color.blue() / 255.0, 0.16);
        grad->add_color_stop_rgba(1, color.red() / 255.0, color.green() / 255.0,
                                  color.blue() / 255.0, 0);
        cr->set_source(grad);
        cr->fill();
        // fill() has used up the path, so the line is traced again. It is left open this time;
        // stroking the closed shape would also draw its sides and its base.
        for (std::size_t i = 0; i < values.size(); ++i) {
          if (i == 0)
            cr->move_to(x(i), techMiniLineY(values[i], h));
          else
            cr->line_to(x(i), techMiniLineY(values[i], h));
        }
        cr->set_line_width(1.6);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        paint::setColor(cr, color);
        cr->stroke();
        const double lx = x(values.size() - 1), ly = techMiniLineY(values.back(), h);
        cr->arc(lx, ly, 3.6, 0, 2 * M_PI);
        paint::setColor(cr, ring);
        cr->fill();
        cr->arc(lx, ly, 2.6, 0, 2 * M_PI);
        paint::setColor(cr, color);
        cr->fill();
      },
      {.height = static_cast<int>(height)});
}

// Small bars up and down from a zero line, scaled to the largest value in either direction. The
// scale belongs to this set of values alone, so heights cannot be compared between two histograms.
Gtk::Widget* techMiniHistogram(std::vector<double> values, double height = 18, double width = 64) {
  const DeskPalette& p = DeskPalette::of();
  const Color gain = p.gain, loss = p.loss, zero = faintColor(p);
  return ui::paint(
      [=](const Cr& cr, double w, double h) {
        if (values.empty()) return;
        cr->set_line_width(1);
        cr->move_to(0, h / 2);
        cr->line_to(w, h / 2);
        paint::setColor(cr, zero);
        cr->stroke();
        double largest = 0;
        for (double v : values) largest = std::max(largest, std::fabs(v));
        // Values that are all zero leave just the zero line; going on would divide by zero.
        if (largest == 0) return;
        const double slot = w / values.size();
        // Bars take about two thirds of their slot, but at least 1 px: 28 values on 64 px give
        // slots of 2.3 px and bars of 1.5 px.
        const double bw = std::max(slot * 0.66, 1.0);
        for (std::size_t i = 0; i < values.size(); ++i) {
          const double v = values[i];
          // The largest value reaches 1 px short of the edge. At height 18 that is 8 px, a value
          // half as large gets 4, and a tiny one still gets 1 so that it does not vanish.
          const double len = std::max(std::fabs(v) / largest * (h / 2 - 1), 1.0);
          const double x = i * slot + (slot - bw) / 2;
          // The latest bar is solid and the older ones are faded, so the eye lands on today's
          // reading.
          const double opacity = i + 1 == values.size() ? 1 : 0.55;
          // Zero goes with the positive side and so shows as a 1 px bar above the line.
          if (v >= 0)
            pill(cr, x, h / 2 - len, bw, len, 1, gain, opacity);
          else
            pill(cr, x, h / 2, bw, len, 1, loss, opacity);
        }
      },
      {.width = static_cast<int>(width), .height = static_cast<int>(height)});
}

// Draws four swing points as a zigzag, with faint dashes joining the first to the third and the
// second to the fourth. The points are computed once for a glyph of fixed size, so the paint
// callback ignores the size it is given.
Gtk::Widget* techStructure(double lowOld, double highOld, double lowNew, double highNew,
                           Color color) {
  const DeskPalette& p = DeskPalette::of();
  const Color ring = p.surface, guide = faintColor(p);
  const auto pts = techStructurePoints(lowOld, highOld, lowNew, highNew);
  return ui::paint(
      [=](const Cr& cr, double, double) {
        cr->set_line_width(1);
        paint::setColor(cr, guide);
        for (auto [a, b] : {std::pair{0, 2}, std::pair{1, 3}}) {
          // The guide is cut into ten equal parts and the even ones are drawn, which gives five
          // dashes whatever its length.
          const double dx = (pts[b].first - pts[a].first) / 10,
                       dy = (pts[b].second - pts[a].second) / 10;
          for (int k = 0; k < 10; k += 2) {
            cr->move_to(pts[a].first + dx * k, pts[a].second + dy * k);
            cr->line_to(pts[a].first + dx * (k + 1), pts[a].second + dy * (k + 1));
          }
        }
        cr->stroke();
        cr->set_line_width(2);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        for (std::size_t i = 0; i < pts.size(); ++i) {
          if (i == 0)
            cr->move_to(pts[i].first, pts[i].second);
          else
            cr->line_to(pts[i].first, pts[i].second);
        }
        paint::setColor(cr, color);
        cr->stroke();
        // Dots come last so that their rings cover the corners of the line.
        for (const auto& [x, y] : pts) {
          cr->arc(x, y, 3.6, 0, 2 * M_PI);
          paint::setColor(cr, ring);
          cr->fill();
          cr->arc(x, y, 2.6, 0, 2 * M_PI);
          paint::setColor(cr, color);
          cr->fill();
        }
      },
      {.width = 104, .height = 52});
}

// One candle with its wick from high to low and its body between open and close. A close equal to
// the open counts as a gain.
Gtk::Widget* techCandleGlyph(double open, double high, double low, double close) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = open <= close ? p.gain : p.loss;
  return ui::paint(
      [=](const Cr& cr, double w, double) {
        // Asks whether this high and low give a usable scale at all. The calls below use the same
        // pair and take their results without asking again, so this check has to stay ahead of
        // them.
        const auto yh = techCandleY(high, high, low);
        if (!yh) return;
        const double cx = w / 2;
        cr->set_line_width(2);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->move_to(cx, *techCandleY(high, high, low));
        cr->line_to(cx, *techCandleY(low, high, low));
        paint::setColor(cr, c);
        cr->stroke();
        const double top = *techCandleY(std::max(open, close), high, low);
        const double bottom = *techCandleY(std::min(open, close), high, low);
        // At least 2 px high, so a candle that closed where it opened still shows its body as a
        // thin bar.
        pill(cr, cx - 9, top, 18, std::max(bottom - top, 2.0), 3, c);
      },
      {.width = 36, .height = 112});
}

// ---- Verdict ----

struct Tile {
  // One short reading in the verdict card: a caption, a coloured word, an optional line under it
  // and the text of its tooltip.
  std::string label, value;
  Color color;
  std::optional<std::string> note;
  std::string hint;
};

// Turns the summary's components into tiles, in a set order and only for those present; no summary
// gives no tiles. The first three share one rule, while volatility and bands choose their own
// words or colours.
std::vector<Tile> verdictTiles(const DeskPalette& p,
                               const std::optional<TechnicalSummary>& summary) {
  std::vector<Tile> tiles;
  if (!summary) return tiles;
  const auto components = summary->components();
  // A component that is not in the list comes back as "", which each use below takes as "leave the
  // tile out".
  auto component = [&](const std::string& key) -> std::string {
    for (const auto& [k, v] : components) {
      if (k == key) return v;
    }
    return "";
  };
  const std::tuple<const char*, const char*, const char*> words[] = {
      {"momentum", "Momentum", "RSI and MACD together"},
      {"trend", "Trend", "EMA stack and swing structure"},
      {"volume", "Volume", "Heavy volume on up or down days"}};
  for (const auto& [key, label, hint] : words) {
    // The same word gives both the tile's text and, through its tone, its colour.
    const std::string text = component(key);
    if (!text.empty()) {
      tiles.push_back(
          {label, deskSentence(text), deskToneColor(p, deskToneOf(text)), std::nullopt, hint});
    }
  }
  const std::string volatility = component("volatility");
  if (!volatility.empty()) {
    // The average range is only a footnote to volatility: a percentage of 2.34 reads "ATR 2.3%",
    // and without one the tile stands without a note.
    std::optional<std::string> note;
    if (summary->atr() && summary->atr()->atrPct())
      note = "ATR " + fixed(*summary->atr()->atrPct(), 1) + "%";
    tiles.push_back({"Volatility", deskSentence(volatility),
                     volatility == "high" || volatility == "elevated" ? p.warning : p.text, note,
                     "Average daily range as a share of price"});
  }
  const std::string bands = component("bands");
  if (!bands.empty()) {
    // Any word other than "squeeze" and "expansion" is shown as "Normal" in the plain text colour.
    tiles.push_back({"Bands",
                     bands == "squeeze"     ? "Squeeze"
                     : bands == "expansion" ? "Expanding"
                                            : "Normal",
                     bands == "squeeze"     ? p.info
                     : bands == "expansion" ? p.warning
                                            : p.text,
                     std::nullopt, "Bollinger band width"});
  }
  return tiles;
}

// Lays the tiles in one row with hairlines between them. `expand` gives each an equal share of the
// card's width; otherwise they take their natural widths, as the strip under the refresh button
// does.
Gtk::Widget* tileStrip(const std::vector<Tile>& tiles, bool expand) {
  const DeskPalette& p = DeskPalette::of();
  Children items;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Tile& t = tiles[i];
    if (i > 0) items.push_back(hairline(p, true));
    // A tile without a note prints a space in its place, so that it is as tall as its neighbours
    // and the captions line up. In the expanded strip the first tile drops its leading inset to
    // start flush with the rest of the card.
    Gtk::Widget* tile = ui::padding(
        ui::column({techCaption(t.label), ui::gap(4),
                    ui::text(t.value, DeskText::title(p).size(15).weight(600).color(t.color),
                             {.maxLines = 1}),
                    ui::gap(2),
                    ui::text(t.note.value_or(" "),
                             DeskText::caption(p).size(11).color(p.textMuted).tabularFigures(),
                             {.maxLines = 1})},
                   {.cross = ui::CrossAxis::start}),
        Insets::only(0, 16, 0, expand && i == 0 ? 0 : 16));
    tile = ui::tooltip(tile, t.hint);
    items.push_back(expand ? ui::expanded(tile) : tile);
  }
  return ui::named(ui::row(items), "desk-tech-tiles");
}

// The top card: score gauge, verdict in words, balance of signals, freshness and tiles. `width`
// only chooses between the wide and the stacked arrangement; nothing is measured against it, and
// the caller passes a figure for each case.
Gtk::Widget* deskVerdictCard(const StockSignals& s, std::function<void()> onRefresh, double width) {
  const DeskPalette& p = DeskPalette::of();
  const auto& summary = s.technicalSummary;
  const DeskTone tone = deskVerdictTone(summary);
  const Color c = deskToneColor(p, tone);
  const bool live = s.live && s.live->isLive();
  std::string fresh;
  // Live data is labelled with the time it was fetched, other data with the record's date. A time
  // that cannot be parsed leaves the label empty but the live state on.
  if (live) {
    const auto at = parseIsoMoment(s.live->fetchedAt());
    fresh = at ? DeskFormat::time(*at) : "";
  } else {
    fresh = DeskFormat::dataDate(s.asOfDate);
  }
  // The refresh target and the button in it share one callback, so both ways of asking for a
  // reload do the same.
  Gtk::Widget* cluster =
      ui::row({DeskFreshness{.live = live, .label = fresh}.build(), ui::gap(6),
               deskRefreshTarget(onRefresh, DeskIconButton{.icon = "refresh-cw",
                                                           .onPressed = onRefresh,
                                                           .tooltip = "Refresh",
                                                           .size = 32,
                                                           .iconSize = 17}
                                                .build())},
              {.cross = ui::CrossAxis::center});
  cluster->set_name("desk-tech-freshness");
  Children text;
  text.push_back(ui::text(
      summary ? deskVerdictLabel(summary) : "No score",
      DeskText::display(p).size(30).letterSpacing(-0.6).color(summary ? c : p.textSecondary),
      {.maxLines = 1}));
  if (summary) {
    const auto n = summary->contributingCount();
    text.push_back(ui::gap(4));
    text.push_back(ui::text(n == 1 ? "1 signal" : std::to_string(n) + " signals",
                            DeskText::label(p).size(13)));
    // A summary may hold only signals that lean neither way; the balance bar and its two counts
    // are then left out.
    if (summary->bullCount() + summary->bearCount() > 0) {
      text.push_back(ui::gap(10));
      // The bar is split by weight while the captions give counts, so the two can disagree: two
      // bullish signals of weight 1 against one bearish of weight 4 read "2 bullish" and "1
      // bearish" under a mostly bearish bar.
      text.push_back(ui::sized(
          ui::column({techBalanceBar(summary->bullWeight(), summary->bearWeight()), ui::gap(6),
                      ui::row({ui::text(std::to_string(summary->bullCount()) + " bullish",
                                        DeskText::caption(p).weight(600).color(p.gain)),
                               ui::spacer(),
                               ui::text(std::to_string(summary->bearCount()) + " bearish",
                                        DeskText::caption(p).weight(600).color(p.loss))})}),
          236, -1));
    }
  }
  Gtk::Widget* textColumn = ui::column(text, {.cross = ui::CrossAxis::start});
  Children identity;
  if (summary) {
    // Dividing by 100.0 keeps the fraction: a score of 73 puts the knob at 0.73 of the arc. The
    // knob takes the verdict's colour, not the colour of the sweep beneath it.
    identity.push_back(TechArcGauge{.size = 128,
                                    .value = summary->score() / 100.0,
                                    .strokeWidth = 10,
                                    .gradient = {p.loss, p.warning, p.gain},
                                    .knobColor = c,
                                    .child = ui::column({ui::text(std::to_string(summary->score()),
                                                                  DeskText::numberHero(p).size(34)),
                                                         captionText("of 100")},
                                                        {.cross = ui::CrossAxis::center})}
                           .build());
    identity.push_back(ui::gap(22));
  }
  identity.push_back(textColumn);
  const auto tiles = verdictTiles(p, summary);
  Gtk::Widget* body = nullptr;
  // Wide card: the identity on the left, a spacer, and the freshness cluster with the tiles
  // stacked at the right. The threshold is the same 940 that the tab uses when it works out its
  // layout key.
  if (width >= 940) {
    Children row{ui::row(identity, {.cross = ui::CrossAxis::center}), ui::spacer()};
    Children right{cluster};
    if (!tiles.empty()) {
      right.push_back(ui::gap(14));
      right.push_back(tileStrip(tiles, false));
    }
    Gtk::Widget* corner = ui::column(right, {.cross = ui::CrossAxis::end});
    row.push_back(corner);
    body = ui::row(row, {.cross = ui::CrossAxis::center});
    // The freshness cluster keeps to the card's top right corner, the tiles under it.
    corner->set_valign(Gtk::ALIGN_START);
  } else {
    // Short of width, the gauge and its texts are drawn smaller as a whole rather than cut.
    auto* fitted =
        Gtk::make_managed<DeskScaleDown>(ui::row(identity, {.cross = ui::CrossAxis::center}));
    fitted->set_name("desk-tech-identity");
    // The identity takes the width that the cluster leaves, so it is the gauge and its texts that
    // shrink while the refresh button keeps its size.
    Children col{ui::row({ui::expanded(fitted), cluster}, {.cross = ui::CrossAxis::start})};
    if (!tiles.empty()) {
      col.push_back(ui::gap(14));
      col.push_back(hairline(p));
      col.push_back(ui::gap(12));
      col.push_back(tileStrip(tiles, true));
    }
    body = ui::column(col);
  }
  // A faint wash of the verdict's colour from the top left, over the surface colour.
  BoxStyle look =
      Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}), Insets::symmetric(22, 18),
                    p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.6));
  // The wash ends in the same colour at zero opacity, so only its strength fades and the hue stays
  // the same along the way.
  look.gradient =
      Gradient{{c.withOpacityFactor(p.isDark ? 0.07 : 0.045), c.withOpacityFactor(0)}, 169};
  return ui::named(ui::box(body, look), "desk-tech-verdict");
}

// ---- Price chart with levels ----

class LevelsOverlay : public CandleChartOverlay {
 public:
  // A horizontal line with a tag at its right end. A price of zero or less means there is no such
  // level, and the line is skipped.
  struct Level {
    double price;
    std::string label;
    Color color;
  };
  explicit LevelsOverlay(std::vector<Level> levels) : levels_(std::move(levels)) {}

  // Applies the same filter as paintAbove, so the prices reported to the chart are those of the
  // lines it will draw. The two index arguments are ignored because the levels do not depend on
  // which bars are in view.
  std::vector<double> pinnedPrices(int, int) const override {
    std::vector<double> out;
    for (const auto& l : levels_) {
      if (l.price > 0) out.push_back(l.price);
    }
    return out;
  }

  void paintAbove(const Cr& cr, const CandleChartGeometry& g) const override {
    std::vector<Level> shown;
    for (const auto& l : levels_) {
      if (l.price > 0) shown.push_back(l);
    }
    if (shown.empty()) return;
    const double right = g.plotWidth;
    const double bottom = g.priceBottom;
    std::vector<double> ys;
    // Maps a price to a height with the top of the scale at y = 10 and the bottom at `bottom`. For
    // a scale of 100 to 200 and a bottom of 210, a price of 150 lands at 10 + 0.5 * 200 = 110. A
    // scale with no extent would divide by zero, so its lines go through the middle.
    for (const auto& l : shown) {
      ys.push_back(g.maxPrice == g.minPrice
                       ? (bottom + 10) / 2
                       : 10 + (1 - (l.price - g.minPrice) / (g.maxPrice - g.minPrice)) *
                                  (bottom - 10));
    }
    cr->save();
    cr->set_line_width(1.1);
    // All the lines are drawn before the first tag, so no line runs across a tag.
    for (std::size_t i = 0; i < shown.size(); ++i) {
      dashH(cr, 0, right, ys[i], 4, 7);
      paint::setColor(cr, shown[i].color, 0.85);
      cr->stroke();
    }
    // Tags take their heights from here while the lines stay at `ys`; a tag need not be centred on
    // its own line, and the shared colour tells which belongs to which.
    const auto centres = techTagCentres(ys, bottom);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      auto layout = Pango::Layout::create(cr);
      Pango::FontDescription font("Inter");
      // An absolute size is given in Pango units of a pixel, so the text does not grow with the
      // screen's font resolution and keeps fitting the 17 px tag.
      font.set_absolute_size(10.5 * PANGO_SCALE);
      font.set_weight(Pango::WEIGHT_SEMIBOLD);
      layout->set_font_description(font);
      layout->set_text(shown[i].label + "  " + DeskFormat::price(shown[i].price));
      int tw = 0, th = 0;
      layout->get_pixel_size(tw, th);
      // The text has 6 px on either side and the tag ends 4 px inside the plot. A text 80 px wide
      // in a plot of 600 gives a tag of 92 px from 504 to 596.
      const double w = tw + 12;
      const double x = right - 4 - w;
      pill(cr, x, centres[i] - 8.5, w, 17, 5, shown[i].color);
      cr->set_source_rgba(1, 1, 1, 1);
      // Pango draws from the top left corner of the layout, so half the text's height is taken off
      // to centre it in the tag.
      cr->move_to(x + 6, centres[i] - th / 2.0);
      paint::showLayout(cr, layout);
    }
    cr->restore();
  }

 private:
  std::vector<Level> levels_;
};

// The candles come from a provider of their own while the level lines come from the signals
// record. `height` is that of the whole grid cell.
Gtk::Widget* chartPanel(ui::BuildContext& ctx, const StockSignals& s, double height) {
  const DeskPalette& p = DeskPalette::of();
  std::vector<LevelsOverlay::Level> levels;
  for (const auto& l : deskChartLevels(s))
    levels.push_back({l.price, l.label, deskToneColor(p, l.tone)});
  const std::string symbol = s.symbol;
  // Leaves 60 px of the cell to the panel around the chart: a cell of 420 gives a chart of 360.
  const int bodyHeight = static_cast<int>(height) - 60;
  Gtk::Widget* body =
      ui::consumer(ctx, [symbol, levels, bodyHeight](ui::BuildContext& c) -> Gtk::Widget* {
        // Watching and retrying must use the same request, since it is the key that picks the
        // provider; hence one constant captured by the callback.
        const PriceChartRequest request{symbol, "1D", "3M"};
        const auto& value = c.watch(priceChartProvider(request));
        auto* container = &c.container();
        // An error replaces the chart only when there is nothing to show. If a refresh fails while
        // earlier prices are still held, those stay on screen.
        if (value.hasError() && !value.value()) {
          return DeskError{
              .onRetry = [container,
                          request] { container->notifier(priceChartProvider(request)).refresh(); },
              .compact = true}
              .build();
        }
        if (!value.value()) {
          return ui::padding(
              DeskSkeleton{.height = static_cast<double>(bodyHeight - 12), .radius = 8}.build(),
              Insets::only(8, 4, 4, 4));
        }
        CandleSeries series{.symbol = symbol, .label = "3M"};
        for (const OhlcPoint& pt : value.value()->points) {
          // Points lacking a price are dropped here, and the unchecked reads of open, high, low
          // and close below depend on it. A missing volume does not drop the point; it counts as
          // 0.
          if (!pt.complete()) continue;
          series.candles.push_back(
              Candle{.time = std::chrono::time_point_cast<std::chrono::milliseconds>(
                         std::chrono::sys_time<std::chrono::milliseconds>(pt.date)),
                     .open = *pt.open,
                     .high = *pt.high,
                     .low = *pt.low,
                     .close = *pt.close,
                     .volume = static_cast<double>(pt.volume.value_or(0)),
                     .isLive = pt.live});
        }
        if (series.candles.size() < 2) {
          return DeskEmpty{.icon = "chart-candlestick", .title = "No chart data", .compact = true}
              .build();
        }
        // The chart opens on all its candles but on no fewer than 12 bars: 60 candles give 60, 5
        // candles give 12. The count is also part of the key, so a series that has gained a candle
        // gets a different one.
        const int n = static_cast<int>(series.candles.size());
        return ui::named(
            CandleVolumeChart::create({.series = series,
                                       .intraday = false,
                                       .height = bodyHeight,
                                       .showControls = false,
                                       .initialBars = std::max(n, 12),
                                       .overlay = std::make_shared<LevelsOverlay>(levels),
                                       .key = "tech_chart_" + symbol + "_" + std::to_string(n)})
                ->widget(),
            "desk-tech-chart");
      });
  return DeskPanel{.title = "Price",
                   .titleTrailing = captionText("3M"),
                   .child = body,
                   .padding = Insets::only(0, 4, 8, 8),
                   .expand = true}
      .build();
}

// ---- Key levels ----

Color levelKindColor(const DeskPalette& p, DeskLevelKind kind) {
  // There is no default case, so a compiler's switch warning can point out a kind that is added
  // later; the return after the switch covers values outside the list.
  switch (kind) {
    case DeskLevelKind::support:
      return p.gain;
    case DeskLevelKind::resistance:
      return p.loss;
    case DeskLevelKind::pivot:
      return p.textMuted;
    case DeskLevelKind::fib:
      return p.info;
  }
  return p.textMuted;
}

// How far a level lies from the price, as a signed percentage of the price: 110 against 100 is
// +10, 95 is -5. A price of zero or less has no meaningful distance and would risk a division by
// zero.
std::optional<double> distancePct(double price, double ltp) {
  if (ltp <= 0) return std::nullopt;
  return (price - ltp) / ltp * 100;
}

// The levels a key levels body shows: the three nearest above the price and the three nearest at
// or below it. While they stay the same, a new price changes only the figures.
struct ShownLevels {
  // `above` runs from the farthest to the nearest and `below` from the nearest to the farthest,
  // the order of the rows on screen; the price stands between the two.
  std::vector<DeskLevel> above, below;
  // Compares the levels themselves and not the price, which is what lets a price change be told
  // from a change of rows.
  bool operator==(const ShownLevels&) const = default;
};

// Takes the last three of `above` and the first three of `below`, which are the ones next to the
// price. Of 120, 115, 110 and 105 above a price of 100, the 120 is dropped.
ShownLevels shownLevels(const DeskKeyLevels& v) {
  ShownLevels out;
  out.above.assign(v.above.size() > 3 ? v.above.end() - 3 : v.above.begin(), v.above.end());
  out.below.assign(v.below.begin(), v.below.size() > 3 ? v.below.begin() + 3 : v.below.end());
  return out;
}

// The distance to the nearest level on one side: the last entry going up, the first going down. An
// empty side reads "-".
std::string roomText(const std::vector<DeskLevel>& levels, bool up, double ltp) {
  if (levels.empty()) return "-";
  return DeskFormat::percent(distancePct((up ? levels.back() : levels.front()).price, ltp));
}

// The rooms, the nearest levels and the price between them, with the figures a new price changes.
class KeyLevelsBody : public Gtk::Box {
 public:
  explicit KeyLevelsBody(const DeskKeyLevels& v)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL), shown_(shownLevels(v)) {
    // The constructor builds the rows once and keeps pointers to the texts that depend on the
    // price; show then only has to write into them. `above` and `below` refer to the member copy,
    // so the rows match what later comparisons are made against.
    const DeskPalette& p = DeskPalette::of();
    const double ltp = v.price;
    const std::vector<DeskLevel>& above = shown_.above;
    const std::vector<DeskLevel>& below = shown_.below;
    // Also hands its figure back through the reference, which is how roomUp_ and roomDown_ get set
    // while the widgets are being built.
    auto room = [&](const std::string& label, bool up, Gtk::Widget*& figure) {
      const std::vector<DeskLevel>& side = up ? above : below;
      const DeskLevel* level = side.empty() ? nullptr : up ? &side.back() : &side.front();
      figure = ui::figureText(roomText(side, up, ltp), DeskText::numberLarge(p).size(19));
      return ui::column(
          {techCaption(label), ui::gap(4), figure, ui::gap(2),
           captionText(level ? level->label + " " + DeskFormat::price(level->price) : "None near")},
          {.cross = ui::CrossAxis::start});
    };
    Children col{
        ui::row({ui::expanded(room("Room up", true, roomUp_)), ui::gap(12), hairline(p, true),
                 ui::gap(12), ui::expanded(room("Room down", false, roomDown_))}),
        ui::gap(12)};
    auto levelRow = [&](const DeskLevel& l) {
      Children r{ui::box(ui::sized(ui::gap(0), 7, 7),
                         BoxStyle{.color = levelKindColor(p, l.kind), .radius = 3.5}),
                 ui::gap(8), ui::text(l.label, DeskText::body(p).size(12.5), {.maxLines = 1})};
      if (l.note) {
        r.push_back(ui::gap(6));
        r.push_back(captionText(*l.note));
      }
      r.push_back(ui::spacer());
      r.push_back(ui::text(DeskFormat::price(l.price), DeskText::number(p)));
      // The text sits in a box of fixed width, so it can change from "9.9%" to "10.1%" without
      // moving the price beside it. The LTP row has an empty box of the same 62 px to keep its
      // price in the same column.
      Gtk::Widget* distance =
          ui::placedText(DeskFormat::percent(distancePct(l.price, ltp), 1),
                         DeskText::numberSmall(p, p.textMuted), {.align = ui::TextAlign::end});
      // The order of these calls matters: rows are made from the top level down, first above and
      // then below, and show walks the lists in that same order.
      distances_.push_back(distance);
      r.push_back(ui::sized(distance, 62, -1));
      return ui::sized(ui::row(r, {.cross = ui::CrossAxis::center}), -1, 30);
    };
    for (const DeskLevel& l : above) col.push_back(levelRow(l));
    ltp_ = ui::named(ui::figureText(DeskFormat::price(ltp), DeskText::number(p).weight(700)),
                     "desk-tech-ltp");
    col.push_back(
        ui::padding(ui::box(ui::padding(ui::row({ui::icon("locate-fixed", 12, p.text), ui::gap(6),
                                                 ui::text("LTP", DeskText::title(p).size(12.5)),
                                                 ui::spacer(), ltp_, ui::sized(ui::gap(0), 62, -1)},
                                                {.cross = ui::CrossAxis::center}),
                                        Insets::symmetric(0, 8)),
                            BoxStyle{.color = trackColor(p), .radius = 8, .minHeight = 30}),
                    Insets::symmetric(0, 2)));
    for (const DeskLevel& l : below) col.push_back(levelRow(l));
    Gtk::Widget* content = ui::column(col);
    pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
    show_all();
  }

  // The figures at the new price, when the same levels are shown; false when others are.
  bool show(const DeskKeyLevels& v) {
    ShownLevels next = shownLevels(v);
    // Compared before anything is written, so a false return leaves the old figures untouched and
    // the caller can build a new body instead.
    if (!(next == shown_)) return false;
    live::setText(roomUp_, roomText(shown_.above, true, v.price));
    live::setText(roomDown_, roomText(shown_.below, false, v.price));
    live::setText(ltp_, DeskFormat::price(v.price));
    // One index runs on across both lists: with two levels above and three below, the first level
    // below is number 2. It stays in range because equal levels mean as many rows as the
    // constructor made.
    std::size_t i = 0;
    for (const auto* side : {&shown_.above, &shown_.below}) {
      for (const DeskLevel& l : *side) {
        live::setText(distances_[i++], DeskFormat::percent(distancePct(l.price, v.price), 1));
      }
    }
    return true;
  }

 private:
  ShownLevels shown_;
  // The texts that show rewrites. They are children of this box, set by the constructor and null
  // only until then.
  Gtk::Widget* roomUp_ = nullptr;
  Gtk::Widget* roomDown_ = nullptr;
  Gtk::Widget* ltp_ = nullptr;
  std::vector<Gtk::Widget*> distances_;  // the rows' distances from the price, top to bottom
};

// The levels are the record's; the price they are read against is today's live price, the one
// the page's header shows, so a push moves the LTP and the distances where they are.
// `held`: the panel shares a row of fixed height (the chart's) and may not grow it; its body
// scrolls where the levels are more than that height holds.
Gtk::Widget* levelsPanel(ui::BuildContext& ctx, const std::string& symbol, const StockSignals& s,
                         bool held) {
  const DeskPalette& p = DeskPalette::of();
  // The region has three parts: read the levels against the current price, build a body, and
  // update an existing body in place. The levels and the record's price are copied in, since the
  // region outlives this call.
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [symbol, levels = deskLevelsOf(s), recordPrice = s.ltp](ui::BuildContext& c) {
        const std::optional<StockModel>& live = c.watch(stockLiveRecordProvider(symbol));
        // Both prices are passed on: the live one may be absent, and the record's is then the one
        // there is to go by.
        return deskKeyLevels(levels, recordPrice, live ? std::optional(live->ltp) : std::nullopt);
      },
      [](const DeskKeyLevels& v) { return Gtk::make_managed<KeyLevelsBody>(v); },
      [](KeyLevelsBody& shown, const DeskKeyLevels& v) { return shown.show(v); });
  Children col{body};
  if (s.technicalSummary) {
    const auto week = s.technicalSummary->weekPosition();
    // The yearly range is left out altogether unless position, low and high are all known; half of
    // it would give a strip without ends. It comes from the record and does not follow live
    // prices.
    if (week && week->percentOfRange() && week->low() && week->high()) {
      col.push_back(ui::gap(12));
      col.push_back(ui::row({techCaption("52W range"), ui::spacer(),
                             ui::text(fixed(*week->percentOfRange(), 0) + "% of range",
                                      DeskText::numberSmall(p).size(11.5))}));
      col.push_back(ui::gap(6));
      // The position is a percentage and the strip wants a share, so 75 becomes 0.75.
      col.push_back(techRangeStrip(*week->percentOfRange() / 100));
      col.push_back(ui::gap(4));
      col.push_back(ui::row(
          {ui::text(DeskFormat::price(week->low()), DeskText::numberSmall(p, p.textMuted)),
           ui::spacer(),
           ui::text(DeskFormat::price(week->high()), DeskText::numberSmall(p, p.textMuted))}));
    }
  }
  Gtk::Widget* content = ui::column(col);
  if (held) content = ui::named(ui::scroll(content), "desk-tech-levels-scroll");
  return ui::named(techPanel("Key levels", content).build(), "desk-tech-levels");
}

// ---- Trend and momentum ----

Gtk::Widget* trendPanel(const StockSignals& s) {
  const DeskPalette& p = DeskPalette::of();
  const DeskTrendDirection d = deskTrendDirection(s);
  const Color c = deskToneColor(p, d.tone);
  const bool strong = s.strongTrend && s.strongTrend->isStrong();
  Children left{
      ui::row({ui::icon(d.tone == DeskTone::up     ? "trending-up"
                        : d.tone == DeskTone::down ? "trending-down"
                                                   : "move-right",
                        18, c),
               ui::gap(8), ui::text(d.text, DeskText::h1(p).size(22).color(c), {.maxLines = 1})},
              {.cross = ui::CrossAxis::center})};
  if (strong) {
    left.push_back(ui::gap(4));
    left.push_back(techPill("Strong trend", c));
  }
  Children headRow{ui::expanded(ui::column(left, {.cross = ui::CrossAxis::start}))};
  // The structure glyph needs all four swing prices; one that is zero or less leaves it out, as it
  // would distort the drawing.
  if (s.trend && s.trend->lowOld() > 0 && s.trend->highOld() > 0 && s.trend->lowNew() > 0 &&
      s.trend->highNew() > 0) {
    headRow.push_back(techStructure(s.trend->lowOld(), s.trend->highOld(), s.trend->lowNew(),
                                    s.trend->highNew(), c));
  }
  Children col{head(ui::row(headRow, {.cross = ui::CrossAxis::center}))};
  if (s.strongTrend) {
    // The run's direction is read from the raw record. Any value other than "strongUp" takes the
    // counts of falling highs and lows, and the counts are shown only when the trend is strong.
    const bool up = asString(member(s.strongTrend->raw, "trend")) == "strongUp";
    std::optional<std::string> note;
    if (strong) {
      note = std::to_string(up ? s.strongTrend->risingHighs() : s.strongTrend->fallingHighs()) +
             " highs, " +
             std::to_string(up ? s.strongTrend->risingLows() : s.strongTrend->fallingLows()) +
             " lows";
    }
    col.push_back(TechRow{.label = "Strength",
                          .hint = "Run of rising or falling swing highs and lows",
                          .value = strong ? "Strong" : "Normal",
                          .valueColor = strong ? c : p.text,
                          .note = note}
                      .build());
  }
  if (s.trend && !s.trend->highSeq().empty()) {
    // "HH" is the one value read as higher; any other text that is not empty reads "Lower". The
    // lows below follow the same pattern with "HL".
    const bool hh = s.trend->highSeq() == "HH";
    col.push_back(TechRow{.label = "Highs",
                          .hint = "Latest swing high against the one before",
                          .value = hh ? "Higher" : "Lower",
                          .valueColor = hh ? p.gain : p.loss,
                          .note = DeskFormat::percent(s.trend->highMovePct(), 1)}
                      .build());
  }
  if (s.trend && !s.trend->lowSeq().empty()) {
    const bool hl = s.trend->lowSeq() == "HL";
    col.push_back(TechRow{.label = "Lows",
                          .hint = "Latest swing low against the one before",
                          .value = hl ? "Higher" : "Lower",
                          .valueColor = hl ? p.gain : p.loss,
                          .note = DeskFormat::percent(s.trend->lowMovePct(), 1)}
                      .build());
  }
  if (s.channel) {
    // A slope of exactly zero counts as falling.
    const bool rising = s.channel->slopePerBar() > 0;
    col.push_back(
        TechRow{.label = "Channel",
                .hint = "Where price sits in its channel, 0% at the floor",
                .value = rising ? "Rising" : "Falling",
                .valueColor = rising ? p.gain : p.loss,
                .note = fixed(std::clamp(s.channel->positionPct(), 0.0, 100.0), 0) + "% up"}
            .build());
  }
  if (s.consolidation && s.consolidation->consolidating()) {
    col.push_back(TechRow{.label = "Range",
                          .hint = "Sideways box price has held",
                          .value = DeskFormat::price(s.consolidation->lowerRange()) + " to " +
                                   DeskFormat::price(s.consolidation->upperRange())}
                      .build());
  }
  return ui::named(techPanel("Trend", ui::column(col)).build(), "desk-tech-trend");
}

// The last `n` entries in their original order, or the whole list when it is no longer than that.
// For 100 values and n = 60 these are entries 40 to 99.
template <typename T>
std::vector<T> tail(const std::vector<T>& list, std::size_t n) {
  if (list.size() <= n) return list;
  return std::vector<T>(list.end() - static_cast<std::ptrdiff_t>(n), list.end());
}

// RSI, MACD, moving averages and Bollinger bands, each shown only when the record has it. The RSI
// forms the head of the panel and the others follow as rows.
Gtk::Widget* momentumPanel(const StockSignals& s) {
  const DeskPalette& p = DeskPalette::of();
  const std::optional<RsiRead> rsi = deskRsi(s);
  // The "Live" pill asks for more than a live record: the live part must carry an RSI with a
  // number in it, as the pill speaks for the gauge.
  const bool liveRsi = rsi && s.live && s.live->isLive() && s.live->rsi() &&
                       asDouble(member(s.live->rsi()->raw, "value"));
  Children col;
  if (rsi) {
    const auto v = rsi->value();
    const DeskTone tone = deskRsiHeroTone(v);
    // A neutral reading is printed in the plain text colour so that it stays easy to read, while
    // the knob keeps the quieter neutral tone.
    const Color valueColor = tone == DeskTone::neutral ? p.text : deskToneColor(p, tone);
    const Color knob = deskToneColor(p, tone);
    // The period is taken from the record's own RSI first, then from the reading shown, and is 14
    // when neither names one.
    const auto period =
        (s.rsi ? s.rsi->period() : std::nullopt).value_or(rsi->period().value_or(14));
    Children side{techCaption("RSI " + std::to_string(period)), ui::gap(2),
                  ui::text(deskRsiZone(*rsi), DeskText::title(p).size(15).color(valueColor),
                           {.maxLines = 1})};
    const auto change = rsi->rsiChange();
    // There is room for one extra line. A change today wins over a divergence, and a change of
    // exactly zero counts as none, which lets the divergence through.
    if (change && *change != 0) {
      side.push_back(ui::text(DeskFormat::signedValue(change, 1) + " today",
                              DeskText::numberSmall(p, *change > 0 ? p.gain : p.loss).size(11)));
    } else if (rsi->hasDivergence()) {
      const std::string label = rsi->divergenceLabel();
      side.push_back(
          captionText(deskSentence(label.empty() ? rsi->divergence() : label), p.warning));
    }
    // Without a value the knob rests at 50, the middle of the dial, and the text reads "-". The
    // tinted ends cover RSI 0 to 30 and 70 to 100, low in the gain colour and high in the loss
    // colour.
    Children heroRow{
        TechArcGauge{.size = 64,
                     .value = v.value_or(50) / 100,
                     .strokeWidth = 6,
                     .segments = {{0.0, 0.3, p.gain.withOpacityFactor(0.55)},
                                  {0.7, 1.0, p.loss.withOpacityFactor(0.55)}},
                     .knobColor = knob,
                     .child = ui::text(v ? fixed(*v, 1) : "-",
                                       DeskText::number(p, valueColor).size(14.5).weight(700))}
            .build(),
        ui::gap(12), ui::column(side, {.cross = ui::CrossAxis::start}), ui::gap(12)};
    // Fewer than five values are too short a line to read, so a spacer takes the space instead. Of
    // a longer series the last 60 are drawn, and the tooltip gives the number actually used.
    if (s.series && s.series->rsi().size() >= 5) {
      const auto values = tail(s.series->rsi(), 60);
      heroRow.push_back(ui::expanded(ui::tooltip(
          techMiniLine(values), "RSI, last " + std::to_string(values.size()) + " sessions")));
    } else {
      heroRow.push_back(ui::spacer());
    }
    col.push_back(head(ui::row(heroRow, {.cross = ui::CrossAxis::center})));
  }
  if (s.macd) {
    const std::string crossover = asString(member(s.macd->raw, "crossover"));
    const double histogram = s.macd->histogram().value_or(0);
    // A named crossover decides by its tone. Without one the histogram's sign does, and a
    // histogram that is zero or missing reads "Below signal".
    const bool bullish = crossover.empty() ? histogram > 0 : deskToneOf(crossover) == DeskTone::up;
    Children value;
    if (s.series && s.series->macdHistogram().size() >= 5) {
      value.push_back(techMiniHistogram(tail(s.series->macdHistogram(), 28)));
      value.push_back(ui::gap(8));
    }
    value.push_back(ui::text(crossover.empty()
                                 ? (bullish ? "Above signal" : "Below signal")
                                 : (bullish ? "Bullish crossover" : "Bearish crossover"),
                             DeskText::number(p, bullish ? p.gain : p.loss)));
    col.push_back(TechRow{.label = "MACD",
                          .hint = "MACD line against its signal line",
                          .valueChild = ui::row(value, {.cross = ui::CrossAxis::center})}
                      .build());
    std::optional<std::string> note;
    if (s.macd->macd()) note = DeskFormat::signedValue(s.macd->macd(), 2);
    col.push_back(TechRow{.label = "Zero line",
                          .hint = "MACD above or below zero",
                          .value = s.macd->aboveZero() ? "Above" : "Below",
                          .valueColor = s.macd->aboveZero() ? p.gain : p.loss,
                          .note = note}
                      .build());
  }
  if (s.ema) {
    const EmaRead& e = *s.ema;
    const DeskTone tone = deskToneOf(e.direction());
    std::optional<std::string> gap;
    // Shown without a sign, because the value beside it already says which way the averages are
    // stacked: -1.26 reads "1.3% gap".
    if (e.gapPct()) gap = fixed(std::fabs(*e.gapPct()), 1) + "% gap";
    col.push_back(TechRow{.label = deskEmaName(e),
                          .hint = "Fast average against the slow one",
                          .value = tone == DeskTone::up     ? "Bullish stack"
                                   : tone == DeskTone::down ? "Bearish stack"
                                                            : "Flat",
                          .valueColor = deskToneColor(p, tone),
                          .note = gap}
                      .build());
    // With the price between the two averages, the one it is above is named by its period, or by
    // "fast" or "slow" when the period is unknown. The colour stays plain in that case, as the
    // reading is mixed.
    std::string vs;
    Color vsColor = p.text;
    if (e.priceAboveFast() && e.priceAboveSlow()) {
      vs = "Above both";
      vsColor = p.gain;
    } else if (!e.priceAboveFast() && !e.priceAboveSlow()) {
      vs = "Below both";
      vsColor = p.loss;
    } else if (e.priceAboveFast()) {
      vs = "Above " + (e.fast() ? std::to_string(*e.fast()) : std::string("fast"));
    } else {
      vs = "Above " + (e.slow() ? std::to_string(*e.slow()) : std::string("slow"));
    }
    col.push_back(TechRow{.label = "Price vs EMA", .value = vs, .valueColor = vsColor}.build());
    if (!e.cross().empty()) {
      // The search ignores case and looks for "golden" alone; any other cross is shown as a death
      // cross.
      const bool golden = asciiLower(e.cross()).find("golden") != std::string::npos;
      const auto day = deskIso(e.crossDate());
      std::optional<std::string> note;
      if (day) note = DeskFormat::date(timeOf(day));
      col.push_back(TechRow{.label = "Last cross",
                            .value = golden ? "Golden cross" : "Death cross",
                            .valueColor = golden ? p.gain : p.loss,
                            .note = note}
                        .build());
    }
  }
  const auto b = deskBollinger(s);
  if (b && b->percentB()) {
    // %B is a share of the band's width, so 0.85 prints as 85%. It can go past the bands: 1 and
    // above takes the loss colour, 0 and below the gain colour.
    const double pb = *b->percentB();
    std::optional<std::string> note;
    std::optional<Color> noteColor;
    // A squeeze is named ahead of a breakout and is the only note with a colour of its own; the
    // others fall back to the row's muted text.
    if (b->squeeze()) {
      note = "Squeeze";
      noteColor = p.info;
    } else if (b->breakoutUp()) {
      note = "Above band";
    } else if (b->breakoutDown()) {
      note = "Below band";
    }
    col.push_back(TechRow{.label = "Bollinger %B",
                          .hint = "0% at the lower band, 100% at the upper band",
                          .value = fixed(100 * pb, 0) + "%",
                          .valueColor = pb >= 1   ? p.loss
                                        : pb <= 0 ? p.gain
                                                  : p.text,
                          .note = note,
                          .noteColor = noteColor}
                      .build());
  }
  return ui::named(
      techPanel("Momentum", ui::column(col), liveRsi ? techPill("Live", p.gain) : nullptr).build(),
      "desk-tech-momentum");
}

// ---- Volume ----

Gtk::Widget* volumePanel(const StockSignals& s) {
  const DeskPalette& p = DeskPalette::of();
  // An unknown ratio counts as 0, so the head still prints "0.00x" with an unfilled bar.
  const double r = deskVolumeRatio(s).value_or(0);
  const bool spike = s.volume && s.volume->isSpike();
  const std::string w = deskVolumeWord(s);
  const DeskTone tone = deskToneOf(w);
  // A spike outranks everything. After that the number takes the colour of the reading only from
  // 1.5 times the average and only if the reading leans some way, so ordinary volume stays plain.
  const Color ratioColor = spike                                   ? p.warning
                           : r >= 1.5 && tone != DeskTone::neutral ? deskToneColor(p, tone)
                                                                   : p.text;
  // The bar differs from the number in one point: it shows the tone at any ratio and the accent
  // colour when there is none, so that it never disappears into plain text colour.
  const Color barColor = spike                       ? p.warning
                         : tone == DeskTone::neutral ? kAccent
                                                     : deskToneColor(p, tone);
  // Without this part of the record an empty object is used, so the lookups below find nothing and
  // count as 0.
  const nlohmann::json pva = s.pva ? s.pva->raw : nlohmann::json::object();
  auto pvaNum = [&](const char* key) { return asDouble(member(pva, key)).value_or(0); };
  // The volume record is preferred, and the price and volume reading fills in when its figure is
  // missing or zero. The average is chosen the same way but separately, so the two can come from
  // different places.
  const double volume = s.volume && s.volume->volume() > 0 ? s.volume->volume() : pvaNum("volume");
  const double average =
      s.volume && s.volume->avgVolume() > 0 ? s.volume->avgVolume() : pvaNum("avgVolume");
  const std::string bucket = s.pva ? s.pva->bucket() : "";
  Children col{head(ui::column(
      {ui::row({ui::text(fixed(r, 2) + "x", DeskText::numberLarge(p, ratioColor).size(26)),
                ui::gap(6), captionText("of avg volume")},
               {.cross = ui::CrossAxis::end}),
       ui::gap(6), ui::tooltip(techRatioBar(r, barColor), "Scale to 3x, the mark is 1x")}))};
  if (volume > 0)
    col.push_back(TechRow{.label = "Vol", .value = DeskFormat::compact(volume)}.build());
  if (average > 0) {
    col.push_back(TechRow{
        .label = "Avg vol", .hint = "Average daily volume", .value = DeskFormat::compact(average)}
                      .build());
  }
  col.push_back(TechRow{.label = "Read",
                        .hint = "Heavy volume on an up day is accumulation",
                        .value = deskSentence(w),
                        .valueColor = tone == DeskTone::neutral ? p.text : deskToneColor(p, tone)}
                    .build());
  if (!bucket.empty()) {
    // Only the sign of the direction matters here: positive is a gain, negative a loss and zero
    // plain.
    const int dir = pvaDirection(bucket);
    col.push_back(TechRow{.label = "Price and volume",
                          .value = pvaBucketLabel(bucket),
                          .valueColor = dir > 0   ? p.gain
                                        : dir < 0 ? p.loss
                                                  : p.text}
                      .build());
  }
  if (pvaNum("turnover") > 0) {
    col.push_back(
        TechRow{.label = "Turnover", .value = DeskFormat::rupees(pvaNum("turnover"))}.build());
  }
  return ui::named(
      techPanel("Volume", ui::column(col), spike ? techPill("Spike", p.warning) : nullptr).build(),
      "desk-tech-volume");
}

// ---- Signals and votes ----

// The signals' prices are the record's; the "Vs LTP" cells read them against today's live price,
// the one the page's header shows, and a push changes those cells' text where they are.
Gtk::Widget* signalsPanel(ui::BuildContext& ctx, const std::string& symbol, const StockSignals& s) {
  const DeskPalette& p = DeskPalette::of();
  // Each cell is a small region of its own that watches the live record, so a push changes these
  // texts and leaves the rest of the table alone. The helper refers to the local context and is
  // used only while the panel is being built; what the region keeps is copied.
  auto vsLtp = [&](std::optional<double> price) -> Gtk::Widget* {
    return ui::viewRegion(
        ctx,
        [symbol, recordPrice = s.ltp, price](ui::BuildContext& c) {
          const std::optional<StockModel>& live = c.watch(stockLiveRecordProvider(symbol));
          // A live price of zero or less is not used; the record's price is used then, as it is
          // when there is no live record.
          const double ltp = live && live->ltp > 0 ? live->ltp : recordPrice;
          return DeskFormat::percent(deskVsLtp(ltp, price), 1);
        },
        // A figure placed in its fixed cell: a new text only redraws it, where a label's would
        // have the whole window measured again.
        [style = DeskText::numberSmall(p)](const std::string& text) {
          return ui::placedText(text, style, {.align = ui::TextAlign::end});
        },
        [](Gtk::Widget& shown, const std::string& text) { live::setText(&shown, text); });
  };
  const auto rows = deskSignalRows(s);
  Gtk::Widget* body = nullptr;
  if (rows.empty()) {
    body = ui::padding(DeskEmpty{.icon = "radar", .title = "0 signals", .compact = true}.build(),
                       Insets::symmetric(0, 18));
  } else {
    // The header and the rows go through the same helper. Its fixed widths for date, type, price
    // and distance are what line the columns up, and the signal's name takes the remaining space.
    auto cells = [&](Gtk::Widget* date, Gtk::Widget* signal, Gtk::Widget* type, Gtk::Widget* price,
                     Gtk::Widget* vs) {
      return ui::row({ui::sized(date, 76, -1), ui::expanded(signal), ui::sized(type, 92, -1),
                      ui::sized(price, 88, -1), ui::sized(vs, 76, -1)},
                     {.cross = ui::CrossAxis::center});
    };
    auto caption = [&](const std::string& t, bool end = false) {
      return ui::text(t, DeskText::overline(p),
                      {.maxLines = 1, .align = end ? ui::TextAlign::end : ui::TextAlign::start});
    };
    Children col{ui::sized(cells(caption("Date"), caption("Signal"), caption("Type"),
                                 caption("Price", true), caption("Vs LTP", true)),
                           -1, 28)};
    // At most eight rows are listed, while the count in the panel's title is the full number:
    // twelve signals show "12" over eight rows.
    for (std::size_t i = 0; i < rows.size() && i < 8; ++i) {
      const DeskSignalRow& r = rows[i];
      const Color tc = deskToneColor(p, r.tone);
      col.push_back(hairline(p));
      col.push_back(ui::sized(
          cells(
              ui::text(DeskFormat::date(timeOf(r.date)), DeskText::numberSmall(p), {.maxLines = 1}),
              ui::row({ui::icon(toneIcon(r.tone), 14, tc), ui::gap(6),
                       ui::text(r.label, DeskText::title(p).size(13).weight(500), {.maxLines = 1})},
                      {.cross = ui::CrossAxis::center}),
              ui::text(r.type, DeskText::label(p), {.maxLines = 1}),
              ui::text(DeskFormat::price(r.price), DeskText::number(p),
                       {.align = ui::TextAlign::end}),
              vsLtp(r.price)),
          -1, 36));
    }
    body = ui::column(col);
  }
  Gtk::Widget* count = rows.empty() ? nullptr : captionText(std::to_string(rows.size()));
  return ui::named(techPanel("Signals", body, count).build(), "desk-tech-signals");
}

Gtk::Widget* votesPanel(const TechnicalSummary& summary) {
  const DeskPalette& p = DeskPalette::of();
  auto votes = summary.signals();
  // Sorts its own copy with the heaviest first, so the cut at eight rows below drops the lightest.
  // Votes of equal weight keep the order of the summary.
  std::stable_sort(votes.begin(), votes.end(), [](const SummarySignal& a, const SummarySignal& b) {
    return a.weight() > b.weight();
  });
  Children col;
  for (std::size_t i = 0; i < votes.size() && i < 8; ++i) {
    const DeskTone tone = deskToneOf(votes[i].lean());
    const Color c = deskToneColor(p, tone);
    if (i > 0) col.push_back(hairline(p));
    col.push_back(
        ui::sized(ui::row({ui::icon(toneIcon(tone), 13, c), ui::gap(8),
                           ui::expanded(ui::text(deskClean(votes[i].label()),
                                                 DeskText::body(p).size(12.5), {.maxLines = 1})),
                           ui::gap(8),
                           ui::tooltip(techWeightBar(votes[i].weight(), c),
                                       "Weight " + fixed(votes[i].weight(), 1))},
                          {.cross = ui::CrossAxis::center}),
                  -1, 36));
  }
  return ui::named(techPanel("Score breakdown", ui::column(col)).build(), "desk-tech-votes");
}

// ---- Last candle, odds, season ----

Gtk::Widget* candlePanel(const LastCandle& candle) {
  const DeskPalette& p = DeskPalette::of();
  // All four prices are read unchecked: the caller must pass a candle that has them.
  const double o = *candle.open(), h = *candle.high(), l = *candle.low(), c = *candle.close();
  const auto change = candle.changePct();
  std::optional<std::string> note;
  if (change) note = DeskFormat::percent(change, 2);
  Children rows{TechRow{.label = "Open", .value = DeskFormat::price(o), .divider = false}.build(),
                TechRow{.label = "High", .value = DeskFormat::price(h)}.build(),
                TechRow{.label = "Low", .value = DeskFormat::price(l)}.build(),
                TechRow{.label = "Close",
                        .value = DeskFormat::price(c),
                        .note = note,
                        .noteColor = changeColor(p, change)}
                    .build()};
  Children col{ui::row({techCandleGlyph(o, h, l, c), ui::gap(16), ui::expanded(ui::column(rows))},
                       {.cross = ui::CrossAxis::center})};
  Children pills;
  for (const std::string& name : candle.patterns()) {
    // Blank names are skipped before the limit is tested, so they do not use up one of the three
    // places.
    if (name.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    if (pills.size() == 3) break;
    pills.push_back(techPill(deskSentence(name), p.textSecondary));
  }
  if (!pills.empty()) {
    col.push_back(ui::gap(10));
    col.push_back(ui::wrap(pills, {.spacing = 6, .runSpacing = 6}));
  }
  const auto day = deskIso(candle.date());
  Gtk::Widget* trailing = day ? captionText(DeskFormat::date(timeOf(day))) : nullptr;
  return ui::named(techPanel("Last candle", ui::column(col), trailing).build(), "desk-tech-candle");
}

Gtk::Widget* oddsPanel(const CandlePredict& predict) {
  const DeskPalette& p = DeskPalette::of();
  // This check also covers the unchecked read of the probability below; without a figure the panel
  // stays in the grid with a short notice.
  if (predict.insufficient() || !predict.headlineProbPct()) {
    return ui::named(
        techPanel(
            "Next session",
            ui::padding(DeskEmpty{.icon = "history", .title = "Not enough history", .compact = true}
                            .build(),
                        Insets::symmetric(0, 18)))
            .build(),
        "desk-tech-odds");
  }
  const bool up = predict.isUp();
  // When the margin of error takes in an even chance the direction is not settled, so the figure
  // is shown without the gain or loss colour.
  const Color headColor = predict.ciCrossesCoinFlip() ? p.text : up ? p.gain : p.loss;
  Children line{
      ui::text(std::string(up ? "Up " : "Down ") + fixed(*predict.headlineProbPct(), 0) + "%",
               DeskText::numberLarge(p, headColor).size(26))};
  // The margin is optional and printed smaller beside the figure, as in "Up 58%" followed by "±
  // 6".
  if (predict.ciHalfWidthPct()) {
    line.push_back(ui::gap(6));
    line.push_back(ui::text("\u00b1 " + fixed(*predict.ciHalfWidthPct(), 0),
                            DeskText::numberSmall(p, p.textMuted)));
  }
  Children headCol{ui::tooltip(ui::row(line, {.cross = ui::CrossAxis::end}),
                               "Share of similar past setups that closed this way")};
  if (predict.setup() && !predict.setup()->phrase().empty()) {
    headCol.push_back(captionText(deskClean(predict.setup()->phrase())));
  }
  Children col{head(ui::column(headCol, {.cross = ui::CrossAxis::start}))};
  if (predict.baseRatePct()) {
    col.push_back(TechRow{.label = "Base rate",
                          .hint = "How often this stock closes up on any day",
                          .value = fixed(*predict.baseRatePct(), 0) + "%"}
                      .build());
  }
  if (predict.edgePct()) {
    col.push_back(TechRow{.label = "Edge",
                          .value = DeskFormat::signedValue(predict.edgePct(), 1) + " pts",
                          .valueColor = changeColor(p, predict.edgePct())}
                      .build());
  }
  if (predict.targetClose()) {
    std::optional<std::string> note;
    if (predict.targetChangePct()) note = DeskFormat::percent(predict.targetChangePct(), 2);
    col.push_back(TechRow{.label = "Target close",
                          .value = DeskFormat::price(predict.targetClose()),
                          .note = note,
                          .noteColor = changeColor(p, predict.targetChangePct())}
                      .build());
  }
  // A sample of zero is left out, and the trust word goes with it, since it says how far that
  // sample can be relied on.
  if (predict.sampleSize() > 0) {
    std::optional<std::string> note;
    if (!predict.trust().empty()) note = deskSentence(predict.trust()) + " trust";
    col.push_back(TechRow{
        .label = "Sample", .value = std::to_string(predict.sampleSize()) + " setups", .note = note}
                      .build());
  }
  return ui::named(techPanel("Next session", ui::column(col)).build(), "desk-tech-odds");
}

// The current month's record over past years. The brief must hold a current month, which is read
// without a check. `onOpen` becomes the action of the panel's "Open" link.
Gtk::Widget* seasonPanel(const SeasonalityBrief& brief, std::function<void()> onOpen) {
  const DeskPalette& p = DeskPalette::of();
  const SeasonalMonth month = *brief.currentMonth();
  const SeasonalReliability reliability = month.reliability();
  // Weak or insufficient history takes the colour off the headline, and the "Reliability" row is
  // muted as well, so that a thin sample does not look like a strong signal.
  const bool weak =
      reliability == SeasonalReliability::weak || reliability == SeasonalReliability::insufficient;
  const auto headline = month.headlinePct();
  Children headCol{ui::row(
      {ui::text(DeskFormat::percent(headline, 1),
                DeskText::numberLarge(p, weak ? p.text : changeColor(p, headline)).size(26)),
       ui::gap(6), captionText(month.headlineIsMedian() ? "median" : "avg")},
      {.cross = ui::CrossAxis::end})};
  // When the figures are those of the sector and not the stock's own, the caption says so under
  // the headline.
  if (brief.substituted() && !brief.sector().empty()) {
    headCol.push_back(captionText(deskSentence(brief.sector()) + " sector"));
  }
  Children col{head(ui::column(headCol, {.cross = ui::CrossAxis::start}))};
  if (month.hitRatePct()) {
    std::optional<std::string> note;
    if (month.years() >= 1) note = "of " + std::to_string(month.years());
    col.push_back(
        TechRow{.label = "Green years", .value = fixed(*month.hitRatePct(), 0) + "%", .note = note}
            .build());
  }
  // Both rows are coloured by their own sign, not by their label: a worst year that still gained
  // is shown as a gain.
  for (const auto& [v, label] :
       {std::pair{month.bestPct(), "Best"}, std::pair{month.worstPct(), "Worst"}}) {
    if (v) {
      col.push_back(TechRow{
          .label = label, .value = DeskFormat::percent(v, 1), .valueColor = changeColor(p, v)}
                        .build());
    }
  }
  col.push_back(TechRow{.label = "Reliability",
                        .value = reliabilityName(reliability),
                        .valueColor = weak ? p.textSecondary : p.text}
                    .build());
  const std::string name = month.monthName();
  return ui::named(DeskPanel{.title = "Season",
                             .titleTrailing = name.empty() ? nullptr : captionText(name),
                             .onViewAll = std::move(onOpen),
                             .viewAllLabel = "Open",
                             .child = ui::column(col),
                             .expand = true}
                       .build(),
                   "desk-tech-season");
}

// ---- Grid, skeleton, states ----

struct Cell {
  // A widget with the place it asks for. The row plan refers to cells by their index, so the list
  // of placements must keep the order of the cells.
  TechCellPlacement placement;
  Gtk::Widget* child = nullptr;
};

Gtk::Widget* techGrid(int columns, const std::vector<Cell>& cells) {
  std::vector<TechCellPlacement> placements;
  for (const auto& c : cells) placements.push_back(c.placement);
  // Equal columns 16 apart: a cell spanning two covers both and the gap between them, so the
  // edges of every row line up (a share by span alone would set them a few pixels apart).
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_column_homogeneous(true);
  grid->set_column_spacing(16);
  grid->set_row_spacing(16);
  int rowIndex = 0;
  // Each row is a list of indices into `cells`; which cells share a row is decided by
  // techGridRows, and the dashboard asks the same function to find its held rows.
  for (const auto& row : techGridRows(columns, placements)) {
    int at = 0;
    // A cell alone in its row has no neighbour to match, so stretching is ruled out from the start
    // for such a row.
    bool anyHeight = false, allStretch = row.size() > 1;
    for (int i : row) {
      anyHeight = anyHeight || cells[i].placement.height.has_value();
      allStretch = allStretch && cells[i].placement.stretch;
    }
    for (int i : row) {
      // A span wider than the grid is cut to fit: 3 in a grid of two columns becomes 2, and 0
      // becomes 1.
      const int span = std::clamp(cells[i].placement.span, 1, columns);
      Gtk::Widget* w = cells[i].child;
      if (cells[i].placement.height)
        w->set_size_request(-1, static_cast<int>(*cells[i].placement.height));
      // Cells fill the row's height when one of them sets it or when all ask to stretch; otherwise
      // each keeps its natural height at the top. For GTK the requested height is a minimum, so
      // taller content would still make the row grow.
      w->set_valign(anyHeight || allStretch ? Gtk::ALIGN_FILL : Gtk::ALIGN_START);
      w->set_hexpand(true);
      grid->attach(*w, at, rowIndex, span, 1);
      at += span;
    }
    // Keeps the columns of a short row at their full-row widths.
    for (; at < columns; ++at) grid->attach(*ui::gap(0), at, rowIndex, 1, 1);
    ++rowIndex;
  }
  grid->show_all();
  return grid;
}

Gtk::Widget* panelPlaceholder(const std::string& title, int rows) {
  return DeskPanel{
      .title = title,
      .child = ui::column({ui::gap(6), DeskSkeleton{.width = 120, .height = 20}.build(),
                           ui::gap(14), DeskPanelSkeleton{.rows = rows}.build()},
                          {.cross = ui::CrossAxis::start}),
      .expand = true}
      .build();
}

// Repeats the card's measures, a 128 px dial, a gap of 22 and a bar of 236, so that little moves
// when the data arrives. The height of 164 is the dial plus the 18 px insets above and below.
Gtk::Widget* verdictSkeleton() {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* row =
      ui::row({DeskSkeleton{.width = 128, .height = 128, .radius = 64}.build(), ui::gap(22),
               ui::column({DeskSkeleton{.width = 150, .height = 28}.build(), ui::gap(10),
                           DeskSkeleton{.width = 80, .height = 12}.build(), ui::gap(18),
                           DeskSkeleton{.width = 236, .height = 6}.build()},
                          {.cross = ui::CrossAxis::start}),
               ui::spacer(), DeskSkeleton{.width = 120, .height = 26, .radius = 13}.build()},
              {.cross = ui::CrossAxis::center});
  return ui::sized(
      ui::box(ui::padding(ui::named(row, "desk-tech-verdict-skeleton"), Insets::symmetric(22, 18)),
              Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}), {},
                            p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 0.6))),
      -1, 164);
}

// The loading grid uses the same techGrid as the real one. With three columns the chart spans two
// and leaves the third to the key levels; with fewer it spans them all.
Gtk::Widget* techSkeleton(int columns) {
  const double chartHeight = columns == 1 ? 340 : 420;
  std::vector<Cell> cells{
      {{.span = columns}, verdictSkeleton()},
      {{.span = columns == 3 ? 2 : columns, .height = chartHeight, .stretch = true},
       DeskPanel{.title = "Price",
                 .child = ui::padding(DeskSkeleton{.height = chartHeight - 70, .radius = 8}.build(),
                                      Insets::only(6, 0, 0, 0)),
                 .expand = true}
           .build()},
      {{.span = 1, .stretch = true}, panelPlaceholder("Key levels", 7)},
      {{.span = 1, .stretch = true}, panelPlaceholder("Trend", 5)},
      {{.span = 1, .stretch = true}, panelPlaceholder("Momentum", 5)},
      {{.span = 1, .stretch = true}, panelPlaceholder("Volume", 5)},
  };
  return ui::named(techGrid(columns, cells), "desk-tech-skeleton");
}

Gtk::Widget* statePanel(Gtk::Widget* child, const std::string& name) {
  // 60 px of space above and below the state.
  return ui::named(
      DeskPanel{.child = ui::named(ui::padding(child, Insets::symmetric(0, 60)), name + "-body")}
          .build(),
      name);
}

// Builds the panels in the order of their placements and pairs each with its cell. Which panels
// appear, and where, is settled by deskTechPlacements from the record and the number of columns.
Gtk::Widget* dashboard(ui::BuildContext& ctx, const std::string& symbol, const StockSignals& s,
                       int columns, double width, const std::function<void()>& onRefresh,
                       const std::function<void()>& onOpenSeasonality) {
  std::vector<Cell> cells;
  const std::vector<DeskTechPlacement> places = deskTechPlacements(s, columns);
  // The cells that share a row with a cell of fixed height: that height is the row's.
  std::vector<bool> held(places.size(), false);
  {
    std::vector<TechCellPlacement> placements;
    for (const DeskTechPlacement& place : places) placements.push_back(place.cell);
    // Works out the rows as techGrid will, from the same placements and columns, because the
    // levels panel has to know before it is built whether it must scroll.
    for (const auto& row : techGridRows(columns, placements)) {
      // A local flag, which hides the formatting function of the same name inside this loop.
      bool fixed = false;
      for (int i : row) fixed = fixed || placements[i].height.has_value();
      for (int i : row) held[i] = fixed;
    }
  }
  for (std::size_t at = 0; at < places.size(); ++at) {
    const DeskTechPlacement& place = places[at];
    Gtk::Widget* w = nullptr;
    // The votes, candle, odds and season cases read their part of the record without a check, and
    // the chart reads its cell's height the same way. A placement must therefore be given only to
    // a panel whose data is there.
    switch (place.panel) {
      case DeskTechPanel::verdict:
        w = deskVerdictCard(s, onRefresh, width);
        break;
      case DeskTechPanel::chart:
        w = chartPanel(ctx, s, *place.cell.height);
        break;
      case DeskTechPanel::levels:
        w = levelsPanel(ctx, symbol, s, held[at]);
        break;
      case DeskTechPanel::trend:
        w = trendPanel(s);
        break;
      case DeskTechPanel::momentum:
        w = momentumPanel(s);
        break;
      case DeskTechPanel::volume:
        w = volumePanel(s);
        break;
      case DeskTechPanel::signals:
        w = signalsPanel(ctx, symbol, s);
        break;
      case DeskTechPanel::votes:
        w = votesPanel(*s.technicalSummary);
        break;
      case DeskTechPanel::candle:
        w = candlePanel(*s.lastCandle);
        break;
      case DeskTechPanel::odds:
        w = oddsPanel(*s.candlePredict);
        break;
      case DeskTechPanel::season:
        w = seasonPanel(*s.seasonality, onOpenSeasonality);
        break;
    }
    cells.push_back({place.cell, w});
  }
  return ui::named(techGrid(columns, cells), "desk-tech-dashboard");
}

// The widest the dashboard grows.
constexpr int kFrameWidth = 1560;

}  // namespace

// Watches the signals of one stock and the shape of the available space, and picks the view. The
// sizing runs the other way round: the scroller reports its width, which sets the shape, which
// rebuilds the body.
Gtk::Widget* deskTechnicalsTab(ui::BuildContext& ctx, const std::string& symbol,
                               std::function<void()> onOpenSeasonality) {
  // The grid's columns and the verdict's arrangement, from the width inside the frame's inset
  // (at most 1560): columns * 2, plus 1 for the wide verdict.
  auto shape = std::make_shared<ui::Observable<int>>(3 * 2 + 1);
  auto* container = &ctx.container();
  // Shared by the error's Retry and the dashboard's refresh button. It keeps a copy of the symbol
  // and the container's pointer, since it is called long after this function returns.
  auto reload = [container, symbol] {
    container->notifier(stockSignalsProvider(symbol)).refresh();
  };
  Gtk::Widget* body = ui::consumer(ctx, [=](ui::BuildContext& c) -> Gtk::Widget* {
    // Unpacks both facts: 7 is three columns with the wide verdict, 4 is two columns without it.
    // Widths that lead to the same arrangement give the same number.
    const int key = c.watch(*shape);
    const int columns = key / 2;
    const auto& value = c.watch(stockSignalsProvider(symbol));
    // Tested before the value, so an error is shown even if an older record is still held.
    if (value.hasError()) {
      return statePanel(DeskError{.onRetry = reload}.build(), "desk-tech-error");
    }
    if (!value.value()) return techSkeleton(columns);
    const StockSignals& s = *value.value();
    if (!s.hasAnything()) {
      return statePanel(DeskEmpty{.icon = "radar", .title = "0 signals"}.build(),
                        "desk-tech-empty");
    }
    // The verdict card only compares its width with 940, so any figure on the right side of that
    // limit will do; the true width is not known here.
    return dashboard(c, symbol, s, columns, key % 2 == 1 ? 1000 : 900, reload, onOpenSeasonality);
  });
  body->set_hexpand(true);
  auto* frame = deskHeldToWidth(body, kFrameWidth);
  frame->set_valign(Gtk::ALIGN_START);
  auto* scroller = ui::scroll(ui::padding(ui::named(frame, "desk-tech-frame"), Insets::all(24)));
  scroller->set_vexpand(true);
  scroller->signal_size_allocate().connect([shape](Gtk::Allocation& a) {
    // GTK gives a widget a size of 1 before it is really laid out; acting on that would switch to
    // the narrowest shape for a moment.
    if (a.get_width() <= 1) return;
    // Takes off the 24 px inset on both sides. A scroller of 1000 px leaves 952 and gets the wide
    // verdict; one of 980 leaves 932 and does not.
    const double inner = std::min(a.get_width() - 48.0, double{kFrameWidth});
    shape->set(deskTechColumns(inner) * 2 + (inner >= 940 ? 1 : 0));
  });
  // Ties a reference to the observable to the scroller, and GObject runs the deleter when the
  // scroller goes. The body watches the observable, so it has to last as long as the widgets do.
  g_object_set_data_full(
      G_OBJECT(scroller->gobj()), "vx-desk-tech", new std::shared_ptr(shape),
      [](gpointer d) { delete static_cast<std::shared_ptr<ui::Observable<int>>*>(d); });
  return ui::named(scroller, "desk-stock-technicals");
}

}  // namespace veltaro
