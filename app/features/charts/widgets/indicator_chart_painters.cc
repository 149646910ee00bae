/*
 * Paints the layers of an indicator chart with Cairo and Pango: candles with grid and axes, an EMA
 * overlay, a MACD or RSI sub-panel, the crosshair and the box of values. Apart from that box, the
 * layers take their geometry from one ChartLayout and place point i of a series over candle i, so
 * series and candles must share their indexes. Nothing is kept between calls; the order of the
 * calls decides what lies on top. Series lines go through brokenLine, which picks the points in
 * view and hands each unbroken run to strokePath. Painters clip to their panel inside save and
 * restore, and write axis labels only once that clip is lifted.
 */
#include "app/features/charts/widgets/indicator_chart_painters.h"

#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

using Cr = Cairo::RefPtr<Cairo::Context>;
constexpr Color kWhite = Color::hex(0xFFFFFF);

// A text already laid out, with its pixel size, so that callers can centre or clamp it before
// drawing.
struct Text {
  Glib::RefPtr<Pango::Layout> layout;
  int width = 0, height = 0;
};

// Sizes are absolute units rather than points, so the screen's font resolution does not change
// them. A maxWidth of zero or less sets no limit. Colour is no part of the layout: callers set the
// source colour before show.
Text layOut(const Cr& cr, const std::string& text, int weight = 500, double size = 10,
            double maxWidth = -1, double letterSpacing = 0) {
  Text t{Pango::Layout::create(cr)};
  Pango::FontDescription font("Inter");
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  t.layout->set_font_description(font);
  if (letterSpacing > 0) {
    Pango::AttrList attrs;
    // The attribute is given no range and so covers the whole text, which is why it can be set
    // before the text is.
    auto spacing =
        Pango::Attribute::create_attr_letter_spacing(static_cast<int>(letterSpacing * PANGO_SCALE));
    attrs.insert(spacing);
    t.layout->set_attributes(attrs);
  }
  t.layout->set_text(text);
  if (maxWidth > 0) {
    // Pango shortens a text only when the layout has a width, so the two settings belong together.
    t.layout->set_width(static_cast<int>(maxWidth * PANGO_SCALE));
    t.layout->set_ellipsize(Pango::ELLIPSIZE_END);
  }
  // Measured last, because font, spacing, text and width limit all change the size.
  t.layout->get_pixel_size(t.width, t.height);
  return t;
}

void show(const Cr& cr, const Text& t, double x, double y) {
  cr->move_to(x, y);
  paint::showLayout(cr, t.layout);
}

void line(const Cr& cr, double x0, double y0, double x1, double y1) {
  cr->move_to(x0, y0);
  cr->line_to(x1, y1);
  cr->stroke();
}

// Places the dashes itself, starting with a dash at the first point and cutting the last one at
// the end. A length of 10 with dash 4 and gap 4 gives 0 to 4 and 8 to 10. All dashes are gathered
// in one path and stroked once, in the caller's colour, width and cap.
void dashedLine(const Cr& cr, double x0, double y0, double x1, double y1, double dash = 4,
                double gap = 4) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // The direction is divided by the length, so a line of no length must leave first.
  if (length <= 0) return;
  const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
  for (double at = 0; at < length; at += dash + gap) {
    const double end = std::min(length, at + dash);
    cr->move_to(x0 + dx * at, y0 + dy * at);
    cr->line_to(x0 + dx * end, y0 + dy * end);
  }
  cr->stroke();
}

using Pts = std::vector<std::pair<double, double>>;

// Where a dash pattern stands some way along a path: `phase` into the dash (drawing) or the gap.
struct DashAt {
  // Stays below the length of the dash or gap it counts into; the default is the start of a fresh
  // dash.
  double phase = 0;
  bool drawing = true;
};

// The pattern's place `length` further along.
DashAt dashAfter(DashAt at, double length, double dash, double gap) {
  // A place in a gap has the dash added first, so both cases count from the start of a dash. With
  // dash 5 and gap 4, 16 units from a fresh start leave 7 after one full cycle of 9, which is 2
  // into the gap.
  const double into = std::fmod((at.drawing ? 0 : dash) + at.phase + length, dash + gap);
  return into < dash ? DashAt{into, true} : DashAt{into - dash, false};
}

// Dashes measured along the path from `at`: `dash` drawn, `gap` skipped.
void dashedPath(const Cr& cr, const Pts& pts, double dash, double gap, DashAt at) {
  // Phase and drawing live outside the segment loop, so the pattern runs on round corners instead
  // of starting again at each point.
  double phase = at.phase;  // distance into the current dash or gap
  bool drawing = at.drawing;
  for (size_t i = 1; i < pts.size(); ++i) {
    double x0 = pts[i - 1].first, y0 = pts[i - 1].second;
    const double x1 = pts[i].first, y1 = pts[i].second;
    double remaining = std::hypot(x1 - x0, y1 - y0);
    // Two points on the same spot have no direction to divide out; the pattern stays where it was.
    if (remaining <= 0) continue;
    const double dx = (x1 - x0) / remaining, dy = (y1 - y0) / remaining;
    // Each turn goes to the nearer of the next pattern change and the segment's end. From a fresh
    // dash of 5 with gap 4, a segment of 7 draws 5 and skips 2, and the next segment skips 2 more
    // before it draws.
    while (remaining > 0) {
      const double left = (drawing ? dash : gap) - phase;
      const double step = std::min(left, remaining);
      if (drawing) {
        cr->move_to(x0, y0);
        cr->line_to(x0 + dx * step, y0 + dy * step);
      }
      x0 += dx * step;
      y0 += dy * step;
      remaining -= step;
      phase += step;
      if (phase >= (drawing ? dash : gap)) {
        phase = 0;
        drawing = !drawing;
      }
    }
  }
  cr->stroke();
}

// Shared by the measuring in brokenLine and the drawing in strokePath; with different values in
// the two, the dashes would jump as the chart is panned.
constexpr double kDash = 5, kGap = 4;

// A run of a single point leaves no mark, dashed or solid, since there is no segment to stroke.
// `at` matters only to dashed lines.
void strokePath(const Cr& cr, const Pts& pts, bool dashed, DashAt at = {}) {
  if (pts.empty()) return;
  if (dashed) {
    dashedPath(cr, pts, kDash, kGap, at);
    return;
  }
  cr->move_to(pts[0].first, pts[0].second);
  for (size_t i = 1; i < pts.size(); ++i) cr->line_to(pts[i].first, pts[i].second);
  cr->stroke();
}

// The line through the points in view (and the one either side, where it leaves the plot),
// broken at missing values. The points before the view are only measured: a dashed line's
// dashes stay where they fall on the whole line, however far the chart is panned.
template <typename Get>
void brokenLine(const Cr& cr, const ChartLayout& l, size_t count, Get get, bool dashed) {
  // Without points the clamps below would get an upper bound of -1 under a lower bound of 0, which
  // std::clamp does not allow.
  if (count == 0) return;
  const int n = static_cast<int>(count);
  // One point more on each side lets the line run on to the plot's edge, where the caller's clip
  // cuts it. A view of 20 to 60 in 100 points draws 19 to 61.
  const int first = std::clamp(l.startIndex - 1, 0, n - 1);
  const int last = std::clamp(l.endIndex + 1, 0, n - 1);
  DashAt at;
  if (dashed && first > 0) {
    // How far along its run the line is when it comes into view.
    std::optional<std::pair<double, double>> previous;
    double along = 0;
    // Runs up to and including the first drawn point, so `along` ends as the distance from the
    // start of that point's run. The work grows with the number of points before the view, which
    // is why solid lines skip it.
    for (int i = 0; i <= first; ++i) {
      const auto p = get(static_cast<size_t>(i));
      if (!p) {
        // A missing value ends the run, and the distance starts again from zero, just as the
        // drawing loop below resets its pattern.
        previous.reset();
        along = 0;
        continue;
      }
      if (previous) along += std::hypot(p->first - previous->first, p->second - previous->second);
      previous = p;
    }
    at = dashAfter({}, along, kDash, kGap);
  }
  Pts current;
  for (int i = first; i <= last; ++i) {
    const auto p = get(static_cast<size_t>(i));
    if (p) {
      current.push_back(*p);
    } else {
      // `get` gives a pixel position, or nothing for a missing value; the run gathered so far is
      // drawn and the line breaks here.
      strokePath(cr, current, dashed, at);
      current.clear();
      // Only the run cut by the left edge starts partway through the pattern; a run that begins in
      // view starts with a full dash.
      at = {};
    }
  }
  // The last run has no missing value after it to trigger its drawing.
  strokePath(cr, current, dashed, at);
}

// Cairo clips can only shrink until the state is restored, so callers wrap this in save and
// restore.
void clipTo(const Cr& cr, const ChartRect& r) {
  cr->rectangle(r.left, r.top, r.width, r.height);
  cr->clip();
}

// A label centred on y, kept inside [top, bottom] so that the edge labels of stacked panels
// neither overlap nor leave the chart.
double labelTop(double y, double height, double top, double bottom) {
  // The inner max keeps the bounds in order when the span is shorter than the label, which then
  // sits at the top. For y 100, height 14 and top 100, the centred position 93 is moved down to
  // 100.
  return std::clamp(y - height / 2, top, std::max(top, bottom - height));
}

// Both ends count as in view. This says nothing about the length of a series, so callers also
// compare the index with its size.
bool inWindow(const ChartLayout& l, int index) {
  return index >= l.startIndex && index <= l.endIndex;
}

void panelTitle(const Cr& cr, const ChartRect& panel, const char* title) {
  paint::setColor(cr, AppColors::textTertiary());
  show(cr, layOut(cr, title, 700, 10, -1, 1.1), panel.left + 6, panel.top + 4);
}

// Only builds the path; callers fill it with fill_preserve and then stroke the same outline.
void triangle(const Cr& cr, double ax, double ay, double bx, double by, double cx, double cy) {
  cr->move_to(ax, ay);
  cr->line_to(bx, by);
  cr->line_to(cx, cy);
  cr->close_path();
}

}  // namespace

// Two decimals below 1000 in magnitude, whole numbers with commas from there on. A comma goes
// before a digit when a multiple of three digits remains: 1234567 becomes 1,234,567. The sign is
// taken off first so that it does not count as a digit, and put back at the end.
std::string chartPriceLabel(double value) {
  if (std::fabs(value) < 1000) return plainFixed(value, 2);
  std::string digits = plainFixed(std::fabs(value), 0), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string chartValueText(std::optional<double> value) {
  return value ? toFixed(*value, 2) : "—";
}

// Returns pairs of candle index and text, oldest first; the caller turns each index into an x
// position.
std::vector<std::pair<int, std::string>> chartDateLabels(const ChartLayout& l,
                                                         const std::vector<OhlcPoint>& candles,
                                                         int labelCount) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<std::pair<int, std::string>> out;
  if (l.empty()) return out;
  // At least 1, or the loop would not advance when fewer candles than labels are in view. The
  // division rounds down, so labelCount is a target and not a limit: 64 candles and 5 labels give
  // a step of 12 and six labels. labelCount must not be zero.
  const int step = std::max(1, l.visibleCount() / labelCount);
  std::optional<int> previousYear;
  for (int d = l.startIndex; d <= l.endIndex; d += step) {
    // The window may reach beyond the candles; such places get no label.
    if (d < 0 || d >= static_cast<int>(candles.size())) continue;
    const std::chrono::year_month_day ymd{candles[d].date};
    const int year = static_cast<int>(ymd.year());
    const char* month = kMonths[static_cast<unsigned>(ymd.month()) - 1];
    char buf[32];
    // Compared with the label before, not the candle before. The first label and those in the same
    // year show month and day; the first one in another year shows month and year, so Dec 20 may
    // be followed by Jan '24.
    if (!previousYear || *previousYear == year) {
      std::snprintf(buf, sizeof buf, "%s %u", month, static_cast<unsigned>(ymd.day()));
    } else {
      std::snprintf(buf, sizeof buf, "%s '%02d", month, year % 100);
    }
    out.emplace_back(d, buf);
    previousYear = year;
  }
  return out;
}

void paintCandleLayer(const Cr& cr, const ChartLayout& l, const std::vector<OhlcPoint>& candles,
                      int priceTickCount, int dateLabelCount) {
  if (candles.empty() || l.empty()) return;
  const ChartRect plot = l.plotRect();
  cr->save();
  cr->set_line_width(1);
  std::vector<double> ticks;
  for (int i = 0; i < priceTickCount; ++i) {
    // Evenly spaced with both ends included: five ticks from 100 to 140 give 100, 110, 120, 130
    // and 140. The max avoids a division by zero for a single tick, which then lands on minPrice.
    ticks.push_back(l.minPrice + i * (l.maxPrice - l.minPrice) / std::max(1, priceTickCount - 1));
  }
  // Grid.
  paint::setColor(cr, AppColors::border(), 0.32);
  for (double t : ticks) line(cr, plot.left, l.yForPrice(t), plot.right(), l.yForPrice(t));
  paint::setColor(cr, AppColors::border(), 0.55);
  line(cr, plot.right(), plot.top, plot.right(), plot.bottom());
  line(cr, plot.left, plot.bottom(), plot.right(), plot.bottom());

  // Candles, clipped to the plot.
  cr->save();
  // Candles at the edges may be only partly in view, and the clip keeps them out of the axis
  // columns.
  clipTo(cr, plot);
  const double b = l.candleBodyWidth();
  cr->set_line_cap(Cairo::LINE_CAP_SQUARE);
  const int n = static_cast<int>(candles.size());
  for (int i = std::max(0, l.startIndex); i <= l.endIndex && i < n; ++i) {
    const OhlcPoint& c = candles[i];
    // The four prices are dereferenced below on the strength of this check; an incomplete candle
    // leaves its slot empty.
    if (!c.complete()) continue;
    // A close equal to the open counts as a gain.
    const Color color = *c.close >= *c.open ? AppColors::gain() : AppColors::loss();
    const double x = l.xCenterForIndex(i);
    paint::setColor(cr, color);
    // The wick is 18 % of the body's width but at least 1: a body of 10 gives 1.8. Set for each
    // candle because a live one changes the width.
    cr->set_line_width(std::max(1.0, 0.18 * b));
    line(cr, x, l.yForPrice(*c.high), x, l.yForPrice(*c.low));
    const double top = l.yForPrice(std::max(*c.open, *c.close));
    // y grows downwards, so the higher price is the top. A body is at least 1 high, which keeps a
    // candle with equal open and close visible.
    const double bottom = std::max(l.yForPrice(std::min(*c.open, *c.close)), top + 1);
    paint::roundedRect(cr, x - b / 2, top, b, bottom - top, 1.2);
    // The live candle is a faint fill with an outline, finished ones are solid. fill_preserve
    // keeps the path for the stroke.
    if (c.live) {
      paint::setColor(cr, color, 0.18);
      cr->fill_preserve();
      paint::setColor(cr, color);
      cr->set_line_width(1.4);
      cr->stroke();
    } else {
      cr->fill();
    }
  }
  // Lifts the plot clip, since the labels that follow lie outside the plot.
  cr->restore();

  // Price labels in the axis column.
  const ChartRect axis = l.priceAxisRect();
  paint::setColor(cr, AppColors::textTertiary());
  const double inset = scaled(6);
  for (double t : ticks) {
    const Text label = layOut(cr, chartPriceLabel(t), 500, 10, l.priceAxisWidth - inset);
    show(cr, label, axis.left + inset,
         labelTop(l.yForPrice(t), label.height, axis.top, axis.bottom()));
  }
  // Date labels, centred under their candle but kept inside the box, so the first and last are
  // not cut off at its edges.
  const ChartRect dates = l.dateAxisRect();
  for (const auto& [index, text] : chartDateLabels(l, candles, dateLabelCount)) {
    const Text label = layOut(cr, text);
    // The inner max keeps the clamp's bounds in order when a label is wider than the whole box.
    const double left = std::clamp(l.xCenterForIndex(index) - label.width / 2.0, 0.0,
                                   std::max(0.0, l.width - label.width));
    show(cr, label, left, dates.top + scaled(4));
  }
  cr->restore();
}

// Draws bands, then lines, then markers, so that the markers stay on top.
void paintEmaOverlay(const Cr& cr, const ChartLayout& l, const std::vector<EmaSeriesPoint>& points,
                     const std::vector<EmaCrossEvent>& crosses, const std::string& signalType) {
  if (points.empty()) return;
  const ChartRect plot = l.plotRect();
  cr->save();
  clipTo(cr, plot);
  // Zone bands over runs of the same side.
  if (points.size() >= 2) {
    const double slot = l.candleSlotWidth();
    // Paints the candles s to e inclusive, widened by half a slot at each end so that neighbouring
    // bands meet without a gap: a run of 3 to 5 covers those three slots whole. Runs wholly
    // outside the plot are skipped.
    auto flush = [&](int s, int e, bool above) {
      double left = l.xCenterForIndex(s) - slot / 2, right = l.xCenterForIndex(e) + slot / 2;
      if (right <= plot.left || left >= plot.right()) return;
      left = std::max(left, plot.left);
      right = std::min(right, plot.right());
      paint::setColor(cr, above ? AppColors::gain() : AppColors::loss(), 0.06);
      cr->rectangle(left, plot.top, right - left, plot.height);
      cr->fill();
    };
    // The first index of the open run and its side, true when fast is at or above slow; empty
    // while either value is missing.
    std::optional<std::pair<int, bool>> run;
    for (size_t i = 0; i < points.size(); ++i) {
      const int index = static_cast<int>(i);
      const auto& p = points[i];
      if (p.fast && p.slow) {
        const bool above = *p.fast >= *p.slow;
        if (!run) {
          run = {index, above};
        } else if (run->second != above) {
          // The side changed at this candle, so the old band ends one before it and the new one
          // starts here.
          flush(run->first, index - 1, run->second);
          run = {index, above};
        }
      } else if (run) {
        flush(run->first, index - 1, run->second);
        run.reset();
      }
    }
    // A run that reaches the last point is still open after the loop.
    if (run) flush(run->first, static_cast<int>(points.size()) - 1, run->second);
  }
  // Lines.
  cr->set_line_width(2);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  auto at = [&](const std::optional<double>& v,
                size_t i) -> std::optional<std::pair<double, double>> {
    if (!v) return std::nullopt;
    return std::make_pair(l.xCenterForIndex(static_cast<int>(i)), l.yForPrice(*v));
  };
  paint::setColor(cr, AppColors::info());
  brokenLine(
      cr, l, points.size(), [&](size_t i) { return at(points[i].fast, i); }, false);
  // The slow line is dashed, which tells it from the fast one without relying on colour.
  paint::setColor(cr, kAmberTone);
  brokenLine(
      cr, l, points.size(), [&](size_t i) { return at(points[i].slow, i); }, true);
  // Cross markers.
  const bool bullishScan = signalType == "bullish";
  for (const EmaCrossEvent& e : crosses) {
    if (!inWindow(l, e.index) || e.index >= static_cast<int>(points.size())) continue;
    const auto& p = points[e.index];
    if (!p.fast || !p.slow) continue;
    // Crosses in the scan's direction are larger and stronger. Any signal type other than
    // "bullish" counts as bearish here.
    const bool emphasised = e.bullish == bullishScan;
    const double m = emphasised ? 7 : 5;
    const double x = l.xCenterForIndex(e.index), y = l.yForPrice(std::max(*p.fast, *p.slow));
    const double d = e.bullish ? 1 : -1;
    // The tip faces the lines: a bullish marker lies below and points up, a bearish one lies above
    // and points down. With m at 7 the tip is 2.8 from the anchor and the base 11.2. The anchor is
    // the greater of the two averages.
    triangle(cr, x, y + 0.4 * m * d, x - m, y + 1.6 * m * d, x + m, y + 1.6 * m * d);
    paint::setColor(cr, e.bullish ? AppColors::gain() : AppColors::loss(), emphasised ? 1 : 0.35);
    cr->fill_preserve();
    paint::setColor(cr, kWhite, emphasised ? 0.85 : 0.45);
    cr->set_line_width(1.2);
    cr->stroke();
  }
  cr->restore();
}

void paintMacdPanel(const Cr& cr, const ChartLayout& l, const std::vector<MacdSeriesPoint>& points,
                    const std::vector<MacdCrossEvent>& crosses, const std::string& signalType) {
  const ChartRect panel = l.subPanelRect();
  if (l.subPanelHeight <= 0 || points.empty() || panel.width <= 0 || panel.height <= 0) return;
  const int n = static_cast<int>(points.size());
  double largest = 0;
  // Only the values in view set the scale, so it changes as the chart is panned or zoomed.
  for (int i = std::max(0, l.startIndex); i <= l.endIndex && i < n; ++i) {
    for (const auto& v : {points[i].macd, points[i].signal, points[i].histogram}) {
      if (v) largest = std::max(largest, std::fabs(*v));
    }
  }
  // With every visible value zero or missing, the scale would otherwise divide by zero.
  if (largest == 0) largest = 1;
  // Leaves headroom of 12 %: a largest value of 2.5 gives a scale of -2.8 to 2.8.
  const double M = largest * 1.12;
  const double mid = panel.top + panel.height / 2;
  // Zero sits at mid-height. The clamp matters for the points just outside the view that
  // brokenLine also asks for: they did not count towards the scale and are held at the panel's
  // edge.
  auto yFor = [&](double v) { return mid - std::clamp(v / M, -1.0, 1.0) * panel.height / 2; };

  cr->save();
  clipTo(cr, panel);
  cr->set_line_width(1);
  paint::setColor(cr, AppColors::border(), 0.28);
  // Half a unit inside the panel, so that the clip does not cut away half of the line's width.
  line(cr, panel.left, panel.top + 0.5, panel.right(), panel.top + 0.5);
  line(cr, panel.left, panel.bottom() - 0.5, panel.right(), panel.bottom() - 0.5);
  paint::setColor(cr, AppColors::textTertiary(), 0.55);
  dashedLine(cr, panel.left, mid, panel.right(), mid);
  // Histogram.
  const double w = std::max(1.0, l.candleBodyWidth() * 0.85);
  const double y0 = yFor(0);
  for (int i = std::max(0, l.startIndex); i <= l.endIndex && i < n; ++i) {
    if (!points[i].histogram) continue;
    const double h = *points[i].histogram;
    // Compares magnitudes, not signs: -0.5 after -0.3 is expanding and drawn strong, -0.3 after
    // -0.5 is faint. A bar with no value before it counts as expanding.
    const bool expanding =
        i == 0 || !points[i - 1].histogram || std::fabs(h) >= std::fabs(*points[i - 1].histogram);
    paint::setColor(cr, h >= 0 ? AppColors::gain() : AppColors::loss(), expanding ? 0.85 : 0.32);
    // Bars grow from the zero line either way; min and max keep the height from going negative for
    // values below zero.
    const double top = std::min(y0, yFor(h)), bottom = std::max(y0, yFor(h));
    paint::roundedRect(cr, l.xCenterForIndex(i) - w / 2, top, w, bottom - top, 1.2);
    cr->fill();
  }
  // Lines.
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  auto at = [&](const std::optional<double>& v,
                size_t i) -> std::optional<std::pair<double, double>> {
    if (!v) return std::nullopt;
    return std::make_pair(l.xCenterForIndex(static_cast<int>(i)), yFor(*v));
  };
  cr->set_line_width(2);
  paint::setColor(cr, AppColors::info());
  brokenLine(
      cr, l, points.size(), [&](size_t i) { return at(points[i].macd, i); }, false);
  cr->set_line_width(1.8);
  paint::setColor(cr, kAmberTone);
  brokenLine(
      cr, l, points.size(), [&](size_t i) { return at(points[i].signal, i); }, true);
  // Cross dots.
  std::optional<bool> active;
  // Sets the direction of the crosses to emphasise; with any other signal type `active` stays
  // empty and all dots are drawn in the weaker form.
  if (signalType == "bullish_crossover" || signalType == "above_zero" ||
      signalType == "histogram_expanding") {
    active = true;
  } else if (signalType == "bearish_crossover" || signalType == "below_zero" ||
             signalType == "histogram_contracting") {
    active = false;
  }
  for (const MacdCrossEvent& e : crosses) {
    if (!inWindow(l, e.index) || e.index >= n || !points[e.index].macd) continue;
    const bool emphasised = active && *active == e.bullish;
    const Color color = e.bullish ? AppColors::gain() : AppColors::loss();
    const double x = l.xCenterForIndex(e.index), y = yFor(*points[e.index].macd);
    // A faint halo first, then the dot over it; an emphasised dot also gets a white ring.
    paint::setColor(cr, color, emphasised ? 0.25 : 0.10);
    cr->arc(x, y, emphasised ? 8 : 5, 0, 2 * M_PI);
    cr->fill();
    paint::setColor(cr, color, emphasised ? 1 : 0.45);
    cr->arc(x, y, emphasised ? 3.5 : 2.5, 0, 2 * M_PI);
    cr->fill();
    if (emphasised) {
      paint::setColor(cr, kWhite, 0.9);
      cr->set_line_width(1.2);
      cr->arc(x, y, 3.5, 0, 2 * M_PI);
      cr->stroke();
    }
  }
  cr->restore();

  // Axis labels and title.
  const ChartRect axis = l.subPanelAxisRect();
  paint::setColor(cr, AppColors::textTertiary());
  // The end labels show the scale with its headroom, not the largest value itself.
  const std::pair<double, double> labels[] = {{M, panel.top}, {0, mid}, {-M, panel.bottom()}};
  for (const auto& [value, y] : labels) {
    const Text t = layOut(cr, chartValueText(value), 500, 10, l.priceAxisWidth - 6);
    show(cr, t, axis.left + 6, labelTop(y, t.height, axis.top, axis.bottom()));
  }
  panelTitle(cr, panel, "MACD");
}

// Unlike the MACD panel, the scale is fixed at 0 to 100, so levels keep their height while the
// chart is panned.
void paintRsiPanel(const Cr& cr, const ChartLayout& l, const std::vector<RsiSeriesPoint>& points,
                   const std::vector<RsiDivergenceMarker>& markers, double overbought,
                   double oversold) {
  const ChartRect panel = l.subPanelRect();
  if (l.subPanelHeight <= 0 || points.empty() || panel.width <= 0 || panel.height <= 0) return;
  auto yFor = [&](double v) {
    // In a panel 200 high, a value of 70 lies 140 above the bottom. Values outside 0 to 100 are
    // held at the edge.
    return panel.bottom() - std::clamp(v / 100, 0.0, 1.0) * panel.height;
  };
  const int n = static_cast<int>(points.size());
  cr->save();
  clipTo(cr, panel);
  paint::setColor(cr, AppColors::loss(), 0.08);
  // yFor(100) is the panel's top, so the zone runs down from there to the overbought level; the
  // other zone runs from the oversold level to the bottom.
  cr->rectangle(panel.left, yFor(100), panel.width, yFor(overbought) - yFor(100));
  cr->fill();
  paint::setColor(cr, AppColors::gain(), 0.08);
  cr->rectangle(panel.left, yFor(oversold), panel.width, yFor(0) - yFor(oversold));
  cr->fill();
  cr->set_line_width(1);
  paint::setColor(cr, AppColors::border(), 0.32);
  line(cr, panel.left, panel.top + 0.5, panel.right(), panel.top + 0.5);
  line(cr, panel.left, panel.bottom() - 0.5, panel.right(), panel.bottom() - 0.5);
  paint::setColor(cr, AppColors::textTertiary(), 0.45);
  dashedLine(cr, panel.left, yFor(50), panel.right(), yFor(50), 3, 5);
  paint::setColor(cr, AppColors::loss(), 0.6);
  dashedLine(cr, panel.left, yFor(overbought), panel.right(), yFor(overbought));
  paint::setColor(cr, AppColors::gain(), 0.6);
  dashedLine(cr, panel.left, yFor(oversold), panel.right(), yFor(oversold));
  // The line and the last value's dot.
  cr->set_line_width(2);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  paint::setColor(cr, AppColors::info());
  brokenLine(
      cr, l, points.size(),
      [&](size_t i) -> std::optional<std::pair<double, double>> {
        if (!points[i].rsi) return std::nullopt;
        return std::make_pair(l.xCenterForIndex(static_cast<int>(i)), yFor(*points[i].rsi));
      },
      false);
  // Walks back to the newest point that has a value and stops there even when it is out of view,
  // so no older point is ever marked as the last. The dot keeps the line's colour.
  for (int i = n - 1; i >= 0; --i) {
    if (!points[i].rsi) continue;
    if (inWindow(l, i)) {
      cr->arc(l.xCenterForIndex(i), yFor(*points[i].rsi), 3.5, 0, 2 * M_PI);
      cr->fill();
    }
    break;
  }
  for (const RsiDivergenceMarker& m : markers) {
    if (!inWindow(l, m.index) || m.index >= n || !points[m.index].rsi) continue;
    const double x = l.xCenterForIndex(m.index), y = yFor(*points[m.index].rsi);
    // Bullish markers lie below the line and point up, bearish ones lie above it and point down.
    const double d = m.bullish ? 1 : -1;
    triangle(cr, x, y + 3 * d, x - 5, y + 11 * d, x + 5, y + 11 * d);
    paint::setColor(cr, m.bullish ? AppColors::gain() : AppColors::loss());
    cr->fill_preserve();
    paint::setColor(cr, kWhite, 0.85);
    cr->set_line_width(1.1);
    cr->stroke();
  }
  cr->restore();

  const ChartRect axis = l.subPanelAxisRect();
  const double values[] = {100, overbought, 50, oversold, 0};
  for (double v : values) {
    // Exact comparison works here because the list holds the very same two values.
    const Color color = v == overbought ? AppColors::loss()
                        : v == oversold ? AppColors::gain()
                                        : AppColors::textTertiary();
    paint::setColor(cr, color);
    // Each label is centred on its level: the 100 label straddles the panel's top edge and the
    // 0 label its bottom edge, on the fixed scale that never moves.
    const Text t = layOut(cr, plainFixed(v, 0), 500, 10, axis.width - scaled(6));
    show(cr, t, axis.left + scaled(6), yFor(v) - t.height / 2.0);
  }
  paint::setColor(cr, AppColors::textTertiary());
  show(cr, layOut(cr, "RSI", 700, 10, -1, 1.1), panel.left + scaled(6), panel.top + scaled(4));
}

void paintCrosshair(const Cr& cr, const ChartLayout& l, int index, double price) {
  // A negative index stands for no crosshair. One whose candle is panned out of the plot is not
  // drawn either.
  if (index < 0) return;
  const ChartRect plot = l.plotRect();
  const double x = l.xCenterForIndex(index);
  if (x < plot.left || x > plot.right()) return;
  // Only the position is held inside the plot; the chip still shows the price as it was given.
  const double y = std::clamp(l.yForPrice(price), plot.top, plot.bottom());
  cr->save();
  paint::setColor(cr, AppColors::textPrimary(), 0.55);
  cr->set_line_width(1);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  dashedLine(cr, x, plot.top, x, plot.bottom());
  dashedLine(cr, plot.left, y, plot.right(), y);
  const Text t = layOut(cr, plainFixed(price, 2), 600, 10);
  const ChartRect axis = l.priceAxisRect();
  const double chipTop = y - t.height / 2.0 - 3;
  // As wide as the text plus 5 on each side, but no wider than the axis column allows: text of 40
  // in a column of 60 gives 50, and text of 50 is held to 54.
  paint::roundedRect(cr, axis.left + 4, chipTop, std::min(axis.width - 6, t.width + 10.0),
                     t.height + 6, 3);
  paint::setColor(cr, AppColors::textPrimary());
  cr->fill();
  // The price in the page's background colour: white on the light theme's dark chip, and dark on
  // the dark theme's light one, where white would not show.
  paint::setColor(cr, AppColors::background());
  show(cr, t, axis.left + 9, chipTop + 3);
  cr->restore();
}

// Works in two passes: the first lays out every text and adds up the size, the second draws. The
// box lies under the text and must be painted first, so its size has to be known by then.
void paintReadout(const Cr& cr, const CrosshairReadout& r) {
  struct Line {
    std::string label;
    std::optional<double> value;
    std::optional<Color> color;
  };
  std::vector<std::vector<Line>> sections;
  const bool bull = r.candle.isBullish();
  // High and low take the colour of the candle's direction; entries without a colour fall back to
  // the primary text colour when drawn.
  const Color hl = bull ? AppColors::gain() : AppColors::loss();
  sections.push_back({{"O", r.candle.open, std::nullopt},
                      {"H", r.candle.high, hl},
                      {"L", r.candle.low, hl},
                      {"C", r.candle.effectiveClose(), std::nullopt}});
  if (r.ema)
    sections.push_back(
        {{"Fast", r.ema->fast, AppColors::info()}, {"Slow", r.ema->slow, kAmberTone}});
  if (r.macd) {
    const bool negative = r.macd->histogram && *r.macd->histogram < 0;
    sections.push_back(
        {{"MACD", r.macd->macd, AppColors::info()},
         {"Signal", r.macd->signal, kAmberTone},
         {"Hist", r.macd->histogram, negative ? AppColors::loss() : AppColors::gain()}});
  }
  if (r.rsi) {
    std::optional<Color> zone;
    // The colours match the zones of the RSI panel: loss at 70 and above, gain at 30 and below,
    // none between.
    if (r.rsi->rsi && *r.rsi->rsi >= 70) zone = AppColors::loss();
    if (r.rsi->rsi && *r.rsi->rsi <= 30) zone = AppColors::gain();
    sections.push_back({{"RSI", r.rsi->rsi, zone}});
  }
  // Insets, gaps and the label column are phone design units, scaled to the screen.
  const double labelColumn = scaled(32), lineGap = scaled(1), dividerHeight = scaled(8);
  const double padX = scaled(10), padY = scaled(7), dateGap = scaled(4);
  const Text date = layOut(cr, r.candle.dateKey(), 500, 10, -1, 0.4);
  double width = date.width, height = date.height + dateGap;
  std::vector<std::vector<std::pair<Text, Text>>> laid;
  for (size_t s = 0; s < sections.size(); ++s) {
    if (s > 0) height += dividerHeight;
    auto& rows = laid.emplace_back();
    for (const Line& line : sections[s]) {
      rows.emplace_back(layOut(cr, line.label), layOut(cr, chartValueText(line.value), 600, 11));
      // Only the values are measured, as labels are expected to fit their fixed column. The box is
      // as wide as the date or the widest row, whichever is more.
      width = std::max(width, labelColumn + rows.back().second.width);
      // Must match the steps by which `at` moves in the drawing pass below, dividers included, or
      // the rows will not fit the box.
      height += rows.back().second.height + 2 * lineGap;
    }
  }
  const double x = scaled(8), y = scaled(8), w = width + 2 * padX, h = height + 2 * padY;
  const double radius = scaled(8);
  cr->save();
  // Shadow (black at 25 %, 2 px down, blurred over 8 px as widening layers), then the box.
  for (int i = 8; i >= 1; --i) {
    // Widens from 0.5 to 4 on each side, largest first. Close to the box all eight layers overlap
    // and add up to about 22 % black, fading outwards as fewer of them reach.
    const double grow = i / 2.0;
    paint::roundedRect(cr, x - grow, y + 2 - grow, w + 2 * grow, h + 2 * grow, radius + grow);
    cr->set_source_rgba(0, 0, 0, 0.25 / 8);
    cr->fill();
  }
  paint::roundedRect(cr, x, y, w, h, radius);
  paint::setColor(cr, AppColors::card(), 0.94);
  cr->fill_preserve();
  paint::setColor(cr, AppColors::border());
  cr->set_line_width(1);
  cr->stroke();
  // The running top of the next row, moved on by the same heights that were added up above.
  double at = y + padY;
  paint::setColor(cr, AppColors::textTertiary());
  show(cr, date, x + padX, at);
  at += date.height + dateGap;
  for (size_t s = 0; s < laid.size(); ++s) {
    if (s > 0) {
      paint::setColor(cr, AppColors::border());
      cr->set_line_width(0.5);
      line(cr, x + padX, at + dividerHeight / 2, x + w - padX, at + dividerHeight / 2);
      at += dividerHeight;
    }
    for (size_t i = 0; i < laid[s].size(); ++i) {
      // `laid` was filled in the order of `sections`, so the same two indexes find the row's
      // colour.
      const auto& [label, value] = laid[s][i];
      at += lineGap;
      paint::setColor(cr, AppColors::textTertiary());
      // The label is set smaller than the value and is centred on the value's height.
      show(cr, label, x + padX, at + (value.height - label.height) / 2.0);
      paint::setColor(cr, sections[s][i].color.value_or(AppColors::textPrimary()));
      show(cr, value, x + padX + labelColumn, at);
      at += value.height + lineGap;
    }
  }
  cr->restore();
}

}  // namespace veltaro
