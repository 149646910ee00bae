/*
 * Builds the trend continuation scanner's phone page, desktop page and stock detail sheet from one
 * shared TrendState. The builders watch trendProvider and turn that state into widgets; taps and
 * menus call the TrendNotifier, and the state change that follows runs the watching builders
 * again. On the phone, the pulse card and filters sit in one consumer and the stock cards in a
 * separate list region, so the two rebuild independently. On the desktop, the page fills a set of
 * callbacks with filters, results and row details and hands them to the scanner frame. Either
 * build method must run before refresh() can do anything, because that is where the provider
 * container is stored.
 */
#include "app/features/trend_scanners/pages/trend_continuation_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/utils/sheet_extent.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/class_scans/widgets/scan_list_region.h"
#include "app/features/class_scans/widgets/trend_scanner_kit.h"
#include "app/features/desk_scanners/widgets/desk_scan_rank_bars.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/desk_scanners/widgets/scan_day_choice.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/trend_scanners/notifiers/trend_scanner_notifiers.h"
#include "app/features/trend_scanners/widgets/swing_run_charts.h"

namespace veltaro {

namespace tc = trend_continuation;
using tc::TrendNotifier;
using tc::trendProvider;
using tc::TrendRow;
using tc::TrendState;

// The adjacent literals join into one string, so a piece that ends mid-sentence needs its own
// trailing space, and paragraphs are parted by the explicit line breaks. The phone page's info
// button shows it.
const char* const kTrendContinuationAboutText =
    "Every stock is sorted by the shape of its recent swings \u2014 its peaks (highs) and valleys "
    "(lows):\n\n"
    "\u2022 Uptrend \u2014 each new peak and valley is higher than the last (higher high + higher "
    "low). Buyers are in control.\n"
    "\u2022 Downtrend \u2014 each new peak and valley is lower (lower high + lower low). Sellers "
    "are in control.\n"
    "\u2022 Sideways \u2014 mixed or too few swings to call. Range-bound.\n\n"
    "A stock counts as trending only when BOTH its peak and valley agree. A higher peak but a "
    "lower valley is still sideways.\n\n"
    "Tap any stock to see its swings drawn on the chart. These are hints, not signals \u2014 "
    "always confirm before acting.";

namespace {

// Maps a class key, not its display word, to an icon name. The direction switch, the empty prompt,
// the desktop class filter and the desktop callout share it, so a class looks the same in each. An
// unknown key gets the neutral "minus".
std::string classIcon(const std::string& trend) {
  if (trend == "uptrend") return "trending-up";
  if (trend == "downtrend") return "trending-down";
  if (trend == "sideways") return "move-horizontal";
  return "minus";
}

// Reduces a moment to its calendar day in local time, the form the day controls work with. A
// missing moment stays missing.
std::optional<Day> dayOfMoment(const std::optional<tc::Moment>& m) {
  if (!m) return std::nullopt;
  return localDay(*m);
}

// The day the chips show: the result's, else the one asked for.
std::optional<Day> shownDay(const TrendState& s) {
  // The result comes first because a scan can fall back to another day than the one asked for. The
  // chip then names the day the rows belong to.
  if (s.result && s.result->date) return dayOfMoment(s.result->date);
  return s.query.date;
}

// The day a picker opens on: the one asked for, else the result's.
std::optional<Day> initialDay(const TrendState& s) {
  // The order is the reverse of shownDay: after a fallback the picker still opens on the day the
  // user chose, not on the day the scan landed on.
  if (s.query.date) return s.query.date;
  return s.result ? dayOfMoment(s.result->date) : std::nullopt;
}

// Gives the phone chip and the desktop picker the same day rules, so the two layouts can't drift
// apart. The callback holds the raw notifier pointer, so the notifier has to outlive the control.
ScanDayChoice dayChoice(ui::BuildContext& c, const TrendState& s, TrendNotifier* n) {
  // A query without a date means the latest day, which is what sets the latest flag. The control
  // is disabled during a scan, so the day can't be changed from here while one is running.
  return {.region = c.region(),
          .shown = shownDay(s),
          .from = initialDay(s),
          .latest = !s.query.date,
          .enabled = !s.isScanning,
          .onDay = [n](std::optional<Day> d) { n->setDate(d); }};
}

// Only the first letter decides: "HH" and "HL" both get the gain colour, "LH" and "LL" both get
// the loss colour. A missing, empty or other code gets the muted text colour.
Color codeColor(const std::optional<std::string>& code) {
  if (code && !code->empty() && (*code)[0] == 'H') return AppColors::gain();
  if (code && !code->empty() && (*code)[0] == 'L') return AppColors::loss();
  return AppColors::textTertiary();
}

// Draws the row's recent swings as a small line, on phone cards and in the desktop Shape column
// alike. The row and colour are captured by value because painting happens after this function has
// returned. The points are worked out again for the size of each paint.
Gtk::Widget* sparkline(const TrendRow& row, Color color, int width, int height) {
  return ui::paint(
      [row, color](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const auto points = tc::sparkPoints(row, w, h);
        // Without this return, points[0] below would read past the end of an empty list.
        if (points.empty()) return;
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        cr->set_line_width(2);
        paint::setColor(cr, color);
        cr->move_to(points[0].x, points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i) cr->line_to(points[i].x, points[i].y);
        cr->stroke();
        // The dots sit on points 1 and 3, so at least four points are needed to index them. A row
        // without swings keeps its plain line and gets no dots.
        if (!row.hasSwings() || points.size() < 4) return;
        for (std::size_t i : {1u, 3u}) {
          // stroke() has cleared the path and each fill() clears it again, so no line joins the
          // curve to a dot or one dot to the other.
          cr->arc(points[i].x, points[i].y, 2.2, 0, 2 * M_PI);
          cr->fill();
        }
      },
      {.width = width, .height = height});
}

// --- Phone -----------------------------------------------------------------------------------

Gtk::Widget* marketPulse(const TrendState& s) {
  // Before the first result each count is 0, which leaves the bar as an empty track and the legend
  // showing zeros.
  auto count = [&](const std::string& k) { return s.result ? s.result->countFor(k) : 0; };
  const std::int64_t up = count("uptrend"), flat = count("sideways"), down = count("downtrend");
  // Parts in proportion to their counts, a part of 0 left out.
  const std::vector<std::pair<std::int64_t, Color>> parts{
      {up, AppColors::gain()}, {flat, AppColors::info()}, {down, AppColors::loss()}};
  const Color empty = AppColors::surface();
  Gtk::Widget* track = ui::paint(
      [parts, empty](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // The rounded clip shapes the bar's ends, so the coloured parts can be plain rectangles
        // and still follow the corners.
        paint::roundedRect(cr, 0, 0, w, h, 7);
        cr->clip();
        paint::setColor(cr, empty);
        cr->paint();
        double total = 0;
        // A negative count adds nothing here and is skipped in the drawing loop too, so the parts
        // that are drawn always fill the whole width.
        for (const auto& [n, color] : parts) total += std::max<std::int64_t>(n, 0);
        // Avoids a division by zero and leaves just the empty track when there are no stocks to
        // show.
        if (total <= 0) return;
        double x = 0;
        for (const auto& [n, color] : parts) {
          if (n <= 0) continue;
          // With counts of 30, 10 and 60 on a bar 300 wide, the parts are 90, 30 and 180 wide. x
          // moves on by each width, so they touch without a gap.
          const double width = w * static_cast<double>(n) / total;
          paint::setColor(cr, color);
          cr->rectangle(x, 0, width, h);
          cr->fill();
          x += width;
        }
      },
      {.height = 14});
  auto legend = [](Color color, std::int64_t n, const std::string& word, const std::string& icon) {
    return ui::row({ui::icon(icon, 14, color), ui::gap(4),
                    ui::text(std::to_string(n), AppTextStyle().text13().semiBold().color(color)),
                    ui::gap(4), ui::text(word, AppTextStyle().text12().textSecondary())});
  };
  // The legend uses the bar's order: rising at the left, flat in the middle, falling at the right.
  // Three equal cells hold the entries in place whatever the lengths of the numbers.
  return ui::card(
      ui::column(
          {ui::text("Where the market is leaning",
                    AppTextStyle().text14().semiBold().textPrimary()),
           ui::gap(10), track, ui::gap(10),
           ui::row(
               {ui::expanded(legend(AppColors::gain(), up, "rising", "trending-up")),
                ui::expanded(ui::align(legend(AppColors::info(), flat, "flat", "move-horizontal"),
                                       ui::Alignment::center)),
                ui::expanded(ui::align(legend(AppColors::loss(), down, "falling", "trending-down"),
                                       ui::Alignment::centerRight))})}),
      {.radius = 16,
       .color = AppColors::card(),
       .padding = Insets::all(14),
       .border = Border{1, AppColors::border()}});
}

// Builds one equal segment per entry of kTrendClasses, each with its count from the current
// result. The looks object belongs to the page and is passed by reference, because it has to
// survive rebuilds for a segment to fade from its former look to the new one.
Gtk::Widget* directionSwitch(const TrendState& s, TrendNotifier* n, ChoiceLooks& looks) {
  ui::Children segments;
  for (const std::string& trend : tc::kTrendClasses) {
    // Selection compares class keys, so s.active has to be one of the keys in kTrendClasses for a
    // segment to light up.
    const bool selected = trend == s.active;
    const Color c = tc::trendColor(trend);
    const std::int64_t count = s.result ? s.result->countFor(trend) : 0;
    const Color fg = selected ? c : AppColors::textSecondary();
    Gtk::Widget* content = ui::column(
        {ui::row({ui::icon(classIcon(trend), 15, fg), ui::gap(5),
                  ui::text(tc::trendWord(trend),
                           (selected ? AppTextStyle().text13().semiBold() : AppTextStyle().text13())
                               .color(fg),
                           {.maxLines = 1})},
                 {.main = ui::MainAxis::center}),
         ui::gap(2),
         ui::text(std::to_string(count),
                  AppTextStyle().text12().semiBold().color(selected ? c.withOpacityFactor(0.9)
                                                                    : AppColors::textTertiary()),
                  {.align = ui::TextAlign::center})});
    // A change of selection cross-fades the segment's two looks over 200 ms.
    segments.push_back(ui::expanded(choiceLook(
        ui::tap(ui::box(ui::padding(content, Insets::symmetric(6, 8)),
                        selected ? BoxStyle{.color = c.withOpacityFactor(0.16),
                                            .radius = Corners(10),
                                            .border = Border{1, c.withOpacityFactor(0.4)}}
                                 : BoxStyle{.radius = Corners(10)}),
                [n, trend] { n->setActiveClass(trend); }, {.name = "trend-class-" + trend}),
        selected, trend, looks, 200, "trend-class-look-" + trend)));
  }
  return ui::box(ui::padding(ui::row(segments, {.spacing = 4}), Insets::all(4)),
                 BoxStyle{.color = AppColors::card(),
                          .radius = Corners(12),
                          .border = Border{1, AppColors::border()}});
}

// A small card with a caption and the current choice, which opens a menu of the options. T is the
// type of the option's value and needs operator== for the check mark. The chip keeps no state of
// its own: picking an item calls onChange, and the chip shows the new choice once it is rebuilt
// from the new state.
template <typename T>
Gtk::Widget* filterChip(ui::BuildContext& c, const std::string& icon, const std::string& caption,
                        const T& current, const std::vector<std::pair<std::string, T>>& options,
                        const std::string& shortText, std::function<void(const T&)> onChange,
                        const std::string& name) {
  auto* chip = ui::tap(
      ui::box(
          ui::padding(
              ui::row({ui::expanded(ui::column(
                           {ui::row({ui::icon(icon, 11, AppColors::textTertiary()), ui::gap(4),
                                     ui::text(caption, AppTextStyle().text9().textTertiary())}),
                            ui::gap(2),
                            ui::text(shortText, AppTextStyle().text13().semiBold().textPrimary(),
                                     {.maxLines = 1})})),
                       ui::icon("chevron-down", 14, AppColors::textTertiary())}),
              Insets::symmetric(10, 7)),
          BoxStyle{.color = AppColors::card(),
                   .radius = Corners(12),
                   .border = Border{1, AppColors::border()}}),
      {}, {.name = name});
  // The click handler runs long after the build, so it keeps a pointer to the overlay instead of
  // the context reference. The overlay must outlive the chip.
  ui::OverlayLayer* overlay = &c.overlay();
  // The options and the current value are copied into the handler, so the menu reflects the state
  // the chip was built from.
  chip->signal_clicked().connect([chip, overlay, current, options, onChange] {
    std::vector<ui::MenuItem> items;
    // The option equal to the current value gets the check mark and the brand colour. If the query
    // holds a value outside the options, no item is marked.
    for (const auto& [label, value] : options) {
      items.push_back(
          {.label = label,
           .icon = value == current ? "check" : "",
           .color = value == current ? std::optional<Color>(kBrandGreen) : std::nullopt});
    }
    overlay->showMenu(chip, items,
                      [options, onChange](std::optional<std::size_t> i) {
                        // The menu answers with an index into the same options list. An empty or
                        // out-of-range index changes nothing.
                        if (i && *i < options.size()) onChange(options[*i].second);
                      },
                      {.itemHeight = scaledPx(42)});
  });
  return chip;
}

// The value type is spelled out for each chip because it can't be deduced from a braced option
// list and a lambda. The short text on the chip is derived from the query, not looked up in the
// options, so a value that is not in the menu still shows.
Gtk::Widget* filterBar(ui::BuildContext& c, const TrendState& s, TrendNotifier* n) {
  const auto& q = s.query;
  return ui::row(
      {ui::expanded(filterChip<std::int64_t>(
           c, "activity", "Swings", q.minSwingPct,
           {{"8% or more", 8}, {"12% or more", 12}, {"20% or more", 20}, {"30% or more", 30}},
           std::to_string(q.minSwingPct) + "%",
           [n](const std::int64_t& v) { n->setMinSwingPct(v); }, "trend-chip-swings")),
       ui::expanded(filterChip<std::int64_t>(
           c, "calendar", "Window", q.lookbackDays,
           {{"6 months", 180}, {"9 months", 270}, {"1 year", 365}}, tc::windowShort(q.lookbackDays),
           [n](const std::int64_t& v) { n->setLookbackDays(v); }, "trend-chip-window")),
       ui::expanded(filterChip<std::string>(
           c, "arrow-up-down", "Sort", q.sort,
           {{"Change", "change"},
            {"Price", "ltp"},
            {"Peak move", "highMove"},
            {"Valley move", "lowMove"}},
           tc::trendSortShort(q.sort), [n](const std::string& v) { n->setSort(v); },
           "trend-chip-sort"))},
      {.spacing = 8});
}

// The number is the length of the active class's list, which can be smaller than the class count
// on the direction switch. During a scan a spinner takes its place, so the old number isn't read
// as the new one.
Gtk::Widget* countHeader(ui::BuildContext& c, const TrendState& s, std::size_t rows,
                         TrendNotifier* n) {
  Gtk::Widget* left =
      s.isScanning ? ui::row({ui::text("Scanning\u2026", AppTextStyle().text13().textSecondary()),
                              ui::gap(6), ui::spinner(13, kBrandGreen, 2)})
                   : ui::text(std::to_string(rows) + " stocks",
                              AppTextStyle().text13().semiBold().textPrimary());
  // The day chip stays in place during a scan, so the header keeps its layout, but dayChoice
  // disables it.
  return ui::row({ui::expanded(left), dayChoice(c, s, n).phoneChip()});
}

// Puts the peak's and the dip's word and move on one line of the card. stockRow calls it only for
// rows with swings. A missing word leaves an empty string and a missing move drops its percentage,
// while the separator dot stays.
Gtk::Widget* swingDetailLine(const TrendRow& row) {
  const Color c = tc::trendColor(row.trend());
  ui::Children parts{
      ui::icon(row.trend() == "uptrend" ? "trending-up" : "activity", 13, c), ui::gap(6),
      ui::text(row.peakWord().value_or("") + " ", AppTextStyle().text12().textSecondary())};
  if (const auto m = row.highMovePct()) {
    parts.push_back(
        ui::text(class_scan::signedPct(*m, 1), AppTextStyle().text12().medium().color(c)));
  }
  parts.push_back(ui::text("  \u00b7  " + row.dipWord().value_or("") + " ",
                           AppTextStyle().text12().textSecondary()));
  if (const auto m = row.lowMovePct()) {
    parts.push_back(
        ui::text(class_scan::signedPct(*m, 1), AppTextStyle().text12().medium().color(c)));
  }
  return ui::row(parts);
}

// Builds one tappable card. The icon area and the trend line take the class colour, while the day
// change has its own gain or loss colour, so an uptrend stock can show a red change for the day.
Gtk::Widget* stockRow(ui::BuildContext& ctx, const TrendRow& row) {
  const Color c = tc::trendColor(row.trend());
  // An unchanged price, 0%, counts as a gain for the colour.
  const Color change = row.changePct() >= 0 ? AppColors::gain() : AppColors::loss();
  // 60 by 44 in all, its 6 of padding inside.
  Gtk::Widget* spark = ui::named(
      ui::box(ui::padding(sparkline(row, c, scaledPx(60) - 12, scaledPx(44) - 12), Insets::all(6)),
              BoxStyle{.color = c.withOpacityFactor(0.09), .radius = Corners(10)}),
      "trend-spark");
  Gtk::Widget* middle = ui::column(
      {ui::row(
           {ui::expanded(ui::text(row.symbol(), AppTextStyle().text16().semiBold().textPrimary(),
                                  {.maxLines = 1})),
            ui::text(class_scan::phonePrice(row.ltp()),
                     AppTextStyle().text14().semiBold().textPrimary())}),
       ui::gap(3),
       ui::row({ui::expanded(ui::text(tc::trendLine(row.trend()), AppTextStyle().text12().color(c),
                                      {.maxLines = 1})),
                ui::text(class_scan::signedPct(row.changePct(), 2),
                         AppTextStyle().text12().semiBold().color(change))})});
  ui::Children parts{ui::row({spark, ui::gap(12), ui::expanded(middle), ui::gap(6),
                              ui::icon("chevron-right", 16, AppColors::textTertiary())})};
  // A stock without swings has no peak or dip to describe, so its card ends after the first row
  // and is shorter than the others.
  if (row.hasSwings()) {
    parts.push_back(ui::gap(10));
    parts.push_back(ui::divider({.thickness = 0.5, .color = AppColors::border()}));
    parts.push_back(ui::gap(8));
    parts.push_back(swingDetailLine(row));
  }
  // The tap comes after the builder has returned, so the handler owns copies of the context and
  // the row. It is mutable because the sheet function takes the context by non-const reference.
  ui::BuildContext bc = ctx;
  Gtk::Widget* card = ui::card(
      ui::column(parts), {.radius = 14,
                          .color = AppColors::card(),
                          .padding = Insets::all(12),
                          .border = Border{1, AppColors::border()},
                          .onTap = [bc, row]() mutable { tc::showTrendDetailSheet(bc, row); }});
  // The symbol in the name tells the cards of one list apart.
  card->set_name("trend-card-" + row.symbol());
  return pressScaleMotion(card, card, 0.98);
}

// The list region passes the active class key here when there are no rows. The class word is
// lower-cased because it stands in the middle of the sentence.
Gtk::Widget* emptyPrompt(const std::string& active) {
  return ui::card(
      ui::column(
          {ui::icon(classIcon(active), 30, AppColors::textTertiary()), ui::gap(10),
           ui::text("No " + class_scan::lowerCase(tc::classWord(active)) + " stocks right now",
                    AppTextStyle().text15().semiBold().textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(6),
           ui::text("Try a different swing size or window to read the structure "
                    "differently.",
                    AppTextStyle().text13().textSecondary(), {.align = ui::TextAlign::center})},
          {.cross = ui::CrossAxis::center}),
      {.radius = 16,
       .color = AppColors::card(),
       .padding = Insets::all(24),
       .border = Border{1, AppColors::border()}});
}

// --- Sheet -----------------------------------------------------------------------------------

Gtk::Widget* classChip(const std::string& trend) {
  // The box without a child is the dot: at 6 by 6 with a corner radius of 3 it comes out as a
  // circle.
  const Color c = tc::trendColor(trend);
  return ui::box(
      ui::padding(
          ui::row(
              {ui::box(nullptr,
                       BoxStyle{.color = c, .radius = Corners(3), .minWidth = 6, .minHeight = 6}),
               ui::gap(5),
               ui::text(tc::classWord(trend), AppTextStyle().text11().bold().color(c))}),
          Insets::symmetric(8, 3)),
      BoxStyle{.color = c.withOpacityFactor(0.13),
               .radius = Corners(12),
               .border = Border{1, c.withOpacityFactor(0.3)}});
}

Gtk::Widget* sectionTitle(const std::string& icon, const std::string& text) {
  return ui::row({ui::icon(icon, 15, AppColors::textSecondary()), ui::gap(6),
                  ui::text(text, AppTextStyle().text13().semiBold().textPrimary())});
}

// A missing price shows as a dash, so both columns stay in place. A missing colour means the
// normal text colour, which the older pivot uses.
Gtk::Widget* pivotPoint(const std::string& caption, std::optional<double> price,
                        std::optional<Color> color) {
  return ui::column({ui::text(caption, AppTextStyle().text9().textTertiary()),
                     ui::text(price ? class_scan::phonePrice(*price) : std::string("\u2014"),
                              AppTextStyle().text12().semiBold().color(
                                  color.value_or(AppColors::textPrimary())))});
}

// Lays out the peaks and the valleys in the same form. The sequence code sets one colour for the
// badge, the latest price and the move; the older price stays neutral, as it is only the base of
// the comparison.
Gtk::Widget* structureRow(const std::string& title, const std::optional<std::string>& code,
                          std::optional<double> older, std::optional<double> latest,
                          std::optional<double> move, const std::optional<std::string>& date) {
  const Color c = codeColor(code);
  // The spacer at the end takes up the free width, so a date added after it lands at the right
  // edge.
  ui::Children second{pivotPoint("Older", older, std::nullopt),
                      ui::gap(10),
                      ui::icon("arrow-right", 14, AppColors::textTertiary()),
                      ui::gap(10),
                      pivotPoint("Latest", latest, c),
                      ui::spacer()};
  // Without a date nothing is added, and the two prices keep their place at the left.
  if (date) {
    second.push_back(ui::text(class_scan::monthDay(*date), AppTextStyle().text11().textTertiary()));
  }
  return ui::padding(
      ui::column(
          {ui::row({ui::text(title, AppTextStyle().text13().semiBold().textPrimary()), ui::gap(8),
                    ui::box(ui::padding(ui::text(tc::seqLabel(code),
                                                 AppTextStyle().text9().bold().color(c)),
                                        Insets::symmetric(6, 2)),
                            BoxStyle{.color = c.withOpacityFactor(0.13), .radius = Corners(6)}),
                    ui::spacer(),
                    ui::text(class_scan::signedPct(move.value_or(0), 2),
                             AppTextStyle().text13().semiBold().color(c))}),
           ui::gap(8), ui::row(second)}),
      Insets::all(14));
}

// The sheet's fixed top: symbol, class, price and day change over a divider.
Gtk::Widget* trendSheetHeader(const TrendRow& row) {
  const Color change = row.changePct() >= 0 ? AppColors::gain() : AppColors::loss();
  ui::Children names{ui::row(
      {ui::text(row.symbol(), AppTextStyle().text18().bold().textPrimary(), {.maxLines = 1}),
       ui::gap(8), classChip(row.trend())})};
  // The name line is left out when empty, so the header doesn't keep a blank second line.
  if (!row.companyName().empty()) {
    names.push_back(
        ui::text(row.companyName(), AppTextStyle().text12().textSecondary(), {.maxLines = 1}));
  }
  Gtk::Widget* header =
      ui::padding(ui::row({ui::expanded(ui::column(names)),
                           ui::column({ui::text(class_scan::phonePrice(row.ltp()),
                                                AppTextStyle().text16().bold().textPrimary()),
                                       ui::text(class_scan::signedPct(row.changePct(), 2),
                                                AppTextStyle().text12().semiBold().color(change))},
                                      {.cross = ui::CrossAxis::end})}),
                  Insets::symmetric(16, 12));
  return ui::column({header, ui::divider({.color = AppColors::border()})});
}

// Builds the part of the sheet below the fixed header: the meaning, the chart, the swing structure
// and the button that opens the stock. The chart card is given just the symbol, so it loads
// without the row's own swing values and is present for rows without swings too.
Gtk::Widget* trendSheet(ui::BuildContext& ctx, const TrendRow& row) {
  const BoxStyle cardStyle{
      .color = AppColors::card(), .radius = Corners(14), .border = Border{1, AppColors::border()}};
  ui::Children parts{
      ui::box(ui::padding(
                  ui::column({ui::row({ui::icon("lightbulb", 16, kAmberTone), ui::gap(6),
                                       ui::text("What this means",
                                                AppTextStyle().text13().semiBold().textPrimary())}),
                              ui::gap(8),
                              ui::text(tc::meaningText(row),
                                       AppTextStyle().text13().height(1.45).textSecondary(),
                                       {.wrap = true})}),
                  Insets::all(14)),
              cardStyle),
      ui::gap(18), sectionTitle("chart-candlestick", "The swings"), ui::gap(10),
      FeatureChartCard{
          .kind = FeatureChartKind::trendContinuation, .symbol = row.symbol(), .height = 232}
          .build(ctx)};
  // The structure rows need both pivots of each side, so the whole section, with its title and
  // gaps, is skipped when the row has no swings.
  if (row.hasSwings()) {
    parts.push_back(ui::gap(18));
    parts.push_back(sectionTitle("git-commit-horizontal", "Swing structure"));
    parts.push_back(ui::gap(10));
    parts.push_back(
        ui::box(ui::column({structureRow("Peaks (highs)", row.highSeq(), row.highOld(),
                                         row.highNew(), row.highMovePct(), row.highDate()),
                            ui::divider({.color = AppColors::border().withOpacityFactor(0.6),
                                         .indent = 14,
                                         .endIndent = 14}),
                            structureRow("Valleys (lows)", row.lowSeq(), row.lowOld(), row.lowNew(),
                                         row.lowMovePct(), row.lowDate())}),
                cardStyle));
  }
  parts.push_back(ui::gap(20));
  parts.push_back(openStockButton(row.symbol(), "trend-open-stock"));
  return ui::padding(ui::column(parts), Insets::all(16));
}

// --- Desktop ---------------------------------------------------------------------------------

std::optional<Color> seqTone(const DeskPalette& p, const std::optional<std::string>& code) {
  // Uses the same first-letter rule as codeColor but with the desktop palette. It returns no
  // colour for an unknown code, so that each caller can fall back to its own neutral tone.
  if (code && !code->empty() && (*code)[0] == 'H') return p.gain;
  if (code && !code->empty() && (*code)[0] == 'L') return p.loss;
  return std::nullopt;
}

// Starts from the phone's class colour and adapts it to the desktop palette, so the class colours
// are defined in one place for both layouts.
Color classTone(const DeskPalette& p, const std::string& trend) {
  return deskTone(p, tc::trendColor(trend));
}

// Swaps the joining " + " for a middle dot: in "HH + HL" the separator is found at position 2 and
// its three characters are replaced, giving "HH · HL". A tag without that separator passes
// unchanged, and an empty one becomes "-".
std::string swingsText(const TrendRow& r) {
  std::string tag = r.sequenceTag();
  if (tag.empty()) return "-";
  const auto at = tag.find(" + ");
  if (at != std::string::npos) tag.replace(at, 3, " \u00b7 ");
  return tag;
}

// Builds the table's columns for the available width. deskColumnsFor decides which columns fit and
// in which order; this function only describes each one. A new column kind needs a case here, or
// it is silently left out of the table.
std::vector<veltaro::DeskColumn<TrendRow>> trendDeskColumns(double width) {
  using Cols = DeskScanCols<TrendRow>;
  using K = tc::DeskColumn;
  std::vector<veltaro::DeskColumn<TrendRow>> out;
  for (K k : tc::deskColumnsFor(width)) {
    switch (k) {
      case K::stock:
        // The stock cell's second text is the company name, with the sector standing in when the
        // name is empty.
        out.push_back(Cols::stock(
            [](const TrendRow& r) {
              return r.companyName().empty() ? r.sector() : r.companyName();
            },
            [](const TrendRow& r) { return r.symbol(); }));
        break;
      case K::shape:
        out.push_back(
            {.label = "Shape",
             .width = 72,
             .cell = [](const TrendRow& r) -> Gtk::Widget* {
               // The palette is fetched inside the cell function, so a cell built after a theme
               // change gets the new colours. The drawing is 44 by 18 with padding of 6 and 5, so
               // 56 by 28 in all, which fits the column's 72 and the table's row height of 44.
               const Color tone = classTone(DeskPalette::of(), r.trend());
               return ui::align(
                   ui::box(ui::padding(sparkline(r, tone, 44, 18), Insets::symmetric(6, 5)),
                           BoxStyle{.color = tone.withOpacityFactor(0.09), .radius = Corners(6)}),
                   ui::Alignment::centerLeft);
             },
             .tooltip = "Last two lows and highs, oldest first"});
        break;
      case K::ltp:
        out.push_back(Cols::ltp([](const TrendRow& r) { return r.ltp(); }, "LTP", 84));
        break;
      case K::change:
        out.push_back(Cols::change([](const TrendRow& r) { return r.changePct(); }, 80));
        break;
      case K::swings:
        out.push_back(deskWordColumn<TrendRow>(
            "Swings", swingsText, 84,
            [](const TrendRow& r) {
              return std::optional<Color>(classTone(DeskPalette::of(), r.trend()));
            },
            {}, true));
        break;
      case K::peakMove:
        // The colour follows the peak's sequence code, not the sign of the number, so the cell
        // agrees with the Swings column and the inspector.
        out.push_back(Cols::number(
            [](double v) { return deskPct1(v); }, "Peak move",
            [](const TrendRow& r) { return r.highMovePct(); }, 92,
            [](const TrendRow& r) { return seqTone(DeskPalette::of(), r.highSeq()); }));
        break;
      case K::valleyMove:
        // Works as the peak column does, but takes its colour from the valley's code. A sideways
        // stock can therefore show one of the two in gain and the other in loss.
        out.push_back(
            Cols::number([](double v) { return deskPct1(v); }, "Valley move",
                         [](const TrendRow& r) { return r.lowMovePct(); }, 100,
                         [](const TrendRow& r) { return seqTone(DeskPalette::of(), r.lowSeq()); }));
        break;
      case K::lastPeak:
        out.push_back(deskWordColumn<TrendRow>(
            "Last peak", [](const TrendRow& r) { return deskIsoDay(r.highDate()); }, 88, {}, {},
            true,
            [](const TrendRow& r) -> std::optional<DeskSortKey> {
              // Sorting uses the stored date string, not the text shown in the cell. A missing
              // date becomes an empty string, which compares lower than any date.
              return r.highDate().value_or("");
            }));
        break;
    }
  }
  return out;
}

// Builds the inspector's small table with one line for the highs and one for the lows.
// trendDeskWhy adds it only for rows with swings.
Gtk::Widget* deskSwings(const TrendRow& row) {
  const DeskPalette& p = DeskPalette::of();
  // The divider is a see-through tint, white on dark and near-black on light. The alpha of 0x14 is
  // 20 of 255, about 8%.
  const Color hairline = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A);
  // The head and the value lines both build their cells with this helper. Equal expanded shares
  // and right alignment are what keep the numbers under their headings, so a change to one cell's
  // width has to apply to all of them.
  auto cell = [](Gtk::Widget* w) {
    Gtk::Widget* e = ui::expanded(ui::align(w, ui::Alignment::centerRight));
    return e;
  };
  auto line = [&](const std::string& label, const std::optional<std::string>& code,
                  std::optional<double> older, std::optional<double> latest,
                  std::optional<double> move) {
    // With no tone, the code and the move fall back to the secondary text colour. The prices never
    // take the tone.
    const std::optional<Color> tone = seqTone(p, code);
    Gtk::Widget* first = ui::row(
        {ui::text(label, DeskText::label(p)), ui::gap(6),
         ui::text(code.value_or("-"),
                  DeskText::label(p).size(11).weight(700).color(tone.value_or(p.textSecondary)))});
    // This local row hides the function's TrendRow parameter inside the lambda, which is why the
    // pivot values come in as arguments.
    Gtk::Widget* row = ui::row(
        {ui::expanded(first),
         cell(ui::text(DeskFormat::price(older),
                       DeskText::label(p).weight(500).color(p.textSecondary))),
         cell(ui::text(DeskFormat::price(latest), DeskText::label(p).weight(600).color(p.text))),
         cell(ui::text(deskPct1(move),
                       DeskText::label(p).weight(600).color(tone.value_or(p.textSecondary))))});
    return ui::box(ui::padding(row, Insets::symmetric(12, 0)), BoxStyle{.minHeight = 38});
  };
  // The zero gap in the first cell fills the label column, so "Older", "Latest" and "Move" start
  // at the same place as the values below them.
  Gtk::Widget* head = ui::box(
      ui::padding(ui::row({ui::expanded(ui::gap(0)), cell(ui::text("Older", DeskText::overline(p))),
                           cell(ui::text("Latest", DeskText::overline(p))),
                           cell(ui::text("Move", DeskText::overline(p)))}),
                  Insets::symmetric(12, 0)),
      BoxStyle{.minHeight = 30});
  return ui::box(
      ui::column({head, ui::divider({.color = hairline}),
                  line("High", row.highSeq(), row.highOld(), row.highNew(), row.highMovePct()),
                  ui::divider({.color = hairline}),
                  line("Low", row.lowSeq(), row.lowOld(), row.lowNew(), row.lowMovePct())}),
      BoxStyle{.radius = Corners(8), .border = Border{1, p.border}});
}

// Builds the explanation for the selected table row: a callout with the class and, when there are
// swings, their wording and the table of pivots.
Gtk::Widget* trendDeskWhy(const TrendRow& row) {
  std::optional<std::string> body;
  if (row.hasSwings()) {
    // Both labels are joined and lower-cased, then the first letter is raised again. Labels of
    // "Higher High" and "Higher Low" would read "Higher high, higher low". Without swings the body
    // stays unset and the callout shows just the title.
    body = class_scan::lowerCase(tc::seqLabel(row.highSeq()) + ", " + tc::seqLabel(row.lowSeq()));
    if (!body->empty()) (*body)[0] = static_cast<char>(std::toupper((*body)[0]));
  }
  std::vector<Gtk::Widget*> parts{DeskScanCallout{.title = tc::trendWord(row.trend()),
                                                  .body = body,
                                                  .icon = classIcon(row.trend()),
                                                  .color = tc::trendColor(row.trend())}
                                      .build()};
  if (row.hasSwings()) parts.push_back(deskSwings(row));
  return DeskScanWhy{.children = parts}.build();
}

}  // namespace

namespace trend_continuation {

void showTrendDetailSheet(ui::BuildContext& ctx, const TrendRow& row) {
  // The sheet's builders can run after this function has returned, so they hold copies of the
  // context and the row instead of the caller's references.
  ui::BuildContext bc = ctx;
  // The header has a builder of its own, apart from the body, so the symbol and price stay visible
  // while the body scrolls. The barrier's alpha of 0x8C is 140 of 255, which dims the page behind
  // by about 55%.
  ctx.overlay().showSheet(
      [bc, row](ui::ModalRef) mutable -> Gtk::Widget* { return trendSheet(bc, row); },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = Color::argb(0x8C000000),
       .drag = SheetDrag{.initial = 0.78, .min = 0.5, .max = 0.95},
       .header = [row](ui::ModalRef) -> Gtk::Widget* { return trendSheetHeader(row); },
       .followTheme = true});
}

}  // namespace trend_continuation

// Returns false until one of the build methods has stored the container. True means that a refresh
// was started, not that it has finished or succeeded.
bool TrendContinuationPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(trendProvider).refresh();
  return true;
}

Gtk::Widget* TrendContinuationPage::buildPhone(ui::BuildContext& ctx) {
  // The member serves refresh(); the local copy lets the callback at the end capture the container
  // without capturing the page.
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // The button is made with an empty handler and connected afterwards, because the handler needs
  // the button itself as the widget to open the sheet from.
  auto* info = ui::tap(ui::icon("info", 20, AppColors::textPrimary()), {},
                       {.tooltip = "About this scanner", .name = "trend-about"});
  info->signal_clicked().connect(
      [info] { showPremiumDisclaimerBottomSheet(info, kTrendContinuationAboutText, false); });
  Gtk::Widget* bar = customAppBar({.title = "Trend Continuation",
                                   .subtitle = "Filter stocks by their trend direction",
                                   .actions = {info}});
  // This upper part watches the whole state, so it is rebuilt on every change, scan progress
  // included. It captures the page for directionLooks_, so the page has to outlive these widgets.
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const TrendState& s = c.watch(trendProvider);
    TrendNotifier* n = &c.notifier(trendProvider);
    // The placeholders appear only while there is nothing to show. When a result is already there,
    // a reload keeps it on screen.
    if (s.isLoadingDiscovery && !s.result) {
      return ui::column({strong_trend::trendShimmer(150, 16), ui::gap(12),
                         strong_trend::trendShimmer(34, 10), ui::gap(12),
                         strong_trend::trendShimmer(44, 12), ui::gap(12),
                         trendListSkeleton(5, 108, 10)});
    }
    // With no result, an error here means that the first load failed, so the retry runs
    // loadAndScan and not just a scan.
    if (s.discoveryError && !s.result) {
      return trendErrorCard(*s.discoveryError, [n] { n->loadAndScan(); });
    }
    // The rows are fetched here for their number alone; the list region below draws the cards from
    // its own view of the state.
    const std::vector<TrendRow> rows =
        s.result ? s.result->listFor(s.active) : std::vector<TrendRow>{};
    ui::Children parts{
        marketPulse(s),     ui::gap(12), directionSwitch(s, n, directionLooks_), ui::gap(12),
        filterBar(c, s, n), ui::gap(14), countHeader(c, s, rows.size(), n),      ui::gap(12)};
    return ui::column(parts);
  });
  using range_scan::ListMode;
  using List = range_scan::ListView<TrendRow>;
  // The row builder runs later and again after each list change, so it captures a copy of the
  // context rather than the reference.
  ui::BuildContext outer = ctx;
  TrendNotifier* n = &ctx.notifier(trendProvider);
  // The list changes only with what it shows: a rescan that brings the same rows keeps the cards.
  Gtk::Widget* list = range_scan::listRegion<TrendRow>(
      ctx, [](ui::BuildContext& c) { return range_scan::activeListViewOf(c.watch(trendProvider)); },
      {.error = [n](const std::string& e) { return trendErrorCard(e, [n] { n->scan(); }); },
       .skeleton = [] { return trendListSkeleton(5, 108, 10); },
       .empty = [](const std::string& key) { return emptyPrompt(key); },
       .rows =
           [outer](const List& v) mutable {
             ui::Children cards;
             for (const TrendRow& row : v.rows) cards.push_back(stockRow(outer, row));
             return ui::column(cards, {.spacing = 10});
           },
       .onRetry = [n] { n->scan(); }});
  // The list is placed under the consumer, not inside it. Otherwise each state change would
  // rebuild the cards along with the filters.
  body = ui::column({body, list});
  // The frame's done callback is handed to the notifier, which can then report the end of the
  // refresh back to the frame.
  return trendPhoneFrame(bar, body, [pc](std::function<void()> done) {
    pc->notifier(trendProvider).refresh(std::move(done));
  });
}

// Returns the sections of the desktop filter pane in display order: class, sector, swing size,
// lookback and trading day. It reads the state with watch, so the pane follows each change of the
// query.
ui::Children TrendContinuationPage::deskFilters(ui::BuildContext& c) {
  const TrendState& s = c.watch(trendProvider);
  TrendNotifier* n = &c.notifier(trendProvider);
  const DeskPalette& p = DeskPalette::of();
  // The skeleton shows until discovery has either arrived or failed. After a failure the pane
  // still appears, so the filters that don't depend on discovery remain usable.
  if (!s.discovery && !s.discoveryError) return {deskScanFilterSkeleton()};
  // Before the first result the counts pointer is null. Otherwise it points into the current state
  // instead of copying the counts.
  ui::Children out{
      TrendClassSection{.classes = tc::kTrendClasses,
                        .active = s.active,
                        .counts = s.result ? &s.result->counts : nullptr,
                        .labelOf = tc::trendWord,
                        .iconOf = classIcon,
                        .toneOf = [&p](const std::string& t) { return classTone(p, t); },
                        .onSelect = [n](const std::string& t) { n->setActiveClass(t); }}
          .build()};
  // The sector choices come from discovery, so this section is left out when discovery is missing.
  if (s.discovery) {
    out.push_back(trendSectorSection(*s.discovery, s.query.sector,
                                     [n](std::optional<std::string> v) { n->setSector(v); }));
  }
  const std::vector<std::int64_t> sizes{8, 12, 20, 30};
  // The segmented control is given a value from its own list. A query size of 12 selects 12, while
  // one outside the list, such as 15, selects 8; the query itself isn't touched here.
  const std::int64_t size =
      std::find(sizes.begin(), sizes.end(), s.query.minSwingPct) != sizes.end()
          ? s.query.minSwingPct
          : 8;
  out.push_back(
      DeskPaneSection{.title = "Swing size",
                      .child = DeskSegmented<std::int64_t>{
                          .values = sizes,
                          .selected = size,
                          .labelOf = [](const std::int64_t& v) { return std::to_string(v) + "%"; },
                          .onChanged = [n](const std::int64_t& v) { n->setMinSwingPct(v); }}
                                   .build()}
          .build());
  // Works like the swing size: 180 and 270 are kept, and any other window selects the 365 segment.
  const std::int64_t lookback =
      s.query.lookbackDays == 180 || s.query.lookbackDays == 270 ? s.query.lookbackDays : 365;
  out.push_back(
      DeskPaneSection{.title = "Lookback",
                      .child = DeskSegmented<std::int64_t>{
                          .values = {180, 270, 365},
                          .selected = lookback,
                          .labelOf =
                              [](const std::int64_t& v) {
                                return std::string(v == 180 ? "6M" : v == 270 ? "9M" : "1Y");
                              },
                          .onChanged = [n](const std::int64_t& v) { n->setLookbackDays(v); }}
                                   .build()}
          .build());
  out.push_back(
      DeskPaneSection{.title = "Trading day", .child = dayChoice(c, s, n).deskPicker()}.build());
  return out;
}

// Fills the frame's live fields and hands them over. The parts that depend on the state are
// callbacks which watch the provider themselves, so the frame can rebuild the filters, the
// freshness label and the results separately.
Gtk::Widget* TrendContinuationPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  DeskScannerFrame<TrendRow>::LiveFields live;
  live.fixed.title = "Trend Continuation";
  live.fixed.icon = "trending-up";
  live.fixed.onRefresh = [pc] { pc->notifier(trendProvider).refresh(); };
  live.freshness = [](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const TrendState& s = c.watch(trendProvider);
    if (!s.result) return std::nullopt;
    // Picks the best known time in order: the result's trading day, then the day asked for, then
    // the moment the result was generated. Without a result there is no label at all.
    std::optional<DeskTime> asOf = s.result->date;
    if (!asOf && s.query.date) asOf = DeskTime(*s.query.date);
    if (!asOf) asOf = s.result->generatedAt;
    return DeskScanFreshness{.live = false, .asOf = asOf};
  };
  live.filters = [this](ui::BuildContext& c) { return deskFilters(c); };
  live.onReset = [](ui::BuildContext& c) -> std::function<void()> {
    const TrendState& s = c.watch(trendProvider);
    // An empty function means that there is no reset to offer until discovery has loaded.
    if (!s.discovery) return {};
    TrendNotifier* n = &c.notifier(trendProvider);
    return [n] { n->resetFilters(); };
  };
  live.results = [](ui::BuildContext& c) {
    const TrendState& s = c.watch(trendProvider);
    TrendNotifier* n = &c.notifier(trendProvider);
    const DeskPalette& p = DeskPalette::of();
    // A discovery error counts as a failure only when there is no result; with one on hand, the
    // table stays and the error is not shown in its place.
    const bool discoveryFailed = s.discoveryError && !s.result;
    DeskScanResults<TrendRow> r;
    // With a scan error, a result is the last one of this query: its rescan failed.
    if (!discoveryFailed && s.result) r.rows = s.result->listFor(s.active);
    // Loading covers the two waits without a result: discovery, and a first scan that has not
    // reported an error. Refreshing on the next line needs a result, so the two flags are never
    // set together.
    r.loading = (s.isLoadingDiscovery && !s.result) || (s.isScanning && !s.result && !s.scanError);
    r.refreshing = s.isScanning && s.result.has_value();
    // Each failure carries its own retry: a failed discovery reloads everything, a failed scan
    // just scans again.
    r.showFailure(
        discoveryFailed ? s.discoveryError : std::nullopt, [n] { n->loadAndScan(); }, s.scanError,
        [n] { n->scan(); });
    r.asOf = s.lastUpdated;
    // This is the class's total, which can exceed the number of rows the result lists. The title
    // and the footnote below both rely on the difference.
    const std::int64_t classCount = s.result ? s.result->countFor(s.active) : 0;
    const std::string active = s.active;
    // The label uses the larger of the two numbers: with 50 rows listed and a class total of 120
    // it says 120. The class and total are captured by value because the frame calls this after
    // the builder has returned.
    r.countLabel = [active, classCount](std::size_t count) {
      return tc::deskTitle(active,
                           std::max<std::int64_t>(static_cast<std::int64_t>(count), classCount));
    };
    r.subtitle = std::to_string(s.query.minSwingPct) + "% swings";
    // The values are the same sort keys the phone's sort chip uses, so a sort chosen in one layout
    // is recognised in the other.
    addDeskSortActions(r.actions,
                       {{.value = "change", .label = "Change"},
                        {.value = "ltp", .label = "LTP"},
                        {.value = "highMove", .label = "Peak move"},
                        {.value = "lowMove", .label = "Valley move"}},
                       s.query, n);
    // Tells the user that the rows belong to another day than the one picked, and names that day.
    if (s.result && s.result->didFallBack()) {
      r.banner =
          DeskScanNotice{.icon = "calendar-x",
                         .color = p.info,
                         .text = "No trading that day. Showing " + DeskFormat::day(s.result->date)}
              .build();
    }
    // Appears only when the list is shorter than the class: 50 rows of 120 give "First 50 of 120",
    // while a complete or empty list gives no footnote.
    if (r.rows && !r.rows->empty() && static_cast<std::int64_t>(r.rows->size()) < classCount) {
      r.footnote = "First " + std::to_string(r.rows->size()) + " of " + std::to_string(classCount);
    }
    r.columnsFor = [](double width) { return trendDeskColumns(width); };
    r.symbolOf = [](const TrendRow& row) { return row.symbol(); };
    // The key changes with the class, the sort or the sort direction, so each combination counts
    // as a different table. The swing size, window, sector and day are not part of it.
    r.tableKey = "trend-" + s.active + "-" + s.query.sort + "-" + s.query.direction;
    r.detailTitle = "Swings";
    r.detail = [](ui::BuildContext&, const TrendRow& row) { return trendDeskWhy(row); };
    r.rowHeight = 44;
    return r;
  };
  // The callbacks are moved into the frame, so live must not be used after this line.
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
