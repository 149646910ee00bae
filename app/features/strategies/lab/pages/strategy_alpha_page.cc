/*
 * Builds the flagship plan's page. `StrategiesPage` adds the app bar, the pull-to-refresh and the
 * kept scroll position around `strategyAlphaBody`, which watches the notifier and picks a loading
 * screen, an error screen or a column of cards. The card functions are plain builders: they take
 * the loaded data, hold no state and hand `open` to their detail toggles. Reloads go to the
 * notifier, and its next state brings the new cards.
 */
#include "app/features/strategies/lab/pages/strategy_alpha_page.h"

#include <gtkmm/scrolledwindow.h>

#include "app/core/router/app_routes.h"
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

constexpr const char* kSellIcon = "log-out";
constexpr const char* kDividendIcon = "calendar-check";
constexpr const char* kSteadyIcon = "shield-check";

Gtk::Widget* alphaTodayCard(const AlphaResponse& plan, const BreadthResponse& breadth,
                            bool refreshing, const StrategyLabOpen& open) {
  // One flag drives the colour, the wording, the icon and the gauge, so they cannot disagree. The
  // fallback breadth is risk-off, so a failed breadth request gives the weak look.
  const bool on = breadth.isRiskOn();
  const Color c = on ? AppColors::gain() : AppColors::loss();
  // `holdings()` joins the event and core slots but leaves out `exitNow`: 2 exits, 3 event and 4
  // core slots are passed as 2 and 7.
  const AlphaTodayText t =
      alphaTodayText(plan.exitNow.size(), plan.holdings().size(), plan.cashPct, on);
  ui::Children heading{ui::text("What to do today", AppTextStyle::text12SemiBold().color(c))};
  // During a refresh the old plan stays on screen, and this small spinner is the sign on the card
  // that new data is on its way.
  if (refreshing) heading.push_back(ui::spinner(12, c));
  Gtk::Widget* pill = ui::pill(
      ui::row({ui::icon(on ? "trending-up" : "trending-down", 14, c),
               ui::text(on ? "Market looks healthy right now" : "Market looks weak right now",
                        AppTextStyle::text12SemiBold().color(c))},
              {.spacing = 6}),
      {.color = c.withOpacityFactor(0.10), .padding = Insets::symmetric(10, 5)});
  // Copied because `breadth` is a local of the rebuild that makes this card, while the closure
  // below can run later, when the details are opened.
  const std::string asOf = breadth.asOf;
  StrategyLabToggle details{
      .open = open,
      .key = "alpha-breadth",
      .closedLabel = "Show the details",
      .openLabel = "Hide the details",
      .child = [asOf] {
        ui::Children rows{ui::text(
            "This score checks how many stocks across the market are doing well. A higher score "
            "means a stronger, healthier market. When it is low, the plan holds more cash to stay "
            "safe.",
            AppTextStyle::text12Regular().textSecondary())};
        // The date is empty when the reply had none or when the fallback breadth is used, and then
        // the row is left out.
        if (!asOf.empty()) rows.push_back(strategyDetailRow("Last updated", asOf));
        return ui::column(rows, {.spacing = 6});
      }};
  Gtk::Widget* body = ui::column(
      {ui::row(heading, {.spacing = 8}), ui::gap(8),
       ui::row({ui::expanded(ui::column(
                    {ui::text(t.title, AppTextStyle::text18Bold().textPrimary()), ui::gap(6),
                     ui::text(t.body, AppTextStyle::text13Regular().textSecondary())})),
                ui::gap(12), MarketHealthGauge{.percent = breadth.pctAbove, .healthy = on}.build()},
               {.cross = ui::CrossAxis::start}),
       ui::gap(12), ui::align(pill, ui::Alignment::centerLeft), ui::gap(6), details.build()});
  return ui::card(
      body, {.radius = 16,
             .padding = Insets::all(16),
             .border = Border{1, c.withOpacityFactor(0.30)},
             .gradient = Gradient{{c.withOpacityFactor(0.14), c.withOpacityFactor(0.03)}, 135}});
}

Gtk::Widget* alphaSplitRow(Color dot, const std::string& label, double pct,
                           const std::string& line) {
  // A box of 10 by 10 with a corner radius of 5 is a full circle, which gives the dot without an
  // image. Change the size and the radius together.
  return ui::row(
      {ui::box(ui::sized(ui::gap(0), 10, 10), BoxStyle{.color = dot, .radius = Corners(5)}),
       ui::gap(10),
       ui::expanded(ui::column(
           {ui::row({ui::text(label, AppTextStyle::text13Medium().textPrimary()), ui::gap(6),
                     ui::text(strategyWholePercent(pct), AppTextStyle::text14Bold().color(dot))}),
            ui::text(line, AppTextStyle::text11Regular().textTertiary())}))},
      {.cross = ui::CrossAxis::start});
}

Gtk::Widget* alphaMoneyCard(const AlphaResponse& plan) {
  // The plan carries only a cash share, so both figures are derived from it. The donut and the two
  // rows read this one split and therefore agree.
  const AlphaMoneySplit split = alphaMoneySplit(plan.cashPct);
  return customContainer(ui::column(
      {ui::text("Where the money sits", AppTextStyle::text15SemiBold().textPrimary()),
       ui::text("How the plan splits your money between stocks and cash.",
                AppTextStyle::text12Regular().textSecondary()),
       ui::gap(12),
       ui::row(
           {AllocationDonut{.stocksPct = split.stocks}.build(), ui::gap(20),
            ui::expanded(ui::column(
                {alphaSplitRow(kLabGreen, "In stocks", split.stocks, "Money working in the market"),
                 alphaSplitRow(AppColors::textTertiary().withOpacityFactor(0.6), "In cash",
                               split.cash, "Money kept safe, waiting")},
                {.spacing = 14}))})}));
}

Gtk::Widget* alphaTrendCard(const BreadthResponse& breadth) {
  const std::vector<double> values = alphaTrendValues(breadth);
  // A trend needs two points. With fewer, as with the fallback's empty series, the result is null
  // and not a card.
  if (values.size() < 2) return nullptr;
  const bool rising = alphaTrendRising(values);
  const Color c = rising ? AppColors::gain() : AppColors::loss();
  // The chip and the sentence follow the direction of the values, while the line below follows the
  // market's state. A weak market that is recovering can thus say "Rising" beside a line drawn
  // with `healthy` false.
  Gtk::Widget* chip = ui::pill(
      ui::row({ui::icon(rising ? "trending-up" : "trending-down", 13, c),
               ui::text(rising ? "Rising" : "Falling", AppTextStyle::text11SemiBold().color(c))},
              {.spacing = 4}),
      {.color = c.withOpacityFactor(0.12), .padding = Insets::symmetric(8, 3)});
  return customContainer(ui::column(
      {ui::row({ui::expanded(ui::column(
                    {ui::text("Market trend", AppTextStyle::text15SemiBold().textPrimary()),
                     ui::text(rising ? "The market has been getting stronger."
                                     : "The market has been getting weaker.",
                              AppTextStyle::text12Regular().textSecondary())})),
                chip}),
       ui::gap(12), MarketTrendLine{.values = values, .healthy = breadth.isRiskOn()}.build(),
       ui::gap(6),
       ui::row({ui::expanded(ui::text(std::to_string(values.size()) + " days ago",
                                      AppTextStyle::text11Regular().textTertiary())),
                ui::text("Today", AppTextStyle::text11Regular().textTertiary())})}));
}

Gtk::Widget* alphaStockCard(const AlphaSlot& slot, bool sell, const std::string& group,
                            const StrategyLabOpen& open) {
  // `isEvent` is also true for a slot named "core" that has a total dividend. The card's look
  // therefore follows the slot's own data and not the group it is listed in.
  const bool event = slot.isEvent();
  // Selling outranks the kind of stock: a dividend stock among the exits turns to the loss colour,
  // yet the icon below still shows that it is a dividend stock.
  const Color accent = sell ? AppColors::loss() : event ? kLabGreen : AppColors::info();
  const std::string icon = event ? kDividendIcon : kSteadyIcon;
  // An unchanged price counts as a gain, and so does a change that was missing in the reply, since
  // that is read as 0.
  const Color change = slot.changePct >= 0 ? AppColors::gain() : AppColors::loss();
  // The subtitle helper takes a `StrategyRow`, so a temporary row carries over the three fields
  // given here. The rest keep their defaults.
  std::string under = strategyRowSubtitle(
      StrategyRow{.symbol = slot.symbol, .companyName = slot.companyName, .sector = slot.sector});
  const RowAction action = sell    ? RowAction{"Sell now", kSellIcon, AppColors::loss()}
                           : event ? RowAction{"Buy and hold", "circle-check", kLabGreen}
                                   : RowAction{"Hold", "circle-check", AppColors::info()};
  ui::Children badge{strategyActionPill(action)};
  // The weight is optional. Without it the pill stands alone, so the card does not claim 0 % of
  // the plan.
  if (slot.weightPct) {
    badge.push_back(ui::text(strategyWholePercent(*slot.weightPct) + " of the plan",
                             AppTextStyle::text11Medium().textTertiary()));
  }
  ui::Children parts{
      ui::row(
          {ui::box(ui::sized(ui::center(ui::icon(icon, 18, accent)), 38, 38),
                   BoxStyle{.color = accent.withOpacityFactor(0.12),
                            .radius = Corners(10),
                            .border = Border{1, accent.withOpacityFactor(0.3)}}),
           ui::gap(12),
           ui::expanded(ui::column(
               {ui::text(slot.symbol, AppTextStyle::text15SemiBold().textPrimary(),
                         {.maxLines = 1}),
                ui::text(under, AppTextStyle::text12Regular().textTertiary(), {.maxLines = 1})})),
           ui::column({ui::text("Rs " + TrendingFormat::price(slot.ltp),
                                AppTextStyle::text14SemiBold().textPrimary(),
                                {.align = ui::TextAlign::end}),
                       ui::text(strategyChangeText(slot.changePct) + " today",
                                AppTextStyle::text11SemiBold().color(change),
                                {.align = ui::TextAlign::end})})}),
      ui::row(badge, {.spacing = 10})};
  // The deadline matters only for a dividend holding, so a core slot shows no such row even when
  // its days are known. A slot that is an event by name alone may lack the total dividend, and
  // then the row gets an empty text.
  if (event && slot.daysToBookClose) {
    parts.push_back(strategyDeadlineRow(
        *slot.daysToBookClose, slot.totalDividendPct
                                   ? strategyDecimalText(*slot.totalDividendPct, 1) + "% dividend"
                                   : ""));
  }
  // `slot` refers into the plan held by the current rebuild, which is gone by the time the details
  // are opened, so the closure below keeps its own copy.
  const AlphaSlot copy = slot;
  // The group is part of the key because one stock can stand in two groups. With the symbol ABC,
  // "alpha-exit-ABC" and "alpha-event-ABC" remain two separate toggles.
  parts.push_back(StrategyLabToggle{
      .open = open,
      .key = "alpha-" + group + "-" + slot.symbol,
      .closedLabel = "Show the details",
      .openLabel = "Hide the details",
      .child = [copy] {
        ui::Children rows;
        for (const auto& [l, v] : alphaSlotDetails(copy)) rows.push_back(strategyDetailRow(l, v));
        return ui::column(rows);
      }}.build());
  // The tap comes long after this function has returned, so its closure owns the symbol too.
  const std::string symbol = slot.symbol;
  return ui::tap(customContainer(ui::column(parts, {.spacing = 10}),
                                 {.border = Border{1, AppColors::border()}}),
                 [symbol] {
                   ui::Haptics::lightImpact();
                   StockDetailRoute{.symbol = symbol}.push();
                 },
                 {.name = "alpha-stock-" + symbol});
}

// A plan can be all cash in a healthy market as well, when nothing qualifies. Hence the two texts:
// blaming a weak market there would contradict the card at the top of the page.
Gtk::Widget* alphaAllCashCard(bool riskOn) {
  return strategyBigStateCard(
      "banknote", AppColors::textSecondary(), "Nothing to buy today",
      riskOn ? "There are no strong picks right now, so the plan keeps all the money in cash and "
               "waits for a better chance."
             : "The market is weak, so the plan keeps all the money safe in cash. Waiting like "
               "this is part of the strategy, not a mistake.");
}

Gtk::Widget* alphaNotesFooter() {
  const Color info = AppColors::info();
  auto bullet = [](const std::string& s) {
    // Aligning to the start keeps the bullet beside the first line when the text wraps.
    return ui::row({ui::text("\u2022", AppTextStyle::text12Regular().textSecondary()), ui::gap(6),
                    ui::expanded(ui::text(s, AppTextStyle::text12Regular().textSecondary()))},
                   {.cross = ui::CrossAxis::start});
  };
  return ui::box(
      ui::column(
          {ui::row({ui::icon("info", 16, info), ui::gap(8),
                    ui::text("Good to know", AppTextStyle::text14SemiBold().textPrimary())}),
           bullet("This plan mixes short dividend trades with steady stocks, and holds cash when "
                  "the market looks risky."),
           bullet("It follows a set of tested rules, so you do not have to guess."),
           ui::text(kStrategyDisclaimer, AppTextStyle::text11Regular().textTertiary())},
          {.spacing = 8}),
      BoxStyle{.color = info.withOpacityFactor(0.07),
               .radius = Corners(14),
               .padding = Insets::all(16),
               .border = Border{1, info.withOpacityFactor(0.2)}});
}

}  // namespace

Gtk::Widget* strategyAlphaBody(ui::BuildContext& ctx, StrategyLabOpen open) {
  // The builder below runs again on later states, after this call has returned, so it captures a
  // pointer to the container and not the `ctx` reference. The container must outlive the widget.
  ProviderContainer* pc = &ctx.container();
  return ui::consumer(ctx, [pc, open](ui::BuildContext& c) -> Gtk::Widget* {
    // Watching through the inner context `c` ties the rebuild to this consumer, so a new state
    // does not rebuild the app bar or the scroller around it.
    const StrategiesState& s = c.watch(strategiesNotifierProvider);
    const StrategyBodyState state =
        strategyBodyState(s.loading, s.error.has_value(), s.alpha.has_value());
    if (state == StrategyBodyState::loading)
      return strategyLoadingState("Checking the market for you\u2026", 120);
    // Reading `*s.error` below relies on `strategyBodyState` answering `error` only when a message
    // is there. Keep that in mind when changing its cases.
    if (state == StrategyBodyState::error) {
      return strategyErrorState(
          "Could not load the plan", *s.error,
          [pc] { pc->notifier(strategiesNotifierProvider).refresh(); }, 100);
    }
    AlphaResponse plan;
    // If there is no plan at this point, the page shows an empty one that is fully in cash. The
    // record's own default of 0 would claim that no money is in cash while there are no holdings.
    plan.cashPct = 100;
    if (s.alpha) plan = *s.alpha;
    const BreadthResponse breadth = s.breadth.value_or(BreadthResponse::fallback());
    ui::Children cards{alphaTodayCard(plan, breadth, s.refreshing, open)};
    // A failed refresh leaves the earlier plan in the state, so its message becomes one more card
    // and the old picks stay readable.
    if (s.error) cards.push_back(strategyInlineError(*s.error));
    cards.push_back(alphaMoneyCard(plan));
    cards.push_back(alphaTrendCard(breadth));
    // Adds a header and one card per slot, or nothing at all for an empty group. `key` goes into
    // the toggles' keys, so it must differ between the groups. The captures are by reference,
    // which holds because the lambda is used only within this build.
    auto group = [&](const std::vector<AlphaSlot>& slots, const char* icon, Color color,
                     const char* title, const char* line, bool sell, const char* key) {
      if (slots.empty()) return;
      cards.push_back(strategySectionHeader(icon, color, title, line));
      for (const AlphaSlot& slot : slots) cards.push_back(alphaStockCard(slot, sell, key, open));
    };
    // Exits come first because they are the picks with a deadline that is close.
    group(plan.exitNow, kSellIcon, AppColors::loss(), "Sell these now",
          "The deadline is close. Sell before it passes.", true, "exit");
    group(plan.event, kDividendIcon, kLabGreen, "Dividend picks",
          "Buy and hold for the upcoming dividend, then sell in time.", false, "event");
    group(plan.core, kSteadyIcon, AppColors::info(), "Steady picks",
          "Calm, low-swing stocks held while the market is healthy.", false, "core");
    // `isAllCash` does not look at `exitNow`, so a plan with nothing but exits shows the stocks to
    // sell and then this card. Its title speaks only of buying, so the two fit together.
    if (plan.isAllCash()) cards.push_back(alphaAllCashCard(breadth.isRiskOn()));
    cards.push_back(alphaNotesFooter());
    return ui::column(cards, {.spacing = 14});
  });
}

// The container is known only once `buildPhone` has run. Before that nothing is started and the
// false result tells the caller so. The true result means that a load was asked for, not that it
// has finished.
bool StrategiesPage::refresh() {
  if (!container_) return false;
  container_->notifier(strategiesNotifierProvider).refresh();
  return true;
}

Gtk::Widget* StrategiesPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  // The help tap runs after this method has returned, so it keeps its own copy of the context. The
  // lambda is `mutable` because captured copies are otherwise const inside it.
  ui::BuildContext bc = ctx;
  auto* help = ui::tap(ui::icon("circle-help", 20, AppColors::textPrimary()),
                       [bc]() mutable { showStrategyAlphaExplainer(bc); },
                       {.tooltip = "What is this?", .name = "lab-help"});
  auto* scroller = ui::scroll(ui::padding(strategyAlphaBody(ctx, open_), Insets::all(16)));
  // `keepScroll` needs the GTK type itself, so `ui::scroll` has to return a `Gtk::ScrolledWindow`.
  // Any wrapping, such as the pull-to-refresh below, must come after this line.
  ui::keepScroll(*dynamic_cast<Gtk::ScrolledWindow*>(scroller), scroll_);
  // `done` joins the notifier's waiting callbacks, so the pull's spinner ends when the newest load
  // lands, even if that load was started by someone else.
  Gtk::Widget* list = range_scan::pullToRefresh(scroller, [pc](std::function<void()> done) {
    pc->notifier(strategiesNotifierProvider).refresh(std::move(done));
  });
  return ui::box(
      ui::column({customAppBar({.title = "VeltaroAlpha", .actions = {help}}), ui::expanded(list)}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
