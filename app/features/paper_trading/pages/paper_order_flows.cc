/*
 * Runs the paper-trading steps that several pages share: telling whether the market is open,
 * placing an order, acting on a holding and setting the virtual capital. Each flow is a chain of
 * callbacks, from dialog to ticket to order action, whose result is usually a snack bar on the
 * page that started it. The page may close between two links, so a flow takes the page's lifetime
 * token first and each callback tests it before touching the page pointer. The first-use prompt is
 * a delayed way into the same capital dialog that a reset uses.
 */
#include "app/features/paper_trading/pages/paper_order_flows.h"

#include <chrono>

#include "app/core/router/app_routes.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/repository/paper_trading_repository.h"
#include "app/features/paper_trading/utils/order_checks.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/paper_trading/widgets/paper_trade_bottom_sheet.h"
#include "app/features/paper_trading/widgets/set_capital_dialog.h"
#include "app/features/paper_trading/widgets/stock_action_dialog.h"

namespace veltaro {

bool paperMarketOpenFor(const std::optional<MarketSummary>& summary) {
  // No summary is passed on as no status, which leaves paperMarketOpen only the current time to
  // judge by.
  return paperMarketOpen(summary ? std::optional<std::string>(summary->marketStatus) : std::nullopt,
                         PaperClock::now());
}

std::string paperMarketStatusText(const std::optional<MarketSummary>& summary) {
  // An arrived summary's message is used as it stands, even when it is empty; the clock is asked
  // only without a summary.
  if (summary) return summary->marketStatusMessage;
  return paperMarketOpenFor(std::nullopt) ? "Market Open" : "Market Closed";
}

bool paperMarketOpenNow(ProviderContainer& container) {
  // Reads the summary once at the call, so a tap handler gets the answer for that moment and not
  // the one from the last build.
  return paperMarketOpenFor(container.read(marketSummaryStreamProvider));
}

void executePaperOrder(ui::Page& page, ui::BuildContext& ctx, const PaperTicketOrder& order,
                       OrderReporting reporting) {
  // The order finishes later, when the page may be gone. The raw pointer does not keep the page
  // alive; only the token tells whether it may still be used.
  auto alive = page.lifetime();
  ui::Page* shown = &page;
  const bool isBuy = order.type == paper::TradeType::buy;
  auto finished = [alive, shown, order, isBuy, reporting](Outcome<PendingSettlement> r) {
    // Must stay ahead of shown->host(). A closed page gets no snack bar, but that does not undo
    // the order.
    if (!alive.alive()) return;
    Gtk::Widget* host = shown->host();
    if (!r.ok()) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(host),
                                           reporting.failurePrefix + paperErrorText(r.error()));
      return;
    }
    // Quantity and symbol come from the captured copy of the order, not from the returned
    // settlement.
    const std::string message = orderPlacedMessage(isBuy, order.quantity, order.symbol);
    // A placed sell is a success like a placed buy: it is not shown in the error style, which
    // would tell the person the sale had failed.
    if (reporting.neutral) {
      SnackBarExtension::showSnackBar(MessageAnchor(host), message);
    } else {
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(host), message);
    }
  };
  auto& actions = ctx.container().notifier(paperTradingActionsProvider);
  if (isBuy) {
    actions.executeBuy(order.stockName, order.symbol, order.price, order.quantity, finished);
  } else {
    actions.executeSell(order.stockName, order.symbol, order.price, order.quantity, order.wacc,
                        finished);
  }
}

void openHoldingActions(ui::Page& page, ui::BuildContext& ctx, const PortfolioItem& holding,
                        HoldingActionFlow flow) {
  auto alive = page.lifetime();
  ui::Page* shown = &page;
  // The dialogs answer after this function has returned, so the callbacks hold their own copies of
  // the context, holding and flow. They are mutable because the calls inside take the context by
  // non-const reference.
  ui::BuildContext context = ctx;
  ui::Haptics::lightImpact();
  StockActionDialog::show(
      ctx, holding, flow.marketOpenAtBuild,
      [alive, shown, context, holding, flow](std::optional<StockAction> action) mutable {
        if (!alive.alive() || !action) return;
        if (*action == StockAction::viewDetail) {
          StockDetailRoute{.symbol = holding.symbol}.push();
          return;
        }
        if (*action != StockAction::sell) return;
        // Only recheck asks for the market again. If it was open at build and has closed since,
        // recheck refuses the sale, while the other two modes go by the flag and open the ticket.
        const bool open = flow.onSell == HoldingActionFlow::OnSell::recheck
                              ? paperMarketOpenNow(context.container())
                              : flow.marketOpenAtBuild;
        if (!open) {
          if (flow.onSell != HoldingActionFlow::OnSell::buildFlagOnly) {
            SnackBarExtension::showErrorSnackBar(MessageAnchor(shown->host()),
                                                 kMarketClosedMessage);
          }
          return;
        }
        PaperTradeBottomSheet::show(context,
                                    {.holdings = flow.holdings,
                                     .tradeType = paper::TradeType::sell,
                                     .availableBalance = flow.balance,
                                     .holding = holding},
                                    [alive, shown, context, reporting = flow.reporting](
                                        std::optional<PaperTicketOrder> order) mutable {
                                      // A second lifetime test is needed, since the page can close
                                      // while the ticket is open. Without an order there is
                                      // nothing to place.
                                      if (!alive.alive() || !order) return;
                                      executePaperOrder(*shown, context, *order, reporting);
                                    });
      });
}

void promptCapitalAtFirstUse(ui::Page& page, ui::BuildContext& ctx, std::string activatedPrefix) {
  ui::BuildContext context = ctx;
  auto alive = page.lifetime();
  ui::Page* shown = &page;
  // The first-use prompt, once the page is up.
  TimerSource::app()->startTimer(
      std::chrono::milliseconds(500), [shown, alive, context, activatedPrefix]() mutable {
        if (!alive.alive()) return;
        awaitPaperPortfolio(
            context.container(), alive,
            [shown, alive, context, activatedPrefix](const PaperPortfolioState& state) mutable {
              // Two levels are tested: a load without data gives no prompt, and data holding a
              // portfolio needs none. Only a successful load that found no portfolio goes on.
              if (!alive.alive() || !state.hasData() || *state.value()) return;
              showPaperCapitalDialog(*shown, context, true, false, activatedPrefix);
            });
      });
}

void showPaperCapitalDialog(ui::Page& page, ui::BuildContext& ctx, bool isInitial, bool isReset,
                            std::string activatedPrefix) {
  ui::BuildContext context = ctx;
  auto alive = page.lifetime();
  ui::Page* shown = &page;
  awaitPaperPortfolio(
      ctx.container(), alive,
      [shown, alive, context, isInitial, isReset,
       activatedPrefix](const PaperPortfolioState& state) mutable {
        if (!alive.alive()) return;
        std::optional<Portfolio> portfolio = state.hasData() ? *state.value() : std::nullopt;
        std::optional<double> current;
        if (portfolio) current = portfolio->virtualCapital;
        SetCapitalDialog::show(
            context, current, isReset,
            [shown, alive, context, portfolio, isInitial, isReset,
             activatedPrefix](std::optional<double> amount) mutable {
              if (!alive.alive()) return;
              if (!amount) {
                // Outside the first-use prompt a cancel leaves the page open and the capital as it
                // was.
                if (isInitial && shown->host() != nullptr) shown->host()->pop();
                return;
              }
              ProviderContainer& c = context.container();
              const double chosen = *amount;
              // The portfolio captured when the dialog opened decides here. None means create,
              // whatever isReset says; an existing one is changed only with isReset, and otherwise
              // the amount is dropped.
              if (!portfolio) {
                c.notifier(paperPortfolioProvider)
                    .createPortfolio(chosen, [shown, alive, chosen,
                                              activatedPrefix](Outcome<Portfolio> r) {
                      if (!alive.alive()) return;
                      if (r.ok()) {
                        SnackBarExtension::showSuccessSnackBar(
                            MessageAnchor(shown->host()),
                            activatedPrefix + fixedDecimals(chosen, 0));
                      } else {
                        SnackBarExtension::showErrorSnackBar(MessageAnchor(shown->host()),
                                                             "Error: " + paperErrorText(r.error()));
                      }
                    });
              } else if (isReset) {
                c.notifier(paperPortfolioProvider)
                    .resetCapital(portfolio->id, chosen, [shown, alive, chosen](Outcome<void> r) {
                      if (!alive.alive()) return;
                      if (r.ok()) {
                        SnackBarExtension::showWarningSnackBar(
                            MessageAnchor(shown->host()),
                            "Portfolio reset with Rs. " + fixedDecimals(chosen, 0));
                      } else {
                        SnackBarExtension::showErrorSnackBar(MessageAnchor(shown->host()),
                                                             "Error: " + paperErrorText(r.error()));
                      }
                    });
              }
            });
      });
}

}  // namespace veltaro
