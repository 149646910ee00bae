/*
 * Builds the paper trading page and carries an order from the form to its placement. buildPhone
 * watches the paper portfolio and picks a body: a spinner, an error, the set-up or the tabs, of
 * which just the one in tab_ is built. The typed texts, side, order type and picked stock live in
 * page members, and form() gathers them into the one value that the refusal lines, the total, the
 * button and executeTrade read. executeTrade checks that form, waits for the portfolio, raises
 * isPlacingOrder_ and then buys directly or goes through placeSell. Live figures sit in regions
 * that watch their own providers, while setState serves changes of tab, side, stock and order
 * type.
 */
#include "app/features/paper_trading/pages/kivo_paper_trading_page.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/pages/paper_order_flows.h"
#include "app/features/paper_trading/utils/paper_terminal_texts.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/paper_trading/widgets/paper_trading_widgets.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);
constexpr const char* kActivated = "Paper Trading activated with Rs. ";
const Color kWhite = Color::hex(0xFFFFFF);

// "Rs. 1,234.50"; a loss keeps its minus: "Rs. -225.00".
std::string usd(double v) {
  // The amount is taken as rupees already: nothing is converted here, only grouped and prefixed.
  return rupees(westernMoney(v));
}

// Watches rather than reads, so the region whose context is passed in is built again when the
// market opens or closes. Pass the consumer's own context, not the page's, to keep that rebuild
// small. A tap handler uses isMarketOpen instead, which reads once.
bool marketOpenIn(ui::BuildContext& c) {
  return c.watch(paperMarketOpenProvider);
}

// An empty column, for builders that must return a widget even when there is nothing to show, such
// as the banner while the market is open.
Gtk::Widget* nothing() {
  return ui::column({});
}

// One segment of the Sell/Buy pill.
Gtk::Widget* segment(const std::string& label, bool on, Color color, std::function<void()> tap,
                     const std::string& name) {
  // The unchosen segment keeps the same radius and padding under a fully transparent fill, so the
  // tap area has the same shape in both states.
  return ui::tap(
      ui::box(ui::center(ui::text(label, on ? AppTextStyle::text13SemiBold().color(color)
                                            : AppTextStyle::text13Medium().textSecondary())),
              BoxStyle{.color = on ? color.withOpacityFactor(0.15) : Color::argb(0x00000000),
                       .radius = 8,
                       .padding = Insets::symmetric(16, 7)}),
      std::move(tap), {.name = name});
}

// An LMT or MKT choice: a ring, filled when chosen, and its label.
Gtk::Widget* radioOption(const std::string& label, bool selected, std::function<void()> tap,
                         const std::string& name) {
  const Color ring = selected ? kGreen : AppColors::textTertiary();
  // Both states have an 8 by 8 core: the chosen dot is an empty gap padded by 4 on every side, the
  // other a sized blank. Adding 3 of padding and a border of 2 on both sides gives 8 + 6 + 4 = 18,
  // and the ring's radius of 9 is half of that, so it is round. Change these numbers together.
  Gtk::Widget* circle = ui::box(
      selected
          ? ui::box(ui::gap(0), BoxStyle{.color = kGreen, .radius = 4, .padding = Insets::all(4)})
          : ui::sized(ui::gap(0), 8, 8),
      BoxStyle{.radius = 9, .padding = Insets::all(3), .border = Border{2, ring}});
  return ui::tap(
      ui::row({circle, ui::gap(6),
               ui::text(label, selected ? AppTextStyle::text12SemiBold().textPrimary()
                                        : AppTextStyle::text12Regular().textSecondary())}),
      std::move(tap), {.name = name});
}

// A chip of a fixed order setting ("Product Type" CNC, "DAY").
Gtk::Widget* fixedChip(Gtk::Widget* content) {
  // Takes no tap handler: these chips state a setting that the form does not let the user change,
  // even where the content shows a chevron.
  return ui::box(content, BoxStyle{.color = AppColors::container(),
                                   .radius = 6,
                                   .padding = Insets::symmetric(10, 5),
                                   .border = Border{1, AppColors::border()}});
}

// Curved on the left side only, where it meets the field's own curved edge.
Corners leftCurved(double r) {
  // The right corners keep the default of Corners. The radius passed in should equal that of the
  // surrounding frame (8 in orderField), or the label's tint and the frame's edge would not line
  // up.
  Corners c;
  c.topLeft = c.bottomLeft = r;
  return c;
}

// A labelled order field: a tinted label box and a borderless entry bound to `controller`, over
// the line that says what the field refuses (`refusal`, asked after each edit), which holds its
// room so the form never moves. What is typed or pasted stays as typed.
Gtk::Widget* orderField(const std::string& label, const std::shared_ptr<TextController>& controller,
                        DeskFigure figure, bool enabled, std::function<void()> onChanged,
                        std::function<std::optional<std::string>()> refusal,
                        const std::string& name) {
  // Anything but units counts as a decimal figure. This chooses the keyboard hint below and
  // nothing else; what the field accepts comes from deskFigureRule.
  const bool decimal = figure != DeskFigure::units;
  const DeskFieldNote note = deskFieldNote(deskFigureRule(figure), name);
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_has_frame(false);
  entry->set_placeholder_text(label);
  // The text is set before the changed handler is connected, so building the field does not count
  // as an edit and does not call onChanged.
  entry->set_text(controller->text());
  entry->set_sensitive(enabled);
  entry->set_activates_default(false);
  // An input purpose is a hint to on-screen keyboards. GTK does not filter the text by it, so
  // letters can still arrive and have to be caught by the refusal.
  entry->set_input_purpose(decimal ? Gtk::INPUT_PURPOSE_NUMBER : Gtk::INPUT_PURPOSE_DIGITS);
  entry->set_name(name);
  stylePlainInput(entry, AppTextStyle::text14Regular().textPrimary());
  entry->set_hexpand(true);
  entry->show();
  // Shown once at build as well, so a form built again around a text that is already refused says
  // so without waiting for another edit.
  deskShowFieldNote(note.line, refusal());
  // The order inside matters. The controller takes the new text first, because refusal() and
  // whatever onChanged wakes up read the controller through form(), not the entry; asked earlier,
  // they would judge the text before this edit.
  entry->signal_changed().connect([entry, controller, onChanged, refusal, line = note.line] {
    controller->setText(entry->get_text());
    deskShowFieldNote(line, refusal());
    if (onChanged) onChanged();
  });
  // The way back, from the controller to the entry, for texts set by code such as the price filled
  // in when a stock is picked. The comparison stops the echo: after typing, both texts are already
  // equal, so the entry is left alone and its caret does not jump.
  const int id = controller->addListener([entry, controller] {
    if (entry->get_text() != controller->text()) entry->set_text(controller->text());
  });
  Gtk::Widget* frame =
      ui::box(ui::row({ui::box(ui::text(label, AppTextStyle::text12Medium().textSecondary()),
                               BoxStyle{.color = AppColors::container(),
                                        .radius = leftCurved(8),
                                        .padding = Insets::symmetric(12, 10)}),
                       ui::gap(10), ui::expanded(entry)}),
              BoxStyle{.color = enabled ? AppColors::card() : AppColors::container(),
                       .radius = 8,
                       .border = Border{1, AppColors::border()}});
  // The listener holds a bare pointer to the entry, so it has to go when the field does. The frame
  // carries this heap pair as object data, and GObject runs the callback when the frame is
  // finalized: it removes the listener and deletes the pair. The removal also breaks a cycle,
  // since the listener stored in the controller owns a shared pointer to that same controller.
  auto* holder = new std::pair<std::shared_ptr<TextController>, int>(controller, id);
  g_object_set_data_full(G_OBJECT(frame->gobj()), "vx-order-field", holder, [](gpointer d) {
    auto* h = static_cast<std::pair<std::shared_ptr<TextController>, int>*>(d);
    h->first->removeListener(h->second);
    delete h;
  });
  return ui::column({frame, note.widget});
}

// The live stock's symbol, last price and day move.
Gtk::Widget* stockInfo(const TradeStockFigures& f) {
  // One tone serves the icon and the trend text, so the two cannot disagree about the direction.
  const Color tone = f.rising ? kGreen : AppColors::loss();
  return ui::column(
      {ui::row({ui::text(f.symbol, AppTextStyle::text16Bold().textPrimary()), ui::gap(8),
                ui::text("LTP ", AppTextStyle::text11Regular().textSecondary()),
                ui::figureText(f.ltp, AppTextStyle::text14SemiBold().textPrimary())}),
       ui::row({ui::icon(f.rising ? "trending-up" : "trending-down", 14, tone), ui::gap(4),
                ui::figureText(f.trend, AppTextStyle::text12SemiBold().color(tone))})},
      {.spacing = 2});
}

// The live stock's day figures, one label and value a row.
Gtk::Widget* dayFigures(const TradeStockFigures& f) {
  ui::Children rows;
  // Rows follow the order of f.day. The label takes the spare width, which pushes the value to the
  // right edge.
  for (const auto& [label, value] : f.day) {
    rows.push_back(
        ui::row({ui::expanded(ui::text(label, AppTextStyle::text12Regular().textSecondary())),
                 ui::figureText(value, AppTextStyle::text12SemiBold().textPrimary())}));
  }
  return ui::card(ui::column(std::move(rows), {.spacing = 8}),
                  {.radius = 12,
                   .color = AppColors::card(),
                   .padding = Insets::all(14),
                   .border = Border{1, AppColors::border()}});
}

// One figure of an expanded holding card: half of its row.
Gtk::Widget* detailItem(const std::string& label, const std::string& value,
                        std::optional<Color> color = std::nullopt) {
  // Without a colour the value uses the primary text tone. It stays on one line and is cut with an
  // ellipsis, so a long amount cannot make its row taller.
  return ui::expanded(ui::column({ui::text(label, AppTextStyle::text10Regular().textSecondary()),
                                  ui::text(value,
                                           color ? AppTextStyle::text12SemiBold().color(*color)
                                                 : AppTextStyle::text12SemiBold().textPrimary(),
                                           {.maxLines = 1, .ellipsis = true})},
                                 {.spacing = 2}));
}

// A row whose figures each take the same share of its width, whatever their texts.
Gtk::Widget* equalShares(ui::Children figures, int spacing = 0) {
  Gtk::Widget* row = ui::row(std::move(figures), {.spacing = spacing});
  // Homogeneous makes GTK give all children the width of an equal share, which keeps the columns
  // of stacked rows aligned. The cast is unchecked and rests on ui::row returning a Gtk::Box; if
  // that ever changes, this line has to change with it.
  static_cast<Gtk::Box*>(row)->set_homogeneous(true);
  return row;
}

// The portfolio tab's value card; without a summary every figure is 0 and the chips are left out.
Gtk::Widget* valueCard(const PaperTradingSummary* s) {
  const double worth = s ? s->currentWorth : 0;
  const double pnl = s ? s->totalPnL : 0;
  // Zero counts as a gain, so a missing summary or an untouched account shows the green tone and
  // the rising icon.
  const Color tone = pnl >= 0 ? kGreen : AppColors::loss();
  auto chip = [](const std::string& label, const std::string& value) {
    return ui::expanded(ui::column({ui::text(label, AppTextStyle::text10Regular().textSecondary()),
                                    ui::text(value, AppTextStyle::text11SemiBold().textPrimary(),
                                             {.maxLines = 1, .ellipsis = true})},
                                   {.spacing = 2}));
  };
  ui::Children parts = {
      ui::text("Total Current Share Value", AppTextStyle::text12Regular().textSecondary()),
      ui::row({ui::expanded(ui::figureText(usd(worth), AppTextStyle::text22Bold().textPrimary())),
               ui::icon(pnl >= 0 ? "trending-up" : "trending-down", 16, tone), ui::gap(4),
               ui::figureText(usd(pnl), AppTextStyle::text13SemiBold().color(tone))})};
  // The chips read fields of s directly, so they must stay inside this check. The figures above
  // use the zero fallbacks and need no summary.
  if (s != nullptr) {
    parts.push_back(ui::gap(8));
    parts.push_back(equalShares(
        {chip("Invested", usd(s->totalInvested)), chip("Balance", usd(spendableCash(*s))),
         chip("Holdings", std::to_string(s->holdingsCount))},
        8));
  }
  return ui::card(ui::column(std::move(parts), {.spacing = 4}),
                  {.radius = 12,
                   .color = AppColors::card(),
                   .padding = Insets::all(14),
                   .border = Border{1, AppColors::border()}});
}

// One holding: symbol, units and last price, value and gain; expanded, its cost, profit, day
// figures and a way to the stock's page.
Gtk::Widget* expandableHoldingCard(const PortfolioItem& h, bool expanded,
                                   const std::shared_ptr<ui::ChevronTurns>& chevrons,
                                   std::function<void()> toggle) {
  // The sign of the total gain sets the tone of the collapsed row and of "P&L %". A gain of
  // exactly 0 is treated as a gain.
  const bool gain = h.estimatedGainLoss >= 0;
  const Color tone = gain ? kGreen : AppColors::loss();
  Gtk::Widget* collapsed = ui::row(
      {ui::expanded(ui::column({ui::text(h.symbol, AppTextStyle::text14Bold().textPrimary()),
                                ui::text(fixedDecimals(h.currentUnits, 1) +
                                             " Shares, LTP: " + fixedDecimals(h.lastTradedPrice, 1),
                                         AppTextStyle::text11Regular().textSecondary())},
                               {.spacing = 2})),
       ui::column({ui::text(usd(h.currentValue), AppTextStyle::text14SemiBold().textPrimary()),
                   ui::row({ui::icon(gain ? "trending-up" : "trending-down", 12, tone), ui::gap(4),
                            ui::text(rupees(fixedDecimals(h.estimatedGainLoss, 1)),
                                     AppTextStyle::text11SemiBold().color(tone))})},
                  {.spacing = 2, .cross = ui::CrossAxis::end}),
       ui::gap(8),
       ui::turningChevron(expanded, AppColors::textSecondary(), 18, chevrons, h.symbol)});
  // Only the collapsed row toggles the card. The details added below stay outside this tap, so
  // pressing them does not fold the card away.
  ui::Children parts = {ui::tap(collapsed, std::move(toggle), {.name = "holding-" + h.symbol})};
  if (expanded) {
    // Gain as a share of cost: 150 on an investment of 3000 is 150 / 3000 * 100 = 5, shown as
    // "+5.00%". The guard avoids dividing by zero for a holding with no recorded cost, which then
    // shows 0.
    const double pct = h.investment > 0 ? h.estimatedGainLoss / h.investment * 100 : 0;
    // The day's gain and the price change have their own signs and so their own tones: a holding
    // can be down overall while today is green.
    const Color today = h.todaysGain >= 0 ? kGreen : AppColors::loss();
    const Color change = h.change >= 0 ? kGreen : AppColors::loss();
    // Copied because the tap handler below runs long after h, a reference into the view being
    // built, has gone.
    const std::string symbol = h.symbol;
    parts.push_back(ui::divider());
    parts.push_back(equalShares({detailItem("Avg. Cost (WACC)", usd(h.wacc)),
                                 detailItem("Investment", usd(h.investment))}));
    // The plus is added by hand for gains, while a loss already brings its minus from the number.
    // The sign is decided by the gain, not by pct.
    parts.push_back(
        equalShares({detailItem("P&L %", (gain ? "+" : "") + fixedDecimals(pct, 2) + "%", tone),
                     detailItem("Today's Gain", usd(h.todaysGain), today)}));
    parts.push_back(
        equalShares({detailItem("Change",
                                (h.change >= 0 ? "+" : "") + fixedDecimals(h.change, 1) + " (" +
                                    fixedDecimals(h.changePercentage, 2) + "%)",
                                change),
                     detailItem("Current Value", usd(h.currentValue))}));
    parts.push_back(ui::tap(
        ui::box(
            ui::center(ui::text("View Stock Detail", AppTextStyle::text13SemiBold().color(kGreen))),
            BoxStyle{
                .radius = 8, .padding = Insets::symmetric(10, 8), .border = Border{1, kGreen}}),
        [symbol] { StockDetailRoute{.symbol = symbol}.push(); },
        {.name = "holding-detail-" + symbol}));
  }
  return ui::named(ui::card(ui::column(std::move(parts), {.spacing = 10}),
                            {.radius = 12,
                             .color = AppColors::card(),
                             .padding = Insets::all(12),
                             .border = Border{1, AppColors::border()}}),
                   "paper-holding-card");
}

// Comes wrapped in ui::expanded, so it is meant as the child of a row that shares out its width.
Gtk::Widget* outlinedButton(const char* icon, const std::string& label, Color color,
                            std::function<void()> tap, const std::string& name) {
  return ui::expanded(ui::tap(
      ui::box(
          ui::center(ui::row({ui::icon(icon, 16, color), ui::gap(6),
                              ui::text(label, AppTextStyle::text13SemiBold().color(color))})),
          BoxStyle{.radius = 10, .padding = Insets::symmetric(12, 12), .border = Border{1, color}}),
      std::move(tap), {.name = name}));
}

// What the portfolio tab's holdings part shows.
struct HoldingsView {
  // The default matters: a view returned before any list has arrived is a loading one without
  // further work.
  enum Kind { loading, failed, empty, list } kind = loading;
  std::string error;
  std::vector<PortfolioItem> holdings;
  // Symbols, not positions, so a card stays open when the list is reordered. The set may still
  // name a stock that is no longer held; shape() looks up just the current holdings, so such an
  // entry adds no card.
  std::set<std::string> expanded;
  bool operator==(const HoldingsView&) const = default;

  // What its handlers and its structure follow: the kind, the symbols and which are expanded.
  std::pair<Kind, std::vector<std::pair<std::string, bool>>> shape() const {
    // One entry for each holding, in list order. With A folded and B open the result is {list,
    // {{A, false}, {B, true}}}. A new price leaves that equal, while buying a new symbol, selling
    // one out, reordering or toggling a card changes it. Anything that decides which widgets exist
    // or what a handler captures belongs in here.
    std::vector<std::pair<std::string, bool>> cards;
    for (const PortfolioItem& h : holdings)
      cards.emplace_back(h.symbol, expanded.count(h.symbol) > 0);
    return {kind, cards};
  }
};

// What the page's body shows for the state of the paper portfolio.
}  // namespace

// Reads the providers once, without subscribing, because it is called from a press and not from a
// build. The status and the clock are taken at that moment, so an order is judged by the market as
// it is now rather than by what the button last showed. With no summary yet, paperMarketOpen gets
// no status and has the time to go by.
bool KivoPaperTradingPage::isMarketOpen(ProviderContainer& container) const {
  const auto& summary = container.read(marketSummaryStreamProvider);
  return paperMarketOpen(summary ? std::optional<std::string>(summary->marketStatus) : std::nullopt,
                         PaperClock::now());
}

// The texts go in raw, as typed; trimming and parsing are left to the functions that take the
// form. Since they all get the same snapshot type, a new order input has to be added here to reach
// the check, the total and the refusals alike.
PaperOrderForm KivoPaperTradingPage::form() const {
  return {selectedStock_, isBuy_, isLimitOrder_, quantity_->text(), price_->text()};
}

void KivoPaperTradingPage::start(ui::BuildContext& ctx) {
  // Marks the page as holding unsaved work while a quantity is typed. The price does not count,
  // since the page fills it in by itself when a stock is picked.
  unsaved_ = unsavedWork().add(
      {.what = "This order is not placed.", .dirty = [this, alive = lifetime()] {
         // The lifetime is tested first because this callback may be asked after the page is gone;
         // short-circuiting then keeps it off the members. While an order is being placed nothing
         // counts as unsaved, and a placed order empties the quantity, which ends the mark. A
         // quantity of blanks counts as empty.
         return alive.alive() && !isPlacingOrder_ && !trimmed(quantity_->text()).empty();
       }});
  promptCapitalAtFirstUse(*this, ctx, kActivated);
}

bool KivoPaperTradingPage::refresh() {
  // container_ is set by buildPhone, so before the first build there is nothing to reload, and
  // false tells the caller so.
  if (container_ == nullptr) return false;
  container_->invalidate(paperPortfolioProvider);
  return true;
}

// The calls in this page use two combinations: initial without reset from the set-up view and from
// an order placed with no portfolio, and reset without initial from the settings icon and the
// Reset button.
void KivoPaperTradingPage::showSetCapitalDialog(ui::BuildContext& ctx, bool isInitial,
                                                bool isReset) {
  showPaperCapitalDialog(*this, ctx, isInitial, isReset, kActivated);
}

void KivoPaperTradingPage::showTab(int index) {
  // Kept in a member because the tab bar and its view are both built again from it after setState.
  tab_ = index;
  // The order book and the portfolio show what has settled by now: orders whose day came while
  // the terminal stood open settle as either is shown.
  if (index != 0 && container_ != nullptr) container_->invalidate(pendingSettlementsProvider);
  setState();
}

void KivoPaperTradingPage::onStockSelected(const StockModel& stock) {
  selectedStock_ = stock;
  // A limit order starts from the stock's last price to one decimal, so 512.5 fills in "512.5",
  // replacing whatever was typed for the previous stock. For a market order the price is left
  // alone until LMT is chosen.
  if (isLimitOrder_) price_->setText(fixedDecimals(stock.ltp, 1));
  setState();
}

void KivoPaperTradingPage::executeTrade(ui::BuildContext& ctx) {
  ProviderContainer& c = ctx.container();
  // Checked again at the press, with the market read afresh, since the button's state dates from
  // its last build. The result holds either a refusal text or the order in checked numbers, and
  // from here on the numbers come from that order, not from the fields.
  auto checked = checkPaperOrder(form(), isMarketOpen(c));
  if (const std::string* refusal = std::get_if<std::string>(&checked)) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), *refusal);
    return;
  }
  if (isPlacingOrder_) return;
  const CheckedOrder order = std::get<CheckedOrder>(checked);
  // Stock and side are copied now because the portfolio may arrive later, by which time the user
  // may have picked another stock or flipped the side. What gets placed is what was checked. The
  // dereference needs a picked stock, which the check has been given as part of the form.
  const StockModel stock = *selectedStock_;
  const bool isBuy = isBuy_;
  ui::BuildContext context = ctx;
  auto alive = lifetime();
  awaitPaperPortfolio(
      c, alive,
      [this, alive, context, order, stock, isBuy](const PaperPortfolioState& state) mutable {
        // Every callback of this flow starts with this test, before touching a member: the wait
        // may end after the page has been closed.
        if (!alive.alive()) return;
        // hasData() has to come first, since value() is dereferenced right after it. The inner
        // optional then tells whether a portfolio exists. isPlacingOrder_ is still false here, so
        // this return has nothing to undo.
        if (!state.hasData() || !*state.value()) {
          showSetCapitalDialog(context, true, false);
          return;
        }
        // From here on, each path that ends the attempt while the page lives has to clear this
        // flag, or the button keeps its spinner. The finished callback does so for success and
        // failure, and placeSell does so for its two refusals.
        isPlacingOrder_ = true;
        setState();
        const std::string name = stock.companyName.empty() ? stock.securityName : stock.companyName;
        // Handed to the buy or the sell action and run with its outcome. It names the captured
        // side, quantity and stock, so the message describes the order that was placed even if the
        // form has moved on.
        auto finished = [this, alive, order, stock, isBuy](Outcome<PendingSettlement> r) {
          if (!alive.alive()) return;
          if (r.ok()) {
            ui::Haptics::mediumImpact();
            // A placed order is a success, whichever its side.
            SnackBarExtension::showSuccessSnackBar(
                MessageAnchor(host()), orderPlacedMessage(isBuy, order.quantity, stock.symbol));
            // Emptying the quantity ends the unsaved-work mark and leaves the button refusing
            // until a new quantity is typed. After a failure the fields keep their texts, so the
            // user can press again.
            quantity_->setText("");
            // Uses the stock selected now, not the captured one, because the price field belongs
            // to whatever the form currently shows.
            if (isLimitOrder_ && selectedStock_)
              price_->setText(fixedDecimals(selectedStock_->ltp, 1));
          } else {
            SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                                 "Trade failed: " + paperErrorText(r.error()));
          }
          isPlacingOrder_ = false;
          setState();
        };
        ProviderContainer& pc = context.container();
        auto& actions = pc.notifier(paperTradingActionsProvider);
        // A buy needs nothing more than the checked order. A sale first has to find the holding,
        // for its cost, and the units that are free to sell.
        if (isBuy) {
          actions.executeBuy(name, stock.symbol, order.price, order.quantity, finished);
          return;
        }
        placeSell(context, order, stock, finished);
      });
}

Gtk::Widget* KivoPaperTradingPage::buildSetupState(ui::BuildContext& ctx) {
  // Copied because the handler runs after this build, when the ctx reference may no longer be
  // valid. The lambda is mutable since the dialog takes the context by non-const reference. The
  // other builders copy it for the same reasons.
  ui::BuildContext context = ctx;
  return paperSetupState("chart-candlestick", kGreen,
                         "Experience real trading with virtual money.\nAll NEPSE rules, fees & T+2 "
                         "settlement.",
                         [this, context]() mutable { showSetCapitalDialog(context, true, false); });
}

// Expects isPlacingOrder_ to be set by the caller. Two waits follow one another, the holdings and
// then the sellable units of this stock, and the order goes out after both. The refusals on the
// way clear the flag themselves and do not call finished; executeSell is what receives it.
void KivoPaperTradingPage::placeSell(ui::BuildContext& ctx, const CheckedOrder& order,
                                     const StockModel& stock,
                                     std::function<void(Outcome<PendingSettlement>)> finished) {
  ProviderContainer& c = ctx.container();
  auto alive = lifetime();
  // The holdings as they are once loaded: right after an order they are being read again.
  awaitLoaded(
      c, paperHoldingsWithPricesProvider, alive,
      [this, alive, ctx, order, stock,
       finished](const AsyncValue<std::vector<PortfolioItem>>& held) {
        if (!alive.alive()) return;
        std::optional<PortfolioItem> holding;
        if (const auto* list = held.value()) {
          // The first item with the symbol is taken. It is copied out, not pointed to, because the
          // second wait outlives the list that this callback was given.
          for (const PortfolioItem& h : *list) {
            if (h.symbol == stock.symbol) {
              holding = h;
              break;
            }
          }
        }
        if (!holding) {
          SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                               "You don't hold any " + stock.symbol + " shares");
          isPlacingOrder_ = false;
          setState();
          return;
        }
        ProviderContainer& pc = ctx.container();
        awaitLoaded(
            pc, sellableUnitsProvider(stock.symbol), alive,
            [this, alive, ctx, order, stock, holding, finished](const AsyncValue<double>& units) {
              if (!alive.alive()) return;
              // With no value, from a failed load for instance, the sellable units count as 0, so
              // the check below does not assume that the whole holding is free.
              const double sellable = units.value() ? *units.value() : 0;
              // Compares the quantity with what is free as well as with what is held, because the
              // two can differ: units tied up elsewhere still show in the holding.
              if (auto refusal = reservedUnitsRefusal(stock.symbol, holding->currentUnits, sellable,
                                                      order.quantity)) {
                SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), *refusal);
                isPlacingOrder_ = false;
                setState();
                return;
              }
              const std::string name =
                  stock.companyName.empty() ? stock.securityName : stock.companyName;
              // The holding's average cost goes along with the sale; the buy call has no such
              // argument. This is why the holding is looked up before anything is sent.
              ctx.container()
                  .notifier(paperTradingActionsProvider)
                  .executeSell(name, stock.symbol, order.price, order.quantity, holding->wacc,
                               finished);
            });
      });
}

// The colours match those buildOrderButton uses for its side, red-toned for a sale and green for a
// purchase. A tap changes the side alone: stock, quantity and price stay.
Gtk::Widget* KivoPaperTradingPage::buildSideToggle() {
  return ui::box(
      ui::row({segment(
                   "Sell", !isBuy_, AppColors::loss(),
                   [this] {
                     ui::Haptics::lightImpact();
                     isBuy_ = false;
                     setState();
                   },
                   "side-sell"),
               ui::sized(ui::box(ui::gap(0), BoxStyle{.color = AppColors::border()}), 1, 18),
               segment(
                   "Buy", isBuy_, kGreen,
                   [this] {
                     ui::Haptics::lightImpact();
                     isBuy_ = true;
                     setState();
                   },
                   "side-buy")}),
      BoxStyle{.color = AppColors::card(),
               .radius = 10,
               .padding = Insets::all(3),
               .border = Border{1, AppColors::border()}});
}

Gtk::Widget* KivoPaperTradingPage::buildOrderTypeOptions() {
  return ui::row({radioOption(
                      "LMT", isLimitOrder_,
                      [this] {
                        ui::Haptics::lightImpact();
                        // Set before the price is filled in and the page is built again, so the
                        // price field comes back enabled.
                        isLimitOrder_ = true;
                        // Refills the price from the picked stock's last price as it was at
                        // picking. This also happens when LMT is tapped while already chosen, so a
                        // price typed by hand is replaced.
                        if (selectedStock_) price_->setText(fixedDecimals(selectedStock_->ltp, 1));
                        setState();
                      },
                      "type-limit"),
                  ui::gap(14),
                  radioOption(
                      "MKT", !isLimitOrder_,
                      [this] {
                        ui::Haptics::lightImpact();
                        // The price text is not cleared: the field is disabled and keeps showing
                        // it, and going back to LMT overwrites it if a stock is picked.
                        isLimitOrder_ = false;
                        setState();
                      },
                      "type-market")});
}

Gtk::Widget* KivoPaperTradingPage::buildOrderButton(ui::BuildContext& ctx, bool marketOpen) {
  ui::BuildContext context = ctx;
  const Color side = isBuy_ ? kGreen : AppColors::loss();
  // A field's refusal holds the order back; its line says why, and so does the button's tip.
  std::optional<std::string> refusal = orderQuantityRefusal(form());
  // The quantity's refusal wins; the price is asked about when the quantity is fine. The tip
  // therefore names one problem at a time, while each field's own line shows its own.
  if (!refusal) refusal = orderPriceRefusal(form());
  const bool pressable = marketOpen && !isPlacingOrder_ && !refusal;
  Gtk::Widget* label = nullptr;
  // Placing is tested before the closed market, so an order under way keeps its spinner even if
  // the market closes meanwhile.
  if (isPlacingOrder_) {
    label = ui::row({ui::spinner(16, kWhite), ui::gap(8),
                     ui::text("PLACING ORDER...", AppTextStyle::text14Bold().color(kWhite))});
  } else if (!marketOpen) {
    label = ui::text("MARKET CLOSED", AppTextStyle::text14Bold().textTertiary());
  } else {
    label = ui::text(isBuy_ ? "PLACE BUY ORDER" : "PLACE SELL ORDER",
                     AppTextStyle::text14Bold().color(kWhite));
  }
  // Three fills: the full side colour when it can be pressed, 60 % of it while placing, the border
  // colour otherwise. A buy with a refused quantity in an open market thus reads "PLACE BUY ORDER"
  // on the grey fill.
  const Color fill = pressable         ? side
                     : isPlacingOrder_ ? side.withOpacityFactor(0.6)
                                       : AppColors::border();
  Gtk::Widget* button =
      ui::tap(ui::box(ui::center(label),
                      BoxStyle{.color = fill, .radius = 10, .padding = Insets::symmetric(16, 14)}),
              [this, context]() mutable { executeTrade(context); },
              {.enabled = pressable, .name = "place-order"});
  // The tip is given just when the refusal is what blocks the button. While the market is closed
  // or an order is being placed, the label already gives the reason.
  if (refusal && marketOpen && !isPlacingOrder_) button->set_tooltip_text(*refusal);
  return button;
}

Gtk::Widget* KivoPaperTradingPage::buildTradeTab(ui::BuildContext& ctx) {
  ui::BuildContext context = ctx;
  // A copy for this build of the tab; picking another stock calls setState, which builds the tab
  // again with the new one.
  const std::optional<StockModel> picked = selectedStock_;
  // The picked stock as the live list has it now.
  auto figuresOf = [picked](ui::BuildContext& c) {
    // The watch runs in the context of the region that calls this, so new prices update that
    // region and not the whole tab. Both the pointer and the list it refers to may be null before
    // the first load, hence the two tests.
    const auto& stocks = c.watch(stockProvider);
    const StockListPtr* list = stocks.data();
    return tradeStockFigures(
        liveStockFor(picked, list != nullptr && *list ? list->get() : nullptr));
  };
  // The parts that follow the market's state are built again only when it opens or closes.
  Gtk::Widget* banner = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    if (marketOpenIn(c)) return nothing();
    return ui::box(
        ui::row({ui::icon("circle-alert", 16, AppColors::loss()), ui::gap(8),
                 ui::expanded(ui::text(
                     "Market is closed. Trading is only available during market hours.",
                     AppTextStyle::text12Medium().color(AppColors::loss()), {.wrap = true}))}),
        BoxStyle{.color = AppColors::loss().withOpacityFactor(0.1),
                 .radius = 8,
                 .padding = Insets::symmetric(12, 10),
                 .border = Border{1, AppColors::loss().withOpacityFactor(0.3)}});
  });
  Gtk::Widget* search = ui::tap(
      ui::box(
          ui::row({ui::icon("search", 18, AppColors::textSecondary()), ui::gap(10),
                   ui::expanded(picked ? ui::text(picked->symbol,
                                                  AppTextStyle::text14SemiBold().textPrimary())
                                       : ui::text("Search Scrip",
                                                  AppTextStyle::text14Regular().textSecondary())),
                   picked ? ui::icon("chevron-down", 18, AppColors::textSecondary()) : nullptr}),
          BoxStyle{.color = AppColors::card(),
                   .radius = 10,
                   .padding = Insets::all(12),
                   .border = Border{1, AppColors::border()}}),
      [this, context]() mutable {
        // The sheet answers later. It may outlive the page, and it passes no stock when none was
        // chosen, in which case the current pick stays.
        auto alive = lifetime();
        showStockSearchSheet(context, [this, alive](std::optional<StockModel> stock) {
          if (alive.alive() && stock) onStockSelected(*stock);
        });
      },
      {.name = "pick-stock"});
  // The stock row's live figures change in place; the toggle beside them is built with the tab.
  Gtk::Widget* stockRow =
      picked
          ? ui::row({ui::expanded(ui::patchRegion(ctx, figuresOf, stockInfo)), buildSideToggle()})
          : ui::row({ui::spacer(), buildSideToggle()});
  // The summary reads as loading again after each order. ShownData bridges that gap with the last
  // figures, so the collateral does not drop to 0 and back. The shared pointer is captured rather
  // than the page, and the portfolio tab uses the same one.
  Gtk::Widget* collateral = ui::consumer(ctx, [shown = shownSummary_](ui::BuildContext& c) {
    const PaperTradingSummary* s = shown->of(c.watch(paperTradingSummaryProvider));
    auto figure = [](const char* icon, const std::string& label, double value, bool end) {
      return ui::column(
          {ui::row({ui::icon(icon, 12, AppColors::textSecondary()), ui::gap(4),
                    ui::text(label, AppTextStyle::text11Regular().textSecondary())}),
           ui::figureText(westernMoney(value), AppTextStyle::text14SemiBold().textPrimary())},
          {.spacing = 2, .cross = end ? ui::CrossAxis::end : ui::CrossAxis::start});
    };
    // What remains to spend is the balance the portfolio tab shows, fees of past buys taken off.
    return ui::row({figure("wallet", "My Collateral", s ? s->totalCollateral : 0, false),
                    ui::spacer(),
                    figure("piggy-bank", "Remaining", s ? spendableCash(*s) : 0, true)});
  });
  Gtk::Widget* chips = ui::row(
      {fixedChip(ui::row({ui::text("Product Type ", AppTextStyle::text11Regular().textSecondary()),
                          ui::text("CNC", AppTextStyle::text11SemiBold().textPrimary())})),
       ui::gap(8),
       fixedChip(ui::row({ui::text("DAY", AppTextStyle::text11SemiBold().textPrimary()), ui::gap(4),
                          ui::icon("chevron-down", 12, AppColors::textSecondary())}))});
  Gtk::Widget* range = ui::row(
      {ui::expanded(ui::patchRegion(ctx, figuresOf,
                                    [](const TradeStockFigures& f) {
                                      return ui::figureText(
                                          f.range, AppTextStyle::text12Medium().textPrimary());
                                    })),
       buildOrderTypeOptions()});
  // The counter's value means nothing; its change wakes the total and the button, which watch it.
  // Calling setState here would build the form again on each keystroke, entries included.
  auto onInput = [this] { edits_.set(edits_.value() + 1); };
  Gtk::Widget* quantity = orderField(
      "Quantity", quantity_, DeskFigure::units, true, onInput,
      [this] { return orderQuantityRefusal(form()); }, "order-quantity");
  // Disabled for a market order. Since a change of type goes through setState, the enabled state
  // is settled at build and needs no updating in place.
  Gtk::Widget* price = orderField(
      "Price", price_, DeskFigure::price, isLimitOrder_, onInput,
      [this] { return orderPriceRefusal(form()); }, "order-price");
  Gtk::Widget* total = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Watched for the subscription alone. form() reads plain text controllers, which this consumer
    // would not otherwise follow.
    c.watch(edits_);
    // Nothing while a field the total reads is refused: the line under it says why.
    const std::optional<double> value = estimatedOrderValue(form());
    return ui::row(
        {ui::text("Estimated Total : ", AppTextStyle::text13Medium().textSecondary()),
         ui::figureText(value ? usd(*value) : "", AppTextStyle::text14Bold().textPrimary())});
  });
  Gtk::Widget* orderForm =
      ui::card(ui::column({collateral, ui::divider(), chips, range, quantity, price, total},
                          {.spacing = 12}),
               {.radius = 12,
                .color = AppColors::card(),
                .padding = Insets::all(14),
                .border = Border{1, AppColors::border()}});
  Gtk::Widget* button = ui::consumer(ctx, [this](ui::BuildContext& c) {
    // Typing and the market's state reach the button through these watches. The side, the order
    // type and isPlacingOrder_ reach it through setState, which builds the tab again.
    c.watch(edits_);
    return buildOrderButton(c, marketOpenIn(c));
  });
  // Both stay null until a stock is picked and are passed to the column like that, so its handling
  // of null children is relied on here, as is the row's for the search chevron.
  Gtk::Widget* depth = nullptr;
  Gtk::Widget* day = nullptr;
  if (picked) {
    const std::string symbol = picked->symbol;
    // Captures the symbol by value because the consumer builds again long after this function
    // returns. The depth panel is created just while the market is open; the day figures below
    // stay either way.
    depth = ui::consumer(ctx, [symbol](ui::BuildContext& c) {
      return marketOpenIn(c) ? tradeDepthPanel(c, symbol) : nothing();
    });
    day = ui::patchRegion(ctx, figuresOf, dayFigures);
  }
  return ui::scroll(ui::padding(
      ui::column({banner, search, stockRow, orderForm, button, depth, day}, {.spacing = 14}),
      Insets::all(16)));
}

Gtk::Widget* KivoPaperTradingPage::buildOrderBookTab(ui::BuildContext& ctx) {
  // Handing over the page's own shownPending_ lets the pending list survive a rebuild of the tab,
  // and a reload such as the one showTab starts.
  return paperOrderBook(ctx, shownPending_);
}

Gtk::Widget* KivoPaperTradingPage::buildPortfolioTab(ui::BuildContext& ctx) {
  ui::BuildContext context = ctx;
  Gtk::Widget* value = ui::consumer(ctx, [shown = shownSummary_](ui::BuildContext& c) {
    const auto& state = c.watch(paperTradingSummaryProvider);
    // A failed summary shows no message: the card falls back to zeros without its chips.
    return valueCard(state.hasError() ? nullptr : shown->of(state));
  });
  auto select = [this](ui::BuildContext& c) {
    const auto& state = c.watch(paperHoldingsWithPricesProvider);
    HoldingsView view;
    // Watched before any return below, so toggling a card is noticed whatever state the holdings
    // are in.
    view.expanded = c.watch(expandedHoldings_);
    if (state.hasError()) {
      view.kind = HoldingsView::failed;
      view.error = paperErrorText(state.error());
      // Called for its side effect; the result is ignored. It makes ShownData forget the old list,
      // so a retry after the failure shows the spinner and not holdings from before the error.
      shownHoldings_->of(state);
      return view;
    }
    const std::vector<PortfolioItem>* list = shownHoldings_->of(state);
    // No list now and none kept: the default view, which is a loading one, is the right answer.
    if (list == nullptr) return view;
    // An empty list is real data and gets its own message, unlike a list that has not arrived.
    view.kind = list->empty() ? HoldingsView::empty : HoldingsView::list;
    view.holdings = *list;
    return view;
  };
  // The region takes three functions: what to show, the part of it that fixes the structure, and
  // the builder. If the builder starts to depend on something new for its layout or its handlers,
  // shape() has to include it.
  Gtk::Widget* holdings = ui::patchRegion(
      ctx, select, [](const HoldingsView& v) { return v.shape(); },
      [this](const HoldingsView& v) -> Gtk::Widget* {
        // Three kinds return from inside the switch; the list leaves it and builds the cards after
        // it. With every kind listed and no default, a compiler can warn when a kind is added.
        switch (v.kind) {
          case HoldingsView::loading:
            return ui::padding(ui::center(ui::spinner(24, kGreen)), Insets::all(24));
          case HoldingsView::failed:
            return ui::text("Error: " + v.error,
                            AppTextStyle::text12Regular().color(AppColors::loss()), {.wrap = true});
          case HoldingsView::empty:
            return ui::card(ui::column({ui::icon("briefcase", 28, AppColors::textTertiary()),
                                        ui::text("No holdings yet",
                                                 AppTextStyle::text14SemiBold().textPrimary()),
                                        ui::text("Start trading to build your portfolio",
                                                 AppTextStyle::text12Regular().textSecondary())},
                                       {.spacing = 6, .cross = ui::CrossAxis::center}),
                            {.radius = 12,
                             .color = AppColors::card(),
                             .padding = Insets::all(24),
                             .border = Border{1, AppColors::border()}});
          case HoldingsView::list:
            break;
        }
        ui::Children cards;
        for (const PortfolioItem& h : v.holdings) {
          const std::string symbol = h.symbol;
          cards.push_back(expandableHoldingCard(
              h, v.expanded.count(symbol) > 0, holdingChevrons_, [this, symbol] {
                // Works on a copy and sets it back whole, so that watchers of expandedHoldings_
                // learn of the change. erase returns 0 when the symbol was not in the set, and
                // then it is added: with {A} open, a tap on A gives {} and a tap on B gives {A,
                // B}.
                std::set<std::string> open = expandedHoldings_.value();
                if (!open.erase(symbol)) open.insert(symbol);
                expandedHoldings_.set(std::move(open));
              }));
        }
        return ui::column(std::move(cards), {.spacing = 10});
      });
  Gtk::Widget* actions =
      equalShares({outlinedButton(
                       "trophy", "Leaderboard", kGreen, [] { PaperLeaderboardRoute{}.push(); },
                       "open-leaderboard"),
                   outlinedButton(
                       "rotate-ccw", "Reset", AppColors::loss(),
                       [this, context]() mutable { showSetCapitalDialog(context, false, true); },
                       "reset-capital")},
                  12);
  // A pointer, because the refresh handler outlives the ctx reference. The container itself has to
  // outlive the widget that holds this handler.
  ProviderContainer* c = &ctx.container();
  return ui::refreshable(
      ui::scroll(ui::padding(ui::column({value, holdings, actions, ui::gap(24)}, {.spacing = 14}),
                             Insets::all(16))),
      [c](std::function<void()> done) {
        ui::Haptics::mediumImpact();
        // Both are invalidated before the wait begins. The other way round, the wait could find
        // the earlier results already settled and end the pull before anything was read again.
        c->invalidate(paperPortfolioProvider);
        c->invalidate(paperHoldingsProvider);
        // done ends the pull, so it is held back until the portfolio and the holdings have both
        // settled, and must be called for the indicator to go away.
        ui::whenAllSettled(
            *c,
            [done = std::move(done)] {
              ui::Haptics::lightImpact();
              done();
            },
            paperPortfolioProvider, paperHoldingsProvider);
      });
}

Gtk::Widget* KivoPaperTradingPage::buildPhone(ui::BuildContext& ctx) {
  // Set before anything else is built, since refresh() and showTab() use it. Until then refresh()
  // reports false, and showTab() would switch tabs without asking for settlements.
  container_ = &ctx.container();
  ui::BuildContext context = ctx;
  Gtk::Widget* history =
      ui::tap(ui::icon("history", 20, AppColors::textPrimary()), [] { PaperHistoryRoute{}.push(); },
              {.tooltip = "Transaction History", .name = "open-history"});
  Gtk::Widget* settings =
      ui::tap(ui::icon("settings", 20, AppColors::textPrimary()),
              [this, context]() mutable { showSetCapitalDialog(context, false, true); },
              {.tooltip = "Settings", .name = "open-settings"});
  // The body follows what the portfolio's state calls for (the set-up, the tabs or an error).
  auto selection = std::make_shared<PaperBodySelection>();
  // The selector remembers its last view, so it sits behind a shared pointer: copies of the lambda
  // then share one memory. During a reload it repeats that view, the region sees no difference,
  // and the tabs are not torn down.
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [selection](ui::BuildContext& c) {
        return selection->of(c.watch(paperPortfolioProvider), paperErrorText);
      },
      [this, context](const PaperBodyView& view) mutable -> Gtk::Widget* {
        switch (view.kind) {
          case PaperBodyView::failed:
            return ui::center(ui::text("Error: " + view.error,
                                       AppTextStyle::text14Regular().color(AppColors::loss()),
                                       {.align = ui::TextAlign::center, .wrap = true}));
          case PaperBodyView::loading:
            return ui::center(ui::spinner(28, kGreen));
          case PaperBodyView::setup:
            return buildSetupState(context);
          case PaperBodyView::account:
            break;
        }
        Gtk::Widget* tabs = customTabBarOnly({.labels = {"TRADE", "ORDER BOOK", "PORTFOLIO"},
                                              .selectedColor = kGreen,
                                              .unselectedColor = AppColors::textSecondary(),
                                              .initialIndex = tab_,
                                              .onTabChanged = [this](int index) { showTab(index); },
                                              .underline = true});
        // Any index other than 0 or 1 gives the portfolio, so a fourth tab needs its own case here
        // as well as a label above.
        Gtk::Widget* tabView = tab_ == 0   ? buildTradeTab(context)
                               : tab_ == 1 ? buildOrderBookTab(context)
                                           : buildPortfolioTab(context);
        return ui::column({tabs, ui::expanded(tabView)});
      });
  return ui::column({customAppBar({.title = "Paper Trading",
                                   .subtitle = "Real trading experience",
                                   .actions = {history, settings}}),
                     ui::expanded(body)});
}

}  // namespace veltaro
