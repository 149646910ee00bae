#include "app/features/rsi_filter/pages/rsi_filter_page.h"

#include <cairomm/context.h>

#include <cmath>
#include <cstdio>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/custom_container.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/broker_intelligence/widgets/bi_animated_pill_row.h"
#include "app/features/charts/models/ohlc.h"
#include "app/features/desk_scanners/widgets/desk_scan_kit.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/rsi_filter/models/rsi_views.h"
#include "app/features/rsi_filter/notifiers/rsi_filter_notifier.h"
#include "app/features/services/utils/services_layout.h"
#include "app/features/services/widgets/live_scanner_bar.h"
#include "app/features/services/widgets/scanner_kit.h"
#include "app/features/services/widgets/scanner_live_mode.h"

namespace veltaro {

using namespace rsi_filter;

namespace {

constexpr Color kBrand = Color::hex(0x009E72);
constexpr Color kAmber = Color::hex(0xC98F0A);

Color appTone(RsiTone tone) {
  switch (tone) {
    case RsiTone::gain:
      return AppColors::gain();
    case RsiTone::loss:
      return AppColors::loss();
    case RsiTone::info:
      return AppColors::info();
    case RsiTone::amber:
      return kAmber;
    case RsiTone::brand:
      return kBrand;
    case RsiTone::tertiary:
      return AppColors::textTertiary();
  }
  return kBrand;
}

std::string oneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string capitalized(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

void pushChart(const RsiStockResult& row, const RsiScanQuery& q) {
  IndicatorChartRoute{
      .symbol = row.symbol,
      .chartConfig = std::make_shared<const IndicatorChartConfig>(IndicatorChartConfig{
          IndicatorChartConfigRsi{.period = static_cast<int>(q.period), .zone = q.zoneKey}})}
      .push();
}

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

// The RSI history as a line over the 30, 50 and 70 guides.
Gtk::Widget* rsiPath(const RsiSeriesResponse& series, Color line, Color guide, int height) {
  std::vector<double> values;
  for (const auto& p : series.series) values.push_back(std::clamp(p.rsi, 0.0, 100.0));
  return ui::paint(
      [values, line, guide](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        auto y = [h](double v) { return h - v / 100.0 * h; };
        cr->set_line_width(1);
        setSource(cr, guide);
        const std::vector<double> dash{3, 3};
        cr->set_dash(dash, 0);
        for (double level : {30.0, 50.0, 70.0}) {
          cr->move_to(0, y(level));
          cr->line_to(w, y(level));
          cr->stroke();
        }
        cr->unset_dash();
        if (values.size() < 2) return;
        setSource(cr, line);
        cr->set_line_width(1.6);
        cr->set_line_join(Cairo::LINE_JOIN_ROUND);
        for (std::size_t i = 0; i < values.size(); ++i) {
          const double x = 2 + i * (w - 4) / static_cast<double>(values.size() - 1);
          if (i == 0) {
            cr->move_to(x, y(values[i]));
          } else {
            cr->line_to(x, y(values[i]));
          }
        }
        cr->stroke();
      },
      {.height = height});
}

// The history area: a spinner while loading, the failure, "No history" or the path.
Gtk::Widget* seriesArea(const RsiFilterState& s, const std::string& symbol, Color line, Color guide,
                        Color muted, int height) {
  const RsiSeriesResponse* series = s.seriesFor(symbol);
  Gtk::Widget* body = nullptr;
  if (series && series->series.size() >= 2) {
    body = rsiPath(*series, line, guide, height);
  } else if (!series && s.isSeriesLoading(symbol)) {
    body = ui::center(ui::spinner(18));
  } else if (auto error = s.seriesErrorFor(symbol)) {
    body = ui::center(ui::text(*error, AppTextStyle::text11Regular().color(muted),
                               {.maxLines = 2, .align = ui::TextAlign::center}));
  } else {
    body = ui::center(
        ui::text(series ? "No history" : "", AppTextStyle::text11Regular().color(muted)));
  }
  return ui::sized(body, -1, height);
}

}  // namespace

RsiFilterPage::RsiFilterPage()
    : rangeFields_(std::make_shared<DeskScanNumberRowState>()),
      sectorPills_(std::make_shared<BIPillRowMemory>()),
      sortPills_(std::make_shared<BIPillRowMemory>()) {}

RsiFilterPage::~RsiFilterPage() = default;

void RsiFilterPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* c = container_;
  liveMode_.start(*this, *c, rsiFilterProvider, [c](std::function<void()> done) {
    c->notifier(rsiFilterProvider).scan(true, done);
  });
}

void RsiFilterPage::dispose() {
  liveMode_.dispose();
  frame_.dispose();
}

bool RsiFilterPage::refresh() {
  if (container_ == nullptr) return false;
  auto& n = container_->notifier(rsiFilterProvider);
  if (container_->read(rsiFilterProvider).discovery) {
    n.refreshScan();
  } else {
    n.loadDiscovery();
  }
  return true;
}

// --- Phone
// ----------------------------------------------------------------------------------------

namespace {

Gtk::Widget* resultCard(const RsiStockResult& r, std::function<void()> onTap) {
  const Color tone = appTone(rsiTone(r.rsi));
  ui::Children meta{ui::text(r.sector.empty() ? r.companyName : r.sector,
                             AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1}),
                    ui::text(" \u00b7 ", AppTextStyle::text11Regular().textTertiary()),
                    ui::text(rsiZoneWord(r.rsi), AppTextStyle::text11Medium().color(tone))};
  if (auto vol = r.volumeLabel()) {
    meta.push_back(
        ui::text(" \u00b7 " + *vol + " vol", AppTextStyle::text11Regular().textTertiary()));
  }
  ui::Children title{ui::text(r.symbol, AppTextStyle::text15Bold().textPrimary())};
  if (r.stale) {
    title.push_back(ui::gap(6));
    title.push_back(ui::pill("no trades", AppTextStyle::text10Medium().textTertiary()));
  }
  ui::Children score{ui::text(std::to_string(static_cast<int>(std::lround(r.rsi))),
                              AppTextStyle::text18Bold().color(tone))};
  if (r.rsiChange) {
    score.push_back(ui::text(
        DeskFormat::signedValue(*r.rsiChange, 1),
        AppTextStyle::text10Medium().color(*r.rsiChange > 0   ? AppColors::gain()
                                           : *r.rsiChange < 0 ? AppColors::loss()
                                                              : AppColors::textTertiary())));
  }
  ui::Children right;
  if (r.ltp)
    right.push_back(
        ui::text(DeskFormat::price(r.ltp), AppTextStyle::text13SemiBold().textPrimary()));
  if (r.changePct) {
    right.push_back(ui::text(DeskFormat::percent(r.changePct),
                             AppTextStyle::text11Medium().color(
                                 *r.changePct >= 0 ? AppColors::gain() : AppColors::loss())));
  }
  ui::Children body{ui::row(
      {ui::box(ui::sized(ui::center(ui::column(score, {.cross = ui::CrossAxis::center})), 52, 52),
               BoxStyle{.color = tone.withOpacityFactor(0.14), .radius = 14}),
       ui::gap(12), ui::expanded(ui::column({ui::row(title), ui::gap(4), ui::row(meta)})),
       ui::column(right, {.cross = ui::CrossAxis::end})})};
  if (auto evidence = r.divergenceEvidence()) {
    const Color c = r.isBullishDivergence() ? AppColors::gain() : AppColors::loss();
    body.push_back(ui::gap(10));
    body.push_back(ui::box(
        ui::padding(
            ui::row({ui::icon(r.isBullishDivergence() ? "trending-up" : "trending-down", 13, c),
                     ui::gap(6),
                     ui::expanded(ui::text(*evidence, AppTextStyle::text11Medium().textSecondary(),
                                           {.maxLines = 2}))}),
            Insets::symmetric(10, 6)),
        BoxStyle{.color = c.withOpacityFactor(0.08), .radius = 8}));
  }
  return ui::tap(ScannerPanel{.child = ui::column(body)}.build(), std::move(onTap),
                 {.name = "rsi-card-" + r.symbol});
}

// The custom range's "From" and "To" fields; a typed bound that passes the other one moves it.
// With `scan`, each change scans at once.
Gtk::Widget* rsiRangeRow(ProviderContainer& pc, const RsiScanQuery& q,
                         std::shared_ptr<DeskScanNumberRowState> fields, const std::string& name,
                         bool scan) {
  ProviderContainer* c = &pc;
  RsiFilterNotifier* n = &pc.notifier(rsiFilterProvider);
  auto set = [n, scan](std::pair<double, double> range) {
    n->setRange(range.first, range.second);
    if (scan) n->scan();
  };
  return DeskScanNumberRow{
      .fields = {{.label = "From",
                  .value = q.min,
                  .hint = "0",
                  .decimal = true,
                  .onChanged =
                      [c, set](std::optional<double> v) {
                        set(rsiRangeWithFrom(v, c->read(rsiFilterProvider).query.max));
                      }},
                 {.label = "To",
                  .value = q.max,
                  .hint = "100",
                  .decimal = true,
                  .onChanged =
                      [c, set](std::optional<double> v) {
                        set(rsiRangeWithTo(c->read(rsiFilterProvider).query.min, v));
                      }}},
      .state = std::move(fields),
      .name = name}
      .build();
}

// The advanced settings: a custom range, the period, a divergence signal and, live, the
// liquidity floor. They change the query only; "Show results" and "Reset" scan.
void showAdvancedSheet(ui::BuildContext& ctx, std::shared_ptr<DeskScanNumberRowState> fields) {
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, fields](ui::ModalRef modal) mutable -> Gtk::Widget* {
        Gtk::Widget* content = ui::consumer(bc, [fields](ui::BuildContext& c) -> Gtk::Widget* {
          const RsiFilterState& s = c.watch(rsiFilterProvider);
          RsiFilterNotifier* n = &c.notifier(rsiFilterProvider);
          ProviderContainer* pc = &c.container();
          if (!s.discovery) return ui::gap(0);
          const RsiDiscovery& d = *s.discovery;
          const RsiScanQuery& q = s.query;
          ui::Children parts;
          // Custom range.
          ui::Children range{ui::row(
              {ui::expanded(ui::column(
                   {ui::text("Custom Range", AppTextStyle::text15Bold().textPrimary()),
                    ui::text(q.useCustomRange ? "RSI " + std::to_string(std::lround(q.min)) + "-" +
                                                    std::to_string(std::lround(q.max))
                                              : std::string("Optional"),
                             AppTextStyle::text11Regular().textSecondary())})),
               DeskSwitch{.value = q.useCustomRange,
                          .onChanged = [n](bool on) { n->setCustomRangeEnabled(on); }}
                   .build()})};
          if (q.useCustomRange) {
            range.push_back(ui::gap(10));
            range.push_back(rsiRangeRow(*pc, q, fields, "rsi-sheet-range", false));
          }
          parts.push_back(ScannerPanel{.child = ui::column(range)}.build());
          parts.push_back(ui::gap(12));
          // Period.
          ui::Children periods{ScannerBlockLabel{.text = "RSI PERIOD"}.build(), ui::gap(8)};
          ui::Children row;
          for (std::int64_t period : d.periods) {
            row.push_back(ui::expanded(
                ScannerChoiceTile{.selected = q.period == period,
                                  .onTap = [n, period] { n->setPeriod(period); },
                                  .child = ui::text("RSI " + std::to_string(period),
                                                    AppTextStyle::text13SemiBold().textPrimary())}
                    .build()));
            if (row.size() == 2) {
              periods.push_back(ui::row(row, {.spacing = 10}));
              periods.push_back(ui::gap(10));
              row.clear();
            }
          }
          if (!row.empty()) {
            row.push_back(ui::expanded(ui::gap(0)));
            periods.push_back(ui::row(row, {.spacing = 10}));
          }
          parts.push_back(ScannerPanel{.child = ui::column(periods)}.build());
          parts.push_back(ui::gap(12));
          // Divergence.
          if (!d.divergences.empty()) {
            ui::Children divs{ScannerBlockLabel{.text = "DIVERGENCE SIGNAL"}.build(), ui::gap(8)};
            for (const RsiDivergence& dv : d.divergences) {
              const bool bullish = dv.key.rfind("bullish", 0) == 0;
              const Color tone = bullish ? AppColors::gain() : AppColors::loss();
              const bool selected = q.divergenceKey == dv.key;
              ui::Children title{ui::text(dv.label, AppTextStyle::text13SemiBold().textPrimary(),
                                          {.maxLines = 1})};
              if (q.isLive && s.summary) {
                title.push_back(ui::gap(6));
                title.push_back(ui::pill(
                    std::to_string(bullish ? s.summary->bullish : s.summary->bearish) + " now",
                    AppTextStyle::text10Bold().color(tone),
                    {.color = tone.withOpacityFactor(0.16)}));
              }
              const std::string key = dv.key;
              divs.push_back(ScannerChoiceTile{
                  .selected = selected,
                  .onTap =
                      [n, key, selected] {
                        n->setDivergence(selected ? std::nullopt : std::optional<std::string>(key));
                      },
                  .child = ui::row(
                      {ui::icon(bullish ? "trending-up" : "trending-down", 18, tone), ui::gap(10),
                       ui::expanded(
                           ui::column({ui::row(title),
                                       ui::text(dv.signal.empty() ? prettyKey(dv.key) : dv.signal,
                                                AppTextStyle::text11Regular().textSecondary())}))}),
                  .color = tone}
                                 .build());
              divs.push_back(ui::gap(8));
            }
            parts.push_back(ScannerPanel{.child = ui::column(divs)}.build());
            parts.push_back(ui::gap(12));
          }
          // Liquidity, live only.
          if (q.isLive) {
            ui::Children chips;
            for (double v : {0.0, 1000.0, 10000.0, 50000.0}) {
              const bool selected = v == 0 ? !q.minVolume : q.minVolume == v;
              chips.push_back(ScannerQuickChip{
                  .label = v == 0 ? std::string("Any")
                                  : std::to_string(static_cast<int>(v / 1000)) + "k+",
                  .selected = selected,
                  .onTap = [n, v] {
                    n->setMinVolume(v > 0 ? std::optional<double>(v) : std::nullopt);
                  }}.build());
            }
            parts.push_back(ScannerPanel{
                .child = ui::column(
                    {ScannerBlockLabel{.text = "LIQUIDITY"}.build(), ui::gap(8),
                     ScannerQuickChipRow{.chips = chips}.build(), ui::gap(10),
                     ui::row({ui::expanded(ui::text("Include untraded today",
                                                    AppTextStyle::text13Medium().textPrimary())),
                              DeskSwitch{.value = q.includeStale,
                                         .onChanged = [n](bool on) { n->setIncludeStale(on); }}
                                  .build()})})}
                                .build());
          }
          return ui::column(parts);
        });
        ProviderContainer* pc = &bc.container();
        return ScannerSettingsSheet{.title = "Advanced",
                                    .icon = "sliders-horizontal",
                                    .content = content,
                                    .onReset =
                                        [pc] {
                                          auto& n = pc->notifier(rsiFilterProvider);
                                          n.resetFilters();
                                          n.scan();
                                        },
                                    .onApply = [pc] { pc->notifier(rsiFilterProvider).scan(); },
                                    .onClose = [modal]() mutable { modal.close(); }}
            .build();
      },
      {.scrollControlled = true, .maxHeightFactor = 0.88});
}

}  // namespace

void RsiFilterPage::openPreview(ui::BuildContext& ctx, const RsiStockResult& row) {
  ProviderContainer* pc = &ctx.container();
  pc->notifier(rsiFilterProvider).loadSeries(row.symbol);
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, row](ui::ModalRef modal) mutable -> Gtk::Widget* {
        return ui::consumer(bc, [row, modal](ui::BuildContext& c) -> Gtk::Widget* {
          const RsiFilterState& s = c.watch(rsiFilterProvider);
          const Color tone = appTone(rsiTone(row.rsi));
          ui::Children facts{ScannerMiniStat{.label = "RSI " + std::to_string(s.query.period),
                                             .value = oneDecimal(row.rsi),
                                             .valueColor = tone}
                                 .build()};
          if (row.previousRsi) {
            facts.push_back(ScannerStatDivider{.height = 22}.build());
            facts.push_back(
                ScannerMiniStat{.label = "At last close", .value = oneDecimal(*row.previousRsi)}
                    .build());
          }
          if (row.ltp) {
            facts.push_back(ScannerStatDivider{.height = 22}.build());
            facts.push_back(
                ScannerMiniStat{.label = "LTP", .value = DeskFormat::price(row.ltp)}.build());
          }
          const RsiScanQuery q = s.query;
          ui::Children parts{
              ui::row(
                  {ui::expanded(ui::column(
                       {ui::text(row.symbol, AppTextStyle::text22Bold().textPrimary()),
                        ui::text(row.companyName.empty() ? row.sector : row.companyName,
                                 AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})})),
                   ui::pill(rsiZoneWord(row.rsi), AppTextStyle::text11SemiBold().color(tone),
                            {.color = tone.withOpacityFactor(0.14)})}),
              ui::gap(14),
              ui::row(facts, {.spacing = 12}),
              ui::gap(14),
              ScannerBlockLabel{.text = "RSI PATH \u00b7 120 DAYS"}.build(),
              ui::gap(8),
              seriesArea(s, row.symbol, tone, AppColors::border(), AppColors::textTertiary(), 110)};
          if (auto evidence = row.divergenceEvidence()) {
            parts.push_back(ui::gap(12));
            parts.push_back(ui::text(*evidence, AppTextStyle::text12Medium().textSecondary()));
          }
          parts.push_back(ui::gap(18));
          parts.push_back(ui::row(
              {ui::expanded(ScannerPrimaryButton{.label = "View chart",
                                                 .onTap =
                                                     [row, q, modal] {
                                                       modal.close();
                                                       pushChart(row, q);
                                                     },
                                                 .icon = "chart-line"}
                                .build()),
               ui::gap(10),
               ui::expanded(ScannerSolidButton{.label = "Details",
                                               .onTap =
                                                   [row, modal] {
                                                     modal.close();
                                                     StockDetailRoute{.symbol = row.symbol}.push();
                                                   },
                                               .icon = "arrow-up-right"}
                                .build())}));
          return ui::padding(ui::column(parts), Insets::all(20));
        });
      },
      {.scrollControlled = true, .maxHeightFactor = 0.8});
}

Gtk::Widget* RsiFilterPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* bar = customAppBar({.title = "RSI Filter", .subtitle = "Momentum by zone"});
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    RsiFilterNotifier* n = &c.notifier(rsiFilterProvider);
    const std::optional<bool> open = liveMode_.watchMarketOpen(c);
    ui::Children parts{ScannerHero{.icon = "gauge",
                                   .title = "RSI Filter",
                                   .subtitle = "Find stocks by momentum: oversold, overbought or "
                                               "turning."}
                           .build(),
                       ui::gap(14)};
    if (!s.discovery) {
      if (s.isLoadingDiscovery) {
        parts.push_back(ScannerLoadingCard{.message = "Loading RSI filter..."}.build());
      } else if (s.discoveryError) {
        parts.push_back(ScannerErrorCard{
            .title = "RSI filter could not load", .message = *s.discoveryError, .onRetry = [n] {
              n->loadDiscovery();
            }}.build());
      }
      return ui::column(parts);
    }
    const RsiDiscovery& d = *s.discovery;
    const RsiScanQuery& q = s.query;
    parts.push_back(
        LiveTimeframeRail{.timeframes = d.timeframes,
                          .live = q.isLive,
                          .timeframe = q.timeframe,
                          .marketOpen = open,
                          .onLive = [n] { n->setLive(); },
                          .onTimeframe = [n](const std::string& t) { n->setTimeframeExplicit(t); }}
            .build());
    parts.push_back(ui::gap(14));
    // Zone tiles, two a row.
    ui::Children tiles;
    for (const RsiZone& z : d.zones) {
      const Color tone = appTone(zoneTone(z.key));
      const bool selected = !q.useCustomRange && q.zoneKey == z.key;
      ui::Children label{
          ui::row(
              {ui::icon(zoneIcon(z.key), 16, tone), ui::gap(6),
               ui::expanded(ui::text(z.friendlyName(), AppTextStyle::text13SemiBold().textPrimary(),
                                     {.maxLines = 1}))}),
          ui::gap(2),
          ui::text("RSI " + z.rangeLabel(), AppTextStyle::text11Regular().textTertiary())};
      if (q.isLive && s.summary) {
        auto it = s.summary->zones.find(z.key);
        label.push_back(
            ui::text(std::to_string(it == s.summary->zones.end() ? 0 : it->second) + " now",
                     AppTextStyle::text11Medium().color(tone)));
      }
      const std::string key = z.key;
      tiles.push_back(ui::expanded(ScannerChoiceTile{.selected = selected,
                                                     .onTap = [n, key] { n->setZone(key); },
                                                     .child = ui::column(label),
                                                     .color = tone}
                                       .build()));
    }
    for (std::size_t i = 0; i < tiles.size(); i += 2) {
      ui::Children pair{tiles[i]};
      pair.push_back(i + 1 < tiles.size() ? tiles[i + 1] : ui::expanded(ui::gap(0)));
      parts.push_back(ui::row(pair, {.spacing = 10}));
      parts.push_back(ui::gap(10));
    }
    if (q.isLive && !d.crossings.empty()) {
      ui::Children chips;
      for (const RsiCrossing& cr : d.crossings) {
        const std::string key = cr.key;
        std::optional<int> count;
        if (s.summary) {
          auto it = s.summary->crossings.find(key);
          count = it == s.summary->crossings.end() ? 0 : static_cast<int>(it->second);
        }
        const bool selected = q.crossingKey == key;
        chips.push_back(LiveCrossingChip{
            .label = rsiCrossLabel(cr),
            .selected = selected,
            .up = key == "out_of_oversold" || key == "into_overbought",
            .onTap =
                [n, key, selected] {
                  n->setCrossing(selected ? std::nullopt : std::optional<std::string>(key));
                },
            .count = count}
                            .build());
      }
      parts.push_back(LiveCrossingRow{
          .chips = chips, .hasSelection = q.crossingKey.has_value(), .onClear = [n] {
            n->setCrossing(std::nullopt);
          }}.build());
      parts.push_back(ui::gap(10));
    }
    if (!d.sectors.empty()) {
      std::vector<std::string> items{""};
      for (const auto& sec : d.sectors) items.push_back(sec.slug);
      auto names = std::make_shared<std::map<std::string, std::string>>();
      for (const auto& sec : d.sectors) (*names)[sec.slug] = deskSectorName(sec.displayName, true);
      parts.push_back(BIAnimatedPillRow<std::string>{
          .options = items,
          .selected = q.sectorSlug.value_or(""),
          .label =
              [names](const std::string& v) {
                return v.empty() ? std::string("All sectors") : (*names)[v];
              },
          .onSelected =
              [n](const std::string& v) {
                n->setSector(v.empty() ? std::nullopt : std::optional<std::string>(v));
              },
          .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(10));
    }
    if (q.isLive) {
      const std::vector<RsiSort> sorts(std::begin(kRsiSorts), std::end(kRsiSorts));
      parts.push_back(BIAnimatedPillRow<RsiSort>{
          .options = sorts,
          .selected = q.sort,
          .label = [](const RsiSort& sort) { return rsiSortLabel(sort); },
          .onSelected = [n](const RsiSort& sort) { n->setSort(sort); },
          .memory = sortPills_}
                          .build());
      parts.push_back(ui::gap(14));
    }
    {
      const int advanced = q.advancedCount();
      ui::BuildContext bc = c;
      auto fields = rangeFields_;
      parts.push_back(ScannerPrimaryButton{
          .label = advanced > 0 ? "Advanced filters (" + std::to_string(advanced) + ")"
                                : std::string("Advanced filters"),
          .onTap = [bc, fields]() mutable { showAdvancedSheet(bc, fields); },
          .icon = "sliders-horizontal"}
                          .build());
      parts.push_back(ui::gap(14));
    }
    // Results.
    if (s.isScanning && !s.response) {
      parts.push_back(ScannerLoadingCard{.message = "Scanning stocks..."}.build());
    } else if (s.scanError && !s.response) {
      parts.push_back(ScannerErrorCard{
          .title = "Scan did not finish", .message = *s.scanError, .onRetry = [n] {
            n->scan();
          }}.build());
    } else if (!s.hasApplied || !s.response) {
      parts.push_back(
          ScannerSolidButton{.label = "Scan", .onTap = [n] { n->scan(); }, .icon = "search"}
              .build());
    } else {
      const RsiScanResponse& r = *s.response;
      const auto count = r.total.value_or(static_cast<std::int64_t>(r.results.size()));
      std::optional<std::time_t> asOf;
      if (r.fetchedAt) asOf = std::chrono::system_clock::to_time_t(*r.fetchedAt);
      std::optional<CalendarDay> date;
      if (r.date) date = CalendarDay::fromLocalTime(std::chrono::system_clock::to_time_t(*r.date));
      parts.push_back(LiveResultHeader{.count = static_cast<int>(count),
                                       .noun = "stock",
                                       .live = r.live,
                                       .marketOpen = open.value_or(false),
                                       .scanning = s.isScanning,
                                       .asOf = asOf,
                                       .settledDate = date}
                          .build());
      parts.push_back(ui::gap(10));
      if (r.results.empty()) {
        const RsiEmptyCopy copy = rsiEmptyCopy(q, &d);
        ui::Children empty{ui::icon(copy.icon, 21, kBrand), ui::gap(8),
                           ui::text(copy.title, AppTextStyle::text14Bold().textPrimary(),
                                    {.align = ui::TextAlign::center}),
                           ui::gap(4),
                           ui::text(copy.message, AppTextStyle::text12Regular().textSecondary(),
                                    {.align = ui::TextAlign::center})};
        if (copy.hint) {
          empty.push_back(ui::gap(4));
          empty.push_back(ui::text(*copy.hint, AppTextStyle::text11Regular().textTertiary(),
                                   {.align = ui::TextAlign::center}));
        }
        empty.push_back(ui::gap(12));
        empty.push_back(ScannerSolidButton{
            .label = copy.action, .onTap = [n] { n->relaxNarrowestFilter(); }, .icon = "rotate-ccw"}
                            .build());
        parts.push_back(ScannerPanel{.child = ui::column(empty, {.cross = ui::CrossAxis::center}),
                                     .insets = Insets::symmetric(18, 22)}
                            .build());
      } else {
        ui::BuildContext bc = c;
        for (const RsiStockResult& row : r.results) {
          parts.push_back(resultCard(row, [this, bc, row]() mutable { openPreview(bc, row); }));
          parts.push_back(ui::gap(10));
        }
      }
    }
    return ui::column(parts);
  });
  ProviderContainer* pc = container_;
  Gtk::Widget* scroller = ui::scroll(ui::padding(body, Insets::symmetric(16, 12)));
  auto* list = ui::refreshable(scroller, [pc](std::function<void()> done) {
    pc->notifier(rsiFilterProvider).refreshScan(done);
  });
  return ui::column({bar, ui::expanded(list)});
}

// --- Desktop
// --------------------------------------------------------------------------------------

ui::Children RsiFilterPage::deskFilters(const RsiDiscovery& d, std::optional<bool> open) {
  const DeskPalette& p = DeskPalette::of();
  ProviderContainer* pc = container_;
  RsiFilterNotifier* n = &pc->notifier(rsiFilterProvider);
  const RsiFilterState& s = pc->read(rsiFilterProvider);
  const RsiScanQuery& q = s.query;
  ui::Children out;
  auto section = [&](const std::string& title, Gtk::Widget* child,
                     Gtk::Widget* trailing = nullptr) {
    out.push_back(DeskPaneSection{.title = title, .child = child, .trailing = trailing}.build());
  };
  // Timeframe.
  std::vector<DeskOption<std::string>> frames{
      {.value = "__live__",
       .label = "Live",
       .icon = "radio",
       .color = open.value_or(false) ? std::optional<Color>(p.gain) : std::nullopt}};
  for (const auto& t : d.timeframes) {
    frames.push_back({.value = t, .label = capitalized(t), .icon = "calendar"});
  }
  section("Timeframe", DeskOptionList<std::string>{.options = frames,
                                                   .selected = q.isLive ? "__live__" : q.timeframe,
                                                   .onSelect =
                                                       [this, n](const std::string& v) {
                                                         if (v == "__live__") {
                                                           n->setLive();
                                                         } else {
                                                           n->setTimeframeExplicit(v);
                                                         }
                                                         liveMode_.sync();
                                                       }}
                           .build());
  // Zone.
  std::vector<DeskOption<std::string>> zones;
  for (const RsiZone& z : d.zones) {
    DeskOption<std::string> o{
        .value = z.key, .label = z.friendlyName(), .color = p.fromApp(appTone(zoneTone(z.key)))};
    if (q.isLive && s.summary) {
      auto it = s.summary->zones.find(z.key);
      o.count = static_cast<long long>(it == s.summary->zones.end() ? 0 : it->second);
    }
    zones.push_back(std::move(o));
  }
  section("Zone",
          DeskOptionList<std::string>{
              .options = zones,
              .selected = q.useCustomRange || !q.zoneKey ? "__custom__" : *q.zoneKey,
              .onSelect = [n](const std::string& key) { n->setZone(key); }}
              .build());
  // Crossed today.
  if (q.isLive && !d.crossings.empty()) {
    std::vector<DeskOption<std::string>> crossings{{.value = "", .label = "Any"}};
    for (const RsiCrossing& c : d.crossings) {
      const bool up = c.key == "out_of_oversold" || c.key == "into_overbought";
      DeskOption<std::string> o{.value = c.key,
                                .label = rsiCrossLabel(c),
                                .icon = up ? "arrow-up-right" : "arrow-down-right",
                                .color = up ? p.gain : p.loss};
      if (s.summary) {
        auto it = s.summary->crossings.find(c.key);
        o.count = static_cast<long long>(it == s.summary->crossings.end() ? 0 : it->second);
      }
      crossings.push_back(std::move(o));
    }
    section("Crossed today",
            DeskOptionList<std::string>{
                .options = crossings,
                .selected = q.crossingKey.value_or(""),
                .onSelect =
                    [n](const std::string& key) {
                      n->setCrossing(key.empty() ? std::nullopt : std::optional<std::string>(key));
                    }}
                .build());
  }
  // Sector.
  if (!d.sectors.empty()) {
    std::vector<DeskOption<std::string>> chips{{.value = "", .label = "All"}};
    for (const auto& sec : d.sectors) {
      chips.push_back({.value = sec.slug, .label = deskSectorName(sec.displayName, true)});
    }
    section("Sector",
            DeskChipWrap<std::string>{
                .options = chips,
                .selected = {q.sectorSlug.value_or("")},
                .onToggle =
                    [n](const std::string& slug) {
                      n->setSector(slug.empty() ? std::nullopt : std::optional<std::string>(slug));
                    }}
                .build());
  }
  // Fine-tune.
  ui::Children fine;
  if (!d.periods.empty()) {
    std::vector<DeskOption<std::int64_t>> periods;
    for (auto period : d.periods)
      periods.push_back({.value = period, .label = std::to_string(period)});
    fine.push_back(DeskScanSubLabel{.text = "Period"}.build());
    fine.push_back(DeskChipWrap<std::int64_t>{
        .options = periods, .selected = {q.period}, .onToggle = [n](const std::int64_t& period) {
          n->setPeriod(period);
          n->scan();
        }}.build());
  }
  fine.push_back(DeskScanSwitchRow{
      .label = "Custom range", .value = q.useCustomRange, .onChanged = [n](bool on) {
        n->setCustomRangeEnabled(on);
        n->scan();
      }}.build());
  if (q.useCustomRange) {
    fine.push_back(rsiRangeRow(*pc, q, rangeFields_, "rsi-range", true));
  }
  if (!d.divergences.empty()) {
    std::vector<DeskOption<std::string>> divs{{.value = "", .label = "Any"}};
    for (const RsiDivergence& dv : d.divergences) {
      const bool bullish = dv.key.rfind("bullish", 0) == 0;
      DeskOption<std::string> o{
          .value = dv.key, .label = dv.label, .color = bullish ? p.gain : p.loss};
      if (s.summary)
        o.count = static_cast<long long>(bullish ? s.summary->bullish : s.summary->bearish);
      divs.push_back(std::move(o));
    }
    fine.push_back(DeskScanSubLabel{.text = "Divergence"}.build());
    fine.push_back(DeskOptionList<std::string>{
        .options = divs,
        .selected = q.divergenceKey.value_or(""),
        .onSelect =
            [n](const std::string& key) {
              n->setDivergence(key.empty() ? std::nullopt : std::optional<std::string>(key));
              n->scan();
            },
        .dense = true}
                       .build());
  }
  if (q.isLive) {
    std::vector<DeskOption<double>> volumes{{.value = 0, .label = "Any"}};
    for (double v : {1000.0, 10000.0, 50000.0}) {
      volumes.push_back({.value = v, .label = std::to_string(static_cast<int>(v / 1000)) + "K+"});
    }
    fine.push_back(DeskScanSubLabel{.text = "Min volume"}.build());
    fine.push_back(DeskChipWrap<double>{
        .options = volumes,
        .selected = {q.minVolume.value_or(0)},
        .onToggle = [n](const double& v) {
          n->setMinVolume(v > 0 ? std::optional<double>(v) : std::nullopt);
          n->scan();
        }}.build());
    fine.push_back(DeskScanSwitchRow{
        .label = "Include untraded today", .value = q.includeStale, .onChanged = [n](bool on) {
          n->setIncludeStale(on);
          n->scan();
        }}.build());
  }
  const int advanced = q.advancedCount();
  section("Fine-tune", ui::column(fine, {.spacing = 8}),
          advanced >= 1 ? DeskCount{.count = advanced, .emphasized = true}.build() : nullptr);
  return out;
}

namespace {

std::vector<DeskColumn<RsiStockResult>> rsiColumns(const std::vector<RsiStockResult>& rows,
                                                   std::int64_t period, double width,
                                                   const DeskPalette& p) {
  using Cols = DeskScanCols<RsiStockResult>;
  using Row = RsiStockResult;
  std::vector<std::pair<DeskColumn<Row>, int>> cols;
  for (const RsiColumnSpec& spec : rsiColumnSpecs(rsiRowFacts(rows), period)) {
    const std::string& l = spec.label;
    if (l == "Stock") {
      cols.push_back({Cols::stock([](const Row& r) { return r.companyName; },
                                  [](const Row& r) { return r.symbol; },
                                  [p](const Row& r) -> Gtk::Widget* {
                                    if (!r.stale) return nullptr;
                                    return ui::tooltip(ui::icon("clock-3", 13, p.textMuted),
                                                       "No trades today");
                                  }),
                      spec.priority});
    } else if (l == "Sector") {
      auto c = Cols::text(
          "Sector", [](const Row& r) { return deskSectorName(r.sector); }, 170);
      cols.push_back({c, spec.priority});
    } else if (l == "LTP") {
      cols.push_back({Cols::ltp([](const Row& r) { return r.ltp; }), spec.priority});
    } else if (l == "Change") {
      cols.push_back({Cols::change([](const Row& r) { return r.changePct; }), spec.priority});
    } else if (l.rfind("RSI ", 0) == 0 && l != "RSI ch") {
      DeskColumn<Row> c{.label = l,
                        .width = 112,
                        .numeric = true,
                        .sortKey = [](const Row& r) -> std::optional<DeskSortKey> { return r.rsi; },
                        .cell = [p](const Row& r) -> Gtk::Widget* {
                          return DeskScanMeter{.value = r.rsi,
                                               .label = oneDecimal(r.rsi),
                                               .color = p.fromApp(appTone(rsiTone(r.rsi))),
                                               .band = std::make_pair(30.0, 70.0)}
                              .build();
                        },
                        .shows =
                            [](const Row& r) {
                              return std::to_string(r.rsi) + "|" +
                                     std::to_string(appTone(rsiTone(r.rsi)).rgb);
                            }};
      cols.push_back({c, spec.priority});
    } else if (l == "RSI ch") {
      cols.push_back({Cols::number([](double v) { return DeskFormat::signedValue(v, 1); }, "RSI ch",
                                   [](const Row& r) { return r.rsiChange; }, 76,
                                   [p](const Row& r) -> std::optional<Color> {
                                     if (!r.rsiChange || *r.rsiChange == 0) return p.neutral;
                                     return *r.rsiChange > 0 ? p.gain : p.loss;
                                   },
                                   false, "Since last close"),
                      spec.priority});
    } else if (l == "Zone") {
      cols.push_back(
          {Cols::tag([](const Row& r) { return appTone(rsiTone(r.rsi)); }, "Zone",
                     [](const Row& r) -> std::optional<std::string> { return rsiZoneWord(r.rsi); },
                     100, {}, [](const Row& r) -> std::optional<DeskSortKey> { return r.rsi; }),
           spec.priority});
    } else if (l == "Divergence") {
      cols.push_back({Cols::tag(
                          [](const Row& r) {
                            return r.isBullishDivergence() ? AppColors::gain() : AppColors::loss();
                          },
                          "Divergence",
                          [](const Row& r) -> std::optional<std::string> {
                            if (!r.hasDivergence()) return std::string();
                            return std::string(r.isBullishDivergence() ? "Bullish" : "Bearish");
                          },
                          108,
                          [](const Row& r) {
                            return std::string(r.isBullishDivergence() ? "trending-up"
                                                                       : "trending-down");
                          }),
                      spec.priority});
    } else if (l == "Vol") {
      cols.push_back({Cols::volume([](const Row& r) { return r.volume; }), spec.priority});
    } else if (l == "Turnover") {
      cols.push_back({Cols::turnover([](const Row& r) { return r.turnover; }), spec.priority});
    }
  }
  return deskFitColumns(cols, width);
}

// The inspector's reading of one row; it follows the filter's state so the RSI path fills in.
Gtk::Widget* rsiWhy(ui::BuildContext& ctx, const RsiStockResult& row) {
  return ui::consumer(ctx, [row](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    const RsiDiscovery* d = s.discovery ? &*s.discovery : nullptr;
    const RsiZone* zone = zoneHolding(d, row.rsi);
    const Color tone = p.fromApp(appTone(rsiTone(row.rsi)));
    ui::Children parts;
    parts.push_back(DeskScanCallout{.title = zone ? zone->friendlyName() : rsiZoneWord(row.rsi),
                                    .icon = zoneReadingIcon(zone),
                                    .color = tone}
                        .build());
    std::vector<DeskScanFact> facts{
        {"RSI " + std::to_string(s.query.period), oneDecimal(row.rsi), tone}};
    if (row.previousRsi)
      facts.push_back({"At last close", oneDecimal(*row.previousRsi), std::nullopt});
    if (row.rsiChange) {
      facts.push_back({"RSI ch", DeskFormat::signedValue(*row.rsiChange, 1),
                       *row.rsiChange > 0   ? p.gain
                       : *row.rsiChange < 0 ? p.loss
                                            : p.neutral});
    }
    parts.push_back(DeskScanFacts{.facts = facts}.build());
    if (row.hasDivergence()) {
      const RsiDivergence* dv = d ? d->divergenceByKey(row.divergence) : nullptr;
      parts.push_back(DeskScanCallout{.title = dv ? dv->label : prettyKey(row.divergence),
                                      .body = row.divergenceEvidence(),
                                      .icon = divergenceIcon(row.divergence),
                                      .color = row.isBullishDivergence() ? p.gain : p.loss}
                          .build());
    }
    parts.push_back(ui::box(
        ui::padding(
            ui::column({ui::row({ui::expanded(ui::text("RSI path", DeskText::overline(p))),
                                 ui::text("30 \u00b7 50 \u00b7 70", DeskText::caption(p))}),
                        ui::gap(8), seriesArea(s, row.symbol, tone, p.border, p.textMuted, 96)}),
            Insets::all(10)),
        BoxStyle{.radius = 8, .border = Border{.width = 1, .color = p.border}}));
    return DeskScanWhy{.children = parts}.build();
  });
}

}  // namespace

Gtk::Widget* RsiFilterPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // Each part of the frame follows the filter's state in a region of its own: a scan or a live
  // push rebuilds the results alone and the table shown takes the new rows.
  DeskScannerFrame<RsiStockResult>::LiveFields live;
  live.fixed.title = "RSI Filter";
  live.fixed.icon = "gauge";
  live.fixed.accent = kBrand;
  live.fixed.onRefresh = [pc] {
    auto& n = pc->notifier(rsiFilterProvider);
    if (n.state().discovery) {
      n.refreshScan();
    } else {
      n.loadDiscovery();
    }
  };
  live.freshness = [this](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    const std::optional<bool> open = liveMode_.watchMarketOpen(c);
    if (!s.response) return std::nullopt;
    return s.query.isLive
               ? DeskScanFreshness{.live = true, .marketOpen = open, .asOf = s.response->fetchedAt}
               : DeskScanFreshness{.live = false, .asOf = s.response->date};
  };
  live.filters = [this](ui::BuildContext& c) -> ui::Children {
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    const std::optional<bool> open = liveMode_.watchMarketOpen(c);
    if (s.isLoadingDiscovery && !s.discovery) return {deskScanFilterSkeleton()};
    if (!s.discovery) return {};
    return deskFilters(*s.discovery, open);
  };
  live.onReset = [](ui::BuildContext& c) -> std::function<void()> {
    if (!c.watch(rsiFilterProvider).discovery) return {};
    RsiFilterNotifier* n = &c.notifier(rsiFilterProvider);
    return [n] {
      n->resetFilters();
      n->scan();
    };
  };
  live.results = [](ui::BuildContext& c) {
    const RsiFilterState& s = c.watch(rsiFilterProvider);
    RsiFilterNotifier* n = &c.notifier(rsiFilterProvider);
    const RsiScanQuery q = s.query;
    const bool discoveryFailed = s.discoveryError && !s.discovery;
    const std::optional<RsiDiscovery> d = s.discovery;

    DeskScanResults<RsiStockResult> r;
    if (!discoveryFailed && s.hasApplied && s.response) r.rows = s.response->results;
    r.loading = (s.isLoadingDiscovery && !s.discovery) || (s.isScanning && !s.response);
    r.refreshing = s.isScanning && s.response;
    r.showFailure(
        s.discovery ? std::nullopt : s.discoveryError, [n] { n->loadDiscovery(); }, s.scanError,
        [n] { n->scan(); });
    DeskEmpty before{.icon = "gauge", .title = "Ready to scan"};
    if (d) {
      before.actionLabel = "Scan";
      before.onAction = [n] { n->scan(); };
    }
    r.emptyBefore = before;
    const RsiDiscovery* dp = d ? &*d : nullptr;
    // The rows on show answer this query (the current one once its scan lands).
    const RsiScanQuery shown = s.responseQuery.value_or(q);
    r.emptyAfter = DeskEmpty{.icon = "search-x",
                             .title = rsiResultTitle(0, shown, dp),
                             .actionLabel = rsiDeskEmptyAction(rsiEmptyCopy(q, dp).action),
                             .onAction = [n] { n->relaxNarrowestFilter(); }};
    const std::optional<std::int64_t> total = s.response ? s.response->total : std::nullopt;
    r.countLabel = [shown, d, total](std::size_t count) {
      return rsiResultTitle(total.value_or(static_cast<std::int64_t>(count)), shown,
                            d ? &*d : nullptr);
    };
    if (q.isLive) {
      std::vector<DeskOption<RsiSort>> sorts;
      for (RsiSort sort : kRsiSorts) sorts.push_back({.value = sort, .label = rsiSortLabel(sort)});
      r.actions = {
          DeskDropdown<RsiSort>{.options = sorts,
                                .selected = q.sort,
                                .onChanged = [n](const RsiSort& sort) { n->setSort(sort); },
                                .icon = "arrow-up-down"}
              .build()};
    }
    if (s.response && s.response->total &&
        *s.response->total > static_cast<std::int64_t>(s.response->results.size())) {
      r.footnote = "First " + std::to_string(s.response->results.size()) + " of " +
                   std::to_string(*s.response->total);
    }
    const std::vector<RsiStockResult> rows =
        s.response ? s.response->results : std::vector<RsiStockResult>{};
    const DeskPalette& p = DeskPalette::of();
    r.columnsFor = [rows, period = q.period, p](double width) {
      return rsiColumns(rows, period, width, p);
    };
    r.symbolOf = [](const RsiStockResult& row) { return row.symbol; };
    r.tableKey = "rsi-" + rsiSortWire(q.sort) + "-" + (q.isLive ? "true" : "false");
    r.detailTitle = "Signal";
    r.detail = [](ui::BuildContext& dc, const RsiStockResult& row) { return rsiWhy(dc, row); };
    r.chartLabel = "RSI chart";
    r.onChart = [q](const RsiStockResult& row) { pushChart(row, q); };
    r.onSelected = [n](const RsiStockResult& row) { n->loadSeries(row.symbol); };
    r.rowHeight = 44;
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
