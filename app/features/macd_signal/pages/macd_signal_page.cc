/*
 * Builds the MACD filter page in two layouts, a phone column of controls and result cards and a
 * desktop frame with filters, a table and a detail, both fed by one notifier's state. Controls
 * write the query through the notifier and start a scan, at once or when their sheet closes, and
 * the watching regions rebuild from the new state. buildPhone and buildDesktop store the provider
 * container that reload, applyFilter, applyPreset and deskFilters work with, so one of them has to
 * run first. Opening a stock asks for its snapshot and history, and until they arrive the scan
 * row's own figures are shown. The scan completion in applyFilter, the scroll steps and the
 * sheets' close handlers check a lifetime token before they go on.
 */
#include "app/features/macd_signal/pages/macd_signal_page.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/state/timer_source.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/scanner_kit_text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/models/ohlc.h"
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/features/desk_scanners/widgets/desk_scan_path_card.h"
#include "app/features/macd_signal/models/macd_views.h"
#include "app/features/macd_signal/notifiers/macd_signal_notifier.h"
#include "app/features/macd_signal/widgets/macd_charts.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_learn_sheet.h"
#include "app/features/scanner_views/widgets/scanner_result_section.h"
#include "app/features/scanner_views/widgets/scanner_sheet_title.h"
#include "app/features/scanner_views/widgets/selection_controls.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

using namespace macd_signal;

namespace {

// A signal tile's selection dot: a 22 px ring 2 px wide, in the signal's colour when selected
// (muted at half strength otherwise), with a dot of the colour inset 4 px inside it. `look`
// (kept by the sheet for the tile) carries a change across the sheet's rebuilds over 180 ms.
Gtk::Widget* macdRadioDot(bool selected, Color color, std::shared_ptr<ui::CarriedTween>& look) {
  // The caller's pointer is filled in on the first call and reused on later ones, which is how a
  // rebuilt tile finds the tween of the tile it replaces.
  if (!look) look = std::make_shared<ui::CarriedTween>(180, Curve::easeOut);
  look->aim(selected ? 1.0 : 0.0);
  // A local copy of the shared pointer, so the paint closure owns the tween and does not depend on
  // the caller's map entry staying where it is.
  std::shared_ptr<ui::CarriedTween> tween = look;
  const Color muted = AppColors::textTertiary().withOpacityFactor(0.5);
  Gtk::DrawingArea* dot = ui::paint(
      [tween, color, muted](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // Keeps the mixed colour between its two ends and the inner dot within its size should the
        // tween report a value outside 0 to 1.
        const double t = std::clamp(tween->value(), 0.0, 1.0);
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        // For a 22 by 22 area r is 22 / 2 - 1 = 10. The pixel taken off leaves room for the outer
        // half of the 2 px stroke, which would otherwise be cut at the area's edge.
        const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
        cr->set_line_width(2);
        // Cairo takes channels from 0 to 1, so red, green and blue are divided by 255, while alpha
        // is passed on as it is.
        cr->set_source_rgba(mix(muted.red(), color.red()) / 255.0,
                            mix(muted.green(), color.green()) / 255.0,
                            mix(muted.blue(), color.blue()) / 255.0, mix(muted.alpha, color.alpha));
        cr->arc(cx, cy, r, 0, 2 * M_PI);
        cr->stroke();
        // With r = 10 the inner dot ends at a radius of 6. At t = 0.5 it has a radius of 3 and
        // half the colour's alpha, so it grows and fades in together.
        if (t > 0) {
          cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0,
                              color.alpha * t);
          cr->arc(cx, cy, std::max(0.0, (r - 4) * t), 0, 2 * M_PI);
          cr->fill();
        }
      },
      {.width = 22, .height = 22});
  // The tween's value is ignored here because the paint closure reads it from the tween itself; a
  // step only has to ask for a redraw.
  tween->drive(*dot, [dot](double) { dot->queue_draw(); });
  dot->set_name(selected ? "macd-radio-on" : "macd-radio-off");
  return dot;
}

// The brand case leaves the switch for the return at the end, so a value outside the enum gets the
// brand green too. With no default label, a compiler that checks enum switches can point out a
// tone added later.
Color appTone(MacdTone tone) {
  switch (tone) {
    case MacdTone::gain:
      return AppColors::gain();
    case MacdTone::loss:
      return AppColors::loss();
    case MacdTone::info:
      return AppColors::info();
    case MacdTone::neutral:
      return AppColors::textSecondary();
    case MacdTone::brand:
      break;
  }
  return kBrandGreen;
}

// The desktop counterpart of appTone, drawing on the palette it is given. The brand green is an
// app colour, so it goes through the palette's fromApp first.
Color deskTone(const DeskPalette& p, MacdTone tone) {
  switch (tone) {
    case MacdTone::gain:
      return p.gain;
    case MacdTone::loss:
      return p.loss;
    case MacdTone::info:
      return p.info;
    case MacdTone::neutral:
      return p.neutral;
    case MacdTone::brand:
      break;
  }
  return p.fromApp(kBrandGreen);
}

// The serial is the day's count since its clock's epoch. No date stays no date, so a response's
// optional date can be passed in without a test.
std::optional<CalendarDay> calendarDayOf(const std::optional<Day>& day) {
  if (!day) return std::nullopt;
  return CalendarDay::fromSerial(day->time_since_epoch().count());
}

// Built on the first call and kept until the process ends, so the returned reference stays valid
// for a sheet that outlives the call.
const ScannerEducation& macdEducation() {
  static const ScannerEducation e{
      .title = "MACD Filter",
      .subtitle = "See when a stock's momentum is picking up or slowing down.",
      .icon = kMacdIcon,
      .whatItIs =
          "MACD looks at a stock's recent average price and its slightly older average "
          "price. When the recent one pulls away, the stock is speeding up. When the two "
          "lines cross, the momentum is changing. This tool finds stocks where that is "
          "happening now.",
      .howToRead =
          "Pick the kind of move you want to find. A bullish cross is an early sign "
          "buyers are stepping in. A bearish cross is the opposite. Each stock shows the "
          "MACD line, its signal line, and the gap between them. A wider gap means the "
          "move is getting stronger.",
      .beginnerNote =
          "MACD is a hint about momentum. It is not a promise. It reacts a little "
          "late, and in a quiet, sideways market it can be wrong. Treat a cross as a "
          "reason to look at the chart, not to buy or sell right away.",
      .traderNote =
          "Use \"Fine-tune\" to pick the signal you want: a cross, above or below the "
          "zero line, or the gap growing or shrinking. You can also ask for divergence, "
          "where the price and MACD move in different directions. The settings used "
          "(like 12/26/9) are shown on the results.",
      .glossary = {
          {"MACD line",
           "The main momentum line. It comes from the gap between a fast and slow price average."},
          {"Signal line", "A smoother copy of the MACD line. The two crossing is the signal."},
          {"Histogram",
           "The gap between the MACD line and the signal line. A growing gap means "
           "momentum is building."},
          {"Cross", "When the MACD line crosses its signal line. Up is bullish, down is bearish."},
          {"Divergence",
           "When the price and MACD do not agree. It can be an early warning that "
           "the move may turn."}}};
  return e;
}

// A fully rounded pill of an icon and a label in `c`, on `c` at `fill` with a border at
// `border`.
Gtk::Widget* iconPill(const std::string& icon, const std::string& label, const AppTextStyle& style,
                      Color c, double fill, double border) {
  return ui::pill(ui::row({ui::icon(icon, 12, c), ui::gap(4), ui::text(label, style.color(c))}),
                  {.color = c.withOpacityFactor(fill),
                   .border = Border{.width = 1, .color = c.withOpacityFactor(border)}});
}

// The keys are copied from q into the chart's configuration at the moment of the call, so a later
// filter change does not alter a chart opened earlier.
void openIndicatorChart(const std::string& symbol, const MacdScanQuery& q) {
  IndicatorChartRoute route;
  route.symbol = symbol;
  route.chartConfig = std::make_shared<const IndicatorChartConfig>(IndicatorChartConfig{
      IndicatorChartConfigMacd{.signal = q.signalKey, .divergence = q.divergenceKey}});
  route.push();
}

void openStock(const std::string& symbol) {
  StockDetailRoute route;
  route.symbol = symbol;
  route.push();
}

// The stock's figures: its reading where it has them, else the scan row's.
struct MacdFigures {
  double macd, signal, histogram;
  std::optional<std::string> divergence;
};
MacdFigures shownFigures(const MacdStockResult& row, const MacdSymbolSnapshot* snap) {
  MacdFigures f{row.macd, row.signal, row.histogram, row.divergence};
  if (snap) {
    if (snap->macd) f.macd = *snap->macd;
    if (snap->signal) f.signal = *snap->signal;
    if (snap->histogram) f.histogram = *snap->histogram;
    // Taken over only when the snapshot has a value, so one without a divergence does not clear
    // the divergence the scan reported.
    if (snap->divergence) f.divergence = snap->divergence;
  }
  return f;
}

// Keeps the order in which the snapshot lists its signals. A null snapshot and one with no signal
// switched on both give an empty list, so callers that need to tell them apart test the snapshot
// themselves.
std::vector<std::string> activeSignals(const MacdSymbolSnapshot* snap) {
  std::vector<std::string> out;
  if (!snap) return out;
  for (const auto& [key, on] : snap->signals) {
    if (on) out.push_back(key);
  }
  return out;
}

// The stored history itself, shared with the painter so an unchanged one is not copied.
std::shared_ptr<const std::vector<macd_signal::MacdSeriesPoint>> pointsOf(
    const MacdSeriesResponse* series) {
  if (!series) return nullptr;
  return std::make_shared<const std::vector<macd_signal::MacdSeriesPoint>>(series->series);
}

// Asks for what the stock still wants after this build (a scan or a new timeframe may have
// left it without a fitting history or reading).
void askForStock(ui::BuildContext& c, const MacdSignalState& s, const std::string& symbol) {
  // Leaving early when neither is wanted keeps ordinary rebuilds from queuing idle work. If one of
  // the two is wanted, both loads are requested.
  if (!s.wantsSeries(symbol) && !s.wantsSnapshot(symbol)) return;
  ProviderContainer* pc = &c.container();
  // Callers run this inside a consumer's build, while they are still reading the watched state;
  // starting a load right here could change that state under them. The idle call puts it after the
  // build, and the lifetime token drops it if the region is gone by then.
  Glib::signal_idle().connect_once([pc, symbol, alive = c.lifetime()] {
    if (!alive.alive()) return;
    auto& n = pc->notifier(macdSignalProvider);
    n.loadSnapshot(symbol);
    n.loadSeries(symbol);
  });
}

// --- Desktop pieces

Gtk::Widget* macdDesktopPath(const MacdSeriesResponse* series, bool loading,
                             const std::optional<std::string>& error) {
  const DeskPalette& p = DeskPalette::of();
  // Loading and failure count only while there is no history at all, so a reload, or a reload that
  // fails, does not take away a chart that can already be drawn.
  DeskScanPathCard path{.title = "MACD path",
                        .keys = {deskScanLineKey(p, kBrandGreen, "MACD", false), ui::gap(10),
                                 deskScanLineKey(p, p.warning, "Signal", true)},
                        .loading = loading && !series,
                        .failed = error && !series,
                        .height = 96,
                        .spinnerStroke = 2};
  // A path needs at least two points. With fewer, the chart callback stays unset and the card has
  // only its loading and failed flags to go by.
  if (series && series->series.size() >= 2) {
    // The closure holds series as a plain pointer and the palette by reference, so it may run only
    // while the history it points to is still stored.
    path.chart = [series, &p] {
      return macdChart(pointsOf(series),
                       {.macd = kBrandGreen,
                        .signal = p.warning,
                        .positive = p.gain.withOpacityFactor(0.5),
                        .negative = p.loss.withOpacityFactor(0.5),
                        .zero = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A)},
                       96);
    };
  }
  Gtk::Widget* card = path.build();
  card->set_name("macd-path");
  return card;
}

// The row is captured by value because the consumer builds again on later state changes, after the
// caller's reference may have gone. Each build looks the snapshot up afresh, so the figures move
// from the scan's to the reading's as soon as one is stored.
Gtk::Widget* macdDesktopWhy(ui::BuildContext& ctx, const MacdStockResult& row) {
  return ui::consumer(ctx, [row](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const MacdSignalState& s = c.watch(macdSignalProvider);
    askForStock(c, s, row.symbol);
    const MacdSymbolSnapshot* snap = s.snapshotFor(row.symbol);
    const MacdFigures f = shownFigures(row, snap);
    // Null until the discovery has loaded. The option lookups below then give null as well, and
    // macdSignalWord has only the signal's key to work from.
    const MacdDiscovery* d = s.discovery ? &*s.discovery : nullptr;
    const std::string key = s.query.signalKey;
    const MacdSignalOption* option = d ? d->signalByKey(key) : nullptr;
    ui::Children parts{
        DeskScanCallout{.title = macdSignalWord(
                            key, option ? std::optional<std::string>(option->label) : std::nullopt),
                        .icon = signalIcon(key),
                        .color = deskTone(p, macdDeskTone(key))}
            .build(),
        DeskScanFacts{.facts = {{"MACD", macdNumber(f.macd), deskTone(p, macdValueTone(f.macd))},
                                {"Signal line", macdNumber(f.signal), std::nullopt},
                                {"Histogram", macdNumber(f.histogram),
                                 deskTone(p, macdValueTone(f.histogram))}}}
            .build()};
    const std::vector<std::string> active = activeSignals(snap);
    // The skeleton stands in for the first reading only. Once a snapshot exists, a reload leaves
    // its tags in place, and a reading without active signals adds no block.
    if (!snap && s.isSnapshotLoading(row.symbol)) {
      parts.push_back(
          ui::align(DeskSkeleton{.width = 150, .height = 20}.build(), ui::Alignment::centerLeft));
    } else if (!active.empty()) {
      ui::Children tags;
      for (const auto& k : active) {
        const MacdSignalOption* o = d ? d->signalByKey(k) : nullptr;
        tags.push_back(DeskScanTag{
            .text = macdSignalWord(k, o ? std::optional<std::string>(o->label) : std::nullopt),
            .color = appTone(macdDeskTone(k)),
            .icon = signalIcon(k)}
                           .build());
      }
      parts.push_back(ui::column({ui::text("Active signals", DeskText::overline(p)), ui::gap(8),
                                  ui::wrap(tags, {.spacing = 6, .runSpacing = 6})}));
    }
    // The dereference inside relies on hasDivergence being false for an empty optional.
    if (hasDivergence(f.divergence)) {
      parts.push_back(DeskScanCallout{.title = divergenceTitle(d, *f.divergence),
                                      .icon = divergenceIcon(f.divergence),
                                      .color = deskTone(p, macdDeskDivergenceTone(f.divergence))}
                          .build());
    }
    parts.push_back(macdDesktopPath(s.seriesFor(row.symbol), s.isSeriesLoading(row.symbol),
                                    s.seriesErrorFor(row.symbol)));
    return DeskScanWhy{.children = parts}.build();
  });
}

// Turns the column kinds that macdFittedColumns picks for this width into table columns, in the
// order it returns them. Closures that need the palette copy it, so a column keeps the colours of
// the theme it was built in.
std::vector<DeskColumn<MacdDeskRow>> macdColumns(bool withDivergence, double width) {
  using Cols = DeskScanCols<MacdDeskRow>;
  using Row = MacdDeskRow;
  const DeskPalette& p = DeskPalette::of();
  auto column = [&](MacdColumn c) -> DeskColumn<Row> {
    switch (c) {
      case MacdColumn::stock:
        return Cols::stock(
            [](const Row& r) {
              // The company name comes first and the sector fills in when it is empty; the phone
              // cards prefer them the other way round.
              return r.result.companyName.empty() ? r.result.sector : r.result.companyName;
            },
            [](const Row& r) { return r.result.symbol; });
      case MacdColumn::ltp:
        return Cols::ltp([](const Row& r) { return r.ltp; });
      case MacdColumn::change:
        return Cols::change([](const Row& r) { return r.changePercent; });
      case MacdColumn::macd:
        return Cols::number(
            macdNumber, "MACD", [](const Row& r) -> std::optional<double> { return r.result.macd; },
            82,
            [p](const Row& r) -> std::optional<Color> {
              return deskTone(p, macdValueTone(r.result.macd));
            });
      case MacdColumn::signal:
        return Cols::number(
            macdNumber, "Signal",
            [](const Row& r) -> std::optional<double> { return r.result.signal; }, 82, {}, true,
            "Signal line");
      case MacdColumn::histogram:
        return DeskColumn<Row>{
            .label = "Histogram",
            .width = 104,
            .numeric = true,
            .sortKey = [](const Row& r) -> std::optional<DeskSortKey> {
              // Sorts on the signed value itself and not on the printed text, so strongly negative
              // gaps gather at one end and strongly positive ones at the other.
              return r.result.histogram;
            },
            .cell = [p](const Row& r) -> Gtk::Widget* {
              const bool up = histogramRising(r.result.histogram);
              const Color c = up ? p.gain : p.loss;
              return ui::row({ui::icon(up ? kBullishIcon : kBearishIcon, 12, c), ui::gap(5),
                              ui::text(macdNumber(r.result.histogram), DeskText::number(p, c))},
                             {.main = ui::MainAxis::end});
            },
            .shows =
                [](const Row& r) {
                  // Text for what the cell draws: the number, and a sign that stands for the arrow
                  // and its colour. Two histograms that print alike but point opposite ways
                  // therefore still give different texts.
                  return macdNumber(r.result.histogram) +
                         (histogramRising(r.result.histogram) ? "+" : "-");
                }};
      case MacdColumn::divergence:
        return Cols::tag(
            [](const Row& r) { return appTone(macdDeskDivergenceTone(r.result.divergence)); },
            "Divergence",
            [](const Row& r) -> std::optional<std::string> {
              // A dash and not an absent value, so a stock without a divergence still has a text
              // in this column.
              if (!hasDivergence(r.result.divergence)) return std::string("-");
              // rfind with position 0 tests the start of the key only. bullish_divergence matches
              // at 0 and reads Bullish; a key that starts otherwise, such as bearish_divergence,
              // reads Bearish.
              return std::string(r.result.divergence->rfind("bullish", 0) == 0 ? "Bullish"
                                                                               : "Bearish");
            },
            108, [](const Row& r) { return divergenceIcon(r.result.divergence); });
      case MacdColumn::sector:
        break;
    }
    // Reached by the sector case and by a value outside the enum, so the lambda has a column to
    // return on every path.
    return Cols::text("Sector", [](const Row& r) {
      return r.result.sector.empty() ? std::string("-") : deskSectorName(r.result.sector);
    });
  };
  std::vector<DeskColumn<Row>> out;
  for (MacdColumn c : macdFittedColumns(withDivergence, width)) out.push_back(column(c));
  return out;
}

}  // namespace

// --- The page

MacdSignalPage::MacdSignalPage()
    : sectorPills_(std::make_shared<BIPillRowMemory>()),
      timeframeSlide_(std::make_shared<SlideMemory>()),
      resultShell_(std::make_shared<ui::SwitchMemory>()) {}

MacdSignalPage::~MacdSignalPage() = default;

// Raising the run number makes a scroll that is still waiting on an idle call or a timer see a
// mismatch and stop at its next step.
void MacdSignalPage::dispose() {
  ++scrollRun_;
  frame_.dispose();
}

// Returns whether a reload was started. Before the first build there is no container, hence no
// notifier to ask, and the answer is false.
bool MacdSignalPage::refresh() {
  if (container_ == nullptr) return false;
  reload();
  return true;
}

// Loads the choices first and then, where a scan was already applied, repeats it, since the scan's
// query is picked from those choices. The done callback is handed along to run after the last of
// these steps.
void MacdSignalPage::reload(std::function<void()> done) {
  if (container_ == nullptr) return;
  ProviderContainer* pc = container_;
  // Read before the load because the load can apply a scan of its own. Starting unapplied,
  // hasApplied may be true afterwards, and without this earlier value the same scan would run
  // twice.
  const bool applied = pc->read(macdSignalProvider).hasApplied;
  ui::Haptics::mediumImpact();
  auto finished = [done] {
    ui::Haptics::lightImpact();
    if (done) done();
  };
  // Without an applied scan the load of the choices scans by itself.
  pc->notifier(macdSignalProvider).loadDiscovery([pc, applied, finished] {
    // The first flag excludes the scan that the load starts by itself; the second read covers an
    // applied state that was cleared while the load was running.
    if (applied && pc->read(macdSignalProvider).hasApplied) {
      pc->notifier(macdSignalProvider).scan(finished);
    } else {
      finished();
    }
  });
}

// Scans with the query as it stands, so callers set their filters first and call this last. It
// also gives the haptic feedback, reports a failed scan and brings the results into view.
void MacdSignalPage::applyFilter() {
  if (container_ == nullptr) return;
  ProviderContainer* pc = container_;
  const MacdSignalState& s = pc->read(macdSignalProvider);
  // Taken before the scan starts, because s refers to the live state that the scan changes. Where
  // results are already showing, the page stays where it is, so someone refining filters is not
  // moved away from them.
  const bool wasShowing = s.hasApplied && s.response.has_value();
  ui::PageHost* anchor = host();
  ui::Haptics::mediumImpact();
  pc->notifier(macdSignalProvider).scan([this, pc, anchor, wasShowing, alive = lifetime()] {
    if (!alive.alive()) return;
    // A second request, since the results may have another height and position than the loading
    // state the first one measured. Its newer run number ends whatever is left of the first
    // animation.
    if (!wasShowing) scrollToResultsIfHidden();
    const auto& now = pc->read(macdSignalProvider);
    if (now.scanError && anchor != nullptr)
      SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), *now.scanError);
    ui::Haptics::lightImpact();
  });
  // Comes after the call to scan, so the results region has the chance to show its loading state
  // before the idle handler measures it.
  if (!wasShowing) scrollToResultsIfHidden();
}

// An index outside the list is ignored. That covers a negative int from the desktop chips too,
// since its cast to size_t gives a value far beyond the size.
void MacdSignalPage::applyPreset(std::size_t index) {
  if (container_ == nullptr || index >= kMacdPresets().size()) return;
  const MacdPreset& preset = kMacdPresets()[index];
  auto& n = container_->notifier(macdSignalProvider);
  ui::Haptics::mediumImpact();
  n.setSignal(preset.signalKey);
  // Set even when the preset names no divergence, so one left over from an earlier choice is
  // replaced. Timeframe and sector stay as they were.
  n.setDivergence(preset.divergenceKey);
  applyFilter();
}

// Works in two stages: an idle handler measures where the results are, and if they are out of view
// a chain of 16 ms timers moves the scroll position. Each call takes a new run number, so only the
// latest request goes on moving the page.
void MacdSignalPage::scrollToResultsIfHidden() {
  const unsigned run = ++scrollRun_;
  // Measured on idle because widgets rebuilt just now have no new allocation yet; measuring at
  // once would give the old height and position.
  Glib::signal_idle().connect_once([this, run, alive = lifetime()] {
    // The region's lifetime is tested before the pointer is used, since the pointer alone cannot
    // tell whether the region still exists. An unmapped region is skipped because it is not on
    // screen to be measured.
    if (!alive.alive() || run != scrollRun_ || scroller_ == nullptr || results_ == nullptr ||
        !resultsAlive_.alive() || !results_->get_mapped())
      return;
    int x = 0, y = 0;
    // Makes y the top of the results in the scroller's coordinates: 0 is the upper edge of the
    // viewport, and a negative value lies above it.
    if (!results_->translate_coordinates(*scroller_, 0, 0, x, y)) return;
    const double viewport = scroller_->get_allocated_height();
    const double height = results_->get_allocated_height();
    // The results count as visible when their top is more than 80 px above the viewport's lower
    // edge and their bottom is below its upper edge. In a 700 px viewport y = 600 stays put, as
    // 600 < 620, while y = 650 scrolls.
    if (y < viewport - 80 && y + height > 0) return;
    auto adj = scroller_->get_vadjustment();
    const double from = adj->get_value();
    // Aims to leave 8 percent of the viewport free above the results. With from = 200, y = 900 and
    // a 700 px viewport the target is 200 + 900 - 56 = 1044, or the end of the scroll range if the
    // content stops sooner.
    const double to = std::clamp(from + y - 0.08 * viewport, adj->get_lower(),
                                 adj->get_upper() - adj->get_page_size());
    // 520 ms, easing out.
    // Each tick's timer holds the step; the step holds itself only weakly.
    auto step = std::make_shared<std::function<void(int)>>();
    // A strong pointer captured by the very function it owns would form a cycle and keep the step
    // in memory for good.
    std::weak_ptr<std::function<void(int)>> weak = step;
    *step = [this, run, from, to, weak, alive](int tick) {
      // A newer request, a disposed page or a page that has gone ends the animation here and
      // leaves the scroll position where the last step put it.
      if (!alive.alive() || run != scrollRun_ || scroller_ == nullptr) return;
      // Progress counts ticks and not elapsed time, so late timers stretch the movement instead of
      // skipping part of it. Tick 1 gives 16 / 520, about 0.03; tick 33 gives 528 / 520, which is
      // cut to 1 and ends the chain.
      const double t = std::min(1.0, tick * 16.0 / 520.0);
      // A cubic ease-out: at t = 0.5 the factor is 1 - 0.125 = 0.875, so most of the way is
      // covered in the first half, and at t = 1 it is 1.
      const double eased = 1 - std::pow(1 - t, 3);
      scroller_->get_vadjustment()->set_value(from + (to - from) * eased);
      if (t >= 1) return;
      // Locking succeeds while the local pointer or the timer now running still holds the step.
      // The new timer takes its own share, which keeps the step alive until the next tick.
      if (auto self = weak.lock()) {
        TimerSource::app()->startTimer(std::chrono::milliseconds(16),
                                       [self, tick] { (*self)(tick + 1); });
      }
    };
    (*step)(1);
  });
}

void MacdSignalPage::openLearn(ui::BuildContext& ctx) {
  showScannerLearnSheet(ctx, macdEducation());
}

// --- Phone

Gtk::Widget* MacdSignalPage::phoneControls(ui::BuildContext& ctx) {
  // Watches the filter view and not the whole signal state; the scan state is only read at the
  // moment a tap needs it. Results and scan progress are left to phoneResults.
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const MacdFilterView& v = c.watch(macdFilterViewProvider);
    // Kept as a pointer for the tap callbacks, which run after this build has returned.
    MacdSignalNotifier* n = &c.notifier(macdSignalProvider);
    if (!v.discovery) {
      if (v.isLoadingDiscovery) {
        return ScannerLoadingCard{.message = "Loading MACD filter..."}.build();
      }
      // The error is read without being watched. The rebuild that brings it up comes from the
      // filter view, whose loading flag has to drop before this line is reached.
      const auto& s = c.container().read(macdSignalProvider);
      if (s.discoveryError) {
        return ScannerErrorCard{.title = "MACD filter could not load",
                                .message = *s.discoveryError,
                                .onRetry = [n] { n->loadDiscovery(); }}
            .build();
      }
      // Neither loaded, loading nor failed, so there is nothing to draw yet.
      return nullptr;
    }
    const MacdDiscovery& d = *v.discovery;
    const MacdScanQuery& q = v.query;
    ui::Children parts;
    if (!d.sectors.empty()) {
      // An empty option means no sector filter: its label reads All sectors, and the tap handler
      // turns it into an absent sector before it reaches the notifier.
      std::vector<std::string> options{""};
      options.insert(options.end(), d.sectors.begin(), d.sectors.end());
      ProviderContainer* pc = &c.container();
      parts.push_back(BIAnimatedPillRow<std::string>{
          .options = options,
          .selected = q.sector.value_or(""),
          .label = [](const std::string& s) { return s.empty() ? std::string("All sectors") : s; },
          .onSelected =
              [pc, n](const std::string& s) {
                ui::Haptics::selectionClick();
                n->setSector(s.empty() ? std::nullopt : std::optional<std::string>(s));
                // Before the first scan a sector is only stored. After it the notifier scans
                // directly, without the scroll and the error message that applyFilter adds.
                if (pc->read(macdSignalProvider).hasApplied) n->scan();
              },
          .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(14));
    }
    parts.push_back(ScannerBlockLabel{.text = "TIMEFRAME"}.build());
    parts.push_back(ui::gap(8));
    parts.push_back(ScannerSegmentBar{.labels = {"1D", "1W", "1M"},
                                      .selectedIndex = timeframeIndex(q.timeframe),
                                      .onChanged =
                                          [this, n](int i) {
                                            ui::Haptics::selectionClick();
                                            // The query has to hold the new timeframe before
                                            // applyFilter runs, because the scan uses the query as
                                            // it then stands.
                                            n->setTimeframe(timeframeApi(i));
                                            applyFilter();
                                          },
                                      .memory = timeframeSlide_}
                        .build());
    parts.push_back(ui::gap(14));
    parts.push_back(ScannerBlockLabel{.text = "QUICK SCANS"}.build());
    parts.push_back(ui::gap(8));
    ui::Children chips;
    // Empty when the query matches no preset. An empty optional compares unequal to each index, so
    // no chip is marked then.
    const auto active = activeMacdPreset(q);
    for (std::size_t i = 0; i < kMacdPresets().size(); ++i) {
      const MacdPreset& preset = kMacdPresets()[i];
      chips.push_back(ScannerQuickChip{.label = preset.label,
                                       .selected = active == i,
                                       .onTap = [this, i] { applyPreset(i); },
                                       .icon = preset.icon,
                                       .color = appTone(preset.tone)}
                          .build());
    }
    parts.push_back(ScannerQuickChipRow{.chips = chips}.build());
    parts.push_back(ui::gap(12));
    const Color tone = appTone(signalTone(q.signalKey));
    // The tap comes after this build has returned, so it carries its own copy of the context. The
    // closure is mutable because openOptions takes the context by non-const reference.
    ui::BuildContext bc = c;
    parts.push_back(ui::tap(
        ScannerPanel{
            .child = ui::row(
                {ui::icon("sliders-horizontal", 18, AppColors::textSecondary()), ui::gap(10),
                 ui::expanded(ui::column(
                     {ui::row(
                          {ui::text("More options", AppTextStyle::text14SemiBold().textPrimary()),
                           ui::gap(6),
                           ui::pill("ACTIVE", AppTextStyle::text10Bold().color(tone),
                                    {.color = tone.withOpacityFactor(0.16)})}),
                      ui::text(macdOptionsSummary(&d, q),
                               AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})})),
                 ui::icon("chevron-right", 18, AppColors::textTertiary())})}
            .build(),
        [this, bc]() mutable { openOptions(bc); }, {.name = "macd-options"}));
    return ui::column(parts);
  });
}

// Builds the area below the controls, which stays empty until a scan has been applied. The body
// closure captures locals of this builder by reference, so results.widget() has to be called while
// they still exist, as the return statement does.
Gtk::Widget* MacdSignalPage::phoneResults(ui::BuildContext& ctx) {
  ui::Region* region = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const MacdSignalState& s = c.watch(macdSignalProvider);
    if (!s.hasApplied) return nullptr;
    auto results = ScannerResultSection::of(s, true, [this] { applyFilter(); });
    std::string key;
    if (results.shows == ScanResultsCase::idle) {
      return nullptr;
    } else if (results.shows == ScanResultsCase::loading) {
      key = "macd-loading";
    } else if (results.shows == ScanResultsCase::failed) {
      key = "macd-error";
    } else {
      // With idle, loading and failed ruled out, a response is taken to be present, here and in
      // the header and body closures.
      const MacdScanResponse& r = *s.response;
      const std::size_t count = r.results.size();
      // The key is made of the match count and the day: 12 matches without a date give
      // macd-results-12-latest. A rescan that finds the same count for the same day keeps its key,
      // even if the stocks differ.
      key = "macd-results-" + std::to_string(count) + "-" +
            (r.date ? std::to_string(r.date->time_since_epoch().count()) : std::string("latest"));
      // While a rescan runs over results already shown, a spinner takes the place of the date.
      results.header = [&s, count](ui::Children& parts) {
        Gtk::Widget* trailing =
            s.isScanning ? ui::row({ui::spinner(12, kBrandGreen), ui::gap(6),
                                    ui::text("Updating…",
                                             AppTextStyle::text11SemiBold().color(kBrandGreen))})
                         : ScannerDatePill::fromDate(calendarDayOf(s.response->date)).build();
        parts.push_back(ui::row({ui::expanded(ui::text(std::to_string(count) + " Matching Stocks",
                                                       AppTextStyle::text15Bold().textPrimary())),
                                 trailing}));
      };
    }
    results.body = [&](ui::Children& parts) {
      const MacdScanResponse& r = *s.response;
      const std::size_t count = r.results.size();
      if (count == 0) {
        parts.push_back(ScannerEmptyCard{.title = "Nothing here yet",
                                         .message = "No stocks match this signal right now. Try "
                                                    "another signal or timeframe.",
                                         .icon = "search-x"}
                            .build());
      } else {
        ui::Children cards;
        ui::BuildContext bc = c;
        for (const MacdStockResult& row : r.results) {
          // The histogram's direction picks the card's icon and colours, not the signal searched
          // for, so a card found through a bullish signal can still carry the falling icon.
          const bool up = histogramRising(row.histogram);
          const Color tone = up ? kBrandGreen : AppColors::loss();
          ui::Children top{
              ScannerIconTile{.icon = up ? kBullishIcon : kBearishIcon, .color = tone, .size = 40}
                  .build(),
              ui::gap(12),
              ui::expanded(ui::column(
                  {ui::text(row.symbol, AppTextStyle::text15SemiBold().textPrimary()),
                   ui::text(row.sector.empty() ? row.companyName : row.sector,
                            AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1})}))};
          ui::Children stats{
              ScannerMiniStat{.label = "MACD", .value = macdNumber(row.macd)}.build(),
              ScannerStatDivider{.height = 22}.build(),
              ScannerMiniStat{.label = "Signal", .value = macdNumber(row.signal)}.build(),
              ScannerStatDivider{.height = 22}.build(),
              ScannerMiniStat{
                  .label = "Hist", .value = macdNumber(row.histogram), .valueColor = tone}
                  .build(),
              ui::spacer()};
          if (hasDivergence(row.divergence)) {
            const Color dc = appTone(divergenceTone(row.divergence));
            stats.push_back(
                iconPill(divergenceIcon(row.divergence),
                         row.divergence->rfind("bullish", 0) == 0 ? "Bull div" : "Bear div",
                         AppTextStyle::text10Bold(), dc, 0.14, 0.35));
          }
          // The tap gets its own copy of the row, since the loop's reference points into a
          // response that a later scan may replace.
          cards.push_back(ui::tap(
              ScannerPanel{
                  .child = ui::column({ui::row(top), ui::gap(12), ui::row(stats, {.spacing = 10})})}
                  .build(),
              [this, bc, row]() mutable { openPreview(bc, row); },
              {.name = "macd-card-" + row.symbol}));
        }
        Gtk::Widget* list = ui::column(cards, {.spacing = 10});
        // Dimmed while a rescan runs; the change fades over 180 ms across rebuilds.
        if (!resultsDim_) resultsDim_ = std::make_shared<ui::CarriedTween>(180, Curve::easeOut);
        ui::fadeOpacity(*list, *resultsDim_, s.isScanning ? 0.45 : 1.0);
        parts.push_back(list);
      }
    };
    return ScannerResultShell{.resultKey = key, .child = results.widget(), .memory = resultShell_}
        .build();
  });
  // Kept as a pair for scrollToResultsIfHidden: the pointer to measure with, and the token that
  // tells whether the region behind it still exists. Replace one only together with the other.
  results_ = region;
  resultsAlive_ = region->lifetime();
  return region;
}

Gtk::Widget* MacdSignalPage::buildPhone(ui::BuildContext& ctx) {
  // Stored before any control exists that could be tapped, because reload, applyFilter and
  // applyPreset return without doing anything while it is null.
  container_ = &ctx.container();
  ui::BuildContext bc = ctx;
  Gtk::Widget* info = ui::tooltip(
      ui::tap(ui::padding(ui::icon("circle-help", 20, AppColors::textPrimary()), Insets::all(8)),
              [this, bc]() mutable {
                ui::Haptics::selectionClick();
                openLearn(bc);
              },
              {.name = "macd-about"}),
      "About this scanner");
  Gtk::Widget* bar = customAppBar(
      {.title = "MACD Filter", .subtitle = "Momentum shifts, before price", .actions = {info}});
  Gtk::Widget* body =
      ui::column({ScannerHero{.icon = kMacdIcon,
                              .title = "Catch momentum shifts early",
                              .subtitle = "Find stocks where MACD momentum is turning right now.",
                              .onLearn = [this, bc]() mutable { openLearn(bc); }}
                      .build(),
                  ui::gap(14), phoneControls(ctx), ui::gap(14), phoneResults(ctx)});
  Gtk::Widget* scroller = ui::scroll(ui::padding(body, Insets::symmetric(16, 12)));
  // Null if ui::scroll returns another kind of widget, in which case scrollToResultsIfHidden gives
  // up at its first test.
  scroller_ = dynamic_cast<Gtk::ScrolledWindow*>(scroller);
  // The refresh wrapper's completion callback goes into reload, which runs it once the choices and
  // any repeated scan are finished.
  auto* list = ui::refreshable(scroller, [this](std::function<void()> done) { reload(done); });
  // The bar sits outside the scrolled list, so it stays in place while the list moves.
  return ui::column({bar, ui::expanded(list)});
}

// A choice in this sheet goes straight into the notifier's query but does not scan. However many
// are changed, one scan at most follows, when the sheet closes.
void MacdSignalPage::openOptions(ui::BuildContext& ctx) {
  ProviderContainer* pc = &ctx.container();
  // Remembered from the opening, so that a reset inside the sheet cannot hide from the close
  // handler that results had been on show.
  const bool appliedBefore = pc->read(macdSignalProvider).hasApplied;
  ui::BuildContext bc = ctx;
  // Created once per opening and shared with the content builder; made inside that builder, it
  // would start afresh on each rebuild.
  auto slide = std::make_shared<SlideMemory>();
  // Each signal tile's dot, kept while the sheet is open so a new choice animates.
  auto dots = std::make_shared<std::map<std::string, std::shared_ptr<ui::CarriedTween>>>();
  ctx.overlay().showSheet(
      [bc, pc, slide, dots](ui::ModalRef modal) mutable -> Gtk::Widget* {
        Gtk::Widget* content = ui::consumer(bc, [slide, dots](ui::BuildContext& c) -> Gtk::Widget* {
          const MacdFilterView& v = c.watch(macdFilterViewProvider);
          MacdSignalNotifier* n = &c.notifier(macdSignalProvider);
          const MacdScanQuery& q = v.query;
          ui::Children parts{ScannerBlockLabel{.text = "SIGNAL TYPE"}.build(), ui::gap(8)};
          if (v.discovery) {
            // The tile's dot is found in the map by the signal's key. The index operator adds an
            // empty pointer for a key it meets for the first time, and macdRadioDot then fills it
            // in.
            for (const MacdSignalOption& o : v.discovery->signals) {
              const std::string key = o.key;
              const Color tone = appTone(signalTone(key));
              const bool selected = q.signalKey == key;
              parts.push_back(ScannerChoiceTile{
                  .selected = selected,
                  .onTap = [n, key] { n->setSignal(key); },
                  .child = ui::row(
                      {ScannerIconTile{.icon = signalIcon(key), .color = tone, .size = 38}.build(),
                       ui::gap(10),
                       ui::expanded(ui::column(
                           {ui::text(o.label, AppTextStyle::text14SemiBold().color(
                                                  selected ? tone : AppColors::textPrimary())),
                            ui::text(plainCopy(o.description),
                                     AppTextStyle::text11Regular().textSecondary(),
                                     {.maxLines = 1})})),
                       macdRadioDot(selected, tone, (*dots)[key])}),
                  .color = tone}
                                  .build());
              parts.push_back(ui::gap(8));
            }
          }
          parts.push_back(ui::gap(6));
          parts.push_back(ScannerBlockLabel{.text = "TIMEFRAME"}.build());
          parts.push_back(ui::gap(8));
          parts.push_back(
              ScannerSegmentBar{.labels = {"1D", "1W", "1M"},
                                .selectedIndex = timeframeIndex(q.timeframe),
                                .onChanged = [n](int i) { n->setTimeframe(timeframeApi(i)); },
                                .memory = slide}
                  .build());
          parts.push_back(ui::gap(14));
          parts.push_back(ScannerBlockLabel{.text = "DIVERGENCE"}.build());
          parts.push_back(ui::gap(8));
          struct Choice {
            const char* label;
            std::optional<std::string> key;
            Color color;
          };
          // Any carries no key, so choosing it clears the divergence filter instead of setting
          // one.
          const Choice choices[] = {{"Any", std::nullopt, kBrandGreen},
                                    {"Bullish", "bullish_divergence", kBrandGreen},
                                    {"Bearish", "bearish_divergence", Color::hex(0xEF4444)}};
          ui::Children row;
          for (const Choice& ch : choices) {
            const bool selected = sameDivergence(ch.key, q.divergenceKey);
            // Copied for the tap, because ch refers into a local array that is gone once this
            // build returns.
            const auto key = ch.key;
            row.push_back(ui::expanded(ScannerChoiceTile{
                .selected = selected,
                .onTap = [n, key] { n->setDivergence(key); },
                .child = ui::center(
                    ui::text(ch.label, AppTextStyle::text13SemiBold().color(
                                           selected ? ch.color : AppColors::textPrimary()))),
                .color = ch.color}
                                           .build()));
          }
          parts.push_back(ui::row(row, {.spacing = 8}));
          return ui::column(parts);
        });
        Gtk::Widget* header = ui::padding(
            ui::consumer(bc,
                         [](ui::BuildContext& c) -> Gtk::Widget* {
                           const MacdFilterView& v = c.watch(macdFilterViewProvider);
                           return ui::row(
                               {ui::icon("sliders-horizontal", 18, AppColors::textSecondary()),
                                ui::gap(8),
                                ui::expanded(ui::text(
                                    "More options", AppTextStyle::text16SemiBold().textPrimary())),
                                v.discovery ? ui::text(v.discovery->config.label(),
                                                       AppTextStyle::text11Regular().textTertiary())
                                            : nullptr});
                         }),
            Insets::symmetric(20, 12));
        // Apply only closes, as each choice is already in the query. Reset, Apply and a dismissal
        // therefore all end in the same close handler, which decides whether to scan.
        return ui::column(
            {header, ui::divider(), ui::expanded(ui::scroll(ui::padding(content, Insets::all(16)))),
             ScannerSheetActionBar{.onReset =
                                       [pc, modal] {
                                         // Has to come before the close, since the close handler
                                         // scans with whatever the query holds by then.
                                         pc->notifier(macdSignalProvider).resetFilters();
                                         modal.close();
                                       },
                                   .onApply = [modal] { modal.close(); }}
                 .build()});
      },
      {.onClosed =
           [this, pc, appliedBefore, alive = lifetime()](std::any) {
             if (!alive.alive()) return;
             // Scans if a scan was applied when the sheet opened or has been since. Options
             // changed before the first scan are only stored and take effect when one is started.
             if (appliedBefore || pc->read(macdSignalProvider).hasApplied) applyFilter();
           },
       // The header and the action bar stay put; the choices between them scroll.
       .drag = SheetDrag{.initial = 0.86, .min = 0.5, .max = 0.95},
       .followTheme = true});
}

// The sheet does no navigation of its own: its buttons close it with a word, and the close handler
// opens the page that belongs to the word.
void MacdSignalPage::openPreview(ui::BuildContext& ctx, const MacdStockResult& row) {
  ui::Haptics::selectionClick();
  ProviderContainer* pc = &ctx.container();
  auto& n = pc->notifier(macdSignalProvider);
  // Both loads are requested before the sheet is shown, so its first build can already show them
  // as running.
  n.loadSnapshot(row.symbol);
  n.loadSeries(row.symbol);
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, row](ui::ModalRef modal) mutable -> Gtk::Widget* {
        // The row is a copy from the scan, while snapshot and history are looked up again on each
        // build, so no pointer into the state is kept from one build to the next.
        return ui::consumer(bc, [row, modal](ui::BuildContext& c) -> Gtk::Widget* {
          const MacdSignalState& s = c.watch(macdSignalProvider);
          const MacdSymbolSnapshot* snap = s.snapshotFor(row.symbol);
          const MacdSeriesResponse* series = s.seriesFor(row.symbol);
          const MacdFigures f = shownFigures(row, snap);
          const MacdDiscovery* d = s.discovery ? &*s.discovery : nullptr;
          const Color histColor = histogramRising(f.histogram) ? kBrandGreen : AppColors::loss();
          ui::Children parts{
              ui::box(ui::padding(
                          ui::row({ui::icon("lightbulb", 16, kBrandGreen), ui::gap(8),
                                   ui::expanded(ui::text(
                                       macdReadingLine(row.symbol, d, s.query),
                                       AppTextStyle::text12Regular().textSecondary().height(1.45),
                                       {.wrap = true}))}),
                          Insets::all(12)),
                      BoxStyle{.color = kBrandGreen.withOpacityFactor(0.07),
                               .radius = 12,
                               .border = Border{.width = 1,
                                                .color = kBrandGreen.withOpacityFactor(0.2)}}),
              ui::gap(12)};
          auto bigStat = [](const char* label, double v, Color c) {
            return ui::expanded(ui::column(
                {ui::text(label, AppTextStyle::text10Medium().textTertiary().letterSpacing(1.1)),
                 ui::gap(4), ui::text(macdNumber(v), AppTextStyle::text16Bold().color(c))},
                {.cross = ui::CrossAxis::center}));
          };
          parts.push_back(ScannerPanel{.child = ui::row({bigStat("MACD", f.macd, kBrandGreen),
                                                         ScannerStatDivider{.height = 34}.build(),
                                                         bigStat("Signal", f.signal, kAmberTone),
                                                         ScannerStatDivider{.height = 34}.build(),
                                                         bigStat("Hist", f.histogram, histColor)})}
                              .build());
          parts.push_back(ui::gap(14));
          // The label names the snapshot's own timeframe where there is one, since the figures
          // above come from it, and the query's timeframe until then.
          parts.push_back(ui::row(
              {ui::expanded(ui::text("MACD path", AppTextStyle::text13SemiBold().textPrimary())),
               ui::text(timeframeLabel(snap ? snap->timeframe : s.query.timeframe),
                        AppTextStyle::text11SemiBold().textTertiary())}));
          parts.push_back(ui::gap(8));
          Gtk::Widget* area = nullptr;
          const auto seriesError = s.seriesErrorFor(row.symbol);
          // Loading and failure apply only without a stored history, so a reload keeps the chart
          // that is there. A null history that is neither loading nor failed is caught by the
          // third test, which is why the last branch can use it unchecked.
          if (s.isSeriesLoading(row.symbol) && !series) {
            area = ui::center(ui::spinner(18, kBrandGreen));
          } else if (seriesError && !series) {
            area = ui::center(
                ui::text("History could not load.", AppTextStyle::text12Regular().textSecondary()));
          } else if (!series || series->series.size() < 2) {
            area = ui::center(
                ui::text("Not enough history yet.", AppTextStyle::text12Regular().textSecondary()));
          } else {
            area = macdChart(pointsOf(series), macdSparklineColors(), 96);
          }
          // The spinner, the two messages and the chart share one 96 px box, so the panel keeps
          // its height when one replaces another.
          auto* chart = ScannerPanel{.child = ui::sized(area, -1, 96)}.build();
          chart->set_name("macd-sparkline");
          parts.push_back(chart);
          parts.push_back(ui::gap(14));
          const std::vector<std::string> active = activeSignals(snap);
          if (!snap && s.isSnapshotLoading(row.symbol)) {
            parts.push_back(ScannerPanel{
                .child = ui::row({ui::spinner(14, kBrandGreen), ui::gap(8),
                                  ui::text("Loading active signals...",
                                           AppTextStyle::text12Regular().textSecondary())})}
                                .build());
            parts.push_back(ui::gap(14));
          } else if (!active.empty()) {
            ui::Children chips;
            for (const auto& k : active) {
              const Color c2 = appTone(signalTone(k));
              chips.push_back(iconPill(signalIcon(k), signalLabel(k),
                                       AppTextStyle::text11SemiBold(), c2, 0.12, 0.35));
            }
            parts.push_back(ScannerBlockLabel{.text = "ACTIVE SIGNALS"}.build());
            parts.push_back(ui::gap(8));
            parts.push_back(ui::wrap(chips, {.spacing = 8, .runSpacing = 8}));
            parts.push_back(ui::gap(14));
          }
          if (hasDivergence(f.divergence)) {
            const Color dc = appTone(divergenceTone(f.divergence));
            // Needed for the trailing text only. If the discovery is absent or does not know the
            // key, that text is empty and the title still comes from divergenceTitle.
            const MacdDivergence* dv = d ? d->divergenceByKey(*f.divergence) : nullptr;
            parts.push_back(ScannerPanel{
                .child =
                    ui::row({ui::icon(divergenceIcon(f.divergence), 18, dc), ui::gap(10),
                             ui::expanded(ui::text(divergenceTitle(d, *f.divergence),
                                                   AppTextStyle::text13SemiBold().textPrimary())),
                             ui::text(dv ? dv->signal : std::string(),
                                      AppTextStyle::text11Regular().textTertiary())})}
                                .build());
            parts.push_back(ui::gap(14));
          }
          // The word given to close must match one tested in the close handler; with any other,
          // the button would do no more than close the sheet.
          parts.push_back(
              ScannerPrimaryButton{.label = "View full chart",
                                   .onTap = [modal] { modal.close(std::string("chart")); },
                                   .icon = "chart-line"}
                  .build());
          parts.push_back(ui::gap(10));
          parts.push_back(ScannerSolidButton{.label = "Open " + row.symbol + " details",
                                             .onTap = [modal] { modal.close(std::string("open")); },
                                             .icon = "arrow-right"}
                              .build());
          return ui::padding(ui::column(parts), Insets::all(16));
        });
      },
      {.color = AppColors::background(),
       .outline = true,
       .onClosed =
           [pc, symbol = row.symbol, alive = lifetime()](std::any result) {
             if (!alive.alive()) return;
             // The pointer form of any_cast gives null instead of throwing when the sheet was
             // closed without a value. It matches the exact type only, which is why the buttons
             // pass a std::string and not a bare literal.
             const std::string* choice = std::any_cast<std::string>(&result);
             if (choice == nullptr) return;
             // The query is read at closing time, so the chart is set up for the filters in force
             // now and not for those at the opening.
             if (*choice == "chart") openIndicatorChart(symbol, pc->read(macdSignalProvider).query);
             if (*choice == "open") openStock(symbol);
           },
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
       // The symbol and the histogram stay in view over the scrolling reading.
       .header = [bc, row](ui::ModalRef) mutable -> Gtk::Widget* {
         // The header watches the state on its own, so its histogram pill changes with the figures
         // in the body once a snapshot is stored.
         return ui::consumer(bc, [row](ui::BuildContext& c) -> Gtk::Widget* {
           const MacdSignalState& s = c.watch(macdSignalProvider);
           const MacdFigures f = shownFigures(row, s.snapshotFor(row.symbol));
           const bool up = histogramRising(f.histogram);
           return ui::column(
               {ui::padding(
                    ui::row({ui::expanded(ui::column(
                                 scannerSheetTitle(row.symbol, row.sector, row.companyName))),
                             iconPill(up ? kBullishIcon : kBearishIcon, macdNumber(f.histogram),
                                      AppTextStyle::text12SemiBold(),
                                      up ? kBrandGreen : AppColors::loss(), 0.14, 0.4)}),
                    Insets::only(4, 16, 12, 16)),
                ui::divider()});
         });
       },
       .followTheme = true});
}

// --- Desktop

ui::Children MacdSignalPage::deskFilters(const MacdFilterView& v) {
  // Needs container_ to be set and a discovery to be present, as both are dereferenced without a
  // test. The filters callback in buildDesktop tests the discovery before it calls this.
  const DeskPalette& p = DeskPalette::of();
  ProviderContainer* pc = container_;
  MacdSignalNotifier* n = &pc->notifier(macdSignalProvider);
  const MacdDiscovery& d = *v.discovery;
  const MacdScanQuery& q = v.query;
  ui::Children out;
  auto section = [&](const std::string& title, Gtk::Widget* child,
                     Gtk::Widget* trailing = nullptr) {
    out.push_back(DeskPaneSection{.title = title, .child = child, .trailing = trailing}.build());
  };
  // Three standard words stand in when the discovery lists no timeframes, so the section has
  // something to offer.
  const std::vector<std::string> words =
      d.timeframes.empty() ? std::vector<std::string>{"daily", "weekly", "monthly"} : d.timeframes;
  // Going through the index turns the query's timeframe into the word that timeframeApi uses,
  // which is the form compared with the option values.
  const std::string selectedFrame = timeframeApi(timeframeIndex(q.timeframe));
  auto onFrame = [this, n](const std::string& word) {
    n->setTimeframe(word);
    applyFilter();
  };
  if (macdTimeframeSegmented(words, selectedFrame)) {
    section("Timeframe", DeskSegmented<std::string>{.values = words,
                                                    .selected = selectedFrame,
                                                    .labelOf = macdFrameWord,
                                                    .onChanged = onFrame,
                                                    .dense = true,
                                                    .fullWidth = true}
                             .build());
  } else {
    std::vector<DeskOption<std::string>> frames;
    for (const auto& w : words)
      frames.push_back({.value = w, .label = macdFrameWord(w), .icon = "calendar"});
    section("Timeframe",
            DeskOptionList<std::string>{
                .options = frames, .selected = selectedFrame, .onSelect = onFrame}
                .build());
  }
  std::vector<DeskOption<std::string>> signals;
  for (const auto& o : d.signals) {
    signals.push_back({.value = o.key,
                       .label = macdSignalWord(o.key, o.label),
                       .icon = signalIcon(o.key),
                       .color = deskTone(p, macdDeskTone(o.key))});
  }
  section("Signal", DeskOptionList<std::string>{.options = signals,
                                                .selected = q.signalKey,
                                                .onSelect =
                                                    [this, n](const std::string& key) {
                                                      // On the desktop a signal choice scans at once,
                                                      // while the phone's options sheet waits until it is
                                                      // closed.
                                                      n->setSignal(key);
                                                      applyFilter();
                                                    }}
                        .build());
  std::vector<DeskOption<int>> presets;
  for (std::size_t i = 0; i < kMacdPresets().size(); ++i) {
    const MacdPreset& preset = kMacdPresets()[i];
    // The chip's value is the preset's position in the list; the toggle handler casts it back and
    // hands it to applyPreset.
    presets.push_back({.value = static_cast<int>(i),
                       .label = preset.label,
                       .icon = preset.icon,
                       .color = deskTone(p, macdDeskTone(preset.signalKey))});
  }
  // The chip control takes a set of selected values, but this one holds one index at most, and
  // none when the query fits no preset. A toggle applies the preset and has no way to switch it
  // off.
  std::set<int> activePreset;
  if (auto a = activeMacdPreset(q)) activePreset.insert(static_cast<int>(*a));
  section("Quick scans",
          DeskChipWrap<int>{
              .options = presets,
              .selected = activePreset,
              .onToggle = [this](const int& i) { applyPreset(static_cast<std::size_t>(i)); }}
              .build());
  if (!d.sectors.empty()) {
    std::vector<DeskScanSector> sectors;
    for (const auto& sec : d.sectors) sectors.push_back({sec, sec});
    section("Sector", DeskScanSectorChips{.sectors = sectors,
                                          .selected = q.sector,
                                          .onPick =
                                              [pc, n](std::optional<std::string> value) {
                                                n->setSector(std::move(value));
                                                // As on the phone, a sector picked before the first
                                                // scan is only stored.
                                                if (pc->read(macdSignalProvider).hasApplied)
                                                  n->scan();
                                              }}
                          .build());
  }
  // The option list works with plain strings, so an absent divergence travels as an empty one: the
  // selection falls back to it, and the handler turns it into an absent key again before setting
  // the query.
  section("Divergence",
          DeskOptionList<std::string>{
              .options = {{.value = "", .label = "Any"},
                          {.value = "bullish_divergence",
                           .label = "Bullish",
                           .color = deskTone(p, MacdTone::gain)},
                          {.value = "bearish_divergence",
                           .label = "Bearish",
                           .color = deskTone(p, MacdTone::loss)}},
              .selected = hasDivergence(q.divergenceKey) ? *q.divergenceKey : std::string(),
              .onSelect =
                  [this, n](const std::string& key) {
                    n->setDivergence(key.empty() ? std::nullopt : std::optional<std::string>(key));
                    applyFilter();
                  },
              .dense = true}
              .build(),
          ui::text("MACD " + d.config.label(), DeskText::caption(p)));
  return out;
}

Gtk::Widget* MacdSignalPage::buildDesktop(ui::BuildContext& ctx) {
  // Set before the frame receives its callbacks, since the filters, the reset and the scan actions
  // all go through it.
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // The frame gets callbacks instead of finished widgets, and each watches what it depends on:
  // freshness and results follow the signal state, filters and reset follow the filter view.
  DeskScannerFrame<MacdDeskRow>::LiveFields live;
  live.fixed.title = "MACD Filter";
  live.fixed.icon = kMacdIcon;
  live.fixed.accent = kBrandGreen;
  live.fixed.onRefresh = [this] { reload(); };
  live.freshness = [](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const MacdSignalState& s = c.watch(macdSignalProvider);
    // Without a response no freshness is reported at all; a response that has no date still
    // reports one, with an empty time.
    if (!s.response) return std::nullopt;
    std::optional<std::chrono::system_clock::time_point> asOf;
    if (s.response->date) asOf = std::chrono::system_clock::time_point(*s.response->date);
    return DeskScanFreshness{.live = false, .asOf = asOf};
  };
  live.filters = [this](ui::BuildContext& c) -> ui::Children {
    const MacdFilterView& v = c.watch(macdFilterViewProvider);
    // The skeleton covers a running load. After a failed one this pane stays empty, and the
    // results callback takes care of the error.
    if (!v.discovery && v.isLoadingDiscovery) return {deskScanFilterSkeleton()};
    if (!v.discovery) return {};
    return deskFilters(v);
  };
  live.onReset = [this](ui::BuildContext& c) -> std::function<void()> {
    const MacdFilterView& v = c.watch(macdFilterViewProvider);
    // An empty function while the choices are unknown, so the frame is given no reset to run.
    if (!v.discovery) return {};
    return [this] {
      // Resets first and then scans in every case, unlike the phone's sheet, which scans only
      // where a scan had been applied.
      container_->notifier(macdSignalProvider).resetFilters();
      applyFilter();
    };
  };
  live.results = [this, pc](ui::BuildContext& c) {
    const MacdSignalState& s = c.watch(macdSignalProvider);
    const StockIndex prices = deskScanPrices(c);
    MacdSignalNotifier* n = &c.notifier(macdSignalProvider);
    const MacdScanQuery q = s.query;
    // A failed load matters only when no earlier discovery is left; with one at hand the rows stay
    // on show.
    const bool discoveryFailed = s.discoveryError.has_value() && !s.discovery;
    DeskScanResults<MacdDeskRow> r;
    // The rows are assigned only for an applied scan with a response. A scan without matches
    // assigns an empty list, while the other cases leave the field untouched.
    if (s.hasApplied && s.response && !discoveryFailed) {
      std::vector<MacdDeskRow> rows;
      for (const MacdStockResult& row : s.response->results) {
        MacdDeskRow d{.result = row};
        // A stock without a quote keeps its row, with price and change left as they were
        // initialised. Here live is the quote found for the row, not the frame's fields of the
        // same name above.
        if (const StockModel* live = prices.find(row.symbol)) {
          d.ltp = live->ltp;
          d.changePercent = live->changePercent;
        }
        rows.push_back(std::move(d));
      }
      r.rows = std::move(rows);
    }
    r.showProgressOf(s);
    r.showFailureOf(
        s, [this] { applyFilter(); }, [n] { n->loadDiscovery(); });
    r.readyToScan(s, kMacdIcon, [this] { applyFilter(); });
    DeskEmpty empty{.icon = "search-x", .title = macdResultTitle(0, q.signalKey)};
    // An empty result can offer one way to widen the search, chosen from the query: dropping the
    // sector or dropping the divergence.
    const MacdEmptyAction action = macdEmptyAction(q);
    if (action != MacdEmptyAction::none) {
      empty.actionLabel = macdEmptyActionLabel(action);
      empty.onAction = [this, n, action] {
        // The action is captured by value at build time, so the button does what its label said.
        // The sector branch scans through the notifier directly, while the other goes through
        // applyFilter with its feedback and error message.
        if (action == MacdEmptyAction::allSectors) {
          n->setSector(std::nullopt);
          n->scan();
        } else {
          n->setDivergence(std::nullopt);
          applyFilter();
        }
      };
    }
    r.emptyAfter = empty;
    const std::string signal = q.signalKey;
    // A cross counts for a few sessions after it happened: the server's description of the
    // signal says how far back.
    if (signal.find("crossover") != std::string::npos && s.discovery) {
      // An unknown key or an empty description leaves the subtitle as it was.
      const MacdSignalOption* option = s.discovery->signalByKey(signal);
      if (option != nullptr && !option->description.empty()) r.subtitle = option->description;
    }
    r.countLabel = [signal](std::size_t count) {
      return macdResultTitle(static_cast<std::int64_t>(count), signal);
    };
    // Decided once for the whole result list, so the divergence column is offered for all rows or
    // for none; the table's width is weighed later, in macdColumns.
    const bool withDivergence = s.response && macdShowsDivergence(s.response->results);
    r.columnsFor = [withDivergence](double width) { return macdColumns(withDivergence, width); };
    r.symbolOf = [](const MacdDeskRow& row) { return row.result.symbol; };
    // A new table for each signal and timeframe (its sort starts afresh), and for each theme: a
    // table kept across a theme switch would keep the cells drawn in the old one.
    r.tableKey =
        "macd-" + q.signalKey + "-" + q.timeframe + (DeskPalette::of().isDark ? "-dark" : "");
    r.detailTitle = "Signal";
    r.detail = [](ui::BuildContext& dc, const MacdDeskRow& row) {
      // Only the scan result is handed on; the detail looks up snapshot and history itself and
      // rebuilds when they change.
      return macdDesktopWhy(dc, row.result);
    };
    // The detail reads the scan's figures of the row, not its live price.
    r.sameDetail = [](const MacdDeskRow& a, const MacdDeskRow& b) { return a.result == b.result; };
    r.chartLabel = "MACD chart";
    // Reads the query at the moment of the click, so the chart does not depend on which build made
    // this callback.
    r.onChart = [pc](const MacdDeskRow& row) {
      openIndicatorChart(row.result.symbol, pc->read(macdSignalProvider).query);
    };
    // Starts the loads as soon as a row is selected. Whatever is still wanted after a later scan
    // or timeframe change is requested again from within macdDesktopWhy.
    r.onSelected = [n](const MacdDeskRow& row) {
      n->loadSnapshot(row.result.symbol);
      n->loadSeries(row.result.symbol);
    };
    r.rowHeight = 44;
    return r;
  };
  // Moving live hands the closures over to the frame, which can call them after this method has
  // returned. For that reason they capture this and pc by value and no local by reference.
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
