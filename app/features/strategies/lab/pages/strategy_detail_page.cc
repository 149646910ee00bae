/*
 * Turns one plan's state into widgets. The notifier for the plan's kind holds the state, and
 * strategyDetailBody watches it and lays out its column again when it changes. The card helpers
 * keep nothing themselves: toggles read and write the shared `open` set, so what the user opened
 * outlasts a rebuild. StrategyDetailPage adds the scroller, pull-to-refresh and app bar around
 * that body. A pull, the retry button and the page's own refresh all go to the same notifier, and
 * the new picks come back through the watch.
 */
#include "app/features/strategies/lab/pages/strategy_detail_page.h"

#include <gtkmm/scrolledwindow.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/class_scans/widgets/range_scan_parts.h"
#include "app/features/strategies/lab/notifiers/strategies_notifier.h"
#include "app/features/strategies/lab/utils/strategy_lab_texts.h"
#include "app/features/strategies/lab/widgets/strategies_charts.h"
#include "app/features/strategies/lab/widgets/strategy_sheets.h"
#include "app/features/trending/models/trending_format.h"

namespace veltaro {

namespace {

Gtk::Widget* detailHeaderCard(StrategyKind kind, bool refreshing) {
  const StrategyKindInfo& info = strategyKindInfo(kind);
  // The title takes all the spare width, which keeps the spinner at the right end of its row.
  ui::Children title{ui::expanded(ui::text(info.title, AppTextStyle::text16Bold().textPrimary()))};
  if (refreshing) title.push_back(ui::spinner(14, kLabGreen));
  return ui::box(
      ui::row({ui::box(ui::sized(ui::center(ui::icon(info.icon, 20, kLabGreen)), 40, 40),
                       BoxStyle{.color = kLabGreen.withOpacityFactor(0.14), .radius = Corners(10)}),
               ui::gap(12),
               ui::expanded(ui::column(
                   {ui::row(title, {.spacing = 8}), ui::gap(4),
                    ui::text(info.description, AppTextStyle::text12Regular().textSecondary())}))},
              {.cross = ui::CrossAxis::start}),
      BoxStyle{.color = kLabGreen.withOpacityFactor(0.08),
               .radius = Corners(14),
               .padding = Insets::all(16),
               .border = Border{1, kLabGreen.withOpacityFactor(0.25)}});
}

// `count` is the number of picks alone; the stocks next in line have their own count in their
// toggle.
Gtk::Widget* detailPicksHeader(StrategyKind kind, std::size_t count) {
  return ui::row(
      {ui::text(strategyPicksHeading(kind), AppTextStyle::text15SemiBold().textPrimary()),
       ui::gap(8),
       ui::pill(std::to_string(count), AppTextStyle::text11Bold().color(kLabGreen),
                {.color = kLabGreen.withOpacityFactor(0.14), .padding = Insets::symmetric(8, 2)})});
}

// Shows the first three figures in equal cells and leaves the rest off the card: with five stats,
// only 0, 1 and 2 appear. The stock sheet still gets the full list through the spec.
Gtk::Widget* detailInlineStats(const std::vector<RowStat>& stats) {
  ui::Children cells;
  for (std::size_t i = 0; i < stats.size() && i < 3; ++i) {
    cells.push_back(ui::expanded(ui::column(
        {ui::text(stats[i].value, AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1}),
         ui::text(stats[i].label, AppTextStyle::text11Regular().textTertiary(),
                  {.maxLines = 1})})));
  }
  return ui::row(cells, {.spacing = 8});
}

// Builds a pick's card from one StrategyRowSpec, worked out once from the plan and the row. The
// same spec goes to the sheet on a tap, so the card and the sheet agree on the action and figures.
Gtk::Widget* detailRowCard(ui::BuildContext& ctx, StrategyKind kind, const StrategyRow& row,
                           const StrategyLabOpen& open) {
  const StrategyRowSpec spec = StrategyRowSpec::of(kind, row);
  ui::Children parts{ui::row(
      {ui::expanded(
           ui::column({ui::row({ui::text(row.symbol, AppTextStyle::text15SemiBold().textPrimary(),
                                         {.maxLines = 1}),
                                ui::gap(8), strategyActionPill(spec.action)}),
                       ui::text(strategyRowSubtitle(row),
                                AppTextStyle::text12Regular().textTertiary(), {.maxLines = 1})})),
       ui::column(
           {ui::text("Rs " + TrendingFormat::price(row.ltp),
                     AppTextStyle::text14SemiBold().textPrimary(), {.align = ui::TextAlign::end}),
            ui::align(strategyChangeBadge(row.changePct), ui::Alignment::centerRight)},
           {.spacing = 4})})};
  if (!spec.stats.empty()) parts.push_back(detailInlineStats(spec.stats));
  if (spec.visual) parts.push_back(strategyVisualWidget(*spec.visual));
  // Only the book closure plan has a deadline, and only when the days are known. A missing date is
  // passed as empty text, so the days still show.
  if (kind == StrategyKind::bookClosure && row.daysToBookClose) {
    parts.push_back(strategyDeadlineRow(*row.daysToBookClose, row.bookClosureDate.value_or("")));
  }
  parts.push_back(ui::divider({.color = AppColors::border()}));
  // Without a trade note this empty gap fills the expanded cell, so "Details" stays at the right
  // edge on each card.
  Gtk::Widget* note = ui::gap(0);
  if (!spec.tradeNote.empty()) {
    const std::string text = spec.tradeNote;
    // The key joins plan and symbol because the hub's tabs share one `open` set: the same stock
    // picked by two plans opens its note in each separately. The child builder holds its own copy
    // of the text, as `spec` is gone once this function returns.
    note = StrategyLabToggle{
        .open = open,
        .key = "note-" + std::string(strategyKindInfo(kind).key) + "-" + row.symbol,
        .closedLabel = "How to trade this",
        .openLabel = "How to trade this",
        .icon = "lightbulb",
        .durationMs = 200,
        .child = [text] {
          return ui::box(ui::text(text, AppTextStyle::text12Regular().textSecondary()),
                         BoxStyle{.color = kLabGreen.withOpacityFactor(0.07),
                                  .radius = Corners(10),
                                  .padding = Insets::all(12)});
        }}.build();
  }
  // Aligned at the top, so "Details" stays level with the toggle's label when the note opens below
  // it.
  parts.push_back(
      ui::row({ui::expanded(note),
               ui::row({ui::text("Details", AppTextStyle::text12Medium().textSecondary()),
                        ui::icon("chevron-right", 14, AppColors::textSecondary())},
                       {.spacing = 2})},
              {.cross = ui::CrossAxis::start}));
  // The tap runs long after this call, so it keeps copies of the context, row and spec. A refresh
  // may replace the result that `row` refers to while the card is still on screen.
  ui::BuildContext bc = ctx;
  return ui::tap(
      customContainer(ui::column(parts, {.spacing = 10}),
                      {.color = AppColors::card(), .border = Border{1, AppColors::border()}}),
      [bc, kind, row, spec]() mutable {
        ui::Haptics::lightImpact();
        showStrategyStockSheet(bc, kind, row, spec);
      },
      {.name = "lab-pick-" + row.symbol});
}

// Lists the stocks next in line behind a toggle. Its "next-" key can't clash with the "note-" keys
// of the cards in the same set.
Gtk::Widget* detailCandidates(StrategyKind kind, const std::vector<StrategyRow>& candidates,
                              const StrategyLabOpen& open) {
  // Copied because the toggle's builder can run after the caller's result has been replaced.
  const std::vector<StrategyRow> list = candidates;
  return customContainer(
      StrategyLabToggle{
          .open = open,
          .key = "next-" + std::string(strategyKindInfo(kind).key),
          .closedLabel = strategyCandidatesToggle(candidates.size(), false),
          .openLabel = strategyCandidatesToggle(candidates.size(), true),
          .child =
              [list] {
                ui::Children lines;
                for (const StrategyRow& r : list) {
                  // The middle text is the company name, or the sector when the name is empty.
                  lines.push_back(ui::row(
                      {ui::text(r.symbol, AppTextStyle::text13SemiBold().textPrimary()), ui::gap(8),
                       ui::expanded(ui::text(!r.companyName.empty() ? r.companyName : r.sector,
                                             AppTextStyle::text12Regular().textTertiary(),
                                             {.maxLines = 1})),
                       ui::text("Rs " + TrendingFormat::price(r.ltp),
                                AppTextStyle::text12Medium().textSecondary())}));
                }
                return ui::column(lines, {.spacing = 8});
              }}
          .build(),
      {.color = AppColors::card(), .border = Border{1, AppColors::border()}});
}

// The wording is fixed: the result's own warning only decides whether this card appears, and its
// text is not shown here.
Gtk::Widget* detailWarningCard() {
  return strategyInfoBox("triangle-alert", kStrategyAmber,
                         "One rule matters most here: sell before the deadline. Holding past it "
                         "usually loses money.");
}

Gtk::Widget* detailStateCard(StrategyListCard card) {
  switch (card) {
    case StrategyListCard::resting:
      return strategyBigStateCard(
          "moon-star", AppColors::textSecondary(), "Resting for now",
          "This plan works best when the overall market is healthy. Right now it is not, so the "
          "plan is waiting instead of picking stocks. Check back when the market improves.");
    case StrategyListCard::cash:
      return strategyBigStateCard(
          "banknote", AppColors::textSecondary(), "In cash this month",
          "History shows a few months are bad for this plan, so it steps aside and holds cash "
          "during them. It will start picking stocks again next month.");
    // Covers every value other than resting and cash. The body never asks for a card when there
    // are picks, so in practice this is the empty day.
    default:
      return strategyBigStateCard(
          "inbox", AppColors::textTertiary(), "Nothing to pick today",
          "No stocks fit this plan right now. That is normal. Pull down to refresh, or check back "
          "later.");
  }
}

}  // namespace

Gtk::Widget* strategyDetailBody(ui::BuildContext& ctx, StrategyKind kind, StrategyLabOpen open,
                                bool withHeader) {
  // The retry callback keeps this pointer, so the container has to outlive the widgets built here.
  ProviderContainer* pc = &ctx.container();
  return ui::consumer(ctx, [pc, kind, open, withHeader](ui::BuildContext& c) -> Gtk::Widget* {
    const StrategyState& s = c.watch(strategyNotifierProvider(kind));
    // The three flags pick exactly one view. The cases below rely on it: `error` must mean s.error
    // is set and `list` must mean s.result is set, since both are dereferenced without another
    // check.
    switch (strategyBodyState(s.loading, s.error.has_value(), s.result.has_value())) {
      case StrategyBodyState::loading:
        return strategyLoadingState("Finding the picks\u2026", scaledPx(120));
      case StrategyBodyState::error:
        return strategyErrorState(
            "Could not load this plan", *s.error,
            [pc, kind] { pc->notifier(strategyNotifierProvider(kind)).refresh(); }, scaledPx(100));
      case StrategyBodyState::nothing:
        return ui::gap(0);
      case StrategyBodyState::list:
        break;
    }
    const StrategyResult& r = *s.result;
    ui::Children items;
    if (withHeader) items.push_back(detailHeaderCard(kind, s.refreshing));
    // An error can stand next to a result. The list then stays on screen with the message above
    // it, instead of giving way to the full error view.
    if (s.error) items.push_back(strategyInlineError(*s.error));
    if (!r.warning.empty()) items.push_back(detailWarningCard());
    const StrategyListCard card = strategyListCard(r);
    if (card == StrategyListCard::picks) {
      items.push_back(detailPicksHeader(kind, r.rows.size()));
      for (const StrategyRow& row : r.rows) items.push_back(detailRowCard(c, kind, row, open));
    } else {
      items.push_back(detailStateCard(card));
    }
    // Does not depend on the card above: a plan that is resting or in cash still shows its
    // candidates if the result has some.
    if (!r.candidates.empty()) items.push_back(detailCandidates(kind, r.candidates, open));
    items.push_back(strategyDisclaimer());
    return ui::column(items, {.spacing = 12});
  });
}

// Returns false until buildPhone has stored the container. True means the refresh was asked for,
// not that it has finished.
bool StrategyDetailPage::refresh() {
  if (!container_) return false;
  container_->notifier(strategyNotifierProvider(kind_)).refresh();
  return true;
}

Gtk::Widget* StrategyDetailPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The callbacks below capture the container and kind by value rather than `this`, so they don't
  // need the page object itself.
  ProviderContainer* pc = container_;
  const StrategyKind kind = kind_;
  ui::BuildContext bc = ctx;
  auto* help = ui::tap(ui::icon("circle-help", 20, AppColors::textPrimary()),
                       [bc, kind]() mutable { showStrategyDetailExplainer(bc, kind); },
                       {.tooltip = "What is this?", .name = "lab-help"});
  // The cast has to succeed, as the result is used at once: ui::scroll must return a
  // ScrolledWindow for these options.
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(
      ui::scroll(ui::padding(strategyDetailBody(ctx, kind, open_, true), Insets::all(16))));
  // The place belongs to the page, not to the widget, so a rebuilt list can return to where the
  // user was.
  ui::keepScroll(*scroller, scroll_);
  // `done` is handed on to the notifier, which makes the pull last as long as the refresh and not
  // just as long as this call.
  Gtk::Widget* list = range_scan::pullToRefresh(scroller, [pc, kind](std::function<void()> done) {
    pc->notifier(strategyNotifierProvider(kind)).refresh(std::move(done));
  });
  return ui::box(
      ui::column({customAppBar({.title = strategyKindInfo(kind).shortTitle, .actions = {help}}),
                  ui::expanded(list)}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
