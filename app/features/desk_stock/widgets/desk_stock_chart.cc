/*
 * Builds the stock page's price chart panel and paints its line chart by hand with Cairo and
 * Pango. The panel's consumer watches the chosen style and either hosts a candle chart or hands
 * points to a painter, adding range and style switches and a change pill. Picking a range tells
 * the caller and both chart notifiers, so the two styles stay on one range. The painter and its
 * pointer handlers share one state object: a handler stores the hovered index and queues a redraw.
 * A separate region of no size forwards live prices to the candles, apart from the panel's own
 * rebuilds.
 */
#include "app/features/desk_stock/widgets/desk_stock_chart.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "app/core/state/async.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"
#include "app/features/charts/widgets/candle_volume_chart.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"
#include "app/features/stock_detail/repositories/stock_chart_service.h"

namespace veltaro {

namespace {

constexpr Color kAccent = DeskPalette::brandGreen;

// Feeds the fade key and the body's widget name, so two ranges must not share a string here. The
// labels on the buttons come from rangeCode instead.
const char* rangeName(StockChartTimeframe t) {
  switch (t) {
    case StockChartTimeframe::d1:
      return "d1";
    case StockChartTimeframe::w1:
      return "w1";
    case StockChartTimeframe::m1:
      return "m1";
    case StockChartTimeframe::m6:
      return "m6";
    case StockChartTimeframe::y1:
      return "y1";
  }
  // Reached only by a value outside the enum; the switch has no default.
  return "d1";
}

// A laid-out string with its pixel size, measured before painting so that callers can centre,
// clamp or box it first.
struct Text {
  Glib::RefPtr<Pango::Layout> layout;
  int width = 0;
  int height = 0;
};

// The size is in device units, not points: set_absolute_size takes it multiplied by PANGO_SCALE
// and applies no font resolution.
Text layOut(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& value, double size,
            int weight) {
  Text t{Pango::Layout::create(cr)};
  Pango::FontDescription font("Inter");
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  t.layout->set_font_description(font);
  t.layout->set_text(value);
  t.layout->get_pixel_size(t.width, t.height);
  return t;
}

// x and y are the top left corner of the text, not its baseline.
void show(const Cairo::RefPtr<Cairo::Context>& cr, const Text& t, double x, double y, Color c) {
  paint::setColor(cr, c);
  cr->move_to(x, y);
  paint::showLayout(cr, t.layout);
}

void dashedLine(const Cairo::RefPtr<Cairo::Context>& cr, double x0, double y0, double x1, double y1,
                double dash, double every) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  if (length <= 0) return;
  const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
  for (double at = 0; at < length; at += every) {
    const double end = std::min(length, at + dash);
    cr->move_to(x0 + dx * at, y0 + dy * at);
    cr->line_to(x0 + dx * end, y0 + dy * end);
  }
  cr->stroke();
}

// State shared by the draw callback and the pointer handlers. Once the widget is built only
// `hovered` changes. `labels` runs parallel to `points` but may be shorter, so reads of it are
// checked against its size.
struct LineChart {
  std::vector<ChartPoint> points;
  std::vector<std::string> labels;
  StockChartTimeframe timeframe = StockChartTimeframe::d1;
  Color color;
  // The previous close, set only for the d1 range. Zero or less counts as none when painting.
  std::optional<double> baseline;
  // Index into `points` of the point under the pointer, empty when there is none.
  std::optional<int> hovered;

  struct Plot {
    double left, top, right, bottom;
  };
  // Keeps 64 px at the right for prices, 14 at the top and 26 at the bottom for dates: 600 by 300
  // gives 0, 14, 536, 274. The lower bounds keep the plot at least 1 px wide and high in a tiny
  // widget. Left and right depend on the width alone, which the motion handler relies on.
  static Plot plotRect(double w, double h) {
    return {0, 14, std::max(w - 64, 1.0), std::max(h - 26, 15.0)};
  }
  // Spaces points evenly by index, not by time: of 5 points across 536 px, index 1 sits at 134. A
  // single point goes in the middle, which also avoids dividing by zero.
  double xOf(const Plot& r, std::size_t j) const {
    if (points.size() < 2) return (r.left + r.right) / 2;
    return r.left +
           static_cast<double>(j) / static_cast<double>(points.size() - 1) * (r.right - r.left);
  }

  // Here y is the middle of the tag. The box starts 4 px right of the plot and the text 6 px
  // further in, in line with the grid's price labels.
  void axisTag(const Cairo::RefPtr<Cairo::Context>& cr, const Plot& r, const std::string& text,
               Color fill, Color ink, double y) const {
    const Text t = layOut(cr, text, 11, 700);
    paint::setColor(cr, fill);
    paint::roundedRect(cr, r.right + 4, y - t.height / 2.0 - 3, t.width + 12, t.height + 6, 4);
    cr->fill();
    show(cr, t, r.right + 10, y - t.height / 2.0, ink);
  }

  void paintAll(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) const {
    if (points.empty() || w <= 0 || h <= 0) return;
    const DeskPalette& p = DeskPalette::of();
    const Plot r = plotRect(w, h);
    double lo = points.front().y, hi = lo;
    for (const auto& pt : points) {
      lo = std::min(lo, pt.y);
      hi = std::max(hi, pt.y);
    }
    // Widens the range to take in the previous close, so its dashed line cannot fall outside the
    // plot.
    if (baseline && *baseline > 0) {
      lo = std::min(lo, *baseline);
      hi = std::max(hi, *baseline);
    }
    // yOf divides by the axis span, so axis.max must be above axis.min even for a flat series
    // where lo equals hi.
    const DeskPriceAxis axis = deskNiceAxis(lo, hi);
    auto yOf = [&](double v) {
      return r.bottom - (v - axis.min) / (axis.max - axis.min) * (r.bottom - r.top);
    };
    // Grid and price labels, clear of the last price's tag and the hovered point's.
    const bool hovering =
        hovered && *hovered >= 0 && static_cast<std::size_t>(*hovered) < points.size();
    const double lastTagY = yOf(points.back().y);
    // NaN stands for no hovered tag, so the label check below takes two positions either way.
    const double hoverTagY =
        hovering ? yOf(points[static_cast<std::size_t>(*hovered)].y) : std::nan("");
    cr->set_line_width(1);
    // The half step of slack keeps the top line: adding the step repeatedly gathers rounding
    // error, and 0.1 added three times is already slightly above 0.3.
    for (double v = axis.min; v <= axis.max + axis.step / 2; v += axis.step) {
      // Half a pixel puts the 1 px stroke in the middle of a pixel row; on a whole number it would
      // blur over two.
      const double y = std::round(yOf(v)) + 0.5;
      paint::setColor(cr, p.border, p.isDark ? 0.7 : 0.9);
      cr->move_to(r.left, y);
      cr->line_to(r.right, y);
      cr->stroke();
      const Text t = layOut(cr, deskAxisLabel(v, axis.step), 11, 500);
      // Only the label is dropped near a tag; its grid line is already drawn.
      if (!clearOfPriceTags(y, t.height, {lastTagY, hoverTagY})) continue;
      show(cr, t, r.right + 10, y - t.height / 2.0, p.textMuted);
    }
    // Date labels.
    const std::size_t n = points.size();
    // About one date per 120 px: 536 px gives 4, which for 100 points picks indexes 0, 33, 66 and
    // 99. The minimum of 2 also keeps k - 1 from being zero below.
    const int k = std::clamp(static_cast<int>((r.right - r.left) / 120), 2, 9);
    std::vector<std::size_t> taken;
    double lastRight = -1e9;
    for (int i = 0; i < k; ++i) {
      const std::size_t index =
          n == 1 ? 0
                 : static_cast<std::size_t>(std::lround(static_cast<double>(n - 1) * i / (k - 1)));
      // With few points several slots round to one index: 3 points and 4 slots give 0, 1, 1, 2.
      if (std::find(taken.begin(), taken.end(), index) != taken.end()) continue;
      taken.push_back(index);
      if (index >= labels.size()) continue;
      const Text t = layOut(cr, deskAxisDate(labels[index], timeframe), 11, 500);
      // Centred under its point, then kept inside the plot. The inner max covers a label wider
      // than the plot, where std::clamp would otherwise get a lower bound above its upper one.
      const double x =
          std::clamp(xOf(r, index) - t.width / 2.0, r.left, std::max(r.left, r.right - t.width));
      // Labels run left to right and the earlier one wins, so the last date can be left out when
      // it would crowd its neighbour.
      if (x < lastRight + 12) continue;
      show(cr, t, x, r.bottom + 8, p.textMuted);
      lastRight = x + t.width;
    }
    // The previous close.
    const bool hasBaseline = baseline && *baseline > 0;
    // Drawn before the area and the line, so both lie over it. The label waits until after them,
    // because its filled box has to cover the line.
    if (hasBaseline) {
      paint::setColor(cr, p.textMuted, 0.8);
      dashedLine(cr, r.left, yOf(*baseline), r.right, yOf(*baseline), 3.5, 7);
    }
    // Area and line.
    if (n >= 2) {
      // The outline runs along the prices and back along the bottom edge to close the area.
      // Filling it clears the path, so the prices are traced again below; stroking the closed
      // shape would outline its sides and bottom too. A single point has no area and shows only as
      // the last price's dot.
      cr->move_to(xOf(r, 0), yOf(points[0].y));
      for (std::size_t j = 1; j < n; ++j) cr->line_to(xOf(r, j), yOf(points[j].y));
      cr->line_to(xOf(r, n - 1), r.bottom);
      cr->line_to(xOf(r, 0), r.bottom);
      cr->close_path();
      auto gradient = Cairo::LinearGradient::create(0, r.top, 0, r.bottom);
      gradient->add_color_stop_rgba(0, color.red() / 255.0, color.green() / 255.0,
                                    color.blue() / 255.0, p.isDark ? 0.26 : 0.18);
      gradient->add_color_stop_rgba(1, color.red() / 255.0, color.green() / 255.0,
                                    color.blue() / 255.0, 0);
      cr->set_source(gradient);
      cr->fill();
      cr->move_to(xOf(r, 0), yOf(points[0].y));
      for (std::size_t j = 1; j < n; ++j) cr->line_to(xOf(r, j), yOf(points[j].y));
      paint::setColor(cr, color);
      cr->set_line_width(1.8);
      cr->set_line_cap(Cairo::LINE_CAP_ROUND);
      cr->set_line_join(Cairo::LINE_JOIN_ROUND);
      cr->stroke();
    }
    // The previous close's label, on the side away from the start of the line.
    if (hasBaseline) {
      const Text t = layOut(cr, "Prev close " + DeskFormat::price(*baseline), 10.5, 500);
      // The mean of the first quarter of the points tells where the line begins: 40 points use 10,
      // and fewer than 8 use just the first.
      const std::size_t firstCount = std::max<std::size_t>(n / 4, 1);
      double avg = 0;
      for (std::size_t j = 0; j < firstCount; ++j) avg += points[j].y;
      avg /= static_cast<double>(firstCount);
      const double by = yOf(*baseline);
      // A close above the early prices gets its label above the dashed line, otherwise below. It
      // then flips if it would leave the plot: with a text height of 14 and by at 30, the top
      // would be 8, over the edge at 14, so it goes below. The bottom check runs last, so above
      // wins when neither side fits.
      bool above = *baseline > avg;
      if (above && by - t.height - 8 < r.top) above = false;
      if (!above && by + t.height + 8 > r.bottom) above = true;
      const double top = above ? by - t.height - 8 : by + 4;
      paint::roundedRect(cr, r.left + 4, top, t.width + 10, t.height + 4, 4);
      paint::setColor(cr, p.surface);
      cr->fill_preserve();
      paint::setColor(cr, p.border);
      cr->set_line_width(1);
      cr->stroke();
      show(cr, t, r.left + 9, top + 2, p.textSecondary);
    }
    // The last price.
    const double lastY = yOf(points.back().y);
    paint::setColor(cr, color);
    cr->arc(xOf(r, n - 1), lastY, 3.2, 0, 2 * M_PI);
    cr->fill();
    axisTag(cr, r, DeskFormat::price(points.back().y), color, Color::hex(0xFFFFFF), lastY);
    // The hovered point.
    if (hovered && *hovered >= 0 && static_cast<std::size_t>(*hovered) < n) {
      const auto i = static_cast<std::size_t>(*hovered);
      const double x = xOf(r, i), y = yOf(points[i].y);
      paint::setColor(cr, p.textSecondary, 0.6);
      cr->set_line_width(1);
      dashedLine(cr, x, r.top, x, r.bottom, 3, 6);
      dashedLine(cr, r.left, y, r.right, y, 3, 6);
      // The larger disc in the surface colour leaves a ring around the dot, which parts it from
      // the line beneath.
      paint::setColor(cr, p.surface);
      cr->arc(x, y, 5, 0, 2 * M_PI);
      cr->fill();
      paint::setColor(cr, color);
      cr->arc(x, y, 3.6, 0, 2 * M_PI);
      cr->fill();
      axisTag(cr, r, DeskFormat::price(points[i].y), p.text, p.surface, y);
      readout(cr, r, i, x);
    }
  }

  // Paints the box with the hovered point's date, price and percent change; x is the point's
  // position, which the box keeps clear of when there is room.
  void readout(const Cairo::RefPtr<Cairo::Context>& cr, const Plot& r, std::size_t i,
               double x) const {
    const DeskPalette& p = DeskPalette::of();
    const double price = points[i].y;
    // On d1 the change is measured from the previous close when there is one, otherwise from the
    // first point shown. A price of 105 against 100 reads as 5 percent, and a reference of zero or
    // less gives 0 instead of a division.
    const double reference = timeframe == StockChartTimeframe::d1 && baseline && *baseline > 0
                                 ? *baseline
                                 : points.front().y;
    const double change = reference > 0 ? (price - reference) / reference * 100 : 0;
    const Text date =
        layOut(cr, i < labels.size() ? deskReadoutDate(labels[i], timeframe) : "", 11, 500);
    const Text value = layOut(cr, "Rs " + DeskFormat::price(price), 13.5, 600);
    const Text pct = layOut(cr, DeskFormat::percent(change), 11, 600);
    // The wider of the two rows plus 10 px padding on both sides. The 24 in the height is that
    // padding twice plus the 4 px between the rows.
    const double boxW = std::max<double>(date.width, value.width + 8 + pct.width) + 20;
    const double boxH = date.height + value.height + 24;
    // The box stands 14 px right of the point and moves to its left when it would pass the plot's
    // edge: with the edge at 536, a box of 120 and x at 450, it would end at 584, so it starts at
    // 316. The clamp then holds it inside a narrow plot.
    double left = x + 14;
    if (left + boxW > r.right) left = x - 14 - boxW;
    left = std::clamp(left, r.left, std::max(r.left, r.right - boxW));
    const double top = r.top + 6;
    // A soft shadow: the same box, 2 px lower, painted first.
    cr->set_source_rgba(0, 0, 0, p.isDark ? 0.35 : 0.08);
    paint::roundedRect(cr, left, top + 2, boxW, boxH, 8);
    cr->fill();
    paint::roundedRect(cr, left, top, boxW, boxH, 8);
    paint::setColor(cr, p.surface);
    cr->fill_preserve();
    paint::setColor(cr, p.borderStrong);
    cr->set_line_width(1);
    cr->stroke();
    show(cr, date, left + 10, top + 10, p.textSecondary);
    const double priceTop = top + 10 + date.height + 4;
    show(cr, value, left + 10, priceTop, p.text);
    show(cr, pct, left + 10 + value.width + 8, priceTop + (value.height - pct.height) / 2.0,
         p.change(change));
  }
};

Gtk::Widget* chartLoading() {
  return ui::named(ui::center(ui::spinner(22, kAccent, 2)), "desk-chart-loading");
}

}  // namespace

// The callbacks share ownership of the chart state, so it lives as long as the widgets holding
// them. prevClose is dropped for ranges other than d1, which leaves those without a dashed line or
// label.
Gtk::Widget* deskStockLineChart(std::vector<ChartPoint> points, std::vector<std::string> labels,
                                StockChartTimeframe timeframe, Color color,
                                std::optional<double> prevClose) {
  auto chart = std::make_shared<LineChart>();
  chart->points = std::move(points);
  chart->labels = std::move(labels);
  chart->timeframe = timeframe;
  chart->color = color;
  if (timeframe == StockChartTimeframe::d1) chart->baseline = prevClose;
  Gtk::DrawingArea* area = ui::paint([chart](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                             double h) { chart->paintAll(cr, w, h); });
  area->set_hexpand(true);
  area->set_vexpand(true);
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  // Without a visible window the box only takes events and paints no background of its own.
  events->set_visible_window(false);
  // Above the drawing area (a window of its own that asks for no pointer events), or the
  // pointer never reaches the box.
  events->set_above_child(true);
  events->add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK);
  events->add(*area);
  // The cursor belongs to the GDK window, which exists only once the widget is realized.
  events->signal_realize().connect([events] {
    if (auto window = events->get_window()) {
      window->set_cursor(Gdk::Cursor::create(events->get_display(), "crosshair"));
    }
  });
  // Connected ahead of the default handler (the `false` at the end); returning false lets the
  // event travel on to other handlers.
  events->signal_motion_notify_event().connect(
      [chart, area](GdkEventMotion* e) {
        // Must be the same geometry the painter uses, or the crosshair would miss the pointer. The
        // height does not matter here, as only left and right are read.
        const auto r = LineChart::plotRect(area->get_allocated_width(), 0);
        const auto index =
            deskChartIndexAt(r.left, r.right, static_cast<int>(chart->points.size()), e->x);
        // Redraws only when the pointer reaches another point, not on each motion event.
        if (index != chart->hovered) {
          chart->hovered = index;
          area->queue_draw();
        }
        return false;
      },
      false);
  events->signal_leave_notify_event().connect(
      [chart, area](GdkEventCrossing*) {
        if (chart->hovered) {
          chart->hovered.reset();
          area->queue_draw();
        }
        return false;
      },
      false);
  events->show_all();
  return ui::named(events, "desk-line-chart");
}

// The members are copied into locals because the callbacks run after build returns, when this
// panel object may be gone. The container is held by plain pointer and must outlive the widgets.
Gtk::Widget* DeskStockChartPanel::build(ui::BuildContext& ctx) const {
  const std::string sym = symbol;
  const StockChartTimeframe range = timeframe;
  const auto onRange = onTimeframe;
  const double bodyHeight = height;
  auto* container = &ctx.container();
  // Both notifiers are moved whichever style shows, so a later switch of style finds the same
  // range. Picking the range already selected does nothing.
  auto select = [container, sym, range, onRange](StockChartTimeframe t) {
    if (t == range) return;
    if (onRange) onRange(t);
    container->notifier(stockChartProvider(sym)).selectTimeframe(t);
    container->notifier(candleChartProvider(sym)).selectTimeframe(candleTimeframeOf(t));
  };
  // Made outside the consumer so that it survives the consumer's rebuilds; the fade memory can
  // come from the caller and so outlast this panel too.
  auto memory = std::make_shared<CandleChartMemory>();
  const auto fadeMemory = fade ? fade : std::make_shared<ui::SwitchMemory>();
  Gtk::Widget* panel = ui::consumer(ctx, [=](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const ChartStyle style = c.watch(chartStyleProvider);
    // Of the stock, only what the line needs: a push that moves the price leaves the chart and
    // its controls alone; the change pill follows it on its own.
    const StockChartQuote& quote = c.watch(stockChartQuoteProvider(sym));
    StockModel shown;
    shown.previousClose = quote.previousClose;
    shown.change = quote.direction;
    // The range's change when the bars give it; on 1D the pill shows the day's change.
    std::optional<double> change;
    bool hasChange = false;
    bool candleChange = false;  // the range's change follows the candles' last close
    Gtk::Widget* body = nullptr;
    if (style == ChartStyle::candle) {
      // The frame follows the candles' kind of view; a live tick only moves the bars, which the
      // chart shown takes in place.
      const StockCandleFrame& frame = c.watch(stockCandleFrameProvider(sym));
      const CandleTimeframe want = candleTimeframeOf(range);
      // The candle notifier may still be on another range than the panel. The change is posted to
      // the main loop so that a provider watched here does not change in the middle of the build,
      // and the loading check avoids asking again while a load is under way.
      if (frame.timeframe != want && !frame.isLoading) {
        postToMainLoop(c.lifetime(), [container, sym, want] {
          container->notifier(candleChartProvider(sym)).selectTimeframe(want);
        });
      }
      if (frame.kind == StockCandleFrame::Kind::loading) {
        body = chartLoading();
      } else if (frame.kind == StockCandleFrame::Kind::failed) {
        body = DeskError{.onRetry = [container, sym] {
                 container->notifier(candleChartProvider(sym)).refresh();
               }}.build();
      } else if (frame.kind == StockCandleFrame::Kind::empty) {
        body = DeskEmpty{.icon = "chart-candlestick", .title = "No chart data"}.build();
      } else {
        hasChange = true;
        candleChange = range != StockChartTimeframe::d1;
        // Everything but the bars. They are added by withBars, both when the chart is created and
        // when it is updated, so the two use the same options.
        const CandleVolumeChartOptions shape{
            .intraday = isIntraday(frame.timeframe),
            .height = static_cast<int>(bodyHeight) - 38,
            .showControls = true,
            .initialBars = 120,
            .key = "desk_candle_" + sym + "_" + label(frame.timeframe),
            .memory = memory};
        auto withBars = [shape](const CandleSeries& series) {
          CandleVolumeChartOptions o = shape;
          o.series = series;
          return o;
        };
        // Only this region watches the bars. Its last callback feeds new ones to the chart on show
        // and returns false when that widget is no candle chart or does not take them.
        body = ui::viewRegion(
            c, [sym](ui::BuildContext& cc) { return cc.watch(candleChartProvider(sym)).series; },
            [withBars](const CandleSeries& series) {
              return CandleVolumeChart::create(withBars(series))->widget();
            },
            [withBars](Gtk::Widget& shown, const CandleSeries& series) {
              CandleVolumeChart* chart = CandleVolumeChart::around(&shown);
              return chart != nullptr && chart->update(withBars(series));
            });
      }
    } else {
      const auto& value = c.watch(stockChartProvider(sym));
      const StockChartState* state = value.value();
      // The same catch-up as for the candles, for the line's notifier.
      if (state != nullptr && state->timeframe != range && !value.isLoading()) {
        postToMainLoop(c.lifetime(), [container, sym, range] {
          container->notifier(stockChartProvider(sym)).selectTimeframe(range);
        });
      }
      auto retry = [container, sym] { container->notifier(stockChartProvider(sym)).refreshData(); };
      // The order matters: the later branches use state without a null check, and the last one
      // takes points.back(), which needs hasData() to mean at least one point. A state without
      // data can still carry an error, which offers a retry instead of the empty notice.
      if (value.isLoading()) {
        body = chartLoading();
      } else if (value.hasError() || state == nullptr) {
        body = DeskError{.onRetry = retry}.build();
      } else if (!state->hasData()) {
        body = state->error ? DeskError{.onRetry = retry}.build()
                            : DeskEmpty{.icon = "chart-line", .title = "No chart data"}.build();
      } else {
        const double first = deskChartRangeStart(range, state->points, state->stamps);
        const double last = state->points.back().y;
        hasChange = true;
        // Left empty on d1, which sends the pill to the live record's day change.
        if (range != StockChartTimeframe::d1)
          change = deskChartRangeChange(range, shown, first, last);
        const Color color = deskToneColor(p, deskChartLineTone(range, shown, first, last));
        body = ui::padding(
            deskStockLineChart(
                state->points, state->labels, range, color,
                shown.previousClose > 0 ? std::optional(shown.previousClose) : std::nullopt),
            Insets::only(4, 0, 0, 0));
      }
    }
    Gtk::Widget* ranges =
        DeskSegmented<StockChartTimeframe>{
            .values = {std::begin(kStockChartTimeframes), std::end(kStockChartTimeframes)},
            .selected = range,
            .labelOf = [](const StockChartTimeframe& t) { return rangeCode(t); },
            .onChanged = select,
            .dense = true}
            .build();
    Gtk::Widget* styles = DeskSegmented<ChartStyle>{
        .values = {ChartStyle::line, ChartStyle::candle},
        .selected = style,
        .labelOf = [](const ChartStyle& s) { return s == ChartStyle::line ? "Line" : "Candles"; },
        .onChanged =
            [container](const ChartStyle& s) { container->notifier(chartStyleProvider).set(s); },
        .dense = true}
                              .build();
    // For example "c_m6" or "l_d1". New data under the same style and range keeps the key, so it
    // does not count as a switch.
    const std::string key =
        std::string(style == ChartStyle::candle ? "c" : "l") + "_" + rangeName(range);
    // A new style or range fades the old chart out and the new one in.
    Gtk::Widget* sizedBody =
        ui::sized(ui::animatedSwitch(key, ui::named(body, "desk-chart-" + key),
                                     {.durationMs = 220, .slideFraction = 0, .memory = fadeMemory}),
                  -1, static_cast<int>(bodyHeight));
    // Stays null while the body is loading, failed or empty, so no change shows without a chart.
    Gtk::Widget* pill = nullptr;
    if (hasChange) {
      pill = ui::viewRegion(
          c,
          [sym, change, candleChange](ui::BuildContext& cc) -> double {
            // Three sources in order: the line's range change worked out above, the candles'
            // change, then the day's change from the live record. Only the source in use is
            // watched, so a fixed change follows no provider.
            if (change) return *change;
            if (candleChange) {
              const auto& candles = cc.watch(candleChartProvider(sym)).series.candles;
              if (candles.empty()) return 0;
              // From the first candle's open to the last one's close: 200 to 210 gives 5 percent.
              const double first = candles.front().open;
              return first > 0 ? (candles.back().close - first) / first * 100 : 0;
            }
            const std::optional<StockModel>& stock = cc.watch(stockLiveRecordProvider(sym));
            return stock ? stock->changePercent : 0;
          },
          [](double v) { return DeskChangePill{.value = v}.build(); },
          [](Gtk::Widget& shown, double v) { return DeskChangePill{.value = v}.update(shown); });
    }
    return DeskPanel{.title = "Price chart",
                     .titleTrailing = pill,
                     .actions = {ranges, ui::gap(4), styles},
                     .child = sizedBody}
        .build();
  });
  // Live prices reach the candles while they show and the market is open.
  // A region of no size: it keeps the one spacer it made, so a tick builds nothing.
  Gtk::Widget* ticks = ui::consumer(ctx, [sym, container](ui::BuildContext& c) {
    const std::vector<Gtk::Widget*> shown = c.region()->get_children();
    Gtk::Widget* none = shown.empty() ? ui::gap(0) : shown.front();
    const std::optional<StockModel>& live = c.watch(deskLiveStockProvider(sym));
    // Written as !(ltp > 0) so that NaN is turned away along with zero and negative prices.
    if (!live || live->symbol != sym || !(live->ltp > 0)) return none;
    // The style and the market state are read, not watched, so only a change of the live stock
    // runs this. After a switch to candles, the next such change is the first to be passed on.
    if (c.read(chartStyleProvider) != ChartStyle::candle) return none;
    if (!isMarketOpen(c.read(marketSummaryStreamProvider))) return none;
    // The tick is stamped with this machine's clock as it is handed over, not with a time from the
    // record.
    container->notifier(candleChartProvider(sym))
        .onLiveTick({live->ltp, std::chrono::time_point_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now())});
    return none;
  });
  return ui::column({panel, ticks});
}

}  // namespace veltaro
