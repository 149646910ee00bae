#include "app/features/desk_portfolio/widgets/desk_pv3_overview.h"

#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/desk_portfolio/widgets/desk_pv3_kit.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

namespace veltaro {

namespace {

constexpr const char* kAfterCosts = "After broker charges, SEBON fee, DP charge and tax";

Gtk::Widget* vline(double height) {
  const DeskPalette& p = DeskPalette::of();
  return ui::sized(ui::box(ui::gap(0), BoxStyle{.color = p.hairline()}), 1,
                   static_cast<int>(height));
}

Gtk::Widget* hline() {
  return ui::divider({.color = DeskPalette::of().hairline()});
}

Gtk::Widget* cellRow(std::vector<Gtk::Widget*> cells) {
  ui::Children row;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) row.push_back(ui::align(vline(40), ui::Alignment::center));
    row.push_back(
        ui::expanded(ui::sized(ui::padding(cells[i], Insets::only(14, 14, 0, 14)), -1, 78)));
  }
  return ui::row(std::move(row), {.cross = ui::CrossAxis::start});
}

Gtk::Widget* hero(double value, double afterCosts, bool pending) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col = {ui::text("CURRENT VALUE", DeskText::overline(p)), ui::gap(6)};
  if (pending) {
    col.push_back(
        ui::text("Loading prices", DeskText::numberLarge(p, p.textMuted), {.maxLines = 1}));
  } else {
    col.push_back(
        ui::named(ui::text(deskRs(value), DeskText::numberHero(p).size(28), {.maxLines = 1}),
                  "kpi-current-value"));
    col.push_back(ui::gap(4));
    col.push_back(ui::tooltip(ui::text(deskRs(afterCosts) + " after costs",
                                       DeskText::caption(p).size(11.5), {.maxLines = 1}),
                              kAfterCosts));
  }
  return ui::padding(ui::column(std::move(col)), Insets::symmetric(18, 16));
}

void setColor(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double opacity = 1) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha * opacity);
}

void drawText(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, double size,
              Color color, double x, double y, int weight = 400, double anchor = 0,
              bool centreY = true) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  layout->set_text(text);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0,
                      color.alpha);
  cr->move_to(x - anchor * w, centreY ? y - h / 2.0 : y);
  layout->show_in_cairo_context(cr);
}

double textWidth(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, double size,
                 int weight) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  layout->set_text(text);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return w;
}

Gtk::Widget* legendSwatch(Color color, const std::optional<std::string>& label, bool dashed) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* mark = ui::paint(
      [color, dashed](const Cairo::RefPtr<Cairo::Context>& cr, double, double h) {
        setColor(cr, color);
        const double y = h / 2 - 1;
        if (!dashed) {
          cr->rectangle(0, y, 14, 2);
        } else {
          for (int i = 0; i < 3; ++i) cr->rectangle(i * (14 - 3.5) / 2, y, 3.5, 2);
        }
        cr->fill();
      },
      {.width = 14, .height = 18});
  if (!label) return mark;
  return ui::row({mark, ui::gap(6), ui::text(*label, DeskText::caption(p))});
}

Gtk::Widget* readout(const PortfolioPoint& point, Color color, int width) {
  const DeskPalette& p = DeskPalette::of();
  const bool wide = width >= 560;
  const bool medium = width >= 380;
  const double gain = point.value - point.invested;
  const double pct = deskPv3Percent(gain, point.invested);
  const AppTextStyle figure = DeskText::numberSmall(p).weight(600);
  ui::Children row = {
      legendSwatch(color, wide ? std::optional<std::string>("Value") : std::nullopt, false),
      ui::gap(6), ui::text(deskRs(point.value), figure, {.maxLines = 1})};
  if (medium) {
    row.push_back(ui::gap(16));
    row.push_back(legendSwatch(p.textMuted,
                               wide ? std::optional<std::string>("Invested") : std::nullopt, true));
    row.push_back(ui::gap(6));
    row.push_back(ui::text(deskRs(point.invested), figure, {.maxLines = 1}));
  }
  row.push_back(ui::gap(16));
  row.push_back(ui::text("Gain", DeskText::caption(p)));
  row.push_back(ui::gap(6));
  std::string gainText = deskSignedRs(gain);
  if (medium) gainText += "  " + DeskFormat::percent(pct);
  row.push_back(ui::expanded(ui::text(
      gainText, DeskText::numberSmall(p, deskPv3Sign(p, gain)).weight(600), {.maxLines = 1})));
  return ui::named(ui::sized(ui::row(std::move(row)), -1, 18), "performance-readout");
}

struct ChartState {
  std::vector<PortfolioPoint> points;
  bool longRange = false;
  Color line;
  ui::Observable<std::optional<std::size_t>> hover;
};

void paintChart(const Cairo::RefPtr<Cairo::Context>& cr, double W, double H, const ChartState& s) {
  const DeskPalette& p = DeskPalette::of();
  const std::size_t n = s.points.size();
  if (n < 2) return;
  const double bottom = H - 22, pw = W - 64, ph = bottom - 4;
  if (pw <= 0 || ph <= 0) return;
  const DeskPv3Range r = deskPv3ChartRange(s.points);
  auto y = [&](double v) { return bottom - (v - r.lo) / (r.hi - r.lo) * ph; };
  auto x = [&](std::size_t i) { return static_cast<double>(i) * pw / static_cast<double>(n - 1); };
  const Color grid = p.hairline();
  for (int k = 0; k <= 4; ++k) {
    const double g = r.lo + k * (r.hi - r.lo) / 4;
    setColor(cr, grid);
    cr->set_line_width(1);
    cr->move_to(0, std::round(y(g)) + 0.5);
    cr->line_to(pw, std::round(y(g)) + 0.5);
    cr->stroke();
    drawText(cr, DeskFormat::compact(g, 1), 10.5, p.textMuted, pw + 8, y(g));
  }
  const std::vector<std::size_t> labels = deskPv3DateLabelIndices(n);
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const double anchor = k == 0 ? 0 : (k == 4 ? 1 : 0.5);
    drawText(cr, deskPv3DateLabel(s.points[labels[k]].date, s.longRange), 10.5, p.textMuted,
             x(labels[k]), bottom + 13, 400, anchor);
  }
  // The invested line, dashed 5 on 4 across the joints.
  setColor(cr, p.textMuted);
  cr->set_line_width(1.3);
  std::vector<double> dashes = {5, 4};
  cr->set_dash(dashes, 0);
  cr->move_to(x(0), y(s.points[0].invested));
  for (std::size_t i = 1; i < n; ++i) cr->line_to(x(i), y(s.points[i].invested));
  cr->stroke();
  cr->unset_dash();
  // The value fill and line.
  cr->move_to(x(0), y(s.points[0].value));
  for (std::size_t i = 1; i < n; ++i) cr->line_to(x(i), y(s.points[i].value));
  cr->line_to(x(n - 1), bottom);
  cr->line_to(0, bottom);
  cr->close_path();
  auto gradient = Cairo::LinearGradient::create(0, 4, 0, bottom);
  gradient->add_color_stop_rgba(0, s.line.red() / 255.0, s.line.green() / 255.0,
                                s.line.blue() / 255.0, 0.2);
  gradient->add_color_stop_rgba(1, s.line.red() / 255.0, s.line.green() / 255.0,
                                s.line.blue() / 255.0, 0);
  cr->set_source(gradient);
  cr->fill();
  setColor(cr, s.line);
  cr->set_line_width(2);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->move_to(x(0), y(s.points[0].value));
  for (std::size_t i = 1; i < n; ++i) cr->line_to(x(i), y(s.points[i].value));
  cr->stroke();
  const std::optional<std::size_t> hover = s.hover.value();
  if (!hover || *hover >= n) return;
  const double hx = x(*hover);
  setColor(cr, p.textMuted, 0.6);
  cr->set_line_width(1);
  cr->move_to(hx, 4);
  cr->line_to(hx, bottom);
  cr->stroke();
  auto dot = [&](double v, Color ring) {
    cr->arc(hx, y(v), 4.5, 0, 2 * std::numbers::pi);
    setColor(cr, p.surface);
    cr->fill_preserve();
    setColor(cr, ring);
    cr->set_line_width(2);
    cr->stroke();
  };
  dot(s.points[*hover].invested, p.textMuted);
  dot(s.points[*hover].value, s.line);
  const std::string label = DeskFormat::date(
      DeskTime(std::chrono::microseconds(s.points[*hover].date.microsecondsSinceEpoch)));
  const double width = textWidth(cr, label, 10.5, 600) + 14;
  const double left = deskPv3PillLeft(hx, width, pw);
  setColor(cr, p.text);
  const double top = bottom + 2, radius = 5;
  cr->begin_new_sub_path();
  cr->arc(left + width - radius, top + radius, radius, -std::numbers::pi / 2, 0);
  cr->arc(left + width - radius, top + 20 - radius, radius, 0, std::numbers::pi / 2);
  cr->arc(left + radius, top + 20 - radius, radius, std::numbers::pi / 2, std::numbers::pi);
  cr->arc(left + radius, top + radius, radius, std::numbers::pi, 1.5 * std::numbers::pi);
  cr->close_path();
  cr->fill();
  drawText(cr, label, 10.5, p.surface, left + 7, top + 10, 600);
}

Gtk::Widget* chartArea(const std::shared_ptr<ChartState>& state) {
  Gtk::DrawingArea* area = ui::paint([state](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                             double h) { paintChart(cr, w, h, *state); });
  area->add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK |
                   Gdk::BUTTON_RELEASE_MASK);
  area->set_vexpand(true);
  area->set_name("performance-chart");
  std::weak_ptr<ChartState> weak = state;
  auto track = [weak, area](double x) {
    auto s = weak.lock();
    if (!s) return;
    const auto i = deskPv3HoverIndex(x, area->get_allocated_width(), s->points.size());
    if (i && i != s->hover.value()) {
      s->hover.set(i);
      area->queue_draw();
    }
  };
  auto clear = [weak, area] {
    auto s = weak.lock();
    if (!s || !s->hover.value()) return;
    s->hover.set(std::nullopt);
    area->queue_draw();
  };
  area->signal_motion_notify_event().connect([track](GdkEventMotion* e) {
    track(e->x);
    return false;
  });
  area->signal_leave_notify_event().connect([clear](GdkEventCrossing*) {
    clear();
    return false;
  });
  area->signal_button_release_event().connect([clear](GdkEventButton*) {
    clear();
    return false;
  });
  area->signal_realize().connect([area] {
    if (auto w = area->get_window()) {
      w->set_cursor(Gdk::Cursor::create(area->get_display(), "crosshair"));
    }
  });
  return area;
}

}  // namespace

Gtk::Widget* DeskPv3KpiStrip::build(ui::BuildContext& parent) const {
  return ui::consumer(parent, [](ui::BuildContext& ctx) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const PortfolioTotals& t = ctx.watch(portfolioTotalsProvider);
    const std::vector<Holding>& holdings = ctx.watch(holdingsProvider);
    double base = 0;
    for (const Holding& h : holdings) base += h.investment + h.soldUnits * h.wacc;
    const double allTime = t.realisedPnl + t.unrealisedPnl + t.dividends;
    const bool pending = t.allUnpriced;
    auto stat = [&](DeskStat s) { return s.build(); };
    auto signedStat = [&](const std::string& label, double v, std::optional<std::string> sub,
                          std::string tip = "") {
      return stat({.label = label,
                   .value = deskSignedRs(v),
                   .sub = std::move(sub),
                   .subColor = deskPv3Sign(p, v),
                   .color = deskPv3Sign(p, v),
                   .tooltip = std::move(tip)});
    };
    auto pendingStat = [&](const std::string& label, std::string tip = "") {
      return stat({.label = label, .value = "-", .color = p.textMuted, .tooltip = std::move(tip)});
    };
    auto cells = std::make_shared<std::vector<DeskStat>>();
    std::vector<std::function<Gtk::Widget*()>> make = {
        [=] {
          return stat({.label = "Invested",
                       .value = deskRs(t.invested),
                       .sub = deskPv3InvestedSub(t.openCount, t.closedCount)});
        },
        [=] {
          return pending ? pendingStat("Today's profit")
                         : signedStat("Today's profit", t.dayChange,
                                      DeskFormat::percent(deskPv3Percent(
                                          t.dayChange, t.marketValue - t.dayChange)));
        },
        [=] {
          return pending
                     ? pendingStat("Profit if sold", kAfterCosts)
                     : signedStat("Profit if sold", t.unrealisedPnl,
                                  DeskFormat::percent(deskPv3Percent(t.unrealisedPnl, t.invested)),
                                  kAfterCosts);
        },
        [=] {
          return signedStat("Booked profit", t.realisedPnl, "From sales",
                            "Profit from shares you sold");
        },
        [=] {
          return stat({.label = "Dividends",
                       .value = deskRs(t.dividends),
                       .color = t.dividends > 0 ? std::optional<Color>(p.gain) : std::nullopt,
                       .tooltip = "Dividends recorded in this portfolio"});
        },
        [=] {
          return signedStat(
              "All-time profit", allTime,
              DeskFormat::percent(deskPv3Percent(allTime, base)) + " overall",
              "Profit if sold, booked profit and dividends, against everything you put in");
        }};
    const double value = t.marketValue, after = t.realisableValue;
    Gtk::Widget* strip = deskPv3ByWidth(
        [](int w) { return w / 8; },
        [make, value, after, pending](int w) -> Gtk::Widget* {
          auto row = [&](std::size_t from, std::size_t to) {
            std::vector<Gtk::Widget*> cells;
            for (std::size_t i = from; i < to; ++i) cells.push_back(make[i]());
            return cellRow(std::move(cells));
          };
          const DeskPv3KpiBand band = deskPv3KpiBand(w);
          if (band == DeskPv3KpiBand::oneRow) {
            return ui::row({ui::sized(hero(value, after, pending), 260, -1), vline(52),
                            ui::expanded(row(0, 6))});
          }
          Gtk::Widget* rows = ui::column({row(0, 3), hline(), row(3, 6)});
          if (band == DeskPv3KpiBand::twoRows) {
            return ui::row(
                {ui::sized(hero(value, after, pending), static_cast<int>(deskPv3HeroWidth(w)), -1),
                 vline(120), ui::expanded(rows)});
          }
          return ui::column({hero(value, after, pending), hline(), rows});
        },
        1100);
    return ui::named(DeskPanel{.child = strip, .padding = Insets::all(0)}.build(), "kpi-strip");
  });
}

Gtk::Widget* DeskPv3SectorPanel::build(ui::BuildContext& parent) const {
  return ui::consumer(parent, [](ui::BuildContext& ctx) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const std::vector<SectorSlice>& slices = ctx.watch(pv3SectorAllocationProvider);
    const std::vector<DeskPv3LegendRow> rows = deskPv3LegendRows(slices);
    Gtk::Widget* content = nullptr;
    if (rows.empty()) {
      content = DeskEmpty{.icon = "chart-pie", .title = "No prices yet", .compact = true}.build();
    } else {
      const std::vector<Color> colors = deskSectorColors(p);
      double total = 0;
      for (const SectorSlice& s : slices) total += s.value;
      const std::size_t sliceCount = slices.size();
      auto legendOf = [rows, colors]() {
        const DeskPalette& p = DeskPalette::of();
        ui::Children legend;
        for (std::size_t i = 0; i < rows.size(); ++i) {
          const DeskPv3LegendRow& r = rows[i];
          const Color c = colors[i % 8];
          legend.push_back(ui::tooltip(
              ui::sized(
                  ui::row(
                      {ui::box(ui::gap(0),
                               BoxStyle{.color = c, .radius = 2, .minWidth = 8, .minHeight = 8}),
                       ui::gap(8),
                       ui::expanded(ui::text(r.label, DeskText::label(p), {.maxLines = 1})),
                       ui::sized(ui::align(ui::text(DeskFormat::compact(r.value, 1),
                                                    DeskText::numberSmall(p, p.textMuted)),
                                           ui::Alignment::centerRight),
                                 64, -1),
                       ui::sized(ui::align(ui::text(DeskFormat::percent(r.percent, 1, false),
                                                    DeskText::numberSmall(p).weight(600)),
                                           ui::Alignment::centerRight),
                                 52, -1)}),
                  -1, 25),
              deskPv3Plural(r.count, "stock") + " \u00B7 " + deskRs(r.value)));
        }
        return ui::column(std::move(legend));
      };
      std::vector<double> values;
      for (const DeskPv3LegendRow& r : rows) values.push_back(r.percent);
      auto donutOf = [values, colors, total, sliceCount]() {
        const DeskPalette& p = DeskPalette::of();
        return ui::sized(
            ui::stack(
                {ui::paint(
                     [values, colors](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
                       const DeskPalette& p = DeskPalette::of();
                       const double radius = std::min(w, h) / 2 - 7;
                       cr->set_line_width(14);
                       cr->set_line_cap(Cairo::LINE_CAP_BUTT);
                       setColor(cr, p.hairline());
                       cr->arc(w / 2, h / 2, radius, 0, 2 * std::numbers::pi);
                       cr->stroke();
                       const auto arcs = deskPv3DonutArcs(values);
                       for (std::size_t i = 0; i < arcs.size(); ++i) {
                         setColor(cr, colors[i % 8]);
                         cr->begin_new_sub_path();
                         cr->arc(w / 2, h / 2, radius, arcs[i].start,
                                 arcs[i].start + arcs[i].sweep);
                         cr->stroke();
                       }
                     },
                     {.width = 128, .height = 128}),
                 ui::center(ui::column(
                     {ui::text(DeskFormat::rupees(total, 1), DeskText::number(p).size(13.5),
                               {.align = ui::TextAlign::center}),
                      ui::gap(2),
                      ui::text(deskPv3Plural(static_cast<long long>(sliceCount), "sector"),
                               DeskText::caption(p), {.align = ui::TextAlign::center})},
                     {.cross = ui::CrossAxis::center}))}),
            128, 128);
      };
      content = deskPv3ByWidth(
          [](int w) { return w >= 360 ? 1 : 0; },
          [donutOf, legendOf](int w) -> Gtk::Widget* {
            if (w >= 360) {
              return ui::row({donutOf(), ui::gap(20), ui::expanded(legendOf())},
                             {.cross = ui::CrossAxis::center});
            }
            return ui::scroll(ui::column(
                {ui::align(donutOf(), ui::Alignment::topCenter), ui::gap(14), legendOf()}));
          },
          400);
    }
    return ui::named(
        DeskPanel{.title = std::string("Sectors"), .child = content, .expand = true}.build(),
        "sector-panel");
  });
}

Gtk::Widget* DeskPv3PerformancePanel::build(ui::BuildContext& parent) const {
  const Color color = this->color;
  auto state = std::make_shared<ChartState>();
  return ui::consumer(parent, [color, state](ui::BuildContext& ctx) -> Gtk::Widget* {
    const HistoryRange range = ctx.watch(historyRangeProvider);
    const bool loading = ctx.watch(portfolioHistoryLoadingProvider);
    state->points = deskPv3TrimHistory(ctx.watch(portfolioHistoryProvider));
    state->longRange = range == HistoryRange::oneYear || range == HistoryRange::all;
    state->line = color;
    const std::size_t n = state->points.size();
    Gtk::Widget* content = nullptr;
    if (loading && n == 0) {
      content = DeskSkeleton{.height = 220, .radius = 8}.build();
    } else if (n >= 2) {
      Gtk::Widget* read = ui::consumer(ctx, [state](ui::BuildContext& c) -> Gtk::Widget* {
        const std::size_t count = state->points.size();
        const std::size_t i = std::min(c.watch(state->hover).value_or(count - 1), count - 1);
        const PortfolioPoint point = state->points[i];
        const Color line = state->line;
        return deskPv3ByWidth([](int w) { return w >= 560 ? 2 : (w >= 380 ? 1 : 0); },
                              [point, line](int w) { return readout(point, line, w); }, 600);
      });
      content = ui::column({read, ui::gap(10), ui::expanded(chartArea(state))});
    } else {
      content =
          DeskEmpty{.icon = "chart-line", .title = "Not enough history", .compact = true}.build();
    }
    ProviderContainer* c = &ctx.container();
    Gtk::Widget* switcher =
        ui::named(DeskSegmented<HistoryRange>{
                      .values = {HistoryRange::oneMonth, HistoryRange::threeMonths,
                                 HistoryRange::sixMonths, HistoryRange::oneYear, HistoryRange::all},
                      .selected = range,
                      .labelOf = [](const HistoryRange& r) -> std::string {
                        switch (r) {
                          case HistoryRange::oneMonth:
                            return "1M";
                          case HistoryRange::threeMonths:
                            return "3M";
                          case HistoryRange::sixMonths:
                            return "6M";
                          case HistoryRange::oneYear:
                            return "1Y";
                          case HistoryRange::all:
                            return "All";
                        }
                        return "";
                      },
                      .onChanged =
                          [c, state](const HistoryRange& r) {
                            state->hover.set(std::nullopt);
                            c->notifier(historyRangeProvider).set(r);
                          }}
                      .build(),
                  "history-range");
    return ui::named(DeskPanel{.title = std::string("Performance"),
                               .actions = {switcher},
                               .child = content,
                               .expand = true}
                         .build(),
                     "performance-panel");
  });
}

}  // namespace veltaro
