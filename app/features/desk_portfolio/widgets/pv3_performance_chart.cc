/*
 * Draws a portfolio's value history as one card in one of three forms, picked at the bottom of the
 * file from the number of points and the expanded flag. The collapsed and expanded forms take
 * their figures and colour from pv3ChartFigures and draw through the same paintLine. In the
 * expanded form a press or drag on the chart writes a point's index into the shared Pv3ChartTouch;
 * its revision rebuilds the header, while the drawing area only repaints. That touch state comes
 * from the caller and may be null, in which case the chart is drawn but does not answer the
 * pointer.
 */
#include "app/features/desk_portfolio/widgets/pv3_performance_chart.h"

#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/features/portfolio_v3/utils/pv3_card_texts.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/pv3_tab_pages.h"

namespace veltaro {

namespace {

// Indexed by the integer value of HistoryRange, both in the header and for the pills, so the order
// here has to follow that enum. The pill loop and Pv3ChartTouch::pillLooks also count on five
// entries.
const char* kRangeLabels[] = {"1M", "3M", "6M", "1Y", "All"};

void source(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double alpha) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, alpha);
}

// Stretches the series over the whole w by h area: the lowest value touches the bottom edge, the
// highest the top. Points are spaced evenly by index, whatever their dates.
void paintLine(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
               const std::vector<PortfolioPoint>& points, Color colour, std::optional<int> touched,
               bool fill, double stroke) {
  // A single point would make x() below divide by n - 1 = 0.
  if (points.size() < 2) return;
  double lo = points.front().value, hi = lo;
  for (const PortfolioPoint& p : points) {
    lo = std::min(lo, p.value);
    hi = std::max(hi, p.value);
  }
  // A flat series would make y() divide by almost nothing, so the range is widened on both sides
  // and the line runs through the middle. Two values of 100 give a pad of 11 and a range of 89 to
  // 111, which puts 100 at h / 2. The + 1 keeps a range even when the values are all zero.
  if (hi - lo < 0.01) {
    const double pad = std::abs(hi) * 0.1 + 1;
    hi += pad;
    lo -= pad;
  }
  const std::size_t n = points.size();
  // Five points over a width of 200 lie 50 apart, the first at 0 and the last at 200.
  auto x = [&](std::size_t i) { return static_cast<double>(i) / (n - 1) * w; };
  // Cairo's y grows downwards, hence the subtraction from h: with values from 200 to 300 and h =
  // 100, 250 lands at 50 and 300 at 0.
  auto y = [&](double v) { return h - (v - lo) / (hi - lo) * h; };
  // The shaded area goes first so that the line lies over it. fill() uses up the path, which is
  // why the points are traced again for the stroke.
  if (fill) {
    cr->move_to(0, h);
    for (std::size_t i = 0; i < n; ++i) cr->line_to(x(i), y(points[i].value));
    cr->line_to(w, h);
    cr->close_path();
    auto gradient = Cairo::LinearGradient::create(0, 0, 0, h);
    gradient->add_color_stop_rgba(0, colour.red() / 255.0, colour.green() / 255.0,
                                  colour.blue() / 255.0, 0.26);
    gradient->add_color_stop_rgba(1, colour.red() / 255.0, colour.green() / 255.0,
                                  colour.blue() / 255.0, 0);
    cr->set_source(gradient);
    cr->fill();
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0)
      cr->move_to(x(i), y(points[i].value));
    else
      cr->line_to(x(i), y(points[i].value));
  }
  source(cr, colour, 1);
  cr->set_line_width(stroke);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->stroke();
  // The index may come from touch state that outlives this series, so one outside the points draws
  // no marker instead of reading past the vector.
  if (touched && *touched >= 0 && static_cast<std::size_t>(*touched) < n) {
    const std::size_t i = static_cast<std::size_t>(*touched);
    source(cr, colour, 0.35);
    cr->set_line_width(1);
    cr->move_to(x(i), 0);
    cr->line_to(x(i), h);
    cr->stroke();
    source(cr, colour, 0.25);
    cr->arc(x(i), y(points[i].value), 5, 0, 2 * M_PI);
    cr->fill();
    source(cr, colour, 1);
    cr->arc(x(i), y(points[i].value), 3, 0, 2 * M_PI);
    cr->fill();
  }
}

// This form gets no onToggle, so a tap cannot expand it. It carries the same "pv3-chart" name as
// the other two, so the card is found by name in whichever form it stands.
Gtk::Widget* tooLittle() {
  return ui::named(
      pv3Card(ui::column(
          {ui::text("Value over time", pv3Text(13, 600).textTertiary()), ui::gap(scaledPx(10)),
           ui::row({ui::icon("chart-line", scaledPx(16), AppColors::textTertiary()),
                    ui::gap(scaledPx(8)),
                    ui::expanded(ui::text("Your chart appears once we have a few days of prices "
                                          "for what you own.",
                                          pv3Text(11).textTertiary()))})})),
      "pv3-chart");
}

Gtk::Widget* collapsed(const Pv3PerformanceChartOptions& o) {
  const Pv3ChartFigures f = pv3ChartFigures(o.points, std::nullopt);
  const Color colour = pv3ChangeColour(f.change);
  // The painter runs long after this call, when `o` may be gone, so it owns a copy of the points.
  auto points = std::make_shared<std::vector<PortfolioPoint>>(o.points);
  Gtk::Widget* spark = ui::paint(
      [points, colour](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        paintLine(cr, w, h, *points, colour, std::nullopt, false, 1.6);
      },
      {.height = scaledPx(30)});
  return ui::named(
      pv3Card(
          ui::row(
              {ui::column({ui::text("Performance", pv3Text(14, 600).textPrimary()),
                           ui::text(f.measuresProfit ? "Market gain so far"
                                                     : "Past " + pv3RangeWord(o.range),
                                    pv3Text(11).textTertiary())}),
               ui::gap(scaledPx(12)), ui::expanded(spark), ui::gap(scaledPx(12)),
               ui::column(
                   {ui::text(Pv3Format::signedRupees(f.change), pv3Text(13, 700).color(colour)),
                    ui::text(Pv3Format::percent(f.changePercent), pv3Text(10, 500).color(colour))},
                   {.cross = ui::CrossAxis::end}),
               ui::gap(scaledPx(6)), pv3Chevron(false, AppColors::textTertiary(), 16)}),
          Insets::all(14), o.onToggle),
      "pv3-chart");
}

Gtk::Widget* header(const Pv3PerformanceChartOptions& o) {
  const std::optional<int> touched = o.touch ? o.touch->index : std::nullopt;
  const Pv3ChartFigures f = pv3ChartFigures(o.points, touched);
  // The touched look needs both a focus point and an index inside the present series; an index
  // kept from a longer one falls back to the figures of the whole range.
  const bool isTouched = touched && f.focus && *touched < static_cast<int>(o.points.size());
  const Color colour = pv3ChangeColour(f.change);
  ui::Children right;
  if (isTouched) {
    const double gain = f.focus->value - f.focus->invested;
    right = {
        ui::text("Gain then", pv3Text(11).textTertiary()),
        ui::text(Pv3Format::signedRupees(gain), pv3Text(15, 700).color(pv3ChangeColour(gain)))};
  } else {
    right = {ui::text(f.measuresProfit ? "Market gain" : kRangeLabels[static_cast<int>(o.range)],
                      pv3Text(11).textTertiary()),
             ui::text(Pv3Format::signedRupees(f.change), pv3Text(15, 700).color(colour)),
             ui::text(Pv3Format::percent(f.changePercent), pv3Text(10, 500).color(colour))};
  }
  return ui::row(
      {ui::expanded(ui::column(
           {isTouched ? ui::text(Pv3Format::date(f.focus->date), pv3Text(11, 600).color(o.accent))
                      : ui::text("Value over time", pv3Text(11).textTertiary()),
            ui::named(ui::text(Pv3Format::rupees(f.focus ? f.focus->value : 0, 0),
                               pv3Text(22, 700).textPrimary()),
                      "chart-focus-value")})),
       ui::column(std::move(right), {.cross = ui::CrossAxis::end}), ui::gap(scaledPx(6)),
       pv3Chevron(true, AppColors::textTertiary(), 16)},
      {.cross = ui::CrossAxis::start});
}

// The area is built once per card and repaints from the shared touch state, so scrubbing never
// replaces the widget that holds the press.
Gtk::Widget* scrubbable(const Pv3PerformanceChartOptions& o) {
  auto points = std::make_shared<std::vector<PortfolioPoint>>(o.points);
  std::shared_ptr<Pv3ChartTouch> touch = o.touch;
  Gtk::DrawingArea* area = ui::paint(
      [points, touch](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const std::optional<int> index = touch ? touch->index : std::nullopt;
        // The figures are worked out for the touched point, so the line's colour can change during
        // a drag, in step with the header.
        const Color colour = pv3ChangeColour(pv3ChartFigures(*points, index).change);
        paintLine(cr, w, h, *points, colour, index, true, 2);
      },
      {.height = scaledPx(132)});
  // A Gtk::DrawingArea gets no button or motion events unless it asks for them.
  // BUTTON1_MOTION_MASK reports movement only while the first button is down, so plain hovering
  // does not scrub.
  area->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::BUTTON1_MOTION_MASK);
  auto update = [area, points, touch](double x) {
    if (!touch) return;
    const auto index = pv3TouchedIndex(x, area->get_allocated_width(), points->size());
    // Moves within the same point stop here, so the haptic click, the header rebuild and the
    // repaint happen once per point crossed and not once per motion event.
    if (!index || index == touch->index) return;
    ui::Haptics::selectionClick();
    touch->set(index);
    area->queue_draw();
  };
  auto clear = [area, touch] {
    // Without a touched point there is nothing to undo, and returning early spares the header a
    // rebuild.
    if (!touch || !touch->index) return;
    touch->set(std::nullopt);
    area->queue_draw();
  };
  // The handlers connect ahead of the default one, and returning true ends the event here, so it
  // does not bubble up to the widgets around the chart.
  area->signal_button_press_event().connect(
      [update](GdkEventButton* e) {
        update(e->x);
        return true;
      },
      false);
  area->signal_motion_notify_event().connect(
      [update](GdkEventMotion* e) {
        update(e->x);
        return true;
      },
      false);
  area->signal_button_release_event().connect(
      [clear](GdkEventButton*) {
        clear();
        return true;
      },
      false);
  // A sideways drag here scrubs the chart rather than turning the page.
  pv3KeepSidewaysDrags(area);
  return ui::named(area, "chart-area");
}

Gtk::Widget* expandedCard(ui::BuildContext& ctx, const Pv3PerformanceChartOptions& o) {
  // Only the header sits inside the consumer: it watches the revision that Pv3ChartTouch::set
  // raises, so a drag rebuilds the figures and leaves the chart and pills alone. The options are
  // captured by value because the consumer runs again after this function has returned.
  Gtk::Widget* head = ui::consumer(ctx, [o](ui::BuildContext& c) -> Gtk::Widget* {
    if (o.touch) c.watch(o.touch->revision);
    return header(o);
  });
  ui::Children pills;
  for (int i = 0; i < 5; ++i) {
    const HistoryRange r = static_cast<HistoryRange>(i);
    const bool on = r == o.range;
    auto onRange = o.onRangeChanged;
    // The key flips between "on" and "off" when the selection moves, which starts the colour
    // change. The memory for it lives in the touch state because choosing a range can rebuild this
    // card, and a memory made here would be lost with it.
    pills.push_back(ui::expanded(pv3KeyedSwitch(
        on ? "on" : "off",
        pv3Pressable(
            ui::center(ui::text(kRangeLabels[i],
                                pv3Text(11, 600).color(on ? o.accent : AppColors::textTertiary()))),
            [onRange, r] {
              ui::Haptics::selectionClick();
              if (onRange) onRange(r);
            },
            std::string("range-") + kRangeLabels[i],
            BoxStyle{
                .color = on ? o.accent.withOpacityFactor(0.15) : Color::transparent(),
                .radius = scaled(14),
                .padding = Insets::symmetric(scaled(8), scaled(5)),
                .border = Border{1, on ? o.accent.withOpacityFactor(0.4) : Color::transparent()}}),
        o.touch ? o.touch->pillLooks[static_cast<std::size_t>(i)] : nullptr, 180, Curve::linear,
        Curve::linear)));
  }
  return ui::named(
      pv3Card(ui::column({head, ui::gap(scaledPx(12)), scrubbable(o), ui::gap(scaledPx(12)),
                          ui::row(std::move(pills), {.spacing = scaledPx(4)})}),
              Insets::all(16), o.onToggle),
      "pv3-chart");
}

}  // namespace

// The point count is checked before the expanded flag, so a short series gets the placeholder even
// when the card is meant to be open.
Gtk::Widget* pv3PerformanceChart(ui::BuildContext& ctx, const Pv3PerformanceChartOptions& o) {
  if (o.points.size() < 2) return tooLittle();
  return o.expanded ? expandedCard(ctx, o) : collapsed(o);
}

}  // namespace veltaro
