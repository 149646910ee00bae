/*
 * Paints the whole chart from two pieces of state, the input and the hovered index; the setters
 * and mouse handlers change these and queue a redraw. Drawing maps values to pixels through one
 * plot rectangle and one scale, then works from back to front: grid, time labels, baseline,
 * previous close, area, line, last point and hover. A live update patches the end of the input
 * where it can and otherwise replaces it. Since the input can shrink under the mouse, the hovered
 * index is checked against the number of values before it is used.
 */
#include "app/features/market_views/widgets/home_index_line_chart.h"

#include <gdkmm/cursor.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/core/widgets/paint_text.h"
#include "app/core/widgets_logic/line_chart_geometry.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/features/market_views/kit/home_line_chart_rules.h"
#include "app/features/market_views/widgets/heatmap_paint.h"

namespace veltaro {
namespace {

using Cr = Cairo::RefPtr<Cairo::Context>;

void source(const Cr& cr, Color c, double opacity = 1.0) {
  // Channels run from 0 to 255 while Cairo takes 0 to 1; the opacity scales the colour's own
  // alpha.
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha * opacity);
}

void dashed(const Cr& cr, double x0, double y0, double x1, double y1, double dash, double gap) {
  // A line of no length would divide 0 by 0 below.
  if (x0 == x1 && y0 == y1) return;
  const double len = std::hypot(x1 - x0, y1 - y0);
  const double dx = (x1 - x0) / len, dy = (y1 - y0) / len;
  // Dashes are separate segments, the last cut at the line's end: length 7 with dash 2 and gap 4
  // gives 0 to 2 and 6 to 7.
  for (double at = 0; at < len; at += dash + gap) {
    const double end = std::min(len, at + dash);
    cr->move_to(x0 + dx * at, y0 + dy * at);
    cr->line_to(x0 + dx * end, y0 + dy * end);
  }
  cr->stroke();
}

struct Text {
  Glib::RefPtr<Pango::Layout> layout;
  double w = 0, h = 0;
};

Text text(const Cr& cr, const std::string& s, double size, int weight = 400) {
  Text t{heatmapText(cr, s, size, weight)};
  int w = 0, h = 0;
  t.layout->get_pixel_size(w, h);
  t.w = w;
  t.h = h;
  return t;
}

void drawText(const Cr& cr, const Text& t, double x, double y, Color c) {
  source(cr, c);
  cr->move_to(x, y);
  paint::showLayout(cr, t.layout);
}

void axisTag(const Cr& cr, const HomeLinePlot& plot, const std::string& s, Color bg, Color fg,
             double y) {
  const Text t = text(cr, s, 11, 700);
  // Texts up to 46 pixels wide share a tag width of 58; wider ones grow with 6 pixels of padding
  // on each side. The tag is centred on y.
  const double w = std::max(58.0, t.w + 12), h = t.h + 6;
  const double x = plot.right + 4;
  source(cr, bg);
  heatmapRoundedRect(cr, HeatRect{x, y - h / 2, x + w, y + h / 2}, 4);
  cr->fill();
  drawText(cr, t, x + 6, y - h / 2 + 3, fg);
}

std::string gridLabel(double v, double step) {
  if (!std::isfinite(v)) return "-";
  // With a step below 1, whole numbers could repeat on neighbouring grid lines.
  return step >= 1 ? DeskFormat::whole(v) : DeskFormat::price(v);
}

}  // namespace

HomeIndexLineChart::HomeIndexLineChart(HomeLineChartInput input) : input_(std::move(input)) {
  // A drawing area receives motion and leave events only if it asks for them.
  add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK);
  set_hexpand(true);
  set_vexpand(true);
}

void HomeIndexLineChart::setInput(HomeLineChartInput input) {
  input_ = std::move(input);
  // Adding 1 to the index avoids subtracting from an unsigned size, which would wrap at 0. Index 4
  // stays with 5 values and is dropped with 4.
  if (hover_ && *hover_ + 1 > input_.values.size()) hover_.reset();
  queue_draw();
}

void HomeIndexLineChart::showLive(const HomeLineChartInput& next) {
  const HomeLineChartInput& shown = input_;
  const std::size_t n = shown.values.size();
  // A non-empty input keeps n - 1 and back() valid below, and the length checks let values and
  // times be compared and patched together.
  const bool sameFrame = n > 0 && shown.timeframe == next.timeframe &&
                         shown.previousClose == next.previousClose && shown.color == next.color &&
                         shown.timesMs.size() == n && next.timesMs.size() == next.values.size();
  // The points before the last one shown are the same.
  auto samePrefix = [&](std::size_t count) {
    return std::equal(shown.values.begin(), shown.values.begin() + count, next.values.begin()) &&
           std::equal(shown.timesMs.begin(), shown.timesMs.begin() + count, next.timesMs.begin());
  };
  // The size is tested before the prefix, because std::equal reads that many items from the new
  // input without checking its length. Here {10, 11} followed by {10, 12} changes only the last
  // point.
  if (sameFrame && next.values.size() == n && samePrefix(n - 1)) {
    if (shown.values.back() == next.values.back() && shown.timesMs.back() == next.timesMs.back())
      return;
    input_.values.back() = next.values.back();
    input_.timesMs.back() = next.timesMs.back();
    queue_draw();
    return;
  }
  // For example {10, 11} followed by {10, 11, 12} appends 12. No index shifts, so the hover stays
  // on its point.
  if (sameFrame && next.values.size() == n + 1 && samePrefix(n)) {
    input_.values.push_back(next.values.back());
    input_.timesMs.push_back(next.timesMs.back());
    queue_draw();
    return;
  }
  // An input equal to the one shown causes no redraw.
  if (!(next == input_)) setInput(next);
}

void HomeIndexLineChart::on_realize() {
  // The base class creates the window that the cursor is set on, so it has to run first.
  Gtk::DrawingArea::on_realize();
  if (auto window = get_window())
    window->set_cursor(Gdk::Cursor::create(get_display(), "crosshair"));
}

bool HomeIndexLineChart::on_motion_notify_event(GdkEventMotion* event) {
  const auto at = homeLineIndexAt(get_allocated_width(), get_allocated_height(), event->x,
                                  input_.values.size());
  // Moves that stay on the same point cost no redraw; a change between no point and some point
  // counts as a difference.
  if (at != hover_) {
    hover_ = at;
    queue_draw();
  }
  return false;
}

bool HomeIndexLineChart::on_leave_notify_event(GdkEventCrossing*) {
  if (hover_) {
    hover_.reset();
    queue_draw();
  }
  return false;
}

bool HomeIndexLineChart::on_draw(const Cr& cr) {
  const double width = get_allocated_width(), height = get_allocated_height();
  const auto& v = input_.values;
  const std::size_t n = v.size();
  // Past this check there is at least one value, which back(), front() and n - 1 rely on.
  if (n == 0 || width < 80 || height < 60) return true;
  const DeskPalette& p = DeskPalette::of();
  const HomeLinePlot plot = homeLinePlotRect(width, height);
  const HomeLineScale scale = homeLineScale(v, input_.previousClose, input_.timeframe);
  // The low end of the scale lands on the plot's bottom and the high end on its top, so the two
  // must differ. With a scale of 100 to 200 and a height of 200, the value 150 lies 100 pixels
  // above the bottom.
  auto yOf = [&](double value) {
    return plot.bottom - (value - scale.lo) / (scale.hi - scale.lo) * plot.height();
  };
  // A lone value is centred, as n - 1 would be 0; five values stand at 0, 25, 50, 75 and 100
  // percent of the width.
  auto xOf = [&](std::size_t i) {
    return n == 1 ? plot.left + plot.width() / 2
                  : plot.left + static_cast<double>(i) / static_cast<double>(n - 1) * plot.width();
  };
  cr->set_line_width(1);

  // Price grid, its labels clear of the tags on the axis: the last price's, the hovered point's
  // and the previous close's (drawn where it stands apart from the last price's).
  const double lastTagY = yOf(v.back());
  // NaN stands for a tag that is not drawn.
  const double hoverTagY = hover_ && *hover_ < v.size() ? yOf(v[*hover_]) : std::nan("");
  double closeTagY = std::nan("");
  if (scale.previousCloseLine) {
    // The half pixel puts a line of width 1 on a single pixel row instead of blurring it over two.
    const double y = std::round(yOf(*input_.previousClose)) + 0.5;
    // This must match the test that later decides whether the previous close gets its tag, or grid
    // labels would make room for a missing tag or run into a drawn one.
    if (std::fabs(lastTagY - y) > 18) closeTagY = y;
  }
  const double step = homeNiceStep(scale.hi - scale.lo);
  // Starts at the first multiple of the step inside the scale: a low of 1234 with step 50 starts
  // at 1250. The small allowance keeps a top line that repeated adding pushed just over the high
  // end.
  for (double g = std::ceil(scale.lo / step) * step; g <= scale.hi + 1e-9; g += step) {
    const double y = std::round(yOf(g)) + 0.5;
    source(cr, p.border, p.isDark ? 0.7 : 0.9);
    dashed(cr, plot.left, y, plot.right, y, 2, 4);
    const Text t = text(cr, gridLabel(g, step), 11);
    // Only the label is skipped; its grid line is already drawn.
    if (!clearOfPriceTags(y, t.h, {lastTagY, hoverTagY, closeTagY})) continue;
    drawText(cr, t, plot.right + 10, y - t.h / 2, p.textMuted);
  }

  // Time labels.
  double lastRight = -1e9;
  bool first = true;
  for (std::size_t i : homeTimeLabelIndices(input_.timesMs, n, input_.timeframe, plot.width())) {
    if (i >= input_.timesMs.size()) continue;
    const Text t = text(cr, homeAxisLabel(input_.timesMs[i], input_.timeframe), 11);
    // Labels at the ends are pushed inside the plot. The inner maximum keeps the upper bound from
    // falling below the lower one when a label is wider than the plot, which std::clamp does not
    // allow.
    const double x = std::clamp(xOf(i) - t.w / 2, plot.left, std::max(plot.left, plot.right - t.w));
    // A label less than 12 pixels after the last one drawn is dropped, and the next is still
    // measured from that drawn one.
    if (!first && x < lastRight + 12) continue;
    drawText(cr, t, x, plot.bottom + 7, p.textMuted);
    lastRight = x + t.w;
    first = false;
  }

  // Baseline.
  source(cr, p.border);
  cr->move_to(plot.left, plot.bottom + 0.5);
  cr->line_to(plot.right, plot.bottom + 0.5);
  cr->stroke();

  std::vector<double> ys(n);
  for (std::size_t i = 0; i < n; ++i) ys[i] = yOf(v[i]);

  // Previous close.
  if (scale.previousCloseLine) {
    const double y = std::round(yOf(*input_.previousClose)) + 0.5;
    source(cr, p.textMuted, 0.7);
    dashed(cr, plot.left, y, plot.right, y, 5, 4);
    const Text t = text(cr, "Prev close", 10.5);
    const double x = plot.right - t.w - 8;
    const bool below = homePrevCloseLabelBelow(ys, plot, y, x, t.h);
    drawText(cr, t, x, below ? y + 4 : y - 3 - t.h, p.textMuted);
    if (std::fabs(ys.back() - y) > 18) {
      axisTag(cr, plot, DeskFormat::price(*input_.previousClose),
              Color::argb(p.isDark ? 0xFF1E2A3B : 0xFFE2E8F0), p.textSecondary, y);
    }
  }

  // Line and area.
  cr->move_to(xOf(0), ys[0]);
  for (std::size_t i = 1; i < n; ++i) cr->line_to(xOf(i), ys[i]);
  // Owned here: the toolkit hands the copy over to the caller.
  const std::unique_ptr<Cairo::Path> line(cr->copy_path());
  // The path is extended down to the baseline only after the copy, so the fill covers the area
  // while the later stroke follows just the values, without sides or bottom.
  cr->line_to(xOf(n - 1), plot.bottom);
  cr->line_to(xOf(0), plot.bottom);
  cr->close_path();
  auto gradient = Cairo::LinearGradient::create(0, plot.top, 0, plot.bottom);
  const Color c = input_.color;
  gradient->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                                p.isDark ? 0.22 : 0.16);
  gradient->add_color_stop_rgba(1, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0);
  cr->set_source(gradient);
  cr->fill();
  // The fill used up the current path, so the copied line is put back for the stroke.
  cr->append_path(*line);
  source(cr, c);
  cr->set_line_width(1.8);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->stroke();
  cr->set_line_width(1);

  // Last point.
  const double lx = xOf(n - 1), ly = ys[n - 1];
  source(cr, c, 0.22);
  cr->arc(lx, ly, 5.5, 0, 2 * M_PI);
  cr->fill();
  source(cr, c);
  cr->arc(lx, ly, 3, 0, 2 * M_PI);
  cr->fill();
  axisTag(cr, plot, DeskFormat::price(v.back()), c, Color::hex(0xFFFFFF), ly);

  // Hover.
  if (hover_ && *hover_ < n) {
    const std::size_t i = *hover_;
    const double hx = xOf(i), hy = ys[i];
    source(cr, p.textSecondary, 0.6);
    dashed(cr, hx, plot.top, hx, plot.bottom, 3, 3);
    dashed(cr, plot.left, hy, plot.right, hy, 3, 3);
    // This disc hides the chart line and the crosshair inside the ring stroked next.
    source(cr, p.surface);
    cr->arc(hx, hy, 5, 0, 2 * M_PI);
    cr->fill();
    source(cr, c);
    cr->set_line_width(2);
    cr->arc(hx, hy, 5, 0, 2 * M_PI);
    cr->stroke();
    cr->set_line_width(1);
    axisTag(cr, plot, DeskFormat::price(v[i]), Color::argb(p.isDark ? 0xFF26384E : 0xFF334155),
            Color::hex(0xFFFFFF), hy);
    // The change is measured from the previous close when its line is shown, otherwise from the
    // first value.
    const double reference = scale.previousCloseLine ? *input_.previousClose : v.front();
    const HomeLineChange change = homeLineChange(v[i], reference);
    const Text when = text(
        cr, i < input_.timesMs.size() ? homeTooltipLabel(input_.timesMs[i], input_.timeframe) : "",
        11);
    const Text value = text(cr, DeskFormat::price(v[i]), 13.5, 600);
    const Text moved = text(
        cr, DeskFormat::signedValue(change.change) + "  " + DeskFormat::percent(change.percent), 11,
        600);
    // Adds 10 pixels of padding on each side and a gap of 10 between price and change: texts 90,
    // 50 and 70 wide give max(90, 130) + 20 = 150.
    const double bw = std::max(when.w, value.w + 10 + moved.w) + 20;
    const double bh = when.h + value.h + 16;
    double bx = hx + 14;
    // The box flips to the left of the point when it would come too near the right edge. With the
    // edge at 400, a width of 150 and the point at 300, 314 + 150 exceeds 396, so it starts at
    // 136.
    if (bx + bw > plot.right - 4) bx = hx - 14 - bw;
    // In a narrow plot the flipped box could start left of the plot, so it is pulled back in.
    bx = std::clamp(bx, plot.left + 2, std::max(plot.left + 2, plot.right - bw));
    const double by = plot.top + 4;
    source(cr, Color::hex(0x000000), p.isDark ? 0.35 : 0.08);
    heatmapRoundedRect(cr, HeatRect{bx, by + 2, bx + bw, by + bh + 2}, 8);
    cr->fill();
    source(cr, p.isDark ? p.surfaceAlt : p.surface);
    heatmapRoundedRect(cr, HeatRect{bx, by, bx + bw, by + bh}, 8);
    // The path is kept so that the border can be stroked along the same outline.
    cr->fill_preserve();
    source(cr, p.borderStrong);
    cr->set_line_width(0.5);
    cr->stroke();
    drawText(cr, when, bx + 10, by + 7, p.textSecondary);
    const double vy = by + 9 + when.h;
    drawText(cr, value, bx + 10, vy, p.text);
    const Color tone = change.change > 0 ? p.gain : change.change < 0 ? p.loss : p.neutral;
    // Starts after the padding, the price and the gap, and is centred on the height of the larger
    // price text.
    drawText(cr, moved, bx + 20 + value.w, vy + (value.h - moved.h) / 2, tone);
  }
  return true;
}

}  // namespace veltaro
