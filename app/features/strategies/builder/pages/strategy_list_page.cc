#include "app/features/strategies/builder/pages/strategy_list_page.h"

#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/services/strategy_builder/notifiers/strategy_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/strategies/builder/utils/strategy_texts.h"
#include "app/features/strategies/builder/widgets/desk_strategy_kit.h"

namespace veltaro {

namespace {

using ListMatches = AsyncValue<std::vector<StrategyMatch>>;
constexpr const char* kStrategyIcon = "layers";

Gtk::Widget* listRuleChip(const StrategyRule& rule) {
  const Color accent = ruleKindAccent(rule.kind);
  return ui::pill(rule.shortLabel(), AppTextStyle::text12Medium().color(accent),
                  {.color = accent.withOpacityFactor(0.12),
                   .padding = Insets::symmetric(10, 5),
                   .border = Border{1, accent.withOpacityFactor(0.28)}});
}

Gtk::Widget* listMatchCount(const ListMatches& m) {
  if (const auto* list = m.value()) {
    const bool any = !list->empty();
    return ui::column({ui::text(std::to_string(list->size()),
                                AppTextStyle::text20Bold().color(any ? AppColors::gain()
                                                                     : AppColors::textTertiary()),
                                {.align = ui::TextAlign::end}),
                       ui::text("matched", AppTextStyle::text11Regular().textTertiary(),
                                {.align = ui::TextAlign::end})});
  }
  if (m.hasError()) return ui::icon("circle-alert", 20, Color::hex(0xC98F0A));
  return ui::spinner(16, kBrandGreen);
}

Gtk::Widget* listSymbolPreview(const std::vector<StrategyMatch>& matches) {
  ui::Children chips;
  for (std::size_t i = 0; i < matches.size() && i < 4; ++i) {
    chips.push_back(ui::pill(matches[i].symbol, AppTextStyle::text11Medium().textSecondary(),
                             {.color = AppColors::surface(), .padding = Insets::symmetric(8, 3)}));
  }
  const std::string more = strategyMoreText(matches.size(), 4);
  if (!more.empty()) chips.push_back(ui::text(more, AppTextStyle::text11Medium().textTertiary()));
  return ui::wrap(chips, {.spacing = 6, .runSpacing = 6});
}

Gtk::Widget* listStrategyCard(ui::BuildContext& c, const Strategy& s) {
  const ListMatches& m = c.watch(strategyMatchesProvider(RuleSet{s.rules}));
  ui::Children chips;
  for (const StrategyRule& r : s.rules) chips.push_back(listRuleChip(r));
  const std::string id = s.id;
  ui::Children body{
      ui::row({ui::box(ui::sized(ui::gap(0), 12, 12),
                       BoxStyle{.color = s.displayColor(), .radius = Corners(3)}),
               ui::gap(10),
               ui::expanded(ui::column(
                   {ui::text(s.name, AppTextStyle::text16SemiBold().textPrimary(), {.maxLines = 1}),
                    ui::text(strategyRuleCountText(s.rules.size()),
                             AppTextStyle::text12Regular().textSecondary())})),
               listMatchCount(m)}),
      ui::gap(10), ui::wrap(chips, {.spacing = 6, .runSpacing = 6})};
  if (const auto* list = m.value(); list && !list->empty()) {
    body.push_back(ui::gap(10));
    body.push_back(listSymbolPreview(*list));
  }
  return ui::tap(ScannerPanel{.child = ui::column(body)}.build(),
                 [id] {
                   ui::Haptics::lightImpact();
                   StrategyWatchlistDetailRoute{.strategyId = id}.push();
                 },
                 {.name = "strategy-card-" + id});
}

Gtk::Widget* listIntro() {
  return ScannerHero{.icon = kStrategyIcon,
                     .title = "Your scanners, working together",
                     .subtitle = "A strategy only lists a stock when every rule in it agrees."}
      .build();
}

}  // namespace

std::map<std::string, StockModel> strategyLiveStocks(ui::BuildContext& c) {
  std::map<std::string, StockModel> out;
  if (const auto* list = c.watch(stockProvider).data(); list && *list) {
    for (const StockModel& s : **list) out.emplace(s.symbol, s);
  }
  return out;
}

void StrategyListPage::openBuilder(const std::string& id) {
  ui::Haptics::lightImpact();
  StrategyBuilderRoute route;
  if (!id.empty()) route.strategyId = id;
  route.push();
}

bool StrategyListPage::refresh() {
  if (!container_) return false;
  container_->notifier(strategyListProvider).refresh();
  return true;
}

Gtk::Widget* StrategyListPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  Gtk::Widget* body = ui::consumer(ctx, [pc](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& list = c.watch(strategyListProvider);
    const auto* strategies = list.value();
    if (list.hasError() && !list.isRetrying()) {
      return ui::padding(
          ScannerErrorCard{.title = "Could not load your strategies",
                           .message = "Check your connection and try again.",
                           .onRetry = [pc] { pc->notifier(strategyListProvider).refresh(); }}
              .build(),
          Insets::all(16));
    }
    if (!strategies) return ui::center(ui::spinner(28, kBrandGreen));
    ui::Children items{listIntro()};
    if (strategies->empty()) {
      items.push_back(ScannerEmptyCard{.title = "No strategies yet",
                                       .message = "Build one by stacking rules from the scanners "
                                                  "you already use. Only the stocks that pass "
                                                  "every rule show up.",
                                       .icon = kStrategyIcon}
                          .build());
      items.push_back(ScannerPrimaryButton{.label = "Build your first strategy",
                                           .onTap = [] { StrategyListPage::openBuilder(""); },
                                           .icon = "plus"}
                          .build());
    } else {
      for (const Strategy& s : *strategies) items.push_back(listStrategyCard(c, s));
      items.push_back(ui::gap(72));
    }
    return ui::column(items, {.spacing = 12});
  });
  auto* scroller = ui::scroll(ui::padding(body, Insets::all(16)));
  auto* refreshable = ui::refreshable(scroller, [pc](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    pc->notifier(strategyListProvider).refresh([pc, done] {
      // A reload that failed ends without the closing tap.
      if (!pc->read(strategyListProvider).hasError()) ui::Haptics::lightImpact();
      done();
    });
  });
  Gtk::Widget* fab = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const auto* strategies = c.watch(strategyListProvider).value();
    if (!strategies || strategies->empty()) return ui::gap(0);
    return ui::padding(ui::tap(ui::box(ui::center(ui::icon("plus", 26, AppColors::background())),
                                       BoxStyle{.color = kBrandGreen, .radius = Corners(28)}),
                               [] { StrategyListPage::openBuilder(""); },
                               {.tooltip = "New strategy", .name = "strategy-new"}),
                       Insets::all(20));
  });
  return ui::column(
      {customAppBar(
           {.title = "Strategy Builder", .subtitle = "Combine scanners into one watchlist"}),
       ui::expanded(ui::stack(
           {refreshable, ui::align(ui::sized(fab, 96, 96), ui::Alignment::bottomRight)}))});
}

void StrategyListPage::deskDelete(const Strategy& strategy) {
  if (!host()) return;
  ProviderContainer* pc = container_;
  auto life = lifetime();
  const std::string id = strategy.id;
  MessageAnchor anchor(host());
  showDeskConfirm(
      host()->overlay(), "Delete", "\"" + strategy.name + "\" will be removed.", "Delete strategy?",
      [this, pc, life, id, anchor](bool yes) {
        if (!yes || !life.alive()) return;
        pc->notifier(strategyListProvider).remove(id, [this, life, anchor](Outcome<void> r) {
          if (!life.alive()) return;
          if (!r.ok()) {
            SnackBarExtension::showErrorSnackBar(anchor, "Could not delete. Please try again.");
            return;
          }
          selected_.set("");
        });
      },
      true);
}

Gtk::Widget* StrategyListPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  auto selectedOf = [this](const std::vector<Strategy>& list) -> const Strategy* {
    for (const Strategy& s : list) {
      if (s.id == *selected_) return &s;
    }
    return list.empty() ? nullptr : &list.front();
  };
  auto refreshAll = [pc, this, selectedOf] {
    pc->notifier(strategyListProvider).refresh();
    if (const auto* list = pc->read(strategyListProvider).value()) {
      if (const Strategy* s = selectedOf(*list)) {
        pc->notifier(strategyMatchesProvider(RuleSet{s->rules})).refresh();
      }
    }
  };
  DeskScannerFrame<StrategyMatch>::LiveFields live;
  live.fixed.title = "Strategy Builder";
  live.fixed.icon = kStrategyIcon;
  live.fixed.accent = kBrandGreen;
  live.fixed.onRefresh = refreshAll;
  live.fixed.actions = {DeskButton{.label = "New strategy",
                                   .onPressed = [] { StrategyListPage::openBuilder(""); },
                                   .icon = "plus",
                                   .primary = true}
                            .build()};
  live.filters = [this, selectedOf](ui::BuildContext& c) -> ui::Children {
    const auto& list = c.watch(strategyListProvider);
    c.watch(selected_);
    const auto* strategies = list.value();
    if (!strategies) {
      if (list.hasError()) return {};
      return {deskScanFilterSkeleton()};
    }
    if (strategies->empty()) return {};
    const Strategy* chosen = selectedOf(*strategies);
    ui::Children tiles;
    for (const Strategy& s : *strategies) {
      const bool on = chosen && chosen->id == s.id;
      const ListMatches& m = c.watch(strategyMatchesProvider(RuleSet{s.rules}));
      const DeskPalette& p = DeskPalette::of();
      Gtk::Widget* trailing = nullptr;
      if (const auto* rows = m.value()) {
        trailing =
            DeskCount{.count = static_cast<long long>(rows->size()), .emphasized = on}.build();
      } else if (m.hasError()) {
        trailing = ui::icon("circle-alert", 14, p.warning);
      } else {
        trailing = ui::spinner(12, p.textMuted);
      }
      const std::string id = s.id;
      DeskHoverOptions o{
          .onTap = [this, id] { selected_.set(id); },
          .borderRadius = Corners(8),
          .padding = Insets::symmetric(10, 8),
          .selected = on,
          .tooltip = std::to_string(s.rules.size()) + (s.rules.size() == 1 ? " rule" : " rules")};
      auto* tile = Gtk::make_managed<DeskHover>(
          ui::row({DeskStrategySwatch{.color = s.displayColor()}.build(), ui::gap(10),
                   ui::expanded(ui::text(s.name,
                                         on ? AppTextStyle::text13SemiBold().color(p.text)
                                            : AppTextStyle::text13Medium().color(p.textSecondary),
                                         {.maxLines = 1})),
                   trailing}),
          o);
      tile->show();
      tiles.push_back(tile);
    }
    ui::Children out{DeskPaneSection{
        .title = "Strategies",
        .child = ui::column(tiles, {.spacing = 2}),
        .trailing = DeskCount{.count = static_cast<long long>(strategies->size())}.build()}
                         .build()};
    if (chosen) {
      out.push_back(DeskPaneSection{.title = "Rules",
                                    .child = DeskStrategyRuleList{.rules = chosen->rules}.build()}
                        .build());
    }
    return out;
  };
  live.results = [this, pc, selectedOf, refreshAll](ui::BuildContext& c) {
    const auto& list = c.watch(strategyListProvider);
    c.watch(selected_);
    DeskScanResults<StrategyMatch> r;
    const auto* strategies = list.value();
    const Strategy* chosen = strategies ? selectedOf(*strategies) : nullptr;
    const auto stocks = strategyLiveStocks(c);
    r.loading = !strategies && !list.hasError();
    if (!strategies && list.hasError()) {
      r.error = "list";
      r.onRetry = refreshAll;
    }
    r.emptyBefore = DeskEmpty{.icon = kStrategyIcon,
                              .title = "No strategies",
                              .actionLabel = "New strategy",
                              .onAction = [] { StrategyListPage::openBuilder(""); }};
    r.countLabel = [](std::size_t n) { return strategyMatchTitle(n); };
    r.columnsFor = [stocks](double width) { return deskStrategyMatchColumns(stocks, width); };
    r.symbolOf = [](const StrategyMatch& m) { return m.symbol; };
    r.onOpen = [](const StrategyMatch& m) { deskStrategyOpenStock(m.symbol); };
    r.rowHeight = 44;
    if (chosen) {
      const Strategy s = *chosen;
      const ListMatches& m = c.watch(strategyMatchesProvider(RuleSet{s.rules}));
      if (const auto* rows = m.value()) r.rows = *rows;
      r.loading = r.loading || (!m.value() && !m.hasError());
      r.refreshing = m.isLoading() && m.value();
      if (m.hasError() && !m.value()) {
        r.error = "matches";
        r.onRetry = refreshAll;
      }
      r.tableKey = "strategy-" + s.id;
      r.subtitle = s.name;
      const std::string id = s.id;
      r.emptyAfter = DeskEmpty{
          .icon = "search-x", .title = "0 matches", .actionLabel = "Edit rules", .onAction = [id] {
            StrategyListPage::openBuilder(id);
          }};
      r.actions = {
          DeskButton{.label = "Edit",
                     .onPressed = [id] { StrategyListPage::openBuilder(id); },
                     .icon = "pencil"}
              .build(),
          DeskIconButton{
              .icon = "trash-2", .onPressed = [this, s] { deskDelete(s); }, .tooltip = "Delete"}
              .build()};
      r.detailTitle = "Rules";
      r.detail = [rules = s.rules](ui::BuildContext&, const StrategyMatch& m) {
        return DeskStrategyMatchWhy{.match = m, .rules = rules}.build();
      };
    }
    (void)pc;
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
