/*
 * Builds the display pieces of paper trading: the live depth panel, the settlement cards, the
 * setup prompt and the order book. The settlement cards and the setup prompt are plain functions
 * from data to widgets, with small shared helpers for colours, chips and frames. The depth panel
 * and the order book watch providers and redraw themselves. The order book keeps its pages in an
 * OrderBook tied to the scroll widget; a page arriving bumps its version, which rebuilds the
 * completed list, and scrolling near the end asks for the next page.
 */
#include "app/features/paper_trading/widgets/paper_trading_widgets.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/features/paper_trading/notifiers/paper_live_depth.h"
#include "app/features/paper_trading/notifiers/paper_order_book_paging.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/repository/paper_trading_repository.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);

// Groups digits the Indian way. The pending and completed order cards use westernMoney() instead,
// so the two formats are not interchangeable between cards.
std::string rsIndian(double v) {
  return "Rs. " + indianMoney(v);
}

// The one place that maps a side to its colour here; tiles, chips and card borders go through it
// and so agree.
Color sideColour(TransactionType type) {
  return type == TransactionType::buy ? kGreen : AppColors::loss();
}

Gtk::Widget* sideTile(TransactionType type) {
  const Color c = sideColour(type);
  return ui::box(
      ui::icon(type == TransactionType::buy ? "arrow-down-left" : "arrow-up-right", 18, c),
      BoxStyle{.color = c.withOpacityFactor(0.12), .radius = 10, .padding = Insets::all(8)});
}

// The tint is the opacity of the background. The order book cards pass 0.15 for a slightly
// stronger chip than the default.
Gtk::Widget* sideChip(TransactionType type, double tint = 0.12) {
  const Color c = sideColour(type);
  return ui::box(
      ui::text(type == TransactionType::buy ? "BUY" : "SELL", AppTextStyle::text10Bold().color(c)),
      BoxStyle{
          .color = c.withOpacityFactor(tint), .radius = 4, .padding = Insets::symmetric(6, 2)});
}

// Shows how long is left until settlement, in the gain colour with a check mark on the day itself
// and in the info colour with an hourglass otherwise.
Gtk::Widget* countdownBadge(const DateTime& settlementDate) {
  const std::string text = WorkingDayUtils::getSettlementCountdownText(settlementDate);
  // The day is recognised by the helper's wording, so a change or translation of "Today" there has
  // to be made here as well.
  const bool today = text == "Today";
  const Color c = today ? AppColors::gain() : AppColors::info();
  return ui::box(
      ui::row({ui::icon(today ? "circle-check" : "hourglass", 12, c), ui::gap(4),
               ui::text(text, AppTextStyle::text11SemiBold().color(c))}),
      BoxStyle{
          .color = c.withOpacityFactor(0.12), .radius = 6, .padding = Insets::symmetric(8, 3)});
}

// Label on the left, value pushed to the right edge, because the label takes all the spare width.
Gtk::Widget* spread(const std::string& label, Gtk::Widget* value) {
  return ui::row(
      {ui::expanded(ui::text(label, AppTextStyle::text12Regular().textSecondary())), value});
}

Gtk::Widget* framed(Gtk::Widget* child) {
  return ui::card(child, {.radius = 12,
                          .color = AppColors::card(),
                          .padding = Insets::all(12),
                          .border = Border{1, AppColors::border()}});
}

// One cell of the depth table: an order count in a narrow column, a quantity or price in a wide
// one.
Gtk::Widget* depthCell(const std::string& text, Color color, int flex, bool end) {
  // One line at most, so a long number cannot make its row taller than the others.
  Gtk::Widget* label =
      ui::text(text, AppTextStyle::text11Medium().color(color),
               {.maxLines = 1, .align = end ? ui::TextAlign::end : ui::TextAlign::start});
  // A flex of 1 gives a fixed width of 46, and any other value an equal share of what is left.
  // Header and rows must pass the same flex for a column, or their cells no longer line up.
  return flex == 1 ? ui::sized(label, 46, -1) : ui::expanded(label);
}

Gtk::Widget* depthHeader(const char* text, int flex, bool end) {
  return depthCell(text, AppColors::textTertiary(), flex, end);
}

// Row `i` of the table: buy level i on the left, sell level i on the right; a missing level
// leaves its cells empty.
Gtk::Widget* depthRow(std::span<const DepthOrder> buys, std::span<const DepthOrder> sells,
                      std::size_t i) {
  // Each side is checked by itself, as the two may differ in length. With 3 buy levels and 5 sell
  // levels, rows 3 and 4 have a null b and show empty cells on the left.
  const DepthOrder* b = i < buys.size() ? &buys[i] : nullptr;
  const DepthOrder* s = i < sells.size() ? &sells[i] : nullptr;
  const Color gain = kGreen;
  const Color loss = AppColors::loss();
  // The columns mirror each other, with the two prices meeting in the middle: count, quantity,
  // price, then price, quantity, count.
  return ui::column(
      {ui::row({depthCell(b ? std::to_string(b->orderCount) : "", gain, 1, false),
                depthCell(b ? std::to_string(b->quantity) : "", gain, 2, false),
                depthCell(b ? fixedDecimals(b->orderBookOrderPrice, 1) : "",
                          AppColors::textPrimary(), 2, true),
                ui::gap(12),
                depthCell(s ? fixedDecimals(s->orderBookOrderPrice, 1) : "", loss, 2, false),
                depthCell(s ? std::to_string(s->quantity) : "", loss, 2, true),
                depthCell(s ? std::to_string(s->orderCount) : "", loss, 1, true)}),
       ui::divider()},
      {.spacing = 6});
}

// Lays out the book as two headed halves, five rows of levels and a line of totals.
Gtk::Widget* depthTable(const MarketDepthState& depth) {
  // Both lists are kept in locals because depthRow() is handed spans, which own nothing; the cells
  // copy their text, so the lists are not needed after this function.
  const auto buys = depth.marketDepth.buyMarketDepthList();
  const auto sells = depth.marketDepth.sellMarketDepthList();
  auto chip = [](const char* text, Color color) {
    return ui::expanded(
        ui::box(ui::center(ui::text(text, AppTextStyle::text11SemiBold().color(color))),
                BoxStyle{.color = color.withOpacityFactor(0.1),
                         .radius = 6,
                         .padding = Insets::symmetric(8, 5)}));
  };
  // Places its two widgets at opposite ends, so the caller decides the order: the buy total has
  // the number on the outside left and the sell total has it on the outside right.
  auto total = [](Color color, Gtk::Widget* a, Gtk::Widget* b) {
    return ui::expanded(
        ui::box(ui::row({a, ui::spacer(), b}), BoxStyle{.color = color.withOpacityFactor(0.1),
                                                        .radius = 6,
                                                        .padding = Insets::symmetric(10, 6)}));
  };
  ui::Children rows = {
      ui::row({chip("Top 5 Buy", kGreen), ui::gap(12), chip("Top 5 Sell", AppColors::loss())}),
      ui::row({depthHeader("ORDER", 1, false), depthHeader("QTY", 2, false),
               depthHeader("PRICE", 2, true), ui::gap(12), depthHeader("PRICE", 2, false),
               depthHeader("QTY", 2, true), depthHeader("ORDER", 1, true)}),
      ui::divider()};
  // Five rows are built even for a short or empty book, so the table keeps its height and its
  // structure from one book to the next.
  for (std::size_t i = 0; i < 5; ++i) rows.push_back(depthRow(buys, sells, i));
  // These come from the totals of the depth state and are not sums of the rows above, so they need
  // not match the five levels shown.
  rows.push_back(ui::row(
      {total(kGreen,
             ui::text(std::to_string(depth.totalBuyQty), AppTextStyle::text12Bold().color(kGreen)),
             ui::text("Total Qty", AppTextStyle::text11Regular().textSecondary())),
       ui::gap(12),
       total(AppColors::loss(),
             ui::text("Total Qty", AppTextStyle::text11Regular().textSecondary()),
             ui::text(std::to_string(depth.totalSellQty),
                      AppTextStyle::text12Bold().color(AppColors::loss())))}));
  return ui::column(std::move(rows), {.spacing = 6});
}

// What the depth panel shows: a spinner until the first book, the book, or the failure.
struct PaperDepthView {
  // Starts as loading, so a view that nothing has filled in shows the spinner.
  enum Kind { loading, failed, book } kind = loading;
  // Filled for a book and left at its default in the other two kinds, where nothing reads it.
  MarketDepthState depth;
  // Compares the kind and the whole depth, so two failed views are equal and two books differ as
  // soon as one of their compared values does.
  bool operator==(const PaperDepthView&) const = default;
};

// The completed orders' pages, owned by the tab's widget: a new tab starts from the first page.
struct OrderBook {
  // The callbacks given to paging capture this, so the object must stay at one address: create it
  // in place behind a shared_ptr, and do not copy or move it.
  explicit OrderBook(ProviderContainer* container)
      : paging(
            [this, container](std::function<void(std::optional<std::string>)> done) {
              // Finds the portfolio whose orders are to be paged. Both a failed read and a user
              // without a portfolio are reported as nullopt, so paging cannot tell them apart from
              // this answer.
              awaitPaperPortfolio(
                  *container, lifetime.token(), [done](const PaperPortfolioState& s) {
                    const auto* value = s.value();
                    done(value != nullptr && *value ? std::optional<std::string>((*value)->id)
                                                    : std::nullopt);
                  });
            },
            [container](const std::string& id, std::optional<DocumentSnapshot> after,
                        std::function<void(Outcome<PaperTransactionsPage>)> done) {
              // The repository is looked up for each page and not stored, so a request goes to
              // whichever one the provider holds at that moment.
              container->read(paperTradingRepositoryProvider)
                  ->getPaperTransactionsPaginated(id, std::move(after), std::move(done));
            },
            [this] { version.set(version.value() + 1); }) {}

  // Declared before paging, as is version, so both exist before the callbacks are handed over and
  // are destroyed after paging is. Its token ties the wait for the portfolio to this object.
  Lifetime lifetime;
  // Raised by paging's change callback. The completed list watches this number, because the paging
  // state itself is a plain value that cannot be watched.
  ui::Observable<int> version{0};
  PaperOrderBookPaging paging;
};

Gtk::Widget* heading(const char* text) {
  return ui::text(text, AppTextStyle::text12Bold().textSecondary().letterSpacing(0.6));
}

// The faint border in the side's colour lets buys and sells be told apart at a glance, beyond the
// chip.
Gtk::Widget* orderCard(Gtk::Widget* content, Color side) {
  return ui::card(content, {.radius = 12,
                            .color = AppColors::card(),
                            .padding = Insets::all(12),
                            .border = Border{1, side.withOpacityFactor(0.3)}});
}

Gtk::Widget* emptyBox(const char* icon, const char* text) {
  return ui::card(ui::column({ui::icon(icon, 28, AppColors::textTertiary()),
                              ui::text(text, AppTextStyle::text13Regular().textSecondary())},
                             {.spacing = 8, .cross = ui::CrossAxis::center}),
                  {.radius = 12,
                   .color = AppColors::card(),
                   .padding = Insets::all(24),
                   .border = Border{1, AppColors::border()}});
}

// One labelled figure of a pending order, an equal share of the row.
Gtk::Widget* orderDetail(const std::string& label, const std::string& value) {
  return ui::expanded(ui::column({ui::text(label, AppTextStyle::text10Regular().textSecondary()),
                                  ui::text(value, AppTextStyle::text12SemiBold().textPrimary(),
                                           {.maxLines = 1, .ellipsis = true})},
                                 {.spacing = 2}));
}

// Shows an order that has not settled yet. Its total is the settlement's net amount, unlike the
// completed card, which multiplies units by price.
Gtk::Widget* pendingCard(const PendingSettlement& s) {
  Gtk::Widget* countdown =
      ui::box(ui::text(WorkingDayUtils::getSettlementCountdownText(s.settlementDate),
                       AppTextStyle::text11SemiBold().color(kAmberTone)),
              BoxStyle{.color = kAmberTone.withOpacityFactor(0.15),
                       .radius = 6,
                       .padding = Insets::symmetric(8, 3)});
  // The name is the same for all pending cards, so it identifies the kind of card and not a single
  // order.
  return ui::named(
      orderCard(ui::column({ui::row({sideChip(s.type, 0.15), ui::gap(8),
                                     ui::expanded(ui::text(
                                         s.symbol, AppTextStyle::text14SemiBold().textPrimary())),
                                     countdown}),
                            ui::row({orderDetail("Qty", fixedDecimals(s.units, 0)),
                                     orderDetail("Price", "Rs. " + fixedDecimals(s.price, 1)),
                                     orderDetail("Total", "Rs. " + westernMoney(s.netAmount))},
                                    {.spacing = 8})},
                           {.spacing = 10}),
                sideColour(s.type)),
      "paper-pending-order");
}

// The total is the gross trade value without fees: 10 units at 250.5 come to 2,505.
Gtk::Widget* completedCard(const StockTransaction& t) {
  return ui::named(
      orderCard(ui::row({sideChip(t.type, 0.15), ui::gap(10),
                         ui::expanded(ui::column(
                             {ui::text(t.symbol, AppTextStyle::text13SemiBold().textPrimary()),
                              ui::text(fixedDecimals(t.units, 0) + " units @ Rs. " +
                                           fixedDecimals(t.price, 1),
                                       AppTextStyle::text11Regular().textSecondary())},
                             {.spacing = 2})),
                         ui::column({ui::text("Rs. " + westernMoney(t.units * t.price),
                                              AppTextStyle::text13SemiBold().textPrimary()),
                                     ui::text(formatLocalDate(t.date, "%d/%m/%Y"),
                                              AppTextStyle::text11Regular().textTertiary())},
                                    {.spacing = 2, .cross = ui::CrossAxis::end})}),
                sideColour(t.type)),
      "paper-completed-order");
}

// Wraps, since the length of an error text is not known in advance.
Gtk::Widget* errorLine(const std::exception_ptr& error) {
  return ui::text("Error: " + paperErrorText(error),
                  AppTextStyle::text12Regular().color(AppColors::loss()), {.wrap = true});
}

}  // namespace

Gtk::Widget* tradeDepthPanel(ui::BuildContext& ctx, const std::string& symbol) {
  // The book is read again as the live row moves, for as long as the panel is shown.
  auto live = std::make_shared<PaperLiveDepth>(ctx.container(), symbol);
  // The closure uses symbol but holds live as well: that reference is what keeps the live reader
  // going, and it ends when the panel lets go of this function. Removing the seemingly idle
  // capture would stop the book from following the market.
  auto select = [symbol, live](ui::BuildContext& c) {
    const auto& state = c.watch(marketDepthProvider(symbol));
    // Neither an error nor a value leaves the default kind, loading, in place. That is the state
    // before the first book arrives.
    PaperDepthView view;
    // A failed read is said, never covered by an older book that no longer holds.
    if (state.hasError()) {
      view.kind = PaperDepthView::failed;
    } else if (const MarketDepthState* depth = state.value()) {
      // While the book is read again the one shown stays until the new one lands.
      view.kind = PaperDepthView::book;
      // Copied into the view, so the view stays valid and comparable after the provider has
      // replaced its state.
      view.depth = *depth;
    }
    return view;
  };
  // A new book changes the shown cells in place.
  Gtk::Widget* body = ui::patchRegion(ctx, select, [](const PaperDepthView& v) -> Gtk::Widget* {
    // Failure and loading return their own widget; a book leaves the switch and is drawn below.
    // With no default case, a compiler that checks enum switches can point out a newly added kind.
    switch (v.kind) {
      case PaperDepthView::failed:
        return ui::center(
            ui::text("Failed to load market depth", AppTextStyle::text12Regular().textTertiary()));
      case PaperDepthView::loading:
        return ui::center(ui::spinner(20, kGreen));
      case PaperDepthView::book:
        break;
    }
    return depthTable(v.depth);
  });
  return ui::column({ui::row({ui::text("Market Depth", AppTextStyle::text14Bold().textPrimary()),
                              ui::gap(10), ui::expanded(ui::divider())}),
                     body},
                    {.spacing = 10});
}

// The full account of one unsettled trade: what is owed or due, how the amount came about, the
// fees and the trade date.
Gtk::Widget* settlementDetailItem(const PendingSettlement& s) {
  // Decides the wording under the net amount: a buy is still to be paid and a sale still to be
  // received.
  const bool buy = s.type == TransactionType::buy;
  const AppTextStyle value = AppTextStyle::text12SemiBold().textPrimary();
  // The individual fees come first; the tax and the total are appended below, because the tax row
  // is not present for each trade.
  ui::Children fees = {ui::text("Fee Breakdown", AppTextStyle::text12Bold().color(kAmberTone)),
                       spread("Brokerage", ui::text(rsIndian(s.brokerage), value)),
                       spread("SEBON Fee", ui::text(rsIndian(s.sebonFee), value)),
                       spread("DP Charge", ui::text(rsIndian(s.dpCharge), value))};
  // Depends on the amount alone and not on the side, so a trade with zero tax simply has one row
  // fewer.
  if (s.capitalGainsTax > 0) {
    fees.push_back(spread(
        "CGT (7.5%)",
        ui::text(rsIndian(s.capitalGainsTax), AppTextStyle::text12SemiBold().color(kAmberTone))));
  }
  fees.push_back(ui::divider());
  // Taken from the settlement as stored and not added up from the rows above.
  fees.push_back(
      spread("Total Fees",
             ui::text(rsIndian(s.totalFees), AppTextStyle::text12Bold().color(AppColors::loss()))));
  // The transaction amount in the middle block is units times price, 5,000 for 10 units at 500,
  // while the figure at the top right is the stored net amount.
  return framed(ui::column(
      {ui::row(
           {sideTile(s.type), ui::gap(10),
            ui::expanded(
                ui::column({ui::row({ui::text(s.symbol, AppTextStyle::text15Bold().textPrimary()),
                                     ui::gap(6), sideChip(s.type)}),
                            ui::text(s.stockName, AppTextStyle::text11Regular().textSecondary(),
                                     {.maxLines = 1, .ellipsis = true})})),
            ui::column({ui::text(rsIndian(s.netAmount), AppTextStyle::text14Bold().textPrimary()),
                        ui::text(buy ? "To Pay" : "To Receive",
                                 AppTextStyle::text11Regular().textSecondary())},
                       {.cross = ui::CrossAxis::end})}),
       ui::box(
           ui::column({spread("Quantity", ui::text(fixedDecimals(s.units, 0) + " units", value)),
                       spread("Price", ui::text("Rs. " + fixedDecimals(s.price, 2), value)),
                       spread("Transaction Amount", ui::text(rsIndian(s.units * s.price), value))},
                      {.spacing = 4}),
           BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::all(10)}),
       ui::box(ui::column(std::move(fees), {.spacing = 4}),
               BoxStyle{.color = kAmberTone.withOpacityFactor(0.08),
                        .radius = 8,
                        .padding = Insets::all(10)}),
       ui::row({ui::icon("calendar", 12, AppColors::textTertiary()), ui::gap(6),
                ui::text("Traded on " + formatLocalDate(s.tradeDate, "%b %d, %Y"),
                         AppTextStyle::text11Regular().textTertiary())})},
      {.spacing = 10}));
}

// A short preview of the unsettled trades. The caller has to accept a null result, which means
// that there is nothing to show.
Gtk::Widget* pendingSettlementsCard(const std::vector<PendingSettlement>& settlements,
                                    std::function<void()> onSeeAll, bool isLoading) {
  // An empty list hides the card only when loading is over; during loading the card stays, so that
  // the spinner has a place.
  if (settlements.empty() && !isLoading) return nullptr;
  // While loading, the count in the subtitle is given as 0 whatever the list holds, since the body
  // shows a spinner and no rows.
  ui::Children header = {
      ui::box(ui::icon("hourglass", 18, kAmberTone),
              BoxStyle{.color = kAmberTone.withOpacityFactor(0.12),
                       .radius = 10,
                       .padding = Insets::all(8)}),
      ui::gap(10),
      ui::expanded(
          ui::column({ui::text("Pending Settlements", AppTextStyle::text14Bold().textPrimary()),
                      ui::text(ordersAwaitingText(isLoading ? 0 : settlements.size()),
                               AppTextStyle::text11Regular().textSecondary())}))};
  // An empty function means that there is no further page to open, so the link is left out.
  if (onSeeAll) {
    header.push_back(ui::tap(ui::text("See All", AppTextStyle::text12SemiBold().color(kGreen)),
                             onSeeAll, {.name = "pending-see-all"}));
  }
  ui::Children parts = {ui::row(std::move(header))};
  // Loading takes precedence over the list: settlements passed along with isLoading are not drawn.
  if (isLoading) {
    parts.push_back(ui::center(ui::spinner(18, kGreen)));
  } else {
    parts.push_back(ui::divider());
    // At most three rows. Five settlements show the first three, in the order given, and "+2 more"
    // below.
    const std::size_t shown = std::min<std::size_t>(settlements.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) {
      const PendingSettlement& s = settlements[i];
      parts.push_back(ui::row(
          {sideTile(s.type), ui::gap(10),
           ui::expanded(ui::column(
               {ui::row({ui::text(s.symbol, AppTextStyle::text13Bold().textPrimary()), ui::gap(6),
                         sideChip(s.type)}),
                ui::text(fixedDecimals(s.units, 0) + " units @ Rs. " + fixedDecimals(s.price, 2),
                         AppTextStyle::text11Regular().textSecondary())})),
           ui::column(
               {countdownBadge(s.settlementDate),
                ui::text(rsIndian(s.netAmount), AppTextStyle::text11SemiBold().textPrimary())},
               {.spacing = 2, .cross = ui::CrossAxis::end})}));
    }
    // This test also protects the subtraction: the sizes are unsigned, so taking 3 from 2 would
    // wrap round to a huge number.
    if (settlements.size() > 3) {
      parts.push_back(ui::text("+" + std::to_string(settlements.size() - 3) + " more",
                               AppTextStyle::text11Medium().textSecondary(),
                               {.align = ui::TextAlign::center}));
    }
  }
  return framed(ui::column(std::move(parts), {.spacing = 8}));
}

// The prompt shown in place of the trading pages until capital is set. Icon, accent and text come
// from the caller, and the accent colours both the icon disc and the button.
Gtk::Widget* paperSetupState(const char* icon, Color accent, const std::string& line,
                             std::function<void()> onSetCapital) {
  // The amount in the last line is written with Indian grouping: 10,00,000 is one million. It is
  // fixed text, not a value read from the rules.
  return ui::center(ui::padding(
      ui::column(
          {ui::center(
               ui::box(ui::icon(icon, 48, accent), BoxStyle{.color = accent.withOpacityFactor(0.1),
                                                            .radius = 60,
                                                            .padding = Insets::all(24)})),
           ui::gap(24),
           ui::text("Start Paper Trading", AppTextStyle::text22Bold().textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(10),
           ui::text(line, AppTextStyle::text14Regular().textSecondary(),
                    {.align = ui::TextAlign::center, .wrap = true}),
           ui::gap(28),
           ui::tap(
               ui::box(
                   ui::center(ui::text("Set Virtual Capital",
                                       AppTextStyle::text16SemiBold().color(Color::hex(0xFFFFFF)))),
                   BoxStyle{.color = accent, .radius = 12, .padding = Insets::symmetric(16, 14)}),
               std::move(onSetCapital), {.name = "set-virtual-capital"}),
           ui::gap(12),
           ui::text("You can set up to Rs. 10,00,000", AppTextStyle::text12Regular().textTertiary(),
                    {.align = ui::TextAlign::center})}),
      Insets::all(32)));
}

// Pending orders come from a provider and completed ones from the paged book, so the two sections
// load, fail and refresh independently inside one scroll view. The pending data holder is shared
// with the caller and outlives a single rebuild of the section.
Gtk::Widget* paperOrderBook(
    ui::BuildContext& ctx,
    std::shared_ptr<ShownData<std::vector<PendingSettlement>>> shownPending) {
  ProviderContainer* container = &ctx.container();
  // A new book for each call, shared by the completed list, the scroller and the refresh handler.
  auto book = std::make_shared<OrderBook>(container);
  Gtk::Widget* pending = ui::consumer(ctx, [shownPending](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(pendingSettlementsProvider);
    const auto* list = shownPending->of(state);
    // Checked before the list, so a failure is shown even when shownPending still has data to
    // offer.
    if (state.hasError()) return errorLine(state.error());
    // Null means that nothing has been read yet, which is different from the empty list handled
    // next.
    if (list == nullptr) return ui::center(ui::spinner(24, kGreen));
    if (list->empty()) return emptyBox("clock", "No pending orders");
    ui::Children cards;
    for (const PendingSettlement& s : *list) cards.push_back(pendingCard(s));
    return ui::column(std::move(cards), {.spacing = 8});
  });
  Gtk::Widget* completed = ui::consumer(ctx, [book](ui::BuildContext& c) -> Gtk::Widget* {
    // The watch is what causes a rebuild; state() below merely reads the current value, so without
    // this line new pages would not appear.
    c.watch(book->version);
    const PaperOrderBookPaging::State& s = book->paging.state();
    if (!s.firstPageLoaded) return ui::center(ui::spinner(24, kGreen));
    ui::Children cards;
    // Has to precede the empty check, or a first page that failed would be announced as having no
    // orders.
    if (s.orders.empty() && s.error) return errorLine(s.error);
    if (s.orders.empty()) return emptyBox("receipt", "No completed orders yet");
    for (const StockTransaction& t : s.orders) cards.push_back(completedCard(t));
    // While a further page is on its way, the cards already loaded stay and the spinner goes below
    // them.
    if (s.loadingMore) cards.push_back(ui::center(ui::spinner(24, kGreen, 2)));
    // A failure after the first page does not discard what is shown: the message is added under
    // the loaded orders.
    if (s.error) cards.push_back(errorLine(s.error));
    return ui::column(std::move(cards), {.spacing = 8});
  });
  Gtk::Widget* scroller = ui::scroll(
      ui::padding(ui::column({heading("PENDING ORDERS"), ui::gap(10), pending, ui::gap(20),
                              heading("COMPLETED ORDERS"), ui::gap(10), completed, ui::gap(24)}),
                  Insets::all(16)));
  ui::named(scroller, "paper-order-book-list");
  // Near the end of the list: the next page.
  if (auto* window = dynamic_cast<Gtk::ScrolledWindow*>(scroller)) {
    Gtk::Adjustment* adjustment = window->get_vadjustment().get();
    // The scroll handler does not keep the book alive; once the widgets have released it, lock()
    // fails and the handler does nothing.
    std::weak_ptr<OrderBook> weak = book;
    // track_obj ties the connection to the scroller, so the handler is disconnected when that
    // widget is destroyed and cannot run on a dead adjustment.
    adjustment->signal_value_changed().connect(sigc::track_obj(
        [adjustment, weak] {
          auto b = weak.lock();
          if (!b) return;
          const auto& s = b->paging.state();
          // A single scroll gesture fires this signal many times. Without the check each of them
          // near the end would ask for a page again, even with one under way or none left.
          if (s.loadingMore || !s.hasMore) return;
          // The second argument is the furthest position that can be reached: a content height of
          // 2,000 in a window of 600 gives 1,400.
          if (PaperOrderBookPaging::nearTheEnd(
                  adjustment->get_value(), adjustment->get_upper() - adjustment->get_page_size())) {
            b->paging.loadMore();
          }
        },
        *scroller));
  }
  // Hangs a reference to the book on the scroller itself, so the pages live as long as the widget.
  // GObject calls the deleter when the widget is finalised or the key is set again, which releases
  // that reference.
  g_object_set_data_full(G_OBJECT(scroller->gobj()), "vx-paper-order-book",
                         new std::shared_ptr<OrderBook>(book),
                         [](gpointer d) { delete static_cast<std::shared_ptr<OrderBook>*>(d); });
  // Started here once; later pages come from the scroll handler and a fresh start from the refresh
  // gesture.
  book->paging.loadFirst();
  return ui::named(ui::refreshable(scroller,
                                   [container, book](std::function<void()> done) {
                                     ui::Haptics::mediumImpact();
                                     // Makes the provider read the pending orders again. Nothing
                                     // waits for that read, as its section follows the provider by
                                     // itself.
                                     container->invalidate(pendingSettlementsProvider);
                                     // The gesture counts as finished when the paging refresh
                                     // reports back. done has to be called there, or the refresh
                                     // indicator would not be told to stop.
                                     book->paging.refresh([done] {
                                       ui::Haptics::lightImpact();
                                       done();
                                     });
                                   }),
                   "paper-order-book");
}

}  // namespace veltaro
