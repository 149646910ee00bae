/*
 * Draws the portfolio screen and turns taps into sheets, provider changes or a stored dividend.
 * buildPhone picks between error, loading, empty and normal states, then body lays out the header,
 * the two tabs and the add button for the active portfolio. The builders watch providers through
 * nested consumers, while the open tab and the expanded cards are page fields changed through
 * setState. Tap handlers outlive the build that made them, so they capture copies of ids, symbols
 * and contexts rather than references into provider data. buildPhone must have run before refresh
 * can do anything.
 */
#include "app/features/portfolio_v3/pages/portfolio_v3_page.h"

#include <algorithm>
#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/notifiers/pv3_dividend_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_v3/widgets/pv3_dividend_card.h"
#include "app/features/portfolio_v3/widgets/pv3_health_tab.h"
#include "app/features/portfolio_v3/widgets/pv3_kit.h"
#include "app/features/portfolio_v3/widgets/share/pv3_share_sheet.h"
#include "app/features/portfolio_v3/widgets/sheets/pv3_portfolio_switcher_sheet.h"
#include "app/features/portfolio_v3/widgets/sheets/pv3_transaction_sheet.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// The stored value is read as unsigned 32-bit ARGB, because an opaque colour has its top bit set
// and would be negative as a signed 32-bit number.
Color colourOf(const Portfolio& p) {
  return Color::argb(static_cast<std::uint32_t>(p.colorValue));
}

// The position of a label is the numeric value of its HistoryRange, so the order here must follow
// that enum, and the loop in chart counts exactly five.
const char* kRangeLabels[] = {"1M", "3M", "6M", "1Y", "All"};

Gtk::Widget* heroCard(const PortfolioTotals& t, Color accent, bool open,
                      std::function<void()> toggle) {
  // With nothing invested the percentage is shown as 0 instead of dividing by zero. For 1,000
  // invested and a profit of 150 it is 15.
  const double pnlPct = t.invested > 0 ? t.unrealisedPnl / t.invested * 100 : 0;
  // The day's percentage is measured against the value before today's move. A value of 1,050 after
  // a gain of 50 has a base of 1,000, so the change is 5%, not 4.76%. A base of zero or less gives
  // 0.
  const double base = t.marketValue - t.dayChange;
  const double dayPct = base > 0 ? t.dayChange / base * 100 : 0;
  ui::Children col = {
      ui::text("Current value", pv3Text(12, 500).textSecondary()),
      ui::gap(4),
      ui::named(ui::text(Pv3Format::rupees(t.marketValue, 0), pv3Text(28, 700).textPrimary()),
                "hero-value"),
      ui::gap(6),
      ui::row(
          {ui::text("Today ", pv3Text(12).textTertiary()),
           ui::text(Pv3Format::signedRupees(t.dayChange) + " (" + Pv3Format::percent(dayPct) + ")",
                    pv3Text(12, 600).color(pv3ChangeColour(t.dayChange)))}),
      ui::gap(12),
      ui::row({ui::expanded(
                   pv3Stat("Invested", Pv3Format::rupees(t.invested, 0), AppColors::textPrimary())),
               ui::expanded(pv3Stat("Profit",
                                    Pv3Format::signedRupees(t.unrealisedPnl) + " (" +
                                        Pv3Format::percent(pnlPct) + ")",
                                    pv3ChangeColour(t.unrealisedPnl)))}),
  };
  // The open flag belongs to the page and is passed in, so this function keeps no state; tapping
  // the details row calls toggle, and the rebuilt card then gains or loses this row.
  if (open) {
    col.push_back(ui::gap(10));
    col.push_back(
        ui::row({ui::expanded(pv3Stat("If sold now", Pv3Format::rupees(t.realisableValue, 0),
                                      AppColors::textPrimary())),
                 ui::expanded(pv3Stat("Realised", Pv3Format::signedRupees(t.realisedPnl),
                                      pv3ChangeColour(t.realisedPnl))),
                 ui::expanded(pv3Stat("Dividends", Pv3Format::rupees(t.dividends, 0),
                                      AppColors::textPrimary()))}));
  }
  // This warning sits outside the expanded part, so it is visible even when the card is collapsed,
  // next to the profit it qualifies.
  if (t.anyMissingPrice) {
    col.push_back(ui::gap(8));
    col.push_back(ui::text("Some buys have no price; the profit is not complete.",
                           pv3Text(11).color(kPv3Amber)));
  }
  col.push_back(ui::gap(8));
  col.push_back(pv3Pressable(
      ui::row({ui::text(open ? "Less" : "More details", pv3Text(11, 600).color(accent)),
               ui::icon(open ? "chevron-up" : "chevron-down", 14, accent)}),
      std::move(toggle), "hero-details"));
  return pv3Card(ui::column(std::move(col)), Insets::all(18), {}, "pv3-hero");
}

// Watches its three providers through the context it is given, so the caller passes one from a
// consumer of its own and a change of range or history is tied to the chart rather than to the
// whole tab.
Gtk::Widget* chart(ui::BuildContext& c, Color accent) {
  const std::vector<PortfolioPoint>& points = c.watch(portfolioHistoryProvider);
  const bool loading = c.watch(portfolioHistoryLoadingProvider);
  const HistoryRange range = c.watch(historyRangeProvider);
  // The spinner is for a load with nothing to draw yet. When a new load starts while points exist,
  // the old curve and the range buttons stay on screen.
  if (loading && points.empty()) {
    return pv3Card(ui::center(ui::spinner(18, accent)), Insets::all(24));
  }
  ui::Children ranges;
  for (int i = 0; i < 5; ++i) {
    const bool on = static_cast<int>(range) == i;
    ranges.push_back(pv3Pressable(
        ui::text(kRangeLabels[i],
                 pv3Text(11, 600).color(on ? Color::hex(0xFFFFFF) : AppColors::textSecondary())),
        [c, i]() mutable { c.notifier(historyRangeProvider).set(static_cast<HistoryRange>(i)); },
        std::string("range-") + kRangeLabels[i],
        BoxStyle{.color = on ? accent : Color::transparent(),
                 .radius = 8,
                 .padding = Insets::symmetric(10, 4)}));
  }
  Gtk::Widget* plot;
  // A line needs two points, and the x scale below divides by n - 1, which would be zero for a
  // single point. The range buttons are still shown under the placeholder, so another range can be
  // picked.
  if (points.size() < 2) {
    plot = ui::sized(ui::center(ui::text("Not enough history yet", pv3Text(12).textTertiary())), -1,
                     120);
  } else {
    // Painting happens after this function returns, so the callback owns a copy of the points
    // instead of holding a reference to the provider's list.
    auto shared = std::make_shared<std::vector<PortfolioPoint>>(points);
    plot = ui::paint(
        [shared, accent](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
          double lo = shared->front().value, hi = lo;
          // Both series go into one range, so the value and invested lines share a scale and
          // neither leaves the plot.
          for (const PortfolioPoint& p : *shared) {
            lo = std::min({lo, p.value, p.invested});
            hi = std::max({hi, p.value, p.invested});
          }
          // A flat series has no height, which would make y divide by zero. Widening the range by
          // 1 draws it along the bottom instead.
          if (hi <= lo) hi = lo + 1;
          const std::size_t n = shared->size();
          // Points are spaced evenly by index, not by date. With three points and a width of 300
          // they fall at 0, 150 and 300.
          auto x = [&](std::size_t i) { return w * static_cast<double>(i) / (n - 1); };
          // Cairo's y axis grows downwards, so the fraction is inverted, and 6 units are kept free
          // at the top and bottom. At a height of 140 the highest value is drawn at 6 and the
          // lowest at 134.
          auto y = [&](double v) { return 6 + (h - 12) * (1 - (v - lo) / (hi - lo)); };
          const Color muted = AppColors::textTertiary();
          // Cairo takes colour channels from 0 to 1, hence the division by 255.
          cr->set_source_rgba(muted.red() / 255.0, muted.green() / 255.0, muted.blue() / 255.0,
                              0.7);
          cr->set_line_width(1);
          cr->set_dash(std::vector<double>{4, 4}, 0);
          for (std::size_t i = 0; i < n; ++i) {
            if (i == 0)
              cr->move_to(x(i), y((*shared)[i].invested));
            else
              cr->line_to(x(i), y((*shared)[i].invested));
          }
          cr->stroke();
          // The dash pattern stays set on the context after stroke, so it is cleared here to keep
          // the value line solid. That line is drawn second and so lies on top of the invested
          // line.
          cr->unset_dash();
          cr->set_source_rgb(accent.red() / 255.0, accent.green() / 255.0, accent.blue() / 255.0);
          cr->set_line_width(2);
          for (std::size_t i = 0; i < n; ++i) {
            if (i == 0)
              cr->move_to(x(i), y((*shared)[i].value));
            else
              cr->line_to(x(i), y((*shared)[i].value));
          }
          cr->stroke();
        },
        {.height = 140});
  }
  return ui::named(pv3Card(ui::column({pv3SectionHeader("Value over time"), ui::gap(10), plot,
                                       ui::gap(10), ui::row(std::move(ranges), {.spacing = 4})}),
                           Insets::all(16)),
                   "pv3-chart");
}

// Open and sold holdings share one layout but show different figures: current value and unrealised
// profit for the first, realised profit for the second. The caller supplies now, so the cards of
// one build are worked out for the same moment.
Gtk::Widget* holdingCard(const Holding& h, std::int64_t now, std::function<void()> onTap) {
  const double pnl = h.unrealisedPnl(now);
  ui::Children right;
  if (h.isOpen()) {
    // Without a price the value is replaced by a notice in amber, so a missing price is not
    // mistaken for a holding worth nothing.
    right = {ui::text(h.hasPrice ? Pv3Format::rupees(h.currentValue(), 0) : "No price",
                      pv3Text(13, 600).color(h.hasPrice ? AppColors::textPrimary() : kPv3Amber)),
             ui::text(Pv3Format::signedRupees(pnl) + " (" +
                          Pv3Format::percent(h.unrealisedPnlPercent(now)) + ")",
                      pv3Text(11, 500).color(pv3ChangeColour(pnl)))};
  } else {
    const double realised = h.realisedPnl();
    right = {ui::text("Sold", pv3Text(12, 600).textSecondary()),
             ui::text(Pv3Format::signedRupees(realised),
                      pv3Text(11, 500).color(pv3ChangeColour(realised)))};
  }
  // An open holding shows what is still held and its average cost; a closed one shows the units
  // sold, as it has none left.
  const std::string units =
      h.isOpen() ? Pv3Format::units(h.units) + " units @ " + Pv3Format::rupees(h.wacc)
                 : Pv3Format::units(h.soldUnits) + " units sold";
  // The badge takes the first two characters of the symbol; substr simply returns less when the
  // symbol is shorter.
  return pv3Card(
      ui::row({ui::box(ui::text(h.symbol.substr(0, 2), pv3Text(12, 700).color(kBrandGreen)),
                       BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12),
                                .radius = 10,
                                .padding = Insets::symmetric(9, 8)}),
               ui::gap(10),
               ui::expanded(ui::column({ui::text(h.symbol, pv3Text(14, 600).textPrimary()),
                                        ui::text(units, pv3Text(11).textTertiary())})),
               ui::column(std::move(right), {.cross = ui::CrossAxis::end})}),
      Insets::all(14), std::move(onTap), "holding-" + h.symbol);
}

}  // namespace

// Returns whether a refresh was started, not whether it has finished: the callback given to the
// stock refresh is empty. Before the first buildPhone there is no container, and the result is
// false.
bool PortfolioV3Page::refresh() {
  if (container_ == nullptr) return false;
  container_->invalidate(portfolioListProvider);
  container_->invalidate(portfolioClosesProvider);
  container_->notifier(stockProvider).refresh([] {});
  return true;
}

void PortfolioV3Page::openAddTransaction(ui::BuildContext& ctx, const std::string& portfolioId,
                                         std::optional<std::string> symbol) {
  Pv3TransactionSheet::show(ctx, portfolioId, std::move(symbol));
}

// Stores the estimate as a transaction of the given portfolio and reports the outcome in a snack
// bar. The write finishes later, so the callback takes the symbol by copy and does not touch the
// page itself.
void PortfolioV3Page::recordDividend(ui::BuildContext& ctx, const DividendEstimate& estimate,
                                     const std::string& portfolioId) {
  const StockTransaction record =
      DividendMatcher::recordOf(estimate, portfolioId, DateTime::nowLocal());
  const std::string symbol = estimate.symbol;
  Gtk::Widget* anchor = host();
  ctx.read(portfolioV3RepositoryProvider)
      ->addTransaction(record, [anchor, symbol, alive = lifetime()](Outcome<void> result) {
        // The page may be gone by the time the write ends, and anchor is a plain pointer to its
        // host, so this test must come before any use of anchor. The transaction is still stored;
        // just the message is dropped.
        if (!alive.alive()) return;
        if (result.ok()) {
          SnackBarExtension::showSuccessSnackBar(anchor,
                                                 "Added " + symbol + " dividend to your portfolio");
        } else {
          SnackBarExtension::showErrorSnackBar(anchor, "Could not add it. Please try again.");
        }
      });
}

// Tapping a holding opens the transaction sheet with its symbol passed along. The active portfolio
// is read at the time of the tap, not watched, and with none active the tap does nothing.
void PortfolioV3Page::openHolding(ui::BuildContext& ctx, const std::string& symbol) {
  const std::optional<Portfolio>& active = ctx.read(activePortfolioProvider);
  if (!active) return;
  openAddTransaction(ctx, active->id, symbol);
}

Gtk::Widget* PortfolioV3Page::header(ui::BuildContext& ctx, const Portfolio& p) {
  const Color colour = colourOf(p);
  BoxStyle round{.color = AppColors::surface(),
                 .radius = 20,
                 .padding = Insets::all(8),
                 .border = Border{1, AppColors::border()}};
  ui::Children name = {
      ui::box(ui::sized(ui::gap(0), 8, 8), BoxStyle{.color = colour, .radius = 4}), ui::gap(8),
      ui::expanded(ui::named(
          ui::text(Pv3Format::titleCase(p.name), pv3Text(18, 700).textPrimary(), {.maxLines = 1}),
          "portfolio-name-title"))};
  if (p.isDefault) name.push_back(ui::icon("star", 14, colour));
  name.push_back(ui::icon("chevron-down", 16, AppColors::textSecondary()));
  return ui::padding(ui::row({pv3Pressable(
                                  ui::icon("arrow-left", 18, AppColors::textPrimary()),
                                  [this] {
                                    // The host is looked up when the button is tapped, and pop is
                                    // called only if there is a page to go back to.
                                    if (host() && host()->canPop()) host()->pop();
                                  },
                                  "back", round),
                              ui::gap(10),
                              ui::expanded(pv3Pressable(
                                  ui::row(std::move(name)),
                                  [ctx]() mutable { Pv3PortfolioSwitcherSheet::show(ctx); },
                                  "portfolio-selector")),
                              ui::gap(8),
                              pv3Pressable(
                                  ui::icon("share-2", 18, AppColors::textPrimary()),
                                  [ctx]() mutable { showPv3ShareSheet(ctx); }, "share", round)}),
                     Insets::symmetric(16, 10));
}

Gtk::Widget* PortfolioV3Page::emptyState(ui::BuildContext& ctx, const Portfolio& p) {
  const Color colour = colourOf(p);
  // The button handler runs after the build, when the reference p may no longer be valid, so it
  // captures this copy of the id.
  const std::string id = p.id;
  return ui::center(ui::padding(
      ui::column(
          {ui::center(ui::box(ui::icon("sparkles", 28, colour),
                              BoxStyle{.color = colour.withOpacityFactor(0.12),
                                       .radius = 32,
                                       .padding = Insets::all(18)})),
           ui::gap(16),
           ui::text("Bring in your shares", pv3Text(20, 700).textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(8),
           ui::text("Add your buys, sales, bonus shares and dividends and we work out "
                    "every holding for you.",
                    pv3Text(12).textSecondary().height(1.55), {.align = ui::TextAlign::center}),
           ui::gap(20),
           pv3SecondaryButton(
               {.label = "Add a transaction manually",
                .icon = "pencil",
                .onPressed = [this, ctx, id]() mutable { openAddTransaction(ctx, id); }})}),
      Insets::symmetric(28, 24)));
}

// Only the colour and id are taken from p, by copy, because the consumer can run its builder again
// long after this call has returned. Totals, holdings, filter and transactions are watched inside
// it, so a change in them rebuilds the tab's content.
Gtk::Widget* PortfolioV3Page::portfolioTab(ui::BuildContext& ctx, const Portfolio& p) {
  const Color accent = colourOf(p);
  const std::string portfolioId = p.id;
  return ui::consumer(ctx, [this, accent, portfolioId](ui::BuildContext& c) -> Gtk::Widget* {
    const PortfolioTotals& totals = c.watch(portfolioTotalsProvider);
    const std::vector<Holding>& visible = c.watch(visibleHoldingsProvider);
    const HoldingFilter filter = c.watch(holdingFilterProvider);
    const LiveList<StockTransaction>& transactions = c.watch(activeTransactionsProvider);
    // The expanded flag lives on the page, not in the card, so it survives rebuilds caused by new
    // totals.
    ui::Children col = {heroCard(totals, accent, heroOpen_,
                                 [this] { setState([this] { heroOpen_ = !heroOpen_; }); }),
                        ui::gap(12)};
    // Transactions that could not be read are missing from the totals above, so the user is told
    // how many. The wording follows the count: 1 gives "1 transaction could not be read and is", 2
    // gives "2 transactions could not be read and are".
    if (!transactions.unreadableIds.empty()) {
      const std::size_t n = transactions.unreadableIds.size();
      col.push_back(ui::text(std::to_string(n) + (n == 1 ? " transaction" : " transactions") +
                                 " could not be read and " + (n == 1 ? "is" : "are") +
                                 " left out of these figures.",
                             pv3Text(11).color(kPv3Amber)));
      col.push_back(ui::gap(12));
    }
    col.push_back(ui::consumer(c, [accent](ui::BuildContext& cc) { return chart(cc, accent); }));
    col.push_back(ui::gap(12));
    col.push_back(ui::consumer(c, [this, portfolioId](ui::BuildContext& cc) -> Gtk::Widget* {
      const std::optional<DividendSummary>& summary = cc.watch(portfolioDividendsProvider);
      // A null card stands for no summary, or for whatever pv3DividendCard returns as null. The
      // consumer still has to return a widget, so the last step swaps null for an empty gap and
      // adds spacing only around a real card.
      Gtk::Widget* card =
          summary ? pv3DividendCard(
                        *summary, dividendsOpen_,
                        [this] { setState([this] { dividendsOpen_ = !dividendsOpen_; }); },
                        [this, cc, portfolioId](const DividendEstimate& e) mutable {
                          recordDividend(cc, e, portfolioId);
                        },
                        DateTime::nowLocal().microsecondsSinceEpoch)
                  : nullptr;
      return card ? ui::padding(card, Insets::only(0, 0, 12, 0)) : ui::gap(0);
    }));
    col.push_back(ui::gap(4));
    // The index of a label is the numeric value of its HoldingFilter, used both to mark the chosen
    // button and to pick the heading below. A new filter needs its label in the same place and a
    // higher loop limit.
    const char* filterLabels[] = {"All", "All (Sold hidden)", "Holding", "Sold"};
    ui::Children filters;
    for (int i = 0; i < 4; ++i) {
      const bool on = static_cast<int>(filter) == i;
      filters.push_back(pv3Pressable(
          ui::text(filterLabels[i],
                   pv3Text(11, 600).color(on ? accent : AppColors::textSecondary())),
          [c, i]() mutable {
            c.notifier(holdingFilterProvider).set(static_cast<HoldingFilter>(i));
          },
          std::string("filter-") + filterLabels[i],
          BoxStyle{.color = on ? accent.withOpacityFactor(0.12) : AppColors::surface(),
                   .radius = 12,
                   .padding = Insets::symmetric(10, 5),
                   .border = Border{1, on ? accent : AppColors::border()}}));
    }
    // The count is that of the filtered list, so it changes with the chosen filter and matches the
    // cards shown below.
    col.push_back(ui::row(
        {ui::text(filterLabels[static_cast<int>(filter)], pv3Text(16, 700).textPrimary()),
         ui::gap(6),
         ui::named(ui::text(std::to_string(visible.size()), pv3Text(12, 500).textTertiary()),
                   "holdings-count")}));
    col.push_back(ui::gap(8));
    col.push_back(ui::scroll(ui::row(std::move(filters), {.spacing = 6}),
                             {.vertical = false, .horizontal = true}));
    col.push_back(ui::gap(10));
    // A portfolio with transactions can still have no match for the chosen filter. The sold filter
    // gets its own message, since trying another option would not explain why it is empty.
    if (visible.empty()) {
      col.push_back(filter == HoldingFilter::sold
                        ? pv3Message({.title = "Nothing sold yet",
                                      .body = "Stocks you sell fully will show up here."})
                        : pv3Message({.title = "No stocks here",
                                      .body = "Try a different option from the list above."}));
    }
    const std::int64_t now = DateTime::nowLocal().microsecondsSinceEpoch;
    for (const Holding& h : visible) {
      // The symbol is copied into the handler because h refers to the provider's list, which may
      // be replaced before the card is tapped.
      col.push_back(
          holdingCard(h, now, [this, c, symbol = h.symbol]() mutable { openHolding(c, symbol); }));
      col.push_back(ui::gap(8));
    }
    // Leaves room to scroll the last card clear of the add button, which body draws over this
    // content. That button is 24 plus twice 16, or 56 high, and sits 20 above the bottom edge, so
    // it reaches up 76.
    col.push_back(ui::gap(80));
    return ui::column(std::move(col));
  });
}

// Takes its own copy of the portfolio in the consumer, since the builder may run again after the
// caller's reference has gone. An empty portfolio gets the introduction without tabs; the header
// and the add button appear in both cases.
Gtk::Widget* PortfolioV3Page::body(ui::BuildContext& ctx, const Portfolio& p) {
  return ui::consumer(ctx, [this, p](ui::BuildContext& c) -> Gtk::Widget* {
    const bool empty = c.watch(isPortfolioEmptyProvider);
    ui::Children col = {header(c, p)};
    if (empty) {
      col.push_back(ui::expanded(emptyState(c, p)));
    } else {
      col.push_back(ui::padding(ui::align(ui::sized(pv3Segmented({"Portfolio", "Analysis"}, tab_,
                                                                 [this](int index) {
                                                                   // Choosing the tab that is already open is ignored,
                                                                   // which avoids a needless rebuild.
                                                                   if (index != tab_)
                                                                     setState([this, index] {
                                                                       tab_ = index;
                                                                     });
                                                                 }),
                                                    300, -1),
                                          ui::Alignment::center),
                                Insets::only(0, 16, 10, 16)));
      // Just the selected tab is built, so the providers of the other one are not watched from
      // here. Both lead to openHolding when a stock is tapped.
      Gtk::Widget* page = tab_ == 0 ? portfolioTab(c, p)
                                    : pv3HealthTab(c, [this, c](const std::string& symbol) mutable {
                                        openHolding(c, symbol);
                                      });
      col.push_back(ui::expanded(ui::scroll(ui::padding(page, Insets::symmetric(16, 4)))));
    }
    const std::string id = p.id;
    Gtk::Widget* fab =
        ui::padding(pv3Pressable(
                        ui::icon("plus", 24, Color::hex(0xFFFFFF)),
                        [this, c, id]() mutable { openAddTransaction(c, id); }, "add-transaction",
                        BoxStyle{.color = colourOf(p), .radius = 28, .padding = Insets::all(16)}),
                    Insets::all(20));
    // The button is the second child of the stack, so it is drawn above the column and stays in
    // place while the tab scrolls.
    return ui::stack({ui::column(std::move(col)), ui::align(fab, ui::Alignment::bottomRight)});
  });
}

Gtk::Widget* PortfolioV3Page::buildPhone(ui::BuildContext& ctx) {
  // refresh receives no context, so the container is kept here for it to use.
  container_ = &ctx.container();
  Gtk::Widget* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const LiveList<Portfolio>& list = c.watch(portfolioListProvider);
    const std::optional<Portfolio>& active = c.watch(activePortfolioProvider);
    // The order of these checks matters. An error fills the screen only when there is no list at
    // all; if a reload fails while an earlier list is held, that list stays in use. Retry
    // invalidates the portfolio list alone, unlike refresh.
    if (!list.current && list.error) {
      return ui::center(pv3Message(
          {.icon = "cloud-off",
           .color = AppColors::loss(),
           .title = "Could not load your portfolio",
           .body = "Please check your connection and try again.",
           .actionLabel = "Retry",
           .onAction = [c]() mutable { c.container().invalidate(portfolioListProvider); }}));
    }
    if (!list.current) return ui::center(ui::spinner(24, kBrandGreen));
    // A loaded list with no entries is a new user, not a failure, so the offer is to create a
    // portfolio.
    if (list.current->empty()) {
      return ui::center(
          pv3Message({.icon = "folder",
                      .title = "Create your first portfolio",
                      .body = "Portfolios let you track different accounts separately.",
                      .actionLabel = "Create portfolio",
                      .onAction = [c]() mutable { Pv3PortfolioSwitcherSheet::show(c); }}));
    }
    // The list can be there before an active portfolio has been settled. Waiting here also
    // guarantees that the optional is set when it is dereferenced on the next line.
    if (!active) return ui::center(ui::spinner(24, kBrandGreen));
    return body(c, *active);
  });
  return ui::box(content, BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
