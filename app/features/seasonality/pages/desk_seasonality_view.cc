/*
 * Builds the desktop seasonality page: a side pane of choices, and a body that shows one target's
 * months, a grid of targets by month, or the months ahead. build() reads the fields handed in,
 * watches the provider for the chosen mode and passes the answer to the free functions that lay
 * out charts, tables and panels. Choices of mode, target and history go out through the callbacks
 * in Fields, while the picked month, the table sorts and the stock lookup live in a State that
 * outlasts a rebuild. A picked month does not rebuild the page: the bars' highlight and the table
 * rows are updated in place, and the detail, which watches the pick, builds itself again.
 */
#include "app/features/seasonality/pages/desk_seasonality_view.h"

#include <cairomm/context.h>
#include <glibmm/main.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/state/lifetime.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/slot.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_stat_strip.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/broker_views/widgets/desk_broker_kit.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/seasonality/kit/desk_season_rules.h"
#include "app/features/seasonality/kit/seasonality_reads.h"
#include "app/features/seasonality/notifiers/seasonality_providers.h"

namespace veltaro {

// What survives from one build to the next. The view and several callbacks share it, so it can
// outlive the view; callbacks stored in the bars and the month table hold it weakly instead.
struct DeskSeasonalityView::State {
  // Set to false by the view's destructor. A callback that owns the State finds its pointer still
  // valid after the view is gone, so it has to look at this flag before it changes anything.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // The month picked (none follows today's month). Only what shows the pick watches it: the
  // bars' hover layer and the detail; the table shows it by binding its rows again.
  ui::Observable<std::optional<std::int64_t>> month;
  // Points at the table of the latest build and may be empty, for instance before Month mode has
  // been shown, so its user checks the result for null.
  WeakWidgetRef monthTable;
  // The bars' hover regions, by month: a pick moves their highlight in place.
  std::vector<std::pair<std::int64_t, std::unique_ptr<WeakWidgetRef>>> bars;
  // The tables' sorts, kept across a new report or width.
  std::shared_ptr<DeskTableSortState> monthSort = std::make_shared<DeskTableSortState>();
  // Kept apart from monthSort, so sorting the runs leaves the order of the months alone.
  std::shared_ptr<DeskTableSortState> windowsSort = std::make_shared<DeskTableSortState>();
  // True from the choice of a stock until its reply lands. While it is true the pane shows the
  // progress text and not lookupMessage.
  bool finding = false;
  std::optional<std::string> lookupMessage;
  ui::Observable<int> version{0};  // bumped when the two above change
  // A starting value until the real width is measured. As 1280 lies above kWideWidth, the first
  // build in Month mode already lays out for the detail pane.
  ui::Observable<double> width{1280};
  // The target of the previous build, compared with the new one to tell when the picked month has
  // to be dropped.
  std::optional<std::string> lastTarget;
  Lifetime lifetime;  // of the view: a lookup that lands later changes nothing
  // build() watches version, so a new number is what makes the pane show a changed finding or
  // lookupMessage. Call it after the fields are set.
  void changed() { version.set(version.value() + 1); }
};

DeskSeasonalityView::DeskSeasonalityView() : s_(std::make_shared<State>()) {}

DeskSeasonalityView::~DeskSeasonalityView() {
  *s_->alive = false;
}

namespace {

// From this width on, Month mode puts the detail in a pane of its own; below it the detail goes
// inside the body. The width follower at the end of build() tests the same limit, so both must use
// this constant.
constexpr double kWideWidth = 1180;

Color accent(const DeskPalette& p) {
  return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
}
// Translucent, so the surface below shows through: alpha 0x0D is about 5 percent in the light
// theme and 0x14 about 8 percent in the dark one. In the dark theme this and hair() are the same
// colour.
Color soft(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A);
}
Color hair(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A);
}
// A missing value and an exact 0 share the neutral colour, so neither reads as a gain or a loss.
Color signColour(const DeskPalette& p, std::optional<double> v) {
  if (!v || *v == 0) return p.neutral;
  return *v > 0 ? p.gain : p.loss;
}
// Weak and insufficient share the muted colour; gradeIcon() is what tells them apart.
Color gradeColour(const DeskPalette& p, SeasonalReliability r) {
  switch (r) {
    case SeasonalReliability::strong:
      return accent(p);
    case SeasonalReliability::moderate:
      return p.warning;
    default:
      return p.textMuted;
  }
}
const char* gradeIcon(SeasonalReliability r) {
  switch (r) {
    case SeasonalReliability::strong:
      return "shield-check";
    case SeasonalReliability::moderate:
      return "shield-half";
    case SeasonalReliability::weak:
      return "shield-alert";
    default:
      return "shield-question";
  }
}
// Turns the grade into a number for sorting, from 3 for strong down to 0 for insufficient. Sorted
// by their names, the grades would not come out in order of strength.
int gradePlace(SeasonalReliability r) {
  switch (r) {
    case SeasonalReliability::strong:
      return 3;
    case SeasonalReliability::moderate:
      return 2;
    case SeasonalReliability::weak:
      return 1;
    default:
      return 0;
  }
}

// Shown while there is neither an answer nor an error, and while the fields are not ready. The
// three blocks and two gaps come to 578 px in height, which keeps the page from starting out
// empty.
Gtk::Widget* loadingBars() {
  return ui::column({DeskSkeleton{.height = 66, .radius = 12}.build(), ui::gap(16),
                     DeskSkeleton{.height = 280, .radius = 12}.build(), ui::gap(16),
                     DeskSkeleton{.height = 200, .radius = 12}.build()});
}

// A null trailing widget is allowed and adds nothing, which lets a caller pass a tag or nullptr
// from one expression, as the "By era" heading does.
Gtk::Widget* sectionHeading(const std::string& text, Gtk::Widget* trailing = nullptr) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children row{ui::expanded(ui::text(text, DeskText::overline(p), {.maxLines = 1}))};
  if (trailing != nullptr) row.push_back(trailing);
  // 18 above, 8 below, flush with the content at both sides.
  return ui::padding(ui::row(row), Insets::only(18, 0, 8, 0));
}

// One row of facts(); without a colour the value takes the normal text colour.
struct Fact {
  std::string label;
  std::string value;
  std::optional<Color> color;
};

// Each row is 32 px high with a 1 px hairline between neighbours and none after the last, so three
// facts take 3 x 32 + 2 = 98 px.
Gtk::Widget* facts(const std::vector<Fact>& items) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children col;
  for (std::size_t i = 0; i < items.size(); ++i) {
    col.push_back(ui::sized(
        ui::padding(
            ui::row({ui::text(items[i].label,
                              DeskText::label(p).size(12.5).weight(500).color(p.textSecondary)),
                     ui::spacer(),
                     ui::text(items[i].value, DeskText::number(p).size(13).weight(600).color(
                                                  items[i].color.value_or(p.text)))}),
            Insets::symmetric(12, 0)),
        -1, 32));
    if (i + 1 < items.size()) {
      col.push_back(ui::box(nullptr, BoxStyle{.color = hair(p), .minHeight = 1}));
    }
  }
  return ui::box(ui::column(col), BoxStyle{.color = soft(p), .radius = 10});
}

// One square per year, with the up years first and the down years after them. The order is a tally
// and not a timeline: 5 years with 3 up gives three gain squares and then two loss squares,
// whichever years those were.
Gtk::Widget* outcomeSquares(std::int64_t years, std::int64_t up) {
  const DeskPalette& p = DeskPalette::of();
  // Has to come before the clamp: std::clamp is undefined when the upper bound lies below the
  // lower one, as it would with a negative count of years.
  if (years < 1) return ui::box(nullptr, BoxStyle{});
  // Keeps the tally within the squares that exist; an up count of 7 out of 5 years draws five up
  // squares.
  up = std::clamp<std::int64_t>(up, 0, years);
  ui::Children squares;
  for (std::int64_t i = 0; i < years; ++i) {
    const bool isUp = i < up;
    auto* sq = ui::box(nullptr, BoxStyle{.color = isUp ? p.gain.withOpacityFactor(0.85)
                                                       : p.loss.withOpacityFactor(0.45),
                                         .radius = 3,
                                         .minWidth = 12,
                                         .minHeight = 12});
    sq->set_tooltip_text(isUp ? "Up" : "Down");
    squares.push_back(sq);
  }
  return ui::named(ui::wrap(squares, {.spacing = 4, .runSpacing = 4}), "season-outcomes");
}

// One line per observed era: name, a bar on either side of a centre axis, the average and the
// number of years. The bars share one scale, the largest average in size among these eras, so
// their lengths compare within this month but not with another month's.
Gtk::Widget* driftRows(const MonthDrift& study) {
  const DeskPalette& p = DeskPalette::of();
  const auto eras = study.observedEras();
  double scale = 0;
  for (const auto& e : eras) scale = std::max(scale, std::fabs(e.avgPct().value_or(0)));
  // Averages that are all 0 would leave a scale of 0, so 1 stands in and the length is never
  // worked out against zero.
  if (scale <= 0) scale = 1;
  ui::Children rows;
  for (std::size_t i = 0; i < eras.size(); ++i) {
    const auto avg = eras[i].avgPct();
    // The colours are copied out here because the painting runs later, after this function has
    // returned, and its closure captures them by value.
    const Color line = hair(p);
    const Color gain = p.gain;
    const Color loss = p.loss;
    auto* strip = ui::paint(
        [avg, scale, line, gain, loss](const Cairo::RefPtr<Cairo::Context>& cr, double w, double) {
          // The axis is in the middle, with gains to the right and losses to the left. At a width
          // of 200 and a length of 40, a gain covers 100 to 140 and a loss covers 60 to 100.
          const double mid = w / 2;
          paint::setColor(cr, line);
          cr->rectangle(mid - 0.5, 0, 1, 14);
          cr->fill();
          const double len = deskSeasonDriftLength(avg, scale, w);
          const bool up = avg.value_or(0) >= 0;
          paint::roundedRect(cr, up ? mid : mid - len, 3, len, 8, 2);
          paint::setColor(cr, up ? gain : loss, 0.8);
          cr->fill();
        },
        {.height = 14});
    if (i > 0) rows.push_back(ui::gap(6));
    rows.push_back(
        ui::row({ui::sized(ui::text(eras[i].label(),
                                    DeskText::label(p).size(12).weight(500).color(p.textSecondary),
                                    {.maxLines = 1}),
                           118, -1),
                 ui::expanded(strip),
                 ui::slot(ui::text(avg ? pctSigned(avg) : "-",
                                   DeskText::number(p, signColour(p, avg)).size(12).weight(500)),
                          58, ui::Alignment::centerRight),
                 ui::slot(ui::text(std::to_string(eras[i].years()) + "y",
                                   DeskText::numberSmall(p, p.textMuted).size(11).weight(500)),
                          34, ui::Alignment::centerRight)}));
  }
  return ui::column(rows);
}

// Lays out everything about one month, top to bottom: name, headline move, tags, up years, spread,
// eras and stats. Sections whose data may be missing are left out, and inPane changes just the
// wrapping at the end.
Gtk::Widget* monthDetail(const SeasonalityReport& report, const SeasonalMonth& m, bool inPane) {
  const DeskPalette& p = DeskPalette::of();
  const auto summary = report.summary();
  const auto today = summary ? summary->today() : std::nullopt;
  // Read from the summary itself and kept optional, so a report that gives no today shows no "Now"
  // tag here; currentMonth() would answer 1 in that case.
  const std::optional<std::int64_t> todayMonth = today ? today->bsMonth() : std::nullopt;
  ui::Children head{ui::text(m.monthName(), DeskText::h1(p).size(18), {.maxLines = 1})};
  if (!m.monthNameNe().empty()) {
    head.push_back(ui::gap(8));
    head.push_back(ui::text(m.monthNameNe(), DeskText::caption(p), {.maxLines = 1}));
  }
  ui::Children headCol{ui::row(head)};
  if (const auto t = report.target(); t && !t->name.empty()) {
    headCol.push_back(
        ui::text(deskSeasonTargetLabel(t->name, t->kind), DeskText::caption(p), {.maxLines = 1}));
  }
  ui::Children top{ui::expanded(ui::column(headCol))};
  if (todayMonth && *todayMonth == m.bsMonth()) {
    top.push_back(DeskScanTag{.text = "Now", .color = accent(p), .icon = "calendar-check"}.build());
  }
  // The headline is either the median or the average, as the month itself decides; the caption
  // beside it has to ask headlineIsMedian() so that the figure is named rightly.
  const auto headline = m.headlinePct();
  ui::Children col{
      ui::row(top), ui::gap(14),
      ui::row(
          {ui::text(deskSeasonSigned(headline), DeskText::numberHero(p, signColour(p, headline))),
           ui::gap(8),
           ui::align(ui::text(m.headlineIsMedian() ? "Median" : "Avg move", DeskText::caption(p)),
                     ui::Alignment::bottomLeft)}),
      ui::gap(10)};
  const auto grade = m.reliability();
  ui::Children tags{
      DeskScanTag{
          .text = reliabilityName(grade), .color = gradeColour(p, grade), .icon = gradeIcon(grade)}
          .build(),
      DeskScanTag{
          .text = std::to_string(m.years()) + " years", .color = p.textSecondary, .icon = ""}
          .build()};
  if (m.significant()) {
    tags.push_back(
        DeskScanTag{.text = "Significant", .color = accent(p), .icon = "badge-check"}.build());
  }
  col.push_back(ui::wrap(tags, {.spacing = 6, .runSpacing = 6}));
  // Worked out from the hit rate and the number of years, with a missing rate going in as 0. The
  // heading and the squares below take the same count.
  const std::int64_t up = outcomeUpCount(m.years(), m.hitRatePct().value_or(0));
  col.push_back(
      sectionHeading("Up years", ui::text(std::to_string(up) + " of " + std::to_string(m.years()),
                                          DeskText::numberSmall(p, p.text))));
  col.push_back(outcomeSquares(m.years(), up));
  col.push_back(sectionHeading("Spread"));
  std::vector<Fact> spread{{"Best year", deskSeasonSigned(m.bestPct()), p.gain},
                           {"Worst year", deskSeasonSigned(m.worstPct()), p.loss}};
  // An optional row: without a deviation it is left out, while the best and worst years keep their
  // rows even when they have no value.
  if (const auto sd = m.stdevPct()) {
    spread.push_back({"Std dev", plainFixed(*sd, 2) + " pts", std::nullopt});
  }
  col.push_back(facts(spread));
  const MonthDrift drift = driftFor(report, m.bsMonth());
  // One era alone has nothing to be compared with, so the section needs two that have both years
  // and an average. A month without a drift study has no eras and skips it as well.
  if (drift.observedEras().size() >= 2) {
    col.push_back(sectionHeading(
        "By era",
        drift.hasDrifted()
            ? DeskScanTag{.text = "Moved", .color = p.warning, .icon = "move-horizontal"}.build()
            : nullptr));
    col.push_back(driftRows(drift));
  }
  col.push_back(sectionHeading("Stats"));
  std::vector<Fact> stats{{"Average", deskSeasonSigned(m.avgPct()), signColour(p, m.avgPct())},
                          {"Median", deskSeasonSigned(m.medianPct()), signColour(p, m.medianPct())},
                          {"Hit rate", deskSeasonPlain(m.hitRatePct(), 1), std::nullopt}};
  // Four decimals, since two would show a small value such as 0.0004 as 0.00.
  if (const auto pv = m.pValue()) {
    stats.push_back({"p value", plainFixed(*pv, 4), std::nullopt});
  }
  col.push_back(facts(stats));
  Gtk::Widget* body = ui::column(col);
  // The pane has to bring its own scrolling and 16 px of padding. The inline form goes into a
  // panel that already pads by 16, inside a body that already scrolls.
  if (inPane)
    return ui::named(ui::scroll(ui::padding(body, Insets::all(16))), "season-detail-pane");
  return ui::named(body, "season-detail-inline");
}

// The month bars: one column per month, a click picks it. A pick changes only the layer of hover
// regions (their highlight, in place: a region keeps its hover and focus); the painting stays.
Gtk::Widget* seasonBars(const std::shared_ptr<DeskSeasonalityView::State>& s,
                        const std::vector<SeasonalMonth>& months, std::int64_t current,
                        std::function<void(std::int64_t)> onSelect) {
  const DeskPalette& p = DeskPalette::of();
  // The few values the painter needs for one column, worked out once here so that painting does
  // not read the report's JSON again.
  struct Bar {
    std::optional<double> v;
    bool faint;
    bool significant;
    std::string name;
    bool today;
  };
  std::vector<Bar> bars;
  double scale = 0;
  for (const auto& m : months) {
    const auto v = m.headlinePct();
    // The scale is the largest headline in size, gain or loss, so a bar up and a bar down of the
    // same size come out equally long.
    scale = std::max(scale, std::fabs(v.value_or(0)));
    const auto g = m.reliability();
    // The two lowest grades are drawn faint, with an outline; moderate and strong are drawn solid.
    bars.push_back({v, g == SeasonalReliability::weak || g == SeasonalReliability::insufficient,
                    m.significant(), deskBsMonthShort(m.monthName()), m.bsMonth() == current});
  }
  // Covers an empty list as well as one where each headline is 0 or missing, so that the bar
  // lengths are not worked out against zero.
  if (scale <= 0) scale = 1;
  const DeskPalette palette = p;
  auto* chart = ui::paint(
      [bars, scale, palette](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        if (bars.empty()) return;
        const double slot = w / static_cast<double>(bars.size());
        // A bar takes half its slot but at most 34 px. Twelve months across 900 px have slots of
        // 75 and bars of 34; across 480 px the slots are 40 and the bars 20.
        const double width = std::min(34.0, slot / 2);
        // The bars share the height above the month names, below a strip that keeps the
        // tallest bar's value and significance dot inside the chart.
        const double room = 8;
        // The zero line sits midway between the top strip and the 40 px kept for names. At a
        // height of 250 that is 8 + (250 - 8 - 40) / 2 = 109, which leaves 101 px for a bar in
        // either direction.
        const double zero = room + (h - room - 40) / 2;
        paint::setColor(cr, hair(palette));
        cr->rectangle(0, zero, w, 1);
        cr->fill();
        auto layout = Pango::Layout::create(cr);
        // Draws one text centred on cx. With bottom set, top is taken as the lower edge of the
        // text instead of the upper one, and the height comes back so that the caller can stack
        // the next item. The layout is shared by all calls, so each call sets font, width and text
        // anew.
        auto put = [&](const std::string& text, double cx, double top, bool bottom, Color c,
                       int weight, double size) {
          Pango::FontDescription font("Inter");
          // Pango counts in units of 1/PANGO_SCALE, and an absolute size is in device units, so
          // the text keeps its pixel size whatever the font resolution.
          font.set_absolute_size(size * PANGO_SCALE);
          font.set_weight(static_cast<Pango::Weight>(weight));
          layout->set_font_description(font);
          layout->set_width(-1);
          layout->set_text(text);
          int tw = 0, th = 0;
          layout->get_pixel_size(tw, th);
          paint::setColor(cr, c);
          cr->move_to(cx - tw / 2.0, bottom ? top - th : top);
          paint::showLayout(cr, layout);
          return static_cast<double>(th);
        };
        for (std::size_t i = 0; i < bars.size(); ++i) {
          const Bar& b = bars[i];
          const double cx = static_cast<double>(i) * slot + slot / 2;
          // A missing headline is placed like a 0, on the upward side, but the length helper still
          // gets the optional and the label below shows "-", so it does not read as a real zero.
          const double v = b.v.value_or(0);
          const Color c = v < 0 ? palette.loss : palette.gain;
          const double len = deskSeasonBarLength(b.v, scale, zero - room);
          // Cairo's y grows downwards. With zero at 109 and a length of 50, a gain spans 59 to 109
          // and a loss 109 to 159.
          const double top = v >= 0 ? zero - len : zero;
          paint::roundedRect(cr, cx - width / 2, top, width, len, 4);
          paint::setColor(cr, c, b.faint ? 0.2 : 0.85);
          // The path is kept after the fill because a faint bar strokes the same shape for its
          // outline.
          cr->fill_preserve();
          if (b.faint) {
            paint::setColor(cr, c, 0.55);
            cr->set_line_width(1);
            cr->stroke();
          } else {
            // A solid bar has no stroke to use up the kept path, so it is dropped here; otherwise
            // the bar's shape would still be part of the path when the next fill comes.
            cr->begin_new_path();
          }
          // Three cases: no value is muted, a faint bar's value is the bar's colour at 70 percent,
          // and the rest take the full colour.
          const Color valueColour =
              !b.v ? palette.textMuted : (b.faint ? c.withOpacityFactor(0.7) : c);
          const std::string text = b.v ? pctSigned(b.v) : "-";
          double labelTop = 0;
          double labelBottom = 0;
          // The value goes on the far side of the bar from the zero line, 3 px off its end. Both
          // edges of the text are remembered because the significance dot is placed from the outer
          // one.
          if (v >= 0) {
            const double th = put(text, cx, top - 3, true, valueColour, 600, 11);
            labelTop = top - 3 - th;
            labelBottom = top - 3;
          } else {
            const double th = put(text, cx, top + len + 3, false, valueColour, 600, 11);
            labelTop = top + len + 3;
            labelBottom = labelTop + th;
          }
          if (b.significant) {
            // The dot lies 6 px beyond the value. For a gain whose bar starts at 59 with a text 14
            // px high, the text spans 42 to 56 and the dot is centred at 36.
            const double dy = v >= 0 ? labelTop - 6 : labelBottom + 6;
            cr->arc(cx, dy, 2.6, 0, 2 * M_PI);
            paint::setColor(cr, Color::hex(0x009E72));
            cr->fill();
          }
          // Names start at a fixed 32 px above the bottom edge, whatever the bars do. The returned
          // height places "now" 1 px below today's name.
          const double nameH =
              put(b.name, cx, h - 32, false, b.today ? palette.text : palette.textSecondary,
                  b.today ? 700 : 500, 12);
          if (b.today) {
            put("now", cx, h - 32 + nameH + 1, false, accent(palette), 600, 10.5);
          }
        }
      },
      {.height = 250});
  // Reads the pick without watching it: this gives the right highlight for a new build, and later
  // picks reach the regions through the select callback in build().
  const std::int64_t selected = s->month.value().value_or(current);
  // Emptied before it is filled again, so that a pick acts on the regions of this build and not on
  // those of an earlier one.
  s->bars.clear();
  ui::Children regions;
  for (const auto& m : months) {
    // The regions are expanded side by side with no gaps, one per month in the same order as the
    // bars, because the painter gives each bar an equal slot of the full width. A gap or a skipped
    // month would put clicks beside their bars.
    const std::int64_t bs = m.bsMonth();
    const std::string tip = m.monthName() + ": " +
                            (m.headlinePct() ? pctSigned(m.headlinePct()) : "-") + ", up " +
                            (m.hitRatePct() ? pctPlain(m.hitRatePct(), 0) : "-") + " of " +
                            std::to_string(m.years()) + " years";
    auto* hover =
        Gtk::make_managed<DeskHover>(ui::sized(ui::box(nullptr, BoxStyle{}), -1, 250),
                                     DeskHoverOptions{.onTap = [onSelect, bs] { onSelect(bs); },
                                                      .borderRadius = 8,
                                                      .selected = bs == selected,
                                                      .selectedColor = soft(p),
                                                      .tooltip = tip,
                                                      .name = "season-bar-" + std::to_string(bs)});
    // Each reference sits behind a unique_ptr, so its address stays the same while the vector
    // grows.
    s->bars.emplace_back(bs, std::make_unique<WeakWidgetRef>());
    s->bars.back().second->reset(hover);
    regions.push_back(ui::expanded(hover));
  }
  auto* layer = ui::row(regions);
  // The regions form the second layer of the stack, over the painting. Both are 250 px high, so
  // the whole column, with its name and the space around the bar, can be clicked.
  return ui::named(ui::stack({chart, layer}), "season-bars");
}

// Repeats the look of the chart by hand: 0.2 fill and 0.55 outline for a faint bar, and the same
// green as the dot. A change to those values in seasonBars() has to be made here too.
Gtk::Widget* barsLegend() {
  const DeskPalette& p = DeskPalette::of();
  return ui::row(
      {ui::box(nullptr, BoxStyle{.color = p.gain.withOpacityFactor(0.2),
                                 .radius = 2,
                                 .border = Border{1, p.gain.withOpacityFactor(0.55)},
                                 .minWidth = 10,
                                 .minHeight = 10}),
       ui::gap(5), ui::text("Weak", DeskText::caption(p)), ui::gap(14),
       ui::box(nullptr,
               BoxStyle{.color = Color::hex(0x009E72), .radius = 3, .minWidth = 6, .minHeight = 6}),
       ui::gap(5), ui::text("Significant", DeskText::caption(p))});
}

Gtk::Widget* statsStrip(const std::vector<DeskSeasonStat>& items) {
  const DeskPalette& p = DeskPalette::of();
  // The target's cell takes three shares, the others two, while each holds its texts whole;
  // narrower, the last ones take a further line.
  auto* strip = Gtk::make_managed<DeskStatStrip>(hair(p), DeskStatStrip::Flow::inOrder);
  // The item of rank 0 is the target's name, so it takes the title style and the wider share; the
  // others are figures in the number style, bolder and set slightly tighter.
  for (const DeskSeasonStat& it : items) {
    AppTextStyle value = DeskText::number(p, p.text).size(18);
    value = it.rank == 0 ? DeskText::title(p).size(18).weight(600)
                         : value.weight(700).letterSpacing(-0.3);
    auto* cell = ui::padding(
        ui::column(
            {ui::text(it.label, DeskText::overline(p).size(11.5).weight(500).color(p.textMuted),
                      {.maxLines = 1}),
             ui::gap(5), ui::text(it.value, value, {.maxLines = 1})}),
        Insets::symmetric(14, 4));
    strip->append(*cell, it.rank == 0 ? 3 : 2);
  }
  // Called once all the cells are in, so it reaches each of them.
  strip->show_all();
  return ui::named(DeskPanel{.child = strip, .padding = Insets::symmetric(0, 12)}.build(),
                   "season-stats");
}

// A notice across the full width. The text expands to fill the row beside the icon, and the tint
// is a little stronger in the dark theme, 0.12 against 0.08.
Gtk::Widget* banner(const std::string& text) {
  const DeskPalette& p = DeskPalette::of();
  return ui::box(ui::row({ui::icon("triangle-alert", 14, p.warning), ui::gap(8),
                          ui::expanded(ui::text(text, DeskText::label(p).color(p.text)))}),
                 BoxStyle{.color = p.warning.withOpacityFactor(p.isDark ? 0.12 : 0.08),
                          .radius = 8,
                          .padding = Insets::symmetric(12, 10)});
}

// Leaves out columns that do not fit the width. Each column's width and rank go to
// deskFitColumnIndices() with the least width for the flexible column, and the positions it
// answers are looked up in the full list, so the rank is used for the choice alone and does not
// reach the table.
template <typename T>
std::vector<DeskColumn<T>> fitted(std::vector<std::pair<DeskColumn<T>, int>> all, double width,
                                  double minFlex) {
  std::vector<DeskFitColumn> fit;
  for (const auto& [c, rank] : all) fit.push_back({c.width, rank});
  std::vector<DeskColumn<T>> out;
  for (std::size_t i : deskFitColumnIndices(fit, width, minFlex)) out.push_back(all[i].first);
  return out;
}

Gtk::Widget* endText(const std::string& text, const AppTextStyle& style) {
  return ui::align(ui::text(text, style, {.maxLines = 1}), ui::Alignment::centerRight);
}

// The sortable table of all months. A tap reports the month through onSelect, and the selected row
// is worked out from State whenever a row is bound, so a pick needs a rebind and no new table. The
// width must be the room inside the panel, as it decides which columns are kept.
Gtk::Widget* monthTable(const std::shared_ptr<DeskSeasonalityView::State>& s,
                        const std::vector<SeasonalMonth>& months, std::int64_t today,
                        std::function<void(std::int64_t)> onSelect, double width) {
  using Col = DeskColumn<SeasonalMonth>;
  std::vector<std::pair<Col, int>> all;
  // Sorts by month number, so the order is that of the calendar and not of the alphabet.
  Col month{
      .label = "Month",
      .flex = 2,
      .sortKey =
          [](const SeasonalMonth& m) { return DeskSortKey{static_cast<double>(m.bsMonth())}; },
      .cell = [today](const SeasonalMonth& m) -> Gtk::Widget* {
        // Cells are built by the table later on, so they ask for the palette themselves and do not
        // rely on a local of this function.
        const DeskPalette& p = DeskPalette::of();
        ui::Children row{ui::text(m.monthName(), DeskText::title(p).size(13), {.maxLines = 1})};
        if (!m.monthNameNe().empty()) {
          row.push_back(ui::gap(6));
          row.push_back(ui::text(m.monthNameNe(), DeskText::caption(p), {.maxLines = 1}));
        }
        if (m.bsMonth() == today) {
          row.push_back(ui::gap(6));
          row.push_back(DeskScanTag{.text = "Now", .color = accent(p), .icon = ""}.build());
        }
        return ui::row(row);
      }};
  all.push_back({month, 0});
  // Shows and sorts by the headline figure, which can be the median. A missing one sorts as -1e9,
  // below any real move, so it does not land among the months close to 0.
  Col avg{
      .label = "Avg move",
      .width = 88,
      .numeric = true,
      .sortKey = [](const SeasonalMonth& m) { return DeskSortKey{m.headlinePct().value_or(-1e9)}; },
      .cell = [](const SeasonalMonth& m) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        return endText(deskSeasonSigned(m.headlinePct()),
                       DeskText::number(p, signColour(p, m.headlinePct())));
      },
      .tooltip = "Median when one year skews the average"};
  all.push_back({avg, 0});
  Col hit{
      .label = "Hit rate",
      .width = 80,
      .numeric = true,
      .sortKey = [](const SeasonalMonth& m) { return DeskSortKey{m.hitRatePct().value_or(-1)}; },
      .cell = [](const SeasonalMonth& m) -> Gtk::Widget* {
        return endText(deskSeasonPlain(m.hitRatePct()), DeskText::number(DeskPalette::of()));
      },
      .tooltip = "Years the month closed higher"};
  all.push_back({hit, 0});
  all.push_back(
      {Col{.label = "Years",
           .width = 62,
           .numeric = true,
           .sortKey =
               [](const SeasonalMonth& m) { return DeskSortKey{static_cast<double>(m.years())}; },
           .cell = [](const SeasonalMonth& m) -> Gtk::Widget* {
             return endText(std::to_string(m.years()), DeskText::numberSmall(DeskPalette::of()));
           }},
       2});
  // Coloured as a gain whatever its sign: the colour marks the column, so a best year that still
  // fell is told by its sign.
  all.push_back(
      {Col{.label = "Best",
           .width = 76,
           .numeric = true,
           .sortKey =
               [](const SeasonalMonth& m) { return DeskSortKey{m.bestPct().value_or(-1e9)}; },
           .cell = [](const SeasonalMonth& m) -> Gtk::Widget* {
             const DeskPalette& p = DeskPalette::of();
             return endText(deskSeasonSigned(m.bestPct()), DeskText::numberSmall(p, p.gain));
           }},
       3});
  // The counterpart of Best, in the loss colour throughout. A month without a worst year sorts
  // below the deepest real loss.
  all.push_back(
      {Col{.label = "Worst",
           .width = 76,
           .numeric = true,
           .sortKey =
               [](const SeasonalMonth& m) { return DeskSortKey{m.worstPct().value_or(-1e9)}; },
           .cell = [](const SeasonalMonth& m) -> Gtk::Widget* {
             const DeskPalette& p = DeskPalette::of();
             return endText(deskSeasonSigned(m.worstPct()), DeskText::numberSmall(p, p.loss));
           }},
       3});
  // Sorted through gradePlace(), so a descending sort runs strong, moderate, weak, insufficient.
  all.push_back({Col{.label = "Reliability",
                     .width = 132,
                     .numeric = true,
                     .sortKey =
                         [](const SeasonalMonth& m) {
                           return DeskSortKey{static_cast<double>(gradePlace(m.reliability()))};
                         },
                     .cell = [](const SeasonalMonth& m) -> Gtk::Widget* {
                       const DeskPalette& p = DeskPalette::of();
                       const auto g = m.reliability();
                       return ui::align(DeskScanTag{.text = reliabilityName(g),
                                                    .color = gradeColour(p, g),
                                                    .icon = gradeIcon(g)}
                                            .build(),
                                        ui::Alignment::centerRight);
                     }},
                 1});
  // The columns are chosen for this width with at least 150 px asked for the month names. The sort
  // state comes from State, so a rebuild with a new report or width keeps the order the user
  // chose.
  auto* table = DeskTable<SeasonalMonth>{
      .columns = fitted(all, width, 150),
      .rows = months,
      .onTap = [onSelect](const SeasonalMonth& m) { onSelect(m.bsMonth()); },
      .rowHeight = 40,
      .shrinkWrap = true,
      .isSelected =
          [weak = std::weak_ptr<DeskSeasonalityView::State>(s), today](const SeasonalMonth& m) {
            // Locked at each use because the table must not keep State alive. Without a pick,
            // today's month counts as the selected one, which is the same rule as for the bars.
            const auto state = weak.lock();
            return state && m.bsMonth() == state->month.value().value_or(today);
          },
      .sortState = s->monthSort}
                    .build();
  // Registered so that the select callback can find the table and rebind its rows.
  s->monthTable.reset(table);
  return ui::named(table, "season-month-table");
}

// The table of the best multi-month runs. It takes its sort state directly and has no tap handler,
// so its rows are for reading and sorting only.
Gtk::Widget* windowsTable(const std::vector<SeasonalWindow>& windows, double width,
                          std::shared_ptr<DeskTableSortState> sort) {
  using Col = DeskColumn<SeasonalWindow>;
  std::vector<std::pair<Col, int>> all;
  all.push_back({Col{.label = "Window",
                     .flex = 2,
                     .cell = [](const SeasonalWindow& w) -> Gtk::Widget* {
                       const DeskPalette& p = DeskPalette::of();
                       ui::Children row{ui::text(w.entryMonthName() + " to " + w.exitMonthName(),
                                                 DeskText::body(p).weight(600), {.maxLines = 1})};
                       // Significance is a small mark with a tooltip beside the name, so it takes
                       // no column that a narrow width might drop.
                       if (w.significant()) {
                         auto* mark = ui::icon("badge-check", 13, accent(p));
                         mark->set_tooltip_text("Significant");
                         row.push_back(ui::gap(6));
                         row.push_back(mark);
                       }
                       return ui::row(row);
                     }},
                 0});
  // Span and years are plain counts that fall back to 0 when missing, so they need no special sort
  // key as the optional figures do.
  all.push_back({Col{.label = "Months",
                     .width = 70,
                     .numeric = true,
                     .sortKey =
                         [](const SeasonalWindow& w) {
                           return DeskSortKey{static_cast<double>(w.spanMonths())};
                         },
                     .cell = [](const SeasonalWindow& w) -> Gtk::Widget* {
                       return endText(std::to_string(w.spanMonths()),
                                      DeskText::numberSmall(DeskPalette::of()));
                     }},
                 2});
  all.push_back(
      {Col{.label = "Years",
           .width = 62,
           .numeric = true,
           .sortKey =
               [](const SeasonalWindow& w) { return DeskSortKey{static_cast<double>(w.years())}; },
           .cell = [](const SeasonalWindow& w) -> Gtk::Widget* {
             return endText(std::to_string(w.years()), DeskText::numberSmall(DeskPalette::of()));
           }},
       3});
  all.push_back(
      {Col{.label = "Hit rate",
           .width = 80,
           .numeric = true,
           .sortKey =
               [](const SeasonalWindow& w) { return DeskSortKey{w.hitRatePct().value_or(-1)}; },
           .cell = [](const SeasonalWindow& w) -> Gtk::Widget* {
             return endText(deskSeasonPlain(w.hitRatePct()), DeskText::number(DeskPalette::of()));
           }},
       0});
  all.push_back(
      {Col{.label = "Avg move",
           .width = 88,
           .numeric = true,
           .sortKey =
               [](const SeasonalWindow& w) { return DeskSortKey{w.avgPct().value_or(-1e9)}; },
           .cell = [](const SeasonalWindow& w) -> Gtk::Widget* {
             const DeskPalette& p = DeskPalette::of();
             return endText(deskSeasonSigned(w.avgPct()),
                            DeskText::number(p, signColour(p, w.avgPct())));
           }},
       0});
  // The cost is one fixed amount, so sorting by this column gives the same order as "Avg move";
  // what it adds is the sign after costs, for example an average of 1.0 that turns into -0.4.
  Col net{
      .label = "After costs",
      .width = 96,
      .numeric = true,
      .sortKey = [](const SeasonalWindow& w) { return DeskSortKey{w.netAvgPct().value_or(-1e9)}; },
      .cell = [](const SeasonalWindow& w) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        return endText(deskSeasonSigned(w.netAvgPct()),
                       DeskText::numberSmall(p, signColour(p, w.netAvgPct())));
      },
      .tooltip = "After about 1.4% round-trip costs"};
  all.push_back({net, 1});
  return ui::named(DeskTable<SeasonalWindow>{.columns = fitted(all, width, 160),
                                             .rows = windows,
                                             .rowHeight = 40,
                                             .shrinkWrap = true,
                                             .sortState = std::move(sort)}
                       .build(),
                   "season-windows-table");
}

// The common answer for a reply that arrived without months or rows; a failed request gets an
// error panel with a retry instead.
Gtk::Widget* noHistory() {
  return DeskPanel{
      .child = ui::center(DeskEmpty{.icon = "calendar-x", .title = "No history"}.build()),
      .expand = true}
      .build();
}

// The detail of the focused month, built again on a pick (alone: nothing around it changes).
Gtk::Widget* monthDetailRegion(ui::BuildContext& ctx,
                               const std::shared_ptr<DeskSeasonalityView::State>& s,
                               std::shared_ptr<const SeasonalityReport> report, bool inPane) {
  // The closure shares ownership of the report, because it runs again on a later pick, long after
  // the build that made it has returned.
  return ui::consumer(ctx, [s, report, inPane](ui::BuildContext& c) -> Gtk::Widget* {
    // Watching the month here, inside the consumer, ties a pick to this region alone. Watched in
    // build(), it would rebuild the whole page on each click.
    const auto focus = focusedMonth(report->months(), c.watch(s->month), report->currentMonth());
    // No month to focus on leaves an empty column, so the region itself stays in place.
    if (!focus) return ui::column({});
    return monthDetail(*report, *focus, inPane);
  });
}

// The body of Month mode, top to bottom: a notice if the sector stands in for a stock, the stats,
// the bars, the detail when it has no pane, the table and the best runs. The whole column scrolls
// as one.
Gtk::Widget* monthResults(ui::BuildContext& ctx,
                          const std::shared_ptr<DeskSeasonalityView::State>& s,
                          const std::shared_ptr<const SeasonalityReport>& report,
                          std::function<void(std::int64_t)> onSelect, bool inlineDetail,
                          double bodyWidth) {
  // Unpacked from the JSON once and handed to both the bars and the table, so the two show the
  // same months.
  const auto months = report->months();
  if (months.empty()) return noHistory();
  const std::int64_t today = report->currentMonth();
  ui::Children col;
  // Both conditions count: the reply may carry the object with its flag false, and then nothing
  // was replaced and no notice is due.
  if (const auto rf = report->resolvedFrom(); rf && rf->substituted()) {
    col.push_back(banner("Showing " + rf->sector() + " for " + rf->symbol()));
    col.push_back(ui::gap(12));
  }
  col.push_back(statsStrip(deskSeasonStatsFit(deskSeasonStats(*report), bodyWidth)));
  col.push_back(ui::gap(16));
  col.push_back(DeskPanel{.title = std::string("Month by month"),
                          .actions = {barsLegend()},
                          .child = seasonBars(s, months, today, onSelect)}
                    .build());
  // Set by the caller for widths without the pane, so the detail is shown either here or in the
  // pane and not twice.
  if (inlineDetail) {
    col.push_back(ui::gap(16));
    col.push_back(
        DeskPanel{.child = monthDetailRegion(ctx, s, report, false), .padding = Insets::all(16)}
            .build());
  }
  col.push_back(ui::gap(16));
  // The table gets 32 px less than the body because it sits inside the panel; the columns would
  // otherwise be fitted to room that is not there.
  col.push_back(DeskPanel{.title = std::string("All months"),
                          .child = monthTable(s, months, today, onSelect, bodyWidth - 32)}
                    .build());
  // Empty when the report has no run longer than one month, and the panel is then left out with
  // its title.
  const auto windows = report->topWindows();
  if (!windows.empty()) {
    col.push_back(ui::gap(16));
    col.push_back(DeskPanel{.title = std::string("Best runs"),
                            .child = windowsTable(windows, bodyWidth - 32, s->windowsSort)}
                      .build());
  }
  col.push_back(ui::gap(8));
  return ui::scroll(ui::column(col));
}

std::string rowLabel(const GridRow& r) {
  return deskSeasonTargetLabel(r.name(), r.kind());
}

// Opens the figures of one heatmap cell in a dialog. The row and the cell are copied into the
// builder, so the dialog does not depend on the grid it was opened from. The years are the row's,
// as a cell carries no count of its own.
void showCell(Gtk::Widget* context, const GridRow& row, const GridCell& cell) {
  const std::string title = rowLabel(row) + " in " + cell.monthName();
  showDeskDialog(
      context,
      [row, cell](ui::ModalRef) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        return ui::column(
            {ui::row({ui::expanded(DeskStat{.label = "Average",
                                            .value = deskSeasonSigned(cell.avgPct()),
                                            .color = signColour(p, cell.avgPct()),
                                            .large = true}
                                       .build()),
                      ui::expanded(DeskStat{.label = "Hit rate",
                                            .value = deskSeasonPlain(cell.hitRatePct()),
                                            .large = true}
                                       .build()),
                      ui::expanded(DeskStat{
                          .label = "Years", .value = std::to_string(row.bsYears()), .large = true}
                                       .build())}),
             ui::gap(14),
             ui::align(
                 cell.significant()
                     ? DeskScanTag{.text = "Significant", .color = accent(p), .icon = "badge-check"}
                           .build()
                     : DeskScanTag{.text = "Not significant",
                                   .color = p.textMuted,
                                   .icon = "circle-dashed"}
                           .build(),
                 ui::Alignment::centerLeft)});
      },
      title,
      DeskDialogOptions{.subtitle = std::to_string(row.bsYears()) + " years", .followTheme = true});
}

// The swatches use a fixed 0.7 opacity to show the two hues, while the cells vary theirs with the
// size of the move.
Gtk::Widget* heatLegend() {
  const DeskPalette& p = DeskPalette::of();
  auto swatch = [](Color c) {
    return ui::box(
        nullptr,
        BoxStyle{.color = c.withOpacityFactor(0.7), .radius = 2, .minWidth = 10, .minHeight = 10});
  };
  return ui::row(
      {swatch(p.loss), ui::gap(5), ui::text("Fell", DeskText::caption(p)), ui::gap(14),
       swatch(p.gain), ui::gap(5), ui::text("Rose", DeskText::caption(p)), ui::gap(14),
       ui::box(nullptr, BoxStyle{.color = p.text, .radius = 3, .minWidth = 6, .minHeight = 6}),
       ui::gap(5), ui::text("Significant", DeskText::caption(p))});
}

// Draws the grid as a header and one line per row. maxCell caps the cell width, so a grid with few
// months, as in the calendar, does not stretch its cells across the page. The same scale serves
// all rows, so equal colours mean equal averages anywhere in the grid.
Gtk::Widget* heatmap(const SeasonalityGrid& grid, double width, double maxCell) {
  const DeskPalette& p = DeskPalette::of();
  const auto cols = grid.months();
  const auto today = grid.today();
  const std::optional<std::int64_t> current = today ? today->bsMonth() : std::nullopt;
  const double c = deskHeatCellWidth(width, cols.size(), maxCell);
  // Rounded down so that the cells together do not take more than the room worked out for them,
  // and held at 8 px or more: 61.7 becomes 61 and 4.2 becomes 8.
  const int cw = std::max(8, static_cast<int>(std::floor(c)));
  const bool full = deskHeatFullNames(c);
  // An empty corner as wide as the label column below, which is 154 of text and 10 of padding. The
  // three numbers have to change together or the header slips off its cells.
  ui::Children header{ui::sized(ui::box(nullptr, BoxStyle{}), 164, -1)};
  for (const auto& m : cols) {
    // Without a today in the reply no column is marked.
    const bool isToday = current && *current == m.bsMonth();
    header.push_back(ui::sized(ui::text(full ? m.monthName() : deskBsMonthShort(m.monthName()),
                                        DeskText::label(p)
                                            .size(11.5)
                                            .weight(isToday ? 700 : 500)
                                            .color(isToday ? p.text : p.textMuted),
                                        {.maxLines = 1, .align = ui::TextAlign::center}),
                               cw, -1));
    // The same 3 px follow each cell in the rows, the last one included, which keeps names above
    // their cells.
    header.push_back(ui::gap(3));
  }
  ui::Children lines{ui::row(header), ui::gap(8)};
  // Taken once before the loops, because each call goes through the whole grid.
  const double scale = grid.maxAbsAvg();
  const auto rows = grid.rows();
  for (std::size_t ri = 0; ri < rows.size(); ++ri) {
    const GridRow& r = rows[ri];
    const bool index = r.kind() == "index";
    // The label's column is 164 wide with its last 10 px kept free.
    ui::Children line{ui::padding(ui::sized(ui::text(rowLabel(r),
                                                     DeskText::label(p)
                                                         .size(12.5)
                                                         .weight(index ? 600 : 500)
                                                         .color(index ? p.text : p.textSecondary),
                                                     {.maxLines = 1}),
                                            154, 30),
                                  Insets::only(0, 10, 0, 0))};
    // Cells are placed in the order of the row's own list and are not looked up by month, so they
    // stand under the right names only if the row lists its months in the header's order.
    for (const GridCell& cell : r.months()) {
      const DeskHeatLook look = deskHeatCell(cell.avgPct(), scale);
      const Color hue = look.loss ? p.loss : p.gain;
      // A look without an alpha has no strength to show, so the cell gets the plain soft fill and
      // no hue.
      const Color fill = look.alpha ? hue.withOpacityFactor(*look.alpha) : soft(p);
      const bool isToday = current && *current == cell.bsMonth();
      ui::Children inner{ui::center(
          ui::text(look.text,
                   DeskText::numberSmall(p, look.whiteText ? Color::hex(0xFFFFFF) : p.textSecondary)
                       .size(11.5)
                       .weight(600)))};
      // The dot takes the colour of the cell's text, white on a strong fill, so that it stays
      // visible on any of them.
      if (cell.significant()) {
        inner.push_back(ui::align(
            ui::padding(
                ui::box(nullptr, BoxStyle{.color = look.whiteText ? Color::hex(0xFFFFFF) : p.text,
                                          .radius = 2,
                                          .minWidth = 4,
                                          .minHeight = 4}),
                Insets::only(3, 4, 0, 0)),
            ui::Alignment::topRight));
      }
      auto* content = ui::sized(
          ui::box(
              ui::stack(inner),
              BoxStyle{.radius = 6,
                       .border = isToday ? std::optional(Border{1.2, p.text.withOpacityFactor(0.7)})
                                         : std::nullopt}),
          cw, 30);
      // The tap handler needs the hover widget as the dialog's context, but that widget is built
      // from options that already contain the handler. The shared slot starts as null and is
      // filled as soon as the widget exists.
      auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
      auto* hover = Gtk::make_managed<DeskHover>(
          content,
          DeskHoverOptions{
              .onTap =
                  [anchor, r, cell] {
                    // The row and the cell are captured by value, since the lists they come from
                    // are locals of this function.
                    if (*anchor != nullptr) showCell(*anchor, r, cell);
                  },
              .borderRadius = 6,
              .color = fill,
              .hoverColor = fill.mix(p.text, 0.12),
              .tooltip = cell.monthName() + ": " + deskSeasonSigned(cell.avgPct()) + ", hit rate " +
                         deskSeasonPlain(cell.hitRatePct()),
              .name = "season-cell-" + std::to_string(ri) + "-" + std::to_string(cell.bsMonth())});
      *anchor = hover;
      line.push_back(hover);
      line.push_back(ui::gap(3));
    }
    // Gaps go between the lines, so the first one has just the 8 px below the header above it.
    if (ri > 0) lines.push_back(ui::gap(3));
    lines.push_back(ui::row(line));
  }
  return ui::named(ui::column(lines), "season-heatmap");
}

// The panel that names the leading row for each month ahead, as aheadLeaders() picks them. Those
// carry the raw row name, so it is turned into the label that the heatmap shows.
Gtk::Widget* leaders(const SeasonalityGrid& grid) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children lines;
  // The label of each leader row, as the grid names it.
  std::map<std::string, std::string> labels;
  // If two rows had the same name, the later one's label would stand for both.
  for (const auto& r : grid.rows()) labels[r.name()] = rowLabel(r);
  const auto top = aheadLeaders(grid);
  for (std::size_t i = 0; i < top.size(); ++i) {
    const AheadLeader& l = top[i];
    auto* line = ui::sized(
        ui::padding(
            ui::row(
                {ui::sized(ui::text(l.monthName, DeskText::title(p).size(13), {.maxLines = 1}), 70,
                           -1),
                 ui::expanded(ui::text(labels.count(l.rowName) ? labels[l.rowName] : l.rowName,
                                       DeskText::label(p).size(12.5), {.maxLines = 1})),
                 ui::text(deskSeasonSigned(l.avgPct), DeskText::number(p, p.change(l.avgPct)))}),
            Insets::symmetric(0, 0)),
        -1, 40);
    if (i > 0) lines.push_back(ui::box(nullptr, BoxStyle{.color = hair(p), .minHeight = 1}));
    lines.push_back(line);
  }
  return ui::named(
      DeskPanel{.title = std::string("Top sector"), .child = ui::column(lines)}.build(),
      "season-leaders");
}

// Shared by the grid and the calendar. withLeaders adds the panel of leading sectors and allows
// wider cells, 120 against 92.
Gtk::Widget* gridResults(const AsyncValue<SeasonalityGrid>& value, const std::string& title,
                         std::function<void()> retry, bool withLeaders, double bodyWidth) {
  const SeasonalityGrid* grid = value.value();
  // A held value is shown even if a later refresh failed: the skeleton needs neither value nor
  // error, and the error panel needs an error with no value.
  if (grid == nullptr && !value.hasError()) return loadingBars();
  if (grid == nullptr) {
    return DeskPanel{.child = ui::center(DeskError{.onRetry = std::move(retry)}.build()),
                     .expand = true}
        .build();
  }
  if (grid->months().empty() || grid->rows().empty()) return noHistory();
  // The leaders take 280 px and the gap 16, hence the 296 taken off below, and 32 more go to the
  // card. At 860 the heatmap gets 860 - 296 - 32 = 532; a narrower body puts the leaders
  // underneath.
  const bool beside = withLeaders && bodyWidth >= 860;
  const double heatWidth = (beside ? bodyWidth - 296 : bodyWidth) - 32;
  // Scrolls sideways, since the label column and the least cell width can together exceed a narrow
  // card.
  auto* card = DeskPanel{.title = title,
                         .actions = {heatLegend()},
                         .child = ui::scroll(heatmap(*grid, heatWidth, withLeaders ? 120 : 92),
                                             {.vertical = false, .horizontal = true})}
                   .build();
  ui::Children col;
  if (beside) {
    col.push_back(ui::row({ui::expanded(ui::align(card, ui::Alignment::topLeft)), ui::gap(16),
                           ui::align(ui::sized(leaders(*grid), 280, -1), ui::Alignment::topLeft)}));
  } else {
    col.push_back(card);
    if (withLeaders) {
      col.push_back(ui::gap(16));
      col.push_back(leaders(*grid));
    }
  }
  col.push_back(ui::gap(8));
  return ui::scroll(ui::column(col));
}

}  // namespace

// Reads the fields and State, builds the pane and then the body for the mode, and wraps both in
// the tool layout. The order matters near the top: the old pick is dropped before anything reads
// it.
Gtk::Widget* DeskSeasonalityView::build(ui::BuildContext& ctx, const Fields& f) {
  std::shared_ptr<State> s = s_;
  const DeskPalette& p = DeskPalette::of();
  // Makes the start and end of a stock lookup rebuild the page, since the fields that hold them
  // are plain values nobody can watch.
  ctx.watch(s->version);
  const double width = ctx.watch(s->width);
  // A month picked for one target is not carried over to another, which starts at today's month
  // again. This build does not watch the month itself, so setting it here does not ask for another
  // build.
  if (s->lastTarget && *s->lastTarget != f.target) s->month.set(std::nullopt);
  s->lastTarget = f.target;
  const bool wide = width >= kWideWidth;
  // Only Month mode has the detail pane.
  const double bodyWidth = std::min(1200.0, width - 264 - (wide && f.mode == 0 ? 360 : 0) - 48);
  // The retry and refresh callbacks run after this build has ended, so they keep the container and
  // not the build context.
  ProviderContainer* pc = &ctx.container();

  // The side pane.
  ui::Children filters;
  filters.push_back(DeskPaneSection{
      .title = "View",
      .child =
          DeskOptionList<int>{.options = {{.value = 0, .label = "Month", .icon = "calendar"},
                                          {.value = 1, .label = "Grid", .icon = "grid-3x3"},
                                          {.value = 2, .label = "Ahead", .icon = "calendar-clock"}},
                              .selected = f.mode,
                              .onSelect =
                                  [fn = f.onMode](const int& m) {
                                    if (fn) fn(m);
                                  }}
              .build()}
                        .build());
  // The calendar is asked for by its number of months alone, so a choice of years would have no
  // effect in that mode.
  if (f.mode != 2) {
    filters.push_back(
        DeskPaneSection{.title = "History",
                        .child = DeskSegmented<bool>{.values = {false, true},
                                                     .selected = f.recentOnly,
                                                     .labelOf = [](const bool& v) -> std::string {
                                                       return v ? "Since BS 2075" : "All years";
                                                     },
                                                     .onChanged =
                                                         [fn = f.onRecent](const bool& v) {
                                                           if (fn) fn(v);
                                                         },
                                                     .fullWidth = true}
                                     .build()}
            .build());
  }
  // Watched in each mode, so the list of targets is usually there by the time the user turns to
  // Month.
  const auto& catalogue = ctx.watch(seasonalityCatalogueProvider);
  if (f.mode == 0) {
    auto onTarget = f.onTarget;
    auto onMode = f.onMode;
    // Finds the target that stands for a stock. It marks the lookup as running and clears the old
    // message, asks the repository for the symbol, and on success hands the answer's target to the
    // page; the other two outcomes leave a message under the search box.
    auto find = [s, pc, onTarget, onMode](const StockModel& stock) {
      s->finding = true;
      s->lookupMessage.reset();
      s->changed();
      const std::string symbol = stock.symbol;
      auto repo = pc->read(seasonalityRepositoryProvider);
      auto alive = s->alive;
      // The token belongs to the view's Lifetime, which ties the request to the view and not to
      // one build, so a rebuild in the meantime does not end it.
      repo->fetchSymbol(symbol, s->lifetime.token(),
                        [s, alive, symbol, onTarget, onMode](Outcome<SeasonalityReport> r) {
                          // The closure owns State, so the pointer proves nothing about the view;
                          // the flag does.
                          if (!*alive) return;
                          // Cleared ahead of the branches, so that no outcome leaves "Finding
                          // sector" on screen.
                          s->finding = false;
                          if (!r.ok()) {
                            s->lookupMessage = "Could not look up " + symbol;
                            s->changed();
                            return;
                          }
                          const auto t = r.value().target();
                          // A target with an empty slug cannot be opened, so it counts as no
                          // history, just like a missing one.
                          if (!t || t->slug.empty()) {
                            s->lookupMessage = "No history for " + symbol;
                            s->changed();
                            return;
                          }
                          s->changed();
                          // The slug is all that is used from this answer. The page is switched to
                          // that target, and its report then comes through the provider as for a
                          // click in the list.
                          if (onTarget) onTarget(t->slug);
                          if (onMode) onMode(0);
                        });
    };
    ui::Children stockCol{DeskStockAutocomplete{.onSelected = find,
                                                .hint = "Symbol",
                                                .width = 300,
                                                .height = 32,
                                                .name = "season-stock-search"}
                              .build(ctx)};
    // A running lookup takes precedence, so an old failure and the progress text are not shown
    // together.
    if (s->finding) {
      stockCol.push_back(ui::gap(6));
      stockCol.push_back(ui::text("Finding sector", DeskText::caption(p).color(p.textSecondary)));
    } else if (s->lookupMessage) {
      stockCol.push_back(ui::gap(6));
      stockCol.push_back(ui::text(*s->lookupMessage, DeskText::caption(p).color(p.loss)));
    }
    filters.push_back(DeskPaneSection{.title = "Stock", .child = ui::column(stockCol)}.build());
    Gtk::Widget* targets = nullptr;
    // The list wins over an error, so a refresh that fails leaves the choices usable. The error
    // with its retry shows only when no list is held.
    if (const SeasonalityCatalogue* cat = catalogue.value()) {
      std::vector<DeskOption<std::string>> options;
      for (const auto& t : cat->targets) {
        options.push_back({.value = t.slug,
                           .label = deskSeasonTargetLabel(t.name, t.kind),
                           .icon = t.kind == "index" ? "chart-line" : ""});
      }
      targets = DeskOptionList<std::string>{.options = options,
                                            .selected = f.target,
                                            .onSelect =
                                                [fn = f.onTarget](const std::string& slug) {
                                                  if (fn) fn(slug);
                                                },
                                            .dense = true}
                    .build();
    } else if (catalogue.hasError()) {
      targets = DeskError{.onRetry = [pc] { pc->invalidate(seasonalityCatalogueProvider); },
                          .compact = true}
                    .build();
    } else {
      // Six thin bars stand in for the options while the first list is loading.
      ui::Children bars;
      for (int i = 0; i < 6; ++i) {
        if (i > 0) bars.push_back(ui::gap(10));
        bars.push_back(DeskSkeleton{.height = 14, .radius = 6}.build());
      }
      targets = ui::column(bars);
    }
    filters.push_back(DeskPaneSection{.title = "Sector or index", .child = targets}.build());
  }

  // The body and the detail.
  Gtk::Widget* body = nullptr;
  Gtk::Widget* detail = nullptr;
  // Handles a pick from the bars or the table without a rebuild. It holds State weakly because the
  // widgets store it.
  auto select = [weak = std::weak_ptr<State>(s)](std::int64_t month) {
    const auto state = weak.lock();
    if (!state) return;
    // Comes first because the rows read this value when they are bound again below; the detail
    // region watches it and follows by itself.
    state->month.set(month);
    for (const auto& [bs, ref] : state->bars) {
      // A reference can be empty once its region is gone, and regions already in the right state
      // are passed over. A pick thus touches the old month and the new one, and picking the same
      // month again touches none.
      if (auto* hover = ref->as<DeskHover>();
          hover != nullptr && hover->options().selected != (bs == month)) {
        // Starts from the region's current options and changes the one flag, so its tap handler,
        // tooltip and name stay.
        DeskHoverOptions o = hover->options();
        o.selected = bs == month;
        hover->update(std::move(o));
      }
    }
    // The rows show the new selection; their order and the table's sort stay.
    if (auto* table = state->monthTable.as<DeskTableView>()) {
      // One flag per shown row, all set, since both the row that loses the selection and the one
      // that gains it must be drawn again.
      table->rebind(std::vector<bool>(table->shownRows().size(), true));
    }
  };
  // Until the fields are ready no report, grid or calendar is watched, so none is requested for a
  // target or year that is about to change.
  if (!f.ready) {
    body = loadingBars();
  } else if (f.mode == 0) {
    // The key of the report. The retry below captures this same query, so it asks again for what
    // failed even if the fields have changed since.
    const SeasonalityQuery query{f.target, f.minBsYear};
    const auto& value = ctx.watch(seasonalityTargetProvider(query));
    // Same precedence as in gridResults(): a held report is shown before any error, and the
    // skeleton comes last.
    if (const SeasonalityReport* shown = value.value()) {
      // Copied into shared ownership, since the provider may replace its value while the detail
      // region still needs this report for a later pick.
      auto report = std::make_shared<const SeasonalityReport>(*shown);
      const bool hasMonths = !report->months().empty();
      // Without months there is nothing to detail, so the pane stays empty while the body says "No
      // history". A wide window puts the detail here, and the call below places it inline for a
      // narrower one.
      if (hasMonths && wide) detail = monthDetailRegion(ctx, s, report, true);
      body = monthResults(ctx, s, report, select, hasMonths && !wide, bodyWidth);
    } else if (value.hasError()) {
      body = DeskPanel{.child = ui::center(DeskError{
                           .onRetry =
                               [pc, query] {
                                 pc->invalidate(seasonalityTargetProvider(query));
                               }}.build()),
                       .expand = true}
                 .build();
    } else {
      body = loadingBars();
    }
  } else if (f.mode == 1) {
    // An empty year is a key of its own and stands for all years, so both history choices keep
    // separate grids.
    const auto year = f.minBsYear;
    body = gridResults(
        ctx.watch(seasonalityCompareProvider(year)), "Average move by month",
        [pc, year] { pc->invalidate(seasonalityCompareProvider(year)); }, false, bodyWidth);
  } else {
    body = gridResults(
        ctx.watch(seasonalityCalendarProvider(kSeasonMonthsAhead)), "Months ahead",
        [pc] { pc->invalidate(seasonalityCalendarProvider(kSeasonMonthsAhead)); }, true, bodyWidth);
  }
  body->set_vexpand(true);
  // At most 1200 across, centred at the top (the figures inside are laid out for that width).
  auto* capped = deskHeldToWidth(ui::named(body, "season-body"), 1200);
  auto* root =
      DeskToolLayout{.title = "Seasonality",
                     .icon = DeskToolIcon{.icon = "calendar-range"}.build(),
                     .actions = {DeskIconButton{.icon = "refresh-cw",
                                                .onPressed =
                                                    [pc] {
                                                      // Refreshes the three families whole, for each key
                                                      // in use and not just the one on screen. The
                                                      // catalogue is left as it is and has its own retry
                                                      // in the pane.
                                                      pc->invalidate(seasonalityTargetProvider);
                                                      pc->invalidate(seasonalityCompareProvider);
                                                      pc->invalidate(seasonalityCalendarProvider);
                                                    },
                                                .tooltip = "Refresh",
                                                .size = 32,
                                                .iconSize = 17}
                                     .build()},
                     .filters = filters,
                     .body = capped,
                     .detail = detail,
                     .detailWidth = 360,
                     .sideWidth = 264,
                     .showFilters = true}
          .build();
  // Built again when the pane comes or goes, or the body's width moves by a step that changes
  // what fits.
  deskFollowWidth(
      root,
      [s](double w) {
        // Compared with the width that was last stored, not the last one measured, so a slow drag
        // adds up until it reaches the step.
        const double was = s->width.value();
        // From 1280, a move to 1310 is ignored and one to 1320 rebuilds. From 1185 to 1175 is just
        // 10 px but crosses kWideWidth, so the pane has to go and the page is built again.
        return (w >= kWideWidth) != (was >= kWideWidth) || std::fabs(w - was) >= 40;
      },
      [s](double w) {
        // A late width report can arrive after the view is gone; State is still there through the
        // capture, but nothing should be set off by it.
        if (*s->alive) s->width.set(w);
      });
  return ui::named(root, "desk-seasonality-view");
}

}  // namespace veltaro
