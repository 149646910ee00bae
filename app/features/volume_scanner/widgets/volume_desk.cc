/*
 * Builds the desktop scanner: a spike table or a trend table, chosen by the host's tab, with
 * filters and a detail pane, and the dialog for the spike alerts. The frames receive callbacks
 * instead of finished content; those for freshness, filters and results watch
 * volumeScannerProvider, and user actions go back through VolumeScannerNotifier, whose changed
 * state they then read. A filter changed on the trend tab is followed by ensureTrendLoaded, since
 * the trend is a separate load. Frames, tab and number field states belong to the host and are
 * reached through it, so they carry over from one build to the next.
 */
#include "app/features/volume_scanner/widgets/volume_desk.h"

#include <glibmm/main.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/slot.h"
#include "app/core/utils/market_time.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/volume_scanner/models/volume_views.h"
#include "app/features/volume_scanner/notifiers/volume_scanner_notifier.h"
#include "app/features/volume_scanner/utils/volume_format.h"
#include "app/features/volume_scanner/widgets/volume_charts.h"
#include "app/features/volume_scanner/widgets/volume_phone.h"
#include "app/features/volume_scanner/widgets/volume_spike_alert_sheet.h"

namespace veltaro {

namespace {

// An absent tone and a neutral one look the same, so callers can pass an optional on without
// checking it.
Color toneColor(const DeskPalette& p, std::optional<VolumeTone> tone) {
  if (!tone) return p.textMuted;
  switch (*tone) {
    case VolumeTone::up:
      return p.gain;
    case VolumeTone::down:
      return p.loss;
    case VolumeTone::neutral:
      return p.textMuted;
  }
  // Reached only by a value outside the three enumerators; without it the function could end
  // without returning a colour.
  return p.textMuted;
}

Color dirColor(const DeskPalette& p, const std::string& direction) {
  return toneColor(p, volumeDirectionTone(direction));
}

std::string themeKey() {
  return DeskPalette::of().isDark ? "-dark" : "-light";
}

// Compares the status without its white space and in lower case: " OPEN " reads as open, while
// "Pre-Open" becomes "pre-open" and does not. The whole text has to match, and a status not known
// yet counts as not open.
bool marketReadsOpen(const std::optional<std::string>& status) {
  if (!status) return false;
  std::string s;
  for (char c : *status) {
    // The cast matters: isspace and tolower are undefined for a negative char, which a byte
    // outside ASCII can be.
    if (!std::isspace(static_cast<unsigned char>(c)))
      s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s == "open";
}

Gtk::Widget* ratioCell(const VolumeStockResult& r) {
  const DeskPalette& p = DeskPalette::of();
  const Color c = dirColor(p, r.direction);
  Gtk::Widget* hot = ui::gap(0);
  if (volumeIsHot(r.ratio)) {
    hot = Gtk::make_managed<DeskHover>(ui::icon("flame", 12, p.warning),
                                       DeskHoverOptions{.tooltip = "5× or more"});
    // The hover widget is created directly and not by a ui builder, and GTK widgets of this kind
    // start hidden, so it has to be shown by hand.
    hot->show();
    hot = ui::named(hot, "volume-desk-hot");
  }
  // A fixed slot of 40 with the text at its right edge lines the figures up down the column.
  Gtk::Widget* text =
      ui::slot(ui::text(volumeTimes(r.ratio), DeskText::number(p, c).weight(600), {.maxLines = 1}),
               40, ui::Alignment::centerRight);
  // The flame keeps its 14 pixels even when there is none, so the bars start at the same place in
  // each row. The parts add up to 14 + 4 + 44 + 7 + 40 = 109, just under the 112 the ratio column
  // declares; widen one and the column has to follow.
  return ui::row({ui::sized(hot, 14, -1), ui::gap(4),
                  volumeBar({.volume = r.volume,
                             .average = r.avgVolume,
                             .fill = c,
                             .track = p.isDark ? Color::argb(0x1FFFFFFF) : Color::argb(0x170F172A),
                             .marker = p.textSecondary},
                            44, 8),
                  ui::gap(7), text});
}

// One day's tile in the trend grid. The pointer may be null, for a row with fewer cells than there
// are day columns.
Gtk::Widget* trendCell(const VolumeTrendCell* cell) {
  const DeskPalette& p = DeskPalette::of();
  // No cell and a cell without a ratio look alike: a faint blank tile with the same minimum size
  // as a filled one, so the grid keeps its shape. The null test has to come first.
  if (cell == nullptr || !cell->ratio) {
    return ui::box(ui::gap(0),
                   BoxStyle{.color = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A),
                            .radius = 6,
                            .minWidth = 42,
                            .minHeight = 22});
  }
  const Color c = dirColor(p, cell->direction.value_or("flat"));
  // A strong ratio gives a more solid tile, on which text in the tile's own colour would be hard
  // to read, so from an intensity of 0.35 the text turns white. Below that it keeps the
  // direction's colour.
  const double t = volumeTrendIntensity(*cell->ratio);
  Gtk::Widget* box = ui::box(
      ui::center(ui::text(
          volumeTimes(*cell->ratio),
          DeskText::numberSmall(p, t >= 0.35 ? Color::hex(0xFFFFFF) : c).size(11.5).weight(600),
          {.maxLines = 1, .wrap = false})),
      BoxStyle{.color = c.withOpacityFactor(volumeTrendAlpha(*cell->ratio)),
               .radius = 6,
               .minWidth = 42,
               .minHeight = 22});
  auto* hover =
      Gtk::make_managed<DeskHover>(box, DeskHoverOptions{.tooltip = volumeTrendCellTooltip(*cell)});
  hover->show();
  return hover;
}

// The "Stock" column (the company name, else the sector as received, under the symbol) and the
// "Sector" column of both tables.
template <typename T>
DeskColumn<T> stockColumn() {
  return DeskScanCols<T>::stock(
      [](const T& r) { return r.companyName.empty() ? r.sector : r.companyName; },
      [](const T& r) { return r.symbol; });
}

template <typename T>
DeskColumn<T> sectorColumn(double width) {
  // Shows "-" for an empty sector instead of passing the empty text to deskSectorName.
  return DeskScanCols<T>::text(
      "Sector",
      [](const T& r) { return r.sector.empty() ? std::string("-") : deskSectorName(r.sector); },
      width);
}

// Pairs each column with its priority and lets deskFitColumns settle what is shown at this width.
// The column order comes from volumeSpikeColumnPriorities and not from the order of the cases, so
// moving a case changes nothing on screen.
std::vector<DeskColumn<VolumeStockResult>> spikeColumns(bool live, int period, double width) {
  using Cols = DeskScanCols<VolumeStockResult>;
  std::vector<std::pair<DeskColumn<VolumeStockResult>, int>> out;
  for (const auto& [key, priority] : volumeSpikeColumnPriorities()) {
    switch (key) {
      case VolumeSpikeColumn::stock:
        out.push_back({stockColumn<VolumeStockResult>(), priority});
        break;
      case VolumeSpikeColumn::sector:
        out.push_back({sectorColumn<VolumeStockResult>(170), priority});
        break;
      case VolumeSpikeColumn::close:
        out.push_back({Cols::ltp(
                           [](const VolumeStockResult& r) -> std::optional<double> {
                             // A close of 0 stands for no price, so the cell gets no value instead
                             // of a price of zero.
                             if (r.close == 0) return std::nullopt;
                             return r.close;
                           },
                           live ? "LTP" : "Close"),
                       priority});
        break;
      case VolumeSpikeColumn::change:
        out.push_back({Cols::change([](const VolumeStockResult& r) -> std::optional<double> {
                         // A percentage change needs a positive previous close as its base;
                         // without one the cell has no value.
                         if (r.prevClose <= 0) return std::nullopt;
                         return volumeChangePct(r.close, r.prevClose);
                       }),
                       priority});
        break;
      case VolumeSpikeColumn::ratio: {
        // Built by hand because the cell draws a bar beside the number. The sort key is the bare
        // ratio, as a widget cannot be compared.
        DeskColumn<VolumeStockResult> c{.label = "Vs normal", .width = 112, .numeric = true};
        c.sortKey = [](const VolumeStockResult& r) -> std::optional<DeskSortKey> {
          return r.ratio;
        };
        c.cell = [](const VolumeStockResult& r) { return ratioCell(r); };
        c.tooltip = "Vs the " + std::to_string(period) + "-day average";
        out.push_back({c, priority});
        break;
      }
      case VolumeSpikeColumn::volume:
        out.push_back({Cols::volume([](const VolumeStockResult& r) -> std::optional<double> {
                         return r.volume;
                       }),
                       priority});
        break;
      case VolumeSpikeColumn::avgVolume:
        out.push_back(
            {Cols::volume(
                 [](const VolumeStockResult& r) -> std::optional<double> { return r.avgVolume; },
                 "Avg vol"),
             priority});
        break;
    }
  }
  return deskFitColumns(out, width, 190);
}

// The columns depend on the reply: the list of priorities is made for the number of days in it,
// and each day entry becomes a column of its own.
std::vector<DeskColumn<VolumeTrendRow>> trendColumns(const std::vector<Day>& days, double width) {
  const DeskPalette& p = DeskPalette::of();
  // The calendar day in Nepal, not the machine's. At 20:00 UTC on 1 March it is 01:45 on 2 March
  // there, so the column labels are worked out against 2 March.
  const Day today = std::chrono::floor<std::chrono::days>(MarketTime::toNepal(MarketTime::now()));
  std::vector<std::pair<DeskColumn<VolumeTrendRow>, int>> out;
  for (const auto& [spec, priority] : volumeTrendColumnPriorities(days.size())) {
    switch (spec.kind) {
      case VolumeTrendColumnKind::stock:
        out.push_back({stockColumn<VolumeTrendRow>(), priority});
        break;
      case VolumeTrendColumnKind::sector:
        out.push_back({sectorColumn<VolumeTrendRow>(160), priority});
        break;
      case VolumeTrendColumnKind::days: {
        DeskColumn<VolumeTrendRow> c{.label = "Days", .width = 64, .numeric = true};
        c.sortKey = [](const VolumeTrendRow& r) -> std::optional<DeskSortKey> {
          return volumeTrendSortKey(r);
        };
        const Color green = p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
        // Palette and colour are captured by value, because the table calls this after the
        // function has returned.
        c.cell = [p, green](const VolumeTrendRow& r) -> Gtk::Widget* {
          // Days with a spike out of the cells the row holds: daysSeen 3 with five cells reads "3
          // of 5".
          return ui::text(std::to_string(r.daysSeen) + " of " + std::to_string(r.cells.size()),
                          DeskText::number(p, green), {.maxLines = 1});
        };
        c.tooltip = "Spike days";
        out.push_back({c, priority});
        break;
      }
      case VolumeTrendColumnKind::day: {
        // Copied out of the loop variable for the cell callback. The same index picks the day for
        // the label and the cell in the row; days[i] has no bounds check, so
        // volumeTrendColumnPriorities must not return an index of days.size() or more. A short row
        // is allowed for below and shows a blank tile.
        const std::size_t i = spec.day;
        DeskColumn<VolumeTrendRow> c{
            .label = volumeDayLabel(days[i], today), .width = 50, .numeric = true};
        c.cell = [i](const VolumeTrendRow& r) -> Gtk::Widget* {
          return trendCell(i < r.cells.size() ? &r.cells[i] : nullptr);
        };
        out.push_back({c, priority});
        break;
      }
    }
  }
  return deskFitColumns(out, width, 150);
}

// The history panel: asks for the series once after the frame when nothing holds it back.
Gtk::Widget* historyPanel(ui::BuildContext& ctx, const std::string& symbol) {
  // Lives outside the builder so that rebuilds share it. While a request waits for the idle
  // callback, further rebuilds see the flag and do not queue another.
  auto scheduled = std::make_shared<bool>(false);
  return ui::consumer(ctx, [symbol, scheduled](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const VolumeScannerState& s = c.watch(volumeScannerProvider);
    VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
    auto it = s.seriesBySymbol.find(symbol);
    // Points into the watched state, so it is used for this build and not captured by the idle
    // callback, which looks the symbol up again.
    const VolumeSeriesResponse* series = it == s.seriesBySymbol.end() ? nullptr : &it->second;
    const bool loading = s.seriesLoadingSymbol == symbol;
    // An earlier error also holds the request back. Otherwise a failed load would rebuild the
    // panel, which would ask again, and so on without end.
    if (!*scheduled && series == nullptr && !loading && !s.seriesError) {
      *scheduled = true;
      ProviderContainer* pc = &c.container();
      // Put off until the main loop is idle because loading changes the state this builder is
      // watching, which should not happen in the middle of a build.
      Glib::signal_idle().connect_once([scheduled, symbol, pc, n, alive = c.lifetime()] {
        // Has to come before any use of the container or the notifier, as the panel may have gone
        // while the call was waiting.
        if (!alive.alive()) return;
        *scheduled = false;
        // The state is read afresh because selecting a row also calls loadSeries, so the series
        // may have arrived or be on its way by now; without this check it would be requested
        // twice.
        const VolumeScannerState& now = pc->read(volumeScannerProvider);
        if (now.seriesBySymbol.count(symbol) == 0 && now.seriesLoadingSymbol != symbol &&
            !now.seriesError)
          n->loadSeries(symbol);
      });
    }
    Gtk::Widget* body;
    const std::size_t count = series ? series->series.size() : 0;
    // Also covers the moment before the request is sent, when nothing is loading yet and no error
    // is set, so the panel opens with the spinner and not with an error text.
    if (series == nullptr && (loading || !s.seriesError)) {
      body = ui::center(ui::spinner(18, DeskPalette::brandGreen, 2));
    } else if (series == nullptr) {
      body = ui::center(ui::text("Couldn't load", DeskText::caption(p)));
    } else if (count == 0) {
      body = ui::center(ui::text("No history", DeskText::caption(p)));
    } else {
      body = volumeSeriesChart(
          {.points = series->series,
           .threshold = s.query.threshold,
           .baseline = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A),
           .average = p.info,
           .up = p.gain,
           .down = p.loss,
           .flat = p.textMuted},
          96);
    }
    // Draws the key for a column as a 7 by 7 square and for the average as a 12 by 2 dash. Taking
    // the palette by reference is fine here because the lambda is called within this build and not
    // stored.
    auto legend = [&p](Color color, const std::string& label, bool line) {
      return ui::row({ui::box(ui::gap(0), BoxStyle{.color = color,
                                                   .radius = line ? 1.0 : 2.0,
                                                   .minWidth = line ? 12.0 : 7.0,
                                                   .minHeight = line ? 2.0 : 7.0}),
                      ui::text(label, DeskText::caption(p))},
                     {.spacing = 5});
    };
    ui::Children title = {ui::expanded(ui::text("Volume history", DeskText::overline(p)))};
    if (count > 0) {
      title.push_back(ui::text(std::to_string(count) + " sessions", DeskText::caption(p)));
    }
    // Spinner, message and chart share a height of 96, so the panel does not jump when the history
    // arrives.
    return ui::named(
        ui::box(
            ui::column({ui::row(title), ui::gap(10), ui::sized(body, -1, 96), ui::gap(8),
                        ui::row({legend(p.gain, "Up", false), legend(p.loss, "Down", false),
                                 legend(p.info, std::to_string(s.query.period) + "-day avg", true)},
                                {.spacing = 14})}),
            BoxStyle{.radius = 8, .padding = Insets::all(12), .border = Border{1, p.border}}),
        "volume-desk-history");
  });
}

// Turns the view model's facts into the pane's own, choosing a colour for each. A fact without any
// of the three marks gets no colour and is left to the pane's default.
std::vector<DeskScanFact> factsOf(const DeskPalette& p, const std::vector<VolumeFact>& in) {
  std::vector<DeskScanFact> out;
  for (const VolumeFact& f : in) {
    std::optional<Color> color;
    // The order gives the priority, since a later match overwrites an earlier one: a fact that is
    // muted and also has a change ends up in the change colour.
    if (f.muted) color = p.textMuted;
    if (f.tone) color = toneColor(p, f.tone);
    if (f.change) color = p.change(f.change);
    out.push_back({f.label, f.value, color});
  }
  return out;
}

// Wrapped in a consumer because the explanation is worked out from the row and the scanner state
// together, and has to be redone when that state changes while the pane is open. The row is copied
// into the builder.
Gtk::Widget* spikeWhy(ui::BuildContext& ctx, const VolumeStockResult& row) {
  return ui::consumer(ctx, [row](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const VolumeScannerState& s = c.watch(volumeScannerProvider);
    const VolumeSpikeWhy w = volumeDeskSpikeWhy(row, s);
    return DeskScanWhy{{DeskScanCallout{.title = w.title,
                                        .body = w.body,
                                        .icon = w.spiking ? "zap" : "audio-lines",
                                        .color = w.tone ? toneColor(p, w.tone) : p.textMuted}
                            .build(),
                        DeskScanFacts{factsOf(p, w.facts)}.build(), historyPanel(c, row.symbol)}}
        .build();
  });
}

// Needs no consumer: title and facts depend on the row and the days passed in. The history panel
// inside does its own watching.
Gtk::Widget* trendWhy(ui::BuildContext& ctx, const VolumeTrendRow& row, std::vector<Day> days) {
  const DeskPalette& p = DeskPalette::of();
  const VolumeTrendWhy w = volumeDeskTrendWhy(row, days);
  return DeskScanWhy{{DeskScanCallout{.title = w.title, .icon = "calendar-range"}.build(),
                      DeskScanFacts{factsOf(p, w.facts)}.build(), historyPanel(ctx, row.symbol)}}
      .build();
}

// Builds the filter pane for both tables. The controls take their choices and limits from the
// discovery reply and their current values from the query, and write back through the notifier.
// The handlers capture the notifier and copies of what they need, not references into the state,
// since they run long after this build.
ui::Children filters(ui::BuildContext& c, const VolumeDeskHost& host, bool onTrend) {
  const DeskPalette& p = DeskPalette::of();
  const VolumeScannerState& s = c.watch(volumeScannerProvider);
  const bool open = marketReadsOpen(c.watch(*host.marketStatus));
  VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
  // The skeleton is for the first load only; during a reload the earlier discovery stays and the
  // controls remain usable. With no discovery and no load under way the pane is empty.
  if (s.isLoadingDiscovery && !s.discovery) return {deskScanFilterSkeleton()};
  if (!s.discovery) return {};
  const VolumeDiscovery& d = *s.discovery;
  const VolumeScanQuery& q = s.query;
  // Runs after a setter in the handlers below. On the trend tab the changed query needs its own
  // trend data; on the spike tab it does nothing.
  auto after = [n, onTrend] {
    if (onTrend) n->ensureTrendLoaded();
  };
  ui::Children out;
  auto select = host.selectTab;
  out.push_back(DeskPaneSection{
      .title = "View",
      .child = DeskSegmented<int>{.values = {0, 1},
                                  .selected = onTrend ? 1 : 0,
                                  .labelOf =
                                      [](const int& v) {
                                        return v == 0 ? std::string("Spiking now")
                                                      : std::string("Trend");
                                      },
                                  .onChanged = [select](const int& v) { select(v); },
                                  .fullWidth = true}
                   .build()}
                    .build());
  // The window picks between the live view and the daily, weekly and monthly scans, which has no
  // meaning for the trend grid, so that tab leaves it out.
  if (!onTrend) {
    // The values are segment numbers that volumeSegmentOf and volumeModeOfSegment translate from
    // and to the view mode, so renumbering them here alone would select the wrong window.
    std::vector<DeskOption<int>> windows = {
        {.value = 0, .label = "Live", .icon = "radio"},
        {.value = 1, .label = "Daily", .icon = "calendar"},
        {.value = 2, .label = "Weekly", .icon = "calendar-days"},
        {.value = 3, .label = "Monthly", .icon = "calendar-range"}};
    // Live gets the gain colour while the market reads as open and otherwise looks like its
    // neighbours.
    if (open) windows[0].color = p.gain;
    out.push_back(DeskPaneSection{
        .title = "Window",
        .child =
            DeskOptionList<int>{
                .options = windows,
                .selected = volumeSegmentOf(s.mode, q.timeframe),
                .onSelect = [n](const int& v) { n->setViewMode(volumeModeOfSegment(v)); },
                .dense = true}
                .build()}
                      .build());
  }
  std::vector<DeskOption<int>> scans;
  for (VolumeQuickScan scan : kVolumeQuickScans) {
    // The bullish scan takes the app's gain colour in place of its accent; p.fromApp below then
    // converts either one for the desk palette.
    const Color app =
        scan == VolumeQuickScan::bullish ? AppColors::gain() : volumeQuickScanAccent(scan);
    scans.push_back({.value = static_cast<int>(scan),
                     .label = volumeQuickScanLabel(scan),
                     .subtitle = volumeQuickScanTooltip(scan),
                     .icon = volumeQuickScanIcon(scan),
                     .color = p.fromApp(app)});
  }
  // A set because the chips can show several as selected; here it holds one scan or none. The enum
  // travels as an int and is cast back when a chip is toggled.
  std::set<int> active;
  if (s.activeQuickScan) active.insert(static_cast<int>(*s.activeQuickScan));
  out.push_back(DeskPaneSection{
      .title = "Quick scans",
      .child = DeskChipWrap<int>{.options = scans,
                                 .selected = active,
                                 .onToggle =
                                     [n, after](const int& v) {
                                       n->applyQuickScan(static_cast<VolumeQuickScan>(v));
                                       after();
                                     }}
                   .build()}
                    .build());
  if (!d.sectors.empty()) {
    // The "All" chip has an empty value. It lights up when the query has no sector, and choosing
    // it clears the sector instead of setting an empty one.
    std::vector<DeskOption<std::string>> chips = {{.value = "", .label = "All"}};
    for (const std::string& sec : d.sectors) {
      chips.push_back({.value = sec, .label = deskSectorName(sec, true)});
    }
    // Full sector names would take up room, so the chips ask deskSectorName for its other form
    // with the second argument, while the value sent stays the name as received.
    out.push_back(DeskPaneSection{
        .title = "Sector",
        .child = DeskChipWrap<std::string>{.options = chips,
                                           .selected = {q.sector.value_or("")},
                                           .onToggle =
                                               [n, after](const std::string& v) {
                                                 n->setSector(v.empty()
                                                                  ? std::nullopt
                                                                  : std::optional<std::string>(v));
                                                 after();
                                               }}
                     .build()}
                      .build());
  }
  // Fine-tune.
  const VolumeBounds& b = d.bounds;
  ui::Children fine;
  fine.push_back(DeskScanSubLabel{.text = "Spike size"}.build());
  std::vector<DeskOption<double>> sizes;
  std::set<double> sizeOn;
  for (double t : volumeThresholdPresets(d)) {
    sizes.push_back({.value = t, .label = volumeTimes(t), .color = p.warning});
    // Thresholds are doubles, so a preset matches within 0.0001: 2.00005 still lights the 2 chip.
    // The set stores the preset's own value because the selection is looked up by equality, and
    // the first match ends the search.
    if (sizeOn.empty() && std::fabs(t - q.threshold) < 0.0001) sizeOn.insert(t);
  }
  fine.push_back(DeskChipWrap<double>{
      .options = sizes, .selected = sizeOn, .onToggle = [n, after](const double& v) {
        n->setThreshold(v);
        after();
      }}.build());
  // The field holds the threshold only when no preset matches. With presets of 2, 3 and 5, a
  // threshold of 2.7 appears here and no chip is lit; with 3 the chip is lit and the field shows
  // just its hint.
  fine.push_back(DeskScanNumberRow{
      .fields = {DeskScanNumber{
          .label = "Custom",
          .value = sizeOn.empty() ? std::optional<double>(q.threshold) : std::nullopt,
          .hint = formatVolumeThreshold(b.thresholdMin) + " to " +
                  formatVolumeThreshold(b.thresholdMax),
          .suffix = "×",
          .decimal = true,
          .onChanged =
              [n, after, b](std::optional<double> v) {
                // An input that volumeDeskThreshold turns into nothing leaves the query as it was,
                // so neither a scan nor a trend load follows from it. The bounds are captured by
                // value, as the discovery they come from may be replaced.
                if (const auto t = volumeDeskThreshold(v, b)) {
                  n->setThreshold(*t);
                  after();
                }
              },
          .min = b.thresholdMin,
          .max = b.thresholdMax,
          .clamp = true,
          .emptyKeeps = true}},
      .state = host.thresholdField,
      .name = "volume-custom-threshold"}
                     .build());
  fine.push_back(DeskScanSubLabel{.text = "Average"}.build());
  std::vector<DeskOption<int>> periods;
  for (int v : volumePeriodPresets(d)) {
    periods.push_back({.value = v, .label = std::to_string(v) + " days"});
  }
  // Decides whether the field below shows the period. The chips need no such test, since periods
  // are whole numbers and one that is not among the presets simply lights none.
  const bool customPeriod = volumeCustomPeriod(d, q.period);
  fine.push_back(DeskChipWrap<int>{
      .options = periods, .selected = {q.period}, .onToggle = [n, after](const int& v) {
        n->setPeriod(v);
        after();
      }}.build());
  fine.push_back(DeskScanNumberRow{
      .fields = {DeskScanNumber{
          .label = "Custom",
          .value = customPeriod ? std::optional<double>(q.period) : std::nullopt,
          .hint = std::to_string(b.periodMin) + " to " + std::to_string(b.periodMax),
          .suffix = "days",
          .decimal = false,
          .onChanged =
              [n, after, b](std::optional<double> v) {
                // Works like the threshold field: no value back means no change to the query.
                if (const auto t = volumeDeskPeriod(v, b)) {
                  n->setPeriod(*t);
                  after();
                }
              },
          .min = static_cast<double>(b.periodMin),
          .max = static_cast<double>(b.periodMax),
          .clamp = true,
          .emptyKeeps = true}},
      .state = host.periodField,
      .name = "volume-custom-period"}
                     .build());
  // The choices come from the backend, so the section disappears when it offers none.
  if (!d.directions.empty()) {
    fine.push_back(DeskScanSubLabel{.text = "Price"}.build());
    std::vector<DeskOption<std::string>> dirs;
    for (const VolumeDirectionOption& o : d.directions) {
      DeskOption<std::string> opt{.value = o.key, .label = volumeDeskDirectionLabel(o.key)};
      if (o.key == "bullish") {
        opt.color = p.gain;
        opt.icon = "trending-up";
      } else if (o.key == "bearish") {
        opt.color = p.loss;
        opt.icon = "trending-down";
      } else if (o.key != "all") {
        // A key other than the three known ones still gets a chip, in the muted colour; "all"
        // keeps the default look.
        opt.color = p.textMuted;
      }
      dirs.push_back(opt);
    }
    fine.push_back(DeskChipWrap<std::string>{
        .options = dirs, .selected = {q.direction}, .onToggle = [n, after](const std::string& v) {
          n->setDirection(v);
          after();
        }}.build());
  }
  // The badge shows how many fine-tune settings volumeFineTuneCount finds in use; at zero the null
  // widget leaves the header without one.
  const int tuned = volumeFineTuneCount(q, b);
  out.push_back(DeskPaneSection{
      .title = "Fine-tune",
      .child = ui::column(fine, {.spacing = 8}),
      .trailing = tuned > 0 ? DeskCount{.count = tuned, .emphasized = true}.build() : nullptr}
                    .build());
  return out;
}

// Turns the kind of retry the view model asks for into the matching notifier call, so the error's
// button repeats the load that failed. The closure keeps the bare notifier pointer and must not
// outlive it.
std::function<void()> retryOf(VolumeScannerNotifier* n, VolumeRetry retry) {
  switch (retry) {
    case VolumeRetry::discovery:
      return [n] { n->loadDiscovery(); };
    case VolumeRetry::today:
      return [n] { n->refreshToday(); };
    case VolumeRetry::scan:
      return [n] { n->refreshScan(); };
    case VolumeRetry::trend:
      return [n] { n->refreshTrend(); };
  }
  // An empty function for a value outside the enumerators, which the frame receives as no retry.
  return {};
}

// The parts both tables share: title, refresh and the alert button. A template because Fields is
// nested in the frame type of each row kind.
template <typename T>
typename DeskScannerFrame<T>::Fields fixedFields(ui::BuildContext& ctx, bool onTrend,
                                                 std::function<void()> openAlerts) {
  typename DeskScannerFrame<T>::Fields f;
  f.title = "Volume Scanner";
  f.icon = "audio-lines";
  f.accent = DeskPalette::brandGreen;
  // The container is captured and not the context, which is only a reference to the caller's
  // object and may be gone when the button is pressed.
  ProviderContainer* pc = &ctx.container();
  f.onRefresh = [pc, onTrend] {
    VolumeScannerNotifier* n = &pc->notifier(volumeScannerProvider);
    // The filter choices are loaded first and the table's data from the callback afterwards, so
    // the second request starts once the first is done.
    n->loadDiscovery([pc, n, onTrend] {
      if (onTrend) {
        n->refreshTrend();
      } else if (pc->read(volumeScannerProvider).mode == VolumeViewMode::live) {
        n->refreshToday();
      } else {
        n->scan();
      }
    });
  };
  f.actions = {DeskButton{
      .label = "Spike alerts", .onPressed = std::move(openAlerts), .icon = "bell", .compact = true}
                   .build()};
  return f;
}

// Gives the frame a function that yields the reset action, or an empty one while there is no
// discovery and so no filters on show to reset.
std::function<std::function<void()>(ui::BuildContext&)> resetFor(bool onTrend) {
  return [onTrend](ui::BuildContext& c) -> std::function<void()> {
    const VolumeScannerState& s = c.watch(volumeScannerProvider);
    if (!s.discovery) return {};
    VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
    return [n, onTrend] {
      n->resetFilters();
      // Resetting changes the query, so the trend tab has to fetch its grid for the new one.
      if (onTrend) n->ensureTrendLoaded();
    };
  };
}

// Assembles the spike table for the live view and the scan windows alike. The two differ in where
// the date comes from, in the wording of the titles and in the label of the price column.
Gtk::Widget* spikeFrame(ui::BuildContext& ctx, const VolumeDeskHost& host) {
  DeskScannerFrame<VolumeStockResult>::LiveFields live;
  live.fixed = fixedFields<VolumeStockResult>(ctx, false, host.openAlerts);
  // A plain pointer to the host's observable, copied into the freshness callback; the observable
  // has to live as long as the frame.
  const auto* status = host.marketStatus;
  live.freshness = [status](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const VolumeScannerState& s = c.watch(volumeScannerProvider);
    const bool open = marketReadsOpen(c.watch(*status));
    // Live data is dated by the time of the last update and says whether the market is open.
    // Without a reply there is no freshness line at all.
    if (s.mode == VolumeViewMode::live) {
      if (!s.today) return std::nullopt;
      return DeskScanFreshness{.live = true, .marketOpen = open, .asOf = s.today->updatedAt};
    }
    if (!s.response || !s.response->date) return std::nullopt;
    // A scan is known by its day, so the time point is midnight UTC of that day and not a moment
    // of trading.
    return DeskScanFreshness{.live = false,
                             .asOf = std::chrono::system_clock::time_point(*s.response->date)};
  };
  live.filters = [host](ui::BuildContext& c) { return filters(c, host, false); };
  live.onReset = resetFor(false);
  live.results = [](ui::BuildContext& c) {
    const VolumeScannerState& s = c.watch(volumeScannerProvider);
    VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
    const bool isLive = s.mode == VolumeViewMode::live;
    // Rows, loading flags, error and retry come from one call on the state, so they describe the
    // same moment and the same view mode.
    const VolumeDeskResults v = volumeDeskSpikeResults(s);
    DeskScanResults<VolumeStockResult> r;
    r.rows = v.rows;
    r.loading = v.loading;
    r.refreshing = v.refreshing;
    r.error = v.error;
    r.asOf = v.asOf;
    r.onRetry = retryOf(n, v.retry);
    r.countLabel = [isLive](std::size_t count) { return volumeSpikeTitle(count, isLive); };
    if (s.discovery) r.subtitle = volumeSpikeDetail(s.query);
    DeskEmpty empty{.icon = "audio-lines",
                    .title = isLive ? "0 stocks spiking" : "0 stocks spiked"};
    // An empty table offers the step most likely to fill it: drop the sector filter, or switch to
    // the widest quick scan. With none there is just the title.
    switch (volumeSpikeEmptyAction(s)) {
      case VolumeEmptyAction::allSectors:
        empty.actionLabel = "All sectors";
        empty.onAction = [n] { n->setSector(std::nullopt); };
        break;
      case VolumeEmptyAction::allSpikes:
        empty.actionLabel = "All spikes";
        empty.onAction = [n] { n->applyQuickScan(VolumeQuickScan::active); };
        break;
      case VolumeEmptyAction::none:
        break;
    }
    r.emptyAfter = empty;
    const int period = s.query.period;
    // Called for a given width, possibly after this build, so it takes copies of the mode and
    // period instead of the state.
    r.columnsFor = [isLive, period](double width) { return spikeColumns(isLive, period, width); };
    r.symbolOf = [](const VolumeStockResult& row) { return row.symbol; };
    // The frame moves the table shown into a new build of the same key: its cells keep the colours
    // they were built in, so a theme switch takes a fresh table.
    r.tableKey = "volume-" + std::to_string(static_cast<int>(s.mode)) + "-" + s.query.cacheKey() +
                 themeKey();
    r.detailTitle = "Signal";
    r.detail = [](ui::BuildContext& dc, const VolumeStockResult& row) { return spikeWhy(dc, row); };
    // Selecting a row starts both loads for the detail pane. The history panel would also ask for
    // the series by itself, but finds it loading and holds back.
    r.onSelected = [n](const VolumeStockResult& row) {
      n->loadSnapshot(row.symbol);
      n->loadSeries(row.symbol);
    };
    r.rowHeight = 44;
    return r;
  };
  return ui::named(host.spikeFrame->build(ctx, std::move(live)), "volume-desk-spiking");
}

// The trend counterpart of spikeFrame. It has no live mode, and an action that changes the query
// also has to ask for the trend to be loaded.
Gtk::Widget* trendFrame(ui::BuildContext& ctx, const VolumeDeskHost& host) {
  DeskScannerFrame<VolumeTrendRow>::LiveFields live;
  live.fixed = fixedFields<VolumeTrendRow>(ctx, true, host.openAlerts);
  live.freshness = [](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const VolumeScannerState& s = c.watch(volumeScannerProvider);
    // The day list is checked as well as the reply, because the line below reads its first entry.
    if (!s.trend || s.trend->days.empty()) return std::nullopt;
    return DeskScanFreshness{.live = false,
                             .asOf = std::chrono::system_clock::time_point(s.trend->days[0])};
  };
  live.filters = [host](ui::BuildContext& c) { return filters(c, host, true); };
  live.onReset = resetFor(true);
  live.results = [](ui::BuildContext& c) {
    const VolumeScannerState& s = c.watch(volumeScannerProvider);
    VolumeScannerNotifier* n = &c.notifier(volumeScannerProvider);
    const VolumeDeskResults v = volumeDeskTrendResults(s);
    DeskScanResults<VolumeTrendRow> r;
    r.rows = v.trendRows;
    r.loading = v.loading;
    r.refreshing = v.refreshing;
    r.error = v.error;
    r.onRetry = retryOf(n, v.retry);
    // Zero until a trend has arrived; the same figure goes into the count label and the empty
    // title.
    const std::size_t sessions = s.trend ? s.trend->days.size() : 0;
    r.countLabel = [sessions](std::size_t count) { return volumeTrendTitle(count, sessions); };
    if (s.discovery) r.subtitle = volumeSpikeDetail(s.query);
    DeskEmpty empty{.icon = "calendar-x", .title = volumeTrendTitle(0, sessions)};
    if (s.query.sector) {
      empty.actionLabel = "All sectors";
      // Clearing the sector is not enough on this tab: without the second call the grid would not
      // be asked for again.
      empty.onAction = [n] {
        n->setSector(std::nullopt);
        n->ensureTrendLoaded();
      };
    }
    r.emptyAfter = empty;
    // The list is copied because the column and detail callbacks use it later, when the state may
    // already hold another trend.
    const std::vector<Day> days = s.trend ? s.trend->days : std::vector<Day>{};
    r.columnsFor = [days](double width) { return trendColumns(days, width); };
    r.symbolOf = [](const VolumeTrendRow& row) { return row.symbol; };
    r.tableKey = "volume-trend-" + s.trendQueryKey.value_or("") + themeKey();
    r.detailTitle = "Signal";
    r.detail = [days](ui::BuildContext& dc, const VolumeTrendRow& row) {
      return trendWhy(dc, row, days);
    };
    // Loads the series alone, since trendWhy builds its text from the row and the days and uses no
    // snapshot.
    r.onSelected = [n](const VolumeTrendRow& row) { n->loadSeries(row.symbol); };
    r.rowHeight = 44;
    return r;
  };
  return ui::named(host.trendFrame->build(ctx, std::move(live)), "volume-desk-trend");
}

}  // namespace

Gtk::Widget* volumeDeskPage(ui::BuildContext& ctx, const VolumeDeskHost& host) {
  // Switching the view builds a fresh frame: its selection and timers start over.
  return ui::consumer(ctx, [host](ui::BuildContext& c) -> Gtk::Widget* {
    // Watching the tab here rebuilds the page when it changes. Any value other than 1 shows the
    // spike table. The builder holds a copy of the host, but the frames, tab and status it points
    // to must outlive the page.
    return c.watch(*host.tab) == 1 ? trendFrame(c, host) : spikeFrame(c, host);
  });
}

void showVolumeDeskAlerts(ui::BuildContext& ctx) {
  // A desktop dialog at most 540 wide, as tall as the alert settings and inside the window, with
  // its close button at the end of the header; in a short window the header and the footer stay
  // and the settings between them scroll.
  ui::BuildContext context = ctx;
  showDeskSheetDialog(
      ctx.overlay(),
      [context](ui::ModalRef modal) mutable -> Gtk::Widget* {
        // The modal handle is captured by value, so the header button and the sheet can each close
        // the dialog by themselves.
        auto close = [modal]() mutable { modal.close(); };
        Gtk::Widget* button =
            DeskIconButton{.icon = "x", .onPressed = close, .tooltip = "Close", .size = 32}.build();
        Gtk::Widget* content =
            volumeSpikeAlertSheet(context, close, ui::named(button, "volume-alert-close"));
        // Inside the dialog some of its labels keep the size they were first measured at (a
        // caption of one line asked for two), so the settings opened taller than they stay and
        // the first tap moved them. Each time it is laid out at a new size, every widget in it
        // is measured again once it is placed; a layout at the size it had leaves it.
        auto size = std::make_shared<std::pair<int, int>>(0, 0);
        // Widgets are measured again by queue_resize, which leads to another allocation and so
        // back into this handler. The comparison with the last size ends that circle; starting
        // from 0 by 0 lets the first real layout through.
        content->signal_size_allocate().connect([content, size](Gtk::Allocation& a) {
          const std::pair<int, int> now{a.get_width(), a.get_height()};
          if (now == *size) return;
          *size = now;
          // Deferred because a resize requested during an allocation can be lost. track_obj ties
          // the call to the content, so it is dropped if the dialog closes first.
          Glib::signal_idle().connect_once(sigc::track_obj(
              [content] {
                // A std::function because the lambda has to call itself. It captures itself by
                // reference, which holds since the whole walk finishes before the variable goes
                // out of scope.
                std::function<void(Gtk::Widget*)> measure = [&measure](Gtk::Widget* w) {
                  w->queue_resize();
                  // Containers are entered child by child; any other widget ends the branch.
                  // Asking the outer widget alone would leave the sizes remembered by the labels
                  // inside.
                  if (auto* c = dynamic_cast<Gtk::Container*>(w)) {
                    for (Gtk::Widget* k : c->get_children()) measure(k);
                  }
                };
                measure(content);
              },
              *content));
        });
        return ui::named(ui::box(content, BoxStyle{.color = AppColors::background()}),
                         "volume-desk-alert-dialog");
      },
      DeskSheetDialogOptions{.heightFactor = 0.9, .maxWidth = 540});
}

}  // namespace veltaro
