#include "app/features/strategies/builder/pages/strategy_watchlist_detail_page.h"

#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/services/strategy_builder/notifiers/strategy_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/strategies/builder/pages/strategy_list_page.h"
#include "app/features/strategies/builder/utils/strategy_texts.h"
#include "app/features/strategies/builder/widgets/desk_strategy_kit.h"

namespace veltaro {

namespace {

using DetailMatches = AsyncValue<std::vector<StrategyMatch>>;

const Strategy* detailStrategyOf(const AsyncValue<std::vector<Strategy>>& list,
                                 const std::string& id) {
  if (const auto* all = list.value()) {
    for (const Strategy& s : *all) {
      if (s.id == id) return &s;
    }
  }
  return nullptr;
}

Gtk::Widget* detailRuleStrip(const Strategy& s) {
  ui::Children lines{ScannerBlockLabel{.text = "THIS STRATEGY LOOKS FOR"}.build()};
  for (std::size_t i = 0; i < s.rules.size(); ++i) {
    const StrategyRule& r = s.rules[i];
    lines.push_back(ui::row(
        {ui::sized(ui::text(i == 0 ? "" : "AND", AppTextStyle::text11SemiBold().textTertiary()), 40,
                   -1),
         ui::icon(ruleKindIcon(r.kind), 16, ruleKindAccent(r.kind)), ui::gap(8),
         ui::expanded(ui::text(r.label(), AppTextStyle::text14Medium().textPrimary()))}));
  }
  return ScannerPanel{.child = ui::column(lines, {.spacing = 8})}.build();
}

Gtk::Widget* detailMatchCard(const StrategyMatch& m) {
  ui::Children readings;
  for (const std::string& r : m.readings) {
    readings.push_back(ui::pill(
        ui::row({ui::icon("check", 12, AppColors::gain()), ui::gap(4),
                 ui::text(r, AppTextStyle::text11Medium().color(AppColors::gain()))}),
        {.color = AppColors::gain().withOpacityFactor(0.12), .padding = Insets::symmetric(8, 4)}));
  }
  ui::Children top{ui::expanded(ui::column(
      {ui::text(m.symbol, AppTextStyle::text15SemiBold().textPrimary()),
       ui::text(m.name, AppTextStyle::text12Regular().textTertiary(), {.maxLines = 1})}))};
  if (!m.sector.empty()) {
    top.push_back(ui::pill(m.sector, AppTextStyle::text11Medium().textSecondary()));
  }
  ui::Children body{ui::row(top)};
  if (!readings.empty()) {
    body.push_back(ui::gap(8));
    body.push_back(ui::wrap(readings, {.spacing = 6, .runSpacing = 6}));
  }
  const std::string symbol = m.symbol;
  return ui::tap(ScannerPanel{.child = ui::column(body)}.build(),
                 [symbol] {
                   ui::Haptics::lightImpact();
                   StockDetailRoute{.symbol = symbol}.push();
                 },
                 {.name = "strategy-match-" + symbol});
}

}  // namespace

bool StrategyWatchlistDetailPage::refresh() {
  if (!container_) return false;
  if (const Strategy* s = detailStrategyOf(container_->read(strategyListProvider), id_)) {
    container_->notifier(strategyMatchesProvider(RuleSet{s->rules})).refresh();
  }
  return true;
}

void StrategyWatchlistDetailPage::confirmDelete(const Strategy& strategy, bool desktop) {
  if (!host()) return;
  ProviderContainer* pc = container_;
  auto life = lifetime();
  const std::string id = strategy.id;
  ui::PageHost* h = host();
  MessageAnchor anchor(h);
  auto onAnswer = [pc, life, id, h, anchor](bool yes) {
    if (!yes || !life.alive()) return;
    pc->notifier(strategyListProvider).remove(id, [life, h, anchor](Outcome<void> r) {
      if (!life.alive()) return;
      if (!r.ok()) {
        SnackBarExtension::showErrorSnackBar(anchor, "Could not delete. Please try again.");
        return;
      }
      h->pop();
    });
  };
  const std::string quoted = "\"" + strategy.name + "\" will be removed.";
  if (desktop) {
    showDeskConfirm(h->overlay(), "Delete", quoted, "Delete strategy?", onAnswer, true);
    return;
  }
  ui::Haptics::mediumImpact();
  AppDialogs::showDeleteConfirmation(h, quoted + " This cannot be undone.", "Delete strategy?",
                                     onAnswer);
}

Gtk::Widget* StrategyWatchlistDetailPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  return ui::consumer(ctx, [this, pc](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& list = c.watch(strategyListProvider);
    const Strategy* found = detailStrategyOf(list, id_);
    if (!found) {
      Gtk::Widget* body =
          list.isLoading() && !list.value()
              ? ui::center(ui::spinner(28, kBrandGreen))
              : ui::padding(
                    ScannerEmptyCard{.title = "Strategy not found",
                                     .message = "It may have been deleted on another device.",
                                     .icon = "search-x"}
                        .build(),
                    Insets::all(16));
      return ui::column({customAppBar({.title = "Strategy"}), ui::expanded(body)});
    }
    const Strategy s = *found;
    const std::string id = s.id;
    Gtk::Widget* bar = customAppBar(
        {.title = s.name,
         .subtitle = strategyRuleCountText(s.rules.size()),
         .actions = {ui::tap(ui::icon("pencil", 20),
                             [id] {
                               ui::Haptics::lightImpact();
                               StrategyBuilderRoute{.strategyId = id}.push();
                             },
                             {.tooltip = "Edit", .name = "strategy-edit"}),
                     ui::tap(ui::icon("trash-2", 20), [this, s] { confirmDelete(s, false); },
                             {.tooltip = "Delete", .name = "strategy-delete"})}});
    const RuleSet key{s.rules};
    Gtk::Widget* matches = ui::consumer(c, [pc, key](ui::BuildContext& cc) -> Gtk::Widget* {
      const DetailMatches& m = cc.watch(strategyMatchesProvider(key));
      const auto* rows = m.value();
      if (m.hasError() && !m.isRetrying()) {
        return ScannerErrorCard{
            .title = "Could not run this strategy",
            .message =
                "One of the scanners did not respond. Your rules are "
                "unchanged.",
            .onRetry = [pc, key] { pc->notifier(strategyMatchesProvider(key)).refresh(); }}
            .build();
      }
      if (!rows)
        return ScannerLoadingCard{.message = "Running your rules across the scanners..."}.build();
      if (rows->empty()) {
        return ScannerEmptyCard{
            .title = "Nothing matches today",
            .message = "No stock passes all " + std::to_string(key.rules.size()) +
                       " rules right now. That is a normal result for a tight strategy — check "
                       "again after the next session.",
            .icon = "search-x"}
            .build();
      }
      ui::Children items{ScannerBlockLabel{
          .text = "MATCHED",
          .trailing =
              ui::text(std::to_string(rows->size()) + (rows->size() == 1 ? " stock" : " stocks"),
                       AppTextStyle::text12Medium().textSecondary())}
                             .build()};
      for (const StrategyMatch& match : *rows) items.push_back(detailMatchCard(match));
      return ui::column(items, {.spacing = 10});
    });
    auto* scroller = ui::scroll(
        ui::padding(ui::column({detailRuleStrip(s), ui::gap(16), matches}), Insets::all(16)));
    auto* refreshable = ui::refreshable(scroller, [pc, key](std::function<void()> done) {
      ui::Haptics::mediumImpact();
      pc->notifier(strategyMatchesProvider(key)).refresh([done](bool ok) {
        if (ok) ui::Haptics::lightImpact();
        done();
      });
    });
    return ui::column({bar, ui::expanded(refreshable)});
  });
}

Gtk::Widget* StrategyWatchlistDetailPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  return ui::consumer(ctx, [this, pc](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& list = c.watch(strategyListProvider);
    const Strategy* found = detailStrategyOf(list, id_);
    const DeskPalette& p = DeskPalette::of();
    if (!found) {
      if (list.isLoading() && !list.value()) return ui::center(ui::spinner(22, p.textMuted, 2));
      return ui::center(DeskEmpty{.icon = "layers", .title = "Strategy not found"}.build());
    }
    const Strategy s = *found;
    const RuleSet key{s.rules};
    const std::string id = s.id;
    DeskScannerFrame<StrategyMatch>::LiveFields live;
    live.fixed.title = s.name;
    live.fixed.icon = "layers";
    live.fixed.accent = s.displayColor();
    live.fixed.onRefresh = [pc, key] { pc->notifier(strategyMatchesProvider(key)).refresh(); };
    live.fixed.actions = {
        DeskButton{.label = "Edit",
                   .onPressed = [id] { StrategyBuilderRoute{.strategyId = id}.push(); },
                   .icon = "pencil"}
            .build(),
        DeskIconButton{.icon = "trash-2",
                       .onPressed = [this, s] { confirmDelete(s, true); },
                       .tooltip = "Delete"}
            .build()};
    live.filters = [s](ui::BuildContext&) -> ui::Children {
      return {DeskPaneSection{
          .title = "Rules",
          .child = DeskStrategyRuleList{.rules = s.rules}.build(),
          .trailing = DeskCount{.count = static_cast<long long>(s.rules.size())}.build()}
                  .build()};
    };
    live.results = [pc, key, s](ui::BuildContext& cc) {
      const DetailMatches& m = cc.watch(strategyMatchesProvider(key));
      const auto stocks = strategyLiveStocks(cc);
      DeskScanResults<StrategyMatch> r;
      if (const auto* rows = m.value()) r.rows = *rows;
      r.loading = !m.value() && !m.hasError();
      r.refreshing = m.isLoading() && m.value();
      if (m.hasError() && !m.value()) {
        r.error = "matches";
        r.onRetry = [pc, key] { pc->notifier(strategyMatchesProvider(key)).refresh(); };
      }
      r.countLabel = [](std::size_t n) { return strategyMatchTitle(n); };
      r.columnsFor = [stocks](double width) { return deskStrategyMatchColumns(stocks, width); };
      r.symbolOf = [](const StrategyMatch& x) { return x.symbol; };
      r.tableKey = "strategy-detail-" + s.id;
      r.detailTitle = "Rules";
      r.detail = [rules = s.rules](ui::BuildContext&, const StrategyMatch& x) {
        return DeskStrategyMatchWhy{.match = x, .rules = rules}.build();
      };
      r.onOpen = [](const StrategyMatch& x) { deskStrategyOpenStock(x.symbol); };
      r.rowHeight = 44;
      return r;
    };
    return frame_.build(c, std::move(live));
  });
}

}  // namespace veltaro
