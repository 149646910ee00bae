/*
 * Draws the moving-average crossover scanner twice over one shared notifier state: a phone page
 * with modal sheets, and a desktop frame with a filter pane, a results table and a detail pane.
 * Control runs in a loop: a control writes to the query through the notifier, a scan is started,
 * and the widgets that watch the state are built anew from the reply. Since rebuilds replace
 * widgets, whatever must outlast them (fades, typed text, scroll targets, the dimming of the list)
 * sits in page members or shared memory objects handed into each build. Callbacks that may come
 * late are tied to the page's lifetime or read the state again when they run. The phone's setup
 * sheet scans from its two buttons, while the desktop's custom controls scan after each change
 * that leaves the periods valid.
 */
#include "app/features/ema_sma_scanner/pages/ema_sma_scanner_page.h"

#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/core/widgets/state_views.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/kit/scan_choice.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_placed_row.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/features/desk_scanners/widgets/desk_scan_path_card.h"
#include "app/features/ema_sma_scanner/notifiers/ema_sma_scanner_notifier.h"
#include "app/features/ema_sma_scanner/widgets/cross_charts.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_result_section.h"
#include "app/features/scanner_views/widgets/scanner_sheet_title.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

using namespace ema_sma_scanner;

// Shown by the info button in the phone's app bar. The adjacent literals join into one string, so
// a paragraph or bullet ends just where a newline escape stands, and a line wrapped in the source
// needs its own trailing space.
const char* const kCrossoverAboutText =
    "The Crossover Scanner finds stocks where a faster moving average has crossed a slower one "
    "\u2014 a classic momentum signal.\n\n"
    "\u2022 Bullish \u2014 the fast MA is above the slow MA (or just crossed up). Momentum is "
    "turning up.\n"
    "\u2022 Bearish \u2014 the fast MA is below the slow MA (or just crossed down). Momentum is "
    "turning down.\n\n"
    "Pick a Quick Scan (e.g. Golden Cross 50/200) for a one-tap setup, or open Custom setup to "
    "choose your own EMA/SMA, periods, direction and a price-vs-MA condition.\n\n"
    "Moving-average crosses are hints, not signals \u2014 they lag price and can whipsaw in "
    "choppy markets. Always confirm before acting.";

namespace {

// The order is a contract: the phone's segment bar passes its index straight into this array, and
// `timeframeIndex` is used to index it on the desktop. The bar's labels "1D", "1W", "1M" must
// therefore stay in the same order and number; index 1, for instance, sets "1W".
const char* const kFrames[] = {"1D", "1W", "1M"};

// Looked up from the container at the moment of use, so a callback needs to capture just the
// container pointer and not the page.
EmaScannerNotifier& notifierOf(ProviderContainer* pc) {
  return pc->notifier(emaScannerProvider);
}
// For callbacks, which want the state as it is when they run. Builders call `watch` on their
// context instead, as that is what has them run again on a change. The result is a reference into
// the provider's state, so callbacks fetch it afresh and do not keep it.
const EmaScannerState& stateOf(ProviderContainer* pc) {
  return pc->read(emaScannerProvider);
}

// Opens the full chart set up like the given query: its indicator, both periods and its direction
// travel with the symbol. The config is a shared pointer to const, so the route can hold it
// without a copy of its own and nobody can alter it on the way.
void pushChart(const std::string& symbol, const EmaScanQuery& q) {
  IndicatorChartRoute{
      .symbol = symbol,
      .chartConfig =
          std::make_shared<const IndicatorChartConfig>(IndicatorChartConfig{IndicatorChartConfigEma{
              .indicator = q.indicator, .fast = q.fast, .slow = q.slow, .direction = q.direction}})}
      .push();
}

// Callers pass the result of comparing a direction with "bullish", so a direction with any other
// text gets the loss colour.
Color toneOf(bool bullish) {
  return bullish ? AppColors::gain() : AppColors::loss();
}

// --- Phone components -------------------------------------------------------------------------

Gtk::Widget* crossoverHero() {
  // The colours are fixed and do not come from the theme: the card paints its own dark gradient,
  // and the white icon and text are chosen against that in light and dark mode alike.
  return ui::card(
      ui::row(
          {ui::box(ui::padding(ui::icon("git-compare-arrows", 20, Color::hex(0xFFFFFF)),
                               Insets::all(10)),
                   BoxStyle{.color = Color::hex(0xFFFFFF).withOpacityFactor(0.12), .radius = 12}),
           ui::gap(12),
           ui::expanded(
               ui::column({ui::text("Moving-average crossovers",
                                    AppTextStyle::text15SemiBold().color(Color::hex(0xFFFFFF))),
                           ui::text("Spot momentum shifts as a fast MA crosses a slow one.",
                                    AppTextStyle::text12Regular().color(
                                        Color::hex(0xFFFFFF).withOpacityFactor(0.8)))}))}),
      {.radius = 18,
       .padding = Insets::all(16),
       .gradient = Gradient{.colors = {Color::hex(0x1A1A2E), Color::hex(0x0F3460)}, .angle = 135}});
}

Gtk::Widget* blockLabel(const std::string& text) {
  return ScannerBlockLabel{.text = text}.build();
}

// The average the price is compared with: a drop-down on the card colour with a hairline edge
// whose two items are the fast and the slow average ("EMA 9", "EMA 20"), showing the chosen one.
Gtk::Widget* maTargetDropdown(const EmaScanQuery& q, bool slow,
                              std::function<void(bool slow)> onChange) {
  // Position carries the meaning here: 0 is the fast average and 1 the slow one. The same order
  // picks the text shown, marks the current item in the menu and turns the chosen index back into
  // the `slow` flag, so the three must change together.
  const std::vector<std::string> labels = {averageLabel(q.indicator, q.fast),
                                           averageLabel(q.indicator, q.slow)};
  auto* shown = ui::row(
      {ui::expanded(ui::text(labels[slow ? 1 : 0], AppTextStyle::text13SemiBold().textPrimary(),
                             {.maxLines = 1})),
       ui::icon("chevron-down", 18, AppColors::textSecondary())},
      {.spacing = 6, .cross = ui::CrossAxis::center});
  Gtk::Button* button = ui::tap(
      shown, {},
      {.style =
           InteractiveStyle{.box = BoxStyle{.color = AppColors::card(),
                                            .radius = 12,
                                            .padding = Insets::symmetric(12, 10),
                                            .border = Border{1, AppColors::border()}},
                            .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                            .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.08)},
       .name = "cross-target"});
  // Connected after the button exists, as the menu needs that same button as its anchor. The
  // labels and the current choice are copied into the handler, so the menu shows what the button
  // showed when it was built.
  button->signal_clicked().connect([button, labels, slow, onChange] {
    CustomDropdown::show(button, labels, std::size_t{slow ? 1u : 0u}, AppColors::card(), 12,
                         AppTextStyle::text13SemiBold().textPrimary(),
                         [onChange](std::optional<std::size_t> chosen) {
                           // An empty choice means that nothing was picked, and the query stays as
                           // it is. Picking the item already shown still reports it, since no
                           // comparison is made here; the receiver then writes the same condition
                           // again.
                           if (!chosen) return;
                           ui::Haptics::selectionClick();
                           onChange(*chosen == 1);
                         });
  });
  return button;
}

Gtk::Widget* miniStat(const std::string& label, const std::string& value,
                      std::optional<Color> color = std::nullopt) {
  return ScannerMiniStat{.label = label, .value = value, .valueColor = color}.build();
}

// Builds one match of the phone's list from the scan row alone; the snapshot and series are loaded
// later, when the tile is tapped. `now` comes from the caller, so the tiles of one build count
// their days from the same moment.
Gtk::Widget* resultTile(const EmaStockResult& r, Moment now, std::function<void()> onTap) {
  const bool bullish = r.direction == "bullish";
  const Color tone = toneOf(bullish);
  ui::Children top{
      ui::box(ui::sized(ui::center(ui::icon(bullish ? "trending-up" : "trending-down", 20, tone)),
                        44, 44),
              BoxStyle{.color = tone.withOpacityFactor(0.14), .radius = 12}),
      ui::gap(10),
      ui::expanded(
          ui::column({ui::text(r.symbol, AppTextStyle::text15SemiBold().textPrimary()),
                      ui::text(r.sector.empty() ? r.companyName : r.sector,
                               AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1})}))};
  // A row without a known cross has no day count and gets no badge at all. With one, the badge
  // takes the colour of the cross's own kind, which is read separately from the row's current
  // direction, so the badge and the icon on the left can differ in colour.
  if (const auto days = r.daysSinceCross(now)) {
    // `crossKind` may be empty, and an empty optional equals neither text, so a cross of unknown
    // kind falls through to the brand green.
    const Color c = r.crossKind == "bullish"   ? AppColors::gain()
                    : r.crossKind == "bearish" ? AppColors::loss()
                                               : kBrandGreen;
    top.push_back(ui::pill(ui::row({ui::icon("git-commit-horizontal", 12, c), ui::gap(4),
                                    ui::text(crossBadgeText(*days, r.recentCrossDate),
                                             AppTextStyle::text11SemiBold().color(c))}),
                           {.color = c.withOpacityFactor(0.12),
                            .padding = Insets::symmetric(8, 3),
                            .border = Border{.width = 1, .color = c.withOpacityFactor(0.35)}}));
  }
  // The last figure is the move since the cross when the row has one, else the gap between the
  // averages, and its label below is chosen by the same test. A row with 2.5 since the cross shows
  // "Since cross" with 2.5; one without it and with a gap of -1.2 shows "Gap" with -1.2 in the
  // loss colour. Zero counts as a gain.
  const double last = r.fromSignalPct.value_or(r.gapPct);
  ui::Children stats;
  // Puts a divider before each stat except the first, so the four stats added below come with
  // three dividers, seven children in all. Stats must go through this helper, in the order they
  // are to be read.
  auto add = [&](Gtk::Widget* w) {
    if (!stats.empty()) stats.push_back(ScannerStatDivider{.height = 22}.build());
    stats.push_back(ui::expanded(w));
  };
  add(miniStat("LTP", formatStat(r.close)));
  add(miniStat("Fast", formatStat(r.fast)));
  add(miniStat("Slow", formatStat(r.slow)));
  add(miniStat(r.fromSignalPct ? "Since cross" : "Gap", tilePct(last),
               last >= 0 ? AppColors::gain() : AppColors::loss()));
  Gtk::Widget* tile =
      ui::card(ui::column({ui::row(top), ui::gap(12), ui::row(stats, {.spacing = 6})}),
               {.radius = 14,
                .color = AppColors::card(),
                .padding = Insets::all(14),
                .border = Border{.width = 1, .color = AppColors::border()},
                .onTap = std::move(onTap)});
  // The symbol makes the name distinct among the tiles, provided that a reply lists a symbol once.
  tile->set_name("cross-tile-" + r.symbol);
  return tile;
}

// Gives a short day such as "Mar 7" from the local calendar day, so the moment's time zone is
// settled before the month is read. Months count from 1 while the array counts from 0: March is 3
// and reads index 2. A reply without a date is labelled "Latest".
std::string monthDay(std::optional<Moment> m) {
  if (!m) return "Latest";
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::chrono::year_month_day ymd{localDay(*m)};
  return std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(ymd.day()));
}

}  // namespace

// These memories are made once with the page and handed to widgets that are built again and again.
// Each new pill row, number row or result shell gets the same object back, and can go on from what
// the one before it held; made inside a builder, they would start empty on every rebuild.
EmaSmaScannerPage::EmaSmaScannerPage()
    : sectorPills_(std::make_shared<BIPillRowMemory>()),
      periodFields_(std::make_shared<DeskScanNumberRowState>()),
      resultShell_(std::make_shared<ui::SwitchMemory>()) {}

EmaSmaScannerPage::~EmaSmaScannerPage() = default;

// Keeps the container for methods that are called without a build context, such as `refresh` and
// `applyFilter`; those do nothing while it is null. The posted call is tied to the page's lifetime
// and captures the container, not the page.
void EmaSmaScannerPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // After the first frame: results of an earlier day are dropped.
  postToMainLoop(lifetime(), [pc] { notifierOf(pc).maybeRefreshForNewDay(); });
}

// Returns false while there is no container yet. True means that a refresh was started, not that
// it has ended: the choices are loaded first, and the scan follows from that call's completion.
bool EmaSmaScannerPage::refresh() {
  if (container_ == nullptr) return false;
  ProviderContainer* pc = container_;
  notifierOf(pc).loadDiscovery([pc] {
    // Asked after the choices have landed, not when the refresh began, so a filter applied or
    // reset in the meantime is respected. With nothing applied there are no results to renew and
    // the refresh ends with the choices.
    if (stateOf(pc).hasApplied) notifierOf(pc).scan();
  });
  return true;
}

// The first scan after a reset brings the results section in: once with its loading card, once
// filled.
void EmaSmaScannerPage::applyFilter() {
  if (container_ == nullptr) return;
  Gtk::Widget* anchor = host();
  ProviderContainer* pc = container_;
  // Taken before the scan starts, because the scan is what brings the results in. Read later, the
  // flag could no longer tell a first scan from a repeated one, and the page would scroll on
  // neither or on both.
  const bool applied = stateOf(pc).hasApplied;
  ui::Haptics::mediumImpact();
  // The reply may come after the page is gone, so the lifetime is checked before `this`, the
  // anchor or anything else of the page is touched. The same callback serves success and failure;
  // the state tells which it was.
  notifierOf(pc).scan([this, pc, anchor, applied, alive = lifetime()] {
    if (!alive.alive()) return;
    if (!applied) scrollToResultsIfHidden();
    if (anchor != nullptr) {
      const auto& s = stateOf(pc);
      // An error in the query itself goes before an error of the scan, so one message is shown
      // even when both are set. With neither set, the optional is empty and no message appears.
      if (const auto& error = s.queryError ? s.queryError : s.scanError) {
        SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), *error);
      }
    }
    ui::Haptics::lightImpact();
  });
  if (!applied) scrollToResultsIfHidden();
}

void EmaSmaScannerPage::scrollToResultsIfHidden() {
  // Waits for layout, since a section that was just built has no position to scroll to yet. The
  // section, scroller and scroll are read from `results_` inside the callback and not captured
  // beforehand, because a rebuild in between replaces the section and may leave it null.
  afterResultsLaidOut(host(), lifetime(), &results_.alive, [this] {
    scrollResultsIntoViewIfHidden(results_.section, results_.scroller, results_.scroll);
  });
}

void EmaSmaScannerPage::applyIfValid() {
  // The desktop's custom controls end here after they have written their value. A pair such as
  // fast 20 and slow 20 stays in the query, so the controls show it, but no scan is sent until the
  // pair is valid again.
  if (container_ != nullptr && stateOf(container_).query.validPeriods()) applyFilter();
}

// --- Phone -------------------------------------------------------------------------------------

void EmaSmaScannerPage::openPreview(ui::BuildContext& ctx, const EmaStockResult& row) {
  // Starts both loads before the sheet opens and then lets the sheet watch the state. It can
  // therefore open at once with the figures of the tapped row and fill in the snapshot and the
  // history as they arrive, in whichever order that is.
  ProviderContainer* pc = &ctx.container();
  ui::Haptics::selectionClick();
  notifierOf(pc).loadSnapshot(row.symbol);
  notifierOf(pc).loadSeries(row.symbol);
  // The sheet is built and rebuilt after this method has returned, so the context, the row and the
  // symbol are copied here; the references passed in need not last that long.
  ui::BuildContext bc = ctx;
  const std::string symbol = row.symbol;
  ctx.overlay().showSheet(
      [bc, row](ui::ModalRef modal) mutable -> Gtk::Widget* {
        return ui::consumer(bc, [row, modal](ui::BuildContext& c) -> Gtk::Widget* {
          const EmaScannerState& s = c.watch(emaScannerProvider);
          const EmaScanQuery& q = s.query;
          const EmaSymbolSnapshot* snap = s.snapshotFor(row.symbol);
          const EmaSeriesResponse* series = s.seriesFor(row.symbol);
          const Moment now = c.read(emaSmaScannerClockProvider)();
          // Each figure falls back on its own: the snapshot's value where it has one, else the
          // scan row's. With a snapshot holding a close of 101.5 and no fast value, and a row with
          // 100 and 98, the sheet shows 101.5 as price and 98 as fast.
          const double price = snap && snap->close ? *snap->close : row.close;
          const double fast = snap && snap->fastValue ? *snap->fastValue : row.fast;
          const double slow = snap && snap->slowValue ? *snap->slowValue : row.slow;
          // The direction is no optional in the snapshot, so a snapshot that is present decides it
          // outright. This one value then drives the pill's word, icon and colour, and stands in
          // further down for a cross whose kind is unknown.
          const std::string direction = snap ? snap->direction : row.direction;
          const bool bullish = direction == "bullish";
          const Color tone = toneOf(bullish);
          // The age and the kind of the cross are looked up separately, each from the snapshot
          // first and then from the row. Both can stay empty; without an age the line about the
          // cross is left out.
          const auto age = snap && snap->daysSinceCross(now) ? snap->daysSinceCross(now)
                                                             : row.daysSinceCross(now);
          const auto kind = snap && snap->crossKind ? snap->crossKind : row.crossKind;
          ui::Children parts{
              ui::row(
                  {ui::expanded(
                       ui::column(scannerSheetTitle(row.symbol, row.sector, row.companyName))),
                   ui::pill(ui::row({ui::icon(bullish ? "trending-up" : "trending-down", 14, tone),
                                     ui::gap(4),
                                     ui::text(bullish ? "Bullish" : "Bearish",
                                              AppTextStyle::text12SemiBold().color(tone))}),
                            {.color = tone.withOpacityFactor(0.14),
                             .border = Border{.width = 1, .color = tone.withOpacityFactor(0.4)}})}),
              ui::gap(14),
              FeatureChartCard{
                  .kind = FeatureChartKind::emaSma, .symbol = row.symbol, .height = 232}
                  .build(c),
              ui::gap(12)};
          auto big = [](const std::string& label, const std::string& value, Color color) {
            return ui::expanded(
                ui::column({ui::text(label, AppTextStyle::text10Medium().letterSpacing(1.1).color(
                                                AppColors::textTertiary())),
                            ui::text(value, AppTextStyle::text16Bold().color(color))}));
          };
          parts.push_back(ScannerPanel{
              .child = ui::row(
                  {big("LTP", formatStat(price), AppColors::info()),
                   ScannerStatDivider{.height = 32}.build(),
                   big(averageLabel(q.indicator, q.fast), formatStat(fast), AppColors::gain()),
                   ScannerStatDivider{.height = 32}.build(),
                   big(averageLabel(q.indicator, q.slow), formatStat(slow), kAmberTone)},
                  {.spacing = 8})}
                              .build());
          parts.push_back(ui::gap(14));
          parts.push_back(
              ui::row({ui::expanded(ui::text("Price \u00b7 Fast \u00b7 Slow",
                                             AppTextStyle::text14SemiBold().textPrimary())),
                       ui::text(q.timeframe,
                                AppTextStyle::text12Regular().color(AppColors::textTertiary()))}));
          parts.push_back(ui::gap(8));
          Gtk::Widget* area = nullptr;
          const bool loading = s.isSeriesLoading(row.symbol);
          const auto error = s.seriesErrorFor(row.symbol);
          auto centred = [](const std::string& t) {
            return ui::center(ui::text(t, AppTextStyle::text12Regular().textSecondary()));
          };
          // The order of the cases matters. A history already held wins over loading and over an
          // error, so loading it again keeps the chart on screen and a failed reload does not
          // replace it with a message. Spinner and failure text appear just while there is nothing
          // to draw.
          if (loading && !series) {
            area = ui::center(ui::spinner(24, kBrandGreen));
          } else if (error && !series) {
            // Reached as well when nothing is loading, nothing failed and no history is there. Two
            // points are the least that make a line, so a history of one point gets the text too.
            area = centred("History could not load.");
          } else if (!series || series->series.size() < 2) {
            area = centred("Not enough history yet.");
          } else {
            auto key = [](Color color, const char* label, bool dashed) {
              return ui::row(
                  {dashed ? dashLegend(color)
                          : ui::box(ui::sized(ui::gap(0), 14, 3),
                                    BoxStyle{.color = color, .radius = 2}),
                   ui::gap(6),
                   ui::text(label, AppTextStyle::text10Medium().color(AppColors::textTertiary()))});
            };
            area = ScannerPanel{.child = ui::column(
                                    {ui::row({key(AppColors::info(), "Price", false), ui::gap(12),
                                              key(AppColors::gain(), "Fast", false), ui::gap(12),
                                              key(kAmberTone, "Slow", true)}),
                                     ui::gap(8),
                                     [&] {
                                       // The chart takes the rest of the area's height.
                                       Gtk::Widget* chart =
                                           crossChart(series->series, phoneCrossStyle(), 120);
                                       chart->set_name("cross-price-chart");
                                       return ui::expanded(chart);
                                     }()}),
                                .insets = Insets::all(10)}
                       .build();
          }
          // One height for the spinner, the messages and the chart, so the sheet does not change
          // its size when the history lands.
          parts.push_back(ui::sized(area, -1, 168));
          if (age) {
            // The wording needs a kind, so the current direction is used where the cross's own is
            // missing. The icon below does not borrow it and shows a neutral mark instead.
            const std::string k = kind ? *kind : direction;
            parts.push_back(ui::gap(12));
            parts.push_back(ScannerPanel{
                .child = ui::row(
                    // The icon tells the cross's own kind; without one, a neutral mark.
                    {ui::icon(kind == "bullish"   ? "trending-up"
                              : kind == "bearish" ? "trending-down"
                                                  : "git-commit-horizontal",
                              16, tone),
                     ui::gap(8),
                     ui::text(crossedLine(*age, k), AppTextStyle::text12SemiBold().textPrimary())})}
                                .build());
          }
          parts.push_back(ui::gap(16));
          // Two ways on, each a full-width button 44 high.
          auto wayOn = [](Gtk::Widget* content, bool filled, std::function<void()> onTap,
                          const char* name) {
            // The filled button and the outlined one share this helper so that they keep the same
            // shape. The card gets no vertical padding, as the wrapper of height 44 decides the
            // height and the content is centred in it.
            Gtk::Widget* button = ui::card(
                ui::center(content), {.radius = 12,
                                      .color = filled ? kBrandGreen : Color::transparent(),
                                      .padding = Insets::symmetric(12, 0),
                                      .border = filled ? std::optional<Border>()
                                                       : Border{.width = 1, .color = kBrandGreen},
                                      .onTap = std::move(onTap)});
            button->set_name(name);
            return ui::sized(button, -1, 44);
          };
          const Color white = Color::hex(0xFFFFFF);
          // The button does not open the chart itself: it closes the sheet with a word, and
          // `onClosed` acts on it. That way the next page is pushed when the sheet has closed and
          // not from within it. The words here and in `onClosed` must match, and so must the type:
          // a `std::string`, not a plain literal.
          parts.push_back(wayOn(
              ui::row({ui::icon("chart-line", 16, white), ui::gap(6),
                       ui::text("View full chart", AppTextStyle::text14SemiBold().color(white))}),
              true, [modal]() mutable { modal.close(std::string("chart")); }, "cross-view-chart"));
          parts.push_back(ui::gap(10));
          parts.push_back(wayOn(
              ui::row(
                  {ui::icon("arrow-up-right", 16, kBrandGreen), ui::gap(6),
                   ui::text("Open details", AppTextStyle::text14SemiBold().color(kBrandGreen))}),
              false, [modal]() mutable { modal.close(std::string("open")); },
              "cross-open-details"));
          // Shown below the buttons while the snapshot is on its way and none is held. The rest of
          // the sheet stays usable meanwhile, as it is filled from the scan row.
          if (s.isSnapshotLoading(row.symbol) && !snap) {
            parts.push_back(ui::gap(10));
            parts.push_back(ui::align(ui::spinner(18, kBrandGreen), ui::Alignment::center));
          }
          return ui::padding(ui::column(parts), Insets::all(20));
        });
      },
      {.scrollControlled = true,
       .handleColor = AppColors::border(),
       .color = AppColors::card(),
       .onClosed =
           [pc, symbol, alive = lifetime()](std::any result) {
             if (!alive.alive()) return;
             // The pointer form of `any_cast` gives null instead of throwing when the result is
             // empty or of another type, which covers a sheet that was closed without either
             // button.
             const std::string* choice = std::any_cast<std::string>(&result);
             if (choice == nullptr) return;
             // The query is read at closing time, so the chart follows the settings in force then.
             // The symbol was copied when the sheet opened.
             if (*choice == "chart") pushChart(symbol, stateOf(pc).query);
             if (*choice == "open") StockDetailRoute{.symbol = symbol}.push();
           },
       .followTheme = true});
}

namespace {

// The custom period of one average, typed in a sheet over the setup sheet. Its field lives only
// in this sheet, which nothing rebuilds, so every key typed stays; Apply takes a whole number
// within the bounds and closes, anything else is refused with the bounds named.
void showCustomPeriodSheet(ui::OverlayLayer& overlay, const std::string& label, int value, int lo,
                           int hi, std::function<void(int)> set) {
  // Starts with the period now in force, so a value of 15 opens as "15" ready to be edited. The
  // controller is shared by the field and the Apply handler, which reads the text from it and not
  // from the widget.
  auto text = std::make_shared<TextController>(std::to_string(value));
  overlay.showSheet(
      [label, lo, hi, set, text](ui::ModalRef modal) -> Gtk::Widget* {
        // What is typed stays as typed ("1e1" is not read as 11); Apply refuses it.
        Gtk::Widget* input = appTextField({.hint = "e.g. 15",
                                           .controller = text,
                                           .numeric = true,
                                           .name = "cross-period-" + label});
        // The caret is placed once the entry has the focus, since taking the focus can select the
        // text or move the caret in GTK. Position -1 is GTK's way of saying after the last
        // character, so typing goes on from the current number.
        if (Gtk::Entry* entry = entryIn(input)) {
          ui::focusWhenShown(*entry, {.then = [entry] { entry->set_position(-1); }});
        }
        // One handler for the button and for Enter, so both follow the same rule. `customPeriod`
        // returns nothing for text it refuses; the sheet then stays open with the text untouched
        // and the message names the bounds. On success the sheet closes before the value is handed
        // to `set`.
        auto apply = [text, lo, hi, set, modal, input]() mutable {
          if (const std::optional<int> n = customPeriod(text->text(), lo, hi)) {
            modal.close();
            set(*n);
            return;
          }
          SnackBarExtension::showSnackBar(MessageAnchor(input), customPeriodRefusal(lo, hi));
        };
        if (Gtk::Entry* entry = entryIn(input)) {
          entry->signal_activate().connect([apply]() mutable { apply(); });
        }
        Gtk::Widget* button =
            ScannerSolidButton{.label = "Apply", .onTap = apply, .icon = "check"}.build();
        button->set_name("cross-period-apply");
        return ui::padding(
            ui::column(
                {ui::text(customPeriodTitle(label), AppTextStyle::text15SemiBold().textPrimary()),
                 ui::gap(4),
                 ui::text(customPeriodRange(lo, hi),
                          AppTextStyle::text12Regular().color(AppColors::textTertiary())),
                 ui::gap(14), input, ui::gap(14), button}),
            Insets::all(18));
      },
      {.color = AppColors::card(), .radius = Corners::top(20)});
}

// What the setup sheet keeps across its rebuilds: the fades of its chips and tiles, by key.
struct SetupSheetLooks {
  // A key is looked up with `operator[]`, which creates an empty slot the first time; `crossFaded`
  // then fills it. Slots are passed on by reference, which holds because inserting into a
  // `std::map` does not move its other entries. Keys must differ between choices: "FAST-20" and
  // "SLOW-20" would otherwise share one fade.
  std::map<std::string, std::shared_ptr<ui::CarriedTween>> fades;
};

// Both looks of a choice, the selected one over the other; a change fades it in or out over
// `ms`, from what the rebuilt sheet showed before.
Gtk::Widget* crossFaded(Gtk::Widget* off, Gtk::Widget* on, bool selected,
                        std::shared_ptr<ui::CarriedTween>& fade, int ms) {
  // The slot is empty on the first build alone. Later builds find the tween that an earlier one
  // left, so its progress carries over to the new widgets, and a different `ms` passed then has no
  // effect.
  if (!fade) fade = std::make_shared<ui::CarriedTween>(ms, Curve::easeInOut);
  // The unselected look is the overlay's main child and sets its size; it stays fully opaque
  // below. Fading just the upper look avoids the moment in the middle where two half-transparent
  // faces would let the background through.
  auto* looks = Gtk::make_managed<Gtk::Overlay>();
  looks->add(*off);
  looks->add_overlay(*on);
  // The upper look lies over the lower one even at opacity 0, so it must let pointer events
  // through.
  looks->set_overlay_pass_through(*on, true);
  ui::fadeOpacity(*on, *fade, selected ? 1.0 : 0.0);
  looks->show_all();
  return looks;
}

// A period chip: a 30 px pill at least 34 wide, brand green when selected. The custom chip is
// outlined in dashes while it is not selected. A change of selection fades over 180 ms.
Gtk::Widget* periodChip(const std::string& label, bool selected, bool custom,
                        std::function<void()> onTap, std::shared_ptr<ui::CarriedTween>& fade) {
  // Called for both states on each build, since the cross-fade needs the two faces at once.
  auto faceOf = [&](bool on) -> Gtk::Widget* {
    Gtk::Widget* face =
        ui::box(ui::center(ui::text(label,
                                    AppTextStyle::text12SemiBold().color(
                                        on ? Color::hex(0xFFFFFF) : AppColors::textPrimary()),
                                    {.maxLines = 1, .ellipsis = false, .wrap = false})),
                BoxStyle{.color = on ? kBrandGreen : AppColors::card(),
                         .radius = 15,
                         .padding = Insets::symmetric(12, 0),
                         .border = on        ? std::optional<Border>(Border{1, kBrandGreen})
                                   : !custom ? std::optional<Border>(Border{1, AppColors::border()})
                                             : std::nullopt});
    // A minimum, not a fixed size: a longer label makes the pill wider than 34, while the radius
    // of 15 is half the height and keeps the ends round.
    face->set_size_request(34, 30);
    // The dashes belong to the custom chip's unselected face. That face was given no border above,
    // so no solid line shows through the gaps.
    if (!custom || on) return face;
    // Dashes of 4 and gaps of 3 along a pill inset by half a pixel.
    Gtk::Widget* dashes =
        ui::paint([](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
          // With a width or height of 1 or less, the inset outline would have no extent and the
          // radius would drop to zero or below, so nothing is drawn.
          if (w <= 1 || h <= 1) return;
          const double x = 0.5, y = 0.5, iw = w - 1, ih = h - 1;
          // The radius is half of the inset pill's shorter side. At 34 by 30 the inset size is 33
          // by 29, so the radius is the lesser of 15 and 14.5, that is 14.5. The right arc is then
          // centred at x 19 and the left one at x 15, both at y 15.
          const double r = std::min(h / 2, std::min(iw, ih) / 2);
          cr->begin_new_sub_path();
          // Runs down the right end, then the next arc runs up the left one. Cairo joins the two
          // arcs with the bottom edge by itself, and closing the path adds the top edge.
          cr->arc(x + iw - r, y + r, r, -M_PI / 2, M_PI / 2);
          cr->arc(x + r, y + ih - r, r, M_PI / 2, 3 * M_PI / 2);
          cr->close_path();
          const Color c = AppColors::textTertiary().withOpacityFactor(0.7);
          // The colour's channels go from 0 to 255 and Cairo wants 0 to 1, hence the division;
          // alpha is already a fraction and is passed as it is.
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
          cr->set_line_width(1);
          cr->set_dash(std::vector<double>{4, 3}, 0);
          cr->stroke();
        });
    auto* layers = Gtk::make_managed<Gtk::Overlay>();
    layers->add(*face);
    layers->add_overlay(*dashes);
    layers->set_overlay_pass_through(*dashes, true);
    layers->show_all();
    return ui::named(layers, "cross-dashed-chip");
  };
  return ui::tap(crossFaded(faceOf(false), faceOf(true), selected, fade, 180),
                 [onTap = std::move(onTap)] {
                   ui::Haptics::selectionClick();
                   onTap();
                 },
                 {.name = "chip:" + label});
}

// A period field's quick picks in one line that scrolls sideways, fading out over the last 12 %
// of its width into the sheet's card colour.
Gtk::Widget* quickPickList(ui::Children chips, const std::string& label) {
  // Scrolling sideways lets four picks fit into half the sheet's width, which the fast and slow
  // columns share.
  Gtk::Widget* list = ui::scroll(ui::row(std::move(chips), {.spacing = 6}),
                                 {.vertical = false, .horizontal = true});
  list->set_name("cross-picks-" + label);
  Gtk::Widget* fade = ui::paint([](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const Color card = AppColors::card();
    // The gradient starts at 88 % of the width and the rectangle covers the rest: in a list 200
    // wide it runs from 176 to 200. The gradient's bounds and the rectangle below must agree, or
    // the fade gets a hard edge.
    auto gradient = Cairo::LinearGradient::create(w * 0.88, 0, w, 0);
    const double r = card.red() / 255.0, g = card.green() / 255.0, b = card.blue() / 255.0;
    // Starts from the card colour at alpha 0 and not from transparent black, so the colour stays
    // the same and just the cover grows; otherwise the chips would darken on their way out.
    gradient->add_color_stop_rgba(0, r, g, b, 0);
    gradient->add_color_stop_rgba(1, r, g, b, card.alpha);
    cr->set_source(gradient);
    cr->rectangle(w * 0.88, 0, w * 0.12, h);
    cr->fill();
  });
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  layers->add(*list);
  layers->add_overlay(*fade);
  // Without this the painted fade would take the taps meant for a chip that lies under it.
  layers->set_overlay_pass_through(*fade, true);
  layers->show();
  return layers;
}

}  // namespace

// Opens the sheet where the query is put together by hand. Each control writes to the notifier at
// once, so the sheet shows the state and holds no draft of its own. Closing it by other means than
// its buttons therefore undoes nothing; the buttons are what start a scan from here.
void EmaSmaScannerPage::openCustomSheet(ui::BuildContext& ctx) {
  ProviderContainer* pc = &ctx.container();
  ui::Haptics::selectionClick();
  // A copy taken when the sheet opens, so the bounds offered stay the same for as long as it is
  // open, even if the choices are loaded again meanwhile.
  const EmaDiscovery discovery = stateOf(pc).choices();
  ui::BuildContext bc = ctx;
  // Both memories are made out here and captured by the builder. The sheet is built anew after
  // every change of the state, and memories made inside it would be new each time, so the change
  // would jump and not animate.
  auto conditionReveal = std::make_shared<ui::SizeMemory>();
  auto looks = std::make_shared<SetupSheetLooks>();
  ctx.overlay().showSheet(
      [bc, pc, discovery, conditionReveal, looks](ui::ModalRef modal) mutable -> Gtk::Widget* {
        return ui::consumer(
            bc,
            [pc, discovery, modal, conditionReveal, looks](ui::BuildContext& c) -> Gtk::Widget* {
              const EmaScannerState& s = c.watch(emaScannerProvider);
              EmaScannerNotifier* n = &notifierOf(pc);
              const EmaScanQuery& q = s.query;
              const EmaBounds& b = discovery.bounds;
              ui::Children parts{
                  blockLabel("INDICATOR"),
                  ui::gap(8),
                  ScannerSegmentBar{
                      .labels = {"EMA", "SMA"},
                      .selectedIndex = q.indicator == "sma" ? 1 : 0,
                      .onChanged = [n](int i) { n->setIndicator(i == 1 ? "sma" : "ema"); }}
                      .build(),
                  ui::gap(16),
                  blockLabel("MOVING AVERAGES"),
                  ui::gap(8)};
              // Builds one period column: the figure on top, the quick picks below it and the
              // custom chip at the end. `looks->fades` gets one key per label and value, so the
              // two columns fade independently though both offer 20.
              auto field = [&](const char* label, int value, std::vector<int> picks, int lo, int hi,
                               std::function<void(int)> set) {
                ui::Children chips;
                bool picked = false;
                for (int v : picks) {
                  // Remembers whether the current period is among the picks, which decides the
                  // custom chip's look. A fast period of 9 selects the chip "9" and leaves the
                  // custom chip as "+"; a period of 15 selects no pick, and the custom chip reads
                  // "15" and is the selected one.
                  picked = picked || v == value;
                  chips.push_back(periodChip(
                      std::to_string(v), v == value, false, [set, v] { set(v); },
                      looks->fades[std::string(label) + "-" + std::to_string(v)]));
                }
                // The custom chip: a period of the person's own, typed in a sheet of its own.
                ui::OverlayLayer* overlay = &c.overlay();
                const std::string name = label;
                chips.push_back(periodChip(
                    picked ? "+" : std::to_string(value), !picked, true,
                    [overlay, name, value, lo, hi, set] {
                      showCustomPeriodSheet(*overlay, name, value, lo, hi, set);
                    },
                    looks->fades[name + "-custom"]));
                // Held apart from the other chips because it stands beside the scrolling list and
                // stays in view however far that is scrolled. It gets a name of its own, since the
                // default one is made from its label, and that changes with the period.
                Gtk::Widget* plus = chips.back();
                chips.pop_back();
                plus->set_name(std::string("cross-custom-") + label);
                return ui::expanded(ui::column(
                    {ui::box(
                         ui::padding(ui::row({ui::expanded(ui::text(
                                                  label, AppTextStyle::text11Medium().color(
                                                             AppColors::textTertiary()))),
                                              ui::text(std::to_string(value),
                                                       AppTextStyle::text20Bold().textPrimary())}),
                                     Insets::all(10)),
                         BoxStyle{.color = AppColors::card(),
                                  .radius = 12,
                                  .border = Border{.width = 1, .color = AppColors::border()}}),
                     ui::gap(8),
                     ui::row({ui::expanded(quickPickList(std::move(chips), label)), ui::gap(6),
                              plus})}));
              };
              // The value 20 is offered in both columns, so the picks alone do not keep the fast
              // period below the slow one. That is left to the check that follows, which shows the
              // reason, and to the Apply button.
              parts.push_back(ui::row({field("FAST", q.fast, {5, 9, 12, 20}, b.fastMin, b.fastMax,
                                             [n](int v) { n->setFast(v); }),
                                       ui::gap(10),
                                       field("SLOW", q.slow, {20, 30, 50, 200}, b.slowMin,
                                             b.slowMax, [n](int v) { n->setSlow(v); })}));
              if (!q.validPeriods()) {
                parts.push_back(ui::gap(8));
                parts.push_back(
                    ui::row({ui::icon("info", 13, AppColors::loss()), ui::gap(6),
                             ui::text("Fast must be smaller than slow",
                                      AppTextStyle::text11Medium().color(AppColors::loss()))}));
              }
              parts.push_back(ui::gap(16));
              parts.push_back(blockLabel("SIGNAL DIRECTION"));
              parts.push_back(ui::gap(8));
              // A change of direction fades the tiles' looks over 200 ms.
              auto tile = [&](const char* title, const char* sub, const char* icon, Color color,
                              bool selected, std::function<void()> onTap) {
                // Like the chips, a tile is built in both looks and cross-faded, with the title as
                // the key of its fade. The border is 1.4 wide when selected and 1 otherwise.
                auto lookOf = [&](bool on) {
                  return ui::box(
                      ui::column({ui::icon(icon, 22, color), ui::gap(6),
                                  ui::text(title, AppTextStyle::text15SemiBold().color(
                                                      on ? color : AppColors::textPrimary())),
                                  ui::text(sub, AppTextStyle::text11Medium().color(
                                                    AppColors::textTertiary()))}),
                      BoxStyle{.color = on ? color.withOpacityFactor(0.12) : AppColors::card(),
                               .radius = 12,
                               .padding = Insets::all(12),
                               .border = Border{.width = on ? 1.4 : 1.0,
                                                .color = on ? color.withOpacityFactor(0.8)
                                                            : AppColors::border()}});
                };
                Gtk::Widget* on = ui::named(lookOf(true), std::string("cross-tile-on-") + title);
                return ui::expanded(
                    ui::tap(crossFaded(lookOf(false), on, selected, looks->fades[title], 200),
                            [onTap = std::move(onTap)] {
                              ui::Haptics::selectionClick();
                              onTap();
                            },
                            {.name = std::string("cross-direction-") + title}));
              };
              parts.push_back(
                  ui::row({tile("Bullish", "Fast above slow", "trending-up", AppColors::gain(),
                                q.direction == "bullish", [n] { n->setDirection("bullish"); }),
                           ui::gap(10),
                           tile("Bearish", "Fast below slow", "trending-down", AppColors::loss(),
                                q.direction == "bearish", [n] { n->setDirection("bearish"); })}));
              parts.push_back(ui::gap(16));
              const bool on = q.priceFilterOn();
              // The query holds a condition for each average, while the sheet shows a single
              // condition and its target. The fast one is looked at first. With fast off and slow
              // below, `shown` is below and `slowTarget` is true; with both off, above is the
              // value held ready.
              const EmaPriceCondition shown =
                  q.priceVsFast != EmaPriceCondition::off   ? q.priceVsFast
                  : q.priceVsSlow != EmaPriceCondition::off ? q.priceVsSlow
                                                            : EmaPriceCondition::above;
              const bool slowTarget = q.priceVsSlow != EmaPriceCondition::off;
              parts.push_back(ui::row({ui::expanded(blockLabel("PRICE CONDITION")),
                                       DeskSwitch{.value = on,
                                                  .onChanged =
                                                      [n](bool v) {
                                                        ui::Haptics::selectionClick();
                                                        // Switching on starts with the price above the fast
                                                        // average. The slow condition is cleared in either
                                                        // case, so switching off leaves no condition behind
                                                        // and switching on leaves exactly one.
                                                        n->setPriceVsFast(
                                                            v ? EmaPriceCondition::above
                                                              : EmaPriceCondition::off);
                                                        n->setPriceVsSlow(EmaPriceCondition::off);
                                                      }}
                                           .build()}));
              // The condition's row grows in from the top and shrinks away over 220 ms.
              Gtk::Widget* conditionRow = ui::gap(0);
              if (on) {
                conditionRow = ui::column(
                    {ui::gap(8),
                     ui::row({ui::expanded(ScannerSegmentBar{
                                  .labels = {"Above", "Below"},
                                  .selectedIndex = shown == EmaPriceCondition::below ? 1 : 0,
                                  .onChanged =
                                      [pc, n](int i) {
                                        const auto c = i == 1 ? EmaPriceCondition::below
                                                              : EmaPriceCondition::above;
                                        // Asks the current query which average carries the
                                        // condition, so Above or Below changes that one and the
                                        // target stays. The slow average being off means that the
                                        // fast one carries it.
                                        if (stateOf(pc).query.priceVsSlow ==
                                            EmaPriceCondition::off) {
                                          n->setPriceVsFast(c);
                                        } else {
                                          n->setPriceVsSlow(c);
                                        }
                                      }}.build()),
                              ui::gap(10),
                              ui::expanded(maTargetDropdown(q, slowTarget, [n, shown](bool slow) {
                                // Moves the condition to the other average and keeps above or
                                // below as it was. The new one is set before the old one is
                                // cleared: in the reverse order there would be a state between the
                                // two calls with no condition at all, and the row would count as
                                // switched off.
                                if (!slow) {
                                  n->setPriceVsFast(shown);
                                  n->setPriceVsSlow(EmaPriceCondition::off);
                                } else {
                                  n->setPriceVsSlow(shown);
                                  n->setPriceVsFast(EmaPriceCondition::off);
                                }
                              }))})});
              }
              parts.push_back(ui::named(
                  ui::animatedSize(conditionRow, {.durationMs = 220,
                                                  .curve = Curve::easeOutCubic,
                                                  .align = ui::AnimatedSizeOptions::Align::top,
                                                  .memory = conditionReveal}),
                  "cross-price-reveal"));
              parts.push_back(ui::gap(20));
              Gtk::Widget* reset = ui::card(
                  ui::center(
                      ui::row({ui::icon("rotate-ccw", 15, AppColors::textSecondary()), ui::gap(6),
                               ui::text("Reset", AppTextStyle::text13SemiBold().textSecondary())})),
                  {.radius = 12,
                   .color = Color::transparent(),
                   .padding = Insets::symmetric(13, 0),
                   .border = Border{.width = 1, .color = AppColors::border()},
                   .onTap = [n, modal]() mutable {
                     ui::Haptics::selectionClick();
                     n->resetFilters();
                     n->scan();
                     modal.close();
                   }});
              ui::named(reset, "cross-reset");
              reset->set_size_request(-1, 46);
              // Apply: 46 high, brand green; while the periods are not valid its fill is the
              // green at 40 % and it takes no taps.
              const bool valid = q.validPeriods();
              Gtk::Widget* applyFace = ui::box(
                  ui::center(ui::row({ui::icon("check", 16, Color::hex(0xFFFFFF)), ui::gap(6),
                                      ui::text("Apply", AppTextStyle::text13SemiBold().color(
                                                            Color::hex(0xFFFFFF)))})),
                  BoxStyle{.color = valid ? kBrandGreen : kBrandGreen.withOpacityFactor(0.4),
                           .radius = 12});
              applyFace->set_size_request(-1, 46);
              Gtk::Widget* apply = ui::tap(applyFace,
                                           [n, modal, valid]() mutable {
                                             if (!valid) return;
                                             ui::Haptics::mediumImpact();
                                             n->scan();
                                             modal.close();
                                           },
                                           {.enabled = valid, .name = "Apply"});
              apply->set_name("cross-apply");
              // "Apply" takes two shares of the width, "Reset" one.
              parts.push_back(deskPlacedRow({reset, ui::gap(10), apply}, [](int width) {
                // The gap is taken off first and the remainder split. A width of 310 leaves 300
                // and gives 100, 10 and 200. At 311 the division rounds 301 / 3 down to 100, and
                // the odd pixel goes to Apply as 201, so the parts still add up to the width.
                // Below 10 the two buttons get nothing and no width turns negative.
                const int free = std::max(0, width - 10);
                return std::vector<int>{free / 3, 10, free - free / 3};
              }));
              return ui::padding(ui::column(parts), Insets::all(18));
            });
      },
      {.color = AppColors::card(),
       .radius = Corners::top(22),
       .outline = true,
       .drag = SheetDrag{.initial = 0.86, .min = 0.5, .max = 0.95},
       // The title stays in view over the scrolling settings.
       .header = [](ui::ModalRef) -> Gtk::Widget* {
         return ui::column(
             {ui::padding(
                  ui::row({ui::icon("sliders-horizontal", 18, AppColors::textPrimary()), ui::gap(8),
                           ui::text("Custom setup", AppTextStyle::text16SemiBold().textPrimary())}),
                  Insets::only(4, 18, 12, 18)),
              ui::divider()});
       },
       .followTheme = true});
}

// The results list drawn at 45 % while a scan runs: a list built with another opacity than the
// one shown before starts from that one and fades to its own over 180 ms once on screen.
struct CrossResultsDim {
  // The opacity last put on screen. It is kept here and not read from a widget, since each build
  // makes a new list and the old one is gone.
  double shown = 1;
  ui::Tween tween;

  void show(Gtk::Widget& list, double to) {
    // Stops a fade still running for an earlier list before this one is set up, so that two of
    // them never write to `shown` by turns.
    tween.stop();
    const double from = shown;
    list.set_opacity(from);
    // Nothing to animate, as the list was just given this very opacity. This is the usual case of
    // a rebuild while no scan starts or ends.
    if (from == to) return;
    // The handler must be able to disconnect itself, but the connection does not exist until
    // `connect` returns. A shared object is therefore made first, captured by the handler and
    // filled by the assignment. Without it, each later mapping of the list would start the fade
    // again.
    auto once = std::make_shared<sigc::connection>();
    *once = list.signal_map().connect([this, &list, from, to, once] {
      once->disconnect();
      tween.start(list, 180, Curve::easeOutCubic, [this, &list, from, to](double t) {
        // Updated at every step and not just at the end, so a rebuild in the middle of a fade goes
        // on from there. Going from 1 to 0.45, the value at t 0.5 is 0.725, and a list built at
        // that moment starts with 0.725.
        shown = from + (to - from) * t;
        list.set_opacity(shown);
      });
    });
  }
};

// Builds the phone page. The bar, the scroller and the pull to refresh are made once here, while
// the consumer inside rebuilds the body alone on a change of state, so the scroller itself is not
// replaced when results come in.
Gtk::Widget* EmaSmaScannerPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  auto* info = ui::tap(ui::icon("info", 20, AppColors::textPrimary()), {},
                       {.tooltip = "About this scanner", .name = "cross-about"});
  info->signal_clicked().connect([info] {
    ui::Haptics::selectionClick();
    showPremiumDisclaimerBottomSheet(info, kCrossoverAboutText, false);
  });
  Gtk::Widget* bar = customAppBar({.title = "Crossover Scanner", .actions = {info}});
  Gtk::Widget* body = ui::consumer(ctx, [this, pc](ui::BuildContext& c) -> Gtk::Widget* {
    // Cleared first, since the old section goes with the old body. A build that shows no results
    // thus leaves null behind and not a pointer to a removed widget, which
    // `scrollToResultsIfHidden` would pick up.
    results_.section = nullptr;
    const EmaScannerState& s = c.watch(emaScannerProvider);
    EmaScannerNotifier* n = &c.notifier(emaScannerProvider);
    ui::Children parts{crossoverHero(), ui::gap(14)};
    // The controls below need the lists that come with discovery, so until it is there the page
    // ends after the hero, with a loading card while the load is running. Once discovery is held,
    // loading it again leaves the controls in place.
    if (!s.discovery) {
      if (s.isLoadingDiscovery) {
        parts.push_back(ScannerLoadingCard{.message = "Loading scanner..."}.build());
      }
      return ui::column(parts);
    }
    const EmaDiscovery& d = *s.discovery;
    const EmaScanQuery& q = s.query;
    if (!d.sectors.empty()) {
      parts.push_back(BIAnimatedPillRow<std::string>{
          .options = scanSectorRow(d.sectors),
          .selected = q.sector.value_or(""),
          .label = scanSectorRowLabel,
          .onSelected = [n](const std::string& v) { n->setSector(scanChoice(v)); },
          .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(14));
    }
    parts.push_back(blockLabel("TIMEFRAME"));
    parts.push_back(ui::gap(8));
    parts.push_back(ScannerSegmentBar{
        .labels = {"1D", "1W", "1M"},
        .selectedIndex = timeframeIndex(q.timeframe),
        .onChanged = [n](int i) {
          n->setTimeframe(kFrames[i]);
        }}.build());
    parts.push_back(ui::gap(14));
    parts.push_back(blockLabel("QUICK SCANS"));
    parts.push_back(ui::gap(8));
    ui::Children chips;
    // The preset is copied into its chip's handler, as the loop variable and the list it comes
    // from end with this build.
    for (const EmaPreset& preset : quickScanPresets(d.presets)) {
      chips.push_back(ScannerQuickChip{.label = preset.label,
                                       .selected = q.presetKey == preset.key,
                                       .onTap = [n, preset] { n->selectPreset(preset); },
                                       .icon = preset.bearish() ? "trending-down" : "trending-up"}
                          .build());
    }
    parts.push_back(ScannerQuickChipRow{.chips = chips, .height = 44}.build());
    parts.push_back(ui::gap(12));
    const Color tone = toneOf(q.direction == "bullish");
    ui::Children firstLine{ui::text("Custom setup", AppTextStyle::text13SemiBold().textPrimary())};
    // A query without a preset key is one that was set up by hand, so the mark moves from the
    // quick scans to the custom row. It is coloured by the query's direction.
    if (!q.presetKey) {
      firstLine.push_back(ui::gap(6));
      firstLine.push_back(
          ui::pill("ACTIVE", AppTextStyle().text9().bold().color(tone).letterSpacing(0.4),
                   {.color = tone.withOpacityFactor(0.16), .padding = Insets::symmetric(6, 2)}));
    }
    // A copy for the handlers below: they run on a later tap, when the reference `c` of this build
    // may no longer be good.
    ui::BuildContext bc = c;
    Gtk::Widget* trigger = ui::card(
        ui::row({ui::icon("sliders-horizontal", 18, AppColors::textSecondary()), ui::gap(10),
                 ui::expanded(ui::column(
                     {ui::row(firstLine),
                      ui::text(setupSummary(q),
                               AppTextStyle::text11Regular().color(AppColors::textTertiary()),
                               {.maxLines = 1})})),
                 ui::icon("chevron-right", 16, AppColors::textTertiary())}),
        {.radius = 14,
         .color = AppColors::card(),
         .padding = Insets::all(14),
         .border = Border{.width = 1, .color = AppColors::border()},
         .onTap = [this, bc]() mutable { openCustomSheet(bc); }});
    trigger->set_name("cross-custom");
    parts.push_back(trigger);
    parts.push_back(ui::gap(16));
    if (s.hasApplied) {
      // The retry goes through `applyFilter`, so a scan repeated from the failure view gets the
      // same message and haptics as one started elsewhere.
      auto results = ScannerResultSection::of(s, true, [this] { applyFilter(); });
      results.noticeFirst = true;
      // The header and the body capture this build's locals by reference, so they may run only
      // before the build returns; `results.widget()` below is called within it. Both read
      // `*s.response` without a test and so rely on being called just when a reply is held. Their
      // `parts` is the section's own list and hides the page's.
      results.header = [&](ui::Children& parts) {
        const EmaScanResponse& r = *s.response;
        // During a rescan the old rows stay, so the reply's day gives way to a spinner, which
        // tells that the rows below are about to change.
        Gtk::Widget* trailing =
            s.isScanning ? ui::row({ui::spinner(12, kBrandGreen), ui::gap(6),
                                    ui::text("Updating\u2026",
                                             AppTextStyle::text12Medium().color(kBrandGreen))})
                         : ui::pill(monthDay(r.date), AppTextStyle::text11Medium().textSecondary(),
                                    {.color = AppColors::card(),
                                     .border = Border{.width = 1, .color = AppColors::border()}});
        parts.push_back(
            ui::row({ui::expanded(ui::text(std::to_string(r.results.size()) + " Matching Stocks",
                                           AppTextStyle::text16SemiBold().textPrimary())),
                     trailing}));
      };
      results.body = [&](ui::Children& parts) {
        const EmaScanResponse& r = *s.response;
        if (r.results.empty()) {
          parts.push_back(ScannerPanel{
              .child = ui::text("No stocks matched. Try a different preset, period, or timeframe.",
                                AppTextStyle::text13Regular().textSecondary(),
                                {.align = ui::TextAlign::center})}
                              .build());
        } else {
          // Read once for the whole list, so no two tiles count their days from different moments.
          const Moment now = c.read(emaSmaScannerClockProvider)();
          ui::Children tiles;
          for (const EmaStockResult& row : r.results) {
            tiles.push_back(
                resultTile(row, now, [this, bc, row]() mutable { openPreview(bc, row); }));
          }
          Gtk::Widget* list = ui::column(tiles, {.spacing = 10});
          list->set_name("cross-matches");
          // Made with the first list that has rows and then kept by the page. A later list can
          // thus start from the opacity that the previous one had reached.
          if (!resultsDim_) resultsDim_ = std::make_shared<CrossResultsDim>();
          resultsDim_->show(*list, s.isScanning ? 0.45 : 1.0);
          parts.push_back(list);
        }
      };
      // A switch between loading, failure and a reply, or a reply of another count or day,
      // cross-fades; a rescan of the same set does not.
      std::string key;
      if (results.shows == ScanResultsCase::loading) {
        key = "ema-loading";
      } else if (results.shows == ScanResultsCase::failed) {
        key = "ema-error";
      } else if (s.response) {
        // Made from the number of rows and the day: twelve rows without a date give
        // "ema-results-12-latest". Two replies with the same number and day give the same key even
        // if their stocks differ, and so change in place.
        key = "ema-results-" + std::to_string(s.response->results.size()) + "-" +
              (s.response->date ? std::to_string(s.response->date->time_since_epoch().count())
                                : std::string("latest"));
      }
      // There may be nothing to show, and then `section` stays null from the start of this build.
      // Otherwise the shell is what gets stored, so scrolling aims at the outer widget and not at
      // the content that fades within it.
      if (Gtk::Widget* section = results.widget()) {
        results_.section =
            ScannerResultShell{.resultKey = key, .child = section, .memory = resultShell_}.build();
        results_.section->set_name("cross-results");
        parts.push_back(results_.section);
      }
    }
    (void)pc;
    return ui::column(parts);
  });
  Gtk::Widget* scroller = resultsScroller(body, results_.scroller, results_.alive);
  auto* list = ui::refreshable(scroller, [pc](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    // Ends the refresh for the user: the light tap and the `done` that was passed in. Both
    // branches below must reach it, as it is what reports the end of the pull.
    auto finished = [done] {
      ui::Haptics::lightImpact();
      if (done) done();
    };
    // The same chain as in `refresh`, with the end reported: after the scan when something was
    // applied, and straight after the choices when there is nothing to scan.
    notifierOf(pc).loadDiscovery([pc, finished] {
      if (stateOf(pc).hasApplied) {
        notifierOf(pc).scan(finished);
      } else {
        finished();
      }
    });
  });
  return ui::column({bar, ui::expanded(list)});
}

// --- Desktop -----------------------------------------------------------------------------------

namespace {

// Zero is neutral, 0.4 a gain and -0.4 a loss. An empty value or one that is not a number shares
// the loss colour; the callers in the detail pane pass a value that is present.
Color signTone(const DeskPalette& p, std::optional<double> v) {
  if (!v || std::isnan(*v)) return p.loss;
  if (*v == 0) return p.neutral;
  return *v > 0 ? p.gain : p.loss;
}

// Fills the path card of the detail pane by the same rule as the phone's preview: a history
// already held takes precedence, and loading or failure are reported just while there is none. The
// legend carries the names of the two averages given by the caller.
Gtk::Widget* crossDesktopPath(const EmaSeriesResponse* series, bool loading,
                              const std::optional<std::string>& error, const std::string& fast,
                              const std::string& slow) {
  const DeskPalette& p = DeskPalette::of();
  DeskScanPathCard card{.title = "Price path",
                        .keys = {deskScanLineKey(p, p.info, "Price", false), ui::gap(10),
                                 deskScanLineKey(p, p.gain, fast, false), ui::gap(10),
                                 deskScanLineKey(p, p.warning, slow, true)},
                        .loading = loading && !series,
                        .failed = error && !series,
                        .height = 120};
  // The chart is set when there are at least two points. Otherwise the card is built without one,
  // and its flags for loading and failure say what is known.
  if (series && series->series.size() >= 2) {
    card.chart = [series, &p] {
      return crossChart(series->series,
                        {.price = p.info,
                         .fast = p.gain,
                         .slow = p.warning,
                         .grid = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A)},
                        120);
    };
  }
  return card.build();
}

// Explains the selected row in the table's detail pane. The snapshot and history are asked for
// when the row is selected; this consumer watches the state and fills them in on arrival. The row
// is copied, as the pane may be rebuilt after the table has moved on.
Gtk::Widget* crossDesktopWhy(ui::BuildContext& ctx, const EmaStockResult& row) {
  return ui::consumer(ctx, [row](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const EmaScannerState& s = c.watch(emaScannerProvider);
    const Moment now = c.read(emaSmaScannerClockProvider)();
    // The row answers the query of the scan shown, not one being edited.
    const EmaScanQuery& q = s.responseQuery ? *s.responseQuery : s.query;
    const EmaSymbolSnapshot* snap = s.snapshotFor(row.symbol);
    const std::string fastLabel = averageLabel(q.indicator, q.fast);
    const std::string slowLabel = averageLabel(q.indicator, q.slow);
    // As on the phone, the snapshot decides the direction when there is one, and each price falls
    // back to the row on its own. The gap further down has no such fallback: it is the figure the
    // scan delivered.
    const bool bullish = (snap ? snap->direction : row.direction) == "bullish";
    const Color tone = bullish ? p.gain : p.loss;
    const auto age =
        snap && snap->daysSinceCross(now) ? snap->daysSinceCross(now) : row.daysSinceCross(now);
    const double price = snap && snap->close ? *snap->close : row.close;
    const double fast = snap && snap->fastValue ? *snap->fastValue : row.fast;
    const double slow = snap && snap->slowValue ? *snap->slowValue : row.slow;
    std::vector<DeskScanFact> facts{
        {"LTP", DeskFormat::price(price), std::nullopt},
        {fastLabel, DeskFormat::price(fast), std::nullopt},
        {slowLabel, DeskFormat::price(slow), std::nullopt},
        {"Gap", DeskFormat::percent(row.gapPct), signTone(p, row.gapPct)}};
    // Either part is enough for the line. The text begins with what `crossAge` makes of the age,
    // which may be empty, and the date follows after a comma when the row has one.
    if (row.recentCrossDate || age) {
      std::string text = crossAge(age);
      if (row.recentCrossDate) text += ", " + DeskFormat::date(*row.recentCrossDate);
      facts.push_back({"Crossed", text, std::nullopt});
    }
    if (row.signalPrice) facts.push_back({"Cross price", DeskFormat::price(*row.signalPrice), {}});
    if (row.fromSignalPct) {
      facts.push_back(
          {"From cross", DeskFormat::percent(*row.fromSignalPct), signTone(p, row.fromSignalPct)});
    }
    return DeskScanWhy{
        {DeskScanCallout{.title = fastLabel + (bullish ? " above " : " below ") + slowLabel,
                         .icon = bullish ? "trending-up" : "trending-down",
                         .color = tone}
             .build(),
         DeskScanFacts{.facts = facts}.build(),
         crossDesktopPath(s.seriesFor(row.symbol), s.isSeriesLoading(row.symbol),
                          s.seriesErrorFor(row.symbol), fastLabel, slowLabel)}}
        .build();
  });
}

// Builds the table's columns for a given width: `crossColumnsFor` decides which appear and in
// which order, and the switch turns each into a definition. The cells are drawn after this has
// returned, so palette, prices and time are captured by value.
std::vector<DeskColumn<EmaStockResult>> crossColumns(const EmaScanQuery& q,
                                                     const StockIndex& prices, double width,
                                                     Moment now) {
  using Cols = DeskScanCols<EmaStockResult>;
  using Row = EmaStockResult;
  const DeskPalette& p = DeskPalette::of();
  const std::string ind = upperIndicator(q.indicator);
  auto tone = [p](std::optional<double> v) -> std::optional<Color> {
    // Here an empty value is neutral like zero, so a row without a move since its cross is not
    // coloured as a loss.
    if (!v || *v == 0) return p.neutral;
    return *v > 0 ? p.gain : p.loss;
  };
  auto price = [](double v) { return DeskFormat::price(v); };
  auto pct = [](double v) { return DeskFormat::percent(v); };
  std::vector<DeskColumn<Row>> out;
  for (CrossDeskColumn col : crossColumnsFor(width)) {
    switch (col) {
      case CrossDeskColumn::stock:
        // The second line prefers the company's name and falls back to the sector, the other way
        // round from the phone's tile.
        out.push_back(Cols::stock(
            [](const Row& r) { return r.companyName.empty() ? r.sector : r.companyName; },
            [](const Row& r) { return r.symbol; }));
        break;
      case CrossDeskColumn::ltp:
        out.push_back(Cols::ltp([](const Row& r) -> std::optional<double> { return r.close; }));
        break;
      case CrossDeskColumn::change:
        // The day's change is not part of the scan row; it comes from the price index by symbol. A
        // stock that the index does not hold has no value here.
        out.push_back(Cols::change([prices](const Row& r) -> std::optional<double> {
          if (const StockModel* live = prices.find(r.symbol)) return live->changePercent;
          return std::nullopt;
        }));
        break;
      case CrossDeskColumn::crossed:
        out.push_back({.label = "Crossed",
                       .width = 104,
                       .numeric = true,
                       .sortKey = [now](const Row& r) -> std::optional<DeskSortKey> {
                         const auto d = r.daysSinceCross(now);
                         if (!d) return std::nullopt;
                         return static_cast<double>(*d);
                       },
                       .cell = [p, now](const Row& r) -> Gtk::Widget* {
                         const Color c = r.crossKind == "bearish"   ? p.loss
                                         : r.crossKind == "bullish" ? p.gain
                                                                    : p.textSecondary;
                         Gtk::Widget* cell =
                             ui::text(crossAge(r.daysSinceCross(now)), DeskText::number(p).color(c),
                                      {.maxLines = 1, .align = ui::TextAlign::end});
                         // The cell shows the age alone, so the exact day goes into a tooltip,
                         // which is left off when the row has no date.
                         if (r.recentCrossDate)
                           cell = ui::tooltip(cell, DeskFormat::date(*r.recentCrossDate));
                         return cell;
                       },
                       .tooltip = "Last cross"});
        break;
      case CrossDeskColumn::gap:
        out.push_back(Cols::number(
            pct, "Gap", [](const Row& r) -> std::optional<double> { return r.gapPct; }, 84,
            [tone](const Row& r) { return tone(r.gapPct); }, false, "Fast vs slow"));
        break;
      case CrossDeskColumn::fast:
        out.push_back(Cols::number(
            price, ind + " " + std::to_string(q.fast),
            [](const Row& r) -> std::optional<double> { return r.fast; }, 92, {}, true));
        break;
      case CrossDeskColumn::slow:
        out.push_back(Cols::number(
            price, ind + " " + std::to_string(q.slow),
            [](const Row& r) -> std::optional<double> { return r.slow; }, 92, {}, true));
        break;
      case CrossDeskColumn::fromCross:
        out.push_back(Cols::number(
            pct, "From cross", [](const Row& r) { return r.fromSignalPct; }, 106,
            [tone](const Row& r) { return tone(r.fromSignalPct); }, false, "Since the cross"));
        break;
      case CrossDeskColumn::crossPrice:
        out.push_back(Cols::number(
            price, "Cross price", [](const Row& r) { return r.signalPrice; }, 96, {}, true));
        break;
    }
  }
  return out;
}

}  // namespace

// Builds the filter pane anew on each change of the state, so the controls take their selection
// from the query. With no discovery yet it shows a skeleton while loading and nothing otherwise;
// with discovery held, a reload leaves the controls where they are.
ui::Children EmaSmaScannerPage::deskFilters(ui::BuildContext& c) {
  const EmaScannerState& s = c.watch(emaScannerProvider);
  if (s.isLoadingDiscovery && !s.discovery) return {deskScanFilterSkeleton()};
  if (!s.discovery) return {};
  const DeskPalette& p = DeskPalette::of();
  EmaScannerNotifier* n = &c.notifier(emaScannerProvider);
  ProviderContainer* pc = &c.container();
  const EmaDiscovery& d = *s.discovery;
  const EmaScanQuery& q = s.query;
  ui::Children out;
  // Timeframe.
  std::vector<std::string> frames = d.timeframes;
  if (frames.empty()) frames = {"1D", "1W", "1M"};
  // Goes through `timeframeIndex` and back, so the selection is one of the three known frames
  // whatever text the query holds.
  const std::string selectedFrame = kFrames[timeframeIndex(q.timeframe)];
  Gtk::Widget* frameControl = nullptr;
  // The segmented control is used when there are at most three frames and the selected one is
  // among them. Four frames, or three without the selected one, get the option list instead.
  if (frames.size() <= 3 &&
      std::find(frames.begin(), frames.end(), selectedFrame) != frames.end()) {
    frameControl = DeskSegmented<std::string>{
        .values = frames,
        .selected = selectedFrame,
        .labelOf = [](const std::string& v) { return crossFrameWord(v); },
        .onChanged =
            [n](const std::string& v) {
              n->setTimeframe(v);
            }}.build();
  } else {
    std::vector<DeskOption<std::string>> opts;
    for (const auto& f : frames) {
      opts.push_back({.value = f, .label = crossFrameWord(f), .icon = "calendar"});
    }
    frameControl = DeskOptionList<std::string>{
        .options = opts, .selected = selectedFrame, .onSelect = [n](const std::string& v) {
          n->setTimeframe(v);
        }}.build();
  }
  out.push_back(DeskPaneSection{.title = "Timeframe", .child = frameControl}.build());
  // Quick scans.
  const std::vector<EmaPreset> quick = quickScanPresets(d.presets);
  if (!quick.empty()) {
    std::vector<DeskOption<std::string>> opts;
    for (const EmaPreset& preset : quick) {
      opts.push_back({.value = preset.key,
                      .label = deskSentenceCase(preset.label),
                      .icon = preset.bearish() ? "trending-down" : "trending-up",
                      .color = preset.bearish() ? p.loss : p.gain});
    }
    out.push_back(DeskPaneSection{
        .title = "Quick scans",
        .child = DeskOptionList<std::string>{.options = opts,
                                             .selected = q.presetKey.value_or(""),
                                             .onSelect =
                                                 [pc, n](const std::string& key) {
                                                   // The option carries just a key, so the preset is
                                                   // looked up in the choices held at the time of the
                                                   // tap. If they are gone or no longer contain the
                                                   // key, the tap does nothing.
                                                   const auto& disc = stateOf(pc).discovery;
                                                   if (!disc) return;
                                                   if (const EmaPreset* preset =
                                                           disc->presetByKey(key))
                                                     n->selectPreset(*preset);
                                                 },
                                             .dense = true}
                     .build()}
                      .build());
  }
  // Sector.
  if (!d.sectors.empty()) {
    std::vector<DeskScanSector> sectors;
    for (const auto& sec : d.sectors) sectors.push_back({sec, sec});
    out.push_back(DeskScanSectorChips{
        .sectors = sectors, .selected = q.sector, .onPick = [n](std::optional<std::string> v) {
          n->setSector(std::move(v));
        }}.section());
  }

  // Custom setup: each change scans at once.
  auto apply = [this] { applyIfValid(); };
  ui::Children custom;
  custom.push_back(
      DeskSegmented<std::string>{.values = {"ema", "sma"},
                                 .selected = q.indicator == "sma" ? "sma" : "ema",
                                 .labelOf = [](const std::string& v) { return upperIndicator(v); },
                                 .onChanged =
                                     [n, apply](const std::string& v) {
                                       n->setIndicator(v);
                                       apply();
                                     },
                                 .fullWidth = true}
          .build());
  auto periodChips = [&](const char* label, std::vector<int> values, int selected,
                         std::function<void(int)> set) {
    std::vector<DeskOption<int>> opts;
    for (int v : values) opts.push_back({.value = v, .label = std::to_string(v)});
    custom.push_back(DeskScanSubLabel{.text = label}.build());
    // Marks the current period if it is one of the values. One that was typed below, such as 15,
    // matches no option, and the row shows none selected.
    custom.push_back(DeskChipWrap<int>{
        .options = opts, .selected = {selected}, .onToggle = [set, apply](const int& v) {
          set(v);
          apply();
        }}.build());
  };
  periodChips("Fast", {5, 9, 12, 20}, q.fast, [n](int v) { n->setFast(v); });
  periodChips("Slow", {20, 30, 50, 200}, q.slow, [n](int v) { n->setSlow(v); });
  const EmaBounds b = d.bounds;
  // Each field refuses what is out of its bounds or empty and names its rule under itself and
  // sends nothing; a field that turns refused or taken again builds the pane anew, so the order
  // line below speaks only of two periods that are typed.
  auto period = [n, apply](bool fast) {
    // Returns the handler of one field, fast or slow. An empty value is what a refused or cleared
    // field delivers, and the last accepted period then stays in the query. A typed value comes as
    // a double and is rounded to whole days, so 14.6 would become 15.
    return [n, apply, fast](std::optional<double> v) {
      if (!v) return;
      const int days = static_cast<int>(std::lround(*v));
      fast ? n->setFast(days) : n->setSlow(days);
      apply();
    };
  };
  auto watchRead = [this](std::size_t i) {
    return [this, i](const DeskNumberRead& r) {
      // Compares with what was last known of this field and goes on just when it flips between
      // taken and refused. Typing from one accepted number to another does not count as an edit
      // here; without the test every key would ask for a rebuild.
      if (periodTaken_[i] == r.value.has_value()) return;
      periodTaken_[i] = r.value.has_value();
      // The number itself means nothing. Raising it makes a value that differs from the last,
      // which is what wakes the watcher below.
      periodEdits_.set(periodEdits_.value() + 1);
    };
  };
  // Subscribes the pane to those flips. The query does not change when a field is refused, so
  // watching the scanner's state would not bring this rebuild.
  c.watch(periodEdits_);
  // The text being typed lives in `periodFields_`, which the page owns, so the pane can be rebuilt
  // under the cursor. The fields' order is fixed: index 0 is fast and 1 is slow for `watchRead`,
  // for `periodTaken_` and for the test below.
  custom.push_back(DeskScanNumberRow{
      .fields = {{.label = "Fast days",
                  .value = static_cast<double>(q.fast),
                  .hint = std::to_string(b.fastMin) + "-" + std::to_string(b.fastMax),
                  .onChanged = period(true),
                  .min = static_cast<double>(b.fastMin),
                  .max = static_cast<double>(b.fastMax),
                  .required = true,
                  .onRead = watchRead(0)},
                 {.label = "Slow days",
                  .value = static_cast<double>(q.slow),
                  .hint = std::to_string(b.slowMin) + "-" + std::to_string(b.slowMax),
                  .onChanged = period(false),
                  .min = static_cast<double>(b.slowMin),
                  .max = static_cast<double>(b.slowMax),
                  .required = true,
                  .onRead = watchRead(1)}},
      .state = periodFields_,
      .name = "cross-days"}
                       .build());
  auto typed = [this](std::size_t i) {
    const auto& fields = periodFields_->fields;
    // A field that does not exist yet has refused nothing, so it counts as typed. On the first
    // build the order line thus depends on the query alone.
    return i >= fields.size() || !fields[i] || fields[i]->read.value.has_value();
  };
  // Always built, shown only when it applies: a key that makes the pair valid or not changes
  // what the pane shows in place.
  Gtk::Widget* order = ui::text("Fast must be below slow", DeskText::caption(p).color(p.loss));
  // Needs an invalid pair and two readable fields. While one field is refused, its own message
  // says what is wrong, and the query still holds an older number that the user no longer sees.
  order->set_visible(!q.validPeriods() && typed(0) && typed(1));
  // Keeps a later `show_all` on a parent from making the hidden line visible. Without it the text
  // would appear for valid periods too.
  order->set_no_show_all(true);
  custom.push_back(order);
  custom.push_back(DeskScanSubLabel{.text = "Direction"}.build());
  custom.push_back(DeskSegmented<std::string>{
      .values = {"bullish", "bearish"},
      .selected = q.direction == "bearish" ? "bearish" : "bullish",
      .labelOf = [](const std::string& v) { return v == "bullish" ? "Bullish" : "Bearish"; },
      .onChanged =
          [n, apply](const std::string& v) {
            n->setDirection(v);
            apply();
          },
      .fullWidth = true}
                       .build());
  const bool priceOn = q.priceFilterOn();
  custom.push_back(DeskScanSwitchRow{
      .label = "Price filter", .value = priceOn, .onChanged = [n, apply](bool v) {
        // Both conditions are written before the single `apply`, so the scan sees the finished
        // pair. On means above the fast average, off clears both.
        n->setPriceVsFast(v ? EmaPriceCondition::above : EmaPriceCondition::off);
        n->setPriceVsSlow(EmaPriceCondition::off);
        apply();
      }}.build());
  if (priceOn) {
    // Chosen as in the phone's sheet: fast first, then slow. The switch is on here, so one of the
    // two is expected to be set, and the last branch just completes the expression.
    const EmaPriceCondition shown = q.priceVsFast != EmaPriceCondition::off ? q.priceVsFast
                                    : q.priceVsSlow != EmaPriceCondition::off
                                        ? q.priceVsSlow
                                        : EmaPriceCondition::above;
    custom.push_back(DeskSegmented<EmaPriceCondition>{
        .values = {EmaPriceCondition::above, EmaPriceCondition::below},
        .selected = shown,
        .labelOf =
            [](const EmaPriceCondition& c) {
              return std::string(c == EmaPriceCondition::above   ? "Above"
                                 : c == EmaPriceCondition::below ? "Below"
                                                                 : "Off");
            },
        .onChanged =
            [pc, n, apply](const EmaPriceCondition& c) {
              // Read at the tap and not captured with the pane, so the change goes to the average
              // that carries the condition at that moment.
              if (stateOf(pc).query.priceVsSlow == EmaPriceCondition::off) {
                n->setPriceVsFast(c);
              } else {
                n->setPriceVsSlow(c);
              }
              apply();
            },
        .fullWidth = true}
                         .build());
    const std::string fastLabel = averageLabel(q.indicator, q.fast);
    const std::string slowLabel = averageLabel(q.indicator, q.slow);
    custom.push_back(DeskSegmented<std::string>{
        .values = {"fast", "slow"},
        .selected = q.priceVsSlow != EmaPriceCondition::off ? "slow" : "fast",
        .labelOf = [fastLabel, slowLabel](
                       const std::string& v) { return v == "fast" ? fastLabel : slowLabel; },
        .onChanged =
            [n, apply, shown](const std::string& v) {
              // The target changes while above or below is kept. The new condition is set before
              // the other is cleared, so no state in between is without one, and the scan starts
              // after both.
              if (v == "fast") {
                n->setPriceVsFast(shown);
                n->setPriceVsSlow(EmaPriceCondition::off);
              } else {
                n->setPriceVsSlow(shown);
                n->setPriceVsFast(EmaPriceCondition::off);
              }
              apply();
            },
        .fullWidth = true}
                         .build());
  }
  Gtk::Widget* active = nullptr;
  // The counterpart of the phone's mark: no preset key means that the custom setup is in force.
  if (!q.presetKey) {
    active = DeskScanTag{.text = "Active",
                         .color = q.direction == "bearish" ? AppColors::loss() : AppColors::gain()}
                 .build();
  }
  out.push_back(DeskPaneSection{
      .title = "Custom setup", .child = ui::column(custom, {.spacing = 8}), .trailing = active}
                    .build());
  return out;
}

// Wires the desktop frame. `fixed` holds what does not depend on the state; the other members are
// functions that the frame calls with a context, and each watches the state for itself, so the
// filters, the results and the header parts can be rebuilt separately.
Gtk::Widget* EmaSmaScannerPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  DeskScannerFrame<EmaStockResult>::LiveFields live;
  live.fixed.title = "Crossover Scanner";
  live.fixed.icon = "git-merge";
  live.fixed.onRefresh = [pc] {
    notifierOf(pc).loadDiscovery([pc] {
      if (stateOf(pc).hasApplied) notifierOf(pc).scan();
    });
  };
  live.freshness = [](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const EmaScannerState& s = c.watch(emaScannerProvider);
    // Without a reply there is no day to name, so no freshness is given.
    if (!s.response) return std::nullopt;
    return DeskScanFreshness{.live = false, .asOf = s.response->date};
  };
  live.onReset = [](ui::BuildContext& c) -> std::function<void()> {
    const EmaScannerState& s = c.watch(emaScannerProvider);
    // An empty function stands for no reset while there is nothing to reset to. Otherwise the
    // reset is followed by a scan at once, so the table does not keep rows of the old filters.
    if (!s.discovery) return {};
    EmaScannerNotifier* n = &c.notifier(emaScannerProvider);
    return [n] {
      n->resetFilters();
      n->scan();
    };
  };
  live.filters = [this](ui::BuildContext& c) { return deskFilters(c); };
  live.results = [this, pc](ui::BuildContext& c) {
    const EmaScannerState& s = c.watch(emaScannerProvider);
    const StockIndex prices = deskScanPrices(c);
    EmaScannerNotifier* n = &c.notifier(emaScannerProvider);
    const Moment now = c.read(emaSmaScannerClockProvider)();
    // The rows shown, their count and their columns are labelled with the query they answer: an
    // edited query (one refused for its periods too) labels nothing until its scan lands.
    const EmaScanQuery q = s.responseQuery.value_or(s.query);
    DeskScanResults<EmaStockResult> r;
    // Rows need both an applied scan and a reply. During a rescan the previous reply is still
    // there, so the table keeps its rows until the new ones land.
    if (s.hasApplied && s.response) r.rows = s.response->results;
    r.showProgressOf(s);
    r.showFailureOf(s, [this] { applyFilter(); });
    r.readyToScan(s, "git-merge", [this] { applyFilter(); });
    DeskEmpty empty{.icon = "search-x", .title = crossResultTitle(0, q)};
    // A sector is the one filter that can be lifted from the empty view, so the button is offered
    // when one is set. It clears the sector and leaves the rest of the query alone.
    if (q.sector) {
      empty.actionLabel = "All sectors";
      empty.onAction = [n] { n->setSector(std::nullopt); };
    }
    r.emptyAfter = empty;
    r.countLabel = [q](std::size_t count) { return crossResultTitle(count, q); };
    r.subtitle =
        upperIndicator(q.indicator) + " " + std::to_string(q.fast) + " / " + std::to_string(q.slow);
    r.columnsFor = [q, prices, now](double width) { return crossColumns(q, prices, width, now); };
    r.symbolOf = [](const EmaStockResult& row) { return row.symbol; };
    // A new query starts the table afresh.
    r.tableKey = "cross-" + q.timeframe + "-" + (q.presetKey ? *q.presetKey : "custom") + "-" +
                 q.indicator + std::to_string(q.fast) + "-" + std::to_string(q.slow) + "-" +
                 q.direction + "-" + conditionWord(q.priceVsFast) + conditionWord(q.priceVsSlow) +
                 "-" + q.sector.value_or("");
    r.detailTitle = "Signal";
    r.detail = [](ui::BuildContext& dc, const EmaStockResult& row) {
      return crossDesktopWhy(dc, row);
    };
    r.chartLabel = upperIndicator(q.indicator) + " chart";
    // Takes the query held at the time of the click, not the answered one copied above for the
    // labels.
    r.onChart = [pc](const EmaStockResult& row) { pushChart(row.symbol, stateOf(pc).query); };
    // Starts the two loads that the detail pane waits for, the same pair as for the phone's
    // preview. The pane shows the row's own figures until they arrive.
    r.onSelected = [n](const EmaStockResult& row) {
      n->loadSnapshot(row.symbol);
      n->loadSeries(row.symbol);
    };
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
