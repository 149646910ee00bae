// The consolidation scanner's desktop layout: the scanner frame over the same state as the
// phone page.
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/class_scans/widgets/class_scan_desk_results.h"
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/features/desk_scanners/widgets/desk_scan_rank_bars.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/range_scanners/notifiers/range_scanner_notifiers.h"
#include "app/features/range_scanners/pages/consolidation_page.h"

namespace veltaro::consolidation {

namespace {

using class_scan::fixed;
using Row = ConsolidationRow;
using Cols = DeskScanCols<Row>;

// Serves both as the scanner frame's accent and as the tone of the middle coil tier, so changing
// it moves both.
constexpr Color kAccent = Color::hex(0x009E72);
const char* const kToolIcon = "square-dashed";

// The mid band and any unknown key share the plain dash. The phone page has its own bandIcon with
// different arrows, so a new band key has to be added in both places.
std::string deskBandIcon(const std::string& band) {
  if (band == "lowerBand") return "chevrons-down";
  if (band == "upperBand") return "chevrons-up";
  return "minus";
}

// Passes the shared band colour through deskToneC with the current palette. Bars, options and
// figures use this tone, while the callout in deskWhy is given the raw bandColor.
Color bandTone(const DeskPalette& p, const std::string& band) {
  return deskToneC(p, bandColor(band));
}

// The loose tier leaves the switch and takes the return below it, so a tier without a case of its
// own would also read as a warning.
Color tierTone(const DeskPalette& p, CoilTier tier) {
  switch (tier) {
    case CoilTier::tight:
      return p.gain;
    case CoilTier::good:
      return kAccent;
    case CoilTier::loose:
      break;
  }
  return p.warning;
}

// Fixes the second argument of deskSectorName so that the result has the one-argument shape
// filterLine is given for naming sectors.
std::string shortSector(const std::string& name) {
  return deskSectorName(name, true);
}

// Turns the column kinds chosen for this width into table columns, in the order deskColumnsFor
// lists them. The lambdas hold the palette by value because the table calls them after this
// function has returned. The element type is written veltaro::DeskColumn since the bare name means
// this namespace's enum of kinds.
std::vector<veltaro::DeskColumn<Row>> columnsFor(double width, const DeskPalette& p) {
  std::vector<veltaro::DeskColumn<Row>> out;
  for (consolidation::DeskColumn kind : deskColumnsFor(width)) {
    switch (kind) {
      case DeskColumn::stock:
        // The line under the symbol is the company name, or the sector when the name is empty.
        out.push_back(Cols::stock(
            [](const Row& r) { return r.companyName().empty() ? r.sector() : r.companyName(); },
            [](const Row& r) { return r.symbol(); }));
        break;
      case DeskColumn::ltp:
        out.push_back(Cols::ltp([](const Row& r) { return std::optional<double>(r.ltp()); }));
        break;
      case DeskColumn::change:
        out.push_back(
            Cols::change([](const Row& r) { return std::optional<double>(r.changePct()); }));
        break;
      // The braces give the local column a scope of its own; without them the later case labels
      // would jump past its initialisation, which C++ rejects.
      case DeskColumn::coil: {
        // The tag's words and tone both come from the score's tier, so they cannot disagree.
        // Sorting uses the numeric score, not the tag text: 9 ranks below 10, where text would put
        // it above.
        auto c = Cols::tag(
            [p](const Row& r) { return tierTone(p, scoreTier(r.score())); }, "Coil",
            [](const Row& r) {
              return std::optional<std::string>(std::string(tierLabel(scoreTier(r.score()))) + " " +
                                                std::to_string(r.score()));
            },
            92, {},
            [](const Row& r) -> std::optional<DeskSortKey> {
              return static_cast<double>(r.score());
            });
        c.tooltip = "Coil score, 0 to 100";
        out.push_back(c);
        break;
      }
      case DeskColumn::inBox:
        // The marker is clamped to 0 to 100 and scaled to 0 to 1, while sorting keeps the raw
        // percentage. A row at 103 draws at the right end (1.0) yet still sorts above one at 100.
        out.push_back(
            {.label = "In the box",
             .width = 104,
             .numeric = true,
             .sortKey = [](const Row& r) -> std::optional<DeskSortKey> { return r.positionPct(); },
             .cell = [p](const Row& r) -> Gtk::Widget* {
               return DeskRangePositionBar{
                   .position = std::clamp(r.positionPct(), 0.0, 100.0) / 100,
                   .color = bandTone(p, r.position()),
                   .width = 84}
                   .build();
             },
             .tooltip = "Floor on the left, ceiling on the right"});
        break;
      case DeskColumn::toCeiling:
        out.push_back(Cols::number(
            [](double v) { return "+" + fixed(v, 1) + "%"; }, "To ceiling",
            [](const Row& r) { return std::optional<double>(r.distanceToBreakoutPct()); }, 100,
            [p](const Row&) { return std::optional<Color>(p.gain); }));
        break;
      case DeskColumn::toFloor:
        out.push_back(Cols::number(
            [](double v) { return "-" + fixed(v, 1) + "%"; }, "To floor",
            [](const Row& r) { return std::optional<double>(r.distanceToBreakdownPct()); }, 108,
            [p](const Row&) { return std::optional<Color>(p.loss); }));
        break;
      case DeskColumn::range:
        out.push_back(Cols::number([](double v) { return deskPlainPctC(v); }, "Range",
                                   [](const Row& r) { return std::optional<double>(r.widthPct()); },
                                   76));
        break;
      case DeskColumn::box:
        // The number column supplies the header, the width and the floor price as its value. Its
        // formatter returns nothing because the cell is replaced just below with one that shows
        // two prices.
        out.push_back(
            Cols::number([](double) { return std::string(); }, "Box",
                         [](const Row& r) { return std::optional<double>(r.lowerRange()); }, 136));
        // out.back() is the Box column pushed a moment ago, so this assignment has to stay
        // directly after that push.
        out.back().cell = [](const Row& r) {
          return deskScanNumberCell(
              DeskFormat::price(r.lowerRange()) + " to " + DeskFormat::price(r.upperRange()), true,
              std::nullopt);
        };
        break;
      case DeskColumn::quietDays:
        // The bar count is widened to double to fit the shared number column and then printed
        // without decimals, so 12 bars read "12".
        out.push_back(Cols::number(
            [](double v) { return fixed(v, 0); }, "Quiet days",
            [](const Row& r) { return std::optional<double>(r.indecisionBars()); }, 88, {}, true));
        break;
      case DeskColumn::since:
        // Sorts on the stored date string and not on the words displayed. With ISO dates, text
        // order is date order: "2025-03-03" comes before "2025-09-18", whereas month names would
        // sort by letter.
        out.push_back(
            {.label = "Since",
             .width = 76,
             .numeric = true,
             .sortKey = [](const Row& r) -> std::optional<DeskSortKey> { return r.fromDate(); },
             .cell = [](const Row& r) -> Gtk::Widget* {
               return deskScanNumberCell(deskIsoDayC(r.fromDate()), true, std::nullopt);
             }});
        break;
    }
  }
  return out;
}

// Builds the detail pane for one row: a callout naming the band and tier, the position bar with
// its two prices, then the facts. It reads the row alone, so it repeats figures that a narrow
// table may have left out.
Gtk::Widget* deskWhy(const Row& row) {
  const DeskPalette& p = DeskPalette::of();
  const Color tone = bandTone(p, row.position());
  const CoilTier tier = scoreTier(row.score());
  Gtk::Widget* group = ui::box(
      ui::column({ui::row({ui::text("In the box", DeskText::label(p)), ui::spacer(),
                           ui::text(fixed(row.positionPct(), 0) + "%",
                                    DeskText::numberSmall(p, tone).weight(600))}),
                  ui::gap(8),
                  DeskRangePositionBar{.position = std::clamp(row.positionPct(), 0.0, 100.0) / 100,
                                       .color = tone,
                                       .lowLabel = DeskFormat::price(row.lowerRange()),
                                       .highLabel = DeskFormat::price(row.upperRange()),
                                       .width = 96,  // at the least: it stretches to the box
                                       .showLabels = true}
                      .build()}),
      deskGroup(p));
  // The quiet-days fact joins the count and its share: 12 bars with a ratio of 0.6 read "12  60%".
  // The ratio is a fraction and needs the factor of 100, unlike the width and distance values,
  // which are percentages already.
  std::vector<DeskScanFact> facts{
      {"Score", std::to_string(row.score()), tierTone(p, tier)},
      {"Range", fixed(row.widthPct(), 1) + "%", std::nullopt},
      {"Quiet days",
       std::to_string(row.indecisionBars()) + "  " + fixed(row.indecisionRatio() * 100, 0) + "%",
       std::nullopt},
      {"To ceiling", "+" + fixed(row.distanceToBreakoutPct(), 1) + "%", p.gain},
      {"To floor", "-" + fixed(row.distanceToBreakdownPct(), 1) + "%", p.loss}};
  // A row without a start date gets no Since fact, which avoids a label with nothing beside it.
  if (!row.fromDate().empty())
    facts.push_back({"Since", deskIsoDayC(row.fromDate()), std::nullopt});
  return DeskScanWhy{.children = {DeskScanCallout{.title = bandLabel(row.position()),
                                                  .body = std::string(tierLabel(tier)) +
                                                          " coil · " + std::to_string(row.score()),
                                                  .icon = deskBandIcon(row.position()),
                                                  .color = bandColor(row.position())}
                                      .build(),
                                  group, DeskScanFacts{.facts = facts}.build()}}
      .build();
}

// Builds the filter pane from one snapshot of the state. The callbacks keep the raw notifier
// pointer and not the snapshot, so the notifier has to outlive these widgets; it does, since it
// stays alive as long as the app.
ui::Children deskFilters(const ConsolidationState& s, ConsolidationNotifier* n) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children out;
  // Position in the box.
  ui::Children position;
  // There are three cases. A result with stocks shows the split bar, including during a rescan,
  // when the earlier result is still held. A first scan with no result yet shows an empty 6 px
  // track in its place. A result with no stocks shows neither, as there is nothing to divide.
  if (s.result && s.result->total() > 0) {
    std::vector<DeskSplitSegmentC> segments;
    for (const std::string& band : kBands) {
      segments.push_back({bandLabel(band), s.result->countFor(band), bandTone(p, band)});
    }
    position.push_back(DeskSplitBarC{.segments = segments}.build());
    position.push_back(ui::gap(12));
  } else if (s.isScanning && !s.result) {
    position.push_back(
        ui::box(nullptr, BoxStyle{.color = p.sunken, .radius = Corners(3), .minHeight = 6}));
    position.push_back(ui::gap(12));
  }
  std::vector<DeskOption<std::string>> bands;
  // The upper band comes first so that the list stands like the box itself, ceiling at the top and
  // floor at the bottom.
  for (const char* band : {"upperBand", "midBand", "lowerBand"}) {
    DeskOption<std::string> o{.value = band,
                              .label = bandLabel(band),
                              .icon = deskBandIcon(band),
                              .color = bandTone(p, band)};
    // The count stays unset until a result exists, so a band that has not been scanned is not
    // shown as having zero stocks.
    if (s.result) o.count = static_cast<long long>(s.result->countFor(band));
    bands.push_back(o);
  }
  position.push_back(DeskOptionList<std::string>{
      .options = bands,
      .selected = s.active,
      .onSelect = [n](const std::string& band) { n->setActiveBand(band); },
      .dense = true}
                         .build());
  out.push_back(
      DeskPaneSection{.title = "Position in the box", .child = ui::column(position)}.build());
  // These are the same four limits the phone page's chip offers. Both layouts edit one shared
  // query, so a value added to one list should be added to the other, or the other layout has no
  // matching choice.
  out.push_back(DeskPaneSection{
      .title = "Range within",
      .child = DeskSegmented<double>{.values = {5.0, 15.0, 20.0, 30.0},
                                     .selected = s.query.maxWidthPct,
                                     .labelOf = [](const double& v) { return fixed(v, 0) + "%"; },
                                     .onChanged = [n](const double& v) { n->setMaxWidthPct(v); },
                                     .dense = true,
                                     .fullWidth = true}
                   .build()}
                    .build());
  // Lengths count trading days, as the phone's labels show: 10 is two weeks of five sessions and
  // 20 is about a month. The list has to match the phone's as well.
  out.push_back(
      DeskPaneSection{.title = "Box length",
                      .child = DeskSegmented<std::int64_t>{
                          .values = {10, 20, 45, 75},
                          .selected = s.query.window,
                          .labelOf = [](const std::int64_t& v) { return boxLengthWord(v); },
                          .onChanged = [n](const std::int64_t& v) { n->setWindow(v); },
                          .dense = true,
                          .fullWidth = true}
                                   .build()}
          .build());
  // The chips need slugs from the scanner's list, so the section is left out while the list is
  // absent or names no sectors.
  if (s.discovery && !s.discovery->sectors.empty()) {
    std::vector<DeskScanSector> sectors;
    for (const ConsolidationSector& sector : s.discovery->sectors) {
      sectors.push_back({sector.slug, sector.displayName});
    }
    out.push_back(DeskScanSectorChips{
        .sectors = sectors,
        .selected = s.query.sector,
        .onPick = [n](std::optional<std::string> slug) {
          n->setSector(std::move(slug));
        }}.section());
  }
  if (s.result) {
    // Six sectors at most are asked for here, while the phone strip asks for eight. An empty
    // answer drops the whole section, heading included.
    const std::vector<SectorPressure> top = s.result->topSectors(6);
    if (!top.empty()) {
      ui::Children rows;
      for (const SectorPressure& sp : top) {
        // The result names a sector by its display name, but the query filters by slug, so the
        // name is looked up in the scanner's list. Without a match the row is still drawn, but it
        // cannot be tapped or selected.
        const ConsolidationSector* match =
            s.discovery ? s.discovery->sectorNamed(sp.sector) : nullptr;
        DeskRankRowC row{.title = deskSectorName(sp.sector),
                         .trailing = std::to_string(sp.total),
                         .markers = {{sp.upperBand, p.gain}, {sp.lowerBand, p.loss}}};
        if (match != nullptr) {
          // With no sector in the query the comparison is false, so no row is lit. The tap handler
          // copies the slug because match points into the state, which may have been replaced by
          // the time of the tap.
          row.selected = s.query.sector == match->slug;
          row.onTap = [n, slug = match->slug] { n->setSector(slug); };
        }
        rows.push_back(row.build());
      }
      out.push_back(
          DeskPaneSection{.title = "By sector", .child = ui::column(rows, {.spacing = 2})}.build());
    }
  }
  return out;
}

}  // namespace

// The dialog's builder captures the container pointer and a copy of the row, not the caller's
// context or row reference, so it does not depend on either staying in place. The container itself
// must outlive the dialog.
void showConsolidationBoxDialog(ui::BuildContext& ctx, const ConsolidationRow& row) {
  ProviderContainer* c = &ctx.container();
  Gtk::Widget* anchor = ctx.host();
  showDeskDialog(
      anchor,
      [c, row](ui::ModalRef) -> Gtk::Widget* {
        // The chart gets a fresh context holding the container and nothing of the page that opened
        // it, so its reads are not tied to that page's widgets.
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        return FeatureChartCard{
            .kind = FeatureChartKind::consolidation, .symbol = row.symbol(), .height = 300}
            .build(root);
      },
      row.symbol() + "  " + bandLabel(row.position()), {.maxWidth = 720, .followTheme = true});
}

// Fills the frame's live fields with callbacks that each watch the provider through the context
// they are handed, so the parts can follow the state without this method running again. The
// container is stored first because refresh() does nothing without it.
Gtk::Widget* ConsolidationPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  DeskScannerFrame<Row>::LiveFields live;
  live.fixed.title = "Consolidating";
  live.fixed.icon = kToolIcon;
  live.fixed.accent = kAccent;
  live.fixed.onRefresh = [pc] { pc->notifier(consolidationProvider).refresh(); };
  live.freshness = [](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const ConsolidationState& s = c.watch(consolidationProvider);
    if (!s.result) return std::nullopt;
    // The day stands for midnight UTC. Six hours later it is 11:45 in Nepal (UTC+5:45), far enough
    // from either midnight that the date stays the same there.
    const auto day = s.result->newestBoxDay();
    if (!day) return std::nullopt;
    // The day's noon on Nepal's clock, so the pill shows that day.
    return DeskScanFreshness{
        .live = false, .asOf = std::chrono::system_clock::time_point(*day) + std::chrono::hours(6)};
  };
  live.filters = [](ui::BuildContext& c) -> ui::Children {
    const ConsolidationState& s = c.watch(consolidationProvider);
    // The skeleton and the empty pane apply only while there is no result. Once a scan has landed,
    // reloading the list or failing to load it leaves the filters usable.
    if (s.isLoadingDiscovery && !s.result) return {deskScanFilterSkeleton()};
    if (s.discoveryError && !s.result) return {};
    return deskFilters(s, &c.notifier(consolidationProvider));
  };
  live.onReset = [](ui::BuildContext& c) -> std::function<void()> {
    // Returns an empty function until the list has loaded, since the defaults to go back to come
    // from that list.
    if (!c.watch(consolidationProvider).discovery) return {};
    ConsolidationNotifier* n = &c.notifier(consolidationProvider);
    return [n] { n->resetFilters(); };
  };
  live.results = [](ui::BuildContext& c) {
    const ConsolidationState& s = c.watch(consolidationProvider);
    ConsolidationNotifier* n = &c.notifier(consolidationProvider);
    // The chart callback runs long after this builder returns, so it keeps its own copy of the
    // context. Its lambda is mutable because the dialog function takes a non-const reference.
    ui::BuildContext bc = c;
    DeskScanResults<Row> r;
    // Runs before the other fields are set, so that what this page assigns below stands over what
    // the shared helper filled in.
    classScanDeskStates(r, s, n);

    const std::string band = s.active;
    // The band is captured by value: s refers to the current state, and the label may be asked for
    // after that state has changed.
    r.countLabel = [band](std::size_t count) {
      return deskCountLabel(static_cast<std::int64_t>(count), band);
    };
    r.subtitle = filterLine(s.query, s.discovery ? &*s.discovery : nullptr, shortSector);
    if (s.result) {
      const std::vector<std::string> sorts{"score", "width", "indecision", "position"};
      r.actions = {
          DeskDropdown<std::string>{.options = {{.value = "score", .label = "Best coils"},
                                                {.value = "width", .label = "Tightest range"},
                                                {.value = "indecision", .label = "Quietest"},
                                                {.value = "position", .label = "Position in box"}},
                                    .selected = s.query.sort,
                                    .onChanged = [n](const std::string& v) { n->setSort(v); },
                                    .icon = "arrow-up-down"}
              .build()};
    }
    DeskEmpty empty{.icon = kToolIcon,
                    .title = "0 stocks " + class_scan::lowerCase(bandLabel(s.active))};
    // 30 is the widest limit the filter offers. At 15 an empty table offers to loosen to 30; at 30
    // there is nothing wider to suggest, so the button is left off.
    if (s.query.maxWidthPct < 30) {
      empty.actionLabel = "Loosen to 30%";
      empty.onAction = [n] { n->setMaxWidthPct(30); };
    }
    r.emptyAfter = empty;
    const DeskPalette& p = DeskPalette::of();
    r.columnsFor = [p](double width) { return columnsFor(width, p); };
    r.symbolOf = [](const Row& row) { return row.symbol(); };
    // The key joins the band and the query's sort, width, window and sector, so a change to one of
    // them gives the table a new identity. The lower band sorted by score over 20 days with no
    // sector starts "coil-lowerBand-score-" and ends "-20-null". A new filter belongs in the key
    // too.
    r.tableKey = "coil-" + s.active + "-" + s.query.sort + "-" + queryNumber(s.query.maxWidthPct) +
                 "-" + std::to_string(s.query.window) + "-" + s.query.sector.value_or("null");
    r.detailTitle = "Box";
    r.detail = [](ui::BuildContext&, const Row& row) { return deskWhy(row); };
    r.chartLabel = "Box chart";
    r.onChart = [bc](const Row& row) mutable { showConsolidationBoxDialog(bc, row); };
    r.rowHeight = 44;
    return r;
  };
  // The frame is a member of the page, so it persists from one build to the next until dispose()
  // ends it.
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro::consolidation
