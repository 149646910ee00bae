/*
 * Builds the order ticket around one shared Ticket that holds the selection, the typed text and
 * the fees and error derived from them. Two counters drive redraws: selection rebuilds the body,
 * while figures refreshes the summary, the sellable row and the submit button without replacing
 * the quantity field being typed in. A tap or keystroke changes the Ticket, then recalculate()
 * derives fees and error from inputs() and bumps figures. Widget closures hold the Ticket weakly;
 * the sheet's close callback owns it and hands the caller the order or none. show() must set the
 * container before the first recalculation.
 */
#include "app/features/paper_trading/widgets/paper_trade_bottom_sheet.h"

#include <any>
#include <cctype>
#include <memory>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);

// Cairo takes channels from 0 to 1 while Color keeps them from 0 to 255, hence the division; alpha
// is passed on as it is. kGreen, 0x009E72, has the channels 0, 158 and 114 and so becomes about 0,
// 0.62 and 0.447.
void fillWith(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

std::string rs(double amount) {
  return "Rs. " + indianMoney(amount);
}

// What the ticket holds while it is open.
struct Ticket {
  // Fixed from show() onwards: the trade type, balance and list of holdings do not change while
  // the ticket is open, so widgets that depend on these alone need not watch anything.
  PaperTradeBottomSheet::Options given;
  // A buy uses stock and a sale uses holding; hasSelection() looks at the one that belongs to the
  // trade type. Both are copies, so they outlive the list row they were picked from.
  std::optional<StockModel> stock;
  std::optional<PortfolioItem> holding;
  std::shared_ptr<TextController> search = std::make_shared<TextController>();
  // The controller belongs to the ticket and not to the field, so the typed quantity survives the
  // body being rebuilt when the selection changes.
  std::shared_ptr<TextController> quantity = std::make_shared<TextController>();
  ui::Observable<std::string> query;
  ui::Observable<int> selection;  // bumped when the selected stock or holding changes
  ui::Observable<int> figures;    // bumped when the quantity, fees, error or sellable change
  std::optional<std::string> error;
  // Empty when ticketCommission() gives no breakdown; the summary then shows a plain total in
  // place of the fee rows.
  std::optional<CommissionBreakdown> fees;
  // The sellable units as read, with the symbol they were read for: they count only while that
  // holding is the selected one.
  std::optional<std::pair<std::string, double>> sellable;
  // Set once by submit() and not cleared again, because the sheet closes right after it.
  bool submitting = false;
  ui::ModalRef ref;
  // Not owned. inputs() dereferences it without a check, so it has to be set before anything calls
  // recalculate().
  ProviderContainer* container = nullptr;
  Lifetime lifetime;  // ends with the sheet; drops a read that finishes later

  bool isBuy() const { return given.tradeType == paper::TradeType::buy; }
  Color tone() const { return isBuy() ? kGreen : AppColors::loss(); }
  bool hasSelection() const { return isBuy() ? stock.has_value() : holding.has_value(); }

  // Gathers what the rule functions need into one value. Its stock and holding pointers point into
  // this ticket, and stocks points into the list held by the provider, so use the result at once
  // and do not keep it across a change of selection or a reload of the list.
  OrderTicketInputs inputs() const {
    OrderTicketInputs in;
    in.type = given.tradeType;
    in.stock = stock ? &*stock : nullptr;
    in.holding = holding ? &*holding : nullptr;
    // This is a read and not a watch, so calling inputs() subscribes nobody to the stock list.
    // Without a successful, non-null list, stocks keeps its default.
    const auto& list = container->read(stockProvider);
    if (list.isSuccess() && list.data() != nullptr && *list.data()) in.stocks = list.data()->get();
    in.quantityText = quantity->text();
    in.availableBalance = given.availableBalance;
    // The symbol check drops units that were read for another holding. If 60 units were read for A
    // and the user has since picked B, the 60 are not applied to B.
    if (sellable && holding && sellable->first == holding->symbol)
      in.sellableUnits = sellable->second;
    return in;
  }
  // The count itself means nothing; raising it gives the observable a new value, so the widgets
  // watching it are rebuilt even where the texts come out the same.
  void bump(ui::Observable<int>& o) { o.set(o.value() + 1); }
  // Call this after any change to the quantity or the selection, as fees and error are stored and
  // not derived on display.
  void recalculate() {
    const OrderTicketInputs in = inputs();
    fees = ticketCommission(in);
    // Validation takes the fees as an argument, so they have to be worked out first, and from the
    // same inputs.
    error = ticketValidation(in, fees);
    bump(figures);
  }
  void loadSellable() {
    if (!holding) return;
    // Copied, because the user may clear or change the holding before the read finishes; the
    // answer is stored under the symbol it was asked for.
    const std::string symbol = holding->symbol;
    Ticket* self = this;
    // The callback keeps a plain pointer to the ticket. The lifetime token is what makes this
    // valid: once the lifetime has ended, a late answer is dropped and does not touch self.
    awaitLoaded(*container, sellableUnitsProvider(symbol), lifetime.token(),
                std::function<void(const AsyncValue<double>&)>(
                    [self, symbol](const AsyncValue<double>& units) {
                      if (!units.hasData()) return;  // a failed read leaves them unset
                      self->sellable = std::make_pair(symbol, *units.value());
                      // Redraws the sellable row and the summary but does not run the validation;
                      // the next edit or submit() does that with the new units.
                      self->bump(self->figures);
                    }));
  }
};

// The bold form is for totals and ignores valueColor: its value is shown in the primary text
// colour. A coloured figure has to be a plain row.
Gtk::Widget* summaryRow(const std::string& label, const std::string& value, bool isBold = false,
                        std::optional<Color> valueColor = std::nullopt) {
  const AppTextStyle labelStyle = isBold ? AppTextStyle::text14SemiBold().textSecondary()
                                         : AppTextStyle::text12Regular().textSecondary();
  const AppTextStyle valueStyle =
      isBold ? AppTextStyle::text15Bold().textPrimary()
             : AppTextStyle::text12SemiBold().color(valueColor.value_or(AppColors::textPrimary()));
  return ui::row({ui::expanded(ui::text(label, labelStyle)), ui::text(value, valueStyle)});
}

// Units are shown without decimals and the cost with two: 10 units at 512.5 read "10 units @ Rs.
// 512.50".
Gtk::Widget* holdingLine(const PortfolioItem& h) {
  return ui::text(fixedDecimals(h.currentUnits, 0) + " units @ Rs. " + fixedDecimals(h.wacc, 2),
                  AppTextStyle::text11Regular().textSecondary());
}

// Puts a divider between rows, with none before the first or after the last: three rows become
// five children. The height is capped at 200, beyond which the box scrolls by itself inside the
// sheet.
Gtk::Widget* listBox(ui::Children rows) {
  ui::Children separated;
  for (auto* r : rows) {
    if (!separated.empty()) separated.push_back(ui::divider());
    separated.push_back(r);
  }
  return ui::box(
      ui::scroll(ui::column(std::move(separated)), {.maxHeight = 200}),
      BoxStyle{.color = AppColors::card(), .radius = 10, .border = Border{1, AppColors::border()}});
}

// Both selection cards use this button under the same widget name. That stays unambiguous because
// the body shows one card at a time.
Gtk::Widget* clearButton(std::function<void()> onTap) {
  return ui::tap(ui::icon("x", 18, AppColors::textSecondary()), std::move(onTap),
                 {.tooltip = "Clear", .name = "ticket-clear"});
}

// The field is built once and the results sit in their own consumer, so a keystroke rebuilds the
// matches and leaves the field, with its focus and cursor, alone.
Gtk::Widget* stockSearch(ui::BuildContext& ctx, const std::shared_ptr<Ticket>& t) {
  std::weak_ptr<Ticket> weak = t;
  Gtk::Widget* field =
      appTextField({.hint = "Search stock symbol...",
                    .controller = t->search,
                    .onChanged =
                        [weak](const std::string& text) {
                          if (auto s = weak.lock()) {
                            std::string q = text;
                            // The cast to unsigned char is required: toupper() is undefined for
                            // negative values, which a plain char can hold for bytes above 127.
                            // The capitals go into the query, while the field keeps the text as
                            // typed.
                            for (char& c : q)
                              c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                            s->query.set(q);
                          }
                        },
                    .name = "ticket-search"});
  Gtk::Widget* results = ui::consumer(ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
    auto s = weak.lock();
    if (!s) return nullptr;
    const std::string& q = c.watch(s->query);
    const auto& list = c.watch(stockProvider);
    // An empty query or a list that has not loaded shows nothing at all, which keeps it apart from
    // "No stocks found", a real search without a match.
    if (q.empty() || !list.isSuccess() || list.data() == nullptr || !*list.data()) return nullptr;
    const auto found = ticketSearch(**list.data(), q);
    if (found.empty()) {
      return ui::padding(ui::text("No stocks found", AppTextStyle::text12Regular().textTertiary()),
                         Insets::symmetric(4, 10));
    }
    ui::Children rows;
    for (const StockModel& stock : found) {
      rows.push_back(ui::tap(
          ui::padding(
              ui::row(
                  {ui::expanded(ui::column(
                       {ui::text(stock.symbol, AppTextStyle::text13Bold().textPrimary()),
                        ui::text(stock.companyName, AppTextStyle::text11Regular().textSecondary(),
                                 {.maxLines = 1, .ellipsis = true, .wrap = false})})),
                   ui::text("Rs. " + indianMoney(stock.ltp),
                            AppTextStyle::text12SemiBold().textPrimary())}),
              Insets::symmetric(12, 8)),
          [weak, stock] {
            // The row's closure holds its own copy of the stock, so the tap works even if the list
            // behind the results has been replaced in the meantime.
            auto s = weak.lock();
            if (!s) return;
            ui::Haptics::lightImpact();
            s->stock = stock;
            // Query and field are both emptied, so clearing the chosen stock later brings back an
            // empty search and not the old results.
            s->query.set("");
            s->search->setText("");
            s->bump(s->selection);
            // Price and fees depend on the stock, so a quantity already typed has to be valued
            // again for the new one.
            s->recalculate();
          },
          {.name = "ticket-result:" + stock.symbol}));
    }
    return ui::padding(listBox(std::move(rows)), Insets::only(0, 8, 0, 0));
  });
  return ui::column({field, results});
}

// Shows the chosen stock with figures from the current list, so the price on the card follows the
// market while the ticket is open.
Gtk::Widget* selectedStockCard(ui::BuildContext& ctx, const std::shared_ptr<Ticket>& t) {
  std::weak_ptr<Ticket> weak = t;
  return ui::consumer(ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
    auto s = weak.lock();
    // Clearing resets the stock before the body is rebuilt, so this consumer has to cope with
    // finding none.
    if (!s || !s->stock) return nullptr;
    const auto& list = c.watch(stockProvider);
    // Looks the symbol up in the live list. If the list is not loaded, or no longer has the
    // symbol, the copy taken at selection is shown instead.
    const StockModel* live = list.isSuccess() && list.data() != nullptr && *list.data()
                                 ? firstStockWith(list.data()->get(), s->stock->symbol)
                                 : nullptr;
    const StockModel& stock = live != nullptr ? *live : *s->stock;
    // No change counts as up: 0 gives the rising icon, the gain colour and "+0.00%". A fall gets
    // no added sign, since the number brings its own minus.
    const bool up = stock.change >= 0;
    const Color move = up ? AppColors::gain() : AppColors::loss();
    return ui::box(
        ui::row(
            {ui::expanded(ui::column(
                 {ui::text(stock.symbol, AppTextStyle::text15Bold().textPrimary()),
                  ui::text(stock.companyName, AppTextStyle::text11Regular().textSecondary(),
                           {.maxLines = 1, .ellipsis = true, .wrap = false})})),
             ui::column(
                 {ui::text("Rs. " + indianMoney(stock.ltp),
                           AppTextStyle::text14Bold().textPrimary()),
                  ui::row({ui::icon(up ? "trending-up" : "trending-down", 12, move), ui::gap(4),
                           ui::text((up ? "+" : "") + fixedDecimals(stock.changePercent, 2) + "%",
                                    AppTextStyle::text11SemiBold().color(move))})},
                 {.cross = ui::CrossAxis::end}),
             ui::gap(8), clearButton([weak] {
               auto s = weak.lock();
               if (!s) return;
               s->stock.reset();
               s->bump(s->selection);
               // With no stock the old fees and error no longer apply, so they are derived afresh
               // after the reset. The typed quantity is left as it is.
               s->recalculate();
             })}),
        BoxStyle{.color = kGreen.withOpacityFactor(0.06),
                 .radius = 10,
                 .padding = Insets::all(12),
                 .border = Border{1.5, kGreen}});
  });
}

// Needs no consumer, because the holdings are those given to show(). Picking one redraws the body
// through selection, which replaces this list with the card.
Gtk::Widget* holdingsList(const std::shared_ptr<Ticket>& t) {
  std::weak_ptr<Ticket> weak = t;
  if (t->given.holdings.empty()) {
    return ui::box(
        ui::center(ui::text("No holdings to sell", AppTextStyle::text13Regular().textSecondary())),
        BoxStyle{.color = AppColors::card(), .radius = 10, .padding = Insets::all(20)});
  }
  ui::Children rows;
  for (const PortfolioItem& h : t->given.holdings) {
    rows.push_back(ui::tap(
        ui::padding(ui::row({ui::expanded(ui::column(
                                 {ui::text(h.symbol, AppTextStyle::text13Bold().textPrimary()),
                                  holdingLine(h)})),
                             ui::text("Rs. " + indianMoney(h.currentValue),
                                      AppTextStyle::text12SemiBold().textPrimary())}),
                    Insets::symmetric(12, 8)),
        [weak, h] {
          auto s = weak.lock();
          if (!s) return;
          ui::Haptics::lightImpact();
          s->holding = h;
          s->bump(s->selection);
          s->recalculate();
          // Has to follow the assignment above, as loadSellable() takes the symbol from the
          // selected holding. Until it answers, the ticket shows the units held.
          s->loadSellable();
        },
        {.name = "ticket-holding:" + h.symbol}));
  }
  return listBox(std::move(rows));
}

// Requires a selected holding, which is dereferenced without a check; the body calls this only
// when there is one.
Gtk::Widget* selectedHoldingCard(const std::shared_ptr<Ticket>& t) {
  std::weak_ptr<Ticket> weak = t;
  const PortfolioItem& h = *t->holding;
  // A holding without a traded price, 0 or less, is shown at its wacc: a last price of 0 with a
  // wacc of 512.5 gives 512.5 as the price.
  const double price = h.lastTradedPrice > 0 ? h.lastTradedPrice : h.wacc;
  // A gain, or zero, gets a plus sign in front of "Rs."; a loss keeps the minus of the number, so
  // -250 reads "Rs. -250".
  const bool gain = h.estimatedGainLoss >= 0;
  return ui::box(
      ui::row({ui::expanded(ui::column(
                   {ui::text(h.symbol, AppTextStyle::text15Bold().textPrimary()), holdingLine(h)})),
               ui::column(
                   {ui::text("Rs. " + indianMoney(price), AppTextStyle::text14Bold().textPrimary()),
                    ui::text((gain ? "+Rs. " : "Rs. ") + fixedDecimals(h.estimatedGainLoss, 0),
                             AppTextStyle::text11SemiBold().color(gain ? AppColors::gain()
                                                                       : AppColors::loss()))},
                   {.cross = ui::CrossAxis::end}),
               ui::gap(8), clearButton([weak] {
                 auto s = weak.lock();
                 if (!s) return;
                 s->holding.reset();
                 s->bump(s->selection);
                 s->recalculate();
               })}),
      BoxStyle{.color = AppColors::loss().withOpacityFactor(0.06),
               .radius = 10,
               .padding = Insets::all(12),
               .border = Border{1.5, AppColors::loss()}});
}

// Shows one of four things: a note outside market hours, a loading line, the bar of buy against
// sell quantity, or nothing when the depth failed or is empty.
Gtk::Widget* depthStrip(ui::BuildContext& ctx, const std::string& symbol) {
  return ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& summary = c.watch(marketSummaryStreamProvider);
    // This return comes before the depth provider is watched, so the strip does not ask for depth
    // until a summary says the market is open. A summary that has not arrived counts as closed.
    if (!summary || summary->marketStatus != "open") {
      return ui::row({ui::icon("clock", 14, AppColors::textTertiary()), ui::gap(6),
                      ui::text("Market Depth available during market hours",
                               AppTextStyle::text12Regular().textTertiary())});
    }
    const auto& state = c.watch(marketDepthProvider(symbol));
    if (state.isLoading()) {
      return ui::row(
          {ui::spinner(14, kGreen), ui::gap(8),
           ui::text("Loading market depth...", AppTextStyle::text12Regular().textSecondary())});
    }
    const MarketDepthState* depth = state.value();
    // The strip is an extra, so a failed or empty depth leaves it out without a message and the
    // order can still be composed.
    if (depth == nullptr || state.hasError() || !depth->hasData()) return nullptr;
    const double buys = static_cast<double>(depth->totalBuyQty);
    const double sells = static_cast<double>(depth->totalSellQty);
    const double share = depthBuyShare(buys, sells);
    ProviderContainer* container = &c.container();
    // The faint loss colour covers the full width first and the gain colour is painted over its
    // left part. With a share of 0.75 and a width of 200, the gain covers 150 and the last 50 stay
    // in the loss tint.
    Gtk::Widget* bar = ui::paint(
        [share](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
          fillWith(cr, AppColors::loss().withOpacityFactor(0.3));
          cr->rectangle(0, 0, w, h);
          cr->fill();
          fillWith(cr, AppColors::gain());
          cr->rectangle(0, 0, w * share, h);
          cr->fill();
        },
        {.height = 6});
    return ui::card(
        ui::column(
            {ui::row({ui::icon("chart-column", 14, AppColors::textSecondary()), ui::gap(6),
                      ui::expanded(
                          ui::text("Market Depth", AppTextStyle::text12SemiBold().textPrimary())),
                      ui::tap(ui::icon("refresh-cw", 14, AppColors::textSecondary()),
                              [container, symbol] {
                                container->notifier(marketDepthProvider(symbol)).refreshData();
                              },
                              {.tooltip = "Refresh", .name = "ticket-depth-refresh"})}),
             ui::gap(8), bar, ui::gap(6),
             ui::row({ui::box(ui::gap(0), BoxStyle{.color = AppColors::gain(),
                                                   .radius = 4,
                                                   .padding = Insets::all(4)}),
                      ui::gap(4),
                      ui::expanded(ui::text(
                          "Buy " + westernWhole(buys) + " (" + fixedDecimals(share * 100, 1) + "%)",
                          AppTextStyle::text11Medium().textSecondary())),
                      ui::text("(" + fixedDecimals((1 - share) * 100, 1) + "%) Sell " +
                                   westernWhole(sells),
                               AppTextStyle::text11Medium().textSecondary()),
                      ui::gap(4),
                      ui::box(ui::gap(0), BoxStyle{.color = AppColors::loss(),
                                                   .radius = 4,
                                                   .padding = Insets::all(4)})})}),
        {.radius = 10,
         .color = AppColors::card(),
         .padding = Insets::all(12),
         .border = Border{1, AppColors::border()}});
  });
}

// Shows how much of the holding can be sold. Before the sellable units are known it says
// "Available" with the units held, and "Sellable" once they have been read.
Gtk::Widget* sellableRow(ui::BuildContext& ctx, const std::shared_ptr<Ticket>& t) {
  std::weak_ptr<Ticket> weak = t;
  return ui::consumer(ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
    auto s = weak.lock();
    if (!s || !s->holding) return nullptr;
    c.watch(s->figures);
    const OrderTicketInputs in = s->inputs();
    const bool loaded = in.sellableUnits.has_value();
    const std::string text =
        loaded ? "Sellable: " + fixedDecimals(*in.sellableUnits, 0) + " units"
               : "Available: " + fixedDecimals(s->holding->currentUnits, 0) + " units";
    // The warning needs a finished read: with 100 units held and 60 sellable it appears, while an
    // unread figure is not taken for a shortage.
    Gtk::Widget* warning = loaded && *in.sellableUnits < s->holding->currentUnits
                               ? ui::tooltip(ui::icon("triangle-alert", 14, kAmberTone),
                                             "Some units are in pending settlement")
                               : nullptr;
    return ui::row(
        {ui::text(text, AppTextStyle::text12Medium().textSecondary()),
         warning ? ui::gap(6) : nullptr, warning, ui::spacer(),
         ui::tap(ui::text("Sell All", AppTextStyle::text12SemiBold().color(AppColors::loss())),
                 [weak] {
                   auto s = weak.lock();
                   if (!s) return;
                   // Fills in the limit that the ticket rules give for the current inputs, written
                   // as a whole number. The recalculation that follows brings the fees and the
                   // error in line with the new text.
                   s->quantity->setText(fixedDecimals(ticketSellLimit(s->inputs()), 0));
                   s->recalculate();
                 },
                 {.name = "ticket-sell-all"})});
  });
}

// Lists the cost of the order as typed and, below it, the validation message. The rows differ by
// side: a buy ends with the balance left over, while a sale may carry a tax row.
Gtk::Widget* orderSummary(ui::BuildContext& ctx, const std::shared_ptr<Ticket>& t) {
  std::weak_ptr<Ticket> weak = t;
  return ui::consumer(ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
    auto s = weak.lock();
    if (!s) return nullptr;
    c.watch(s->figures);
    const OrderTicketInputs in = s->inputs();
    const double quantity = ticketQuantity(in.quantityText);
    const double price = ticketLivePrice(in);
    const bool buy = s->isBuy();
    ui::Children rows = {summaryRow("Price per unit", rs(price)),
                         summaryRow("Quantity", fixedDecimals(quantity, 0) + " units"),
                         ui::divider(), summaryRow("Transaction Amount", rs(quantity * price))};
    // Without a breakdown the transaction amount stands as the total, so 10 units at Rs. 500 show
    // 5,000 in both rows.
    if (!s->fees) {
      rows.push_back(ui::divider());
      rows.push_back(summaryRow(buy ? "Total Cost" : "Total Value", rs(quantity * price), true));
    } else {
      const CommissionBreakdown& f = *s->fees;
      rows.push_back(summaryRow("Brokerage (" + brokerageRateText(f) + "%)", rs(f.brokerage), false,
                                AppColors::textSecondary()));
      rows.push_back(
          summaryRow("SEBON Fee (0.015%)", rs(f.sebonFee), false, AppColors::textSecondary()));
      rows.push_back(summaryRow("DP Charge", rs(f.dpCharge), false, AppColors::textSecondary()));
      // The tax row belongs to sales and is left out when the tax is zero.
      if (!buy && f.capitalGainsTax > 0) {
        rows.push_back(
            summaryRow("CGT (7.5% on profit)", rs(f.capitalGainsTax), false, kAmberTone));
      }
      rows.push_back(summaryRow("Total Fees", rs(f.total), false, AppColors::loss()));
      rows.push_back(ui::divider());
      rows.push_back(
          summaryRow(buy ? "Net Amount to Pay" : "Net Amount to Receive", rs(f.netAmount()), true));
      if (buy) {
        // May be negative, and is then shown in the loss colour: a balance of 50,000 against a net
        // amount of 50,250 leaves -250.
        const double after = s->given.availableBalance - f.netAmount();
        rows.push_back(summaryRow("Balance after trade", rs(after), false,
                                  after < 0 ? AppColors::loss() : AppColors::textSecondary()));
      }
    }
    // Worked out from PaperClock on each rebuild, so the promised date follows the same clock as
    // the rest of the paper trading code that uses it.
    const std::string date =
        formatLocalDate(WorkingDayUtils::calculateSettlementDate(PaperClock::now()), "%b %d, %Y");
    rows.push_back(ui::gap(4));
    rows.push_back(ui::row(
        {ui::icon("info", 14, AppColors::info()), ui::gap(6),
         ui::expanded(ui::text(
             std::string(buy ? "Shares will be credited on " : "Amount will be credited on ") +
                 date + " (T+2)",
             AppTextStyle::text11Medium().color(AppColors::info())))}));
    Gtk::Widget* summary =
        ui::box(ui::column(std::move(rows), {.spacing = 6}),
                BoxStyle{.color = s->tone().withOpacityFactor(0.06),
                         .radius = 12,
                         .padding = Insets::all(14),
                         .border = Border{1, s->tone().withOpacityFactor(0.25)}});
    // Null when the order passes; the gap above it is then left out too, so no empty space remains
    // below the summary.
    Gtk::Widget* error =
        s->error
            ? ui::box(ui::row({ui::icon("circle-alert", 16, AppColors::loss()), ui::gap(8),
                               ui::expanded(ui::text(*s->error, AppTextStyle::text12Medium().color(
                                                                    AppColors::loss())))}),
                      BoxStyle{.color = AppColors::loss().withOpacityFactor(0.08),
                               .radius = 10,
                               .padding = Insets::all(12)})
            : nullptr;
    return ui::column({summary, error ? ui::gap(12) : nullptr, error});
  });
}

// The last check before the order leaves the ticket. It sends nothing itself: the order becomes
// the sheet's result and reaches the caller through onClosed.
void submit(const std::shared_ptr<Ticket>& s) {
  if (s->submitting) return;
  // The stored error may be out of date: show() blanks it on opening, and sellable units or prices
  // may have arrived since the last edit. Checking again here also puts the message on screen if
  // the order is refused.
  s->recalculate();
  if (s->error) return;
  // Raised before the sheet is closed, so a second tap during the closing cannot produce a second
  // order.
  s->submitting = true;
  const PaperTicketOrder order = ticketOrder(s->inputs(), s->fees);
  s->ref.close(std::any(order));
}

// Lays out a fixed header, a scrolling body and a fixed footer. The header is built once outside
// any consumer, since all it shows comes from the options.
Gtk::Widget* buildTicket(ui::BuildContext& ctx, const std::shared_ptr<Ticket>& t) {
  std::weak_ptr<Ticket> weak = t;
  const bool buy = t->isBuy();
  Gtk::Widget* header = ui::row(
      {ui::box(ui::icon(buy ? "trending-up" : "trending-down", 20, t->tone()),
               BoxStyle{.color = t->tone().withOpacityFactor(0.12),
                        .radius = 10,
                        .padding = Insets::all(8)}),
       ui::gap(12),
       ui::expanded(ui::column(
           {ui::text(buy ? "Buy Stock" : "Sell Stock", AppTextStyle::text18Bold().textPrimary()),
            ui::text(buy ? "Available: " + rs(t->given.availableBalance) : "Select holding to sell",
                     AppTextStyle::text12Regular().textSecondary())})),
       ui::tap(ui::icon("x", 20, AppColors::textSecondary()),
               [weak] {
                 // Closing without a value leaves the result empty, which onClosed reports as no
                 // order.
                 if (auto s = weak.lock()) s->ref.close();
               },
               {.tooltip = "Close", .name = "ticket-close"})});
  Gtk::Widget* body = ui::consumer(ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
    auto s = weak.lock();
    if (!s) return nullptr;
    // The body watches selection and not figures on purpose: typing bumps figures, and rebuilding
    // here would replace the quantity field on each keystroke.
    c.watch(s->selection);
    const bool buy = s->isBuy();
    ui::Children parts = {ui::text(buy ? "Select Stock" : "Select Holding",
                                   AppTextStyle::text13SemiBold().textPrimary()),
                          ui::gap(8)};
    if (buy) {
      parts.push_back(s->stock ? selectedStockCard(c, s) : stockSearch(c, s));
    } else {
      parts.push_back(s->holding ? selectedHoldingCard(s) : holdingsList(s));
    }
    // Depth, quantity and summary need a symbol, so they appear once something is selected. The
    // test also guards the dereference below.
    if (s->hasSelection()) {
      const std::string symbol = buy ? s->stock->symbol : s->holding->symbol;
      std::weak_ptr<Ticket> w = s;
      parts.push_back(ui::gap(14));
      parts.push_back(depthStrip(c, symbol));
      parts.push_back(ui::gap(14));
      parts.push_back(ui::text("Quantity", AppTextStyle::text13SemiBold().textPrimary()));
      parts.push_back(ui::gap(8));
      parts.push_back(ui::row(
          {ui::expanded(appTextField({.hint = "Enter quantity",
                                      .controller = s->quantity,
                                      .numeric = true,
                                      .onChanged =
                                          [w](const std::string&) {
                                            // The text stays as typed; one that is no whole
                                            // number shows "Enter a valid quantity".
                                            if (auto t = w.lock()) t->recalculate();
                                          },
                                      .name = "ticket-quantity",
                                      .focusColor = buy ? AppColors::gain() : AppColors::loss()})),
           ui::gap(8), ui::text("units", AppTextStyle::text13Medium().textSecondary())}));
      if (!buy) {
        parts.push_back(ui::gap(8));
        parts.push_back(sellableRow(c, s));
      }
      parts.push_back(ui::gap(14));
      parts.push_back(orderSummary(c, s));
    }
    return ui::column(std::move(parts));
  });
  Gtk::Widget* footer = ui::consumer(ctx, [weak](ui::BuildContext& c) -> Gtk::Widget* {
    auto s = weak.lock();
    if (!s) return nullptr;
    c.watch(s->selection);
    c.watch(s->figures);
    // Enabled means that there is something to check, not that the order is valid: a quantity that
    // is too large leaves the button active, and submit() then refuses it and shows why.
    const bool enabled = s->hasSelection() && !s->quantity->text().empty();
    return ui::tap(
        ui::box(ui::center(ui::text(s->isBuy() ? "Buy Stock" : "Sell Stock",
                                    AppTextStyle::text16Bold().color(Color::hex(0xFFFFFF)))),
                BoxStyle{.color = enabled ? (s->isBuy() ? kGreen : AppColors::loss())
                                          : AppColors::textTertiary(),
                         .radius = 12,
                         .padding = Insets::symmetric(16, 14)}),
        [weak] {
          if (auto s = weak.lock()) submit(s);
        },
        {.enabled = enabled, .name = "ticket-submit"});
  });
  // The scroll view holds the body alone, so the title and the submit button stay in view however
  // long the summary grows.
  return ui::padding(
      ui::column({header, ui::gap(16), ui::scroll(body, {.maxHeight = 540}), ui::gap(12), footer}),
      Insets::only(20, 4, 20, 20));
}

}  // namespace

// Opens the ticket and returns at once; done is called when the sheet closes.
void PaperTradeBottomSheet::show(ui::BuildContext& ctx, Options options,
                                 std::function<void(std::optional<PaperTicketOrder>)> done) {
  auto ticket = std::make_shared<Ticket>();
  ticket->given = std::move(options);
  ticket->stock = ticket->given.preselectedStock;
  ticket->holding = ticket->given.holding;
  // Has to come before recalculate(), which reads the stock list through it.
  ticket->container = &ctx.container();
  ticket->recalculate();
  ticket->error.reset();  // no message before the first edit
  ui::SheetOptions sheet;
  sheet.scrollControlled = true;
  sheet.maxHeightFactor = 0.85;
  // This callback holds the strong reference that keeps the ticket alive after show() returns. The
  // builder below holds a weak one.
  sheet.onClosed = [ticket, done](std::any result) {
    // Ended first, so a sellable read still under way cannot redraw a ticket whose sheet is gone.
    ticket->lifetime.end();
    ticket->ref = {};  // the modal holds this callback: let go of it
    // The pointer form of any_cast gives null for an empty result where the reference form would
    // throw, so closing by the cross falls through to the nullopt below.
    if (const PaperTicketOrder* order = std::any_cast<PaperTicketOrder>(&result))
      return done(*order);
    done(std::nullopt);
  };
  // A copy for the builder, which may run after the caller's context is gone. The lambda is
  // mutable because buildTicket() takes the context by non-const reference.
  ui::BuildContext context = ctx;
  std::weak_ptr<Ticket> weak = ticket;
  ctx.overlay().showSheet(
      [weak, context](ui::ModalRef ref) mutable -> Gtk::Widget* {
        auto ticket = weak.lock();
        if (!ticket) return nullptr;
        // Stored before the widgets are built, as the close and submit buttons go through it.
        ticket->ref = ref;
        return buildTicket(context, ticket);
      },
      sheet);
  // A holding given in the options skips the list, whose tap handler would otherwise start this
  // read.
  if (ticket->holding) ticket->loadSellable();
}

}  // namespace veltaro
