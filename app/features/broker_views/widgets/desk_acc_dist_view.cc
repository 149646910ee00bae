/*
 * Builds the brokers' net buying or selling table with filters, an inspector and paging, and keeps
 * it in step with the market list's provider. A changed query resets the selection and table place
 * and posts a fetch to the main loop; the reply reaches the screen through the providers that the
 * results and inspector consumers watch. Consumers and callbacks hold the same State, so a rebuild
 * with an equal query keeps selection, sorting and scroll position. The container has to be stored
 * in State before a fetch or a next page can run.
 */
#include "app/features/broker_views/widgets/desk_acc_dist_view.h"

#include <gtkmm/box.h>

#include <cmath>

#include "app/core/gen/assets.h"
#include "app/core/router/app_routes.h"
#include "app/core/state/main_loop.h"
#include "app/core/state/timer_source.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_scan_rules.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"
#include "app/features/broker_views/widgets/desk_broker_kit.h"
#include "app/features/broker_views/widgets/desk_broker_picker.h"
#include "app/features/brokers/notifiers/acc_dist_filters.h"
#include "app/features/brokers/notifiers/acc_dist_notifier.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"

namespace veltaro {

namespace {

// Names the provider in one place, so fetching, paging and both consumers work on the same list.
const NotifierProvider<AccDistNotifier>& marketList() {
  return accDistProvider(AccDistScope::market());
}

// Identifies a row by stock and broker together, such as "ABC|45", because one broker can appear
// with several stocks and one stock with several brokers.
std::string keyOf(const AccDistEntry& e) {
  return e.symbol + "|" + e.brokerId;
}

// Gives the share of bought units not sold again: 200 bought and 50 sold gives 75, while 100
// bought and 150 sold gives -50. With nothing bought it returns 0 instead of dividing by zero.
double accPercent(const AccDistEntry& e) {
  if (e.buyQty < 1) return 0;
  return static_cast<double>(e.buyQty - e.sellQty) / static_cast<double>(e.buyQty) * 100;
}

// Holds the part of the tool's input that decides which rows are requested. The defaulted
// comparison covers each field, so a field added here also causes a refetch when it changes,
// provided build fills it in.
struct Query {
  bool distribution = false;
  AccDistTimeframe timeframe = AccDistTimeframe::oneDay;
  std::optional<std::string> symbol;
  std::optional<std::string> date;
  std::optional<std::string> sector;
  bool operator==(const Query&) const = default;
};

}  // namespace

// What has to survive a rebuild. Widget callbacks copy the shared_ptr to it, so one that fires
// after the view is gone still finds valid memory and can check `alive`.
struct DeskAccDistView::State {
  // Allocated apart from State so that a posted task can hold the flag alone: the task in
  // scheduleFetch carries a plain `this` and may touch it only while the flag reads true.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  ProviderContainer* container = nullptr;
  std::optional<Query> query;
  ui::Observable<std::optional<std::string>> selected;
  // The width the columns are chosen for. It stays at 900 until an allocation calls for a
  // different set of columns.
  ui::Observable<double> tableWidth{900};
  // A plain bool, not an observable: nothing redraws when it changes, and the row tap handler
  // reads it at the moment of the tap.
  bool wide = true;
  // Kept here and not in the table, because selecting a row rebuilds the table and the rule must
  // still be there for the next tap.
  DeskRowClickRule rule;
  std::function<void(const std::string&)> onOpenBroker;
  // Sort, scroll and hold of the table, handed to each newly built table so that a rebuild does
  // not throw the reader back to the top.
  DeskTablePlace place;

  // Picks one request by precedence: a date wins over a symbol, and a symbol over the side. With
  // both a date and a symbol set, fetchByDate runs and takes the symbol as an argument; the
  // distribution flag matters only when neither is set. Does nothing before the first build has
  // stored a container and a query.
  void fetch() {
    if (container == nullptr || !query) return;
    AccDistNotifier& n = container->notifier(marketList());
    const Query& q = *query;
    if (q.date) {
      n.fetchByDate(*q.date, q.timeframe, q.symbol, q.sector);
    } else if (q.symbol) {
      n.fetchBySymbol(*q.symbol, q.timeframe, q.sector);
    } else if (q.distribution) {
      n.fetchDistributors(q.timeframe, q.sector);
    } else {
      n.fetchAccumulators(q.timeframe, q.sector);
    }
  }
  // Posts the fetch so that the list does not change while build is still putting together widgets
  // that watch it. The query is read when the task runs, so a change made in between is the one
  // fetched.
  void scheduleFetch() {
    postToMainLoop([alive = alive, this] {
      if (*alive) fetch();
    });
  }
  // Paging is offered only while the sub-index filter is at 0 and the last reply announced more
  // rows. The filter is read without subscribing, so a consumer that depends on this result has to
  // watch it itself.
  bool hasMore(const AccDistState& st) const {
    return container != nullptr && container->read(accDistSubIndexFilterProvider) == 0 &&
           st.lastResponse && st.lastResponse->hasMore;
  }
  // Reached from scrolling as well as from the footer buttons, often many times in a row. The
  // loading checks let one page request run at a time and keep a page from being requested while
  // the list itself is loading.
  void loadMore() {
    if (container == nullptr) return;
    const AccDistState& st = container->read(marketList());
    if (st.isLoadingMore || st.isLoading || !hasMore(st)) return;
    container->notifier(marketList()).loadMore();
  }
};

DeskAccDistView::DeskAccDistView() : s_(std::make_shared<State>()) {}

// Switches off work that is still queued. State may live on in widget callbacks, so the flag, not
// its lifetime, tells the posted fetch and the width callbacks to do nothing.
DeskAccDistView::~DeskAccDistView() {
  *s_->alive = false;
}

namespace {

Gtk::Widget* brokerNameCell(const AccDistEntry& e) {
  const DeskPalette& p = DeskPalette::of();
  const std::string shown = deskBrokerShownName(e.brokerName, e.brokerId);
  auto* name = ui::text(shown, DeskText::label(p).color(p.text), {.maxLines = 1});
  // (placeholder)
  name->set_tooltip_text(trimmed(e.brokerName).empty() ? "Broker " + e.brokerId : e.brokerName);
  return ui::row({deskBrokerNumberChip(e.brokerId), ui::gap(8), ui::expanded(name)});
}

}  // namespace

// Appends the columns from left to right: the fixed ones first, then those that deskAccDistColumns
// allows for the width. `dist` changes labels, colour, sign and formulas, while the entries keep
// the same fields for both sides.
std::vector<DeskColumn<AccDistEntry>> deskAccDistTableColumns(double width, bool dist,
                                                              bool withStock) {
  const DeskPalette& p = DeskPalette::of();
  const Color side = dist ? p.loss : p.gain;
  // The cells print absolute differences, so the minus is added by hand: 100 bought and 400 sold
  // shows "-300" in the distribution table, and 400 bought and 100 sold shows "300" in the other.
  const std::string sign = dist ? "-" : "";
  const DeskAccDistColumns more = deskAccDistColumns(width);
  using Col = DeskColumn<AccDistEntry>;
  auto number = [](std::string text, const AppTextStyle& style) -> Gtk::Widget* {
    return ui::align(ui::text(text, style, {.maxLines = 1}), ui::Alignment::centerRight);
  };
  std::vector<Col> cols;
  if (withStock) {
    cols.push_back(Col{.label = "Stock",
                       .width = 84,
                       .sortKey = [](const AccDistEntry& e) { return DeskSortKey{e.symbol}; },
                       .cell = [](const AccDistEntry& e) -> Gtk::Widget* {
                         return ui::named(ui::text(e.symbol, DeskText::title(DeskPalette::of()),
                                                   {.maxLines = 1}),
                                          "accdist-stock-cell");
                       }});
  }
  cols.push_back(Col{
      .label = "Broker",
      .flex = 3,
      .sortKey = [](const AccDistEntry& e) { return DeskSortKey{deskBrokerNumber(e.brokerId)}; },
      .cell = [](const AccDistEntry& e) { return brokerNameCell(e); }});
  cols.push_back(
      Col{.label = dist ? "Dist. qty" : "Acc. qty",
          .width = 92,
          .numeric = true,
          .sortKey =
              [](const AccDistEntry& e) {
                // Sorts by size without the sign, so a net sale of 300 ranks above one of 200 when
                // the largest come first.
                return DeskSortKey{static_cast<double>(std::llabs(e.buyQty - e.sellQty))};
              },
          .cell =
              [number, sign, side, &p](const AccDistEntry& e) {
                return number(
                    sign + DeskFormat::whole(static_cast<double>(std::llabs(e.buyQty - e.sellQty))),
                    DeskText::number(p, side));
              }});
  cols.push_back(Col{
      .label = dist ? "Dist. amount" : "Acc. amount",
      .width = 104,
      .numeric = true,
      .sortKey = [](const AccDistEntry& e) { return DeskSortKey{std::fabs(e.buyAmt - e.sellAmt)}; },
      .cell =
          [number, sign, side, &p](const AccDistEntry& e) {
            return number(sign + DeskFormat::rupees(std::fabs(e.buyAmt - e.sellAmt)),
                          DeskText::number(p, side));
          }});
  if (more.percent) {
    // One function feeds both the sort key and the cell, so the order cannot drift from the
    // figures shown.
    auto pct = [dist](const AccDistEntry& e) { return dist ? e.distPercent() : accPercent(e); };
    cols.push_back(Col{.label = dist ? "Dist. %" : "Acc. %",
                       .width = 72,
                       .numeric = true,
                       .sortKey = [pct](const AccDistEntry& e) { return DeskSortKey{pct(e)}; },
                       .cell =
                           [number, pct, &p](const AccDistEntry& e) {
                             return number(DeskFormat::percent(pct(e), 2, false),
                                           DeskText::number(p));
                           },
                       .tooltip = dist ? "Share of the sold units not bought back"
                                       : "Share of the bought units still held"});
  }
  if (more.average) {
    // Averages over the side's whole trade, not the net: 50,000 paid for 100 units gives 500,
    // however many were sold later. A side without units gives 0 and avoids the division.
    auto avg = [dist](const AccDistEntry& e) {
      if (dist) return e.sellQty < 1 ? 0.0 : e.sellAmt / static_cast<double>(e.sellQty);
      return e.buyQty < 1 ? 0.0 : e.buyAmt / static_cast<double>(e.buyQty);
    };
    cols.push_back(Col{.label = dist ? "Avg sell" : "Avg buy",
                       .width = 84,
                       .numeric = true,
                       .sortKey = [avg](const AccDistEntry& e) { return DeskSortKey{avg(e)}; },
                       .cell =
                           [number, avg, &p](const AccDistEntry& e) {
                             return number(DeskFormat::price(avg(e)), DeskText::numberSmall(p));
                           }});
  }
  // The pointer to member selects the field for both sorting and display, so one helper serves the
  // bought and the sold quantity; `amt` below does the same for the double fields.
  auto qty = [number, &p](std::string label, std::int64_t AccDistEntry::*field) {
    return Col{
        .label = std::move(label),
        .width = 84,
        .numeric = true,
        .sortKey =
            [field](const AccDistEntry& e) { return DeskSortKey{static_cast<double>(e.*field)}; },
        .cell =
            [number, field, &p](const AccDistEntry& e) {
              return number(DeskFormat::whole(static_cast<double>(e.*field)),
                            DeskText::numberSmall(p));
            }};
  };
  auto amt = [number, &p](std::string label, double AccDistEntry::*field) {
    return Col{.label = std::move(label),
               .width = 96,
               .numeric = true,
               .sortKey = [field](const AccDistEntry& e) { return DeskSortKey{e.*field}; },
               .cell =
                   [number, field, &p](const AccDistEntry& e) {
                     return number(DeskFormat::rupees(e.*field), DeskText::numberSmall(p));
                   }};
  };
  // Quantity and amount are tested twice each to keep the order buy, then sell, with a side's
  // quantity next to its amount.
  if (more.quantity) cols.push_back(qty("Buy qty", &AccDistEntry::buyQty));
  if (more.amount) cols.push_back(amt("Buy amt", &AccDistEntry::buyAmt));
  if (more.quantity) cols.push_back(qty("Sell qty", &AccDistEntry::sellQty));
  if (more.amount) cols.push_back(amt("Sell amt", &AccDistEntry::sellAmt));
  return cols;
}

namespace {

// The broker's name and number, "Its stocks", and its trades in the stock.
Gtk::Widget* breakdown(const AccDistEntry& e, std::function<void()> onOpenBroker) {
  const DeskPalette& p = DeskPalette::of();
  auto* head = ui::row(
      {ui::expanded(
           ui::column({ui::text(deskBrokerShownName(e.brokerName, e.brokerId), DeskText::title(p),
                                {.maxLines = 2}),
                       ui::text("Broker " + e.brokerId, DeskText::caption(p), {.maxLines = 1})})),
       ui::gap(8),
       DeskLinkButton{.label = "Its stocks", .onPressed = std::move(onOpenBroker), .icon = "list"}
           .build()});
  return ui::column(
      {head, ui::gap(12),
       deskTradeSummaryView(DeskTradeSummary{
           .buyQty = e.buyQty, .buyAmt = e.buyAmt, .sellQty = e.sellQty, .sellAmt = e.sellAmt})});
}

}  // namespace

// Returns a new widget tree on each call and keeps what must last in State. The container and the
// broker callback are refreshed first, because callbacks from earlier builds read them through
// State.
Gtk::Widget* DeskAccDistView::build(ui::BuildContext& ctx, const DeskAccDistTool& tool) {
  std::shared_ptr<State> s = s_;
  s->container = &ctx.container();
  s->onOpenBroker = tool.onOpenBroker;
  const Query q{.distribution = tool.showDistributors,
                .timeframe = tool.timeframe,
                .symbol = tool.symbol,
                .date = tool.date,
                .sector = tool.sectorSlug};
  // True on the first build and whenever a query field differs, including a switch of side. The
  // old selection and scroll place belong to other rows, so they go before the new fetch is
  // posted; an equal query skips all of this and sends no request.
  if (!s->query || *s->query != q) {
    if (s->query) s->selected.set(std::nullopt);
    s->query = q;
    s->place = {};
    s->scheduleFetch();
  }
  const bool dist = tool.showDistributors;
  const bool byDate = tool.date.has_value();

  // The preview of a row: the stock's quick view with the broker's trades.
  auto preview = [s](ui::BuildContext& c, const AccDistEntry& e,
                     std::function<void()> onClose) -> Gtk::Widget* {
    // Copies onClose before it is moved into the quick view below; swapping the two would leave
    // this handler with a moved-from function. On a click the dialog closes first, then the broker
    // opens. The inspector passes an empty onClose, so nothing is closed there.
    auto openBroker = [s, id = e.brokerId, onClose] {
      if (onClose) onClose();
      if (s->onOpenBroker) s->onOpenBroker(id);
    };
    auto* view = DeskStockQuickView{.symbol = e.symbol,
                                    .extra = breakdown(e, openBroker),
                                    .extraTitle = std::string("Broker"),
                                    .onClose = std::move(onClose)}
                     .build(c);
    view->set_name("accdist-" + e.symbol);
    return view;
  };

  auto* results = ui::consumer(ctx, [s, dist, byDate, preview](ui::BuildContext& c) {
    const DeskPalette& p = DeskPalette::of();
    const AccDistState& st = c.watch(marketList());
    const std::vector<AccDistEntry>& rows =
        c.watch(dist ? filteredDistributorsProvider : filteredAccumulatorsProvider);
    // Watched for its effect alone: hasMore reads this filter without subscribing, and the heading
    // and footer depend on its answer.
    c.watch(accDistSubIndexFilterProvider);
    const double width = c.watch(s->tableWidth);
    // Subscribes the table to the selection; the value itself is read further down, and without
    // this line the highlight would not follow a tap.
    c.watch(s->selected);
    // Also counts as loading when there is no reply, error or data yet. That covers the time
    // between the first build and the posted fetch, which would otherwise show the empty message.
    const bool loading = st.isLoading || (!st.lastResponse && !st.error && !st.data);
    // A failed next page keeps its rows (the notifier keeps them, with the error).
    const bool failed = st.error.has_value() && rows.empty() && !st.isLoading;
    const bool more = s->hasMore(st);
    const std::string heading = deskAccDistHeading(loading, failed, rows.size(), more, dist);
    Gtk::Widget* content = nullptr;
    Gtk::Widget* footer = nullptr;
    if (loading) {
      content = DeskSkeleton::rows(9);
    } else if (failed) {
      content = ui::center(DeskError{.onRetry = [s] { s->fetch(); }}.build());
    } else if (rows.empty()) {
      const std::string noun = dist ? "brokers distributing" : "brokers accumulating";
      content = ui::center(
          DeskEmpty{.icon = "inbox", .title = byDate ? "No trading on this date" : "0 " + noun}
              .build());
    } else {
      const std::optional<std::string> sel = s->selected.value();
      // Highlights the first row unless the selected key is among the rows. A selection hidden by
      // a filter is kept, so it is highlighted again when its row returns. The inspector follows
      // the same rule and has to change together with this one.
      std::string shownKey = keyOf(rows.front());
      for (const auto& r : rows) {
        if (sel && keyOf(r) == *sel) shownKey = *sel;
      }
      // Made before the table because the tap handler needs a widget to attach the dialog to, and
      // the table does not exist yet when that handler is written. A gtkmm widget starts hidden,
      // hence the show().
      auto* anchor = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      anchor->show();
      DeskTableView* table = DeskTable<AccDistEntry>{
          .columns = deskAccDistTableColumns(width, dist),
          .rows = rows,
          .onTap =
              [s, anchor, preview](const AccDistEntry& e) {
                std::optional<std::string> sel = s->selected.value();
                const auto out = s->rule.tap(keyOf(e), TimerSource::app()->now(), s->wide, sel);
                // When the rule answers "open", the stock's page is pushed and the selection stays
                // as it was.
                if (out.open) {
                  router().push(StockDetailRoute{.symbol = e.symbol}.location());
                  return;
                }
                s->selected.set(keyOf(e));
                // In a narrow layout the preview opens in a dialog as well. The entry is captured
                // by value and the dialog gets a context of its own from the container, so neither
                // depends on this consumer's rows or context, which the selection change just
                // above can renew.
                if (!s->wide) {
                  ProviderContainer* container = s->container;
                  showDeskSheetDialog(
                      anchor,
                      [container, e, preview](ui::ModalRef modal) -> Gtk::Widget* {
                        ui::BuildContext root(container, nullptr, nullptr, nullptr);
                        return preview(root, e, [modal]() mutable { modal.close(); });
                      },
                      DeskSheetDialogOptions{.fixedHeight = true,
                                             .heightFactor = 0.9,
                                             .maxWidth = 420,
                                             .followTheme = true});
                }
              },
          .rowHeight = 40,
          .isSelected = [shownKey](const AccDistEntry& e) { return keyOf(e) == shownKey; },
          .hPadding = 12,
          .sortState = s->place.sort,
          .scrollPlace = s->place.scroll,
          .hold = s->place.hold}
                                 .build();
      table->set_vexpand(true);
      if (auto* list = table->list()) {
        auto adj = list->get_vadjustment();
        // Compares the bottom edge of the visible part with the full height: scrolled to 1200 with
        // a 600 px page, it passes 1800. Tracking the list disconnects the handler when a rebuild
        // destroys that list.
        adj->signal_value_changed().connect(sigc::track_obj(
            [s, adj] {
              if (deskNearEnd(adj->get_value() + adj->get_page_size(), adj->get_upper())) {
                s->loadMore();
              }
            },
            *list));
      }
      anchor->pack_start(*table, true, true);
      content = anchor;
      // The footer shows one state at a time: a running page first, then an error, then the offer
      // of more. Retry here asks for the next page and keeps the rows, while the full-size error
      // above repeats the whole fetch.
      if (st.isLoadingMore) {
        Gtk::Widget* spinner = ui::spinner(13, DeskPalette::brandGreen, 2.0);
        footer = ui::row({spinner, ui::gap(8), ui::text("Loading more", DeskText::caption(p))});
      } else if (st.error) {
        footer = ui::row(
            {ui::icon("circle-alert", 14, p.loss), ui::gap(6),
             ui::text(st.error->message, DeskText::caption(p).color(p.loss), {.maxLines = 1}),
             ui::gap(10),
             DeskButton{.label = "Retry", .onPressed = [s] { s->loadMore(); }, .icon = "rotate-cw"}
                 .build()});
      } else if (more) {
        footer =
            DeskButton{
                .label = "Load more", .onPressed = [s] { s->loadMore(); }, .icon = "chevrons-down"}
                .build();
      }
    }
    auto* surface = DeskTableSurface{.child = content, .footer = footer}.build();
    // Reports a width only when it would change the set of columns, so dragging the window edge
    // does not rebuild the table for each pixel.
    deskFollowWidth(
        surface,
        [s](double w) {
          return deskAccDistColumns(w) != deskAccDistColumns(s->tableWidth.value());
        },
        [s](double w) {
          if (*s->alive) s->tableWidth.set(w);
        });
    return ui::column(
        {DeskResultsHeader{.title = heading}.build(), ui::gap(10), ui::expanded(surface)});
  });

  auto* inspector = ui::consumer(ctx, [s, dist, preview](ui::BuildContext& c) -> Gtk::Widget* {
    const AccDistState& st = c.watch(marketList());
    const std::vector<AccDistEntry>& rows =
        c.watch(dist ? filteredDistributorsProvider : filteredAccumulatorsProvider);
    const std::optional<std::string> sel = c.watch(s->selected);
    // Stays blank on an error without rows, since the results pane already shows that error with
    // its retry button.
    if (st.error && rows.empty()) return ui::column({});
    // Points into the provider's vector, so it is used within this builder call and not stored.
    const AccDistEntry* shown = rows.empty() ? nullptr : &rows.front();
    for (const auto& r : rows) {
      if (sel && keyOf(r) == *sel) shown = &r;
    }
    if (shown == nullptr) {
      if (st.isLoading) return ui::column({});
      return ui::center(
          DeskEmpty{.icon = "mouse-pointer-click", .title = "Nothing selected", .compact = true}
              .build());
    }
    return preview(c, *shown, {});
  });

  auto* root =
      DeskToolLayout{
          .title = "Accumulation Distribution",
          .icon = DeskToolIcon{.picture = Assets::images.icons.accumulationDistrubution.svg(
                                   {.width = 17, .height = 17, .color = DeskPalette::brandGreen})}
                      .build(),
          .actions = {DeskIconButton{.icon = "refresh-cw",
                                     .onPressed = [s] { s->fetch(); },
                                     .tooltip = "Refresh",
                                     .size = 32,
                                     .iconSize = 17}
                          .build()},
          // The dates of the reply on show: a new reply patches this badge alone, and the table
          // keeps its place.
          .headerTrailing = ui::consumer(ctx,
                                         [](ui::BuildContext& c) -> Gtk::Widget* {
                                           Gtk::Widget* badge = deskBrokerFreshness(
                                               c.watch(accDistShownDateRangeProvider));
                                           // deskBrokerFreshness returns null when it has no
                                           // label, so an empty column stands in to give the
                                           // consumer a widget.
                                           return badge != nullptr ? badge : ui::column({});
                                         }),
          .filters = deskPaneSections(ctx, tool.sections),
          .body = results,
          .detail = inspector,
          .detailWidth = 360,
          .sideWidth = 264,
          .showFilters = true}
          .build();
  // Follows the whole tool's width, unlike the table's own watcher, and stores the layout flag
  // only when it flips.
  deskFollowWidth(
      root, [s](double w) { return deskScanWide(w) != s->wide; },
      [s](double w) {
        if (*s->alive) s->wide = deskScanWide(w);
      });
  return ui::named(root, "desk-acc-dist-tool");
}

}  // namespace veltaro
