#include "app/features/charts/widgets/candle_volume_chart.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/gesturemultipress.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/features/charts/notifiers/candle_chart_notifier.h"

namespace veltaro {

namespace {

constexpr Color kBrand = Color::hex(0x009E72);

Glib::RefPtr<Pango::Layout> labelLayout(Gtk::Widget& w, const std::string& text, int weight) {
  auto layout = w.create_pango_layout(text);
  Pango::FontDescription font("Inter");
  font.set_absolute_size(10 * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  return layout;
}

// A dashed line of 4 px dashes every 7 px, the last one cut at the end.
void dashed(const Cairo::RefPtr<Cairo::Context>& cr, double x0, double y0, double x1, double y1) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  if (length <= 0) return;
  const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
  for (double at = 0; at < length; at += 7) {
    const double end = std::min(length, at + 4);
    cr->move_to(x0 + dx * at, y0 + dy * at);
    cr->line_to(x0 + dx * end, y0 + dy * end);
  }
  cr->stroke();
}

class WheelBox : public Gtk::EventBox {
 public:
  std::function<void(double x, bool in)> onWheel;

 protected:
  bool on_scroll_event(GdkEventScroll* event) override {
    bool in;
    if (event->direction == GDK_SCROLL_UP) {
      in = true;
    } else if (event->direction == GDK_SCROLL_DOWN) {
      in = false;
    } else if (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0) {
      in = event->delta_y < 0;
    } else {
      return false;
    }
    // Zooming needs a modifier, so a plain wheel keeps scrolling the page.
    if ((event->state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) == 0) return false;
    if (onWheel) onWheel(event->x, in);
    return true;
  }
};

}  // namespace

CandleVolumeChart* CandleVolumeChart::create(CandleVolumeChartOptions options) {
  auto* chart = new CandleVolumeChart();
  chart->o_ = std::move(options);
  chart->memory_ = chart->o_.memory ? chart->o_.memory : std::make_shared<CandleChartMemory>();
  CandleChartMemory& m = *chart->memory_;
  const int initialBars = chart->o_.initialBars;
  if (m.key != chart->o_.key) {
    m = CandleChartMemory{chart->o_.key, chart->o_.series,
                          CandleViewport::initial(chart->total(), initialBars), std::nullopt};
  } else if (!(m.series == chart->o_.series)) {
    // The series grew by live prices or was replaced.
    if (m.selected && *m.selected >= chart->total()) m.selected.reset();
    if (m.series.label != chart->o_.series.label &&
        m.series.candles.size() != chart->o_.series.candles.size()) {
      m.selected.reset();
    }
    m.viewport = viewportForNewSeries(m.viewport, m.series, chart->o_.series, initialBars);
    m.series = chart->o_.series;
  }

  const int height = chart->o_.height;
  if (chart->o_.series.isEmpty()) {
    Gtk::Widget* empty =
        ui::sized(ui::center(ui::text("No chart data available",
                                      AppTextStyle::text14Medium().textSecondary())),
                  -1, height);
    chart->root_ = empty;
    g_object_set_data_full(G_OBJECT(empty->gobj()), "vx-candle-chart", chart,
                           [](gpointer d) { delete static_cast<CandleVolumeChart*>(d); });
    return chart;
  }

  auto* area = ui::paint([chart](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                 double h) { chart->draw(cr, w, h); },
                         {.height = height});
  chart->area_ = area;
  auto* box = Gtk::make_managed<WheelBox>();
  box->add(*area);
  box->set_visible_window(false);
  box->add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::BUTTON_PRESS_MASK |
                  Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
  box->onWheel = [chart](double x, bool in) {
    const double plot = std::max(1.0, chart->area_->get_allocated_width() - 52.0);
    chart->zoomBy(in ? 1.4 : 1 / 1.4, std::clamp(x / plot, 0.0, 1.0));
  };
  box->show_all();

  // A click toggles the bar under it; a drag pans by whole bars.
  auto click = Gtk::GestureMultiPress::create(*box);
  click->set_button(GDK_BUTTON_PRIMARY);
  click->signal_pressed().connect([chart](int, double x, double) { chart->tapAt(x); });
  auto drag = Gtk::GestureDrag::create(*box);
  drag->signal_drag_begin().connect([chart](double, double) {
    chart->panRemainder_ = 0;
    chart->dragLastX_ = 0;
  });
  drag->signal_drag_update().connect([chart](double offsetX, double) {
    const double moved = offsetX - chart->dragLastX_;
    chart->dragLastX_ = offsetX;
    const double plot = std::max(1.0, chart->area_->get_allocated_width() - 52.0);
    chart->panRemainder_ += -moved / (plot / std::max(chart->viewport().count, 1));
    const int whole = static_cast<int>(std::trunc(chart->panRemainder_));
    if (whole != 0) {
      chart->panRemainder_ -= whole;
      chart->panBy(whole);
    }
  });
  // The chart and its gestures live as long as the widget.
  chart->click_ = click;
  chart->drag_ = drag;
  chart->root_ = box;
  g_object_set_data_full(G_OBJECT(box->gobj()), "vx-candle-chart", chart,
                         [](gpointer d) { delete static_cast<CandleVolumeChart*>(d); });
  return chart;
}

void CandleVolumeChart::setViewport(CandleViewport next) {
  next = next.clamped(total());
  CandleChartMemory& m = *memory_;
  if (next == m.viewport) return;
  m.viewport = next;
  if (m.selected && (*m.selected < next.start || *m.selected >= next.start + next.count)) {
    m.selected.reset();
  }
  if (area_) area_->queue_draw();
}

void CandleVolumeChart::tapAt(double x) {
  if (!area_) return;
  const auto at = candleIndexAt(x, area_->get_allocated_width(), viewport(), total());
  if (!at) return;
  CandleChartMemory& m = *memory_;
  if (m.selected == at) {
    m.selected.reset();
  } else {
    m.selected = at;
  }
  area_->queue_draw();
}

void CandleVolumeChart::zoomBy(double factor, double anchor) {
  ui::Haptics::selectionClick();
  setViewport(viewport().zoomed(total(), factor, anchor));
}

void CandleVolumeChart::panBy(int bars) {
  setViewport(viewport().panned(bars, total()));
}

void CandleVolumeChart::draw(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) {
  const auto& bars = o_.series.candles;
  const CandleViewport v = viewport().clamped(total());
  const bool showVolume = o_.series.hasVolume();
  const auto geometry = candleGeometry(bars, v, showVolume, width, height);
  if (!geometry) return;
  const CandleChartGeometry& g = *geometry;
  const int from = g.startIndex;
  const int to = std::min(total(), v.start + v.count);
  const Color rising = AppColors::gain();
  const Color falling = AppColors::loss();
  const Color grid = AppColors::border();
  const Color axis = AppColors::textTertiary();
  cr->set_line_width(1);

  // Price grid with its labels in the right gutter.
  for (int k = 0; k <= 4; ++k) {
    const double price = g.minPrice + k * (g.maxPrice - g.minPrice) / 4;
    const double y = g.yOf(price);
    paint::setColor(cr, grid, 0.4);
    cr->move_to(0, y);
    cr->line_to(g.plotWidth, y);
    cr->stroke();
    auto layout = labelLayout(*area_, candlePriceText(price), 500);
    paint::setColor(cr, axis);
    cr->move_to(g.plotWidth + 6, y - 6);
    layout->show_in_cairo_context(cr);
  }

  // Volume strip.
  if (showVolume) {
    double largest = 0;
    for (int i = from; i < to; ++i) largest = std::max(largest, bars[i].volume);
    if (largest > 0) {
      const double base = g.volumeTop + g.volumeHeight;
      paint::setColor(cr, grid, 0.5);
      cr->move_to(0, base);
      cr->line_to(g.plotWidth, base);
      cr->stroke();
      auto vol = labelLayout(*area_, "Vol", 500);
      paint::setColor(cr, axis, 0.8);
      cr->move_to(2, g.volumeTop - 1);
      vol->show_in_cairo_context(cr);
      for (int i = from; i < to; ++i) {
        const Candle& b = bars[i];
        if (b.volume <= 0) continue;
        const double h = std::max(1.5, b.volume / largest * g.volumeHeight);
        paint::setColor(cr, b.close >= b.open ? rising : falling, 0.7);
        cr->rectangle(g.xOf(i) - g.bodyWidth() / 2, base - h, g.bodyWidth(), h);
        cr->fill();
      }
    }
  }

  // Candles.
  for (int i = from; i < to; ++i) {
    const Candle& b = bars[i];
    const bool up = b.close >= b.open;
    const Color c = up ? rising : falling;
    const double x = g.xOf(i);
    if (g.slotWidth < 3) {
      paint::setColor(cr, c, 0.85);
      cr->set_line_width(std::max(0.8, 0.7 * g.slotWidth));
      cr->move_to(x, g.yOf(b.high));
      cr->line_to(x, g.yOf(b.low));
      cr->stroke();
      continue;
    }
    paint::setColor(cr, c, 0.9);
    cr->set_line_width(1);
    cr->move_to(x, g.yOf(b.high));
    cr->line_to(x, g.yOf(b.low));
    cr->stroke();
    const double top = std::min(g.yOf(b.open), g.yOf(b.close));
    const double bottom = std::max(g.yOf(b.open), g.yOf(b.close));
    const double bodyH = std::max(1.0, bottom - top);
    paint::roundedRect(cr, x - g.bodyWidth() / 2, top, g.bodyWidth(), bodyH, 1);
    if (b.isLive) {
      paint::setColor(cr, c);
      cr->set_line_width(1.2);
      cr->stroke();
    } else {
      paint::setColor(cr, c, up ? 0.85 : 0.92);
      cr->fill();
    }
  }
  cr->set_line_width(1);

  // Time axis.
  const int visible = to - from;
  const int step = std::max(1, (visible + 3) / 4);
  const auto spanDays =
      std::chrono::duration_cast<std::chrono::hours>(bars[to - 1].time - bars[from].time).count() /
      24;
  const bool longSpan = visible >= 2 && spanDays > 400;
  for (int i = 0; i < visible; i += step) {
    const Candle& b = bars[from + i];
    auto layout = labelLayout(*area_, candleAxisLabel(b.time, o_.intraday, longSpan), 500);
    int lw = 0, lh = 0;
    layout->get_pixel_size(lw, lh);
    double x = g.xOf(from + i) - lw / 2.0;
    x = lw > g.plotWidth ? 0 : std::clamp(x, 0.0, g.plotWidth - lw);
    paint::setColor(cr, axis);
    cr->move_to(x, height - CandleChartGeometry::kAxisBand + 3);
    layout->show_in_cairo_context(cr);
  }

  // Crosshair and readout of the selected bar.
  const auto selected = memory_->selected;
  if (!selected || *selected < from || *selected >= to) return;
  const Candle& b = bars[*selected];
  const double x = g.xOf(*selected);
  paint::setColor(cr, AppColors::textSecondary(), 0.6);
  cr->set_line_width(1);
  dashed(cr, x, CandleChartGeometry::kTopInset, x, height - CandleChartGeometry::kAxisBand);
  dashed(cr, 0, g.yOf(b.close), g.plotWidth, g.yOf(b.close));
  std::vector<Glib::RefPtr<Pango::Layout>> lines;
  int widest = 0, totalHeight = 0;
  for (const auto& text : candleReadout(b, o_.intraday, showVolume)) {
    auto layout = labelLayout(*area_, text, 600);
    int lw = 0, lh = 0;
    layout->get_pixel_size(lw, lh);
    widest = std::max(widest, lw);
    totalHeight += lh;
    lines.push_back(layout);
  }
  const double boxW = widest + 16;
  const double boxH = totalHeight + 10;
  const double left = x < g.plotWidth / 2 ? std::max(4.0, g.plotWidth - boxW - 4) : 4.0;
  paint::roundedRect(cr, left, 2, boxW, boxH, 6);
  paint::setColor(cr, AppColors::card(), 0.94);
  cr->fill_preserve();
  paint::setColor(cr, grid);
  cr->set_line_width(0.5);
  cr->stroke();
  double y = 7;
  paint::setColor(cr, AppColors::textPrimary());
  for (const auto& layout : lines) {
    int lw = 0, lh = 0;
    layout->get_pixel_size(lw, lh);
    cr->move_to(left + 8, y);
    layout->show_in_cairo_context(cr);
    y += lh;
  }
}

Gtk::Widget* chartCrossfade(Gtk::Widget* child, const std::string& key, int height,
                            std::shared_ptr<std::string> lastKey, int durationMs) {
  Gtk::Widget* box = ui::sized(child, -1, height);
  const bool changed = lastKey && *lastKey != key && !lastKey->empty();
  if (lastKey) *lastKey = key;
  if (!changed || durationMs <= 0) return box;
  // The new chart fades in with an ease-out curve.
  box->set_opacity(0);
  const gint64 duration = static_cast<gint64>(durationMs) * 1000;
  auto started = std::make_shared<gint64>(0);
  box->add_tick_callback([box, started, duration](const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const gint64 now = clock->get_frame_time();
    if (*started == 0) *started = now;
    const double t = std::min(1.0, static_cast<double>(now - *started) / duration);
    box->set_opacity(1 - (1 - t) * (1 - t) * (1 - t));
    return t < 1;
  });
  return box;
}

Gtk::Widget* chartStyleToggle(const ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) {
    const ChartStyle style = c.watch(chartStyleProvider);
    auto* container = &c.container();
    auto segment = [&](ChartStyle value, const char* icon, const char* label) {
      const bool chosen = style == value;
      return ui::tap(
          ui::sized(ui::center(ui::icon(
                        icon, 16, chosen ? Color::hex(0xFFFFFF) : AppColors::textSecondary())),
                    30, 30),
          [container, value] {
            ui::Haptics::selectionClick();
            container->notifier(chartStyleProvider).set(value);
          },
          {.style =
               InteractiveStyle{
                   .box = BoxStyle{.color = chosen ? kBrand : Color::argb(0), .radius = 7},
                   .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.06)},
           .tooltip = label,
           .name = label});
    };
    Gtk::Widget* toggle =
        ui::box(ui::row({segment(ChartStyle::line, "chart-line", "Line"),
                         segment(ChartStyle::candle, "chart-candlestick", "Candles")}),
                BoxStyle{.color = AppColors::surface(),
                         .radius = 9,
                         .padding = Insets::all(2),
                         .border = Border{1, AppColors::border().withOpacityFactor(0.6)}});
    toggle->set_valign(Gtk::ALIGN_CENTER);
    toggle->set_halign(Gtk::ALIGN_START);
    ui::named(toggle, "Chart type");
    toggle->set_tooltip_text(style == ChartStyle::candle ? "Chart type: Candles"
                                                         : "Chart type: Line");
    return toggle;
  });
}

}  // namespace veltaro
