/*
 * Paints one frame of the chart onto a cairo context from a CandlePaintInput, keeping no state
 * between calls. paintCandleVolume clamps the window to the bars, gets the price and volume
 * geometry, and draws from back to front: grid, the overlay's lower layer, volume, candles, the
 * overlay's upper layer, time axis, and last the crosshair with its readout. Volume and candles
 * share one set of columns, which keeps them aligned. Columns narrower than 3 px are filled as
 * whole-pixel boxes, wider ones as separate bars.
 */
#include "app/features/charts/widgets/candle_volume_painter.h"

#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "app/core/theme/app_colors.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/charts/widgets/candle_chart_overlay.h"

namespace veltaro {

namespace {

struct Label {
  Glib::RefPtr<Pango::Layout> layout;
  int width = 0;
  int height = 0;
};

// The chart's label style: 10 px medium (600 in the readout).
Label layOut(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, int weight = 500) {
  Label label{Pango::Layout::create(cr)};
  Pango::FontDescription font("Inter");
  // An absolute size is in device units times PANGO_SCALE, so the text is 10 px whatever the font
  // resolution.
  font.set_absolute_size(10 * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  label.layout->set_font_description(font);
  label.layout->set_text(text);
  label.layout->get_pixel_size(label.width, label.height);
  return label;
}

void show(const Cairo::RefPtr<Cairo::Context>& cr, const Label& label, double x, double y) {
  cr->move_to(x, y);
  paint::showLayout(cr, label.layout);
}

void line(const Cairo::RefPtr<Cairo::Context>& cr, double x0, double y0, double x1, double y1) {
  cr->move_to(x0, y0);
  cr->line_to(x1, y1);
  cr->stroke();
}

// Dashes 4 px long starting every 7 px, the last one cut at the end.
void dashed(const Cairo::RefPtr<Cairo::Context>& cr, double x0, double y0, double x1, double y1) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  if (length <= 0) return;
  const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
  // A length of 16 gives dashes from 0 to 4, 7 to 11 and 14 to 16.
  for (double at = 0; at < length; at += 7) {
    const double end = std::min(length, at + 4);
    cr->move_to(x0 + dx * at, y0 + dy * at);
    cr->line_to(x0 + dx * end, y0 + dy * end);
  }
  cr->stroke();
}

// The restore undoes the clip and also any colour, line width or transform that `paint` leaves
// behind, so an overlay does not disturb the layers drawn after it.
void clipped(const Cairo::RefPtr<Cairo::Context>& cr, const CandleChartGeometry& g,
             const std::function<void()>& paint) {
  cr->save();
  const ChartRect r = g.priceRect();
  cr->rectangle(r.left, r.top, r.width, r.height);
  cr->clip();
  paint();
  cr->restore();
}

// Pixel columns (more bars in view than the plot has whole pixels): the box `box` gives each
// column (none for a column it skips), in whole pixels, filled in one path a colour. A path of
// pixel-aligned boxes is filled without tracing edges; a path a bar, or stroked lines, cost two to
// four times more at this many columns.
template <typename Box>
void fillPixelColumns(const Cairo::RefPtr<Cairo::Context>& cr, const CandleColumns& cols,
                      const CandleChartColors& c, double alpha, const Box& box) {
  for (const bool rising : {true, false}) {
    bool any = false;
    for (const CandleColumn& col : cols.columns) {
      // A bar that closes where it opened counts as rising, here as in the wider drawing below.
      if ((col.bar.close >= col.bar.open) != rising) continue;
      if (const auto r = box(col)) {
        cr->rectangle(r->left, r->top, r->width, r->height);
        any = true;
      }
    }
    if (!any) continue;
    paint::setColor(cr, rising ? c.rising : c.falling, alpha);
    cr->fill();
  }
}

}  // namespace

CandleChartColors CandleChartColors::current() {
  return {AppColors::gain(),         AppColors::loss(),          AppColors::border(),
          AppColors::textTertiary(), AppColors::textSecondary(), AppColors::card(),
          AppColors::textPrimary()};
}

void paintCandleVolume(const Cairo::RefPtr<Cairo::Context>& cr, const CandlePaintInput& in,
                       double width, double height) {
  if (in.bars == nullptr) return;
  const std::vector<Candle>& bars = *in.bars;
  const int total = static_cast<int>(bars.size());
  // A window that reaches past the data is cut to it: start 90 and count 20 over 100 bars gives
  // [90, 100), and start -5 gives [0, 15).
  const int from = std::clamp(in.viewport.start, 0, total);
  const int to = std::clamp(in.viewport.start + in.viewport.count, from, total);
  if (to <= from) return;
  // The overlay gets the window as it was asked for, before clamping, so the indices can lie
  // outside the bars.
  const std::vector<double> pinned =
      in.overlay
          ? in.overlay->pinnedPrices(in.viewport.start, in.viewport.start + in.viewport.count)
          : std::vector<double>{};
  const auto geometry = candleGeometry(bars, in.viewport, in.showVolume, width, height, pinned);
  if (!geometry) return;
  const CandleChartGeometry& g = *geometry;
  const CandleChartColors& c = in.colors;
  cr->save();
  cr->set_line_width(1);

  // Price grid, its labels in the right gutter.
  for (int k = 0; k <= 4; ++k) {
    // Five lines a quarter of the range apart: a range of 100 to 120 gives 100, 105, 110, 115 and
    // 120.
    const double price = g.minPrice + k * (g.maxPrice - g.minPrice) / 4;
    const double y = g.yOf(price);
    paint::setColor(cr, c.grid, 0.4);
    line(cr, 0, y, g.plotWidth, y);
    paint::setColor(cr, c.axis);
    show(cr, layOut(cr, candlePriceText(price)), g.plotWidth + 6, y - 6);
  }

  if (in.overlay) clipped(cr, g, [&] { in.overlay->paintBehind(cr, g); });

  // Bars, or pixel columns of bars when there are more in view than pixels.
  const CandleColumns cols = candleColumns(bars, g, to);

  // Volume strip.
  if (in.showVolume) {
    // Heights are relative to the largest volume in view, so they change as the window moves. With
    // no volume at all the strip is left out, which also avoids dividing by zero.
    double largest = 0;
    for (const CandleColumn& col : cols.columns) largest = std::max(largest, col.bar.volume);
    if (largest > 0) {
      const double base = g.volumeTop + g.volumeHeight;
      paint::setColor(cr, c.grid, 0.5);
      line(cr, 0, base, g.plotWidth, base);
      paint::setColor(cr, c.axis, 0.8);
      show(cr, layOut(cr, "Vol"), 2, g.volumeTop - 1);
      if (cols.slotWidth < 3) {
        const double w = std::max(1.0, std::round(cols.bodyWidth()));
        fillPixelColumns(
            cr, cols, c, 0.7, [&](const CandleColumn& col) -> std::optional<ChartRect> {
              if (col.bar.volume <= 0) return std::nullopt;
              // With a largest volume of 1000 and a 40 px strip, 250 gives 10 px; 10 gives 0.4, is
              // raised to 1.5 and rounds to 2, so a small volume still shows.
              const double h = std::round(std::max(1.5, col.bar.volume / largest * g.volumeHeight));
              // Adding 0.5 before floor rounds the left edge to the nearest pixel: x = 10.4 and w
              // = 2 gives 9. Rounding the base apart from the height stands the columns on one
              // common line.
              return ChartRect{std::floor(col.x - w / 2 + 0.5), std::round(base) - h, w, h};
            });
      } else {
        for (const CandleColumn& col : cols.columns) {
          const Candle& b = col.bar;
          if (b.volume <= 0) continue;
          const double h = std::max(1.5, b.volume / largest * g.volumeHeight);
          paint::setColor(cr, b.close >= b.open ? c.rising : c.falling, 0.7);
          cr->rectangle(col.x - cols.bodyWidth() / 2, base - h, cols.bodyWidth(), h);
          cr->fill();
        }
      }
    }
  }

  // Candles: high to low as a pixel column when they are too thin for a body, else a wick and a
  // body, a live bar's hollow. (A bar a path: one path of many bodies costs more to fill than many
  // small ones.)
  if (cols.slotWidth < 3) {
    const double w = std::max(1.0, std::round(0.7 * cols.slotWidth));
    fillPixelColumns(cr, cols, c, 0.85, [&](const CandleColumn& col) -> std::optional<ChartRect> {
      // y grows downward, so the high gives the top. Edges of 40.3 and 42.1 become 40 and 43; a
      // bar whose high equals its low still gets 1 px.
      const double top = std::floor(g.yOf(col.bar.high));
      const double bottom = std::max(top + 1, std::ceil(g.yOf(col.bar.low)));
      return ChartRect{std::floor(col.x - w / 2 + 0.5), top, w, bottom - top};
    });
  } else {
    for (const CandleColumn& col : cols.columns) {
      const Candle& b = col.bar;
      const bool up = b.close >= b.open;
      const Color colour = up ? c.rising : c.falling;
      const double x = col.x;
      paint::setColor(cr, colour, 0.9);
      // Set again for each bar, since a live bar leaves the width at 1.2.
      cr->set_line_width(1);
      line(cr, x, g.yOf(b.high), x, g.yOf(b.low));
      const double top = std::min(g.yOf(b.open), g.yOf(b.close));
      const double bottom = std::max(g.yOf(b.open), g.yOf(b.close));
      // A bar that closes where it opened would have a body of no height; the 1 px minimum keeps
      // it visible.
      paint::roundedRect(cr, x - cols.bodyWidth() / 2, top, cols.bodyWidth(),
                         std::max(1.0, bottom - top), 1);
      if (b.isLive) {
        paint::setColor(cr, colour);
        cr->set_line_width(1.2);
        cr->stroke();
      } else {
        paint::setColor(cr, colour, up ? 0.85 : 0.92);
        cr->fill();
      }
    }
  }
  cr->set_line_width(1);

  if (in.overlay) clipped(cr, g, [&] { in.overlay->paintAbove(cr, g); });

  // Time axis.
  const int visible = to - from;
  const bool longSpan = candleAxisLongSpan(bars[from].time, bars[to - 1].time, visible);
  paint::setColor(cr, c.axis);
  // Labels start at the first visible bar. The loop relies on candleAxisStep giving at least 1.
  for (int i = 0; i < visible; i += candleAxisStep(visible)) {
    const Label label = layOut(cr, candleAxisLabel(bars[from + i].time, in.intraday, longSpan));
    show(cr, label, candleAxisLabelLeft(g.xOf(from + i), label.width, g.plotWidth),
         height - CandleChartGeometry::kAxisBand + 3);
  }

  // Crosshair and readout of the selected bar.
  if (in.selected && *in.selected >= from && *in.selected < to) {
    const int at = *in.selected;
    const Candle& b = bars[at];
    const double x = g.xOf(at);
    paint::setColor(cr, c.crosshair, 0.6);
    dashed(cr, x, CandleChartGeometry::kTopInset, x, height - CandleChartGeometry::kAxisBand);
    dashed(cr, 0, g.yOf(b.close), g.plotWidth, g.yOf(b.close));
    std::vector<Label> lines;
    // The lines are laid out before the box is drawn, because the box lies behind them and needs
    // the widest line and the total height.
    int widest = 0, linesHeight = 0;
    const auto notes = in.overlay ? in.overlay->notesAt(at) : std::vector<std::string>{};
    for (const auto& text : candleReadout(b, in.intraday, in.showVolume, notes)) {
      lines.push_back(layOut(cr, text, 600));
      widest = std::max(widest, lines.back().width);
      linesHeight += lines.back().height;
    }
    // Leaves 8 px on either side of the text, and 5 px above and below: three 12 px lines make a
    // 46 px box from y = 2 to 48, with text from 7 to 43.
    const double boxWidth = widest + 16;
    const double left = candleReadoutLeft(x, g.plotWidth, boxWidth);
    paint::roundedRect(cr, left, 2, boxWidth, linesHeight + 10, 6);
    paint::setColor(cr, c.readoutBackground, 0.94);
    cr->fill_preserve();
    paint::setColor(cr, c.grid);
    cr->set_line_width(0.5);
    cr->stroke();
    paint::setColor(cr, c.readoutText);
    double y = 7;
    for (const Label& label : lines) {
      show(cr, label, left + 8, y);
      y += label.height;
    }
  }
  cr->restore();
}

}  // namespace veltaro
