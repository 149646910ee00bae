/*
 * Shows the transactions of one symbol, with a detail sheet on tap and a confirmed delete on
 * swipe. The page watches the symbol's transactions provider, and both refresh and the pull
 * invalidate that provider so that the watch brings in the new list. Small helpers turn a
 * transaction type into its icon, colours and labels, and the rows and the sheet share the rule
 * that bonuses show no price and only buys and sells show a total. Handlers keep their own copy of
 * the transaction, because the list it came from can be replaced while a sheet or dialog is open.
 */
#include "app/features/portfolio/pages/transaction_history_page.h"

#include <gtkmm/gesturedrag.h>
#include <gtkmm/overlay.h>

#include <cmath>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/utils/add_transaction_form.h"
#include "app/features/portfolio/utils/portfolio_home_card_view.h"
#include "app/features/portfolio/widgets/add_transaction_sheet.h"
#include "app/features/portfolio/widgets/swipe_to_delete.h"

namespace veltaro {

namespace {

constexpr Color kGrey = Color::hex(0x9CA3AF);

std::string money(double value) {
  return "Rs " + classicMoney(value);
}

// There is no default, so a compiler can warn when a new type is not handled; the return after the
// switch covers a value outside the listed ones.
const char* typeIcon(TransactionType type) {
  switch (type) {
    case TransactionType::buy:
      return "circle-plus";
    case TransactionType::sell:
      return "circle-minus";
    case TransactionType::dividend:
      return "banknote";
    case TransactionType::bonus:
      return "gift";
  }
  return "circle";
}

// Gives each of the four types its own colour, so that they can be told apart in a mixed list.
Color listColour(TransactionType type) {
  switch (type) {
    case TransactionType::buy:
      return Color::hex(0x388E3C);
    case TransactionType::sell:
      return Color::hex(0xD32F2F);
    case TransactionType::dividend:
      return Color::hex(0x1976D2);
    case TransactionType::bonus:
      return Color::hex(0x7B1FA2);
  }
  return kBrandGreen;
}

// The sheet shows one transaction at a time and separates only buys and sells; a dividend and a
// bonus share the brand colour here, though they differ in the list.
Color detailColour(TransactionType type) {
  switch (type) {
    case TransactionType::buy:
      return AppColors::gain();
    case TransactionType::sell:
      return AppColors::loss();
    default:
      return kBrandGreen;
  }
}

// Decides where a total of units times price is shown as a line of its own. Dividends and bonuses
// get no such line.
bool isTrade(TransactionType type) {
  return type == TransactionType::buy || type == TransactionType::sell;
}

// The list appends the number straight to the label, so its form ends in a colon and a space. The
// sheet puts label and value at opposite ends of a row and needs neither.
std::string unitsLabel(TransactionType type, bool detail) {
  switch (type) {
    case TransactionType::dividend:
      return detail ? "Amount" : "Amount: ";
    case TransactionType::bonus:
      return detail ? "Bonus Units" : "Bonus Units: ";
    default:
      return detail ? "Number of Units" : "Units: ";
  }
}

// The left part takes all the spare width, which pushes the right part to the edge.
Gtk::Widget* spread(Gtk::Widget* left, Gtk::Widget* right) {
  return ui::row({ui::expanded(left), right});
}

}  // namespace

// Builds the question for the delete dialog, with a middle line that depends on the type: an
// amount for a dividend, units alone for a bonus, units and price for a trade.
std::string transactionDeleteMessage(const StockTransaction& t) {
  std::string detail;
  if (t.type == TransactionType::dividend) {
    // Units times price: 100 units at 5 are written as the money text of 500.
    detail = money(t.units * t.price);
  } else if (t.type == TransactionType::bonus) {
    // The whole part is taken before printing, because to_string on a double would add six
    // decimals: 10.0 would read 10.000000 instead of 10.
    detail = std::to_string(static_cast<long long>(std::trunc(t.units))) + " bonus units";
  } else {
    detail = std::to_string(static_cast<long long>(std::trunc(t.units))) + " units @ Rs " +
             classicMoney(t.price);
  }
  // Blank lines keep the question, the detail and the warning apart in the dialog.
  return "Delete " + transactionTypeLabel(t.type) + " transaction from " +
         transactionDateText(t.date) + "?\n\n" + detail +
         "\n\nYour portfolio will be recalculated. This action cannot be undone.";
}

Gtk::Widget* transactionListItem(const StockTransaction& t, std::function<void()> onTap) {
  const Color c = listColour(t.type);
  const AppTextStyle grey = AppTextStyle::text12Regular().color(kGrey);
  const AppTextStyle value = AppTextStyle::text12SemiBold().textPrimary();
  ui::Children first = {
      ui::text(transactionTypeLabel(t.type), AppTextStyle::text14Bold().color(kBrandGreen))};
  // The source is optional and is read only after this test. A badge appears on buys alone, even
  // if another type carries a source.
  if (t.type == TransactionType::buy && t.source) {
    first.push_back(ui::gap(6));
    first.push_back(ui::box(ui::text(transactionSourceBadge(*t.source),
                                     AppTextStyle::text10Medium().color(AppColors::info())),
                            BoxStyle{.color = AppColors::info().withOpacityFactor(0.12),
                                     .radius = 4,
                                     .padding = Insets::symmetric(6, 2)}));
  }
  // Takes up the free width, so the date sits at the right edge with or without a badge.
  first.push_back(ui::spacer());
  first.push_back(
      ui::text(transactionDateText(t.date), AppTextStyle::text11Regular().color(kGrey)));
  ui::Children lines = {ui::row(std::move(first)), ui::gap(4)};
  Gtk::Widget* unitsText = ui::text(unitsLabel(t.type, false) + shortestDecimal(t.units), grey);
  // A bonus has no price to show, so its units stand alone; the other types share the line with
  // the price.
  lines.push_back(t.type == TransactionType::bonus
                      ? unitsText
                      : spread(unitsText, ui::text(money(t.price), value)));
  // A buy of 10 units at 250 shows the money text of 2500 here, while a dividend goes straight on
  // to the commission.
  if (isTrade(t.type)) {
    lines.push_back(
        spread(ui::text("Total Value:", grey), ui::text(money(t.units * t.price), value)));
  }
  // A commission of zero gets no line, and the sheet follows the same rule.
  if (t.commission > 0) {
    lines.push_back(spread(ui::text("Commission:", grey), ui::text(money(t.commission), value)));
  }
  // Limited to two lines to keep the rows short; the sheet sets no such limit on the note.
  if (!t.reason.empty()) {
    lines.push_back(ui::gap(2));
    lines.push_back(ui::text(t.reason, AppTextStyle::text12Regular().color(kGrey),
                             {.maxLines = 2, .wrap = true}));
  }
  Gtk::Widget* content = ui::row(
      {ui::box(
           ui::icon(typeIcon(t.type), 20, c),
           BoxStyle{.color = c.withOpacityFactor(0.1), .radius = 20, .padding = Insets::all(9)}),
       ui::gap(12), ui::expanded(ui::column(std::move(lines), {.spacing = 3})), ui::gap(8),
       ui::icon("chevron-right", 18, AppColors::textTertiary())});
  // The id in the name keeps rows apart when two transactions have the same type, date and amount.
  return ui::tap(content, std::move(onTap), {.name = "transaction-" + t.id});
}

void TransactionDetailPage::showAsBottomSheet(ui::BuildContext& ctx, const StockTransaction& t) {
  // Copied because the builder and the Edit button use the context after this function has
  // returned, when the caller's reference may be gone. The transaction is captured by value for
  // the same reason.
  ui::BuildContext context = ctx;
  ui::SheetOptions options;
  options.scrollControlled = true;
  // Caps the sheet at 85 percent of the height, which matters when a long note makes it grow.
  options.maxHeightFactor = 0.85;
  options.color = AppColors::surface();
  options.radius = Corners::top(20);
  ctx.overlay().showSheet(
      [context, t](ui::ModalRef ref) mutable -> Gtk::Widget* {
        const Color c = detailColour(t.type);
        const std::string word = transactionTypeLabel(t.type);
        Gtk::Widget* top = ui::row({ui::tap(ui::icon("pencil", 20, kBrandGreen),
                                            [ref, context, t]() mutable {
                                              // This sheet closes before the edit sheet opens, so
                                              // the two do not lie on top of each other. The edit
                                              // sheet is given the transaction itself together
                                              // with the portfolio it belongs to, whatever
                                              // portfolio is selected now.
                                              ref.close();
                                              AddTransactionBottomSheet::showAsBottomSheet(
                                                  context, t.portfolioId, t);
                                            },
                                            {.tooltip = "Edit", .name = "edit-transaction"}),
                                    ui::spacer(),
                                    ui::tap(ui::icon("x", 20, AppColors::textSecondary()),
                                            [ref]() mutable { ref.close(); },
                                            {.tooltip = "Close", .name = "close-detail"})});
        Gtk::Widget* header = ui::box(
            ui::column(
                {ui::box(ui::icon(typeIcon(t.type), 28, c),
                         BoxStyle{.color = c.withOpacityFactor(0.2),
                                  .radius = 30,
                                  .padding = Insets::all(14)}),
                 ui::gap(10), ui::text(word, AppTextStyle::text18Bold().color(c)), ui::gap(2),
                 ui::text(t.symbol, AppTextStyle::text15SemiBold().textPrimary()), ui::gap(2),
                 ui::text(transactionDateText(t.date, true),
                          AppTextStyle::text12Regular().textSecondary())},
                {.cross = ui::CrossAxis::center}),
            BoxStyle{.color = c.withOpacityFactor(0.1), .radius = 16, .padding = Insets::all(18)});
        // Makes one label and value row with its divider below, so every row added through it
        // looks the same and the last one ends in a divider as well.
        auto line = [](const std::string& label, Gtk::Widget* value) {
          return ui::column(
              {ui::padding(
                   spread(ui::text(label, AppTextStyle::text13Regular().textSecondary()), value),
                   Insets::symmetric(0, 11)),
               ui::divider()});
        };
        const AppTextStyle plain = AppTextStyle::text13SemiBold().textPrimary();
        ui::Children rows = {
            line("Transaction Type", ui::text(word, AppTextStyle::text13Bold().color(c))),
            line("Symbol", ui::text(t.symbol, plain)),
            line(unitsLabel(t.type, true), ui::text(shortestDecimal(t.units), plain))};
        // The price of a dividend is an amount per share and is labelled so; a bonus skips the
        // row.
        if (t.type != TransactionType::bonus) {
          rows.push_back(line(t.type == TransactionType::dividend ? "Per Share" : "Price per Unit",
                              ui::text(money(t.price), plain)));
        }
        if (isTrade(t.type)) {
          rows.push_back(line("Total Value", ui::text(money(t.units * t.price),
                                                      AppTextStyle::text13Bold().textPrimary())));
        }
        rows.push_back(
            line("Transaction Date", ui::text(transactionDateText(t.date, true), plain)));
        if (t.commission > 0) {
          rows.push_back(line("Commission Fee", ui::text(money(t.commission), plain)));
        }
        // The heading is added together with the note, so an empty note leaves no heading without
        // text.
        if (!t.reason.empty()) {
          rows.push_back(ui::gap(16));
          rows.push_back(ui::text("Trade Note", AppTextStyle::text14SemiBold().textPrimary()));
          rows.push_back(ui::gap(8));
          rows.push_back(ui::box(
              ui::text(t.reason, AppTextStyle::text13Regular().textPrimary(), {.wrap = true}),
              BoxStyle{.color = AppColors::card(), .radius = 10, .padding = Insets::all(12)}));
        }
        return ui::padding(
            ui::column({top, ui::gap(12), header, ui::gap(12), ui::column(std::move(rows))}),
            Insets::only(0, 20, 24, 20));
      },
      options);
}

// Asks, deletes through the notifier of the transaction's symbol and reports the result. putBack
// returns the swiped card and may be empty, so it is tested before each call.
void TransactionHistoryPage::confirmDelete(ui::BuildContext& ctx, const StockTransaction& t,
                                           std::function<void()> putBack) {
  Gtk::Widget* anchor = host();
  // Without a host there is nothing to show the dialog on, and nothing is deleted.
  if (anchor == nullptr) return;
  ProviderContainer* container = &ctx.container();
  auto alive = lifetime();
  AppDialogs::showDeleteConfirmation(
      anchor, transactionDeleteMessage(t), "Delete Transaction?",
      [this, container, alive, t, putBack](bool yes) {
        // Refusing leaves the transaction as it is, so the card goes back to its place.
        if (!yes) {
          if (putBack) putBack();
          return;
        }
        ui::Haptics::mediumImpact();
        container->notifier(transactionsProvider(t.symbol))
            .deleteTransaction(t, [this, alive, putBack](Outcome<void> result) {
              // By now the delete has been answered; if the page has closed, only the message and
              // the card's return are dropped, because both belong to the page.
              if (!alive.alive()) return;
              if (result.ok()) {
                SnackBarExtension::showSuccessSnackBar(MessageAnchor(host()),
                                                       "Transaction deleted");
              } else {
                // The transaction is still there after a failure, so its card returns before the
                // error is shown.
                if (putBack) putBack();
                SnackBarExtension::showErrorSnackBar(
                    MessageAnchor(host()), "Failed to delete: " + describeError(result.error()));
              }
            });
      });
}

// Invalidates only this symbol's transactions, and the watch in buildPhone redraws when the state
// changes. True means that the reload was requested, not finished; false means that the page has
// not been built yet.
bool TransactionHistoryPage::refresh() {
  if (container_ == nullptr) return false;
  container_->invalidate(transactionsProvider(symbol_));
  return true;
}

Gtk::Widget* TransactionHistoryPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Only the body sits in the consumer. The title depends on the symbol alone, so it stays outside
  // and is not rebuilt when the list changes.
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<TransactionList>& state = c.watch(transactionsProvider(symbol_));
    // The order of the tests matters: an error is shown first, a missing list then means loading,
    // and only a list that has arrived can be called empty. Each of these cases returns early, so
    // the pull to refresh exists only when there are rows.
    if (const ApiError* error = state.errorValue()) return errorStateWidget(error->message);
    const TransactionList* list = state.data();
    if (list == nullptr) {
      return ui::center(ui::column(
          {ui::spinner(28, kBrandGreen), ui::gap(12),
           ui::text("Loading transactions...", AppTextStyle::text13Regular().textSecondary())},
          {.cross = ui::CrossAxis::center}));
    }
    if (list->empty()) {
      return ui::center(ui::padding(
          ui::column(
              {ui::icon("receipt", 64, AppColors::textTertiary()), ui::gap(16),
               ui::text("No Transactions Found", AppTextStyle::text18SemiBold().textPrimary()),
               ui::gap(8),
               ui::text("You haven't made any transactions for " + symbol_ + " yet.",
                        AppTextStyle::text13Regular().textSecondary(),
                        {.align = ui::TextAlign::center, .wrap = true}),
               ui::gap(20),
               ui::box(ui::row({ui::icon("info", 16, kBrandGreen), ui::gap(8),
                                ui::text("Add your first transaction to get started",
                                         AppTextStyle::text12Medium().color(kBrandGreen))}),
                       BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                                .radius = 10,
                                .padding = Insets::symmetric(14, 10)})},
              {.cross = ui::CrossAxis::center}),
          Insets::all(32)));
    }
    ui::Children rows;
    for (const StockTransaction& t : *list) {
      // False for the first row only, so lines fall between rows: three transactions give three
      // cards and two lines.
      if (!rows.empty()) {
        // A thin line between two rows.
        rows.push_back(ui::padding(ui::divider(), Insets::symmetric(0, 5)));
      }
      // Each row's handlers get their own copies of the context and the transaction, since they
      // run long after this loop and its references have ended.
      ui::BuildContext rowCtx = c;
      Gtk::Widget* item = transactionListItem(
          t, [rowCtx, t]() mutable { TransactionDetailPage::showAsBottomSheet(rowCtx, t); });
      Gtk::Widget* card = ui::card(item, {.radius = 12,
                                          .color = AppColors::card(),
                                          .padding = Insets::all(14),
                                          .border = Border{1, AppColors::border()}});
      // Named by transaction id and not by position, so a row keeps its name when another one
      // above it is deleted.
      rows.push_back(
          ui::named(swipeToDelete(card,
                                  [this, rowCtx, t](std::function<void()> putBack) mutable {
                                    confirmDelete(rowCtx, t, putBack);
                                  }),
                    "row-" + t.id));
    }
    Gtk::Widget* scroller = ui::scroll(ui::padding(ui::column(std::move(rows)), Insets::all(16)));
    return ui::refreshable(scroller, pull_, [this](std::function<void()> done) {
      // Ends the pull at once when there is nothing to reload.
      if (container_ == nullptr) return done();
      container_->invalidate(transactionsProvider(symbol_));
      // The wait is set up after the invalidation, so that it is for the new load and not for the
      // state already shown; done then ends the pull.
      ui::whenSettled(*container_, transactionsProvider(symbol_), std::move(done));
    });
  });
  return ui::column({customAppBar({.title = symbol_ + " Transactions"}), ui::expanded(body)});
}

}  // namespace veltaro
