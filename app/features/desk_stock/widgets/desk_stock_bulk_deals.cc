/*
 * Builds the bulk deals view of one stock: a toolbar, a strip of totals, a titled header and a
 * table that loads more pages as it is scrolled. The refresh button, strip, header and table panel
 * each watch the same provider state, and the last three turn it into a small comparable value
 * before building widgets. The live price takes a separate path: a listener stores it in a shared
 * `LivePrice`, which the "Vs LTP" cells read when bound, so a price change never passes through
 * the deals state. The panel's builder records the current table in `Shown` and `LivePrice`. The
 * panel's updater and the price listener then work on that table instead of building another.
 */
#include "app/features/desk_stock/widgets/desk_stock_bulk_deals.h"

#include <gtkmm/adjustment.h>

#include <cmath>
#include <memory>

#include "app/core/state/async.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/desk_discovery/kit/bulk_desk_rules.h"
#include "app/features/desk_stock/kit/desk_floor_sheet_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/stock_detail/repositories/live_stock_record.h"

namespace veltaro {

namespace {

using Deal = BulkTransactionModel;

// Draws a missing percentage as a muted dash and a move under 0.05 either way as a neutral zero,
// so 0.04 gets neither the gain nor the loss colour. The `shows` text of the "Vs LTP" column uses
// the same 0.05 limit, so the two must change together.
Gtk::Widget* vsLtp(std::optional<double> percent) {
  const DeskPalette& p = DeskPalette::of();
  if (!percent) return ui::text("-", DeskText::numberSmall(p, p.textMuted));
  if (std::fabs(*percent) < 0.05) {
    return ui::text(DeskFormat::percent(0.0, 2, false), DeskText::number(p, p.textSecondary));
  }
  return ui::text(DeskFormat::percent(percent),
                  DeskText::number(p, *percent > 0 ? p.gain : p.loss));
}

// A deal of the table. Today's price of its stock is not part of it: the "Vs LTP" cells read it
// from `LivePrice` when they are bound.
struct DealRow {
  // A copy of the deal, so a row does not depend on the provider's list staying unchanged.
  Deal deal;
  bool operator==(const DealRow&) const = default;
};

// The price the "Vs LTP" cells and their sort read, kept by a listener of the stock's live
// record: a new price binds the rows shown again (only their "Vs LTP" cells change), and the
// table keeps its sort, scroll and widgets.
struct LivePrice {
  // 0 stands for no live record, both at the first read and when the record goes away later.
  double ltp = 0;
  ProviderSubscription subscription;
  // Empty while the panel shows a skeleton or an error. The reference is weak because the table's
  // columns own this struct through `Prices`.
  WeakWidgetRef table;
  std::size_t rows = 0;  // the table's
};
using Prices = std::shared_ptr<const LivePrice>;

// The strip's figures: a new page changes them in place.
struct SummaryView {
  bool loading = false;
  std::string deals, shares, amount, avgRate, biggest;
  std::optional<std::string> biggestSub;
  std::string note;
  bool operator==(const SummaryView&) const = default;
};

// Sums the deals loaded so far, while the deal count comes from the total, which may cover pages
// not loaded yet. When the two differ, `note` carries the text for that.
SummaryView summaryOf(const SymbolBulkTransactionsState& state) {
  const auto& deals = state.transactions;
  double shares = 0, amount = 0;
  const Deal* biggest = nullptr;
  for (const Deal& d : deals) {
    shares += static_cast<double>(d.quantity);
    amount += d.amount;
    // The strict comparison keeps the first of several deals with equal amounts. The pointer
    // refers into `state.transactions` and is used only within this call.
    if (biggest == nullptr || d.amount > biggest->amount) biggest = &d;
  }
  const long long total = deskBulkDealsTotal(state.totalItems, deals.size());
  const bool none = deals.empty();
  SummaryView v;
  v.loading = state.isLoading;
  v.note = deskBulkPartialNote(deals.size(), total, state.hasMore).value_or("");
  v.deals = DeskFormat::whole(static_cast<double>(total));
  v.shares = none ? "-" : DeskFormat::whole(shares);
  v.amount = none ? "-" : DeskFormat::rupees(amount);
  // The average is weighted by quantity: 100 shares for 50,000 and 300 for 156,000 give 206,000 /
  // 400 = 515. The check also prevents a division by zero when there are no deals.
  v.avgRate = shares < 1 ? "-" : DeskFormat::price(amount / shares);
  v.biggest = biggest ? DeskFormat::rupees(biggest->amount) : "-";
  if (biggest) {
    v.biggestSub = DeskFormat::whole(static_cast<double>(biggest->quantity)) + " at " +
                   DeskFormat::price(biggest->rate);
  }
  return v;
}

Gtk::Widget* summary(const SummaryView& v) {
  // An empty note becomes no tooltip at all rather than an empty one.
  const std::optional<std::string> note =
      v.note.empty() ? std::nullopt : std::optional<std::string>(v.note);
  const std::vector<DeskStripStat> stats = {
      {.label = "Deals", .value = v.deals},
      {.label = "Shares", .value = v.shares, .tooltip = note},
      {.label = "Amount", .value = v.amount, .tooltip = note},
      {.label = "Avg rate", .value = v.avgRate, .tooltip = note},
      {.label = "Biggest deal", .value = v.biggest, .sub = v.biggestSub, .flex = 2}};
  return ui::named(DeskStatsStrip{.stats = stats, .loading = v.loading}.build(),
                   "desk-bulk-summary");
}

struct HeaderView {
  std::string title;
  bool loadingMore = false;
  bool operator==(const HeaderView&) const = default;
};

// What the table's panel shows: a skeleton, an error, or the deals. Deals that change (a new
// page, a new price) go to the table shown; only another kind builds the panel again.
struct BodyView {
  // `table` also covers a finished load with no deals; the table then shows its own empty state.
  enum class Kind { loading, error, table };
  Kind kind = Kind::loading;
  std::vector<DealRow> rows;
  bool loadingMore = false;
  bool operator==(const BodyView&) const = default;
};

// A broker side of a deal: its tag, sorted by the broker's number.
DeskColumn<DealRow> brokerColumn(const std::string& label, std::string Deal::*id,
                                 std::string Deal::*name) {
  // The member pointers choose the side, so buyer and seller share one definition. They are
  // captured by value because the callbacks outlive this call.
  return {.label = label,
          .numeric = true,
          .sortKey = [id](const DealRow& r) -> std::optional<DeskSortKey> {
            // Parsing the id makes 58 sort before 100, which a text comparison would reverse.
            const std::string& text = r.deal.*id;
            char* end = nullptr;
            const long v = std::strtol(text.c_str(), &end, 10);
            // An id must be a number to its end: "58" gives 58, while "58A" gives no key. The
            // empty check is needed because `strtol` leaves `end` on the terminator for an empty
            // string, which would pass as 0.
            if (text.empty() || *end != '\0') return std::nullopt;
            return DeskSortKey{static_cast<double>(v)};
          },
          .cell =
              [id, name](const DealRow& r) {
                return DeskBrokerTag{.id = r.deal.*id, .name = r.deal.*name}.build();
              },
          .shows = [id, name](const DealRow& r) { return r.deal.*id + "\n" + r.deal.*name; }};
}

// The columns capture the shared `live` pointer, not a price, so a rebind picks up the latest
// value without new columns. The loading skeleton's column count matches the seven built here.
std::vector<DeskColumn<DealRow>> dealColumns(const Prices& live) {
  const DeskPalette& p = DeskPalette::of();
  // Each cell says what it shows, so a row whose price moved builds only its "Vs LTP" cell.
  return {
      {.label = "Date",
       .flex = 2,
       .sortKey = [](const DealRow& r) -> std::optional<DeskSortKey> {
         // A deal whose time cannot be determined has no sort key.
         if (auto t = bulkDealTime(r.deal)) return DeskSortKey{*t};
         return std::nullopt;
       },
       .cell = [p](const DealRow& r) -> Gtk::Widget* {
         return ui::text(deskDealWhen(r.deal), DeskText::numberSmall(p).size(12.5),
                         {.maxLines = 1});
       },
       .shows = [](const DealRow& r) { return deskDealWhen(r.deal); }},
      brokerColumn("Buyer", &Deal::buyerBrokerId, &Deal::buyerBrokerName),
      brokerColumn("Seller", &Deal::sellerBrokerId, &Deal::sellerBrokerName),
      {.label = "Shares",
       .numeric = true,
       .sortKey =
           [](const DealRow& r) { return DeskSortKey{static_cast<double>(r.deal.quantity)}; },
       .cell = [p](const DealRow& r) -> Gtk::Widget* {
         return ui::text(DeskFormat::whole(static_cast<double>(r.deal.quantity)),
                         DeskText::number(p));
       },
       .shows =
           [](const DealRow& r) {
             return DeskFormat::whole(static_cast<double>(r.deal.quantity));
           }},
      {.label = "Rate",
       .numeric = true,
       .sortKey = [](const DealRow& r) { return DeskSortKey{r.deal.rate}; },
       .cell = [p](const DealRow& r) -> Gtk::Widget* {
         return ui::text(DeskFormat::price(r.deal.rate), DeskText::numberSmall(p).size(12.5));
       },
       .shows = [](const DealRow& r) { return DeskFormat::price(r.deal.rate); }},
      {.label = "Amount",
       .numeric = true,
       .sortKey = [](const DealRow& r) { return DeskSortKey{r.deal.amount}; },
       .cell = [p](const DealRow& r) -> Gtk::Widget* {
         return ui::text(DeskFormat::rupees(r.deal.amount), DeskText::numberSmall(p).size(12.5));
       },
       .shows = [](const DealRow& r) { return DeskFormat::rupees(r.deal.amount); }},
      {.label = "Vs LTP",
       .numeric = true,
       .sortKey = [live](const DealRow& r) -> std::optional<DeskSortKey> {
         // Computed from the price at the moment of the call, so the key of the same row can
         // differ between two sorts.
         if (auto v = deskDealVsLtp(r.deal.rate, live->ltp)) return DeskSortKey{*v};
         return std::nullopt;
       },
       .cell = [live](const DealRow& r) { return vsLtp(deskDealVsLtp(r.deal.rate, live->ltp)); },
       .tooltip = "Deal rate against LTP",
       .shows =
           [live](const DealRow& r) {
             const auto v = deskDealVsLtp(r.deal.rate, live->ltp);
             if (!v) return std::string("-");
             if (std::fabs(*v) < 0.05) return std::string("=");
             // The added sign changes the text whenever the colour would change. A move from 1.2
             // to -1.2 therefore counts as a different cell even if the formatted percentages were
             // alike.
             return DeskFormat::percent(v) + (*v > 0 ? "+" : "-");
           }},
  };
}

}  // namespace

// `leading` goes at the left of the toolbar, and `place` hands the table its sort, scroll place
// and hold. The result is the whole view, already wired to the provider.
Gtk::Widget* deskStockBulkDeals(ui::BuildContext& ctx, const std::string& symbol,
                                Gtk::Widget* leading, DeskTablePlace place) {
  // Callbacks copy this pointer and use it after the function has returned, so the container must
  // outlive the widgets built here.
  auto* container = &ctx.container();
  // Looks the notifier up on every call instead of keeping a reference to it in the callbacks.
  auto notifier = [container, symbol]() -> SymbolBulkTransactionsNotifier& {
    return container->notifier(symbolBulkTransactionsProvider(symbol));
  };
  auto refresh = [notifier] { notifier().refresh(); };
  // The switch stays put; only the refresh button follows the load.
  Gtk::Widget* refreshButton = ui::consumer(ctx, [=](ui::BuildContext& c) -> Gtk::Widget* {
    // During a load the button gets an empty callback and is not wrapped as a refresh target, so
    // neither way can start a second refresh.
    const bool loading = c.watch(symbolBulkTransactionsProvider(symbol)).isLoading;
    Gtk::Widget* button = DeskIconButton{.icon = "refresh-cw",
                                         .onPressed = loading ? std::function<void()>() : refresh,
                                         .tooltip = "Refresh",
                                         .size = 30,
                                         .iconSize = 15}
                              .build();
    return loading ? button : deskRefreshTarget(refresh, button);
  });
  Gtk::Widget* toolbar = ui::sized(
      ui::row({leading, ui::spacer(), refreshButton}, {.cross = ui::CrossAxis::center}), -1, 32);
  Gtk::Widget* strip = ui::patchRegion(
      ctx,
      [symbol](ui::BuildContext& c) {
        return summaryOf(c.watch(symbolBulkTransactionsProvider(symbol)));
      },
      [](const SummaryView& v) { return summary(v); });
  Gtk::Widget* header = ui::patchRegion(
      ctx,
      [symbol](ui::BuildContext& c) {
        const auto& state = c.watch(symbolBulkTransactionsProvider(symbol));
        const long long total = deskBulkDealsTotal(state.totalItems, state.transactions.size());
        // The total is left out of the title while the first page or a refresh is loading.
        return HeaderView{state.isLoading ? "Bulk deals" : deskBulkDealsTitle(total),
                          state.isLoadingMore};
      },
      [](const HeaderView& v) {
        ui::Children actions;
        if (v.loadingMore) actions.push_back(DeskInlineSpinner{}.build());
        return DeskResultsHeader{.title = v.title, .actions = actions}.build();
      });
  // The table shown and the bar under it while a page loads, for the update of the one shown.
  struct Shown {
    // Plain pointers that own nothing. They are set only while the panel shows a table, and the
    // builder clears them first.
    DeskTableView* table = nullptr;
    Gtk::Widget* more = nullptr;
  };
  // Shared by the panel's builder, which fills it, and its updater, which reads it on later
  // changes.
  auto shown = std::make_shared<Shown>();
  const LifetimeToken lifetime = ctx.lifetime();
  auto live = std::make_shared<LivePrice>();
  {
    const auto& record = stockLiveRecordProvider(symbol);
    // Read before the panel is built, so the first cells bound already have a price to compare
    // with.
    if (const auto& stock = ctx.container().read(record)) live->ltp = stock->ltp;
    // The listener holds `LivePrice` weakly because `LivePrice` owns the subscription. A strong
    // pointer would let the listener keep alive the object whose end should stop it.
    live->subscription = ctx.container().listen(
        record, [weak = std::weak_ptr<LivePrice>(live)](const std::optional<StockModel>& stock) {
          auto price = weak.lock();
          if (!price) return;
          const double ltp = stock ? stock->ltp : 0;
          // The record can change in fields other than the price; those changes must not rebind
          // the rows.
          if (ltp == price->ltp) return;
          price->ltp = ltp;
          // Without a table the price is only stored, and the next table built reads it from
          // there.
          if (auto* table = price->table.as<DeskTableView>()) {
            table->rebind();
          }
        });
  }
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [symbol](ui::BuildContext& c) {
        const SymbolBulkTransactionsState& state = c.watch(symbolBulkTransactionsProvider(symbol));
        BodyView v;
        // Loading wins over rows already held, so a refresh shows the skeleton again. Loading a
        // further page uses `isLoadingMore` and keeps the table.
        if (state.isLoading) return v;
        // An error replaces the panel only when there is nothing to show. If a later page fails,
        // the deals already loaded stay visible.
        if (state.error && state.transactions.empty()) {
          v.kind = BodyView::Kind::error;
          return v;
        }
        v.kind = BodyView::Kind::table;
        v.loadingMore = state.isLoadingMore;
        v.rows.reserve(state.transactions.size());
        for (const Deal& d : state.transactions) v.rows.push_back({d});
        return v;
      },
      [=](const BodyView& v) -> Gtk::Widget* {
        // Cleared before anything else because the previous widgets are being replaced. If the new
        // panel is a skeleton or an error, the updater and the price listener then find no table.
        shown->table = nullptr;
        shown->more = nullptr;
        live->table.reset();
        live->rows = v.rows.size();
        if (v.kind == BodyView::Kind::loading) {
          return DeskTableSkeleton{.columns = 7, .rows = 12}.build();
        }
        if (v.kind == BodyView::Kind::error) return DeskError{.onRetry = refresh}.build();
        DeskTableView* table =
            DeskTable<DealRow>{
                .columns = dealColumns(live),
                .rows = v.rows,
                .rowHeight = 40,
                .empty =
                    [] { return DeskEmpty{.icon = "package", .title = "0 bulk deals"}.build(); },
                .hPadding = 14,
                .sortState = place.sort,
                .scrollPlace = place.scroll,
                .hold = place.hold}
                .build();
        // The table takes the free height of the tab (never less than a few rows).
        table->set_size_request(-1, 240);
        table->set_vexpand(true);
        if (ui::VirtualList* list = table->list()) {
          // Both handlers below are tied to the list with `track_obj`, so they are disconnected
          // when the list is destroyed. This also releases the adjustment reference held by the
          // adjustment's own handler.
          auto adjustment = list->get_vadjustment();
          // Near the end: the next page.
          adjustment->signal_value_changed().connect(sigc::track_obj(
              [adjustment, notifier] {
                // 200 pixels are five rows of 40. With an upper bound of 4000 and a page of 600,
                // loading starts at 3200. Each further scroll step in that zone calls `loadMore`
                // again, as no loading state is tested here.
                if (adjustment->get_value() >=
                    adjustment->get_upper() - adjustment->get_page_size() - 200) {
                  notifier().loadMore();
                }
              },
              *list));
          // Rows that do not fill the table: the next page without a scroll (not after a page
          // failed: a retry is the user's).
          list->signal_size_allocate().connect(
              sigc::track_obj(
                  [adjustment, notifier, lifetime](Gtk::Allocation& a) {
                    // Skips the tiny placeholder size a widget can have before its real layout.
                    if (a.get_height() <= 1) return;
                    // Deferred so that the rows are not changed from inside the layout pass, and
                    // so that the adjustment is read after it. The token ties the posted call to
                    // the life of the page.
                    postToMainLoop(lifetime, [adjustment, notifier] {
                      if (notifier().state().error) return;
                      // Five rows need 200 pixels, so in a list 480 high nothing is left to
                      // scroll. The scroll handler would then never run, and this check has to ask
                      // for the page.
                      if (adjustment->get_upper() - adjustment->get_page_size() <= 0) {
                        notifier().loadMore();
                      }
                    });
                  },
                  *list),
              true);
        }
        Gtk::Widget* more = DeskLoadingMoreBar{}.build();
        // Keeps a `show_all` on a parent from revealing the bar; only `loadingMore` decides its
        // visibility.
        more->set_no_show_all(true);
        more->set_visible(v.loadingMore);
        shown->table = table;
        shown->more = more;
        // From here on the price listener can rebind this table.
        live->table.reset(table);
        return ui::column({ui::expanded(table), more});
      },
      [shown, live](Gtk::Widget&, const BodyView& v) {
        // Returning false leaves the change to the builder; it happens when the kind is no longer
        // a table or none has been built yet.
        if (v.kind != BodyView::Kind::table || shown->table == nullptr) return false;
        live->rows = v.rows.size();
        // Only the rows are replaced, so the scroll and size handlers connected by the builder
        // stay in place.
        DeskTable<DealRow>::setRows(shown->table, v.rows);
        shown->more->set_visible(v.loadingMore);
        return true;
      });
  Gtk::Widget* results = ui::column(
      {strip, ui::gap(14), header, ui::expanded(DeskTradesFrame{.child = body}.build())});
  Gtk::Widget* view =
      ui::named(ui::column({toolbar, ui::gap(14), ui::expanded(results)}), "desk-bulk-deals");
  // The price's listener lives as long as the view.
  g_object_set_data_full(G_OBJECT(view->gobj()), "vx-desk-bulk-price",
                         new std::shared_ptr<LivePrice>(live),
                         [](gpointer d) { delete static_cast<std::shared_ptr<LivePrice>*>(d); });
  return view;
}

}  // namespace veltaro
