/*
 * Builds the desktop page of a smart-money concept on the shared scanner frame. smcDeskPage hands
 * the frame closures for filters, reset and results; they read the state from smcProvider(c) and
 * send changes to its notifier, whose new state makes the frame build those parts again. The
 * results closure supplies the table through smcDeskColumns and the inspector through smcDeskWhy,
 * which puts a callout, a candle chart and the concept's own section together. Levels, overlays
 * and facts come from the shared smart-money models, and are turned into desktop wording and
 * palette colours here.
 */
#include "app/features/smc/widgets/smc_desk.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/utils/scanner_kit_text.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_scanners/widgets/desk_scan_rank_bars.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/smc/models/smc_education.h"
#include "app/features/smc/models/smc_views.h"
#include "app/features/smc/notifiers/smc_candles.h"
#include "app/features/smc/notifiers/smc_notifier.h"
#include "app/features/smc/utils/smc_format.h"
#include "app/features/smc/widgets/smc_candle_chart.h"
#include "app/features/smc/widgets/smc_common.h"

namespace veltaro {

namespace {

using json = nlohmann::json;
using Cols = DeskScanCols<SmcRow>;

// The closing return covers a value outside the listed tones, so a tone added later without a case
// shows in the ordinary text colour.
Color deskTone(const DeskPalette& p, SmcTone tone) {
  switch (tone) {
    case SmcTone::gain:
      return p.gain;
    case SmcTone::loss:
      return p.loss;
    case SmcTone::brand:
      return DeskPalette::brandGreen;
    case SmcTone::neutral:
      return p.neutral;
    case SmcTone::muted:
      return p.textMuted;
  }
  return p.text;
}

// Reads a number from the row's focus entry, as picked by smcFocus; an empty optional means there
// is no number. The json sits in a named local so that it is still alive while asDouble reads what
// member took from it.
std::optional<double> focusNum(const SmcRow& r, const char* key) {
  const json f = smcFocus(r);
  return asDouble(member(f, key));
}

// An app colour: the number cell takes it through the desktop palette shown.
std::function<std::optional<Color>(const SmcRow&)> distanceTint(bool ownDistance) {
  // The flag must match the source of the printed number: columnOf passes true beside fromRow and
  // false beside fromFocus, otherwise the colour would follow another distance than the one in the
  // cell. A distance of 1.2 gives the gain colour, -1.2 the loss colour, and zero or a missing
  // number the secondary text colour.
  return [ownDistance](const SmcRow& r) -> std::optional<Color> {
    const auto d = ownDistance ? asDouble(r.at("distancePct")) : focusNum(r, "distancePct");
    if (!d || *d == 0) return AppColors::textSecondary();
    return *d > 0 ? AppColors::gain() : AppColors::loss();
  };
}

// Maps a column spec to a table column by its key. The concept matters for distance and days
// alone: structure keeps those numbers on the row itself, the other concepts in the focus entry. A
// spec without a width passes 0.
DeskColumn<SmcRow> columnOf(const SmcColSpec& spec, SmcConcept c) {
  const double w = spec.width.value_or(0);
  // The getters hold the key as a bare pointer and run after this function has returned, so a key
  // has to outlive the table, as string literals do. Scaling applies to a number that exists; a
  // missing one stays missing instead of turning into 0, which would print and sort as a real
  // value.
  auto fromFocus = [](const char* key, double scale = 1) {
    return [key, scale](const SmcRow& r) -> std::optional<double> {
      const auto v = focusNum(r, key);
      if (!v) return std::nullopt;
      return *v * scale;
    };
  };
  auto fromRow = [](const char* key) {
    return [key](const SmcRow& r) { return asDouble(r.at(key)); };
  };
  auto price = [](double v) { return deskPriceC(v); };
  auto whole = [](double v) { return smcIntText(v); };
  auto pct0 = [](double v) { return smcPct0(v); };
  switch (spec.key) {
    case SmcColKey::stock:
      return Cols::stock(
          [](const SmcRow& r) { return r.companyName().empty() ? r.sector() : r.companyName(); },
          [](const SmcRow& r) { return r.symbol(); });
    case SmcColKey::ltp:
      return Cols::ltp([](const SmcRow& r) { return std::optional<double>(r.ltp()); });
    case SmcColKey::change:
      return Cols::change([](const SmcRow& r) { return std::optional<double>(r.changePct()); });
    case SmcColKey::signal:
      return Cols::tag([](const SmcRow& r) { return smcToneColor(smcRowTone(r)); },
                       "Signal",
                       [](const SmcRow& r) -> std::optional<std::string> {
                         return smcRowSignal(r);
                       },
                       w);
    case SmcColKey::brokenLevel:
      return Cols::number(price, spec.label, fromRow("brokenLevel"), w);
    case SmcColKey::distance:
      if (c == SmcConcept::structure) {
        return Cols::number([](double v) { return deskPct1(v); }, spec.label,
                            fromRow("distancePct"), w, distanceTint(true));
      }
      return Cols::number([](double v) { return deskPct1(v); }, spec.label,
                          fromFocus("distancePct"), w, distanceTint(false), false, spec.tooltip);
    case SmcColKey::days:
      // The two getters are closures of different types, so one arm is wrapped in std::function to
      // give the conditional a type both can convert to. Structure counts barsSinceBreak, the
      // other concepts barsAgo.
      return Cols::number(
          whole, spec.label,
          c == SmcConcept::structure
              ? std::function<std::optional<double>(const SmcRow&)>(fromRow("barsSinceBreak"))
              : fromFocus("barsAgo"),
          w);
    case SmcColKey::spacer:
      return deskGapC<SmcRow>();
    case SmcColKey::trend:
      return deskTextColC<SmcRow>(
          spec.label,
          [](const SmcRow& r) {
            // An empty trend is shown as a dash, so the cell does not look like one that failed to
            // fill.
            const std::string t = smcTitleCase(asString(r.at("trend")));
            return t.empty() ? std::string("-") : t;
          },
          w);
    case SmcColKey::nearestPool:
      return Cols::number(price, spec.label, fromFocus("level"), w);
    case SmcColKey::touches:
      return Cols::number(whole, spec.label, fromFocus("touches"), w);
    case SmcColKey::band: {
      // Put together by hand because the cell shows a text while the order needs a number. Sorting
      // goes by the low edge alone: bands of 100 to 110 and 100 to 105 tie, and a row without a
      // low has no sort key.
      DeskColumn<SmcRow> col{.label = spec.label, .width = w, .numeric = true};
      col.sortKey = [](const SmcRow& r) -> std::optional<DeskSortKey> {
        const auto v = focusNum(r, "low");
        if (!v) return std::nullopt;
        return *v;
      };
      col.cell = [](const SmcRow& r) {
        return deskScanNumberCell(smcDeskBand(smcFocus(r)), true, std::nullopt);
      };
      return col;
    }
    case SmcColKey::impulse:
      return Cols::number(pct0, spec.label, fromFocus("impulsePct"), w);
    case SmcColKey::filled:
      return Cols::number(pct0, spec.label, fromFocus("fillPct"), w);
    case SmcColKey::pattern:
      return deskTextColC<SmcRow>(
          spec.label,
          [](const SmcRow& r) {
            const std::string t = asString(member(smcFocus(r), "pattern"));
            return t.empty() ? std::string("-") : t;
          },
          w);
    case SmcColKey::level:
      return Cols::number(price, spec.label, fromFocus("level"), w);
    case SmcColKey::wick:
      // wickFrac is multiplied by 100 before pct0 formats it: 0.35 is handed over as 35.
      return Cols::number(pct0, spec.label, fromFocus("wickFrac", 100), w);
    case SmcColKey::pierce:
      return Cols::number([](double v) { return smcPct(v, 2); }, spec.label, fromFocus("piercePct"),
                          w);
    case SmcColKey::sector:
      return deskTextColC<SmcRow>(
          spec.label, [](const SmcRow& r) { return deskSectorName(r.sector(), true); }, w);
  }
  // A key without a case above ends up as an empty gap column.
  return deskGapC<SmcRow>();
}

Gtk::Widget* patternChart(ui::BuildContext& ctx, const SmcRow& row) {
  const std::string symbol = row.symbol();
  const DeskPalette& p = DeskPalette::of();
  // The builder runs again when the candles change, after this function has returned, so it owns
  // copies of the row, the symbol and the palette.
  Gtk::Widget* body = ui::consumer(ctx, [row, symbol, p](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& candles = c.watch(smcCandleProvider(symbol));
    // Holding the palette by reference is enough here: it names the builder's own copy, and the
    // placeholder is not used beyond this one run.
    auto placeholder = [&p] {
      return ui::sized(ui::center(ui::icon("chart-no-axes-column-increasing", 20, p.textMuted)), -1,
                       120);
    };
    // The error is looked at before the value, so a failed load ends at the placeholder and is not
    // taken for candles still on their way.
    if (candles.hasError()) return placeholder();
    const OhlcSeries* series = candles.value();
    // The skeleton has the same 190 as the chart below, which keeps the inspector from jumping
    // when the candles arrive.
    if (series == nullptr) return DeskSkeleton{.height = 190, .radius = 6}.build();
    // Complete bars are counted, not the length of the series: four bars of which two are
    // incomplete still give the placeholder.
    if (smcCompleteBars(*series).size() < 3) return placeholder();
    return smcCandleChart(*series, smcDeskOverlay(p, row), 1, 190);
  });
  return ui::named(ui::box(body, deskGroup(p)), "smc-pattern-chart");
}

// Lists a row's levels in a bordered box under a subhead. The result is null when the row has
// none, and conceptSection passes that null on, so a caller has to allow for it.
Gtk::Widget* levelsSection(const DeskPalette& p, const SmcRow& row, const std::string& title,
                           const std::string& key, bool pool) {
  const auto levels = smcDeskLevels(row, key, pool);
  if (levels.empty()) return nullptr;
  ui::Children rows;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const SmcDeskLevel& l = levels[i];
    // The colour tells the side of the price the level lies on, not a move: above takes the loss
    // colour with an up arrow, below the gain colour with a down arrow.
    const Color color = l.above ? p.loss : p.gain;
    ui::Children text = {
        ui::text(l.main, DeskText::numberSmall(p, p.text).weight(600), {.maxLines = 1})};
    if (!l.caption.empty()) text.push_back(ui::text(l.caption, DeskText::caption(p)));
    ui::Children line = {ui::icon(l.above ? "arrow-up" : "arrow-down", 14, color),
                         ui::expanded(ui::column(text, {.spacing = 1}))};
    if (l.used) {
      line.push_back(DeskScanTag{.text = "Used", .color = p.textMuted}.build());
      line.push_back(ui::gap(8));
    }
    line.push_back(ui::text(l.distance, AppTextStyle::text12SemiBold().color(color)));
    rows.push_back(ui::padding(ui::row(line, {.spacing = 8}), Insets::symmetric(10, 8)));
    // Dividers go between lines and not after the last: three levels get two.
    if (i + 1 < levels.size()) rows.push_back(ui::divider({.color = p.hairline()}));
  }
  return ui::column(
      {DeskSubhead{title}.build(),
       ui::box(ui::column(rows), BoxStyle{.radius = 8, .border = Border{1, p.border}})},
      {.spacing = 8});
}

std::vector<DeskScanFact> facts(const DeskPalette& p, const std::vector<SmcDeskFact>& in) {
  std::vector<DeskScanFact> out;
  for (const SmcDeskFact& f : in) {
    // A fact without a tone leaves the colour unset instead of picking one here, so the choice
    // stays with the facts widget.
    out.push_back(
        {f.label, f.value, f.tone ? std::optional<Color>(deskTone(p, *f.tone)) : std::nullopt});
  }
  return out;
}

// The section follows the row's own kind, not the concept of the page. It may be null when there
// are no levels or events to list.
Gtk::Widget* conceptSection(const DeskPalette& p, const SmcRow& row) {
  switch (row.kind) {
    case SmcConcept::structure:
      return DeskScanFacts{facts(p, smcDeskStructureFacts(row))}.build();
    case SmcConcept::liquidity:
      return levelsSection(p, row, "Liquidity pools", "pools", true);
    case SmcConcept::orderBlocks:
      return levelsSection(p, row, "Order blocks", "orderBlocks", false);
    case SmcConcept::fvg:
      return levelsSection(p, row, "Fair value gaps", "fvgs", false);
    case SmcConcept::zones:
      return levelsSection(p, row, "Zones", "zones", false);
    case SmcConcept::falseBreakout:
    case SmcConcept::sweep: {
      // Traps and sweeps share one layout; the flag chooses both the events that smcDeskEvents
      // returns and the subhead above them.
      const bool sweep = row.kind == SmcConcept::sweep;
      const auto events = smcDeskEvents(row, sweep);
      if (events.empty()) return nullptr;
      ui::Children items = {DeskSubhead{sweep ? "Sweeps" : "Traps"}.build()};
      for (const auto& e : events) items.push_back(DeskScanFacts{facts(p, e)}.build());
      return ui::column(items, {.spacing = 10});
    }
  }
  return nullptr;
}

}  // namespace

SmcChartOverlay smcDeskOverlay(const DeskPalette& p, const SmcRow& row) {
  // Starts from the same overlay the phone's chart draws and alters this local copy, so levels and
  // markers agree on both. Lines and zones get a desktop colour and label, markers a colour alone.
  SmcChartOverlay o = buildSmcOverlay(row);
  for (auto& l : o.lines) {
    l.color = p.fromApp(l.color);
    l.label = smcDeskLabel(row, l.label);
  }
  for (auto& z : o.zones) {
    z.color = p.fromApp(z.color);
    z.label = smcDeskLabel(row, z.label);
  }
  for (auto& m : o.markers) m.color = p.fromApp(m.color);
  return o;
}

std::vector<DeskColumn<SmcRow>> smcDeskColumns(SmcConcept c, double width) {
  std::vector<DeskColumn<SmcRow>> out;
  // The specs are already chosen and ordered for the width; that order is the order of the columns
  // in the table.
  for (const SmcColSpec& spec : smcDeskColumnsFor(c, width)) out.push_back(columnOf(spec, c));
  return out;
}

Gtk::Widget* smcDeskWhy(ui::BuildContext& ctx, const SmcRow& row) {
  const DeskPalette& p = DeskPalette::of();
  // The concept's own icon stands in when the row points neither up nor down.
  const std::string icon = row.pointsUp()     ? "trending-up"
                           : row.pointsDown() ? "trending-down"
                                              : SmcConceptX::icon(row.kind);
  Gtk::Widget* callout = DeskScanCallout{.title = smcDeskSentence(smcBucketLabel(row)),
                                         .icon = icon,
                                         .color = smcToneColor(smcRowTone(row))}
                             .build();
  // The tooltip call returns the widget to place, so the pointer is replaced before the callout
  // goes into the list below.
  if (const auto tip = smcCalloutTooltip(row)) callout = ui::tooltip(callout, *tip);
  return DeskScanWhy{{callout, patternChart(ctx, row), conceptSection(p, row)}}.build();
}

Gtk::Widget* smcDeskPage(ui::BuildContext& ctx, DeskScannerFrame<SmcRow>& frame, SmcConcept c,
                         std::function<void(SmcConcept)> onConcept) {
  // The refresh handler runs after this call, when ctx may be gone, so it keeps the container's
  // address. The container has to outlive the frame's callbacks.
  ProviderContainer* pc = &ctx.container();
  // Each part of the frame follows the concept's state in a region of its own: a scan rebuilds
  // the results alone and the table shown takes the new rows.
  DeskScannerFrame<SmcRow>::LiveFields live;
  live.fixed.title = "Smart Money Concepts";
  live.fixed.icon = "brain";
  live.fixed.accent = kSmcGreen;
  live.fixed.onRefresh = [pc, c] {
    auto& n = pc->notifier(smcProvider(c));
    // Without discovery there are no filters to scan with, so a refresh then loads discovery
    // instead of scanning.
    if (n.state().discovery) {
      n.refreshScan();
    } else {
      n.loadDiscovery();
    }
  };
  live.filters = [c, onConcept](ui::BuildContext& b) -> ui::Children {
    // Watching the state is what gets this part built again on a change; the notifier pointer is
    // for the handlers, which send changes and do not read through it.
    const SmcState& s = b.watch(smcProvider(c));
    SmcNotifier* n = &b.notifier(smcProvider(c));
    const SmcQuery& q = s.query;
    // True for the first load alone: when discovery is loaded again the old one is still there,
    // and its filters stay in place. If that first load fails, neither branch below applies and
    // the concept picker stands alone.
    const bool discoveryLoading = s.isLoadingDiscovery && !s.discovery;
    ui::Children filters;
    // The concept picker: a count for the concept shown and for those opened before in this
    // run (never creating a notifier for the others).
    std::vector<DeskOption<int>> concepts;
    // An option's value is its place in kSmcConcepts, while the selected value is the enum number
    // of c. The two must run in the same order, or the picker would highlight one concept and open
    // another.
    for (int i = 0; i < 7; ++i) {
      const SmcConcept k = kSmcConcepts[static_cast<std::size_t>(i)];
      std::optional<std::int64_t> total;
      if (k == c) {
        total = smcTotal(c, s.response);
      } else if (smcNotifierExists(b.container(), k)) {
        total = smcTotal(k, b.watch(smcProvider(k)).response);
      }
      DeskOption<int> o{.value = i,
                        .label = smcDeskSentence(SmcConceptX::title(k)),
                        .icon = SmcConceptX::icon(k)};
      if (total) o.count = static_cast<long long>(*total);
      concepts.push_back(o);
    }
    filters.push_back(DeskPaneSection{
        .title = "Concept",
        .child = DeskOptionList<int>{.options = concepts,
                                     .selected = static_cast<int>(c),
                                     .onSelect =
                                         [onConcept](const int& i) {
                                           onConcept(kSmcConcepts[static_cast<std::size_t>(i)]);
                                         },
                                     .dense = true}
                     .build()}
                          .build());
    if (discoveryLoading) {
      filters.push_back(deskScanFilterSkeleton(2));
    } else if (s.discovery) {
      const auto biases = s.discovery->biases();
      if (!biases.empty()) {
        std::vector<std::string> values = {""};
        // Fixes the order and keeps to these two: biases listed as bearish, bullish still show
        // bullish first, and a bias by another name gets no segment.
        for (const char* v : {"bullish", "bearish"}) {
          if (std::find(biases.begin(), biases.end(), v) != biases.end()) values.push_back(v);
        }
        filters.push_back(DeskPaneSection{
            .title = "Direction",
            .child = DeskSegmented<std::string>{
                .values = values,
                .selected = q.bias.value_or(""),
                .labelOf =
                    [](const std::string& v) {
                      return v.empty() ? std::string("Both") : smcTitleCase(v);
                    },
                .onChanged =
                    [n](const std::string& v) {
                      n->setBias(v.empty() ? std::nullopt : std::optional<std::string>(v));
                    },
                .fullWidth = true}
                         .build()}
                              .build());
      }
      std::vector<DeskOption<std::string>> signals;
      DeskOption<std::string> every{
          .value = "", .label = "Every signal", .color = Color::transparent()};
      // Until a scan has given a total the count stays unset, which is not the same as showing 0.
      // The bucket counts below follow the same rule.
      if (const auto total = smcTotal(c, s.response)) every.count = static_cast<long long>(*total);
      signals.push_back(every);
      for (const SmcBucket& bk : SmcConceptX::buckets(c)) {
        DeskOption<std::string> o{.value = bk.value,
                                  .label = smcDeskSentence(bk.label),
                                  .color = smcToneColor(smcBucketTone(bk.value))};
        if (s.response) {
          if (const auto count = s.response->count(bk.value))
            o.count = static_cast<long long>(*count);
        }
        signals.push_back(o);
      }
      filters.push_back(DeskPaneSection{
          .title = "Signal",
          .child = DeskOptionList<std::string>{.options = signals,
                                               .selected = q.bucket.value_or(""),
                                               .onSelect =
                                                   [n](const std::string& v) {
                                                     n->setBucket(
                                                         v.empty() ? std::nullopt
                                                                   : std::optional<std::string>(v));
                                                   }}
                       .build()}
                            .build());
      if (!s.discovery->sectors.empty()) {
        std::vector<DeskOption<std::string>> chips = {{.value = "", .label = "All"}};
        // The slug is what the query is given; the display name is just for reading and may be
        // shortened.
        for (const SmcSector& sec : s.discovery->sectors) {
          chips.push_back({.value = sec.slug, .label = deskSectorName(sec.displayName, true)});
        }
        filters.push_back(DeskPaneSection{
            .title = "Sector",
            .child = DeskChipWrap<std::string>{.options = chips,
                                               .selected = {q.sector.value_or("")},
                                               .onToggle =
                                                   [n](const std::string& v) {
                                                     n->setSector(
                                                         v.empty() ? std::nullopt
                                                                   : std::optional<std::string>(v));
                                                   }}
                         .build()}
                              .build());
      }
      // Concepts without a fresh title have no such filter, so the section is left out altogether.
      if (const auto fresh = SmcConceptX::freshTitle(c)) {
        filters.push_back(DeskPaneSection{
            .title = "Fine-tune",
            .child = DeskScanSwitchRow{.label = *fresh,
                                       .value = q.freshOnly,
                                       .onChanged = [n](bool v) { n->setFreshOnly(v); }}
                         .build()}
                              .build());
      }
    }
    return filters;
  };
  live.onReset = [c](ui::BuildContext& b) -> std::function<void()> {
    // Watched, so that the reset turns from an empty function into a working one as soon as
    // discovery arrives.
    if (!b.watch(smcProvider(c)).discovery) return {};
    SmcNotifier* n = &b.notifier(smcProvider(c));
    // The extras, bucket and sector are cleared for every concept; the bias is cleared here for
    // structure alone.
    return [n, c] {
      n->resetExtras();
      n->setBucket(std::nullopt);
      n->setSector(std::nullopt);
      if (c == SmcConcept::structure) n->setBias(std::nullopt);
    };
  };
  live.results = [c](ui::BuildContext& b) {
    const SmcState& s = b.watch(smcProvider(c));
    SmcNotifier* n = &b.notifier(smcProvider(c));
    const SmcQuery& q = s.query;
    const bool discoveryLoading = s.isLoadingDiscovery && !s.discovery;
    const bool discoveryFailed = s.discoveryError && !s.discovery;

    DeskScanResults<SmcRow> r;
    // Rows with a scan error are those of the last scan of this query: its rescan failed.
    if (!discoveryFailed && s.response) r.rows = s.response->rows;
    // Loading means there is nothing to show yet. A scan that runs while a response is at hand
    // counts as refreshing instead, and one that runs with a scan error and no response sets
    // neither, so the failure stays on show.
    r.loading = discoveryLoading || (s.isScanning && !s.response && !s.scanError);
    r.refreshing = s.isScanning && s.response;
    // A discovery error is passed on just when no discovery is at hand, since an older one still
    // serves the page. Each of the two errors comes with the retry that repeats its own request.
    r.showFailure(
        s.discovery ? std::nullopt : s.discoveryError, [n] { n->loadDiscovery(); }, s.scanError,
        [n] { n->refreshScan(); });
    r.asOf = s.lastUpdated;
    r.countLabel = [c](std::size_t count) { return smcDeskCountLabel(c, count); };
    DeskEmpty empty{.icon = SmcConceptX::icon(c), .title = "0 stocks " + SmcConceptX::phrase(c)};
    // The way out of an empty result is offered when a bucket or sector narrows the scan. It
    // clears those two and leaves bias and freshness as they are.
    if (q.bucket || q.sector) {
      empty.actionLabel = "Every signal";
      empty.onAction = [n] {
        n->setBucket(std::nullopt);
        n->setSector(std::nullopt);
      };
    }
    r.emptyAfter = empty;
    r.actions.push_back(DeskScanHeaderNote{.text = plainCopy(SmcEducation::of(c).tagline)}.build());
    if (s.response) {
      std::vector<DeskOption<std::string>> sorts;
      for (const SmcSortOption& o : SmcConceptX::sortOptions(c)) {
        sorts.push_back({.value = o.value, .label = o.value == "ltp" ? "LTP" : o.label});
      }
      r.actions.push_back(
          DeskDropdown<std::string>{.options = sorts,
                                    .selected = q.sort,
                                    .onChanged = [n](const std::string& v) { n->setSort(v); },
                                    .icon = "arrow-up-down"}
              .build());
      // Any direction but "asc" counts as descending, the same reading as in the button. The
      // handler keeps the value of this build; the state change it causes builds a new handler
      // with the opposite one.
      const bool descending = q.direction != "asc";
      r.actions.push_back(DeskSortDirectionButton{
          .descending = descending, .onTap = [n, descending] {
            n->setDirection(descending ? "asc" : "desc");
          }}.build());
    }
    r.columnsFor = [c](double width) { return smcDeskColumns(c, width); };
    r.symbolOf = [](const SmcRow& row) { return row.symbol(); };
    // The key changes with concept, sort and direction. Choosing a bucket, sector or bias leaves
    // it the same.
    r.tableKey = "smc-" + SmcConceptX::name(c) + "-" + q.sort + "-" + q.direction;
    r.detailTitle = "Signal";
    r.detail = [](ui::BuildContext& dc, const SmcRow& row) { return smcDeskWhy(dc, row); };
    r.rowHeight = 44;
    return r;
  };
  return frame.build(ctx, std::move(live));
}

}  // namespace veltaro
