/*
 * Builds the paper trading hub and runs the flows started from it: setting the capital, placing an
 * order and changing the name's visibility on the leaderboard. The portfolio provider's state
 * decides whether the body shows a spinner, an error, the set-up prompt or the account, and the
 * account's sections are separate consumers that watch their own providers. Sections read through
 * holders such as shownHoldings_, so they can go on showing earlier data while a provider reads
 * again. An order passes from the trade button through the options sheet to a ticket, then to
 * executePaperOrder. buildPhone has to run first, because it stores the container that refreshing
 * and retrying use. Callbacks that may run after the page has gone test a lifetime token before
 * they touch it.
 */
#include "app/features/paper_trading/pages/paper_trading_hub_page.h"

#include <any>
#include <cmath>
#include <memory>
#include <string>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/alert_views/widgets/watchlist_parts.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/pages/paper_order_flows.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/paper_trading/widgets/paper_holdings_list.h"
#include "app/features/paper_trading/widgets/paper_overview_card.h"
#include "app/features/paper_trading/widgets/paper_quick_access_cards.h"
#include "app/features/paper_trading/widgets/paper_trade_bottom_sheet.h"
#include "app/features/paper_trading/widgets/paper_trading_widgets.h"

namespace veltaro {

namespace {

constexpr Color kViolet = Color::hex(0x7C3AED);
constexpr Color kGreen = Color::hex(0x009E72);
// Handed to each capital prompt on this page: first use, the set-up state, the overview card's
// action and a trade tried without a portfolio.
constexpr const char* kActivated = "Paper trading activated with Rs. ";
const Color kWhite = Color::hex(0xFFFFFF);

// A label above its value, expanded so that the cells of a row share its width. The value stays on
// one line and ends in an ellipsis when it is too long, which keeps a large amount from making the
// row taller. Without a colour it takes the primary text colour.
Gtk::Widget* summaryCell(const std::string& label, const std::string& value,
                         std::optional<Color> color = std::nullopt) {
  return ui::expanded(ui::column(
      {ui::text(label, AppTextStyle::text11Regular().textTertiary()), ui::gap(4),
       ui::text(value,
                AppTextStyle::text13SemiBold().color(color.value_or(AppColors::textPrimary())),
                {.maxLines = 1, .ellipsis = true, .wrap = false})}));
}

// Called with a non-empty list only, as buildAccount leaves the card out when there are no
// holdings. The sign of the total gain picks the label, the minus and the tone together: a gain of
// -1250 gives "Est. Loss" and "Rs -" followed by the money text of 1250.
Gtk::Widget* portfolioSummary(const std::vector<PortfolioItem>& holdings) {
  const HoldingsTotals t = holdingsTotals(holdings);
  // Zero counts as a gain, so holdings that broke even read "Est. Gain" in the gain colour.
  const bool gain = t.gain >= 0;
  const Color tone = gain ? AppColors::gain() : AppColors::loss();
  // Today's change has its own tone, since a portfolio can be down overall and still be up today,
  // or the reverse.
  const Color todayTone = t.today >= 0 ? AppColors::gain() : AppColors::loss();
  auto rs = [](double v) { return "Rs " + westernMoney(v); };
  return ui::card(
      ui::column({ui::text("PORTFOLIO SUMMARY", AppTextStyle::text11SemiBold().textSecondary()),
                  ui::gap(12),
                  ui::row({summaryCell("Holdings", std::to_string(t.count)),
                           summaryCell("Investment", rs(t.invested)),
                           summaryCell("Current Value", rs(t.value))}),
                  ui::gap(12),
                  ui::row({summaryCell(std::string("Est. ") + (gain ? "Gain" : "Loss"),
                                       std::string("Rs ") + (gain ? "" : "-") +
                                           westernMoney(std::fabs(t.gain)),
                                       tone),
                           summaryCell("Return", signedAbsPercent(t.gain, t.percent, 2), tone),
                           summaryCell("Today's Gain", rs(t.today), todayTone)})}),
      {.radius = 14,
       .color = AppColors::card(),
       .padding = Insets::all(16),
       .border = Border{1, AppColors::border()}});
}

}  // namespace

void PaperTradingPage::start(ui::BuildContext& ctx) {
  promptCapitalAtFirstUse(*this, ctx, kActivated);
}

// Returns false, with nothing invalidated, until buildPhone has stored the container. After that
// it marks four providers to be read again and returns true at once, without waiting for the new
// data; the pull gesture does its own waiting.
bool PaperTradingPage::refresh() {
  if (container_ == nullptr) return false;
  container_->invalidate(paperPortfolioProvider);
  container_->invalidate(paperHoldingsProvider);
  container_->invalidate(paperLeaderboardProvider);
  container_->invalidate(pendingSettlementsProvider);
  return true;
}

Gtk::Widget* PaperTradingPage::buildSetupState(ui::BuildContext& ctx) {
  // The button's callback runs after this call has returned, so it holds its own copy of the
  // context and not the reference parameter.
  ui::BuildContext context = ctx;
  return paperSetupState(
      "graduation-cap", kViolet,
      "Practice trading with virtual money.\nLearn without risking real capital.",
      [this, context]() mutable {
        showPaperCapitalDialog(*this, context, true, false, kActivated);
      });
}

// Retry invalidates just the portfolio provider. That is the one the body's selection in
// buildPhone watches, so its new state is what replaces this view.
Gtk::Widget* PaperTradingPage::buildErrorState(const std::string& error) {
  return ui::center(ui::padding(
      ui::column(
          {ui::center(ui::icon("circle-alert", 48, AppColors::loss())), ui::gap(16),
           ui::text("Something went wrong", AppTextStyle::text18SemiBold().textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(8),
           ui::text(error, AppTextStyle::text13Regular().textSecondary(),
                    {.align = ui::TextAlign::center, .wrap = true}),
           ui::gap(20),
           ui::center(ui::tap(
               ui::box(
                   ui::text("Retry", AppTextStyle::text14SemiBold().color(kWhite)),
                   BoxStyle{.color = kViolet, .radius = 10, .padding = Insets::symmetric(24, 10)}),
               [this] { container_->invalidate(paperPortfolioProvider); },
               {.name = "hub-retry"}))}),
      Insets::all(32)));
}

// Puts the account together from four consumers: overview, pending settlements, quick access and
// holdings. A change in one provider concerns the consumers that watch it; a new rank, for
// example, is watched by the quick access cards alone. A new provider should be watched in the
// section that shows it, not out here.
Gtk::Widget* PaperTradingPage::buildAccount(ui::BuildContext& ctx) {
  ui::BuildContext context = ctx;
  Gtk::Widget* overview =
      ui::consumer(ctx, [this, context](ui::BuildContext& c) mutable -> Gtk::Widget* {
        const auto& summary = c.watch(paperTradingSummaryProvider);
        auto onSetCapital = [this, context]() mutable {
          showPaperCapitalDialog(*this, context, false, true, kActivated);
        };
        // The order of the three cases matters. A summary the holder can still show wins, even if
        // the latest read failed. Next comes an error with nothing to show, which gives a zero
        // summary whose capital action still works. What is left is the first load, with no action
        // and the card's last flag set.
        if (const PaperTradingSummary* s = shownSummary_->of(summary))
          return paperOverviewCard(*s, onSetCapital, false);
        if (summary.hasError())
          return paperOverviewCard(PaperTradingSummary{}, onSetCapital, false);
        return paperOverviewCard(PaperTradingSummary{}, nullptr, true);
      });
  Gtk::Widget* pending =
      ui::consumer(ctx, [shown = shownPending_](ui::BuildContext& c) -> Gtk::Widget* {
        const auto& state = c.watch(pendingSettlementsProvider);
        const auto* list = shown->of(state);
        // A failed read with no list to fall back on drops the section, while a failed read with
        // an earlier list goes on showing that list. With neither a list nor an error the card is
        // built in its loading form, from an empty list.
        if (state.hasError() && list == nullptr) return nullptr;
        return pendingSettlementsCard(
            list ? *list : std::vector<PendingSettlement>{},
            [] { PendingSettlementsRoute{}.push(); }, list == nullptr);
      });
  Gtk::Widget* quick = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& rank = c.watch(currentUserRankProvider);
    // Stays empty until the rank provider has a value. The cards are built either way, so both
    // shortcuts work without a rank.
    std::optional<int> r;
    if (const auto* value = rank.value()) r = *value;
    return paperQuickAccessCards([] { TopTradersRoute{}.push(); },
                                 [] { PaperLeaderboardRoute{}.push(); }, r);
  });
  Gtk::Widget* holdings = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(paperHoldingsWithPricesProvider);
    const bool open = paperMarketOpenFor(c.watch(marketSummaryStreamProvider));
    const auto& portfolio = c.watch(paperPortfolioProvider);
    double balance = 0;
    // Two things can be absent here: p is null while the provider has no value, and *p is empty
    // when the user has no portfolio. In both cases the balance stays 0.
    if (const auto* p = portfolio.value(); p != nullptr && *p) balance = (*p)->virtualBalance;
    const auto* list = shownHoldings_->of(state);
    // Unlike the pending section, an error here hides the holdings even if an earlier list exists.
    // The last argument tells the two cases apart: it is true while loading without a list, and
    // false after an error.
    if (list == nullptr || state.hasError()) {
      return paperHoldingsList({}, nullptr, nullptr, !state.hasError());
    }
    ui::BuildContext context = c;
    // Copied because the tap comes later, when the list behind the pointer may have been replaced
    // by a newer read.
    std::vector<PortfolioItem> all = *list;
    // The tap works with the holdings, balance and market answer of this build, so what the action
    // flow receives matches what the user saw when tapping. A rebuild makes a new callback with
    // newer values.
    auto onTap = [this, context, all, balance, open](const PortfolioItem& h) mutable {
      openHoldingActions(*this, context, h,
                         {.holdings = all,
                          .balance = balance,
                          .marketOpenAtBuild = open,
                          .onSell = HoldingActionFlow::OnSell::buildFlagOrMessage,
                          .reporting = {.neutral = false, .failurePrefix = "Trade failed: "}});
    };
    // With no holdings the summary and its gap are passed as null, but paperHoldingsList is still
    // called, so the empty case is left to that widget.
    return ui::column({list->empty() ? nullptr : portfolioSummary(*list),
                       list->empty() ? nullptr : ui::gap(16),
                       paperHoldingsList(
                           *list, [] { PaperPortfolioRoute{}.push(); }, onTap, false)});
  });
  // The last gap of 100 leaves room under the holdings, since buildPhone stacks the trade button
  // over the bottom of this scroller.
  Gtk::Widget* scroller =
      ui::scroll(ui::padding(ui::column({overview, ui::gap(16), pending, ui::gap(16), quick,
                                         ui::gap(16), holdings, ui::gap(100)}),
                             Insets::all(16)));
  // done ends the pull, so each path has to call it; without a container it runs straight away.
  // Invalidating comes before waiting, as otherwise the wait could find the old states already
  // settled and end too early. The leaderboard is refreshed too but isn't waited for, so a slow
  // ranking doesn't hold up the pull.
  return ui::refreshable(scroller, [this](std::function<void()> done) {
    if (container_ == nullptr) return done();
    ui::Haptics::mediumImpact();
    refresh();
    ui::whenAllSettled(
        *container_,
        [done = std::move(done)] {
          ui::Haptics::lightImpact();
          done();
        },
        paperPortfolioProvider, paperHoldingsProvider, pendingSettlementsProvider);
  });
}

// Watches the portfolio by itself, apart from the body, and yields no widget until there is a
// portfolio to trade with. Going through shownPortfolio_ lets the button stay while the portfolio
// is read again.
Gtk::Widget* PaperTradingPage::buildTradeButton(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const PaperPortfolioState& state = c.watch(paperPortfolioProvider);
    const auto* portfolio = shownPortfolio_->of(state);
    // The pointer is null when there is nothing to show yet, and what it points to is empty when
    // no capital has been set. Both hide the button, and the order of the tests keeps the null
    // pointer from being read.
    if (portfolio == nullptr || !*portfolio) return nullptr;
    const auto& summary = c.watch(marketSummaryStreamProvider);
    const bool open = paperMarketOpenFor(summary);
    const std::string status = paperMarketStatusText(summary);
    ui::BuildContext context = c;
    // The button can be tapped when the market is closed as well. It then turns grey, shows a lock
    // and the status text in place of "TRADE", and opens the sheet that explains why.
    Gtk::Widget* button = ui::tap(
        ui::box(
            ui::row({ui::icon(open ? "arrow-left-right" : "lock", 18, kWhite), ui::gap(8),
                     ui::text(open ? "TRADE" : status, AppTextStyle::text14Bold().color(kWhite))}),
            BoxStyle{.color = open ? kViolet : AppColors::textTertiary(),
                     .radius = 28,
                     .padding = Insets::symmetric(24, 14),
                     .shadows = {Shadow{Color::hex(0x000000).withOpacityFactor(0.2), 0, 4, 12}}}),
        [this, context, open, status]() mutable { showTradeOptions(context, open, status); },
        {.name = "hub-trade"});
    return ui::padding(button, Insets::only(0, 0, 24, 0));
  });
}

// Shows one of two sheets, chosen by the market answer the button was built with: a notice with
// the status text when closed, or the choice between buying and selling. That answer may be old by
// the time a tile is tapped, so openTradeSheet asks again.
void PaperTradingPage::showTradeOptions(ui::BuildContext& ctx, bool marketOpen,
                                        const std::string& status) {
  ui::Haptics::mediumImpact();
  ui::BuildContext context = ctx;
  // The sheet lies in the overlay and its callbacks hold a plain pointer to this page. The token
  // lets them find out whether the page still exists before they use that pointer.
  auto alive = lifetime();
  ctx.overlay().showSheet(
      [this, context, alive, marketOpen, status](ui::ModalRef ref) mutable -> Gtk::Widget* {
        if (!marketOpen) {
          return ui::padding(
              ui::column(
                  {ui::center(ui::icon("lock", 40, AppColors::loss())), ui::gap(12),
                   ui::text(status, AppTextStyle::text18Bold().textPrimary(),
                            {.align = ui::TextAlign::center}),
                   ui::gap(8),
                   ui::text("Trading is only available during market hours.",
                            AppTextStyle::text13Regular().textSecondary(),
                            {.align = ui::TextAlign::center}),
                   ui::gap(16),
                   ui::center(ui::tap(ui::text("OK", AppTextStyle::text15SemiBold().color(kGreen)),
                                      [ref] { ref.close(); }, {.name = "closed-ok"}))}),
              Insets::all(24));
        }
        // Capturing by reference is fine for this helper, because it is called only while the
        // sheet is being built. The tap handler inside it runs later and so takes copies.
        auto tile = [&](Color color, const char* icon, const std::string& label,
                        paper::TradeType type, const std::string& name) {
          return ui::expanded(
              ui::tap(ui::box(ui::column({ui::center(ui::icon(icon, 28, color)), ui::gap(8),
                                          ui::text(label, AppTextStyle::text14Bold().color(color),
                                                   {.align = ui::TextAlign::center})}),
                              BoxStyle{.color = color.withOpacityFactor(0.1),
                                       .radius = 14,
                                       .padding = Insets::symmetric(16, 20),
                                       .border = Border{1, color.withOpacityFactor(0.3)}}),
                      [this, context, alive, ref, type]() mutable {
                        ui::Haptics::lightImpact();
                        // The options sheet closes first, so that the ticket or the search doesn't
                        // open on top of it. It closes even if the page has gone; only the next
                        // step needs the page.
                        ref.close();
                        if (alive.alive()) openTradeSheet(context, type);
                      },
                      {.name = name}));
        };
        return ui::padding(
            ui::column(
                {ui::text("What would you like to do?", AppTextStyle::text18Bold().textPrimary(),
                          {.align = ui::TextAlign::center}),
                 ui::gap(20),
                 ui::row({tile(AppColors::gain(), "trending-up", "Buy Stock", paper::TradeType::buy,
                               "trade-buy"),
                          ui::gap(12),
                          tile(AppColors::loss(), "trending-down", "Sell Stock",
                               paper::TradeType::sell, "trade-sell")}),
                 ui::gap(16),
                 ui::center(
                     ui::tap(ui::text("Cancel", AppTextStyle::text14Medium().textSecondary()),
                             [ref] { ref.close(); }, {.name = "trade-cancel"}))}),
            Insets::all(24));
      },
      {});
}

// Runs the steps to an order one after another: market check, portfolio, holdings with prices,
// then the ticket. Selling goes straight to the ticket, while buying first asks for a stock. Each
// wait can outlast the page, so each callback tests the token before it goes on.
void PaperTradingPage::openTradeSheet(ui::BuildContext& ctx, paper::TradeType type) {
  ProviderContainer& c = ctx.container();
  // Checked again at the tap, since the market may have closed after the button was built or while
  // the options sheet was open.
  if (!paperMarketOpenNow(c)) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), kMarketClosedMessage);
    return;
  }
  ui::BuildContext context = ctx;
  auto alive = lifetime();
  awaitPaperPortfolio(
      c, alive, [this, context, alive, type](const PaperPortfolioState& state) mutable {
        if (!alive.alive()) return;
        // Data must exist and must also hold a portfolio before the balance below can be read.
        // Otherwise the capital dialog takes over and the trade ends here; the user has to start
        // it again afterwards.
        if (!state.hasData() || !*state.value()) {
          showPaperCapitalDialog(*this, context, true, false, kActivated);
          return;
        }
        const double balance = (*state.value())->virtualBalance;
        awaitLoaded(
            context.container(), paperHoldingsWithPricesProvider, alive,
            std::function<void(const AsyncValue<std::vector<PortfolioItem>>&)>(
                [this, context, alive, type,
                 balance](const AsyncValue<std::vector<PortfolioItem>>& held) mutable {
                  if (!alive.alive()) return;
                  // Stays empty if the holdings ended without a value. The flow goes on
                  // regardless, and the ticket gets an empty list.
                  std::vector<PortfolioItem> holdings;
                  if (const auto* list = held.value()) holdings = *list;
                  // Shared by the buy and sell tickets, so both carry out orders and report
                  // failures alike. An empty order means the ticket gave none, and nothing is
                  // executed.
                  auto onOrder = [this, context,
                                  alive](std::optional<PaperTicketOrder> order) mutable {
                    if (!alive.alive() || !order) return;
                    executePaperOrder(*this, context, *order,
                                      {.neutral = false, .failurePrefix = "Trade failed: "});
                  };
                  if (type == paper::TradeType::sell) {
                    PaperTradeBottomSheet::show(context,
                                                {.holdings = holdings,
                                                 .tradeType = paper::TradeType::sell,
                                                 .availableBalance = balance},
                                                onOrder);
                    return;
                  }
                  // The buy ticket is opened with a chosen stock, so the search comes first.
                  // Leaving the search without a pick ends the flow. The balance and holdings are
                  // those loaded before the search and aren't read again after it.
                  showStockSearchSheet(context, [context, alive, holdings, balance, onOrder](
                                                    std::optional<StockModel> picked) mutable {
                    if (!picked || !alive.alive()) return;
                    PaperTradeBottomSheet::show(context,
                                                {.holdings = holdings,
                                                 .tradeType = paper::TradeType::buy,
                                                 .availableBalance = balance,
                                                 .preselectedStock = *picked},
                                                onOrder);
                  });
                }));
      });
}

// Reads the current setting, shows it in a dialog, and saves a change only after the dialog has
// closed. The dialog itself never writes; it hands its result to onClosed.
void PaperTradingPage::showLeaderboardVisibilityDialog(ui::BuildContext& ctx) {
  auto repository = ctx.container().read(paperTradingRepositoryProvider);
  ui::BuildContext context = ctx;
  auto alive = lifetime();
  repository->getLeaderboardVisibility(
      [this, context, alive, repository](Outcome<bool> read) mutable {
        // The dialog needs the current value for its switch, so a failed read opens nothing.
        if (!alive.alive() || !read.ok()) return;
        const bool current = read.value();
        ui::DialogOptions options;
        options.maxWidth = 400;
        options.followTheme = true;
        options.onClosed = [this, context, alive, repository, current](std::any result) mutable {
          // The pointer form of any_cast gives null, and doesn't throw, when the result is empty
          // or of another type. Closing the dialog without choosing therefore changes nothing.
          const bool* chosen = std::any_cast<bool>(&result);
          // If the name is visible now, current is true and the switch closes the dialog with
          // false. The values differ, so false is saved and the message says the user appears as
          // "Anonymous Trader". An equal value would skip the call.
          if (chosen == nullptr || *chosen == current) return;
          const bool show = *chosen;
          repository->updateLeaderboardVisibility(
              show, [this, context, alive, show](Outcome<void> r) mutable {
                if (!r.ok()) return;
                // Comes before the lifetime test on purpose of order: the saved change affects the
                // leaderboard even if this page has gone, while the message below needs the page's
                // host.
                context.container().invalidate(paperLeaderboardProvider);
                if (!alive.alive()) return;
                SnackBarExtension::showSnackBar(MessageAnchor(host()),
                                                show ? "Your name is now visible on the leaderboard"
                                                     : "You now appear as \"Anonymous Trader\"");
              });
        };
        // Tapping the switch doesn't flip it in place but closes the dialog with the opposite of
        // current. The builder can therefore work from that one captured value and needs no state
        // of its own.
        context.overlay().showDialog(
            [current](ui::ModalRef ref) -> Gtk::Widget* {
              return ui::padding(
                  ui::column(
                      {ui::text("Leaderboard Settings", AppTextStyle::text18Bold().textPrimary()),
                       ui::gap(16),
                       switchRow("Show my name",
                                 current ? "Your name is visible on the leaderboard"
                                         : "You appear as \"Anonymous Trader\"",
                                 current, [ref, current] { ref.close(std::any(!current)); }),
                       ui::gap(16),
                       ui::align(
                           ui::tap(ui::text("Close", AppTextStyle::text14SemiBold().color(kGreen)),
                                   [ref] { ref.close(); }, {.name = "visibility-close"}),
                           ui::Alignment::centerRight)}),
                  Insets::all(20));
            },
            options);
      });
}

Gtk::Widget* PaperTradingPage::buildPhone(ui::BuildContext& ctx) {
  // Set before any widget is made, because the retry button, the pull gesture and refresh all go
  // through this pointer.
  container_ = &ctx.container();
  ui::BuildContext context = ctx;
  Gtk::Widget* history =
      ui::tap(ui::icon("history", 20, AppColors::textPrimary()), [] { PaperHistoryRoute{}.push(); },
              {.tooltip = "Transaction History", .name = "hub-history"});
  Gtk::Widget* settings =
      ui::tap(ui::icon("settings", 20, AppColors::textPrimary()),
              [this, context]() mutable { showLeaderboardVisibilityDialog(context); },
              {.tooltip = "Settings", .name = "hub-settings"});
  // The body follows what the portfolio's state calls for (the set-up, the account or an error).
  auto selection = std::make_shared<PaperBodySelection>();
  // The first callback reduces the portfolio state to a view, and the second builds widgets from
  // that view. The selection is shared so that one object lives on in the callback and sees each
  // state in turn.
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [selection](ui::BuildContext& c) {
        return selection->of(c.watch(paperPortfolioProvider), paperErrorText);
      },
      [this, context](const PaperBodyView& view) mutable -> Gtk::Widget* {
        switch (view.kind) {
          case PaperBodyView::failed:
            return buildErrorState(view.error);
          case PaperBodyView::loading:
            return ui::center(ui::spinner(28, kViolet));
          case PaperBodyView::setup:
            return buildSetupState(context);
          case PaperBodyView::account:
            break;
        }
        return buildAccount(context);
      });
  // The trade button is stacked over the body and not made part of it, so it stays in place while
  // the account scrolls. It needs no check of the body's kind here, as it hides itself when there
  // is no portfolio.
  return ui::column({customAppBar({.title = "Paper Trading",
                                   .subtitle = "Practice with virtual money",
                                   .actions = {history, settings}}),
                     ui::expanded(ui::stack(
                         {body, ui::align(buildTradeButton(ctx), ui::Alignment::bottomCenter)}))});
}

}  // namespace veltaro
