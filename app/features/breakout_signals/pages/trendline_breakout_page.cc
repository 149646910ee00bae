/*
 * Draws the trendline scan twice, as a scrolling phone body and as the parts of a desktop frame,
 * from one notifier state looked up through the same provider. Both layouts watch that state
 * inside closures and send the user's choices back through the notifier, so a choice reaches the
 * screen by way of a new state. What has to outlive a rebuild, the sector pills' memory and the
 * tabs' running blends, belongs to the page and is shared into the phone body's closure. A build
 * has to run before a refresh can work, because building is what stores the container.
 */
#include "app/features/breakout_signals/pages/trendline_breakout_page.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/press_scale.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/state_views.h"
#include "app/core/widgets_logic/calendar_day.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/features/breakout_signals/notifiers/dow_notifier.h"
#include "app/features/breakout_signals/utils/trendline_texts.h"
#include "app/features/breakout_signals/widgets/dow_desk_parts.h"
#include "app/features/breakout_signals/widgets/trendline_chart.h"
#include "app/features/breakout_signals/widgets/trendline_sheet.h"
#include "app/features/class_scans/models/class_scan.h"
#include "app/features/class_scans/widgets/range_scan_parts.h"
#include "app/features/class_scans/widgets/trend_scanner_kit.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/desk_scanners/widgets/scan_day_choice.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {

// Each signal tab's share of its chosen look, by signal type, kept across the body's rebuilds.
struct TrendlineTabLooks {
  // Keyed by signal type and filled by signalTabs the first time a type is drawn. The shared
  // pointer lets the page and a tab being drawn hold the same tween, so a rebuild picks up a blend
  // midway.
  std::map<std::string, std::shared_ptr<ui::CarriedTween>> shares;
};

namespace {

// decltype(auto) passes on exactly what dowProvider returns, so a reference stays a reference.
// Phone, desktop and refresh go through here and therefore meet the same state.
decltype(auto) trendlineMember() {
  return dowProvider(DowKind::trendline);
}

// The day the trading-day controls show: the response's, else the one asked for.
std::optional<Day> shownDay(const DowState& s) {
  // If a Sunday is asked for and the response carries Friday, this gives Friday while pickerDay
  // still gives Sunday. A response without a day falls through to the query, and with neither the
  // result is empty.
  if (s.response && s.response->dateDay) return s.response->dateDay;
  return s.query.date;
}

// The day the picker opens on: the one asked for, else the response's.
std::optional<Day> pickerDay(const DowState& s) {
  // The reverse order of shownDay: the picker reopens on the user's own choice even when the
  // response answered with another day.
  if (s.query.date) return s.query.date;
  return s.response ? s.response->dateDay : std::nullopt;
}

// Shared by the phone chip and the desktop picker so both follow the same rules. No date in the
// query counts as the latest day, and the control is disabled while a scan runs. The callback
// passes its optional on unchanged, empty included, and keeps a raw notifier pointer, so the
// notifier must outlive the control.
ScanDayChoice dayChoice(ui::BuildContext& c, const DowState& s, DowNotifier* n) {
  return {.region = c.region(),
          .shown = shownDay(s),
          .from = pickerDay(s),
          .latest = !s.query.date,
          .enabled = !s.isScanning,
          .onDay = [n](std::optional<Day> d) { n->setDate(d); }};
}

// The highlight is the base with 18 percent of the tertiary text colour mixed in, so it follows
// the surface colour in use instead of needing a colour of its own.
Gtk::Widget* shimmer(int height, double radius) {
  const Color base = AppColors::surface();
  return appShimmer(
      -1, height,
      {.base = base, .highlight = base.mix(AppColors::textTertiary(), 0.18), .radius = radius});
}

Gtk::Widget* listSkeleton() {
  ui::Children cards;
  // Four blocks of 230 with gaps of 12 fill 4 * 230 + 3 * 12 = 956 units of height. The radius of
  // 18 is the one trendlineCard uses, so the outline does not change when results replace the
  // blocks.
  for (int i = 0; i < 4; ++i) cards.push_back(shimmer(230, 18));
  return ui::column(cards, {.spacing = 12});
}

Gtk::Widget* pageSkeleton() {
  return ui::column({shimmer(52, 12), shimmer(64, 14), shimmer(44, 12), listSkeleton()},
                    {.spacing = 12});
}

// --- Phone -----------------------------------------------------------------------------------

Gtk::Widget* signalTabs(const DowState& s, DowNotifier* n, TrendlineTabLooks& looks) {
  // Before the first response the tabs are already present with a count of 0, so they can be
  // chosen while the scan is still running.
  ui::Children tabs;
  for (const std::string& type : trendlineSignalTypes()) {
    const bool on = type == s.activeSignalType;
    const Color tone = trendlineSignalColor(type);
    const std::int64_t count = s.response ? s.response->countFor(type) : 0;
    // Builds one whole tab in either look. It may hold type by reference because it is called
    // within this turn of the loop; the tap handler below runs much later and so takes its own
    // copy.
    auto look = [&type, tone, count](bool chosen) -> Gtk::Widget* {
      const Color fg = chosen ? tone : AppColors::textPrimary();
      Gtk::Widget* content = ui::column(
          {ui::row(
               {ui::icon(trendlineSignalIcon(type), 14, chosen ? tone : AppColors::textSecondary()),
                ui::gap(6),
                ui::text(dowSignalLabel(type), AppTextStyle::text13SemiBold().color(fg)),
                ui::gap(6),
                ui::pill(std::to_string(count),
                         AppTextStyle::text11SemiBold().color(chosen ? tone
                                                                     : AppColors::textSecondary()),
                         {.color = chosen ? tone.withOpacityFactor(0.18) : AppColors::surface(),
                          .padding = Insets::symmetric(6, 1)})}),
           ui::gap(3),
           ui::text(trendlineTabSubline(type), AppTextStyle::text10Regular().textTertiary())});
      return ui::box(
          content,
          BoxStyle{.color = chosen ? tone.withOpacityFactor(0.12) : AppColors::card(),
                   .radius = Corners(12),
                   .padding = Insets::symmetric(12, 8),
                   .border = Border{chosen ? 1.5 : 1.0,
                                    chosen ? tone.withOpacityFactor(0.6) : AppColors::border()}});
    };
    // A change of tab blends each tab to its new look over 180 ms; the run survives the body's
    // rebuilds.
    auto& share = looks.shares[type];
    // share is a reference into the map, so assigning here also stores the tween for the next
    // rebuild. Replacing an existing one would lose the progress of a running blend.
    if (!share) share = std::make_shared<ui::CarriedTween>(180, Curve::easeOut);
    // Both looks are built on each rebuild and the fade moves between them, with on naming the
    // side to end at. The handler does not check whether its tab is already active; it passes the
    // choice on either way.
    tabs.push_back(ui::tap(ui::lookFade(look(false), look(true), on, {.share = share}),
                           [n, type] {
                             ui::Haptics::selectionClick();
                             n->setActiveSignalType(type);
                           },
                           {.name = "trendline-tab-" + type}));
  }
  return ui::scroll(ui::row(tabs, {.spacing = 8}), {.vertical = false, .horizontal = true});
}

// A bordered select: the caption with its icon, the current value and a chevron; a tap opens
// the options' menu.
Gtk::Widget* select(ui::BuildContext& c, const std::string& icon, const std::string& caption,
                    const std::string& value, const std::string& name, range_scan::PickList pick) {
  // Both texts are held to one line inside expanding slots, so a long value is cut with an
  // ellipsis instead of pushing out the chevron or the neighbouring select.
  Gtk::Widget* body = ui::box(
      ui::column(
          {ui::row({ui::icon(icon, 11, AppColors::textTertiary()), ui::gap(4),
                    ui::expanded(ui::text(caption, AppTextStyle::text10Medium().textTertiary(),
                                          {.maxLines = 1, .ellipsis = true}))}),
           ui::gap(2),
           ui::row({ui::expanded(ui::text(value, AppTextStyle::text13SemiBold().textPrimary(),
                                          {.maxLines = 1, .ellipsis = true})),
                    ui::icon("chevron-down", 14, AppColors::textTertiary())})}),
      BoxStyle{.color = AppColors::card(),
               .radius = Corners(12),
               .padding = Insets::symmetric(10, 7),
               .border = Border{1, AppColors::border()}});
  return range_scan::menuButton(c, body, name, std::move(pick));
}

Gtk::Widget* filterRow(ui::BuildContext& c, const DowState& s, DowNotifier* n) {
  ui::Children parts;
  // The recency choice is offered just for break events. For other signal types the row starts
  // with the sort select, which then takes the freed width.
  if (dowIsBreakEvent(s.activeSignalType)) {
    // Labels and values are matched by position, so the two lists must keep the same length and
    // order: the third label, 5 days, sends 5, and Today sends 1.
    parts.push_back(ui::expanded(select(
        c, "clock", "Broke within", trendlineRecencyLabel(s.query.breakoutWithinDays),
        "trendline-recency",
        range_scan::pickListOf<std::int64_t>({"Today", "3 days", "5 days", "10 days"},
                                             {1, 3, 5, 10}, s.query.breakoutWithinDays,
                                             [n](const std::int64_t& d) { n->setRecency(d); }))));
  }
  // The keys, not the labels, go to the notifier; Price is sent as ltp. The desktop sort list uses
  // the same four keys, so a change here has to be made there too.
  parts.push_back(ui::expanded(select(
      c, "arrow-up-down", "Sort by", trendlineSortLabel(s.query.sort), "trendline-sort",
      range_scan::pickListOf<std::string>({"Change %", "Distance", "Slope", "Price"},
                                          {"change", "distance", "slope", "ltp"}, s.query.sort,
                                          [n](const std::string& k) { n->setSort(k); }))));
  // Anything other than desc is treated as ascending, and a tap then sends desc. The handler flips
  // the direction that was drawn, not one read at the time of the tap.
  const bool desc = s.query.direction == "desc";
  parts.push_back(
      ui::tap(ui::box(ui::center(ui::icon(desc ? "arrow-down-wide-narrow" : "arrow-up-narrow-wide",
                                          18, AppColors::textPrimary())),
                      BoxStyle{.color = AppColors::card(),
                               .radius = Corners(12),
                               .border = Border{1, AppColors::border()},
                               .minWidth = 48,
                               .minHeight = 48}),
              [n, desc] {
                ui::Haptics::selectionClick();
                n->setDirection(desc ? "asc" : "desc");
              },
              {.tooltip = desc ? "Highest first" : "Lowest first", .name = "trendline-direction"}));
  return ui::row(parts, {.spacing = 8});
}

Gtk::Widget* countHeader(ui::BuildContext& c, const DowState& s, std::size_t rows, DowNotifier* n) {
  // While scanning, the count gives way to the spinner even if older rows are still listed below,
  // so the old count is not presented as the new result.
  Gtk::Widget* left =
      s.isScanning
          ? ui::row({ui::spinner(13, kBrandGreen), ui::gap(8),
                     ui::text("Scanning\u2026", AppTextStyle::text13Medium().textSecondary())})
          : ui::text(trendlineCountText(rows), AppTextStyle::text14SemiBold().textPrimary());
  return ui::row({ui::expanded(left), dayChoice(c, s, n).phoneChip()});
}

Gtk::Widget* volumeChip(const DowRow& row) {
  // The optional has three outcomes: true gives a check in the gain colour, false a cross in the
  // muted colour, and empty a dash with the words for no data. Testing presence before the value
  // keeps missing data from reading as unconfirmed volume.
  const auto confirmed = row.volumeConfirmed();
  const Color c = confirmed && *confirmed ? AppColors::gain() : AppColors::textTertiary();
  const std::string icon = !confirmed ? "minus" : *confirmed ? "check" : "x";
  const std::string word = confirmed ? "Volume" : "No vol data";
  return ui::row(
      {ui::icon(icon, 12, c), ui::gap(3), ui::text(word, AppTextStyle::text11Medium().color(c))});
}

// Lays out one row from top to bottom. Company and sector lines are left out when their text is
// empty, so the header shrinks instead of leaving blank lines.
Gtk::Widget* trendlineCard(const ui::BuildContext& ctx, const DowRow& row) {
  const std::string type = row.kind();
  const Color signal = trendlineSignalColor(type);
  ui::Children names{ui::text(row.symbol(), AppTextStyle::text15Bold().textPrimary())};
  if (!row.companyName().empty()) {
    names.push_back(ui::text(row.companyName(), AppTextStyle::text12Regular().textSecondary(),
                             {.maxLines = 1, .ellipsis = true}));
  }
  if (!row.sector().empty()) {
    names.push_back(ui::text(trendUpper(row.sector()),
                             AppTextStyle::text10Medium().textTertiary().letterSpacing(0.5),
                             {.maxLines = 1, .ellipsis = true}));
  }
  ui::Children lines;
  for (const TrendlineFigure& f : trendlineCardLines(row)) {
    lines.push_back(ui::row(
        {ui::expanded(ui::text(f.caption, AppTextStyle::text12Regular().textSecondary())),
         ui::text(f.value, AppTextStyle::text13SemiBold().color(f.tone == TrendlineTone::signal
                                                                    ? signal
                                                                    : AppColors::textPrimary()))}));
  }
  ui::Children footer;
  for (const TrendlineFigure& f : trendlineCardFooter(row)) {
    // A change of exactly 0 takes the gain colour. Figures without the change tone stay in the
    // primary text colour whatever their sign.
    const Color c = f.tone == TrendlineTone::change
                        ? (row.changePct() >= 0 ? AppColors::gain() : AppColors::loss())
                        : AppColors::textPrimary();
    footer.push_back(ui::expanded(ui::column(
        {ui::text(f.caption, AppTextStyle::text10Medium().textTertiary().letterSpacing(0.5)),
         ui::gap(2),
         ui::text(f.value, AppTextStyle::text13SemiBold().color(c),
                  {.maxLines = 1, .ellipsis = true})})));
  }
  // The schematic is drawn from three yes or no answers, not from the row's prices: bullish or
  // not, broken or not, and slope at or above zero. A perfectly flat line, slope 0, is therefore
  // passed as rising.
  ui::Children parts{
      ui::row({ui::expanded(ui::column(names)), trendlineSignalBadge(type)},
              {.cross = ui::CrossAxis::start}),
      ui::gap(12),
      ui::row({ui::box(trendlineSchematicView(dowIsBullish(type), dowIsBreakEvent(type),
                                              row.slopePerBar() >= 0, signal),
                       BoxStyle{.color = signal.withOpacityFactor(0.06), .radius = Corners(12)}),
               ui::gap(14), ui::expanded(ui::column(lines, {.spacing = 6}))}),
      ui::gap(12),
      ui::divider({.color = AppColors::border()}),
      ui::gap(10),
      ui::row(footer, {.spacing = 6})};
  // The volume chip and the chevron sit inside this line, so a row without a break text shows
  // neither. Such a card still opens its sheet when tapped.
  if (const auto broke = trendlineBrokeLine(row)) {
    parts.push_back(ui::gap(10));
    parts.push_back(
        ui::row({ui::icon("clock", 12, AppColors::textTertiary()), ui::gap(6),
                 ui::expanded(ui::text(*broke, AppTextStyle::text12Regular().textSecondary(),
                                       {.maxLines = 1, .ellipsis = true})),
                 ui::gap(8), volumeChip(row), ui::gap(6),
                 ui::icon("chevron-right", 16, AppColors::textTertiary())}));
  }
  // The handler runs after this function has returned, and a rescan may have replaced the rows by
  // then. It therefore keeps its own copies of the context and the row, not references.
  ui::BuildContext bc = ctx;
  Gtk::Widget* card = ui::card(ui::column(parts), {.radius = 18,
                                                   .color = AppColors::card(),
                                                   .padding = Insets::all(14),
                                                   .border = Border{1, AppColors::border()},
                                                   .onTap = [bc, row] {
                                                     ui::Haptics::mediumImpact();
                                                     showTrendlineDetailSheet(bc, row);
                                                   }});
  // The name comes from the symbol alone, so two rows with the same symbol would share it.
  card->set_name("trendline-card-" + row.symbol());
  // Drawn a little smaller while held.
  pressScaleMotion(card, card, 0.985);
  return card;
}

Gtk::Widget* sectorPills(const DowState& s, DowNotifier* n,
                         const std::shared_ptr<BIPillRowMemory>& memory) {
  // The leading empty option stands for no sector filter and is labelled All. Until discovery has
  // arrived it is the sole pill.
  std::vector<std::optional<std::string>> options{std::nullopt};
  if (s.discovery) {
    for (const DowSector& sec : s.discovery->sectors) options.push_back(sec.slug);
  }
  // The label callback below outlives this call, so it searches its own copy of the sector list
  // instead of pointing into a state that may be replaced.
  std::optional<DowDiscovery> held = s.discovery;
  return BIAnimatedPillRow<std::optional<std::string>>{
      .options = options,
      .selected = s.query.sector,
      .label =
          [held](const std::optional<std::string>& slug) {
            if (!slug) return std::string("All");
            if (held) {
              for (const DowSector& sec : held->sectors) {
                if (sec.slug == *slug) return sec.displayName;
              }
            }
            // A slug with no match in the list, such as a selected sector when discovery is
            // missing, is shown as it is, so the pill still has a label.
            return *slug;
          },
      .onSelected = [n](const std::optional<std::string>& slug) { n->setSector(slug); },
      .memory = memory}
      .build();
}

// --- Desktop ---------------------------------------------------------------------------------

Color deskSignalColor(const std::string& type) {
  // The desktop tells signals apart by direction alone, with two palette colours, unlike the
  // phone's colour per signal type. The palette is fetched at each call, so no colour is kept from
  // an earlier one.
  const DeskPalette& p = DeskPalette::of();
  return dowIsBullish(type) ? p.gain : p.loss;
}

std::string deskSignalIcon(const std::string& type) {
  // The break test comes first: a signal that is not a break gets the crosshair whether it is
  // bullish or bearish, and arrows are kept for lines already crossed.
  if (!dowIsBreakEvent(type)) return "crosshair";
  return dowIsBullish(type) ? "arrow-up" : "arrow-down";
}

std::vector<veltaro::DeskColumn<DowRow>> deskColumns(const std::string& type, double width) {
  using Cols = DeskScanCols<DowRow>;
  using K = TrendlineDeskColumn;
  // A price of 0 is turned into an empty value, so the cell is treated as having no price instead
  // of showing zero. The last price and the line's current price both use it.
  auto price = [](double v) -> std::optional<double> {
    if (v == 0) return std::nullopt;
    return v;
  };
  std::vector<veltaro::DeskColumn<DowRow>> out;
  // trendlineDeskColumns decides which columns fit the signal type and width, and in what order;
  // this loop just turns each one into a table column. There is no default case, so a new column
  // kind without its own case would be left out silently.
  for (K k : trendlineDeskColumns(type, width)) {
    switch (k) {
      case K::stock:
        out.push_back(dowDeskStockColumn());
        break;
      case K::ltp:
        out.push_back(Cols::ltp([price](const DowRow& r) { return price(r.ltp()); }, "LTP", 84));
        break;
      case K::change:
        out.push_back(Cols::change([](const DowRow& r) { return r.changePct(); }, 80));
        break;
      // The move is handed to the formatter without scaling, unlike the distance in the next case.
      // The colour callback copies type because the table calls it after this function has ended.
      case K::pastLine:
        out.push_back(Cols::number(
            [](double v) { return deskPct1(v); }, "Past line",
            [](const DowRow& r) { return r.breakoutMovePct(); }, 88,
            [type](const DowRow&) { return std::optional<Color>(deskSignalColor(type)); }));
        break;
      case K::toLine:
        // The distance is a signed fraction: -0.0123 becomes 1.23 and is shown with a percent
        // sign. Dropping the sign means sorting goes by closeness to the line, not by side.
        out.push_back(
            Cols::number([](double v) { return class_scan::fixed(v, 2) + "%"; }, "To line",
                         [](const DowRow& r) { return std::fabs(r.distancePct()) * 100; }, 84));
        break;
      case K::lineNow:
        out.push_back(
            Cols::ltp([price](const DowRow& r) { return price(r.projected()); }, "Line now", 96));
        break;
      case K::broke:
        out.push_back(deskWordColumn<DowRow>(
            "Broke", [](const DowRow& r) { return trendlineLineWhen(r); }, 100, {}, {}, true,
            [](const DowRow& r) -> std::optional<DeskSortKey> {
              // Sorting goes by the number of days, since the displayed words would not sort in
              // time order. A row without a break day gets 999 and so ranks as older than real
              // breaks of fewer days.
              return static_cast<double>(r.brokeDaysAgo().value_or(999));
            }));
        break;
      case K::line:
        out.push_back(deskWordColumn<DowRow>(
            "Line", [](const DowRow& r) { return trendlineLineWord(r); }, 116, {}, {}, true));
        break;
      case K::age:
        // The column works in doubles, so the whole number of days is converted for it and cut
        // back to an integer for display, which keeps decimals out of the cell. Touches does the
        // same.
        out.push_back(Cols::number(
            [](double v) { return std::to_string(static_cast<long long>(v)) + "d"; }, "Age",
            [](const DowRow& r) { return static_cast<double>(r.trendlineAgeDays()); }, 70, {},
            true));
        break;
      case K::volume:
        out.push_back(deskWordColumn<DowRow>(
            "Volume", [](const DowRow& r) { return trendlineVolumeWord(r); }, 96,
            [](const DowRow& r) -> std::optional<Color> {
              // Just a confirmed volume is coloured. Unconfirmed and missing both return no
              // colour, so the word itself has to tell them apart.
              const auto v = r.volumeConfirmed();
              if (v && *v) return DeskPalette::of().gain;
              return std::nullopt;
            },
            {}, true, {}, "Break volume against its 7-day average"));
        break;
      case K::touches:
        out.push_back(Cols::number(
            [](double v) { return std::to_string(static_cast<long long>(v)); }, "Touches",
            [](const DowRow& r) { return static_cast<double>(r.touches()); }, 80, {}, true));
        break;
    }
  }
  return out;
}

// Builds the detail for a chosen row: a callout naming the signal, the chart, then the facts. The
// callout takes the colour of the signal type, while the chart and the signal facts take the
// desktop's direction colour.
Gtk::Widget* deskWhy(ui::BuildContext& ctx, const DowRow& row) {
  const std::string kind = row.kind();
  const Color signal = deskSignalColor(kind);
  std::vector<DeskScanFact> facts;
  for (const TrendlineFigure& f : trendlineWhyFacts(row)) {
    // The colour stays empty for tones other than signal and gain, which leaves the choice to the
    // facts widget.
    std::optional<Color> color;
    if (f.tone == TrendlineTone::signal) color = signal;
    if (f.tone == TrendlineTone::gain) color = DeskPalette::of().gain;
    facts.push_back({.label = f.caption, .value = f.value, .color = color});
  }
  return DeskScanWhy{.children = {DeskScanCallout{.title = dowSignalLabel(kind),
                                                  .icon = deskSignalIcon(kind),
                                                  .color = trendlineSignalColor(kind)}
                                      .build(),
                                  trendlineDeskChart(ctx, row, signal),
                                  DeskScanFacts{.facts = facts}.build()}}
      .build();
}

}  // namespace

TrendlineBreakoutPage::TrendlineBreakoutPage() = default;
TrendlineBreakoutPage::~TrendlineBreakoutPage() = default;

bool TrendlineBreakoutPage::refresh() {
  // The container is known from the first build on; before that there is nothing to refresh and
  // false tells the caller so. True means the refresh was asked for, not that it succeeded.
  if (container_ == nullptr) return false;
  container_->notifier(trendlineMember()).refresh();
  return true;
}

Gtk::Widget* TrendlineBreakoutPage::buildPhone(ui::BuildContext& ctx) {
  // A borrowed pointer, replaced by each build of either layout. The container has to outlive the
  // page's use of it and the callbacks that capture it below.
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // Created once and reused, so building the phone layout again does not reset the pills. The
  // body's closure captures its own shared pointers instead of the page, which keeps both memories
  // alive as long as the closure is.
  if (!sectorPills_) sectorPills_ = std::make_shared<BIPillRowMemory>();
  auto memory = sectorPills_;
  if (!tabLooks_) tabLooks_ = std::make_shared<TrendlineTabLooks>();
  auto looks = tabLooks_;
  Gtk::Widget* bar = range_scan::scannerAppBar(this, "Trendline Breakout", "", kTrendlineAboutText);
  // The state is watched inside the consumer, so a change redraws the body while the app bar, the
  // scroller and the pull gesture around it stay in place.
  Gtk::Widget* body = ui::consumer(ctx, [memory, looks](ui::BuildContext& c) -> Gtk::Widget* {
    const DowState& s = c.watch(trendlineMember());
    DowNotifier* n = &c.notifier(trendlineMember());
    // This and the next check take over the whole body just while there is no response. Once one
    // exists, a reload or a discovery failure leaves the tabs and results on screen.
    if (s.isLoadingDiscovery && !s.response) return pageSkeleton();
    if (s.discoveryError && !s.response) {
      return range_scan::errorCard(*s.discoveryError, [n] { n->loadAndScan(); });
    }
    // A lasting empty list gives the reference below something to bind to when there is no
    // response, so the later code can ask for emptiness and size without a null check.
    static const std::vector<DowRow> kNone;
    const std::vector<DowRow>& rows = s.response ? s.response->listFor(s.activeSignalType) : kNone;
    ui::Children parts{
        ui::column({ui::text("Trendline Breakout", AppTextStyle::text20Bold().textPrimary()),
                    ui::gap(4),
                    ui::text("Stocks crossing a diagonal trendline drawn through recent peaks or "
                             "troughs",
                             AppTextStyle::text13Regular().textSecondary(), {.wrap = true})}),
        ui::gap(14),
        signalTabs(s, n, *looks),
        ui::gap(12),
        trendlineBlurb(s.activeSignalType),
        ui::gap(16),
        trendGroupLabel("Sector / Sub-Index"),
        ui::gap(8),
        sectorPills(s, n, memory),
        ui::gap(12),
        filterRow(c, s, n),
        ui::gap(16),
        countHeader(c, s, rows.size(), n),
        ui::gap(12)};
    // The order matters: an error outranks the skeleton, and both outrank the empty card, which
    // would otherwise claim no matches. Rows means those of the active tab, so after a failed
    // rescan a tab with none shows the error card even if another tab still has rows.
    if (s.scanError && rows.empty()) {
      parts.push_back(range_scan::errorCard(*s.scanError, [n] { n->scan(); }));
    } else if (s.isScanning && rows.empty()) {
      parts.push_back(listSkeleton());
    } else if (rows.empty()) {
      parts.push_back(range_scan::emptyCard("search-x", trendlineEmptyTitle(s.activeSignalType),
                                            kTrendlineEmptyHint));
    } else {
      if (s.scanError) {
        // A failed rescan: the rows stay, marked with when they arrived.
        parts.push_back(staleNoticeWidget(s.lastUpdated, [n] { n->scan(); }));
        parts.push_back(ui::gap(12));
      }
      ui::Children cards;
      // Cards are built for the whole list on every redraw, so the cost of a rebuild grows with
      // the number of matches.
      for (const DowRow& row : rows) cards.push_back(trendlineCard(c, row));
      parts.push_back(ui::column(cards, {.spacing = 12}));
    }
    return ui::column(parts);
  });
  auto* scroller = ui::scroll(ui::padding(body, Insets::all(16)));
  // The completion callback is moved on to the notifier's refresh, since the page itself cannot
  // tell when the rescan has ended.
  Gtk::Widget* pull = range_scan::pullToRefresh(scroller, [pc](std::function<void()> done) {
    pc->notifier(trendlineMember()).refresh(std::move(done));
  });
  return ui::column({bar, ui::expanded(pull)});
}

Gtk::Widget* TrendlineBreakoutPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // The fixed fields are set once per build, while the closures below each watch the state
  // themselves and so can be run again when it changes.
  DeskScannerFrame<DowRow>::LiveFields live;
  live.fixed.title = "Trendline Breakout";
  live.fixed.icon = "spline";
  live.fixed.onRefresh = [pc] { pc->notifier(trendlineMember()).refresh(); };
  live.freshness = [](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const DowState& s = c.watch(trendlineMember());
    if (!s.response) return std::nullopt;
    // The date is picked in order of closeness to the data: the response's trading date, then the
    // day asked for, then the time the response was generated. Before the first response there is
    // no freshness at all.
    std::optional<DeskTime> asOf = s.response->date;
    if (!asOf && s.query.date) asOf = DeskTime(*s.query.date);
    if (!asOf) asOf = s.response->generatedAt;
    return DeskScanFreshness{.live = false, .asOf = asOf};
  };
  live.filters = [](ui::BuildContext& c) -> ui::Children {
    const DowState& s = c.watch(trendlineMember());
    DowNotifier* n = &c.notifier(trendlineMember());
    // The skeleton stands until discovery has either arrived or failed. After a failure the
    // filters are still shown, without the sector section.
    if (!s.discovery && !s.discoveryError) return {deskScanFilterSkeleton()};
    std::vector<DeskOption<std::string>> signals;
    for (const std::string& t : trendlineSignalTypes()) {
      DeskOption<std::string> o{.value = t,
                                .label = dowSignalLabel(t),
                                .icon = deskSignalIcon(t),
                                .color = deskSignalColor(t)};
      // The count is left unset until there is a response, so an unknown count is not given as 0,
      // as it is on the phone's tabs.
      if (s.response) o.count = static_cast<long long>(s.response->countFor(t));
      signals.push_back(o);
    }
    ui::Children out{
        DeskPaneSection{.title = "Signal", .child = dowDeskSignalList(signals, s, n)}.build()};

    if (s.discovery && !s.discovery->sectors.empty()) {
      out.push_back(dowDeskSectorSection(*s.discovery, s.query, n));
    }
    if (dowIsBreakEvent(s.activeSignalType)) {
      const std::vector<std::int64_t> days{1, 3, 5, 10};
      // The segments need a selected value from their own list. A query of 7 days, for instance,
      // lights up 1D; this changes just what is displayed, not the query.
      const std::int64_t within =
          std::find(days.begin(), days.end(), s.query.breakoutWithinDays) != days.end()
              ? s.query.breakoutWithinDays
              : 1;
      out.push_back(DeskPaneSection{
          .title = "Broke within",
          .child = DeskSegmented<std::int64_t>{
              .values = days,
              .selected = within,
              .labelOf = [](const std::int64_t& d) { return std::to_string(d) + "D"; },
              .onChanged = [n](const std::int64_t& d) { n->setRecency(d); },
              .dense = true,
              .fullWidth = true}
                       .build()}
                        .build());
    }
    // Added outside the conditions above, so the day can be changed even when no sectors are known
    // or the signal is not a break.
    out.push_back(
        DeskPaneSection{.title = "Trading day", .child = dayChoice(c, s, n).deskPicker()}.build());
    return out;
  };
  live.onReset = [](ui::BuildContext& c) -> std::function<void()> {
    const DowState& s = c.watch(trendlineMember());
    // Without discovery an empty function is returned instead of a reset action. Callers have to
    // test it before calling, since calling an empty std::function throws.
    if (!s.discovery) return {};
    DowNotifier* n = &c.notifier(trendlineMember());
    return [n] { n->resetFilters(); };
  };
  live.results = [](ui::BuildContext& c) {
    const DowState& s = c.watch(trendlineMember());
    DowNotifier* n = &c.notifier(trendlineMember());
    const DeskPalette& p = DeskPalette::of();
    // Counts as failed just when there is no discovery to fall back on; an error beside an older
    // discovery does not hide the results.
    const bool discoveryFailed = !s.discovery && s.discoveryError;
    DeskScanResults<DowRow> r;
    // Rows with a scan error are the last scan's of this query: its rescan failed.
    if (!discoveryFailed && s.response) r.rows = s.response->listFor(s.activeSignalType);
    // Loading needs the response to be absent and refreshing needs it present, so the two cannot
    // both be true. With a scan error and no response, a running scan does not count as loading,
    // unless discovery is loading too.
    r.loading =
        (s.isLoadingDiscovery && !s.response) || (s.isScanning && !s.response && !s.scanError);
    r.refreshing = s.isScanning && s.response.has_value();
    // The two errors carry different retries: a discovery failure has to load the sectors and then
    // scan, while a failed scan just scans again.
    r.showFailure(
        discoveryFailed ? s.discoveryError : std::nullopt, [n] { n->loadAndScan(); }, s.scanError,
        [n] { n->scan(); });
    r.asOf = s.lastUpdated;
    const std::int64_t total = s.response ? s.response->countFor(s.activeSignalType) : 0;
    const std::string type = s.activeSignalType;
    // Takes the larger of the rows held and the reported total: 50 rows of 120 matches are titled
    // with 120, and the footnote then says First 50 of 120. The values are copied because the
    // label is made later.
    r.countLabel = [type, total](std::size_t count) {
      return trendlineDeskTitle(type,
                                std::max<std::int64_t>(static_cast<std::int64_t>(count), total));
    };
    std::vector<DeskOption<std::string>> sorts;
    for (const char* key : {"change", "distance", "slope", "ltp"})
      sorts.push_back({.value = key, .label = trendlineSortLabel(key)});
    addDeskSortActions(r.actions, sorts, s.query, n);
    if (s.response && s.response->didFallBack()) {
      r.banner = DeskScanNotice{.icon = "calendar-x",
                                .color = p.info,
                                .text = "No trading that day. Showing " +
                                        DeskFormat::day(s.response->date)}
                     .build();
    }
    // Testing that rows exist and are not empty first avoids both reading an absent list and a
    // footnote about the first 0 rows.
    if (r.rows && !r.rows->empty() && static_cast<std::int64_t>(r.rows->size()) < total) {
      r.footnote = "First " + std::to_string(r.rows->size()) + " of " + std::to_string(total);
    }
    r.columnsFor = [type](double width) { return deskColumns(type, width); };
    r.symbolOf = [](const DowRow& row) { return row.symbol(); };
    // Signal type, sort and direction make up the table's identity, so changing one of them gives
    // a new key. Sector, day and recency are left out, so those changes keep the same key.
    r.tableKey = "trendline-" + type + "-" + s.query.sort + "-" + s.query.direction;
    r.detailTitle = "Trendline";
    r.detail = [](ui::BuildContext& dc, const DowRow& row) { return deskWhy(dc, row); };
    return r;
  };
  // The frame is a member, so whatever it keeps carries over from one build to the next. live is
  // moved into it and must not be used afterwards.
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
