/*
 * Builds the strong-trend scanner's phone page and desktop page, with the detail sheet a phone
 * card opens and the run dialog the desktop table opens. Both pages watch strongTrendProvider and
 * pass the user's filter, class and sort choices to its notifier; the changed state then redraws
 * the regions that watch it. The page object itself keeps little: the provider container, the
 * desktop frame, and the memories that let pills animate across redraws. The container is stored
 * by buildPhone or buildDesktop, so one of them has to run before refresh can do anything.
 */
#include "app/features/trend_scanners/pages/strong_trend_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <tuple>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/utils/scanner_kit_text.h"
#include "app/core/utils/sheet_extent.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/class_scans/widgets/class_scan_desk_results.h"
#include "app/features/class_scans/widgets/scan_list_region.h"
#include "app/features/class_scans/widgets/trend_scanner_kit.h"
#include "app/features/desk_scanners/widgets/desk_scan_rank_bars.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/scanner_views/widgets/scanner_effects.h"
#include "app/features/trend_scanners/notifiers/trend_scanner_notifiers.h"
#include "app/features/trend_scanners/widgets/swing_run_charts.h"

namespace veltaro {

namespace st = strong_trend;
using st::StrongRow;
using st::StrongTrendNotifier;
using st::strongTrendProvider;
using st::StrongTrendState;

// The text behind the phone page's info button. Adjacent literals join without a separator, so a
// piece that ends in mid-sentence needs its own trailing space.
const char* const kStrongTrendAboutText =
    "Strong Trend finds stocks whose direction is well established \u2014 not a single jump, but "
    "a run.\n\n"
    "\u2022 Strong up \u2014 several higher peaks AND several higher valleys in a row. Buyers keep "
    "stepping in.\n"
    "\u2022 Strong down \u2014 several lower peaks AND several lower valleys in a row. Sellers "
    "keep "
    "taking over.\n\n"
    "Both the peaks and the valleys must agree \u2014 a stock with rising peaks but flat valleys "
    "does not count. That double requirement is what filters out weak, uncertain moves.\n\n"
    "Tap any stock to see its run drawn on the chart. These are hints, not signals \u2014 always "
    "confirm before acting.";

namespace {

// Pairs of the sort key stored in the query and the label shown for it. The sort menu reports a
// choice as an index into this list, so menu items have to be built in the same order.
const std::vector<std::pair<std::string, std::string>> kPhoneSorts{{"change", "Change %"},
                                                                   {"swings", "Run length"},
                                                                   {"highMove", "Peak move"},
                                                                   {"lowMove", "Low move"},
                                                                   {"ltp", "Price"}};

// Any key other than the two strong classes gets the neutral "minus" icon.
std::string classIcon(const std::string& trend) {
  if (trend == "strongUptrend") return "trending-up";
  if (trend == "strongDowntrend") return "trending-down";
  return "minus";
}

// "#,##0.##", "—" when missing.
std::string plainPrice(std::optional<double> v) {
  return v ? class_scan::groupedNumber(*v, 2) : std::string("\u2014");
}

// The pill rows and option lists use an empty string for "All" or "Any", while the query uses
// none; this converts between them. The proximity filter goes through it too.
std::optional<std::string> sectorOrNone(const std::string& v) {
  return v.empty() ? std::nullopt : std::optional<std::string>(v);
}

// --- Phone: card -----------------------------------------------------------------------------

Gtk::Widget* trendChip(const std::string& trend) {
  // One tone serves the whole chip: full strength for the arrow and the words, 14 % opacity for
  // the pill behind them.
  const Color c = st::strongColor(trend);
  const bool up = trend == "strongUptrend";
  return ui::pill(
      ui::row({ui::text(up ? "\u25b2" : "\u25bc", AppTextStyle().text9().color(c)), ui::gap(4),
               ui::text(up ? "STRONG UPTREND" : "STRONG DOWNTREND",
                        AppTextStyle().text10().bold().letterSpacing(0.4).color(c))}),
      {.color = c.withOpacityFactor(0.14), .padding = Insets::symmetric(8, 3)});
}

Gtk::Widget* statCell(const std::string& label, const std::string& value) {
  return ui::column(
      {ui::text(trendUpper(label), AppTextStyle().text9().letterSpacing(0.5).textTertiary()),
       ui::gap(3), ui::text(value, AppTextStyle().text14().bold().monospace().textPrimary())});
}

// Draws one segment for each count from runSegments, sharing the width equally. The boxes have no
// child, so the minimum height of 5 is what makes them visible; a count of 0 gives an empty row.
Gtk::Widget* runBar(const StrongRow& row, Color color) {
  ui::Children parts;
  for (int i = 0; i < st::runSegments(row); ++i) {
    parts.push_back(ui::expanded(
        ui::box(nullptr, BoxStyle{.color = color, .radius = Corners(3), .minHeight = 5})));
  }
  return ui::row(parts, {.spacing = 4});
}

// Builds one phone card. The enter flag goes to the run preview and decides whether the card gets
// its staggered entry, with index setting its place in the stagger, so a card already seen can be
// rebuilt without entering again.
Gtk::Widget* strongCard(ui::BuildContext& ctx, const StrongRow& row,
                        const std::optional<std::string>& proximity, std::size_t index,
                        bool enter) {
  const Color color = st::strongColor(row.trend());
  const bool up = row.isUp();
  ui::Children head{
      ui::text(row.symbol(), AppTextStyle().text18().bold().textPrimary(), {.maxLines = 1})};
  // Company and sector lines are added only when the row has them, so a missing one leaves no
  // blank line under the symbol.
  if (!row.companyName().empty()) {
    head.push_back(
        ui::text(row.companyName(), AppTextStyle().text12().textSecondary(), {.maxLines = 1}));
  }
  if (!row.sector().empty()) {
    head.push_back(ui::text(trendUpper(row.sector()),
                            AppTextStyle().text10().bold().letterSpacing(0.5).color(kAmberTone),
                            {.maxLines = 1}));
  }
  ui::Children right{trendChip(row.trend())};
  // The caption is optional: without one, neither the pin line nor the gap above it is added, and
  // the trend chip stands alone.
  if (const auto caption = st::proximityCaption(row, proximity)) {
    right.push_back(ui::gap(6));
    right.push_back(
        ui::row({ui::icon("map-pin", 12, kAmberTone), ui::gap(3),
                 ui::text(*caption, AppTextStyle().text11().medium().color(kAmberTone))}));
  }
  // The labels for the last high and low follow the row's direction: HH and HL for a rising run,
  // LH and LL otherwise. A missing price shows as a dash through plainPrice.
  Gtk::Widget* body = ui::column(
      {ui::row({ui::expanded(ui::column(head)), ui::column(right, {.cross = ui::CrossAxis::end})},
               {.cross = ui::CrossAxis::start}),
       ui::gap(12), st::runPreview(row, color, -1, 116, enter), ui::gap(12),
       ui::row({ui::expanded(statCell(up ? "Last HH" : "Last LH", plainPrice(row.lastHighPrice()))),
                ui::expanded(statCell(up ? "Last HL" : "Last LL", plainPrice(row.lastLowPrice()))),
                ui::expanded(statCell("Price", plainPrice(row.ltp())))}),
       ui::gap(12), runBar(row, color), ui::gap(8),
       ui::text(st::runSummary(row), AppTextStyle().text11().monospace().textTertiary())});
  // The tap handler runs long after this function has returned, so it holds copies of the context
  // and the row instead of the references passed in. It is mutable because showStrongDetailSheet
  // takes the context by non-const reference.
  ui::BuildContext bc = ctx;
  Gtk::Widget* card =
      ui::card(body, {.radius = 18,
                      .color = AppColors::card(),
                      .padding = Insets::all(16),
                      .border = Border{1, AppColors::border()},
                      .onTap = [bc, row]() mutable { st::showStrongDetailSheet(bc, row); }});
  card->set_name("strong-card-" + row.symbol());
  pressScaleMotion(card, card, 0.985);
  // The stagger wraps the finished card, so the name and the press effect stay on the card itself
  // in both cases.
  return enter ? staggeredEntry(card, index) : card;
}

// --- Phone: sheet ----------------------------------------------------------------------------

Gtk::Widget* gridCell(const std::string& label, const std::string& value, Color color) {
  // The widget's name is made from the label as passed, before upper-casing: "Higher Highs" gives
  // "strong-cell-Higher Highs". Rewording a label therefore renames its cell.
  return ui::named(
      ui::box(
          ui::column({ui::text(trendUpper(label),
                               AppTextStyle().text9().letterSpacing(0.5).textTertiary()),
                      ui::gap(4),
                      ui::text(value, AppTextStyle().text20().bold().monospace().color(color))}),
          BoxStyle{.color = AppColors::card(),
                   .radius = Corners(14),
                   .padding = Insets::all(14),
                   .border = Border{1, AppColors::border()}}),
      "strong-cell-" + label);
}

// Lists the swings in the order swingSequence gives them, one line each with the label on the left
// and the date and price on the right. A row without swings gets a sentence in the same box.
Gtk::Widget* swingList(const StrongRow& row) {
  const auto sequence = row.swingSequence();
  const BoxStyle style{
      .color = AppColors::card(), .radius = Corners(14), .border = Border{1, AppColors::border()}};
  if (sequence.empty()) {
    return ui::box(ui::padding(ui::text("No swing pivots reported for this stock.",
                                        AppTextStyle().text13().textSecondary()),
                               Insets::all(16)),
                   style);
  }
  ui::Children lines;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const st::SwingLabel& s = sequence[i];
    // Dividers go between lines, not around them: the first line has none above it, so five swings
    // get four dividers.
    if (i > 0) {
      lines.push_back(ui::divider(
          {.color = AppColors::border().withOpacityFactor(0.6), .indent = 14, .endIndent = 14}));
    }
    // The label has a fixed width of 36, so its column does not shift with the text; the spacer
    // pushes the date and price to the right edge.
    lines.push_back(ui::padding(
        ui::row({ui::sized(
                     ui::text(s.label, AppTextStyle().text13().bold().monospace().color(s.color())),
                     36, -1),
                 ui::spacer(),
                 ui::text(class_scan::monthDay(s.date) + " \u00b7 " + class_scan::fixed(s.price, 1),
                          AppTextStyle().text12().monospace().textSecondary())}),
        Insets::symmetric(14, 10)));
  }
  return ui::box(ui::column(lines), style);
}

// Builds the phone detail sheet from top to bottom: a header with the close button and trend chip,
// the labelled chart and its legend, the grid of six figures, the swing list, and the button that
// opens the stock.
Gtk::Widget* strongSheet(ui::BuildContext& ctx, const StrongRow& row, ui::ModalRef modal) {
  std::string sub;
  for (const std::string& part : {row.companyName(), row.sector()}) {
    if (part.empty()) continue;
    // The dot goes in only when something stands before it, so a row with a sector but no company
    // shows the sector alone, without a leading separator.
    if (!sub.empty()) sub += " \u00b7 ";
    sub += part;
  }
  // The modal handle is captured by value, since the button is pressed after this builder has
  // returned.
  auto* close =
      ui::tap(ui::icon("x", 18, AppColors::textPrimary()), [modal]() mutable { modal.close(); },
              {.tooltip = "Close", .name = "strong-sheet-close"});
  ui::Children title{
      ui::text(row.symbol(), AppTextStyle().text20().bold().textPrimary(), {.maxLines = 1})};
  if (!sub.empty()) {
    title.push_back(ui::text(sub, AppTextStyle().text12().textSecondary(), {.maxLines = 2}));
  }
  Gtk::Widget* header = ui::padding(
      ui::row({ui::box(ui::sized(ui::center(close), 38, 38),
                       BoxStyle{.color = AppColors::card(),
                                .radius = Corners(11),
                                .border = Border{1, AppColors::border()}}),
               ui::gap(12), ui::expanded(ui::column(title)), ui::gap(8), trendChip(row.trend())}),
      Insets::symmetric(16, 12));
  // A run holds one swing more than its run length, the same + 1 the desktop table adds in its HH
  // and HL columns. Lengths of 3 and 2 therefore give 4 + 3 = 7 swings.
  const std::int64_t strength = row.highRunLength() + row.lowRunLength() + 2;
  // Two cells of one width, whatever their values' widths.
  auto cells = [](Gtk::Widget* a, Gtk::Widget* b) {
    Gtk::Widget* row = ui::row({ui::expanded(a), ui::expanded(b)}, {.spacing = 12});
    // Expanding children share only the room left over after their natural widths, so a long value
    // would still get a wider cell. Homogeneous sizing evens them out, and the cast is needed
    // because ui::row returns a plain widget.
    if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
    return row;
  };
  // The four counts are shown whatever the row's class, rising ones in the gain colour and falling
  // ones in the loss colour, so swings against the run can be seen too.
  Gtk::Widget* grid = ui::column(
      {cells(gridCell("Higher Highs", std::to_string(row.risingHighs()), AppColors::gain()),
             gridCell("Higher Lows", std::to_string(row.risingLows()), AppColors::gain())),
       cells(gridCell("Lower Lows", std::to_string(row.fallingLows()), AppColors::loss()),
             gridCell("Lower Highs", std::to_string(row.fallingHighs()), AppColors::loss())),
       cells(gridCell("Last Price", plainPrice(row.ltp()), AppColors::textPrimary()),
             gridCell("Strength", std::to_string(strength) + " swings", AppColors::textPrimary()))},
      {.spacing = 12});
  const std::string symbol = row.symbol();
  Gtk::Widget* content = ui::padding(
      ui::column({st::labeledRunChart(ctx, row), ui::gap(10), st::runChartLegend(), ui::gap(16),
                  grid, ui::gap(20), trendGroupLabel("Detected Swing Sequence"), ui::gap(10),
                  swingList(row), ui::gap(20), openStockButton(symbol, "strong-open-stock")}),
      Insets::all(16));
  return ui::column({header, ui::divider({.color = AppColors::border()}), content});
}

// --- Phone: page parts -----------------------------------------------------------------------

Gtk::Widget* directionPill(const std::string& trend, std::int64_t count, bool selected,
                           StrongTrendNotifier* n, ChoiceLooks& looks) {
  // The class tone is used only while the pill is selected: for the text, the badge, the border
  // and a 14 % fill. Unselected pills use neutral colours, and their border is thinner.
  const Color c = st::strongColor(trend);
  const Color fg = selected ? c : AppColors::textSecondary();
  Gtk::Widget* badge =
      ui::pill(std::to_string(count),
               AppTextStyle().text11().semiBold().color(selected ? c : AppColors::textTertiary()),
               {.color = selected ? c.withOpacityFactor(0.2) : AppColors::card(),
                .padding = Insets::symmetric(7, 2)});
  Gtk::Widget* content = ui::row(
      {ui::icon(classIcon(trend), 16, fg), ui::gap(6),
       ui::text(
           st::classLabel(trend),
           (selected ? AppTextStyle().text13().semiBold() : AppTextStyle().text13()).color(fg)),
       ui::gap(6), badge},
      {.main = ui::MainAxis::center});
  // A change of selection cross-fades the pill's two looks over 180 ms.
  return choiceLook(
      ui::tap(ui::box(ui::padding(content, Insets::symmetric(10, 10)),
                      BoxStyle{.color = selected ? c.withOpacityFactor(0.14) : AppColors::surface(),
                               .radius = Corners(12),
                               .border = selected ? Border{1.4, c.withOpacityFactor(0.55)}
                                                  : Border{1, AppColors::border()}}),
              [n, trend] { n->setActiveClass(trend); }, {.name = "strong-direction-" + trend}),
      selected, trend, looks, 180, "strong-direction-look-" + trend);
}

// Builds the button with an empty tap handler and connects the real one afterwards, because the
// menu has to be anchored to the button and so needs its pointer.
Gtk::Widget* sortButton(ui::BuildContext& c, const std::string& current, StrongTrendNotifier* n) {
  auto* button = ui::tap(
      ui::box(ui::padding(
                  ui::row({ui::icon("arrow-up-down", 14, AppColors::textSecondary()), ui::gap(6),
                           ui::text(st::strongSortLabel(current),
                                    AppTextStyle().text12().semiBold().textPrimary()),
                           ui::gap(4), ui::icon("chevron-down", 14, AppColors::textSecondary())}),
                  Insets::symmetric(12, 7)),
              BoxStyle{.color = AppColors::surface(),
                       .radius = Corners(20),
                       .border = Border{1, AppColors::border()}}),
      {}, {.name = "strong-sort"});
  // The overlay's address is captured rather than the context, which is only a reference to the
  // caller's object. The overlay therefore has to outlive the button.
  ui::OverlayLayer* overlay = &c.overlay();
  button->signal_clicked().connect([button, overlay, current, n] {
    std::vector<ui::MenuItem> items;
    for (const auto& [key, label] : kPhoneSorts) {
      // The tick and the brand colour mark the sort that was current when the button was built;
      // the region around it builds a new button when the sort changes.
      items.push_back({.label = label,
                       .icon = key == current ? "check" : "",
                       .color = key == current ? std::optional<Color>(kBrandGreen) : std::nullopt});
    }
    overlay->showMenu(button, items, [n](std::optional<std::size_t> i) {
      // No index means nothing was chosen, and the sort stays as it is. The bound check guards the
      // lookup in kPhoneSorts.
      if (i && *i < kPhoneSorts.size()) n->setSort(kPhoneSorts[*i].first);
    });
  });
  return button;
}

// Explains an empty list by its likeliest cause. Without a proximity filter it suggests looser run
// settings; with one it names the filter and offers a button that clears it.
Gtk::Widget* emptyPrompt(const std::string& active, const std::optional<std::string>& proximity,
                         StrongTrendNotifier* n) {
  ui::Children parts;
  if (!proximity) {
    parts = {ui::icon(classIcon(active), 32, AppColors::textTertiary()), ui::gap(10),
             ui::text("No " + class_scan::lowerCase(st::classLabel(active)) + " stocks right now",
                      AppTextStyle().text15().semiBold().textPrimary(),
                      {.align = ui::TextAlign::center}),
             ui::gap(6),
             ui::text("Strong trends are rare by design. Try a shorter run length or a wider "
                      "window.",
                      AppTextStyle().text13().textSecondary(), {.align = ui::TextAlign::center})};
  } else {
    parts = {
        ui::icon("map-pin", 32, AppColors::textTertiary()),
        ui::gap(10),
        ui::text("Nothing " + class_scan::lowerCase(st::proximityLabel(*proximity)) + " right now",
                 AppTextStyle().text15().semiBold().textPrimary(),
                 {.align = ui::TextAlign::center}),
        ui::gap(6),
        ui::text("No stock is sitting that close to its last swing level. Clear the "
                 "proximity filter to see the full list.",
                 AppTextStyle().text13().textSecondary(), {.align = ui::TextAlign::center}),
        ui::gap(12),
        ui::align(outlinedAccentButton("Clear proximity", [n] { n->setProximity(std::nullopt); }),
                  ui::Alignment::center)};
  }
  return ui::card(ui::column(parts, {.cross = ui::CrossAxis::center}),
                  {.radius = 18,
                   .color = AppColors::card(),
                   .padding = Insets::all(24),
                   .border = Border{1, AppColors::border()}});
}

// --- Desktop ---------------------------------------------------------------------------------

Color deskClassTone(const DeskPalette& p, const std::string& trend) {
  // Fits the class colour, which the phone page uses as it is, to the desktop palette.
  return deskToneC(p, st::strongColor(trend));
}

// Zero takes the neutral colour, and so does a value that is not a number, since both comparisons
// are then false.
Color moveTone(const DeskPalette& p, double v) {
  if (v > 0) return p.gain;
  if (v < 0) return p.loss;
  return p.textSecondary;
}

// Turns the column keys that fit the width into table columns. isUp comes from the class being
// shown, not from single rows, so one heading such as HH or LH holds for the whole column. The
// type is written as veltaro::DeskColumn to keep it apart from strong_trend's enum of the same
// name.
std::vector<veltaro::DeskColumn<StrongRow>> strongColumns(
    const std::optional<std::string>& proximity, bool isUp, double width) {
  using Cols = DeskScanCols<StrongRow>;
  using K = st::DeskColumn;
  std::vector<veltaro::DeskColumn<StrongRow>> out;
  // The switch has no default, so a key added to the enum gets no column until it has a case here.
  for (K k : st::deskColumnsFor(proximity.has_value(), width)) {
    switch (k) {
      case K::stock:
        // The text beside the symbol is the company name, with the sector in its place when the
        // row has no company.
        out.push_back(Cols::stock(
            [](const StrongRow& r) {
              return r.companyName().empty() ? r.sector() : r.companyName();
            },
            [](const StrongRow& r) { return r.symbol(); }));
        break;
      case K::ltp:
        out.push_back(Cols::ltp([](const StrongRow& r) { return r.ltp(); }, "LTP", 92));
        break;
      case K::change:
        out.push_back(Cols::change([](const StrongRow& r) { return r.changePct(); }, 92));
        break;
      case K::run:
        // The preview is 88 wide in a column of 108. It is built with the entry flag off, so
        // redrawing the table does not replay it, and the palette is fetched as the cell is built
        // rather than captured with the column.
        out.push_back(
            {.label = "Run",
             .width = 108,
             .cell = [](const StrongRow& r) -> Gtk::Widget* {
               return ui::align(
                   st::runPreview(r, deskClassTone(DeskPalette::of(), r.trend()), 88, 24, false),
                   ui::Alignment::centerLeft);
             },
             .tooltip = "Highs (solid) and lows (faded), oldest first"});
        break;
      case K::highs:
        // Shows the number of swings, one more than the run length: a length of 3 is shown as 4.
        // The count is cast because the number column works on doubles, then printed with no
        // decimals.
        out.push_back(Cols::number(
            [](double v) { return class_scan::fixed(v, 0); }, isUp ? "HH" : "LH",
            [](const StrongRow& r) { return static_cast<double>(r.highRunLength() + 1); }, 56, {},
            false, isUp ? "Higher highs in a row" : "Lower highs in a row"));
        break;
      case K::lows:
        out.push_back(Cols::number(
            [](double v) { return class_scan::fixed(v, 0); }, isUp ? "HL" : "LL",
            [](const StrongRow& r) { return static_cast<double>(r.lowRunLength() + 1); }, 56, {},
            false, isUp ? "Higher lows in a row" : "Lower lows in a row"));
        break;
      case K::proximity:
        // The heading dereferences proximity, so this key must come only when a filter is set;
        // deskColumnsFor is told whether one is through its first argument.
        out.push_back(Cols::number(
            [](double v) { return deskPlainPctC(v); }, "To " + st::proximityTag(*proximity),
            [proximity](const StrongRow& r) -> std::optional<double> {
              // A row without a distance returns none rather than 0, which would read as sitting
              // exactly on the level. The sign is dropped, so -1.2 and 1.2 both show as 1.2.
              const auto d = st::proximityDistance(r, proximity);
              if (!d) return std::nullopt;
              return std::fabs(*d);
            },
            84, [](const StrongRow&) { return std::optional<Color>(DeskPalette::of().warning); }));
        break;
      case K::highMove:
        // The tone follows the sign of the move itself, not the class, so a rise is shown as a
        // gain in either list.
        out.push_back(Cols::number([](double v) { return deskPct1(v); }, "High move",
                                   [](const StrongRow& r) { return r.highRunMovePct(); }, 94,
                                   [](const StrongRow& r) {
                                     return std::optional<Color>(
                                         moveTone(DeskPalette::of(), r.highRunMovePct()));
                                   }));
        break;
      case K::lowMove:
        out.push_back(Cols::number([](double v) { return deskPct1(v); }, "Low move",
                                   [](const StrongRow& r) { return r.lowRunMovePct(); }, 94,
                                   [](const StrongRow& r) {
                                     return std::optional<Color>(
                                         moveTone(DeskPalette::of(), r.lowRunMovePct()));
                                   }));
        break;
      case K::lastHigh:
        out.push_back(
            Cols::number([](double v) { return deskPriceC(v); }, isUp ? "Last HH" : "Last LH",
                         [](const StrongRow& r) { return r.lastHighPrice(); }, 92, {}, true));
        break;
      case K::lastLow:
        out.push_back(
            Cols::number([](double v) { return deskPriceC(v); }, isUp ? "Last HL" : "Last LL",
                         [](const StrongRow& r) { return r.lastLowPrice(); }, 92, {}, true));
        break;
      case K::gap:
        out.push_back(deskGapC<StrongRow>());
        break;
      case K::sector:
        out.push_back(deskTextColC<StrongRow>(
            "Sector",
            [](const StrongRow& r) {
              // A missing sector shows as a dash, so the name lookup is not run on an empty
              // string.
              return r.sector().empty() ? std::string("-") : deskSectorName(r.sector(), true);
            },
            130));
        break;
    }
  }
  return out;
}

// The inspector's explanation of one row; its labels follow the row's own class.
Gtk::Widget* strongDesktopWhy(const StrongRow& row, const std::optional<std::string>& proximity) {
  const DeskPalette& p = DeskPalette::of();
  const bool up = row.trend() == "strongUptrend";
  // Names the swings of both runs: lengths of 3 and 2 on a rising row give "4 HH · 3 HL", and on a
  // falling row "4 LH · 3 LL".
  const std::string body = std::to_string(row.highRunLength() + 1) +
                           (up ? " HH \u00b7 " : " LH \u00b7 ") +
                           std::to_string(row.lowRunLength() + 1) + (up ? " HL" : " LL");
  // Stays empty for any class but the two strong ones, and the callout then gets no tooltip.
  std::string explainer;
  if (row.trend() == "strongUptrend") {
    explainer =
        "A confirmed run of higher peaks AND higher valleys \u2014 a steady, reliable "
        "climb, not a one-off pop.";
  } else if (row.trend() == "strongDowntrend") {
    explainer =
        "A confirmed run of lower peaks AND lower valleys \u2014 a steady, reliable "
        "slide, not a one-off dip.";
  }
  Gtk::Widget* callout = DeskScanCallout{.title = st::classLabel(row.trend()),
                                         .body = body,
                                         .icon = classIcon(row.trend()),
                                         .color = st::strongColor(row.trend())}
                             .build();
  if (!explainer.empty()) callout = ui::tooltip(callout, plainCopy(explainer));
  std::vector<DeskScanFact> facts{
      {"High move", deskPct1(row.highRunMovePct()), moveTone(p, row.highRunMovePct())},
      {"Low move", deskPct1(row.lowRunMovePct()), moveTone(p, row.lowRunMovePct())},
      {up ? "Last HH" : "Last LH", deskPriceC(row.lastHighPrice()), std::nullopt},
      {up ? "Last HL" : "Last LL", deskPriceC(row.lastLowPrice()), std::nullopt}};
  // The heading dereferences proximity inside this branch, which relies on proximityDistance
  // giving none when no filter is set. With a filter but no distance for this row, the fact is
  // left out.
  if (const auto d = st::proximityDistance(row, proximity)) {
    facts.push_back(
        {"To " + st::proximityTag(*proximity), deskPlainPctC(std::fabs(*d)), p.warning});
  }
  std::vector<Gtk::Widget*> parts{callout, DeskScanFacts{.facts = facts}.build()};
  const auto sequence = row.swingSequence();
  if (!sequence.empty()) {
    std::vector<DeskScanFact> swings;
    // Walks back from the end of the sequence and stops after eight swings: ten swings give
    // indexes 9 down to 2. Testing i before lowering it lets the unsigned index reach 0 without
    // wrapping into the loop body.
    for (std::size_t i = sequence.size(); i-- > 0 && swings.size() < 8;) {
      const st::SwingLabel& s = sequence[i];
      std::string date = "-";
      // A date that parses is shown in the desktop format, one that does not is shown as received,
      // and an empty one becomes a dash.
      if (const auto day = parseIsoDay(s.date)) {
        date = DeskFormat::date(std::chrono::system_clock::time_point(*day));
      } else if (!s.date.empty()) {
        date = s.date;
      }
      // A price that is not finite is shown as a dash instead of being formatted.
      swings.push_back({s.label + "  " + date,
                        std::isfinite(s.price) ? DeskFormat::price(s.price) : std::string("-"),
                        deskToneC(p, s.color())});
    }
    parts.push_back(DeskSubhead{.text = "Swings"}.build());
    parts.push_back(DeskScanFacts{.facts = swings}.build());
  }
  return DeskScanWhy{.children = parts}.build();
}

// Picks the empty table's message and its one action. A proximity filter comes before a sector, so
// with both set the button clears the proximity first; the sector's button can appear once that is
// gone. With neither set there is a message and no button.
DeskEmpty strongDesktopEmpty(const StrongTrendState& s, StrongTrendNotifier* n) {
  if (s.query.proximity) {
    return DeskEmpty{
        .icon = "crosshair",
        .title = "Nothing " + class_scan::lowerCase(st::proximityLabel(*s.query.proximity)),
        .actionLabel = "Any",
        .onAction = [n] { n->setProximity(std::nullopt); }};
  }
  DeskEmpty e{.icon = classIcon(s.active),
              .title = "0 " + class_scan::lowerCase(st::classLabel(s.active)) + " stocks"};
  if (s.query.sector) {
    e.actionLabel = "All sectors";
    e.onAction = [n] { n->setSector(std::nullopt); };
  }
  return e;
}

}  // namespace

namespace strong_trend {

// Opens the sheet at 92 % of the height, draggable between 55 % and 96 %. The content comes from a
// callback that holds its own copies of the context and the row, so it does not depend on the
// caller's references when it runs.
void showStrongDetailSheet(ui::BuildContext& ctx, const StrongRow& row) {
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, row](ui::ModalRef modal) mutable -> Gtk::Widget* { return strongSheet(bc, row, modal); },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = Color::argb(0x8C000000),
       .drag = SheetDrag{.initial = 0.92, .min = 0.55, .max = 0.96},
       .followTheme = true});
}

void showStrongRunDialog(ui::BuildContext& ctx, Gtk::Widget* context, const StrongRow& row) {
  // Only the container's address is kept from the caller's context, and the callback builds a
  // fresh context from it. The container itself has to outlive the dialog.
  ProviderContainer* container = &ctx.container();
  showDeskDialog(
      context,
      [container, row](ui::ModalRef) -> Gtk::Widget* {
        // The dialog outlives the region that opened it (a scan rebuilds the results).
        ui::BuildContext root(container, nullptr, nullptr, nullptr);
        Gtk::Widget* content =
            ui::column({labeledRunChart(root, row), ui::gap(12), runChartLegend()});
        content->set_name("strong-run-dialog");
        return content;
      },
      row.symbol() + "  " + classLabel(row.trend()),
      DeskDialogOptions{.maxWidth = 760, .followTheme = true});
}

}  // namespace strong_trend

// The two memories are made once and shared with the pill rows. Those rows are built anew on each
// redraw of the filter block, so what they need to remember has to live on the page.
StrongTrendPage::StrongTrendPage()
    : sectorPills_(std::make_shared<BIPillRowMemory>()),
      proximityPills_(std::make_shared<BIPillRowMemory>()) {}

StrongTrendPage::~StrongTrendPage() = default;

// Returns false when neither layout has been built yet, as there is no container to find the
// notifier in. True means the refresh was asked for, not that it has finished.
bool StrongTrendPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(strongTrendProvider).refresh();
  return true;
}

// Stacks four parts that follow the state separately: the filter block, the count, the sort button
// and the card list. Keeping them apart lets a new scan change the count and list regions without
// tying them to one large rebuild.
Gtk::Widget* StrongTrendPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  auto* info = ui::tap(ui::icon("info", 20, AppColors::textPrimary()), {},
                       {.tooltip = "About this scanner", .name = "strong-about"});
  // Connected after the button exists, because the sheet is opened from the button's own pointer.
  info->signal_clicked().connect(
      [info] { showPremiumDisclaimerBottomSheet(info, kStrongTrendAboutText, false); });
  Gtk::Widget* bar = customAppBar({.title = "Strong Trend", .actions = {info}});
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const StrongTrendState& s = c.watch(strongTrendProvider);
    StrongTrendNotifier* n = &c.notifier(strongTrendProvider);
    // The skeleton is for a first load only. Once there is a result, a reload keeps the filters on
    // screen and usable.
    if (s.isLoadingDiscovery && !s.result) {
      return ui::column({st::trendShimmer(44, 12), ui::gap(18), st::trendShimmer(38, 12),
                         ui::gap(18), trendListSkeleton(4, 268, 12)});
    }
    // Retrying here loads the discovery list and then scans, since the list is what failed. The
    // card list further down retries with a scan alone.
    if (s.discoveryError && !s.result) {
      return trendErrorCard(*s.discoveryError, [n] { n->loadAndScan(); });
    }
    ui::Children parts{trendGroupLabel("Sector / Sub-Index"), ui::gap(8)};
    // The empty slug comes first and stands for "All", so the row has a choice even before the
    // discovery list has loaded.
    std::vector<std::string> slugs{""};
    if (s.discovery) {
      for (const auto& sec : s.discovery->sectors) slugs.push_back(sec.slug);
    }
    // Points into the watched state instead of copying the list; null means it has not loaded.
    const auto* discovery = s.discovery ? &*s.discovery : nullptr;
    std::string selectedSector = s.query.sector.value_or("");
    // A sector that the list does not hold is shown as "All", so that one pill is always selected.
    // Only the display changes: the query keeps its slug.
    if (std::find(slugs.begin(), slugs.end(), selectedSector) == slugs.end()) selectedSector = "";
    parts.push_back(BIAnimatedPillRow<std::string>{
        .options = slugs,
        .selected = selectedSector,
        .label =
            [discovery](const std::string& slug) {
              if (slug.empty() || discovery == nullptr) return std::string("All");
              // A slug without an entry in the list is shown as it stands.
              const auto* sec = discovery->sectorBySlug(slug);
              return sec ? sec->displayName : slug;
            },
        .onSelected = [n](const std::string& v) { n->setSector(sectorOrNone(v)); },
        .memory = sectorPills_}
                        .build());
    parts.push_back(ui::gap(16));
    parts.push_back(trendGroupLabel("Direction"));
    parts.push_back(ui::gap(8));
    ui::Children pills;
    for (const std::string& trend : st::kStrongClasses) {
      // Counts are 0 until the first result. The looks record belongs to the page and is passed to
      // each new pill, so the cross-fade can start from the look shown before the redraw.
      pills.push_back(ui::expanded(directionPill(trend, s.result ? s.result->countFor(trend) : 0,
                                                 trend == s.active, n, directionLooks_)));
    }
    parts.push_back(ui::row(pills, {.spacing = 10}));
    const auto kinds = s.discovery ? s.discovery->proximityKinds() : std::vector<std::string>{};
    // Without a discovery list, or with one that names no proximity kinds, the whole section is
    // left out, heading included.
    if (!kinds.empty()) {
      std::vector<std::string> options{""};
      options.insert(options.end(), kinds.begin(), kinds.end());
      std::string sel = s.query.proximity.value_or("");
      // As with the sector, a kind that is not on offer is shown as "All" while the query is left
      // alone.
      if (std::find(options.begin(), options.end(), sel) == options.end()) sel = "";
      parts.push_back(ui::gap(16));
      parts.push_back(trendGroupLabel("Proximity"));
      parts.push_back(ui::gap(8));
      parts.push_back(BIAnimatedPillRow<std::string>{
          .options = options,
          .selected = sel,
          .label =
              [](const std::string& k) {
                return k.empty() ? std::string("All") : st::proximityLabel(k);
              },
          .onSelected = [n](const std::string& v) { n->setProximity(sectorOrNone(v)); },
          .memory = proximityPills_}
                          .build());
    }
    parts.push_back(ui::gap(18));
    return ui::column(parts);
  });
  using range_scan::ListMode;
  using List = range_scan::ListView<StrongRow>;
  // Copied because the builders below run again after this method has returned, when the ctx
  // reference may no longer be valid.
  ui::BuildContext outer = ctx;
  StrongTrendNotifier* n = &ctx.notifier(strongTrendProvider);
  // False exactly when the filter block shows its skeleton or error card, which keeps the count
  // and the sort button hidden at those times. A reload or a discovery error over an earlier
  // result still counts as loaded.
  auto loaded = [](const StrongTrendState& s) {
    return !((s.isLoadingDiscovery || s.discoveryError) && !s.result);
  };
  // The count counts up each time it is shown anew (after "Scanning…" or a new length).
  Gtk::Widget* count = ui::viewRegion(
      ctx,
      [loaded](ui::BuildContext& c) {
        const StrongTrendState& s = c.watch(strongTrendProvider);
        const std::size_t shown = s.result ? s.result->listFor(s.active).size() : 0;
        // Narrows the state to the three values the line depends on, so unrelated changes, such as
        // a different selected sector with the same length, need not restart the count.
        return std::tuple<bool, bool, std::size_t>(loaded(s), s.isScanning, shown);
      },
      [](const std::tuple<bool, bool, std::size_t>& v) -> Gtk::Widget* {
        // The order of the tests matters: nothing is shown before loading is done, then a running
        // scan hides the old number, and only then is the length shown.
        if (!std::get<0>(v)) return ui::gap(0);
        if (std::get<1>(v)) {
          return ui::row({ui::spinner(14, kBrandGreen), ui::gap(8),
                          ui::text("Scanning\u2026", AppTextStyle().text13().textSecondary())});
        }
        // The number counts up from 0 over 500 ms; the words follow the number shown.
        Gtk::Widget* line =
            ScannerGrow{.value = static_cast<double>(std::get<2>(v)),
                        .builder =
                            [](double x) {
                              // The running value is rounded before it is printed and before the
                              // wording is chosen. On the way to 12, a value of 1.4 reads "1 stock
                              // confirmed" and 1.6 reads "2 stocks confirmed".
                              const long long shown = std::llround(x);
                              return ui::row(
                                  {ui::text(std::to_string(shown),
                                            AppTextStyle().text14().semiBold().textPrimary()),
                                   ui::text(shown == 1 ? " stock confirmed" : " stocks confirmed",
                                            AppTextStyle().text13().textSecondary())});
                            },
                        .durationMs = 500}
                .build();
        ui::fadeInOnMap(*line, 280);
        return line;
      });
  Gtk::Widget* sort = ui::viewRegion(
      ctx,
      [loaded](ui::BuildContext& c) {
        const StrongTrendState& s = c.watch(strongTrendProvider);
        // None hides the button while the filter block shows its skeleton or error; otherwise the
        // region follows the sort key alone.
        return loaded(s) ? std::optional<std::string>(s.query.sort) : std::nullopt;
      },
      [outer, n](const std::optional<std::string>& current) mutable -> Gtk::Widget* {
        return current ? sortButton(outer, *current, n) : ui::gap(0);
      });
  // The cards enter once per list (its class, sector, proximity and sort); a scan with the
  // same filters keeps them in place.
  struct Entered {
    // The key of the list that the symbols below belong to.
    std::string list;
    // Symbols whose cards have already entered under that key.
    std::set<std::string> symbols;
  };
  // Held through a shared pointer so that copies of the row builder work on one record. A record
  // captured by value would be separate in each copy, and cards could enter twice.
  auto entered = std::make_shared<Entered>();
  Gtk::Widget* list = range_scan::listRegion<StrongRow>(
      ctx,
      [](ui::BuildContext& c) {
        const StrongTrendState& s = c.watch(strongTrendProvider);
        // One lasting empty list stands in until there is a result, so none has to be made on each
        // call.
        static const std::vector<StrongRow> kNone;
        // The key joins class, sector, proximity and sort. With no sector or proximity and the
        // change sort it reads "strongUptrend|||change". Whatever is part of this key makes the
        // cards enter again when it changes.
        return range_scan::listViewOf(s, s.result ? s.result->listFor(s.active) : kNone,
                                      s.active + "|" + s.query.sector.value_or("") + "|" +
                                          s.query.proximity.value_or("") + "|" + s.query.sort,
                                      true);
      },
      {.error = [n](const std::string& e) { return trendErrorCard(e, [n] { n->scan(); }); },
       .skeleton = [] { return trendListSkeleton(4, 268, 12); },
       .empty =
           [pc, n](const std::string&) {
             // Reads the state when the prompt is built, so its wording and its clear button match
             // the filters in force at that moment.
             const StrongTrendState& s = pc->read(strongTrendProvider);
             return emptyPrompt(s.active, s.query.proximity, n);
           },
       .rows =
           [outer, pc, entered](const List& v) mutable {
             // A different key means a different list, so the record is emptied and its cards may
             // all enter. The same key after a rescan keeps the record.
             if (entered->list != v.key) {
               entered->list = v.key;
               entered->symbols.clear();
             }
             const std::optional<std::string> proximity =
                 pc->read(strongTrendProvider).query.proximity;
             ui::Children cards;
             for (std::size_t i = 0; i < v.rows.size(); ++i) {
               // insert reports true only the first time a symbol is seen under this key. If a
               // rescan turns A, B into A, B, C, only C enters and the other two are rebuilt in
               // place.
               const bool enter = entered->symbols.insert(v.rows[i].symbol()).second;
               cards.push_back(strongCard(outer, v.rows[i], proximity, i, enter));
             }
             return ui::column(cards, {.spacing = 12});
           },
       .onRetry = [n] { n->scan(); }},
      true);
  // The count takes the spare width, which pushes the sort button to the right edge.
  body = ui::column({body, ui::row({ui::expanded(count), sort}), ui::gap(12), list});
  // The done callback is handed on to the notifier instead of being called here, because this
  // function returns without waiting for the refresh.
  return trendPhoneFrame(bar, body, [pc](std::function<void()> done) {
    pc->notifier(strongTrendProvider).refresh(std::move(done));
  });
}

// Builds the filter pane's sections in display order: class, proximity, sector and the sector
// ranking. Each is added only once its data is there, so the pane grows as the discovery list and
// the result arrive.
ui::Children StrongTrendPage::deskFilters(ui::BuildContext& c) {
  const StrongTrendState& s = c.watch(strongTrendProvider);
  StrongTrendNotifier* n = &c.notifier(strongTrendProvider);
  const DeskPalette& p = DeskPalette::of();
  if (s.isLoadingDiscovery && !s.result) return {deskScanFilterSkeleton()};
  // After a failed first load there is nothing to filter by, so the pane gets no sections.
  if (s.discoveryError && !s.result) return {};
  ui::Children out{
      TrendClassSection{.classes = st::kStrongClasses,
                        .active = s.active,
                        .counts = s.result ? &s.result->counts : nullptr,
                        .labelOf = st::classLabel,
                        .iconOf = classIcon,
                        .toneOf = [&p](const std::string& t) { return deskClassTone(p, t); },
                        .onSelect = [n](const std::string& t) { n->setActiveClass(t); }}
          .build()};
  const auto kinds = s.discovery ? s.discovery->proximityKinds() : std::vector<std::string>{};
  // The section appears only when the discovery list names proximity kinds; the empty value added
  // in front of them is the "Any" choice.
  if (!kinds.empty()) {
    std::vector<DeskOption<std::string>> options{{.value = "", .label = "Any"}};
    for (const auto& k : kinds) options.push_back({.value = k, .label = st::proximityLabel(k)});
    out.push_back(DeskPaneSection{
        .title = "Near a swing",
        .child =
            DeskOptionList<std::string>{
                .options = options,
                .selected = s.query.proximity.value_or(""),
                .onSelect = [n](const std::string& v) { n->setProximity(sectorOrNone(v)); },
                .dense = true}
                .build()}
                      .build());
  }
  if (s.discovery) {
    out.push_back(trendSectorSection(*s.discovery, s.query.sector,
                                     [n](std::optional<std::string> v) { n->setSector(v); }));
  }
  if (s.result) {
    // Asks for at most six sectors, and an empty ranking leaves out the heading as well.
    const auto top = s.result->topSectors(6);
    if (!top.empty()) {
      ui::Children ranks;
      for (const st::SectorMomentum& m : top) {
        // The ranking knows a sector by name, while the filter needs its slug, so the discovery
        // list is searched for the match. A sector without one is still listed but can be neither
        // selected nor tapped.
        const st::StrongSector* sec = s.discovery ? s.discovery->sectorNamed(m.sector) : nullptr;
        std::vector<DeskRankMarkerC> markers;
        // A class with no stocks in the sector gets no marker, so a zero is not drawn.
        if (m.strongUptrend > 0) markers.push_back({m.strongUptrend, p.gain});
        if (m.strongDowntrend > 0) markers.push_back({m.strongDowntrend, p.loss});
        DeskRankRowC rank{.title = deskSectorName(m.sector),
                          .trailing = std::to_string(m.total()),
                          .markers = markers,
                          .selected = sec != nullptr && s.query.sector == sec->slug};
        if (sec != nullptr) {
          // The slug is copied into the handler, which then does not depend on the pointer into
          // the discovery list when the row is tapped later.
          rank.onTap = [n, slug = sec->slug] { n->setSector(slug); };
        }
        ranks.push_back(rank.build());
      }
      out.push_back(
          DeskPaneSection{.title = "By sector", .child = ui::column(ranks, {.spacing = 2})}
              .build());
    }
  }
  return out;
}

// Hands the frame a set of fixed values and a set of callbacks. Filters, reset and results each
// watch the state through the context they are given, so they can follow it without this method
// running again.
Gtk::Widget* StrongTrendPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  DeskScannerFrame<StrongRow>::LiveFields live;
  live.fixed.title = "Strong Trend";
  live.fixed.icon = "badge-check";
  live.fixed.accent = kBrandGreen;
  live.fixed.onRefresh = [pc] { pc->notifier(strongTrendProvider).refresh(); };
  live.filters = [this](ui::BuildContext& c) { return deskFilters(c); };
  live.onReset = [](ui::BuildContext& c) -> std::function<void()> {
    const StrongTrendState& s = c.watch(strongTrendProvider);
    // An empty function means that no reset is on offer. The query's defaults come with the
    // discovery list, so there is nothing to go back to before it has loaded.
    if (!s.discovery) return {};
    StrongTrendNotifier* n = &c.notifier(strongTrendProvider);
    return [n] { n->resetFilters(); };
  };
  live.results = [](ui::BuildContext& c) {
    const StrongTrendState& s = c.watch(strongTrendProvider);
    StrongTrendNotifier* n = &c.notifier(strongTrendProvider);
    // Follows the class being shown and sets the wording of the count and the column headings
    // together.
    const bool isUp = s.active == "strongUptrend";
    DeskScanResults<StrongRow> r;
    // Runs before the assignments below, so what this page sets itself stands over anything filled
    // in here.
    classScanDeskStates(r, s, n);

    r.countLabel = [isUp](std::size_t count) {
      return st::deskCountLabel(static_cast<std::int64_t>(count), isUp);
    };
    if (s.query.proximity) r.subtitle = st::proximityLabel(*s.query.proximity);
    if (s.result) {
      // The keys are the same as in kPhoneSorts, though the price is labelled "LTP" here. A sort
      // added to one list has to be added to the other to be offered on both layouts.
      std::vector<DeskOption<std::string>> sorts{{.value = "change", .label = "Change %"},
                                                 {.value = "swings", .label = "Run length"},
                                                 {.value = "highMove", .label = "Peak move"},
                                                 {.value = "lowMove", .label = "Low move"},
                                                 {.value = "ltp", .label = "LTP"}};
      r.actions.push_back(
          DeskDropdown<std::string>{.options = sorts,
                                    .selected = s.query.sort,
                                    .onChanged = [n](const std::string& v) { n->setSort(v); },
                                    .icon = "arrow-up-down"}
              .build());
      // The key carries the sort, so it changes together with the choice the dropdown shows.
      r.headerKey = "sort:" + s.query.sort;
    }
    r.emptyAfter = strongDesktopEmpty(s, n);
    // Copied because the column and detail callbacks outlive this function, while s refers to
    // state that the next change can replace.
    const auto proximity = s.query.proximity;
    r.columnsFor = [proximity, isUp](double width) {
      return strongColumns(proximity, isUp, width);
    };
    r.symbolOf = [](const StrongRow& row) { return row.symbol(); };
    // Names the table by class, sort, sector and proximity, with "null" for an unset filter:
    // "strong-strongUptrend-change-null-null" is the rising list with no filter.
    r.tableKey = "strong-" + s.active + "-" + s.query.sort + "-" + s.query.sector.value_or("null") +
                 "-" + proximity.value_or("null");
    r.detailTitle = "Run";
    // The inspector gets the same proximity as the columns, so the distance it lists belongs to
    // the same swing level as the one in the table.
    r.detail = [proximity](ui::BuildContext&, const StrongRow& row) {
      return strongDesktopWhy(row, proximity);
    };
    ui::BuildContext bc = c;
    // The region's widget is where the dialog is opened from. The context is copied for the same
    // callback, which runs on a later click.
    Gtk::Widget* anchor = c.region();
    r.chartLabel = "Run chart";
    r.onChart = [bc, anchor](const StrongRow& row) mutable {
      st::showStrongRunDialog(bc, anchor, row);
    };
    r.rowHeight = 44;
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
