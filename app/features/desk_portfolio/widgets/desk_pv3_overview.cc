/*
 * Builds three cards of the desktop portfolio: the key figures, the sector split and the
 * performance chart with its readout. Provider data is first reduced to a small comparable view; a
 * build step then lays out the widgets and records the changeable ones in a parts struct, and
 * later pushes write into those widgets, with a false result when the layout shown can't take
 * them. Parts are made anew for each band of width. In the performance card the pointer handlers,
 * the painter and the readout meet in one shared ChartState, whose points must be replaced before
 * its version is moved on.
 */
#include "app/features/desk_portfolio/widgets/desk_pv3_overview.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <pangomm/layout.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/slot.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover_tooltip.h"
#include "app/desk_kit/widgets/desk_placed_row.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_portfolio/models/desk_pv3_format.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/market_views/widgets/desk_pv3_kit.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"

namespace veltaro {

namespace {

// Shared by the tip under the current value and the tip of the profit-if-sold figure.
constexpr const char* kAfterCosts = "After broker charges, SEBON fee, DP charge and tax";

// `child` under a tooltip that shows after the pointer has rested 400 ms on it.
Gtk::Widget* restingTip(Gtk::Widget* child, const std::string& text, const std::string& name) {
  // A label has no window of its own to receive pointer events, so an event box takes them for it.
  // With its window invisible the box catches the pointer without painting a background over the
  // card.
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  box->set_visible_window(false);
  box->add(*child);
  box->set_name(name);
  box->show();
  deskHoverTooltip(box, text, std::chrono::milliseconds(400));
  return box;
}

// A new text for a tip made by `restingTip`.
void setRestingTip(Gtk::Widget* box, const std::string& text) {
  if (box == nullptr) return;
  // The tip's text is kept on the widget object under kHoverTextKey and is overwritten there, so
  // nothing has to be connected again. A box without that data is left as it is.
  if (auto* shown =
          static_cast<std::string*>(g_object_get_data(G_OBJECT(box->gobj()), ui::kHoverTextKey))) {
    *shown = text;
  }
}

Gtk::Widget* vline(double height) {
  const DeskPalette& p = DeskPalette::of();
  return ui::sized(ui::box(ui::gap(0), BoxStyle{.color = p.hairline()}), 1,
                   static_cast<int>(height));
}

Gtk::Widget* hline() {
  return ui::divider({.color = DeskPalette::of().hairline()});
}

// Lays the cells out in one row, each 78 px high and expanding, with a 40 px line between
// neighbours: three cells get two lines.
Gtk::Widget* cellRow(std::vector<Gtk::Widget*> cells) {
  ui::Children row;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) row.push_back(ui::align(vline(40), ui::Alignment::center));
    row.push_back(
        ui::expanded(ui::sized(ui::padding(cells[i], Insets::only(14, 14, 0, 14)), -1, 78)));
  }
  return ui::row(std::move(row), {.cross = ui::CrossAxis::start});
}

// Both pointers stay null while the hero shows its loading text, and showKpis depends on that to
// tell that there are no figures to update.
struct HeroParts {
  Gtk::Widget* value = nullptr;
  Gtk::Widget* after = nullptr;
};

// Leaves `parts` untouched when pending, so the caller has to pass it in already cleared. The
// texts made here are written again by showKpis, and the two places must format them alike, down
// to the words after the second amount.
Gtk::Widget* hero(double value, double afterCosts, bool pending, HeroParts* parts = nullptr) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col = {ui::text("Current value", DeskText::overline(p)), ui::gap(6)};
  if (pending) {
    col.push_back(
        ui::text("Loading prices", DeskText::numberLarge(p, p.textMuted), {.maxLines = 1}));
  } else {
    Gtk::Widget* shown =
        ui::figureText(deskRs(value), DeskText::numberHero(p).size(28), {.maxLines = 1});
    Gtk::Widget* after = ui::figureText(deskRs(afterCosts) + " after costs",
                                        DeskText::caption(p).size(11.5), {.maxLines = 1});
    // The label itself is recorded, not the event box that restingTip puts round it below, because
    // new text has to go to the label.
    if (parts != nullptr) *parts = HeroParts{shown, after};
    col.push_back(ui::named(shown, "kpi-current-value"));
    col.push_back(ui::gap(4));
    col.push_back(restingTip(after, kAfterCosts, "kpi-after-costs"));
  }
  return ui::named(ui::padding(ui::column(std::move(col)), Insets::symmetric(18, 16)), "kpi-hero");
}

// Cairo takes channels from 0 to 1, so the 0 to 255 ones are divided; alpha is a fraction already
// and is only multiplied by `opacity`.
void setColor(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double opacity = 1) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha * opacity);
}

// `anchor` is the share of the text's width that lies left of x: with x at 100 and a text 40 px
// wide, 0 starts it at 100, 0.5 at 80 and 1 at 60. `y` is the middle of the text, or its top when
// centreY is false.
void drawText(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, double size,
              Color color, double x, double y, int weight = 400, double anchor = 0,
              bool centreY = true) {
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter");
  // An absolute size is in device units, so the text keeps its pixel size whatever the font
  // resolution; the chart's fixed margins count on that.
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(weight));
  layout->set_font_description(font);
  layout->set_text(text);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0,
                      color.alpha);
  cr->move_to(x - anchor * w, centreY ? y - h / 2.0 : y);
  paint::showLayout(cr, layout);
}

// Repeats the font setup of drawText. Measure with the same size and weight that the text is drawn
// with, or a box made from the result won't fit it.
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
          // Three dashes of 3.5 px start at 0, 5.25 and 10.5, so the last one ends exactly at 14,
          // the length of the solid mark.
          for (int i = 0; i < 3; ++i) cr->rectangle(i * (14 - 3.5) / 2, y, 3.5, 2);
        }
        cr->fill();
      },
      {.width = 14, .height = 18});
  if (!label) return mark;
  return ui::row({mark, ui::gap(6), ui::text(*label, DeskText::caption(p))});
}

// The readout's figures: the value, the money invested (medium widths and up) and the gain.
struct ReadoutParts {
  Gtk::Widget* value = nullptr;
  // Null below 380 px, where the readout has no room for it; showReadout checks for that.
  Gtk::Widget* invested = nullptr;
  Gtk::Widget* gain = nullptr;
};

// The percentage is the gain measured against the money invested, and it appears from 380 px up.
// That limit is also an edge between the readout's width bands, so the form of the text never
// changes within one band.
std::string gainText(const PortfolioPoint& point, int width) {
  const double gain = point.value - point.invested;
  std::string text = deskSignedRs(gain);
  if (width >= 380) text += "  " + DeskFormat::percent(deskPv3Percent(gain, point.invested));
  return text;
}

// Worked out per point, since moving along the chart can turn a gain into a loss; the text and the
// style therefore have to be set together.
AppTextStyle gainStyle(const PortfolioPoint& point) {
  const DeskPalette& p = DeskPalette::of();
  return DeskText::numberSmall(p, deskPv3Sign(p, point.value - point.invested)).weight(600);
}

// Lays out the row for one band of width and hands back the labels that change. `width` is the
// width at which the band was entered, so the limits 560 and 380 must stay the same as those of
// the band function in the performance panel.
Gtk::Widget* readout(const PortfolioPoint& point, Color color, int width, ReadoutParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  const bool wide = width >= 560;
  const bool medium = width >= 380;
  const AppTextStyle figure = DeskText::numberSmall(p).weight(600);
  // Cleared first, so `invested` is null unless this layout adds it.
  parts = ReadoutParts{};
  parts.value = ui::figureText(deskRs(point.value), figure, {.maxLines = 1});
  ui::Children row = {
      legendSwatch(color, wide ? std::optional<std::string>("Value") : std::nullopt, false),
      ui::gap(6), parts.value};
  if (medium) {
    row.push_back(ui::gap(16));
    row.push_back(legendSwatch(p.textMuted,
                               wide ? std::optional<std::string>("Invested") : std::nullopt, true));
    row.push_back(ui::gap(6));
    parts.invested = ui::figureText(deskRs(point.invested), figure, {.maxLines = 1});
    row.push_back(parts.invested);
  }
  row.push_back(ui::gap(16));
  row.push_back(ui::text("Gain", DeskText::caption(p)));
  row.push_back(ui::gap(6));
  parts.gain = ui::placedText(gainText(point, width), gainStyle(point), {.maxLines = 1});
  row.push_back(ui::expanded(parts.gain));
  return ui::named(ui::sized(ui::row(std::move(row)), -1, 18), "performance-readout");
}

// `width` must be the one that `parts` was built with, otherwise the gain would gain or lose its
// percentage in a row laid out for the other form.
void showReadout(const ReadoutParts& parts, const PortfolioPoint& point, int width) {
  live::setText(parts.value, deskRs(point.value));
  if (parts.invested != nullptr) live::setText(parts.invested, deskRs(point.invested));
  live::setText(parts.gain, gainText(point, width));
  live::setStyle(parts.gain, gainStyle(point));
}

// One instance serves the painter, the pointer handlers and the readout for the whole life of the
// panel, across rebuilds of its body. An empty `hover` means that no point is picked, and the
// readout then shows the last one.
struct ChartState {
  std::vector<PortfolioPoint> points;
  bool longRange = false;
  Color line;
  ui::Observable<std::optional<std::size_t>> hover;
  // `points` is a plain vector whose changes nobody is told of, so this number is what the readout
  // watches in its place.
  ui::Observable<int> version;  // moved on at each new set of points
};

// Draws from back to front: grid and scale, dates, invested line, value fill, value line, then the
// marks of the hovered point. Later parts cover earlier ones, so the order matters.
void paintChart(const Cairo::RefPtr<Cairo::Context>& cr, double W, double H, const ChartState& s) {
  const DeskPalette& p = DeskPalette::of();
  const std::size_t n = s.points.size();
  // x divides by n - 1, so a single point has no place on the axis, and an empty vector would make
  // the subtraction wrap round.
  if (n < 2) return;
  // Keeps 22 px below for the dates, 64 px at the right for the scale and 4 px above. An area of
  // 664 by 226 leaves a plot 600 wide, running from y 4 down to y 204.
  const double bottom = H - 22, pw = W - 64, ph = bottom - 4;
  if (pw <= 0 || ph <= 0) return;
  const DeskPv3Range r = deskPv3ChartRange(s.points);
  // Cairo's y grows downwards, so the low end of the range maps to `bottom` and the high end to 4.
  // The range must have some height, because it is the divisor here.
  auto y = [&](double v) { return bottom - (v - r.lo) / (r.hi - r.lo) * ph; };
  auto x = [&](std::size_t i) { return static_cast<double>(i) * pw / static_cast<double>(n - 1); };
  const Color grid = p.hairline();
  // Five lines split the range into quarters, both ends included: for 100 to 200 they stand at
  // 100, 125, 150, 175 and 200.
  for (int k = 0; k <= 4; ++k) {
    const double g = r.lo + k * (r.hi - r.lo) / 4;
    setColor(cr, grid);
    cr->set_line_width(1);
    // A 1 px stroke centred on a half pixel fills exactly one pixel row; on a whole number it
    // would blur over two.
    cr->move_to(0, std::round(y(g)) + 0.5);
    cr->line_to(pw, std::round(y(g)) + 0.5);
    cr->stroke();
    drawText(cr, DeskFormat::compact(g, 1), 10.5, p.textMuted, pw + 8, y(g));
  }
  const std::vector<std::size_t> labels = deskPv3DateLabelIndices(n);
  for (std::size_t k = 0; k < labels.size(); ++k) {
    // The first label starts at its point and the fifth ends at its point, so they don't spread
    // outwards past them; the others are centred.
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
  // The dash pattern stays set on the context, and without this the value line and the hover marks
  // would be dashed too.
  cr->unset_dash();
  // The value fill and line.
  cr->move_to(x(0), y(s.points[0].value));
  for (std::size_t i = 1; i < n; ++i) cr->line_to(x(i), y(s.points[i].value));
  // The area under the line is closed along the bottom of the plot. Filling uses up this path, and
  // its sides and base mustn't be stroked, so the value line is traced again on its own further
  // down.
  cr->line_to(x(n - 1), bottom);
  cr->line_to(0, bottom);
  cr->close_path();
  // Fades from 0.2 opacity at the top of the plot to nothing at its bottom edge, whatever height
  // the line reaches.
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
  // The index may have been set for a longer set of points, so it is checked against the current
  // count before it is used.
  if (!hover || *hover >= n) return;
  const double hx = x(*hover);
  setColor(cr, p.textMuted, 0.6);
  cr->set_line_width(1);
  cr->move_to(hx, 4);
  cr->line_to(hx, bottom);
  cr->stroke();
  auto dot = [&](double v, Color ring) {
    // Filling with the surface colour hides the lines behind the dot; fill_preserve keeps the
    // circle so that the same path can be stroked as the ring.
    cr->arc(hx, y(v), 4.5, 0, 2 * std::numbers::pi);
    setColor(cr, p.surface);
    cr->fill_preserve();
    setColor(cr, ring);
    cr->set_line_width(2);
    cr->stroke();
  };
  dot(s.points[*hover].invested, p.textMuted);
  // Drawn after the invested dot, so the value's ring lies on top where the two meet.
  dot(s.points[*hover].value, s.line);
  const std::string label = DeskFormat::date(
      DeskTime(std::chrono::microseconds(s.points[*hover].date.microsecondsSinceEpoch)));
  // The 14 px are 7 px of padding on either side of the text, which is why the label is drawn at
  // left + 7.
  const double width = textWidth(cr, label, 10.5, 600) + 14;
  const double left = deskPv3PillLeft(hx, width, pw);
  setColor(cr, p.text);
  // The pill starts 2 px below the plot and is 20 px high, which uses up the 22 px kept for the
  // dates; it covers any date label behind it.
  const double top = bottom + 2, radius = 5;
  // Four quarter circles run clockwise from the top right corner, and cairo joins each to the next
  // with a straight edge. The new sub-path keeps the first arc from being tied to an earlier
  // point.
  cr->begin_new_sub_path();
  cr->arc(left + width - radius, top + radius, radius, -std::numbers::pi / 2, 0);
  cr->arc(left + width - radius, top + 20 - radius, radius, 0, std::numbers::pi / 2);
  cr->arc(left + radius, top + 20 - radius, radius, std::numbers::pi / 2, std::numbers::pi);
  cr->arc(left + radius, top + radius, radius, std::numbers::pi, 1.5 * std::numbers::pi);
  cr->close_path();
  cr->fill();
  drawText(cr, label, 10.5, p.surface, left + 7, top + 10, 600);
}

// The painter holds the state strongly, the pointer handlers only weakly. They can use the bare
// `area` pointer because they are connected to that widget's own signals.
Gtk::Widget* chartArea(const std::shared_ptr<ChartState>& state) {
  Gtk::DrawingArea* area = ui::paint([state](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                             double h) { paintChart(cr, w, h, *state); });
  // A drawing area isn't sent these pointer events unless it asks for them.
  area->add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK |
                   Gdk::BUTTON_RELEASE_MASK);
  area->set_vexpand(true);
  area->set_name("performance-chart");
  std::weak_ptr<ChartState> weak = state;
  auto track = [weak, area](double x) {
    auto s = weak.lock();
    if (!s) return;
    // Takes the full allocated width, margin for the scale included, as paintChart does. When no
    // index comes back, the previous hover stays.
    const auto i = deskPv3HoverIndex(x, area->get_allocated_width(), s->points.size());
    // Most motion events stay on the same point; only a new index wakes the readout and repaints
    // the chart.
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
    // False lets the event travel on to other handlers; the same goes for the two handlers below.
    return false;
  });
  area->signal_leave_notify_event().connect([clear](GdkEventCrossing*) {
    clear();
    return false;
  });
  // Letting go of a button drops the hover as leaving does; the next motion over the chart picks a
  // point again.
  area->signal_button_release_event().connect([clear](GdkEventButton*) {
    clear();
    return false;
  });
  // The window that carries the cursor doesn't exist until the widget is realized, so the cursor
  // can't be set during the build.
  area->signal_realize().connect([area] {
    if (auto w = area->get_window()) {
      w->set_cursor(Gdk::Cursor::create(area->get_display(), "crosshair"));
    }
  });
  return area;
}

}  // namespace

namespace {

// The key figures as shown: a push that changes none of their texts or colours changes nothing.
struct KpiView {
  std::vector<DeskStat> stats;
  double value = 0, after = 0;
  bool pending = false;
  bool operator==(const KpiView& o) const {
    // The form of std::equal with both end iterators also compares the lengths, so lists of
    // different sizes are unequal and aren't read past their end.
    return value == o.value && after == o.after && pending == o.pending &&
           std::equal(stats.begin(), stats.end(), o.stats.begin(), o.stats.end(), deskPv3SameStat);
  }
};

// The strip's widgets that take new figures.
struct KpiParts {
  HeroParts hero;
  std::vector<DeskPv3StatParts> stats;
};

// Turns the totals into the hero's two amounts and exactly six stats, in the order in which they
// are shown. kpiContent picks them by index, 0 to 2 and 3 to 5, so adding or dropping one means
// changing the rows there too.
KpiView kpiViewOf(const PortfolioTotals& t, const std::vector<Holding>& holdings) {
  const DeskPalette& p = DeskPalette::of();
  double base = 0;
  // What was put in is each holding's investment plus its sold units at wacc: an investment of
  // 50,000 with 20 units sold at a wacc of 300 counts as 56,000. Without the second part, the
  // all-time percentage would leave out the cost of shares already sold.
  for (const Holding& h : holdings) base += h.investment + h.soldUnits * h.wacc;
  const double allTime = t.realisedPnl + t.unrealisedPnl + t.dividends;
  // With no price at all, today's profit and profit if sold show a dash in place of a figure; the
  // other four stats are still filled in.
  const bool pending = t.allUnpriced;
  auto signedStat = [&](const std::string& label, double v, std::optional<std::string> sub,
                        std::string tip = "") {
    return DeskStat{.label = label,
                    .value = deskSignedRs(v),
                    .sub = std::move(sub),
                    .subColor = deskPv3Sign(p, v),
                    .color = deskPv3Sign(p, v),
                    .tooltip = std::move(tip)};
  };
  auto pendingStat = [&](const std::string& label, std::string tip = "") {
    return DeskStat{.label = label, .value = "-", .color = p.textMuted, .tooltip = std::move(tip)};
  };
  KpiView v{.value = t.marketValue, .after = t.realisableValue, .pending = pending};
  v.stats.push_back({.label = "Invested",
                     .value = deskRs(t.invested),
                     .sub = deskPv3InvestedSub(t.openCount, t.closedCount)});
  // The percentage is taken against the value before the day's change: 102,000 after a rise of
  // 2,000 is measured against 100,000.
  v.stats.push_back(pending ? pendingStat("Today's profit")
                            : signedStat("Today's profit", t.dayChange,
                                         DeskFormat::percent(deskPv3Percent(
                                             t.dayChange, t.marketValue - t.dayChange))));
  v.stats.push_back(
      pending ? pendingStat("Profit if sold", kAfterCosts)
              : signedStat("Profit if sold", t.unrealisedPnl,
                           DeskFormat::percent(deskPv3Percent(t.unrealisedPnl, t.invested)),
                           kAfterCosts));
  v.stats.push_back(
      signedStat("Booked profit", t.realisedPnl, "From sales", "Profit from shares you sold"));
  // Not a signed figure: it turns to the gain colour only above zero, and otherwise sets no colour
  // of its own.
  v.stats.push_back({.label = "Dividends",
                     .value = deskRs(t.dividends),
                     .color = t.dividends > 0 ? std::optional<Color>(p.gain) : std::nullopt,
                     .tooltip = "Dividends recorded in this portfolio"});
  v.stats.push_back(signedStat(
      "All-time profit", allTime, DeskFormat::percent(deskPv3Percent(allTime, base)) + " overall",
      "Profit if sold, booked profit and dividends, against everything you put in"));
  return v;
}

// Builds the strip for the band that `w` falls in and fills `parts` with the widgets of this
// layout.
Gtk::Widget* kpiContent(const KpiView& v, int w, KpiParts& parts) {
  parts = KpiParts{};
  // Sized up front because the cells below are built straight into parts.stats[i].
  parts.stats.resize(v.stats.size());
  // Takes the stats from `from` up to but not including `to`.
  auto row = [&](std::size_t from, std::size_t to) {
    std::vector<Gtk::Widget*> cells;
    for (std::size_t i = from; i < to; ++i)
      cells.push_back(deskPv3Stat(v.stats[i], parts.stats[i]));
    return cellRow(std::move(cells));
  };
  const DeskPv3KpiBand band = deskPv3KpiBand(w);
  // The hero's column (its padding included) is 260 px in one row, min(0.3 W, 250) above two: its
  // share follows the width at every pixel, and only another band builds anew.
  auto centred = [](Gtk::Widget* widget) {
    widget->set_valign(Gtk::ALIGN_CENTER);
    return widget;
  };
  if (band == DeskPv3KpiBand::oneRow) {
    return deskPlacedRow({centred(hero(v.value, v.after, v.pending, &parts.hero)),
                          centred(vline(52)), centred(row(0, 6))},
                         [](int width) {
                           // The three widths add up to the whole: at 1100 they are 260, 1 and
                           // 839.
                           return std::vector<int>{260, 1, width - 261};
                         });
  }
  Gtk::Widget* rows = ui::column({row(0, 3), hline(), row(3, 6)});
  if (band == DeskPv3KpiBand::twoRows) {
    return deskPlacedRow({centred(hero(v.value, v.after, v.pending, &parts.hero)),
                          centred(vline(120)), centred(rows)},
                         [](int width) {
                           // The hero's width is cut to a whole pixel first and the rest is worked
                           // out from that, so no pixel is lost: 240 out of 800 leaves 1 for the
                           // line and 559 for the rows.
                           const int heroWidth = static_cast<int>(deskPv3HeroWidth(width));
                           return std::vector<int>{heroWidth, 1, width - heroWidth - 1};
                         });
  }
  return ui::column({hero(v.value, v.after, v.pending, &parts.hero), hline(), rows});
}

// Writes new figures into the widgets shown, or returns false when the strip has to be built
// again. Some labels may already be changed by then, which doesn't matter because the rebuild
// replaces them all.
bool showKpis(KpiParts& parts, const KpiView& shown, const KpiView& v) {
  // The loading text and the priced hero are made of different widgets, so going from one to the
  // other can't be done in place.
  if (v.pending != shown.pending || v.stats.size() != parts.stats.size()) return false;
  if (!v.pending) {
    if (parts.hero.value == nullptr || parts.hero.after == nullptr) return false;
    live::setText(parts.hero.value, deskRs(v.value));
    live::setText(parts.hero.after, deskRs(v.after) + " after costs");
  }
  for (std::size_t i = 0; i < v.stats.size(); ++i) {
    if (!deskPv3ShowStat(parts.stats[i], v.stats[i])) return false;
  }
  return true;
}

}  // namespace

Gtk::Widget* DeskPv3KpiStrip::build(ui::BuildContext& parent) const {
  // Each layout is built once, when the width enters it; inside it a push sets the new figures on
  // the widgets shown.
  auto ctx = parent;
  // The builder runs again on later changes of width, so it keeps its own copy of the context. The
  // band is passed on as a plain int because the holder only compares numbers.
  Gtk::Widget* strip = deskPv3ByWidth([](int w) { return static_cast<int>(deskPv3KpiBand(w)); },
                                      [ctx](int w) -> Gtk::Widget* {
                                        struct State {
                                          KpiParts parts;
                                          KpiView shown;
                                        };
                                        // Made anew for each layout, so the pointers in it never
                                        // refer to the widgets of a band that was discarded.
                                        auto state = std::make_shared<State>();
                                        return ui::viewRegion(
                                            ctx,
                                            [](ui::BuildContext& c) {
                                              return kpiViewOf(c.watch(portfolioTotalsProvider),
                                                               c.watch(holdingsProvider));
                                            },
                                            [state, w](const KpiView& v) {
                                              state->shown = v;
                                              return kpiContent(v, w, state->parts);
                                            },
                                            [state](Gtk::Widget&, const KpiView& v) {
                                              // `shown` is what the widgets display now, and
                                              // showKpis needs it to notice a change of the
                                              // pending state. It moves on only after a successful
                                              // update; otherwise the build callback sets it.
                                              if (!showKpis(state->parts, state->shown, v))
                                                return false;
                                              state->shown = v;
                                              return true;
                                            });
                                      },
                                      1100);
  // The panel has no padding because the hero and the cells bring their own, and the dividing
  // lines can then reach its edges.
  return ui::named(
      DeskPanel{.child = ui::named(strip, "kpi-body"), .padding = Insets::all(0)}.build(),
      "kpi-strip");
}

namespace {

// The sector split as shown.
struct SectorView {
  std::vector<DeskPv3LegendRow> rows;
  double total = 0;
  // Counted from the slices rather than the legend rows, which are derived from them by
  // deskPv3LegendRows.
  std::size_t sliceCount = 0;
  bool operator==(const SectorView&) const = default;
};

SectorView sectorViewOf(const std::vector<SectorSlice>& slices) {
  SectorView v{.rows = deskPv3LegendRows(slices), .sliceCount = slices.size()};
  for (const SectorSlice& s : slices) v.total += s.value;
  return v;
}

// The sector content's widgets that take new figures: per legend row its texts (label, value,
// share) and the row carrying its tooltip; the donut and its centre.
struct SectorParts {
  // `texts` and `tips` grow together in sectorLegend, so the same index means the same legend row
  // in both.
  std::vector<std::array<Gtk::Widget*, 3>> texts;
  std::vector<Gtk::Widget*> tips;
  Gtk::Widget* donut = nullptr;
  Gtk::Widget* total = nullptr;
  Gtk::Widget* count = nullptr;
};

std::string legendTip(const DeskPv3LegendRow& r) {
  return deskPv3Plural(r.count, "stock") + " \u00B7 " + deskRs(r.value);
}

Gtk::Widget* sectorLegend(const SectorView& v, const std::vector<Color>& colors,
                          SectorParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children legend;
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    const DeskPv3LegendRow& r = v.rows[i];
    // The ninth row takes the first colour again. The donut uses the same index and the same 8,
    // which is what ties a swatch to its arc, and `colors` must hold at least eight entries.
    const Color c = colors[i % 8];
    Gtk::Widget* label = ui::placedText(r.label, DeskText::label(p), {.maxLines = 1});
    Gtk::Widget* value =
        ui::figureText(DeskFormat::compact(r.value, 1), DeskText::numberSmall(p, p.textMuted));
    Gtk::Widget* share = ui::figureText(DeskFormat::percent(r.percent, 1, false),
                                        DeskText::numberSmall(p).weight(600));
    // The value and the share sit in slots of fixed width, 64 and 52 px, aligned to the right, so
    // the figures line up from row to row and the label takes what is left.
    Gtk::Widget* row = restingTip(
        ui::sized(
            ui::row({ui::box(ui::gap(0),
                             BoxStyle{.color = c, .radius = 2, .minWidth = 8, .minHeight = 8}),
                     ui::gap(8), ui::expanded(label),
                     ui::slot(value, 64, ui::Alignment::centerRight),
                     ui::slot(share, 52, ui::Alignment::centerRight)}),
            -1, 25),
        legendTip(r), "sector-legend-row");
    // showSectors writes by position, 0 for the label, 1 for the value and 2 for the share, so
    // this order must hold.
    parts.texts.push_back({label, value, share});
    parts.tips.push_back(row);
    legend.push_back(row);
  }
  return ui::column(std::move(legend));
}

// The returned painter carries its own copies of the shares and colours. It doesn't depend on the
// view's lifetime, but new figures need a new painter.
ui::PaintFn donutPainter(const SectorView& v, const std::vector<Color>& colors) {
  std::vector<double> values;
  for (const DeskPv3LegendRow& r : v.rows) values.push_back(r.percent);
  return [values, colors](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const DeskPalette& p = DeskPalette::of();
    // The stroke is 14 px wide and half of it lies outside the radius. In a box of 128 px the
    // radius is 57 and the ring runs from 50 to 64, just touching the edge.
    const double radius = std::min(w, h) / 2 - 7;
    cr->set_line_width(14);
    // Butt caps end each arc at its exact angle; other caps would run over into the neighbouring
    // sector.
    cr->set_line_cap(Cairo::LINE_CAP_BUTT);
    // A full ring in the hairline colour goes underneath and shows wherever the arcs leave a gap.
    setColor(cr, p.hairline());
    cr->arc(w / 2, h / 2, radius, 0, 2 * std::numbers::pi);
    cr->stroke();
    const auto arcs = deskPv3DonutArcs(values);
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      setColor(cr, colors[i % 8]);
      cr->begin_new_sub_path();
      cr->arc(w / 2, h / 2, radius, arcs[i].start, arcs[i].start + arcs[i].sweep);
      cr->stroke();
    }
  };
}

std::string sectorCountText(const SectorView& v) {
  return deskPv3Plural(static_cast<long long>(v.sliceCount), "sector");
}

Gtk::Widget* sectorDonut(const SectorView& v, const std::vector<Color>& colors,
                         SectorParts& parts) {
  const DeskPalette& p = DeskPalette::of();
  parts.donut = ui::paint(donutPainter(v, colors), {.width = 128, .height = 128});
  parts.total = ui::figureText(DeskFormat::rupees(v.total, 1), DeskText::number(p).size(13.5),
                               {.align = ui::TextAlign::center});
  parts.count =
      ui::figureText(sectorCountText(v), DeskText::caption(p), {.align = ui::TextAlign::center});
  // The two centred texts are stacked over the ring as widgets of their own, so they can be
  // changed without touching the painter.
  return ui::sized(
      ui::stack({parts.donut, ui::center(ui::column({parts.total, ui::gap(2), parts.count},
                                                    {.cross = ui::CrossAxis::center}))}),
      128, 128);
}

bool showSectors(SectorParts& parts, const SectorView& v) {
  // An empty view matches empty parts in number, so it is tested separately: there is no donut to
  // update then, and the empty state has to be built.
  if (v.rows.size() != parts.texts.size() || v.rows.empty() || parts.donut == nullptr) {
    return false;
  }
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    const DeskPv3LegendRow& r = v.rows[i];
    live::setText(parts.texts[i][0], r.label);
    live::setText(parts.texts[i][1], DeskFormat::compact(r.value, 1));
    live::setText(parts.texts[i][2], DeskFormat::percent(r.percent, 1, false));
    setRestingTip(parts.tips[i], legendTip(r));
  }
  // The old painter holds the previous shares, so it is replaced rather than just asked to draw
  // again.
  deskSetPainter(*parts.donut, donutPainter(v, deskSectorColors(DeskPalette::of())));
  live::setText(parts.total, DeskFormat::rupees(v.total, 1));
  live::setText(parts.count, sectorCountText(v));
  return true;
}

}  // namespace

Gtk::Widget* DeskPv3SectorPanel::build(ui::BuildContext& parent) const {
  // A new price moves the figures, the legend's shares and the donut in the widgets shown; only
  // another number of legend rows builds the content again.
  auto ctx = parent;
  Gtk::Widget* content = deskPv3ByWidth(
      [](int w) { return w >= 360 ? 1 : 0; },
      [ctx](int w) -> Gtk::Widget* {
        auto parts = std::make_shared<SectorParts>();
        return ui::viewRegion(
            ctx,
            [](ui::BuildContext& c) { return sectorViewOf(c.watch(pv3SectorAllocationProvider)); },
            [w, parts](const SectorView& v) -> Gtk::Widget* {
              *parts = SectorParts{};
              // The parts were cleared just above and stay so here. With no donut recorded,
              // showSectors refuses the next push, and the first sectors to arrive build the real
              // content.
              if (v.rows.empty()) {
                return DeskEmpty{.icon = "chart-pie", .title = "No prices yet", .compact = true}
                    .build();
              }
              const std::vector<Color> colors = deskSectorColors(DeskPalette::of());
              Gtk::Widget* donut = sectorDonut(v, colors, *parts);
              Gtk::Widget* legend = sectorLegend(v, colors, *parts);
              // Must be the same limit as in the band function above, or crossing it would build
              // the same layout again.
              if (w >= 360) {
                return ui::row({donut, ui::gap(20), ui::expanded(legend)},
                               {.cross = ui::CrossAxis::center});
              }
              // Stacked, the donut and the legend can be taller than the card, so this layout
              // scrolls.
              return ui::scroll(
                  ui::column({ui::align(donut, ui::Alignment::topCenter), ui::gap(14), legend}));
            },
            [parts](Gtk::Widget&, const SectorView& v) { return showSectors(*parts, v); });
      },
      400);
  return ui::named(
      DeskPanel{.title = std::string("Sectors"), .child = content, .expand = true}.build(),
      "sector-panel");
}

namespace {

// What the performance panel's body shows.
struct PerformanceView {
  enum class Kind { loading, chart, none } kind = Kind::none;
  std::vector<PortfolioPoint> points;
  bool longRange = false;
  bool operator==(const PerformanceView&) const = default;
};

}  // namespace

Gtk::Widget* DeskPv3PerformancePanel::build(ui::BuildContext& parent) const {
  const Color color = this->color;
  // Outlives every rebuild of the body, so the chart, the readout and the range switch go on
  // sharing one hover.
  auto state = std::make_shared<ChartState>();
  state->line = color;
  // The chart shown, to repaint in place when the points change, and the kind of body shown.
  auto area = std::make_shared<Gtk::Widget*>(nullptr);
  auto kind = std::make_shared<PerformanceView::Kind>(PerformanceView::Kind::none);
  Gtk::Widget* content = ui::viewRegion(
      parent,
      [](ui::BuildContext& ctx) {
        const HistoryRange range = ctx.watch(historyRangeProvider);
        const bool loading = ctx.watch(portfolioHistoryLoadingProvider);
        PerformanceView v{
            .points = deskPv3TrimHistory(ctx.watch(portfolioHistoryProvider)),
            .longRange = range == HistoryRange::oneYear || range == HistoryRange::all};
        const std::size_t n = v.points.size();
        // The placeholder is only for loading with no points at all. While a new range loads, two
        // or more points already there keep the chart up; a single point gives the empty state,
        // loading or not.
        v.kind = loading && n == 0 ? PerformanceView::Kind::loading
                 : n >= 2          ? PerformanceView::Kind::chart
                                   : PerformanceView::Kind::none;
        return v;
      },
      [state, area, kind, ctx = parent](const PerformanceView& v) -> Gtk::Widget* {
        // Filled before the readout is built, because its region reads the points. A chart has at
        // least two of them, so count - 1 can't wrap round.
        state->points = v.points;
        state->longRange = v.longRange;
        *area = nullptr;
        *kind = v.kind;
        if (v.kind == PerformanceView::Kind::loading) {
          // The whole body, as tall as the chart it stands for at the least.
          Gtk::Widget* block = DeskSkeleton{.height = 220, .radius = 8}.build();
          block->set_vexpand(true);
          block->set_valign(Gtk::ALIGN_FILL);
          return block;
        }
        if (v.kind == PerformanceView::Kind::none) {
          return DeskEmpty{.icon = "chart-line", .title = "Not enough history", .compact = true}
              .build();
        }
        // The readout follows the hover and the points; each band of width is built once and
        // takes new figures in place.
        Gtk::Widget* read = deskPv3ByWidth(
            [](int w) { return w >= 560 ? 2 : (w >= 380 ? 1 : 0); },
            [ctx, state](int w) -> Gtk::Widget* {
              // Belongs to one band of width; the next band makes its own, with or without the
              // invested label.
              auto parts = std::make_shared<ReadoutParts>();
              return ui::viewRegion(
                  ctx,
                  [state](ui::BuildContext& c) {
                    // The value isn't used; watching it makes the region run again when the points
                    // were replaced but the hover stayed as it was.
                    c.watch(state->version);
                    const std::size_t count = state->points.size();
                    // With no hover this is the last point, and an index that is too high is held
                    // to the last point as well: of 30 points, both no hover and 40 give 29.
                    const std::size_t i =
                        std::min(c.watch(state->hover).value_or(count - 1), count - 1);
                    return std::make_pair(state->points[i], state->line);
                  },
                  [w, parts](const std::pair<PortfolioPoint, Color>& v) {
                    return readout(v.first, v.second, w, *parts);
                  },
                  [w, parts](Gtk::Widget&, const std::pair<PortfolioPoint, Color>& v) {
                    showReadout(*parts, v.first, w);
                  });
            },
            600);
        Gtk::Widget* chart = chartArea(state);
        *area = chart;
        return ui::column({read, ui::gap(10), ui::expanded(chart)});
      },
      [state, area, kind](Gtk::Widget&, const PerformanceView& v) {
        // A placeholder or an empty state shows nothing of the points.
        if (v.kind != PerformanceView::Kind::chart) return v.kind == *kind;
        // No chart is up, since a placeholder or the empty state is showing, so the body has to be
        // built.
        if (*area == nullptr) return false;
        // The points go in before the hover and the version change, because either of those can
        // make the readout read them.
        state->points = v.points;
        state->longRange = v.longRange;
        // An index past the new end is dropped; one still within it is kept.
        if (state->hover.value() && *state->hover.value() >= v.points.size()) {
          state->hover.set(std::nullopt);
        }
        state->version.set(state->version.value() + 1);
        (*area)->queue_draw();
        return true;
      });
  // The switch's callback runs long after this call, so it keeps the container's address. The
  // container must outlive the switch.
  ProviderContainer* c = &parent.container();
  // Built once: a control never sits in a region its own value builds again.
  Gtk::Widget* switcher =
      ui::named(DeskSegmented<HistoryRange>{
                    .values = {HistoryRange::oneMonth, HistoryRange::threeMonths,
                               HistoryRange::sixMonths, HistoryRange::oneYear, HistoryRange::all},
                    .selected = parent.read(historyRangeProvider),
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
                          // An index picked in the old range would mean another date in the new
                          // one, so the hover is dropped before the range changes.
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
}

}  // namespace veltaro
