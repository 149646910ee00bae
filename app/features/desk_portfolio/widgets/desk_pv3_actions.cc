/*
 * Carries out the desktop portfolio's clicks by opening sheets and dialogs, navigating, or telling
 * providers and the repository what to change. Actions that work on the active portfolio read it
 * at the time of the click and do nothing when there is none. Results come back through callbacks
 * that can run long after the method has returned. They therefore hold copies of the lifetime
 * token and the message anchor, and test the token before they show a message, open another sheet
 * or navigate.
 */
#include "app/features/desk_portfolio/widgets/desk_pv3_actions.h"

#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/desk_portfolio/widgets/desk_portfolio_editor_dialog.h"
#include "app/features/desk_portfolio/widgets/share/pv3_share_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_calculation_settings_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_file_import_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_holding_sheets.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_import_chooser_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_price_alert_sheet.h"
#include "app/features/desk_portfolio/widgets/sheets/pv3_sync_sheet.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/widgets/portfolio_style_sheet.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_transaction_sheet.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

// `ctx` is copied into ctx_, not moved, because where_ is built from it as well.
DeskPv3Actions::DeskPv3Actions(ui::BuildContext ctx, Gtk::Widget* anchor, LifetimeToken alive,
                               DeskPv3RecordDividend onRecordDividend)
    : ctx_(ctx),
      anchor_(anchor),
      where_(ctx),
      alive_(alive),
      onRecordDividend_(std::move(onRecordDividend)) {}

// A plain read, so nothing here subscribes to the provider; call it again in each action instead
// of keeping its result.
std::optional<Portfolio> DeskPv3Actions::portfolio() {
  return ctx_.container().read(activePortfolioProvider);
}

void DeskPv3Actions::addTransaction(std::optional<std::string> symbol) {
  const std::optional<Portfolio> p = portfolio();
  if (!p) return;
  // This has to be a named local: it then lives until the function returns and so spans the show
  // call, while an unnamed temporary would be gone before it.
  Pv3DeskSheetScope desk;
  Pv3TransactionSheet::show(ctx_, p->id, std::move(symbol));
}

void DeskPv3Actions::transactionLog() {
  Pv3DeskSheetScope desk(600);
  auto alive = alive_;
  // The log's callback can outlive this object, so it works on a copy of the whole action set; the
  // lambda is mutable because editTransaction is not const.
  auto self = *this;
  Pv3TransactionLogSheet::show(ctx_, [self, alive](const StockTransaction& t) mutable {
    if (alive.alive()) self.editTransaction(t);
  });
}

void DeskPv3Actions::editTransaction(const StockTransaction& transaction) {
  if (!mounted()) return;
  Pv3DeskSheetScope desk;
  // The portfolio id comes from the transaction itself, so the edit stays with its own portfolio
  // even if another one has been selected since.
  Pv3TransactionSheet::show(ctx_, transaction.portfolioId, transaction.symbol, transaction);
}

void DeskPv3Actions::recordDividend(const DividendEstimate& estimate) {
  const std::optional<Portfolio> p = portfolio();
  // Calling an empty std::function throws, so a page that passed no routine gets no action here.
  if (!p || !onRecordDividend_) return;
  onRecordDividend_(estimate, p->id);
}

// `done` gets false when the user declines, the page is gone at the answer, or the deletion fails.
void DeskPv3Actions::removeHolding(const Holding& holding, std::function<void(bool)> done) {
  // The transactions as they are when the question opens are the ones removed.
  const std::vector<StockTransaction> list =
      ctx_.container().read(symbolTransactionsProvider(holding.symbol));
  std::vector<std::string> ids;
  for (const StockTransaction& t : list) ids.push_back(t.id);
  const std::string symbol = holding.symbol;
  auto alive = alive_;
  auto ctx = ctx_;
  const MessageAnchor where = where_;
  // Lets the code below report a result without testing for an empty `done` each time.
  auto finish = [done](bool ok) {
    if (done) done(ok);
  };
  showDeskConfirm(
      ctx_.overlay(), "Remove", deskPv3RemoveMessage(symbol, ids.size()), "Remove " + symbol + "?",
      [ctx, ids, alive, where, finish](bool yes) mutable {
        // A yes that arrives after the page has gone deletes nothing.
        if (!yes || !alive.alive()) return finish(false);
        // Without transactions there is nothing to send to the repository, and the holding counts
        // as removed.
        if (ids.empty()) return finish(true);
        ctx.container()
            .read(portfolioV3RepositoryProvider)
            ->deleteTransactions(ids, [alive, where, finish](Outcome<void> r) {
              // From here `done` is called whether or not the page still lives; only the error
              // message depends on the token. A caller that touches widgets in `done` has to check
              // their lifetime itself.
              if (r.ok()) return finish(true);
              if (alive.alive()) {
                SnackBarExtension::showErrorSnackBar(where,
                                                     "Could not remove it. Please try again.");
              }
              finish(false);
            });
      },
      true);
}

void DeskPv3Actions::setAlert(const Holding& holding) {
  Pv3DeskSheetScope desk;
  auto alive = alive_;
  const MessageAnchor where = where_;
  const std::string symbol = holding.symbol;
  Pv3PriceAlertSheet::show(ctx_, holding, [alive, where, symbol] {
    if (alive.alive()) SnackBarExtension::showSuccessSnackBar(where, "Alert set for " + symbol);
  });
}

void DeskPv3Actions::refresh() {
  ProviderContainer& c = ctx_.container();
  c.invalidate(portfolioListProvider);
  // The value history is rebuilt from freshly loaded closes; the ones shown stay until then.
  c.notifier(portfolioClosesProvider).refresh();
  c.notifier(stockProvider).refresh([] {});
}

void DeskPv3Actions::sync() {
  const std::optional<Portfolio> p = portfolio();
  if (!p) return;
  Pv3DeskSheetScope desk;
  auto alive = alive_;
  const MessageAnchor where = where_;
  Pv3SyncSheet::show(ctx_, p->id, [alive, where](std::optional<int> added) {
    // No message for a missing count or for zero added transactions.
    if (!alive.alive() || !added || *added <= 0) return;
    SnackBarExtension::showSuccessSnackBar(where, deskPv3SyncMessage(*added));
  });
}

void DeskPv3Actions::share() {
  showPv3ShareSheet(ctx_);
}

void DeskPv3Actions::portfolioStyle() {
  ProviderContainer& c = ctx_.container();
  // The style at opening is kept for comparison, so choosing it again causes no navigation.
  // Another choice replaces the current route instead of stacking a second portfolio page on it.
  const PortfolioStyle current = c.read(portfolioStyleProvider);
  auto alive = alive_;
  showPortfolioStyleSheet(ctx_.overlay(), c, anchor_, [alive, current](PortfolioStyle chosen) {
    if (!alive.alive() || chosen == current) return;
    router().pushReplacement(portfolioPathFor(chosen));
  });
}

void DeskPv3Actions::calculationSettings() {
  Pv3DeskSheetScope desk;
  Pv3CalculationSettingsSheet::show(ctx_);
}

void DeskPv3Actions::importChooser() {
  const std::optional<Portfolio> p = portfolio();
  if (!p) return;
  Pv3DeskSheetScope desk;
  auto alive = alive_;
  auto self = *this;
  // Copied now, so a file import goes to the portfolio that was active when the chooser opened.
  const Portfolio chosenFor = *p;
  Pv3ImportChooserSheet::show(ctx_,
                              [self, alive, chosenFor](std::optional<ImportChoice> c) mutable {
                                if (!c || !alive.alive()) return;
                                if (*c == ImportChoice::meroShareAuto) {
                                  self.sync();
                                  return;
                                }
                                // The scope above ends when importChooser returns, and this
                                // callback can run later, so the second sheet needs a scope of its
                                // own.
                                Pv3DeskSheetScope files;
                                Pv3FileImportSheet::show(self.ctx_, chosenFor.id, chosenFor.name);
                              });
}

void DeskPv3Actions::selectPortfolio(const std::string& id) {
  ctx_.container().notifier(selectedPortfolioV3IdProvider).select(id);
}

void DeskPv3Actions::openStock(const std::string& symbol) {
  StockDetailRoute route;
  route.symbol = symbol;
  router().push(route.location());
}

void DeskPv3Actions::editPortfolio(std::optional<Portfolio> portfolio) {
  showDeskPortfolioEditor(ctx_, std::move(portfolio));
}

}  // namespace veltaro
