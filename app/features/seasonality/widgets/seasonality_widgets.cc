/*
 * Draws the seasonality answers: the chips and era switch, the month report with its wheel, bars
 * and drift chart, the month detail sheet, and the heatmap behind the Grid and Ahead views.
 * Nothing here keeps state; each function builds widgets from the values it is given and reports
 * taps through callbacks, so a change shows only when the caller builds again. The charts paint
 * after their builder has returned and therefore capture copies of their data. Where a chart can
 * be tapped, the tap handler works from the widget's allocated size just as the painting does, and
 * the two must be changed together.
 */
#include "app/features/seasonality/widgets/seasonality_widgets.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/slot.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/seasonality/kit/seasonality_reads.h"
#include "app/features/signals/widgets/season_badges.h"

namespace veltaro {

namespace {

// Marks the cautions: an average pulled by one year, and a month whose pattern has moved.
constexpr Color kAmber = Color::hex(0xF59E0B);

Gtk::Widget* label(const std::string& text) {
  return ui::text(text, AppTextStyle::text12SemiBold().textTertiary().letterSpacing(1.2));
}

Gtk::Widget* panel(Gtk::Widget* child) {
  return ScannerPanel{.child = child}.build();
}

Gtk::Widget* stat(const std::string& l, const std::string& v, Color c) {
  return ui::column(
      {ui::text(l, AppTextStyle().size(10).medium().textTertiary().letterSpacing(0.9)),
       ui::text(v, AppTextStyle().size(15).bold().color(c), {.maxLines = 1, .ellipsis = true})},
      {.spacing = scaledPx(4)});
}

// The first figure is named by the caller, because the month panel may show a median while the
// grid's sheet shows an average. Its colour follows its sign; the hit rate and the years stay
// neutral.
Gtk::Widget* statsRow(const std::string& firstLabel, std::optional<double> first,
                      std::optional<double> hit, std::int64_t years) {
  // A function and not one shared widget, since a widget can have only one parent and the line is
  // needed twice.
  auto rule = [] {
    return ui::box(ui::gap(0),
                   BoxStyle{.color = AppColors::border(), .minWidth = 1, .minHeight = scaled(30)});
  };
  return ui::row(
      {ui::expanded(stat(firstLabel, pctSigned(first), pctColor(first))), rule(),
       ui::expanded(stat("FINISHED UP", pctPlain(hit), AppColors::textPrimary())), rule(),
       ui::expanded(stat("YEARS", std::to_string(years), AppColors::textPrimary()))},
      {.spacing = scaledPx(10)});
}

// One square per year, the up years first and the others after them. The squares show a count and
// not the order of the years: with 10 years and an up count of 7, the first seven are green and
// the last three red. Fewer than one year gives an empty gap.
Gtk::Widget* outcomeDots(std::int64_t years, std::optional<double> hit) {
  if (years < 1) return ui::gap(0);
  const std::int64_t up = outcomeUpCount(years, hit);
  ui::Children dots;
  for (std::int64_t i = 0; i < years; ++i) {
    const Color c = i < up ? AppColors::gain().withOpacityFactor(0.85)
                           : AppColors::loss().withOpacityFactor(0.45);
    dots.push_back(ui::box(
        ui::gap(0),
        BoxStyle{
            .color = c, .radius = scaled(2.5), .minWidth = scaled(9), .minHeight = scaled(9)}));
  }
  return ui::named(ui::wrap(dots, {.spacing = scaledPx(4), .runSpacing = scaledPx(4)}),
                   "season-outcome-dots");
}

// Cairo takes channels from 0 to 1 while Color holds 0 to 255, so red 245 becomes about 0.96. Only
// the three colour channels are read from the Color; transparency has to come in through the
// opacity argument.
void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double opacity = 1.0) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, opacity);
}

// Twelve wedges clockwise from the top, one per month, long by the month's value; the current
// month outlined, the centre naming it. A tap picks the month under it.
Gtk::Widget* yearWheel(const std::vector<SeasonalMonth>& months, std::int64_t current,
                       std::optional<std::int64_t> focus,
                       std::function<void(std::int64_t)> onMonth) {
  // A side of 210 design units; the wheel's texts grow by the same scale.
  const int kSide = scaledPx(210);
  // Read once at build time and captured, so that the painted texts use the same scale as the
  // widget's side.
  const double s = scaled(1);
  Gtk::DrawingArea* area = ui::paint(
      [months, current, focus, s](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        if (months.empty()) return;
        const double side = std::min(w, h);
        const double cx = w / 2, cy = h / 2;
        // The largest absolute headline sets the scale, so the wheel compares the months of one
        // target with each other and not with another target. When all values are zero or missing
        // it falls back to 1, which avoids dividing by zero.
        double m = 0;
        for (const SeasonalMonth& mo : months)
          m = std::max(m, std::fabs(mo.headlinePct().value_or(0)));
        if (m <= 0) m = 1;
        // Both radii are shares of half the side. At 210 the centre disc has a radius of 35.7 and
        // the month names sit on a circle of radius 84.
        const double r0 = 0.34 * side / 2, rl = 0.8 * side / 2;
        // Each wedge has a fixed twelfth of the circle, so a thirteenth would land on the first
        // one; the loop stops at twelve.
        for (size_t i = 0; i < months.size() && i < 12; ++i) {
          const SeasonalMonth& mo = months[i];
          const double v = mo.headlinePct().value_or(0);
          const auto rel = mo.reliability();
          const bool faint =
              rel == SeasonalReliability::weak || rel == SeasonalReliability::insufficient;
          // Cairo's angle 0 points right and grows clockwise, so a quarter turn is taken off to
          // put the first month at the top. The fourth month (i = 3) starts at 90 - 90 = 0
          // degrees, pointing right. A wedge sweeps 0.88 of its 30 degrees, 26.4, and leaves a gap
          // of 3.6 before the next.
          const double start = static_cast<double>(i) * M_PI / 6 - M_PI / 2;
          const double sweep = 0.88 * M_PI / 6;
          const double r = wheelWedgeRadius(v, m, side, s);
          const Color tone = v >= 0 ? AppColors::gain() : AppColors::loss();
          // Rebuilds the path each time it is needed, because fill, clip and stroke all consume
          // the current path.
          auto wedge = [&] {
            cr->move_to(cx, cy);
            cr->arc(cx, cy, r, start, start + sweep);
            cr->close_path();
          };
          wedge();
          setSource(cr, tone, faint ? 0.2 : 0.78);
          cr->fill();
          if (faint) {
            // A month too weak to lean on is hatched too: 45° lines 5 px apart inside its wedge.
            cr->save();
            wedge();
            cr->clip();
            setSource(cr, tone, 0.25);
            cr->set_line_width(1);
            // The lines run from the top edge to the bottom while moving right by h, so the first
            // has to start at -h to reach the lower left corner. The clip keeps them inside the
            // wedge, and it must be undone by the restore, or the later wedges would be cut to
            // this one.
            for (double x = -h; x < w; x += 5) {
              cr->move_to(x, 0);
              cr->line_to(x + h, h);
            }
            cr->stroke();
            cr->restore();
          }
          const bool isCurrent = mo.bsMonth() == current;
          // The current month wins when it is also the focused one, so a wedge gets one outline
          // and not two.
          const bool isFocus = focus && *focus == mo.bsMonth() && !isCurrent;
          if (isCurrent || isFocus) {
            wedge();
            setSource(cr, isCurrent ? AppColors::textPrimary() : kBrandGreen);
            cr->set_line_width(isCurrent ? 2 : 1.6);
            cr->stroke();
          }
          // The name is centred on the middle of the drawn sweep, not of the full 30 degrees, so
          // it lines up with the visible wedge. Half the text's extent is taken off because the
          // layout is placed by its top left corner.
          const double a = start + sweep / 2;
          const std::string label = shortMonthName(mo.monthName());
          setSource(cr,
                    isCurrent || isFocus ? AppColors::textPrimary() : AppColors::textSecondary());
          auto text = paint::interText(cr, label, 9 * s, isCurrent || isFocus ? 700 : 500);
          const paint::TextExtent e = paint::textExtent(text);
          paint::showLayoutAt(cr, text, cx + rl * std::cos(a) - e.width / 2,
                              cy + rl * std::sin(a) - e.height / 2);
        }
        // Painted after the wedges, which all start at the centre point: the disc covers their
        // tips and turns them into a ring. fill_preserve keeps the circle's path so that the
        // border can be stroked along it.
        cr->arc(cx, cy, r0, 0, 2 * M_PI);
        setSource(cr, AppColors::card());
        cr->fill_preserve();
        setSource(cr, AppColors::border());
        cr->set_line_width(1);
        cr->stroke();
        // The first month stands in when none matches the current number. The early return on an
        // empty list is what makes front() valid.
        const SeasonalMonth* centre = &months.front();
        for (const SeasonalMonth& mo : months) {
          if (mo.bsMonth() == current) {
            centre = &mo;
            break;
          }
        }
        auto centred = [&](const std::string& t, double y, double size, Color c,
                           double spacing = 0) {
          setSource(cr, c);
          paint::showLayoutCentredAt(cr, paint::interText(cr, t, size, 700, spacing), cx, y);
        };
        centred("NOW", cy - 12 * s, 8 * s, AppColors::textTertiary(), 1.0);
        centred(centre->monthName(), cy, 11 * s, AppColors::textPrimary());
        centred(pctSigned(centre->headlinePct()), cy + 13 * s, 10 * s,
                pctColor(centre->headlinePct()));
      },
      {.width = kSide, .height = kSide});
  area->set_name("season-year-wheel");
  // A drawing area does not receive mouse buttons unless they are added to its event mask. The
  // press is asked for along with the release that is acted on.
  area->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  // Only the month numbers are kept for the handler, in drawing order, so an index found under the
  // pointer leads straight to its month.
  std::vector<std::int64_t> numbers;
  for (const SeasonalMonth& mo : months) numbers.push_back(mo.bsMonth());
  area->signal_button_release_event().connect([area, numbers, onMonth](GdkEventButton* e) {
    // The wheel is drawn centred in whatever space the widget gets, so the spare margin is taken
    // off the pointer before the lookup. In a 300 by 210 area the side is 210 and ox is 45, so a
    // click at x = 150 becomes 105, the middle of the wheel. A point that yields no index is
    // ignored.
    const double side = std::min(area->get_allocated_width(), area->get_allocated_height());
    const double ox = (area->get_allocated_width() - side) / 2;
    const double oy = (area->get_allocated_height() - side) / 2;
    const auto index = wheelIndexAt(e->x - ox, e->y - oy, side, static_cast<int>(numbers.size()));
    if (index) onMonth(numbers[static_cast<size_t>(*index)]);
    return true;
  });
  return ui::center(area);
}

// The months as bars above and below a zero line, faint where the month is weak, a dot over the
// ones unlikely to be chance, the current and the focused month framed; a tap picks the month
// under it.
Gtk::Widget* monthBars(const std::vector<SeasonalMonth>& months, std::int64_t current,
                       std::optional<std::int64_t> focus,
                       std::function<void(std::int64_t)> onMonth) {
  Gtk::DrawingArea* area = ui::paint(
      [months, current, focus](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        if (months.empty()) return;
        // Scaled like the wheel, by the largest absolute headline with 1 as the fallback, so the
        // same month is the longest in both charts.
        double m = 0;
        for (const SeasonalMonth& mo : months)
          m = std::max(m, std::fabs(mo.headlinePct().value_or(0)));
        if (m <= 0) m = 1;
        // The slots share the width evenly. With twelve months on 360 px a slot is 30 and its bar
        // 16.8 wide; the cap of 22 takes over once a slot is wider than about 39 px.
        const double slot = w / static_cast<double>(months.size());
        const double bw = std::min(0.56 * slot, 22.0);
        // The bottom 15 px belong to the month names, and the zero line halves the rest. At a
        // height of 132 it lies at 58.5.
        const double y0 = (h - 15) / 2;
        setSource(cr, AppColors::border());
        cr->set_line_width(1);
        cr->move_to(0, y0);
        cr->line_to(w, y0);
        cr->stroke();
        auto rounded = [&](double x, double y, double rw, double rh, double r) {
          paint::roundedRect(cr, x, y, rw, rh, r);
        };
        for (size_t i = 0; i < months.size(); ++i) {
          const SeasonalMonth& mo = months[i];
          const double v = mo.headlinePct().value_or(0);
          const auto rel = mo.reliability();
          const bool faint =
              rel == SeasonalReliability::weak || rel == SeasonalReliability::insufficient;
          const Color c = v >= 0 ? AppColors::gain() : AppColors::loss();
          const double x = static_cast<double>(i) * slot + slot / 2;
          // The longest bar ends 8 px short of the edge, which leaves room for the dot beyond it.
          // With the zero line at 58.5 and a largest value of 6, a month at 3 gets 3 / 6 * 50.5 =
          // 25.25 px.
          const double bh = std::fabs(v) / m * (y0 - 8);
          const double top = v >= 0 ? y0 - bh : y0;
          // A month at or near zero still gets a sliver of 1.5 px, so that its slot does not look
          // empty. The dot below is placed from the true length, not from this one.
          const double drawn = std::max(bh, 1.5);
          rounded(x - bw / 2, v >= 0 ? y0 - drawn : y0, bw, drawn, 3);
          setSource(cr, c, faint ? 0.22 : 0.85);
          // A weak month is filled thinly and then outlined, so the bar stays readable at low
          // opacity. fill_preserve keeps the path for that outline.
          if (faint) {
            cr->fill_preserve();
            setSource(cr, c, 0.5);
            cr->stroke();
          } else {
            cr->fill();
          }
          if (mo.significant()) {
            setSource(cr, kBrandGreen);
            // The dot sits 5 px beyond the bar's end on the side the bar points to: above a rise,
            // below a fall. For the longest rise the top is at 8, so the dot is centred at 3 and,
            // with its radius of 2, stays inside the chart.
            cr->arc(x, v >= 0 ? top - 5 : y0 + bh + 5, 2, 0, 2 * M_PI);
            cr->fill();
          }
          const bool isCurrent = mo.bsMonth() == current;
          const bool isFocus = focus && *focus == mo.bsMonth() && !isCurrent;
          if (isCurrent || isFocus) {
            // The frame spans the full height above the names and not just the bar, so a short bar
            // is as easy to find as a long one.
            rounded(x - bw / 2 - 2, 0, bw + 4, h - 15, 4);
            setSource(cr, isCurrent ? AppColors::textPrimary() : kBrandGreen);
            cr->set_line_width(1.2);
            cr->stroke();
            // Put back to 1 because the width lasts from one month to the next, and the outline of
            // a weak bar relies on it.
            cr->set_line_width(1);
          }
          const std::string label = shortMonthName(mo.monthName());
          setSource(cr, isCurrent ? AppColors::textPrimary() : AppColors::textTertiary());
          auto text = paint::interText(cr, label, 8.5, isCurrent ? 700 : 500);
          paint::showLayoutAt(cr, text, x - paint::textExtent(text).width / 2, h - 15 + 3);
        }
      },
      {.height = scaledPx(132)});
  area->set_name("season-month-bars");
  area->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  std::vector<std::int64_t> numbers;
  for (const SeasonalMonth& mo : months) numbers.push_back(mo.bsMonth());
  area->signal_button_release_event().connect([area, numbers, onMonth](GdkEventButton* e) {
    // Only the horizontal position counts, so a tap anywhere in a month's column picks it, even
    // far from a short bar or on its name.
    const auto index =
        monthBarIndexAt(e->x, area->get_allocated_width(), static_cast<int>(numbers.size()));
    if (index) onMonth(numbers[static_cast<size_t>(*index)]);
    return true;
  });
  return area;
}

// A summary of one month: names, grade, three figures, one square per year and the way into the
// detail sheet. The caller supplies the opening of the sheet, so this panel needs neither a
// context nor the drift data.
Gtk::Widget* focusPanel(const SeasonalMonth& m, bool isCurrent, std::function<void()> openSheet) {
  ui::Children header{ui::text(m.monthName(), AppTextStyle().size(15).bold().textPrimary())};
  if (!m.monthNameNe().empty()) {
    header.push_back(ui::text(m.monthNameNe(), AppTextStyle::text13Medium().textTertiary()));
  }
  if (isCurrent) header.push_back(seasonNotePill("This month", "map-pin", kBrandGreen));
  // An empty stretch that takes the spare width and pushes the grade to the right edge, whether or
  // not the local name and the pill are present.
  header.push_back(ui::expanded(ui::gap(0)));
  header.push_back(seasonReliabilityBadge(parseSeasonalReliability(m.reliabilityRaw()), m.years()));
  ui::Children parts{ui::row(header, {.spacing = scaledPx(8)}),
                     statsRow(m.headlineIsMedian() ? "MEDIAN" : "AVERAGE", m.headlinePct(),
                              m.hitRatePct(), m.years())};
  // Tells the reader why the headline may differ from the plain average that the detail sheet
  // lists.
  if (m.medianDivergence()) {
    parts.push_back(
        ui::row({ui::icon("triangle-alert", scaledPx(11), kAmber),
                 ui::expanded(ui::text(
                     "One unusual year is pulling the average. The median is shown instead.",
                     AppTextStyle().size(10).medium().color(kAmber).height(1.4), {.wrap = true}))},
                {.spacing = scaledPx(6)}));
  }
  parts.push_back(
      ui::text("Each square is one year", AppTextStyle().size(10).medium().textTertiary()));
  parts.push_back(outcomeDots(m.years(), m.hitRatePct()));
  parts.push_back(ui::tap(
      ui::row({ui::text("Full detail", AppTextStyle().size(11).semiBold().color(kBrandGreen)),
               ui::icon("chevron-right", scaledPx(13), kBrandGreen)},
              {.spacing = scaledPx(2)}),
      [openSheet] {
        ui::Haptics::selectionClick();
        openSheet();
      }));
  return panel(ui::column(parts, {.spacing = scaledPx(10)}));
}

// Lists the runs in the order given, without sorting or trimming them. Each row sets the average
// beside the figure after costs, so that a run whose gain is mostly eaten by costs can be seen as
// such.
Gtk::Widget* windowsPanel(const std::vector<SeasonalWindow>& windows) {
  ui::Children rows{label("BEST RUNS OF MONTHS")};
  for (const SeasonalWindow& w : windows) {
    // A missing hit rate reads "--" and not "0%", which would claim that the run never finished
    // up. A rate of 66.7 reads "67%".
    const std::string hit = w.hitRatePct() ? plainFixed(*w.hitRatePct(), 0) + "%" : "--";
    ui::Children title{ui::text(w.entryMonthName() + " \u2192 " + w.exitMonthName(),
                                AppTextStyle::text12SemiBold().textPrimary(),
                                {.maxLines = 1, .ellipsis = true})};
    if (w.significant()) title.push_back(ui::icon("badge-check", scaledPx(12), kBrandGreen));
    Gtk::Widget* left =
        ui::column({ui::row(title, {.spacing = scaledPx(4)}),
                    ui::text(std::to_string(w.spanMonths()) + " months \u00b7 " +
                                 std::to_string(w.years()) + " years \u00b7 " + hit + " up",
                             AppTextStyle().size(10).medium().textTertiary())},
                   {.spacing = scaledPx(2)});
    Gtk::Widget* right = ui::column(
        {ui::text(pctSigned(w.avgPct()), AppTextStyle().size(13).bold().color(pctColor(w.avgPct())),
                  {.align = ui::TextAlign::end}),
         ui::text(pctSigned(w.netAvgPct()) + " after costs",
                  AppTextStyle().size(10).medium().textTertiary(), {.align = ui::TextAlign::end})},
        {.spacing = scaledPx(2)});
    rows.push_back(ui::row({ui::expanded(left), right}, {.spacing = scaledPx(8)}));
  }
  return panel(ui::column(rows, {.spacing = scaledPx(10)}));
}

// Works a byte at a time, so only single-byte letters are raised. The cast to unsigned char is
// needed because toupper is undefined for negative values, which a plain char can hold.
std::string capsOf(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// A month's average in successive eras: a point per era above or below a zero line, joined,
// with its average over it and the era and its years under the chart; fewer than two observed
// eras say so instead.
Gtk::Widget* driftChart(const MonthDrift& d) {
  const std::vector<DriftEra> eras = d.observedEras();
  // A single point has nothing to be compared with and would give no line to draw.
  if (eras.size() < 2) {
    return ui::padding(ui::text("Not enough era history to show drift for " + d.monthName() + ".",
                                AppTextStyle::text11Medium().textTertiary(), {.wrap = true}),
                       Insets::symmetric(0, scaled(8)));
  }
  Gtk::DrawingArea* area = ui::paint(
      [eras](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double yb = driftZeroY(h);
        setSource(cr, AppColors::border());
        cr->set_line_width(1);
        // The half pixel puts the 1 px line squarely on one row of pixels when the zero position
        // is a whole number; without it the line would blur over two rows.
        cr->move_to(0, yb + 0.5);
        cr->line_to(w, yb + 0.5);
        cr->stroke();
        // The points are read by the same index as the eras below, so the code relies on getting
        // one point per era in the same order.
        const auto points = driftPoints(eras, w, h);
        // The joining line has one colour for the whole course, while each dot is coloured by the
        // sign of its own average. A line in the gain colour can therefore lead to a dot in the
        // loss colour.
        setSource(cr, driftRose(eras) ? AppColors::gain() : AppColors::loss(), 0.75);
        cr->set_line_width(2);
        for (size_t i = 0; i < points.size(); ++i) {
          if (i == 0) {
            cr->move_to(points[i].x, points[i].y);
          } else {
            cr->line_to(points[i].x, points[i].y);
          }
        }
        cr->stroke();
        auto centred = [&](const std::string& t, double x, double y, double size, bool bold,
                           Color c) {
          setSource(cr, c);
          paint::showLayoutCentredAt(cr, paint::interText(cr, t, size, bold ? 700 : 400), x, y);
        };
        for (size_t i = 0; i < eras.size(); ++i) {
          const DriftEra& e = eras[i];
          const DriftPoint p = points[i];
          const double avg = e.avgPct().value_or(0);
          const Color c = avg >= 0 ? AppColors::gain() : AppColors::loss();
          // A disc in the card's colour goes first and a slightly smaller coloured one on top,
          // which leaves a half pixel ring that sets the dot off from the line.
          cr->arc(p.x, p.y, 5, 0, 2 * M_PI);
          setSource(cr, AppColors::card());
          cr->fill();
          cr->arc(p.x, p.y, 4.5, 0, 2 * M_PI);
          setSource(cr, c);
          cr->fill();
          // Over its point; under it where the top edge would cut it off.
          centred(pctSigned(e.avgPct()), p.x, p.y - 12 < 6 ? p.y + 13 : p.y - 12, 9.5, true, c);
          std::string lbl = e.label();
          // Removes each "BS " so that the label fits under its point: "BS 2060-BS 2070" would
          // become "2060-2070". Each pass shortens the text by three characters, so the loop ends.
          for (size_t at = lbl.find("BS "); at != std::string::npos; at = lbl.find("BS "))
            lbl.erase(at, 3);
          // The two lines of text lie in the bottom 26 px. At a height of 110 the era is centred
          // at 92 and its years with the hit rate at 103. Here a missing hit rate is written as 0.
          centred(lbl, p.x, h - 26 + 8, 8.5, false, AppColors::textTertiary());
          centred(std::to_string(e.years()) + "y \u00b7 " +
                      plainFixed(e.hitRatePct().value_or(0), 0) + "% green",
                  p.x, h - 26 + 19, 8, false, AppColors::textTertiary());
        }
      },
      {.height = scaledPx(110)});
  area->set_name("season-drift-chart");
  return area;
}

// The pill and the closing sentence both follow hasDrifted(), so they cannot contradict each
// other. The chart is drawn in either case, so the reader can judge the verdict by its numbers.
Gtk::Widget* driftPanel(const MonthDrift& d, const std::string& monthName) {
  ui::Children head{label("HAS " + capsOf(monthName) + " CHANGED")};
  if (d.hasDrifted()) {
    head.push_back(seasonNotePill("Pattern moved", "trending-down", kAmber));
  }
  return panel(ui::column(
      {ui::row(head, {.spacing = scaledPx(8)}), driftChart(d),
       ui::text(d.hasDrifted()
                    ? "This month behaves differently now than it used to. Lean on the recent era."
                    : "This month has behaved about the same across eras.",
                AppTextStyle().size(11).medium().textSecondary().height(1.45), {.wrap = true})},
      {.spacing = scaledPx(10)}));
}

}  // namespace

Gtk::Widget* seasonTargetChips(const SeasonalityCatalogue& catalogue, const std::string& selected,
                               std::function<void(const std::string&)> onPick) {
  // 34 design units high with 14 either side of the name, scaled to the screen.
  const int kChipHeight = scaledPx(34);
  // Keeps the catalogue's order. A selected slug that is not in the catalogue lights no chip, and
  // the row is otherwise unchanged.
  ui::Children chips;
  for (const SeasonalityTarget& t : catalogue.targets) {
    const bool on = t.slug == selected;
    Gtk::Widget* face = ui::box(
        ui::center(ui::text(t.name,
                            AppTextStyle()
                                .size(11)
                                .weight(on ? 600 : 500)
                                .color(on ? Color::hex(0xFFFFFF) : AppColors::textSecondary()),
                            {.maxLines = 1, .ellipsis = false, .wrap = false})),
        BoxStyle{.color = on ? kBrandGreen : AppColors::card(),
                 .radius = kChipHeight / 2.0,
                 .padding = Insets::symmetric(scaled(14), 0),
                 .border = Border{1, on ? kBrandGreen : AppColors::border()},
                 .minHeight = kChipHeight});
    // The slug is copied into the callback because the tap may come after the catalogue reference
    // is no longer valid. The widget's name differs for the chosen chip, so the two states can be
    // told apart by name.
    chips.push_back(ui::tap(face, [onPick, slug = t.slug] { onPick(slug); },
                            {.name = on ? "season-target-on" : "season-target"}));
  }
  return ScannerQuickChipRow{.chips = chips, .height = 34}.build();
}

// Holds no state: a tap reports the opposite of the value it was built with, and the knob moves
// only when the caller builds the row again with the new value.
Gtk::Widget* seasonEraToggle(bool recentOnly, std::function<void(bool)> onChanged) {
  Gtk::Widget* face = ui::row(
      {ui::icon("history", scaledPx(14), AppColors::textTertiary()),
       ui::expanded(
           ui::text(recentOnly ? "Recent years only, from BS 2075" : "All available history",
                    AppTextStyle::text12Medium().textSecondary())),
       // A switch: the knob at the end of a brand-green track when on, at the start of a
       // border-coloured one when off.
       ui::box(ui::align(ui::box(ui::gap(0),
                                 BoxStyle{.color = Color::hex(0xFFFFFF),
                                          .radius = scaled(8),
                                          .shadows = {Shadow{Color::argb(0x33000000), 0, 1, 2, 0}},
                                          .minWidth = scaled(16),
                                          .minHeight = scaled(16)}),
                         recentOnly ? ui::Alignment::centerRight : ui::Alignment::centerLeft),
               BoxStyle{.color = recentOnly ? kBrandGreen : AppColors::border(),
                        .radius = scaled(10),
                        .padding = Insets::all(scaled(2)),
                        .minWidth = scaled(36),
                        .minHeight = scaled(20)})},
      {.spacing = scaledPx(8)});
  // The whole row takes the tap, not just the small switch at its end.
  return ui::tap(face, [onChanged, recentOnly] { onChanged(!recentOnly); },
                 {.tooltip = "Era", .name = "season-era"});
}

// Stacks the report from the outline to the detail: narrative, notice of a substituted sector,
// charts, focused month, drift, best runs, coverage and disclaimer. Parts without data are left
// out, so the column has no empty panels; without any months a single card replaces everything.
Gtk::Widget* seasonMonthReport(ui::BuildContext& ctx, const SeasonalityReport& report,
                               std::optional<std::int64_t> focusMonth,
                               std::function<void(std::int64_t)> onMonth) {
  const auto months = report.months();
  if (months.empty()) {
    return ScannerEmptyCard{.title = "Nothing here yet",
                            .message = "No month history for this target yet.",
                            .icon = "search-x"}
        .build();
  }
  const std::int64_t current = report.currentMonth();
  // The result is dereferenced without a check, so the return on an empty list above has to stay
  // ahead of it.
  const auto focused = *focusedMonth(months, focusMonth, current);
  // Without a pick, the drift is looked up for the current month.
  const MonthDrift drift = driftFor(report, focusMonth.value_or(current));
  ui::Children parts;
  if (const auto s = report.summary(); s && !s->narrative().empty()) {
    parts.push_back(panel(
        ui::row({ui::align(ui::icon("quote", scaledPx(14), kBrandGreen), ui::Alignment::topCenter),
                 ui::expanded(ui::text(plainSeasonText(s->narrative()),
                                       AppTextStyle::text12Medium().textPrimary().height(1.5),
                                       {.wrap = true}))},
                {.spacing = scaledPx(10)})));
  }
  // Shown above the charts, so that a reader who asked for a stock learns that the figures are its
  // sector's before reading them.
  if (const auto rf = report.resolvedFrom(); rf && rf->substituted()) {
    parts.push_back(seasonSubstitutionNotice(rf->symbol(), rf->sector(), rf->why()));
  }
  // Both charts get the raw pick and not the resolved month, so before a tap only the current
  // month is outlined. They share one callback, which means a tap in either moves the focus in
  // both.
  parts.push_back(
      panel(ui::column({yearWheel(months, current, focusMonth, onMonth),
                        ui::center(ui::text("Tap any month to open it",
                                            AppTextStyle().size(10).medium().textTertiary())),
                        monthBars(months, current, focusMonth, onMonth)},
                       {.spacing = scaledPx(8)})));
  const std::string subtitle = report.target() ? report.target()->name : "";
  // Copied because the sheet is opened by a later tap, when the reference passed to this build may
  // no longer be valid.
  ui::BuildContext bc = ctx;
  // A drift without eras is passed on as none, so the sheet has one plain test for having nothing
  // to show.
  const std::optional<MonthDrift> study =
      drift.eras().empty() ? std::nullopt : std::optional<MonthDrift>(drift);
  parts.push_back(
      focusPanel(focused, focused.bsMonth() == current, [bc, study, focused, subtitle]() mutable {
        showMonthDetailSheet(bc, study, focused, subtitle);
      }));
  // Asks for two observed eras, the same bound that driftChart uses, so the panel never appears
  // with just the chart's fallback sentence under its heading.
  if (drift.observedEras().size() >= 2) parts.push_back(driftPanel(drift, focused.monthName()));
  if (const auto top = report.topWindows(); !top.empty()) parts.push_back(windowsPanel(top));
  // A count missing from the coverage is written as 0; without any coverage the whole line is left
  // out.
  if (const auto cov = report.coverage()) {
    parts.push_back(
        ui::row({ui::icon("database", scaledPx(11), AppColors::textTertiary()),
                 ui::text("Based on " + std::to_string(cov->bsYearsCovered().value_or(0)) +
                              " Bikram Sambat years, " +
                              std::to_string(cov->tradingDays().value_or(0)) + " trading days.",
                          AppTextStyle().size(10).medium().textTertiary())},
                {.spacing = scaledPx(6)}));
  }
  parts.push_back(seasonalityDisclaimer(report.caveats()));
  return ui::column(parts, {.spacing = scaledPx(12)});
}

namespace {

// One of the spread's two tiles: the worst or the best year, with its arrow.
Gtk::Widget* extremeTile(const std::string& l, const std::string& v, Color c,
                         const std::string& icon, const std::string& name) {
  // The name goes on the outermost box, so the tile can be found as one widget, border and padding
  // included.
  return ui::named(
      ui::box(ui::row({ui::icon(icon, scaledPx(14), c), ui::gap(scaledPx(8)),
                       ui::expanded(
                           ui::column({ui::text(l, AppTextStyle().size(10).medium().textTertiary()),
                                       ui::text(v, AppTextStyle().size(13).bold().color(c),
                                                {.maxLines = 1, .ellipsis = true})},
                                      {.spacing = scaledPx(2)}))}),
              BoxStyle{.color = AppColors::card(),
                       .radius = scaled(10),
                       .padding = Insets::all(scaled(10)),
                       .border = Border{1, AppColors::border()}}),
      name);
}

}  // namespace

// Explains one month in full: what the move means, the spread of its years, whether it has
// changed, and the raw numbers. The content is built inside the sheet's callback, so the month,
// drift and subtitle are captured by value and do not depend on the report that was on screen when
// the sheet opened.
void showMonthDetailSheet(ui::BuildContext& ctx, std::optional<MonthDrift> drift,
                          const SeasonalMonth& m, const std::string& subtitle) {
  ui::Haptics::selectionClick();
  ctx.overlay().showSheet(
      [drift, m](ui::ModalRef) {
        // The grade's colour tints the whole first box, border and sentence included, while the
        // headline keeps the colour of its own sign. A strong rise with a weak grade therefore
        // shows both signals.
        const SeasonalReliability r = m.reliability();
        const Color c = reliabilityColor(r);
        // What the move means: the headline on its baseline with its label raised a little.
        Gtk::Widget* moveLabel =
            ui::padding(ui::text(m.headlineIsMedian() ? "median move" : "average move",
                                 AppTextStyle::text11Medium().textSecondary()),
                        Insets::only(0, 0, scaled(3), 0));
        Gtk::Widget* meaning = ui::box(
            ui::column(
                {ui::row({ui::text(pctSigned(m.headlinePct()),
                                   AppTextStyle().size(24).bold().height(1.0).color(
                                       pctColor(m.headlinePct()))),
                          ui::gap(scaledPx(8)), moveLabel},
                         {.cross = ui::CrossAxis::end}),
                 ui::gap(scaledPx(10)),
                 ui::text(monthReading(m), AppTextStyle::text12Medium().textPrimary().height(1.5),
                          {.wrap = true}),
                 ui::gap(scaledPx(8)),
                 ui::row(
                     {ui::icon(reliabilityIcon(r), scaledPx(12), c), ui::gap(scaledPx(7)),
                      ui::expanded(ui::text(reliabilitySentence(r),
                                            AppTextStyle().size(10).medium().color(c).height(1.4),
                                            {.wrap = true}))})}),
            BoxStyle{.color = c.withOpacityFactor(0.07),
                     .radius = scaled(12),
                     .padding = Insets::all(scaled(12)),
                     .border = Border{1, c.withOpacityFactor(0.25)}});
        // Two tiles of one width, whatever their numbers' widths.
        auto* extremes = static_cast<Gtk::Box*>(ui::row(
            {ui::expanded(extremeTile("Worst year", pctSigned(m.worstPct()), AppColors::loss(),
                                      "arrow-down", "season-worst-year")),
             ui::expanded(extremeTile("Best year", pctSigned(m.bestPct()), AppColors::gain(),
                                      "arrow-up", "season-best-year"))},
            {.spacing = scaledPx(10)}));
        extremes->set_homogeneous(true);
        ui::Children spread{label("THE SPREAD"),
                            ui::gap(scaledPx(10)),
                            extremes,
                            ui::gap(scaledPx(12)),
                            ui::text("Each square is one year, green means it finished up",
                                     AppTextStyle().size(10).medium().textTertiary()),
                            ui::gap(scaledPx(8)),
                            outcomeDots(m.years(), m.hitRatePct())};
        // Left out when there is no deviation, as the sentence would have no number to state. It
        // is rounded to one decimal here, so 12.34 reads "12.3", while the table below gives two.
        if (const auto sd = m.stdevPct()) {
          spread.push_back(ui::gap(scaledPx(10)));
          spread.push_back(ui::text(
              "Year to year swing is about " + plainFixed(*sd, 1) + " points, which is " +
                  swingWords(m) + " the average move itself.",
              AppTextStyle().size(10).medium().textTertiary().height(1.4), {.wrap = true}));
        }
        ui::Children parts{meaning, ui::gap(scaledPx(16)), ui::column(spread)};
        // The drift may be missing or have too few observed eras. Both are tested here, in this
        // order, since the second test reads through the first.
        if (drift && drift->observedEras().size() >= 2) {
          parts.push_back(ui::gap(scaledPx(16)));
          parts.push_back(label("HAS IT CHANGED"));
          parts.push_back(ui::gap(scaledPx(10)));
          parts.push_back(driftChart(*drift));
          parts.push_back(ui::gap(scaledPx(8)));
          parts.push_back(ui::text(
              drift->hasDrifted()
                  ? "The pattern has moved between eras. Weight the recent numbers more."
                  : "The pattern looks steady across eras.",
              AppTextStyle().size(11).medium().textSecondary().height(1.45), {.wrap = true}));
        }
        ui::Children numbers{label("THE NUMBERS"), ui::gap(scaledPx(10))};
        // Appends straight to the list it captures by reference, so the calls below set the order
        // of the table. The reference is fine because the lambda is used only while this callback
        // runs.
        auto line = [&numbers](const std::string& l, const std::string& v) {
          numbers.push_back(ui::padding(
              ui::row({ui::expanded(ui::text(l, AppTextStyle().size(11).medium().textSecondary())),
                       ui::text(v, AppTextStyle().size(11).semiBold().textPrimary())}),
              Insets::symmetric(0, scaled(5))));
        };
        // Both averages are listed whichever of them is the headline, so a reader can see how far
        // one unusual year moves the mean.
        line("Average", pctSigned(m.avgPct()));
        line("Median", pctSigned(m.medianPct()));
        line("Finished up", pctPlain(m.hitRatePct(), 1));
        line("Years observed", std::to_string(m.years()));
        if (const auto sd = m.stdevPct()) line("Standard deviation", plainFixed(*sd, 2) + " pts");
        // Four decimals keep small values apart: 0.0312 and 0.0048 would read 0.03 and 0.00 with
        // two.
        if (const auto p = m.pValue()) line("p value", plainFixed(*p, 4));
        line("Unlikely to be chance", m.significant() ? "Yes" : "No");
        // The note explains the p value, so it appears only when the row above it does.
        if (m.pValue()) {
          numbers.push_back(ui::gap(scaledPx(8)));
          numbers.push_back(ui::text(
              "A p value under 0.05 is the usual bar. Twelve months are tested per sector, so a "
              "few will clear it by luck alone.",
              AppTextStyle().size(10).medium().textTertiary().height(1.4), {.wrap = true}));
        }
        parts.push_back(ui::gap(scaledPx(16)));
        parts.push_back(ui::named(ui::column(numbers), "season-sheet-numbers"));
        parts.push_back(ui::gap(scaledPx(16)));
        parts.push_back(seasonalityDisclaimer({}));
        return ui::padding(ui::column(parts),
                           Insets::only(scaled(14), scaled(18), scaled(28), scaled(18)));
      },
      {.handleWidth = 38,
       .handleColor = AppColors::border(),
       .drag = SheetDrag{.initial = 0.72, .min = 0.45, .max = 0.94},
       // The month's name and grade stay in view above the scrolling explanation.
       .header = [m, subtitle](ui::ModalRef) -> Gtk::Widget* {
         ui::Children head{ui::text(m.monthName(), AppTextStyle().size(18).bold().textPrimary())};
         if (!subtitle.empty())
           head.push_back(ui::text(subtitle, AppTextStyle::text11Medium().textTertiary()));
         // The grade keeps its own width at the right, while the names take the rest of the row.
         return ui::named(
             ui::column(
                 {ui::padding(ui::row({ui::expanded(ui::column(head, {.spacing = scaledPx(2)})),
                                       seasonReliabilityBadge(m.reliability(), m.years())}),
                              Insets::only(scaled(6), scaled(18), scaled(12), scaled(18))),
                  ui::divider({.color = AppColors::border()})}),
             "season-sheet-header");
       },
       .followTheme = true});
}

namespace {

// Rows of targets by month; a cell's colour grows with its average against the grid's largest.
Gtk::Widget* heatmap(const SeasonalityGrid& grid,
                     std::function<void(const GridRow&, const GridCell&)> onCell) {
  const auto months = grid.months();
  const auto rows = grid.rows();
  if (months.empty() || rows.empty()) return ui::gap(0);
  // One scale for the whole grid, so equal colours mean equal averages in each row and column.
  // Scaling by row would make a quiet sector look as strong as a lively one.
  const double scale = grid.maxAbsAvg();
  // Stays empty when the grid carries no date, and then no column is marked.
  const std::optional<std::int64_t> today = grid.today() ? grid.today()->bsMonth() : std::nullopt;
  ui::Children lines;
  // The cells are 34 by 30 design units; the header's columns grow with them (84 over the names,
  // 34 a month), so that each month's name stays over its cells on a larger screen.
  ui::Children header{ui::box(nullptr, BoxStyle{.minWidth = scaled(84)})};  // over the names
  for (const GridMonth& m : months) {
    const bool now = today && *today == m.bsMonth();
    // A fixed slot and not the text's own width, as short and long month names would otherwise
    // shift the columns away from their cells.
    header.push_back(ui::slot(ui::text(shortMonthName(m.monthName()),
                                       now ? AppTextStyle().size(10).bold().textPrimary()
                                           : AppTextStyle().size(10).medium().textTertiary()),
                              scaledPx(34), ui::Alignment::center));
  }
  lines.push_back(ui::row(header));
  lines.push_back(ui::gap(scaledPx(6)));  // under the month names; each line then keeps 3 below it
  for (const GridRow& row : rows) {
    Gtk::Label* name =
        ui::text(row.name(),
                 row.kind() == "index" ? AppTextStyle().size(10).bold().textPrimary()
                                       : AppTextStyle().size(10).medium().textSecondary(),
                 {.maxLines = 1, .ellipsis = true});
    // 84 wide whatever the name: a longer one is cut, so the cells stay under their months.
    name->set_max_width_chars(1);
    ui::Children line{ui::sized(name, scaledPx(84), -1)};
    // Cells are placed in the order the row gives them, without matching them to the header by
    // month number, so the row's months are expected to follow the header's order.
    for (const GridCell& cell : row.months()) {
      const auto avg = cell.avgPct();
      // The share of the grid's largest average, held between 0 and 1. With a largest value of 6,
      // an average of -3 gives 0.5 and an opacity of 0.1 + 0.62 * 0.5 = 0.41 in the loss colour.
      // The base of 0.1 keeps a small move visible. A missing average stays at 0 on the plain card
      // colour and reads "--".
      const double t = avg ? std::clamp(std::fabs(*avg) / scale, 0.0, 1.0) : 0;
      const Color fill = !avg ? AppColors::card()
                              : (*avg >= 0 ? AppColors::gain() : AppColors::loss())
                                    .withOpacityFactor(0.1 + 0.62 * t);
      const bool now = today && *today == cell.bsMonth();
      Gtk::Widget* face = ui::box(
          ui::center(ui::text(avg ? plainFixed(*avg, 1) : "--",
                              AppTextStyle().size(10).semiBold().color(
                                  t > 0.45 ? Color::hex(0xFFFFFF) : AppColors::textSecondary()))),
          BoxStyle{.color = fill,
                   .radius = scaled(4),
                   .border = now ? Border{1.2, AppColors::textPrimary()}
                                 : Border{0, Color::transparent()},
                   .minWidth = scaled(32),
                   .minHeight = scaled(30)});
      // The dot is laid over the cell's top right corner, so a flagged cell keeps the size of its
      // neighbours and the number stays centred.
      if (cell.significant()) {
        face = ui::stack(
            {face, ui::align(ui::padding(ui::box(ui::gap(0), BoxStyle{.color = Color::hex(0xFFFFFF),
                                                                      .radius = scaled(1.75),
                                                                      .minWidth = scaled(3.5),
                                                                      .minHeight = scaled(3.5)}),
                                         Insets::only(scaled(2), scaled(3), 0, 0)),
                             ui::Alignment::topRight)});
      }
      // The 2 units at the right are the gap between cells: 32 for the face and 2 here make up the
      // 34 of the header's columns.
      Gtk::Widget* slot = ui::padding(face, Insets::only(0, scaled(2), 0, 0));
      // Without a callback the cells are plain and take no taps, which is how the Ahead view uses
      // the grid.
      if (onCell) {
        slot = ui::tap(slot,
                       [onCell, row, cell] {
                         ui::Haptics::selectionClick();
                         onCell(row, cell);
                       },
                       {.tooltip = row.name() + " in " + cell.monthName()});
      }
      line.push_back(ui::sized(slot, scaledPx(34), scaledPx(30)));
    }
    lines.push_back(ui::padding(ui::row(line), Insets::only(0, 0, scaled(3), 0)));
  }
  // Scrolls sideways only and leaves vertical movement to the page around it. The names are part
  // of the scrolled rows, so they move along with the cells.
  return ui::scroll(ui::column(lines), {.vertical = false, .horizontal = true});
}

// The swatches use one middle opacity, since the cells themselves vary with the size of the move.
// The dot explains the mark that the heatmap puts on significant cells.
Gtk::Widget* legend() {
  auto swatch = [](Color c, const std::string& l) {
    return ui::row({ui::box(ui::gap(0), BoxStyle{.color = c.withOpacityFactor(0.7),
                                                 .radius = scaled(2),
                                                 .minWidth = scaled(10),
                                                 .minHeight = scaled(10)}),
                    ui::text(l, AppTextStyle().size(10).medium().textTertiary())},
                   {.spacing = scaledPx(5)});
  };
  // The white dot keeps a hairline edge so it still shows on a white card in the light theme.
  Gtk::Widget* dot =
      ui::row({ui::center(ui::box(ui::gap(0), BoxStyle{.color = Color::hex(0xFFFFFF),
                                                       .radius = scaled(2),
                                                       .border = Border{0.5, AppColors::border()},
                                                       .minWidth = scaled(4),
                                                       .minHeight = scaled(4)})),
               ui::text("unlikely to be chance", AppTextStyle().size(10).medium().textTertiary())},
              {.spacing = scaledPx(5)});
  return ui::wrap({swatch(AppColors::loss(), "Fell"), swatch(AppColors::gain(), "Rose"), dot},
                  {.spacing = scaledPx(12), .runSpacing = scaledPx(6)});
}

}  // namespace

// Pairs the tappable heatmap with a small sheet per cell. The context is copied into the callback,
// because a tap comes after this build is over, and the sheet copies the row and cell in turn.
Gtk::Widget* seasonGridView(ui::BuildContext& ctx, const SeasonalityGrid& grid) {
  ui::BuildContext bc = ctx;
  auto onCell = [bc](const GridRow& row, const GridCell& cell) mutable {
    bc.overlay().showSheet(
        [row, cell](ui::ModalRef) {
          return ui::padding(
              ui::column({ui::text(row.name() + " in " + cell.monthName(),
                                   AppTextStyle().size(15).bold().textPrimary()),
                          statsRow("AVERAGE", cell.avgPct(), cell.hitRatePct(), row.bsYears()),
                          ui::text(cell.significant()
                                       ? "This one is unlikely to be pure chance, but with twelve "
                                         "months across fourteen sectors some flags will be false. "
                                         "Check the Month view before acting."
                                       : "This result is within what chance alone would produce.",
                                   AppTextStyle::text11Medium().textSecondary().height(1.45),
                                   {.wrap = true}),
                          seasonalityDisclaimer({}, true)},
                         {.spacing = scaledPx(12)}),
              Insets::only(scaled(16), scaled(18), scaled(26), scaled(18)));
        },
        {});
  };
  return ui::column(
      {panel(ui::column({label("AVERAGE MOVE BY MONTH"),
                         ui::text("Rows are sectors, columns are months. Tap any cell.",
                                  AppTextStyle().size(10).medium().textTertiary()),
                         heatmap(grid, onCell), legend()},
                        {.spacing = scaledPx(10)})),
       seasonalityDisclaimer(grid.caveats())},
      {.spacing = scaledPx(12)});
}

// Uses the same heatmap as the Grid view, but with an empty callback, so its cells open nothing.
// Below it, a list names the strongest row of each month, which saves the reader from comparing
// colours down a column.
Gtk::Widget* seasonAheadView(const SeasonalityGrid& grid) {
  ui::Children parts{
      panel(ui::column({label("THE NEXT FEW MONTHS"),
                        ui::text("How each sector has finished in these months before.",
                                 AppTextStyle().size(10).medium().textTertiary()),
                        heatmap(grid, {}), legend()},
                       {.spacing = scaledPx(10)}))};
  // The heading and its note stand whenever there are months and rows; a month without a
  // leader has no line of its own.
  if (!grid.months().empty() && !grid.rows().empty()) {
    const auto leaders = aheadLeaders(grid);
    ui::Children lines{label("STRONGEST IN EACH MONTH")};
    for (const AheadLeader& l : leaders) {
      lines.push_back(ui::row(
          {ui::named(ui::sized(ui::text(l.monthName, AppTextStyle::text11SemiBold().textPrimary()),
                               scaledPx(62), -1),
                     "season-leader-month"),
           ui::expanded(ui::text(l.rowName, AppTextStyle::text11Medium().textSecondary(),
                                 {.maxLines = 1, .ellipsis = true})),
           ui::text(pctSigned(l.avgPct), AppTextStyle::text12Bold().color(pctColor(l.avgPct)))},
          {.spacing = scaledPx(6)}));
    }
    lines.push_back(ui::text(
        "Strongest on past average only. A high average with few years behind it is not an edge.",
        AppTextStyle().size(10).medium().textTertiary().height(1.4), {.wrap = true}));
    parts.push_back(panel(ui::column(lines, {.spacing = scaledPx(8)})));
  }
  parts.push_back(seasonalityDisclaimer(grid.caveats()));
  return ui::column(parts, {.spacing = scaledPx(12)});
}

}  // namespace veltaro
