#include "app/features/breakout_signals/pages/dow_theory_page.h"

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/breakout_signals/notifiers/dow_notifier.h"
#include "app/features/breakout_signals/utils/dow_texts.h"
#include "app/features/breakout_signals/widgets/dow_detail_sheet.h"
#include "app/features/breakout_signals/widgets/dow_signal_chart.h"
#include "app/features/broker_intelligence/widgets/bi_animated_pill_row.h"
#include "app/features/broker_intelligence/widgets/bi_kit.h"
#include "app/features/desk_scanners/widgets/desk_scan_kit.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/premium_content/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/features/services/widgets/scanner_kit.h"

namespace veltaro {

namespace {

const char* const kDowAbout =
    "Dow signals follow the idea that prices move in trends until they clearly break. Four ways "
    "to spot a break:\n\n"
    "Levels \u2014 closing above a flat ceiling it kept hitting (a breakout), or below a flat "
    "floor it kept holding (a breakdown).\n\n"
    "Swings \u2014 pushing past its last peak or trough, which often means the trend is "
    "turning. These also show price targets and a level you could use as a stop.\n\n"
    "Trendlines \u2014 closing past a sloped line drawn through its recent peaks or troughs.\n\n"
    "Ranges \u2014 leaving a tight sideways box it had been stuck in.\n\n"
    "Fresh breaks are usually a short list \u2014 if a tab looks empty, widen \u201cHow "
    "recent\u201d.";

std::string dowKindIcon(DowKind k) {
  switch (k) {
    case DowKind::level:
      return "align-vertical-justify-center";
    case DowKind::swing:
      return "activity";
    case DowKind::trendline:
      return "trending-up";
    case DowKind::range:
      break;
  }
  return "square-dashed";
}

Color dowSignalColor(const std::string& type) {
  return dowIsBullish(type) ? AppColors::gain() : AppColors::loss();
}

Color dowToneColor(DowTone tone, const std::string& type) {
  switch (tone) {
    case DowTone::signal:
      return dowSignalColor(type);
    case DowTone::gain:
      return AppColors::gain();
    case DowTone::brand:
      return kBrandGreen;
    case DowTone::plain:
      break;
  }
  return AppColors::textPrimary();
}

// The sort key in effect: the query's when the discovery offers it (or there is none).
std::string dowSortInEffect(const DowState& s) {
  if (!s.discovery) return s.query.sort;
  const auto keys = s.discovery->sortKeys();
  if (keys.empty() || std::find(keys.begin(), keys.end(), s.query.sort) != keys.end()) {
    return s.query.sort;
  }
  return keys.front();
}

Gtk::Widget* dowCard(DowKind kind, const DowRow& row, std::function<void()> onTap) {
  const std::string type = row.kind();
  ui::Children head{ui::box(ui::sized(ui::gap(0), 8, 8),
                            BoxStyle{.color = dowSignalColor(type), .radius = Corners(4)}),
                    ui::gap(8), ui::text(row.symbol(), AppTextStyle::text15Bold().textPrimary())};
  if (const auto fresh = dowFreshness(row)) {
    const bool today = row.brokeDaysAgo() == 0;
    const Color c = today ? kBrandGreen : AppColors::textTertiary();
    head.push_back(ui::gap(6));
    head.push_back(
        ui::pill(*fresh, AppTextStyle::text11Medium().color(c),
                 {.color = c.withOpacityFactor(0.12), .padding = Insets::symmetric(6, 2)}));
  }
  head.push_back(ui::expanded(ui::gap(0)));
  const double change = row.changePct();
  const Color changeColor = change >= 0 ? AppColors::gain() : AppColors::loss();
  head.push_back(ui::pill(
      ui::row({ui::icon(change >= 0 ? "arrow-up" : "arrow-down", 12, changeColor), ui::gap(2),
               ui::text(dowChangeText(change), AppTextStyle::text12SemiBold().color(changeColor))}),
      {.color = changeColor.withOpacityFactor(0.12), .padding = Insets::symmetric(8, 3)}));
  ui::Children cells;
  for (const DowMetric& m : dowMetrics(kind, row)) {
    cells.push_back(ui::expanded(ui::column(
        {ui::text(m.label, AppTextStyle::text10Medium().textTertiary()),
         ui::text(m.value, AppTextStyle::text13SemiBold().color(dowToneColor(m.tone, type)),
                  {.maxLines = 1})})));
  }
  const std::string sub = row.companyName().empty() ? row.sector() : row.companyName();
  return ui::card(
      ui::column({ui::row(head),
                  ui::text(sub, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1}),
                  ui::gap(10), ui::row(cells, {.spacing = 8})}),
      {.radius = 14,
       .padding = Insets::all(14),
       .border = Border{1, AppColors::border()},
       .onTap = std::move(onTap)});
}

}  // namespace

DowTheoryPage::DowTheoryPage() = default;
DowTheoryPage::~DowTheoryPage() = default;

bool DowTheoryPage::refresh() {
  if (!container_) return false;
  container_->notifier(dowProvider(*kind_)).refresh();
  return true;
}

void DowTheoryPage::pickRecency(DowKind kind) {
  if (!host() || !container_) return;
  ProviderContainer* pc = container_;
  const std::vector<std::pair<std::int64_t, std::string>> options = {{1, "Today"},
                                                                     {2, "Last 2 days"},
                                                                     {3, "Last 3 days"},
                                                                     {5, "Last 5 days"},
                                                                     {10, "Last 10 days"}};
  const std::int64_t current = pc->read(dowProvider(kind)).query.breakoutWithinDays;
  host()->overlay().showSheet([options, current, pc, kind](ui::ModalRef ref) {
    ui::Children rows{
        ui::text("How recent was the break?", AppTextStyle::text16SemiBold().textPrimary())};
    for (const auto& [days, label] : options) {
      const std::int64_t d = days;
      rows.push_back(
          ScannerChoiceTile{.selected = d == current,
                            .onTap =
                                [ref, pc, kind, d] {
                                  ref.close();
                                  pc->notifier(dowProvider(kind)).setRecency(d);
                                },
                            .child = ui::text(label, AppTextStyle::text14Medium().textPrimary())}
              .build());
    }
    return ui::padding(ui::column(rows, {.spacing = 8}), Insets::all(16));
  });
}

void DowTheoryPage::pickSort(DowKind kind) {
  if (!host() || !container_) return;
  ProviderContainer* pc = container_;
  const DowState& s = pc->read(dowProvider(kind));
  std::vector<std::string> keys =
      s.discovery ? s.discovery->sortKeys() : std::vector<std::string>{"change"};
  const std::string current = s.query.sort;
  host()->overlay().showSheet([keys, current, pc, kind](ui::ModalRef ref) {
    ui::Children rows{ui::text("Sort by", AppTextStyle::text16SemiBold().textPrimary())};
    for (const std::string& key : keys) {
      rows.push_back(ScannerChoiceTile{
          .selected = key == current,
          .onTap =
              [ref, pc, kind, key] {
                ref.close();
                pc->notifier(dowProvider(kind)).setSort(key);
              },
          .child = ui::text(dowSortLabel(key), AppTextStyle::text14Medium().textPrimary())}
                         .build());
    }
    return ui::padding(ui::column(rows, {.spacing = 8}), Insets::all(16));
  });
}

Gtk::Widget* DowTheoryPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  auto infoSelf = std::make_shared<Gtk::Widget*>(nullptr);
  Gtk::Widget* info = ui::tap(ui::icon("info", 20),
                              [infoSelf] {
                                if (*infoSelf)
                                  showPremiumDisclaimerBottomSheet(*infoSelf, kDowAbout, false);
                              },
                              {.tooltip = "About Dow signals", .name = "dow-about"});
  *infoSelf = info;
  const ui::BuildContext pageCtx = ctx;
  Gtk::Widget* body = ui::consumer(ctx, [this, pc, pageCtx](ui::BuildContext& c) -> Gtk::Widget* {
    const DowKind kind = c.watch(kind_);
    const DowState& s = c.watch(dowProvider(kind));
    DowNotifier* n = &c.notifier(dowProvider(kind));
    ui::Children kinds;
    for (DowKind k : kDowKinds) {
      const bool on = k == kind;
      kinds.push_back(ui::pill(
          ui::row(
              {ui::icon(dowKindIcon(k), 14, on ? Color::hex(0xFFFFFF) : AppColors::textSecondary()),
               ui::gap(6),
               ui::text(dowKindLabel(k),
                        AppTextStyle::text13SemiBold().color(on ? Color::hex(0xFFFFFF)
                                                                : AppColors::textSecondary()))}),
          {.color = on ? kBrandGreen : AppColors::surface(),
           .padding = Insets::symmetric(12, 7),
           .border = Border{1, on ? kBrandGreen : AppColors::border()},
           .onTap = [this, k] { kind_.set(k); }}));
    }
    ui::Children col{
        ui::scroll(ui::row(kinds, {.spacing = 8}), {.vertical = false, .horizontal = true})};
    if (!s.discovery && s.discoveryError) {
      col.push_back(ScannerErrorCard{
          .title = "Dow signals could not load", .message = *s.discoveryError, .onRetry = [n] {
            n->loadAndScan();
          }}.build());
      return ui::column(col, {.spacing = 12});
    }
    if (!s.response && !s.scanError) {
      col.push_back(ScannerLoadingCard{.message = "Finding breakouts..."}.build());
      return ui::column(col, {.spacing = 12});
    }
    if (s.discovery && !s.discovery->sectors.empty()) {
      std::vector<BISectorOption> options{{std::nullopt, "All sectors"}};
      for (const DowSector& sec : s.discovery->sectors)
        options.push_back({sec.slug, sec.displayName});
      BISectorOption selected = options.front();
      for (const auto& o : options) {
        if (o.slug == s.query.sector) selected = o;
      }
      if (!sectorPills_) sectorPills_ = std::make_shared<BIPillRowMemory>();
      col.push_back(BIAnimatedPillRow<BISectorOption>{
          .options = options,
          .selected = selected,
          .label = [](const BISectorOption& o) { return o.label; },
          .onSelected = [n](const BISectorOption& o) { n->setSector(o.slug); },
          .memory = sectorPills_}
                        .build());
    }
    ui::Children tabs;
    for (const std::string& type : dowKindSignalTypes(kind)) {
      const bool on = type == s.activeSignalType;
      const Color tone = dowSignalColor(type);
      ui::Children inner;
      if (dowIsBreakEvent(type))
        inner.push_back(ui::icon("zap", 12, on ? tone : AppColors::textSecondary()));
      inner.push_back(ui::text(dowSignalLabel(type), AppTextStyle::text13SemiBold().color(
                                                         on ? tone : AppColors::textPrimary())));
      if (s.response) {
        inner.push_back(
            ui::pill(std::to_string(s.response->countFor(type)),
                     AppTextStyle::text11SemiBold().color(on ? tone : AppColors::textSecondary()),
                     {.color = tone.withOpacityFactor(on ? 0.18 : 0.08),
                      .padding = Insets::symmetric(6, 1)}));
      }
      tabs.push_back(ui::pill(ui::row(inner, {.spacing = 5}),
                              {.color = on ? tone.withOpacityFactor(0.12) : AppColors::surface(),
                               .padding = Insets::symmetric(12, 7),
                               .border = Border{1, on ? tone : AppColors::border()},
                               .onTap = [n, type] { n->setActiveSignalType(type); }}));
    }
    col.push_back(
        ui::scroll(ui::row(tabs, {.spacing = 8}), {.vertical = false, .horizontal = true}));
    col.push_back(ui::text(dowSignalBlurb(s.activeSignalType),
                           AppTextStyle::text13Regular().textSecondary()));
    ui::Children filters;
    if (kind != DowKind::range && dowIsBreakEvent(s.activeSignalType)) {
      filters.push_back(ui::expanded(
          ui::card(ui::column({ui::text("HOW RECENT", AppTextStyle::text10Medium().textTertiary()),
                               ui::text(dowRecencyLabel(s.query.breakoutWithinDays),
                                        AppTextStyle::text13SemiBold().textPrimary())}),
                   {.radius = 10,
                    .padding = Insets::symmetric(12, 8),
                    .border = Border{1, AppColors::border()},
                    .onTap = [this, kind] { pickRecency(kind); }})));
    }
    const bool desc = s.query.direction == "desc";
    filters.push_back(ui::expanded(ui::card(
        ui::row(
            {ui::expanded(ui::column({ui::text("SORT", AppTextStyle::text10Medium().textTertiary()),
                                      ui::text(dowSortLabel(dowSortInEffect(s)),
                                               AppTextStyle::text13SemiBold().textPrimary())})),
             ui::tap(
                 ui::icon(desc ? "arrow-down-wide-narrow" : "arrow-up-narrow-wide", 18),
                 [n, desc] { n->setDirection(desc ? "asc" : "desc"); },
                 {.tooltip = desc ? "Highest first" : "Lowest first", .name = "dow-direction"})}),
        {.radius = 10,
         .padding = Insets::symmetric(12, 8),
         .border = Border{1, AppColors::border()},
         .onTap = [this, kind] { pickSort(kind); }})));
    col.push_back(ui::row(filters, {.spacing = 10}));
    if (s.isScanning && s.response) {
      col.push_back(ui::pill(ui::row({ui::spinner(12, kBrandGreen), ui::gap(8),
                                      ui::text("Updating signals\u2026",
                                               AppTextStyle::text12Medium().color(kBrandGreen))}),
                             {.color = kBrandGreen.withOpacityFactor(0.1)}));
    }
    if (s.scanError && !s.response) {
      col.push_back(ScannerErrorCard{
          .title = "Could not load signals", .message = *s.scanError, .onRetry = [n] {
            n->scan();
          }}.build());
      return ui::column(col, {.spacing = 12});
    }
    if (s.scanError) {
      // A failed rescan: the rows stay, marked with when they arrived.
      col.push_back(staleNoticeWidget(s.lastUpdated, [n] { n->scan(); }));
    }
    const auto& rows = s.response->listFor(s.activeSignalType);
    if (rows.empty()) {
      const DowEmptyText e = dowEmptyText(kind, s.activeSignalType);
      col.push_back(
          ScannerEmptyCard{.title = e.title, .message = e.hint, .icon = "search-x"}.build());
    }
    for (const DowRow& row : rows) {
      col.push_back(
          dowCard(kind, row, [pageCtx, kind, row] { showDowDetailSheet(pageCtx, kind, row); }));
    }
    return ui::column(col, {.spacing = 12});
  });
  auto* scroller = ui::scroll(ui::padding(body, Insets::all(16)));
  auto* refreshable = ui::refreshable(scroller, [this, pc](std::function<void()> done) {
    pc->notifier(dowProvider(*kind_)).refresh();
    done();
  });
  return ui::column(
      {customAppBar(
           {.title = "Dow Signals", .subtitle = "Breakouts & key levels", .actions = {info}}),
       ui::expanded(refreshable)});
}

Gtk::Widget* DowTheoryPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  DeskScannerFrame<DowRow>::LiveFields live;
  live.fixed.title = "Breakout Signals";
  live.fixed.icon = "trending-up";
  live.fixed.onRefresh = [this, pc] { pc->notifier(dowProvider(*kind_)).refresh(); };
  live.onReset = [this](ui::BuildContext& c) -> std::function<void()> {
    DowNotifier* n = &c.notifier(dowProvider(c.watch(kind_)));
    return [n] { n->resetFilters(); };
  };
  live.filters = [this](ui::BuildContext& c) -> ui::Children {
    const DowKind kind = c.watch(kind_);
    const DowState& s = c.watch(dowProvider(kind));
    DowNotifier* n = &c.notifier(dowProvider(kind));
    std::vector<DeskOption<DowKind>> kinds;
    for (DowKind k : kDowKinds)
      kinds.push_back({.value = k, .label = dowKindLabel(k), .icon = dowKindIcon(k)});
    std::vector<DeskOption<std::string>> signals;
    for (const std::string& t : dowKindSignalTypes(kind)) {
      DeskOption<std::string> o{.value = t, .label = dowSignalLabel(t), .color = dowSignalColor(t)};
      if (s.response) o.count = static_cast<long long>(s.response->countFor(t));
      signals.push_back(o);
    }
    ui::Children out{
        DeskPaneSection{
            .title = "Structure",
            .child = DeskOptionList<DowKind>{.options = kinds,
                                             .selected = kind,
                                             .onSelect = [this](const DowKind& k) { kind_.set(k); },
                                             .dense = true}
                         .build()}
            .build(),
        DeskPaneSection{.title = "Signal",
                        .child = DeskOptionList<std::string>{.options = signals,
                                                             .selected = s.activeSignalType,
                                                             .onSelect =
                                                                 [n](const std::string& t) {
                                                                   n->setActiveSignalType(t);
                                                                 },
                                                             .dense = true}
                                     .build()}
            .build()};
    if (kind != DowKind::range) {
      std::vector<std::int64_t> days{1, 2, 3, 5, 10};
      out.push_back(
          DeskPaneSection{.title = "How recent",
                          .child = DeskSegmented<std::int64_t>{
                              .values = days,
                              .selected = s.query.breakoutWithinDays,
                              .labelOf =
                                  [](const std::int64_t& d) {
                                    return d == 1 ? std::string("Today") : std::to_string(d) + "d";
                                  },
                              .onChanged = [n](const std::int64_t& d) { n->setRecency(d); },
                              .fullWidth = true}
                                       .build()}
              .build());
    }
    std::vector<DeskOption<std::string>> sectors{{.value = "", .label = "All sectors"}};
    if (s.discovery) {
      for (const DowSector& sec : s.discovery->sectors)
        sectors.push_back({.value = sec.slug, .label = sec.displayName});
    }
    out.push_back(DeskPaneSection{
        .title = "Sector",
        .child = DeskDropdown<std::string>{.options = sectors,
                                           .selected = s.query.sector.value_or(""),
                                           .onChanged =
                                               [n](const std::string& v) {
                                                 n->setSector(v.empty()
                                                                  ? std::nullopt
                                                                  : std::optional<std::string>(v));
                                               },
                                           .expand = true}
                     .build()}
                      .build());
    std::vector<DeskOption<std::string>> sorts;
    for (const std::string& k :
         s.discovery ? s.discovery->sortKeys() : std::vector<std::string>{"change"}) {
      sorts.push_back({.value = k, .label = dowSortLabel(k)});
    }
    const bool desc = s.query.direction == "desc";
    out.push_back(DeskPaneSection{
        .title = "Sort",
        .child = ui::row(
            {ui::expanded(DeskDropdown<std::string>{
                 .options = sorts,
                 .selected = dowSortInEffect(s),
                 .onChanged = [n](const std::string& k) { n->setSort(k); },
                 .expand = true}
                              .build()),
             ui::gap(6),
             DeskIconButton{.icon = desc ? "arrow-down-wide-narrow" : "arrow-up-narrow-wide",
                            .onPressed = [n, desc] { n->setDirection(desc ? "asc" : "desc"); },
                            .tooltip = desc ? "Highest first" : "Lowest first",
                            .size = 30}
                 .build()})}
                      .build());
    return out;
  };
  live.results = [this](ui::BuildContext& c) {
    const DowKind kind = c.watch(kind_);
    const DowState& s = c.watch(dowProvider(kind));
    DowNotifier* n = &c.notifier(dowProvider(kind));
    DeskScanResults<DowRow> r;
    if (s.response) r.rows = s.response->listFor(s.activeSignalType);
    r.loading = !s.response && !s.scanError && !s.discoveryError;
    r.refreshing = s.isScanning && s.response.has_value();
    r.showFailure(
        s.discovery ? std::nullopt : s.discoveryError, [n] { n->loadAndScan(); }, s.scanError,
        [n] { n->scan(); });
    r.asOf = s.lastUpdated;
    const DowEmptyText e = dowEmptyText(kind, s.activeSignalType);
    r.emptyAfter = DeskEmpty{.icon = "search-x", .title = e.title, .message = e.hint};
    const std::string type = s.activeSignalType;
    r.countLabel = [type](std::size_t count) {
      return std::to_string(count) + " \u00b7 " + dowSignalLabel(type);
    };
    r.subtitle = dowSignalBlurb(type);
    r.columnsFor = [kind, type](double width) {
      std::vector<DeskColumn<DowRow>> cols{
          DeskScanCols<DowRow>::stock([](const DowRow& x) { return x.companyName(); },
                                      [](const DowRow& x) { return x.symbol(); }),
          DeskScanCols<DowRow>::ltp(
              [](const DowRow& x) -> std::optional<double> { return x.ltp(); }),
          DeskScanCols<DowRow>::change(
              [](const DowRow& x) -> std::optional<double> { return x.changePct(); })};
      for (std::size_t i = 0; i < 3; ++i) {
        const auto sample = dowMetrics(kind, DowRow{});
        cols.push_back(deskWordColumn<DowRow>(
            sample[i].label, [kind, i](const DowRow& x) { return dowMetrics(kind, x)[i].value; },
            120,
            [kind, i, type](const DowRow& x) -> std::optional<Color> {
              const DowTone tone = dowMetrics(kind, x)[i].tone;
              if (tone == DowTone::plain) return std::nullopt;
              return DeskPalette::of().fromApp(dowToneColor(tone, type));
            }));
      }
      cols.push_back(deskWordColumn<DowRow>(
          "Fresh", [](const DowRow& x) { return dowFreshness(x).value_or(""); }, 96));
      (void)width;
      return cols;
    };
    r.symbolOf = [](const DowRow& x) { return x.symbol(); };
    r.tableKey = "dow-" + dowKindKey(kind) + "-" + type;
    r.detailTitle = "Signal";
    r.detail = [kind](ui::BuildContext& dc, const DowRow& x) -> Gtk::Widget* {
      std::vector<DeskScanFact> facts;
      for (const DowMetric& m : dowMetrics(kind, x))
        facts.push_back({.label = m.label, .value = m.value});
      return ui::column(
          {ui::text(dowSignalBlurb(x.kind()), AppTextStyle::text13Regular().textSecondary()),
           ui::gap(10), dowDeskSignalChart(dc, kind, x), ui::gap(10),
           DeskScanFacts{.facts = facts}.build()});
    };
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
