/*
 * Builds the small widgets that picture a pattern hit, mostly by handing a Cairo drawing lambda to
 * ui::paint and setting the result among text, rows and padding. Each lambda captures its own
 * copies of the numbers and colours, so drawing never reaches back into the struct that build()
 * was called on. The strength meter and the forming banner share fillBar for their bars, while the
 * candle and the range marker take their positions from candleGeometry and rangeMarkerLeft.
 */
#include "app/features/candlestick_patterns/widgets/pattern_visuals.h"

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/candlestick_patterns/utils/pattern_visuals.h"

namespace veltaro {

namespace {

// Half the height as corner radius makes the ends semicircles, so a bar 4 high gets radius 2. The
// caller still has to fill or clip the path.
void pill(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h) {
  paint::roundedRect(cr, x, y, w, h, h / 2);
}

// A bar with pill ends filled to `fraction` (held to 0..1) in `fill` over `track`; the fill is
// cut by the track's ends, so a small fraction shows as a sliver of its true length.
Gtk::Widget* fillBar(double fraction, Color fill, Color track, int height) {
  const double part = std::clamp(fraction, 0.0, 1.0);
  return ui::paint(
      [part, fill, track](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        pill(cr, 0, 0, w, h);
        paint::setColor(cr, track);
        // Keeps the pill path after filling, because the clip below needs the same outline.
        cr->fill_preserve();
        if (part <= 0) {
          // An empty bar drops the preserved path here, so it cannot join whatever is drawn next.
          cr->begin_new_path();
          return;
        }
        cr->clip();
        paint::setColor(cr, fill);
        // A plain rectangle is enough since the clip rounds it: at w = 200 and part = 0.25 it is
        // 50 wide, with a round left end and a straight right edge.
        cr->rectangle(0, 0, w * part, h);
        cr->fill();
        cr->reset_clip();
      },
      {.height = height});
}

}  // namespace

Gtk::Widget* CandleGlyph::build() const {
  const double o = open, hi = high, lo = low, c = close;
  const Color ink = color;
  auto* area = ui::paint(
      [o, hi, lo, c, ink](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const CandleGeometry g = candleGeometry(o, hi, lo, c, w, h);
        if (!g.drawn) return;
        paint::setColor(cr, ink.withOpacityFactor(0.75));
        cr->set_line_width(1.6);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        // The wick spans the full canvas height and goes down first, so the full-strength body
        // painted next covers its middle.
        cr->move_to(g.wickX, 0);
        cr->line_to(g.wickX, h);
        cr->stroke();
        paint::setColor(cr, ink);
        paint::roundedRect(cr, g.bodyLeft, g.bodyTop, g.bodyWidth, g.bodyHeight, 1.5);
        cr->fill();
      },
      {.width = scaledPx(width), .height = scaledPx(height)});
  return ui::named(area, "candle-glyph");
}

Gtk::Widget* RangePositionBar::build() const {
  const double p = position;
  const Color marker = color;
  const bool ring = nearExtreme;
  const Color gain = AppColors::gain(), loss = AppColors::loss(), mid = AppColors::textTertiary(),
              background = AppColors::background();
  auto* strip = ui::paint(
      [=](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double trackH = scaled(4);
        auto track = Cairo::LinearGradient::create(0, 0, w, 0);
        const Color stops[] = {gain.withOpacityFactor(0.22), mid.withOpacityFactor(0.18),
                               loss.withOpacityFactor(0.22)};
        // The stops fall at 0, 0.5 and 1. Dividing by 2.0 matters, as integer division would put
        // the middle stop at 0. Cairo takes channels from 0 to 1, hence the division by 255.
        for (int i = 0; i < 3; ++i) {
          track->add_color_stop_rgba(i / 2.0, stops[i].red() / 255.0, stops[i].green() / 255.0,
                                     stops[i].blue() / 255.0, stops[i].alpha);
        }
        cr->set_source(track);
        pill(cr, 0, (h - trackH) / 2, w, trackH);
        cr->fill();
        const double markW = scaled(10), radius = scaled(3);
        const double left = rangeMarkerLeft(p, w, markW);
        paint::roundedRect(cr, left, 0, markW, h, radius);
        paint::setColor(cr, marker);
        cr->fill();
        if (ring) {
          // The outline lies inside the block, which keeps its size.
          const double ringW = scaled(1.5);
          // A stroke straddles its path, so the path is inset by half the ring. At scale 1 the
          // ring is 1.5 wide, the inset 0.75 and the path 8.5 across, which puts the outer edge
          // exactly on the 10-wide marker.
          paint::roundedRect(cr, left + ringW / 2, ringW / 2, markW - ringW, h - ringW,
                             std::max(0.0, radius - ringW / 2));
          paint::setColor(cr, background);
          cr->set_line_width(ringW);
          cr->stroke();
        }
      },
      {.height = scaledPx(14)});
  // The marker may stand out by half its width at either end; a canvas draws only inside its
  // own box, so the track is inset by that much.
  auto* held = ui::padding(strip, Insets::symmetric(std::ceil(scaled(5)), 0));
  // The expanded first label takes the spare width and pushes the second to the right edge.
  auto* ends =
      ui::row({ui::expanded(ui::text("60-day low", AppTextStyle().size(10).textTertiary())),
               ui::text("60-day high", AppTextStyle().size(10).textTertiary())});
  return ui::named(ui::column({held, ui::gap(scaledPx(4)), ends}), "range-position");
}

// The grade word and the bar share one colour, with the track a 16% tint of it. A value outside
// 0..1 is held to that range by fillBar, not here.
Gtk::Widget* PatternStrengthMeter::build() const {
  auto* caption =
      ui::row({ui::expanded(ui::text("Shape quality", AppTextStyle().text11().textSecondary())),
               ui::text(label, AppTextStyle().text11().semiBold().color(color))});
  return ui::column({caption, ui::gap(scaledPx(5)),
                     ui::named(fillBar(value, color, color.withOpacityFactor(0.16), scaledPx(4)),
                               "strength-bar")});
}

Gtk::Widget* FormingBanner::build() const {
  ui::Children text{ui::text("Still forming", AppTextStyle().text12().semiBold().textPrimary()),
                    ui::gap(scaledPx(3)),
                    ui::text(lead + ". These shapes can change before the 3:00 PM close.",
                             AppTextStyle().text11().textSecondary().height(1.35))};
  // This tests presence, not size: a progress of 0 still shows an empty track, and only a missing
  // value leaves the bar and its gap out.
  if (progress) {
    text.push_back(ui::gap(scaledPx(8)));
    text.push_back(
        ui::named(fillBar(*progress, kAmberTone, kAmberTone.withOpacityFactor(0.18), scaledPx(3)),
                  "forming-bar"));
  }
  return ui::named(
      ui::box(ui::row({ui::icon("clock", scaledPx(15), kAmberTone), ui::gap(scaledPx(9)),
                       ui::expanded(ui::column(std::move(text)))},
                      {.cross = ui::CrossAxis::start}),
              BoxStyle{.color = kAmberTone.withOpacityFactor(0.08),
                       .radius = Corners(scaled(12)),
                       .padding = Insets::all(scaled(12)),
                       .border = Border{1, kAmberTone.withOpacityFactor(0.22)}}),
      "forming-banner");
}

}  // namespace veltaro
