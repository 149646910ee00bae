/*
 * Draws the Smart Portfolio dashboard: an app bar, a summary header and one of four tabs, chosen
 * by an index held in the page. Each tab is a consumer that watches its providers and is rebuilt
 * from them, while taps change the page's fields through setState. Filter, sort, period and scroll
 * places live in those fields, so they outlast the widgets. The last holdings and summary are kept
 * there too and shared by the performance and reports tabs. Refreshing, from the button or a pull,
 * goes through the container saved at start or build.
 */
#include "app/features/smart_portfolio/pages/smart_portfolio_page.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/ui_probe.h"
#include "app/core/utils/market_time.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_line_chart.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/services/classic_holdings_sync.h"
#include "app/features/portfolio/widgets/portfolio_switcher.h"
#include "app/features/smart_portfolio/widgets/quick_add_lot_sheet.h"

namespace veltaro {

namespace {

// The width is shared by the table's corner and the symbol cells beneath it, and the row height by
// both halves of the table, so a change here keeps them in line.
constexpr int kSymbolWidth = 110;
constexpr int kRowHeight = 44;
constexpr int kHeaderHeight = 40;

// Used for the holdings filters, the periods and the transaction types. The `on` flag changes
// colours only, so a tap on the chosen chip still runs onTap.
Gtk::Widget* chip(const std::string& label, bool on, std::function<void()> onTap,
                  const std::string& name) {
  return ui::tap(
      ui::box(ui::text(label, AppTextStyle::text12SemiBold().color(
                                  on ? Color::hex(0xFFFFFF) : AppColors::textSecondary())),
              BoxStyle{.color = on ? kBrandGreen.withOpacityFactor(0.25) : AppColors::card(),
                       .radius = 16,
                       .padding = Insets::symmetric(14, 7)}),
      std::move(onTap), {.name = name});
}

// The fixed width is what lines up a header with its figures, as the two are laid out in separate
// rows. Both sides must therefore pass the same width for the same column.
Gtk::Widget* cell(const std::string& text, std::optional<Color> colour = std::nullopt,
                  int width = 90) {
  return ui::sized(
      ui::text(text, AppTextStyle::text12Medium().color(colour.value_or(AppColors::textPrimary())),
               {.maxLines = 1, .align = ui::TextAlign::end}),
      width, -1);
}

Color signColour(double v) {
  // Zero counts as a gain, so an unchanged figure is drawn in the gain colour.
  return v >= 0 ? AppColors::gain() : AppColors::loss();
}

// The value's widget name is made from the label, so rewording a label also renames the widget.
Gtk::Widget* analyticsRow(const std::string& label, const std::string& value,
                          const std::string& icon, std::optional<Color> colour) {
  return ui::padding(
      ui::row({ui::icon(icon, 16, AppColors::textTertiary()), ui::gap(10),
               ui::expanded(ui::text(label, AppTextStyle::text14Regular().textSecondary())),
               ui::named(ui::text(value, AppTextStyle::text14SemiBold().color(
                                             colour.value_or(AppColors::textPrimary()))),
                         "analytics-" + label)}),
      Insets::symmetric(0, 8));
}

// The holdings table: the symbol column stays in place while the figures scroll sideways under
// their header, and the column and the figures scroll up and down together. The two sides share
// one row of a grid, so their views are always equally tall, and the scroll bars stand outside
// both views (beside and below the figures): a bar inside one view would take room the other
// view keeps, and the last rows of one side would be cut off at the bottom.
Gtk::Widget* splitTable(Gtk::Widget* head, Gtk::Widget* symbols, Gtk::Widget* figures,
                        const std::shared_ptr<ui::ScrollPlace>& top,
                        const std::shared_ptr<double>& left, ui::Refreshable::RefreshFn onRefresh) {
  // Sharing an adjustment is what ties the views together: `across` moves the header with the
  // figures, `down` moves the symbols with the figures. Both start empty and get their ranges when
  // the views are laid out.
  auto across = Gtk::Adjustment::create(0, 0, 0);
  auto down = Gtk::Adjustment::create(0, 0, 0);
  auto* headView =
      static_cast<Gtk::ScrolledWindow*>(ui::scroll(head, {.vertical = false, .horizontal = true}));
  // EXTERNAL lets the view scroll without a bar of its own; NEVER makes it as tall as its content,
  // so the header cannot slip up or down.
  headView->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
  headView->set_hadjustment(across);
  auto* symbolView = static_cast<Gtk::ScrolledWindow*>(ui::scroll(symbols));
  // The mirror of the header: fixed sideways, scrolled up and down through the shared adjustment.
  symbolView->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
  symbolView->set_vadjustment(down);
  auto* figureView = static_cast<Gtk::ScrolledWindow*>(
      ui::scroll(figures, {.vertical = true, .horizontal = true}));
  figureView->set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_EXTERNAL);
  figureView->set_hadjustment(across);
  figureView->set_vadjustment(down);
  for (auto* view : {headView, symbolView, figureView})
    ui::markScrollsWithoutBar(GTK_WIDGET(view->gobj()));
  // Keeping the place of the figures is enough, since the symbols follow the same adjustment. It
  // comes after the shared adjustments are set, so it works on those and not on the ones they
  // replace.
  ui::keepScroll(*figureView, top);

  auto* downBar = Gtk::make_managed<Gtk::Scrollbar>(down, Gtk::ORIENTATION_VERTICAL);
  auto* acrossBar = Gtk::make_managed<Gtk::Scrollbar>(across, Gtk::ORIENTATION_HORIZONTAL);
  // A bar shows only while its side has more than its view holds. Its room changes the views'
  // sizes, so it is shown or hidden on the next idle turn, never inside the layout that told.
  for (auto [bar, adjustment] : {std::pair{downBar, down}, std::pair{acrossBar, across}}) {
    // Visibility is decided by the range alone, so a show_all on a parent must not bring the bar
    // up.
    bar->set_no_show_all(true);
    Gtk::Scrollbar* b = bar;
    // A plain pointer, because a counted reference stored in the adjustment's own signal would
    // keep the adjustment alive for good.
    Gtk::Adjustment* a = adjustment.get();
    // Several changes within one layout collapse into a single idle call; the flag is cleared when
    // that call runs, so later changes are seen again.
    auto pending = std::make_shared<bool>(false);
    adjustment->signal_changed().connect([b, a, pending] {
      if (*pending) return;
      *pending = true;
      // track_obj drops the idle call if the bar is destroyed first, which would leave `b`
      // dangling.
      Glib::signal_idle().connect_once(sigc::track_obj(
          [b, a, pending] {
            *pending = false;
            // The half pixel of slack ignores rounding: content of 400.3 in a view of 400 gets no
            // bar, content of 602 does.
            b->set_visible(a->get_upper() - a->get_lower() > a->get_page_size() + 0.5);
          },
          *b));
    });
  }
  // The sideways place is kept across rebuilds as the vertical one is.
  Gtk::Adjustment* a = across.get();
  auto restored = std::make_shared<bool>(false);
  across->signal_changed().connect([a, left, restored] {
    // The first changes may come before the content has a width, when any value would be clamped
    // to the start. The restore therefore waits until there is something to scroll, and happens
    // once.
    if (*restored || a->get_upper() <= a->get_page_size()) return;
    *restored = true;
    // The saved place is limited to what the view now allows: 300 saved, with 602 of content in a
    // view of 400, becomes 202.
    a->set_value(std::min(*left, a->get_upper() - a->get_page_size()));
  });
  across->signal_value_changed().connect([a, left, restored] {
    // Movements before the restore are not recorded, or the initial 0 would overwrite the place
    // that is still to be restored.
    if (*restored) *left = a->get_value();
  });

  Gtk::Widget* corner =
      ui::sized(ui::padding(ui::text("Stock", AppTextStyle::text12SemiBold().textSecondary()),
                            Insets::only(0, 0, 0, 12)),
                kSymbolWidth, kHeaderHeight);
  // The header and the figures take all spare width, and the second row all spare height, leaving
  // the symbol column and the bars at their own sizes.
  headView->set_hexpand(true);
  figureView->set_hexpand(true);
  figureView->set_vexpand(true);
  symbolView->set_vexpand(true);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  // Columns are symbols, divider, figures and the vertical bar; rows are header, divider, body and
  // the horizontal bar. The horizontal divider spans all four columns.
  grid->attach(*corner, 0, 0);
  grid->attach(*ui::divider({.vertical = true}), 1, 0);
  grid->attach(*headView, 2, 0);
  grid->attach(*ui::divider(), 0, 1, 4, 1);
  grid->attach(*ui::named(symbolView, "holding-symbols"), 0, 2);
  grid->attach(*ui::divider({.vertical = true}), 1, 2);
  // Pulled down at the top, the figures refresh the holdings as the other tabs' lists do.
  ui::named(figureView, "holding-figures");
  // The figures are named before they are wrapped, so the name stays on the scrolling view itself.
  grid->attach(*ui::refreshable(figureView, std::move(onRefresh)), 2, 2);
  grid->attach(*ui::named(downBar, "holding-figures-down"), 3, 2);
  grid->attach(*ui::named(acrossBar, "holding-figures-across"), 2, 3);
  grid->show();
  return grid;
}

// The position is the filter value: transactionsTab looks up its types by the same index, with 0
// meaning no filter. The two lists have to be changed together.
const char* const kTxLabels[] = {"All", "Buy", "Sell", "Dividend", "Bonus"};
// These are labels and keys at once: smartPeriodStart compares the same words, and "All" reaches
// its fallback because it matches none of them.
const char* const kPeriods[] = {"1W", "1M", "3M", "6M", "1Y", "All"};

}  // namespace

void SmartPortfolioPage::start(ui::BuildContext& ctx) {
  // Saved for refresh(), which runs later from taps and pulls, where no build context is passed
  // in.
  container_ = &ctx.container();
  ctx.read(portfoliosProvider);
  // The stored holdings this dashboard reads are rebuilt from the transactions on every visit,
  // so they match what the new-style portfolio works out from the same transactions (which may
  // have changed since the last sync).
  ClassicHoldingsSync::run(ctx.container(), true);
}

bool SmartPortfolioPage::refresh() {
  // Without a container nothing is started, and false tells pullRefresh not to wait for a result.
  if (container_ == nullptr) return false;
  ui::Haptics::mediumImpact();
  // The holdings are reloaded through their notifier, the transactions by dropping the provider's
  // value.
  container_->notifier(portfolioProvider).refresh();
  container_->invalidate(allPortfolioTransactionsProvider);
  ui::Haptics::lightImpact();
  // True means the refresh was started, not that new data has arrived.
  return true;
}

void SmartPortfolioPage::pullRefresh(std::function<void()> done) {
  // `done` has to be called here as well, or the pull indicator would wait for a load that never
  // began.
  if (!refresh()) return done();
  // The indicator spins until the holdings are no longer loading.
  auto sub = std::make_shared<ProviderSubscription>();
  // Both are shared pointers because the listener runs after this function has returned. An
  // emptied function marks the pull as already finished.
  auto finish = std::make_shared<std::function<void()>>(std::move(done));
  *sub = container_->listen(
      portfolioProvider,
      [sub, finish](const AppState<PortfolioItems>& s) {
        if (s.isLoading() || !*finish) return;
        // The callback is taken out and cleared before it runs, so a state change it sets off
        // cannot call it a second time.
        auto ended = std::move(*finish);
        *finish = nullptr;
        ended();
        // The subscription is closed on a later turn of the main loop, not from inside its own
        // listener; by then listen() has returned and `sub` is filled.
        postToMainLoop([sub] { sub->close(); });
      },
      true);
}

Gtk::Widget* SmartPortfolioPage::holdingsTab(ui::BuildContext& ctx) {
  // The chips are built before any data is looked at, so the filter can still be changed while the
  // list is loading, failed or empty.
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<PortfolioItems>& items = c.watch(portfolioProvider);
    ui::Children chips;
    const std::pair<SmartHoldingsFilter, const char*> filters[] = {
        {SmartHoldingsFilter::all, "All"},
        {SmartHoldingsFilter::gainers, "Gainers"},
        {SmartHoldingsFilter::losers, "Losers"}};
    for (const auto& [f, label] : filters) {
      // `f = f` copies the loop's value into the handler, which runs long after the loop has
      // ended.
      chips.push_back(chip(
          label, filter_ == f, [this, f = f] { setState([this, f] { filter_ = f; }); },
          std::string("filter-") + label));
      chips.push_back(ui::gap(8));
    }
    ui::Children col = {ui::row(std::move(chips)), ui::gap(10)};
    // The order of the checks matters: a failure is reported first, missing data then means
    // loading, and only after that can an empty result be called empty.
    if (items.isError()) {
      col.push_back(
          ui::center(ui::text("Error loading holdings", AppTextStyle::text14Regular().loss())));
      return ui::column(std::move(col));
    }
    const PortfolioItems* list = items.data();
    if (list == nullptr) {
      col.push_back(ui::center(ui::spinner(20, kBrandGreen)));
      return ui::column(std::move(col));
    }
    // Filtered first, so only the remaining rows are sorted. Both steps return copies, and the
    // provider's list keeps its order.
    const std::vector<PortfolioItem> shown =
        smartSortHoldings(smartFilterHoldings(*list, filter_), sort_);
    if (shown.empty()) {
      col.push_back(
          ui::center(ui::text(filter_ == SmartHoldingsFilter::all ? "No holdings in this portfolio"
                              : filter_ == SmartHoldingsFilter::gainers ? "No gainers found"
                                                                        : "No losers found",
                              AppTextStyle::text14Regular().textSecondary())));
      return ui::column(std::move(col));
    }
    const char* headers[] = {"Qty", "WACC", "LTP", "Invested", "Current", "P/L", "CH%"};
    ui::Children head;
    // The index is the column number that SmartSort and smartSortHoldings use, so these headers,
    // the sort keys and the cells of each row must stay in the same order.
    for (int i = 0; i < 7; ++i) {
      const bool on = sort_.column && *sort_.column == i;
      std::string label = headers[i];
      if (on) label += sort_.ascending ? " \u2191" : " \u2193";
      // An inactive header gets a fully transparent fill. The first column is 50 wide and the
      // others 90, as in the rows below.
      head.push_back(ui::tap(
          ui::box(cell(label, on ? std::optional<Color>(kBrandGreen) : AppColors::textSecondary(),
                       i == 0 ? 50 : 90),
                  BoxStyle{.color = on ? kBrandGreen.withOpacityFactor(0.08)
                                       : Color::hex(0x000000).withOpacityFactor(0)}),
          [this, i] {
            ui::Haptics::selectionClick();
            setState([this, i] { sort_ = sort_.tapped(i); });
          },
          {.name = std::string("sort-") + headers[i]}));
    }
    // The symbol column stays where it is while the figures scroll sideways under their header;
    // the column and the figures scroll up and down together.
    ui::Children symbols, figures;
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const PortfolioItem& h = shown[k];
      const double ret = smartHoldingReturn(h);
      // Copied, because `h` points into a list that is gone by the time a handler runs.
      const std::string symbol = h.symbol;
      // Chosen once per row and used on both sides, so the stripe runs unbroken from the symbol to
      // the figures.
      const BoxStyle stripe{.color = k % 2 == 1 ? AppColors::container() : AppColors::surface()};
      auto open = [symbol] {
        StockDetailRoute route;
        route.symbol = symbol;
        router().push(route.location());
      };
      // The context is captured by value, since the tap comes after this builder has returned.
      Gtk::Widget* add = ui::tap(
          ui::icon("circle-plus", 16, kBrandGreen),
          [this, c, symbol]() mutable {
            ui::Haptics::selectionClick();
            // The portfolio is looked up at the tap and not at the build, so the lot goes to the
            // one selected at that moment. Without a selection a message is shown and no sheet
            // opens.
            const std::optional<std::string> id = c.read(selectedPortfolioIdProvider);
            if (!id) {
              SnackBarExtension::showSnackBar(MessageAnchor(host()), "No portfolio selected");
              return;
            }
            QuickAddLotSheet::show(c, *id, symbol);
          },
          {.name = "add-lot-" + symbol});
      // Each row is 44 px with its bottom line; the cell opens the stock page, its button adds a
      // purchase.
      symbols.push_back(ui::column(
          {ui::named(
               ui::tap(
                   ui::sized(ui::box(ui::padding(
                                         ui::row({ui::expanded(ui::text(
                                                      symbol,
                                                      AppTextStyle::text14SemiBold().textPrimary(),
                                                      {.maxLines = 1})),
                                                  add}),
                                         Insets::only(0, 6, 0, 12)),
                                     stripe),
                             kSymbolWidth, kRowHeight - 1),
                   open),
               "holding-symbol-" + symbol),
           ui::divider()}));
      // Quantities are shown as whole units and amounts with two decimals, while sorting works on
      // the unrounded values; rows that look equal can therefore still have an order.
      Gtk::Widget* row =
          ui::row({cell(smartUnits(h.currentUnits), std::nullopt, 50), cell(smartAmount(h.wacc)),
                   cell(smartAmount(h.lastTradedPrice)), cell(smartAmount(h.investment)),
                   cell(smartAmount(h.currentValue)),
                   cell(smartAmount(h.estimatedGainLoss), signColour(h.estimatedGainLoss)),
                   cell(smartSignedPercent(ret), signColour(ret))});
      // The same 43 plus a divider as on the symbol side. As both sides share one vertical
      // position, any difference in height would add up row by row and pull symbols and figures
      // apart.
      figures.push_back(ui::column(
          {ui::named(ui::tap(ui::sized(ui::box(ui::padding(row, Insets::only(0, 12, 0, 0)), stripe),
                                       -1, kRowHeight - 1),
                             open),
                     "holding-row-" + symbol),
           ui::divider()}));
    }
    // The scroll places belong to the page and are handed in, because every rebuild makes a new
    // table. A change of filter or sort thus keeps the position as far as the new content allows.
    col.push_back(
        ui::named(ui::expanded(splitTable(
                      ui::row(std::move(head)), ui::column(std::move(symbols)),
                      ui::column(std::move(figures)), tableTop_, tableLeft_,
                      [this](std::function<void()> done) { pullRefresh(std::move(done)); })),
                  "holdings-table"));
    return ui::column(std::move(col));
  });
}

Gtk::Widget* SmartPortfolioPage::performanceTab(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<TransactionList>& txs = c.watch(allPortfolioTransactionsProvider);
    const AppState<PortfolioSummary>& summary = c.watch(portfolioSummaryProvider);
    const AppState<PortfolioItems>& items = c.watch(portfolioProvider);
    // Overwritten only when there is data, so a reload or a failure leaves the previous figures.
    // The reports tab writes and reads the same two fields.
    if (const PortfolioItems* list = items.data()) lastHoldings_ = *list;
    if (const PortfolioSummary* s = summary.data()) lastSummary_ = *s;
    ui::Children chips;
    for (const char* p : kPeriods) {
      chips.push_back(chip(
          p, period_ == p, [this, p] { setState([this, p] { period_ = p; }); },
          std::string("period-") + p));
      chips.push_back(ui::gap(8));
    }
    // Worked out again at each build, so the period moves along with the current time.
    const DateTime start = smartPeriodStart(period_, DateTime::now());
    ui::Children col = {
        ui::scroll(ui::row(std::move(chips)), {.vertical = false, .horizontal = true}),
        ui::gap(12)};
    // The running net amount invested after the start: buys add, sales take away (the chart's
    // line, when the summary has no value to end it at).
    int inPeriod = 0;
    double net = 0;
    if (const TransactionList* list = txs.data()) {
      // The direction does not matter for a sum and a count; the chart's line sorts the
      // transactions for itself.
      for (auto it = list->rbegin(); it != list->rend(); ++it) {
        // The same strict test as in smartPerformanceLine, so a count of 0 here means exactly that
        // the line would be empty.
        if (it->date.microsecondsSinceEpoch <= start.microsecondsSinceEpoch) continue;
        ++inPeriod;
        if (it->type == TransactionType::buy) net += it->units * it->price;
        if (it->type == TransactionType::sell) net -= it->units * it->price;
      }
    }
    if (inPeriod == 0) {
      col.push_back(ui::center(ui::text("No transactions in this period",
                                        AppTextStyle::text14Regular().textSecondary())));
    } else {
      // The running net invested through the period, ending at today's value.
      const double value = summary.data() ? summary.data()->currentValue : net;
      // Reaching this branch takes at least one counted transaction, so the empty list is just a
      // formal fallback. The bottom labels are blank because x is a point's number and not a date.
      auto* chart = CustomLineChart::create(
          {.points =
               smartPerformanceLine(txs.data() ? *txs.data() : TransactionList{}, start, value),
           .height = 200,
           .bottomLabel = [](double) { return std::string(); },
           .leftLabel = [](double y) { return smartAmount(y); },
           .tooltipText = [](std::size_t, double y) { return "Rs. " + smartAmount(y); }});
      col.push_back(ui::named(chart->widget(), "smart-performance-chart"));
      col.push_back(ui::gap(12));
    }
    ui::Children stats = {ui::text("Period Summary", AppTextStyle::text16SemiBold().textPrimary())};
    // These rows use the live summary, whereas the analytics below use the kept one. While no
    // summary is available these three disappear and the others can stay.
    if (const PortfolioSummary* s = summary.data()) {
      stats.push_back(analyticsRow("Total Investment", "Rs. " + smartAmount(s->investment),
                                   "wallet", std::nullopt));
      stats.push_back(analyticsRow("Current Value", "Rs. " + smartAmount(s->currentValue),
                                   "bar-chart-3", std::nullopt));
      stats.push_back(analyticsRow("Net P/L", "Rs. " + smartAmount(s->estimatedGainLoss),
                                   "trending-up", signColour(s->estimatedGainLoss)));
    }
    // The holdings' figures are the reports' (the whole portfolio, whatever the period).
    const auto a = smartAnalytics(lastHoldings_.value_or(PortfolioItems{}), lastSummary_);
    // There are no analytics until a summary and at least one holding have been read, so these
    // rows are left out on a first load.
    if (a) {
      stats.push_back(analyticsRow("Average Return", a->averageText(), "percent",
                                   signColour(a->averageReturn)));
      stats.push_back(
          analyticsRow("Best Performer", a->gainerText(), "trending-up", AppColors::gain()));
      stats.push_back(
          analyticsRow("Worst Performer", a->loserText(), "trending-down", AppColors::loss()));
    }
    // Every type is counted, dividends and bonuses included, although only buys and sales move the
    // net amount.
    stats.push_back(
        analyticsRow("Transactions in Period", std::to_string(inPeriod), "receipt", std::nullopt));
    if (a) {
      stats.push_back(
          analyticsRow("Dividends Received", a->dividendText(), "banknote", std::nullopt));
    }
    col.push_back(ui::gap(12));
    col.push_back(
        ui::box(ui::column(std::move(stats)), BoxStyle{.color = AppColors::card(),
                                                       .radius = 14,
                                                       .padding = Insets::all(14),
                                                       .border = Border{1, AppColors::border()}}));
    return ui::refreshable(ui::scroll(ui::column(std::move(col))),
                           [this](std::function<void()> done) { pullRefresh(std::move(done)); });
  });
}

Gtk::Widget* SmartPortfolioPage::transactionsTab(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<TransactionList>& txs = c.watch(allPortfolioTransactionsProvider);
    ui::Children chips;
    for (int i = 0; i < 5; ++i) {
      chips.push_back(chip(
          kTxLabels[i], txFilter_ == i, [this, i] { setState([this, i] { txFilter_ = i; }); },
          std::string("tx-") + kTxLabels[i]));
      chips.push_back(ui::gap(8));
    }
    ui::Children col = {ui::row(std::move(chips)), ui::gap(10)};
    // As in the holdings tab, a failure comes before data, and having neither means the list is
    // still loading.
    if (txs.isError()) {
      col.push_back(
          ui::center(ui::text("Error loading transactions", AppTextStyle::text14Regular().loss())));
    } else if (const TransactionList* list = txs.data()) {
      // Indexed by the chip's position. The first entry is a filler that is never compared, since
      // filter 0 lets everything through before the lookup.
      const TransactionType types[] = {TransactionType::buy, TransactionType::buy,
                                       TransactionType::sell, TransactionType::dividend,
                                       TransactionType::bonus};
      // Counted after the filter, so an empty list and a type without matches end in the same
      // message.
      int shown = 0;
      for (const StockTransaction& t : *list) {
        if (txFilter_ != 0 && t.type != types[txFilter_]) continue;
        ++shown;
        // The day is taken in market time. Units do not go through smartUnits here, which would
        // show a purchase of 2.5 as 3.
        col.push_back(ui::box(
            ui::row({ui::expanded(ui::column(
                         {ui::text(t.symbol, AppTextStyle::text14SemiBold().textPrimary()),
                          ui::text(transactionTypeWord(t.type) + " \u00B7 " +
                                       MarketTime::dayKey(
                                           MarketTime::fromMicros(t.date.microsecondsSinceEpoch)),
                                   AppTextStyle::text12Regular().textTertiary())})),
                     ui::text(plainGeneral(t.units, 6) + " @ Rs. " + smartAmount(t.price),
                              AppTextStyle::text14Medium().textPrimary())}),
            BoxStyle{.color = AppColors::card(),
                     .radius = 12,
                     .padding = Insets::all(12),
                     .border = Border{1, AppColors::border()}}));
        col.push_back(ui::gap(8));
      }
      if (shown == 0) {
        col.push_back(ui::center(
            ui::text("No transactions found", AppTextStyle::text14Regular().textSecondary())));
      }
    } else {
      col.push_back(ui::center(ui::spinner(20, kBrandGreen)));
    }
    return ui::refreshable(ui::scroll(ui::column(std::move(col))),
                           [this](std::function<void()> done) { pullRefresh(std::move(done)); });
  });
}

Gtk::Widget* SmartPortfolioPage::reportsTab(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<PortfolioItems>& items = c.watch(portfolioProvider);
    const AppState<PortfolioSummary>& summary = c.watch(portfolioSummaryProvider);
    // The sectors come from their own provider and are not kept by the page, so this part can be
    // empty while the analytics below still show earlier figures.
    const std::vector<SectorAllocation>& sectors = c.watch(sectorAllocationProvider);
    // While the holdings reload or after a failed read the analytics keep the last figures.
    if (const PortfolioItems* list = items.data()) lastHoldings_ = *list;
    if (const PortfolioSummary* s = summary.data()) lastSummary_ = *s;
    ui::Children col = {ui::text("Sector Allocation", AppTextStyle::text16SemiBold().textPrimary()),
                        ui::gap(6)};
    // The section heading stays, and this line takes the place of the rows.
    if (sectors.empty()) {
      col.push_back(
          ui::text("No holdings to analyze", AppTextStyle::text12Regular().textTertiary()));
    }
    for (const SectorAllocation& s : sectors) {
      // One decimal for a share of the portfolio: 12.34 reads "12.3%".
      col.push_back(
          analyticsRow(s.sector, plainFixed(s.percentage, 1) + "%", "pie-chart", std::nullopt));
    }
    col.push_back(ui::gap(16));
    col.push_back(ui::text("Portfolio Analytics", AppTextStyle::text16SemiBold().textPrimary()));
    // An empty list stands in until holdings have been read, which makes smartAnalytics return
    // none and leads to the message below.
    const auto a = smartAnalytics(lastHoldings_.value_or(PortfolioItems{}), lastSummary_);
    if (!a) {
      col.push_back(ui::center(
          ui::text("No data to analyze", AppTextStyle::text14Regular().textSecondary())));
    } else {
      // This counts open holdings only, so it can be lower than the number of stored ones.
      col.push_back(analyticsRow("Total Stocks", std::to_string(a->totalStocks), "bar-chart-3",
                                 std::nullopt));
      col.push_back(analyticsRow("Top Gainer", a->gainerText(), "trending-up", AppColors::gain()));
      col.push_back(analyticsRow("Top Loser", a->loserText(), "trending-down", AppColors::loss()));
      col.push_back(analyticsRow("Average Return", a->averageText(), "percent",
                                 signColour(a->averageReturn)));
      col.push_back(analyticsRow("Total Dividends", a->dividendText(), "banknote", std::nullopt));
    }
    return ui::refreshable(ui::scroll(ui::box(ui::column(std::move(col)),
                                              BoxStyle{.color = AppColors::card(),
                                                       .radius = 14,
                                                       .padding = Insets::all(14),
                                                       .border = Border{1, AppColors::border()}})),
                           [this](std::function<void()> done) { pullRefresh(std::move(done)); });
  });
}

Gtk::Widget* SmartPortfolioPage::content(ui::BuildContext& ctx) {
  // The header watches the summary in a consumer of its own, separate from the tabs and their
  // providers.
  Gtk::Widget* header = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<PortfolioSummary>& summary = c.watch(portfolioSummaryProvider);
    // Without a summary the defaults stand in, so the header keeps its four figures and its
    // layout.
    const PortfolioSummary s = summary.data() ? *summary.data() : PortfolioSummary{};
    // `expanded` gives the four figures their share of the row; a missing colour means the primary
    // text colour.
    auto figure = [](const char* label, const std::string& value, std::optional<Color> colour) {
      return ui::expanded(
          ui::column({ui::text(label, AppTextStyle::text12Regular().textTertiary()),
                      ui::text(value, AppTextStyle::text14SemiBold().color(
                                          colour.value_or(AppColors::textPrimary())))}));
    };
    return ui::box(
        ui::row({figure("Portfolio Value", "Rs. " + smartAmount(s.currentValue), std::nullopt),
                 figure("Total Invested", "Rs. " + smartAmount(s.investment), std::nullopt),
                 figure("Total P/L", "Rs. " + smartAmount(s.estimatedGainLoss),
                        signColour(s.estimatedGainLoss)),
                 figure("Today's Change", "Rs. " + smartAmount(s.todaysGain),
                        signColour(s.todaysGain))}),
        BoxStyle{.color = AppColors::card(),
                 .radius = 14,
                 .padding = Insets::all(14),
                 .border = Border{1, AppColors::border()}});
  });
  // The position is the value of `tab_`, and the choice of view below tests the same numbers, so a
  // new or moved tab needs both changed.
  const char* tabs[] = {"Holdings", "Performance", "Transactions", "Reports"};
  ui::Children bar;
  for (int i = 0; i < 4; ++i) {
    bar.push_back(ui::expanded(
        ui::tap(ui::box(ui::text(tabs[i],
                                 AppTextStyle::text14SemiBold().color(
                                     tab_ == i ? kBrandGreen : AppColors::textSecondary()),
                                 {.align = ui::TextAlign::center}),
                        BoxStyle{.padding = Insets::symmetric(8, 10),
                                 .border = tab_ == i ? Border{0, kBrandGreen}
                                                     : Border{0, AppColors::border()}}),
                [this, i] { setState([this, i] { tab_ = i; }); },
                {.name = std::string("tab-") + tabs[i]})));
  }
  // The tab views keep their state in the page, so each finds its filter, sort or period again.
  Gtk::Widget* view = tab_ == 0   ? holdingsTab(ctx)
                      : tab_ == 1 ? performanceTab(ctx)
                      : tab_ == 2 ? transactionsTab(ctx)
                                  : reportsTab(ctx);
  // The view gets all height left under the tab bar, which the scrolling lists and the table need
  // to have a limit to scroll within.
  return ui::padding(ui::column({header, ui::gap(8), ui::row(std::move(bar)), ui::divider(),
                                 ui::gap(10), ui::expanded(view)}),
                     Insets::symmetric(16, 8));
}

Gtk::Widget* SmartPortfolioPage::buildPhone(ui::BuildContext& ctx) {
  // Set again at each build, so refresh() uses the container this page is currently drawn with.
  container_ = &ctx.container();
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<PortfolioList>& list = c.watch(portfoliosProvider);
    const auto& market = c.watch(marketSummaryStreamProvider);
    // Three things can be missing: the market value itself, its time, or the time's text. Each of
    // them leads to the fixed subtitle.
    const std::string subtitle =
        market && market->asOf && !market->asOf->empty() ? *market->asOf : "Investment Dashboard";
    const PortfolioList* portfolios = list.data();
    // A returned widget takes the place of the dashboard, such as the notice for an empty list;
    // null means the dashboard itself can be drawn.
    Gtk::Widget* body = portfolioListState(
        c, list,
        {.icon = "pie-chart",
         .title = "No Portfolio Found",
         .text = "Create a portfolio first to view your smart portfolio dashboard"});
    if (body == nullptr) body = content(c);
    // The button ignores the result of refresh(), as it has no indicator to stop; a pull does need
    // that result.
    ui::Children col = {
        customAppBar({.title = "Smart Portfolio",
                      .subtitle = subtitle,
                      .actions = {ui::tap(ui::icon("refresh-cw", 18, AppColors::textPrimary()),
                                          [this] { refresh(); },
                                          {.tooltip = "Refresh", .name = "smart-refresh"})}}),
        ui::expanded(body)};
    // The switcher is added below the body only when there is a portfolio to switch to, and not
    // while the list is missing or empty.
    if (portfolios && !portfolios->empty()) col.push_back(portfolioSwitcher(c));
    return ui::box(ui::column(std::move(col)), BoxStyle{.color = AppColors::background()});
  });
}

}  // namespace veltaro
