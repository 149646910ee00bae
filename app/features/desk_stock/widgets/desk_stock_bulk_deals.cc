#include "app/features/desk_stock/widgets/desk_stock_bulk_deals.h"

#include <gtkmm/adjustment.h>

#include <cmath>
#include <memory>

#include "app/core/state/async.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_refresh_target.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_stock/kit/desk_floor_sheet_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/stock_detail/broker/notifiers/stock_broker_notifiers.h"

namespace veltaro {

namespace {

using Deal = BulkTransactionModel;

std::optional<DeskTime> dealTime(const Deal& d) {
  if (!d.tradedTime) return std::nullopt;
  const auto& t = *d.tradedTime;
  const auto day = DeskFormat::localDate(t.year, t.month, t.day);
  if (!day) return std::nullopt;
  return *day + std::chrono::hours(t.hour) + std::chrono::minutes(t.minute) +
         std::chrono::seconds(t.second);
}

Gtk::Widget* vsLtp(std::optional<double> percent) {
  const DeskPalette& p = DeskPalette::of();
  if (!percent) return ui::text("-", DeskText::numberSmall(p, p.textMuted));
  if (std::fabs(*percent) < 0.05) {
    return ui::text(DeskFormat::percent(0.0, 2, false), DeskText::number(p, p.textSecondary));
  }
  return ui::text(DeskFormat::percent(percent),
                  DeskText::number(p, *percent > 0 ? p.gain : p.loss));
}

Gtk::Widget* summary(const SymbolBulkTransactionsState& state) {
  const auto& deals = state.transactions;
  double shares = 0, amount = 0;
  const Deal* biggest = nullptr;
  for (const Deal& d : deals) {
    shares += static_cast<double>(d.quantity);
    amount += d.amount;
    if (biggest == nullptr || d.amount > biggest->amount) biggest = &d;
  }
  const long long total = deskBulkDealsTotal(state.totalItems, deals.size());
  const std::string note = deskBulkPartialNote(deals.size(), total, state.hasMore).value_or("");
  const bool none = deals.empty();
  ui::Children cells;
  auto cell = [&](DeskStat stat, int flex) {
    Gtk::Widget* w =
        state.isLoading ? DeskSkeleton{.width = 70, .height = 14}.build() : stat.build();
    cells.push_back(
        ui::expanded(flex > 1 ? ui::row({ui::expanded(w), ui::expanded(ui::gap(0))}) : w));
    cells.push_back(ui::gap(12));
  };
  cell({.label = "Deals", .value = DeskFormat::whole(static_cast<double>(total))}, 1);
  cell({.label = "Shares", .value = none ? "-" : DeskFormat::whole(shares), .tooltip = note}, 1);
  cell({.label = "Amount", .value = none ? "-" : DeskFormat::rupees(amount), .tooltip = note}, 1);
  cell({.label = "Avg rate",
        .value = shares < 1 ? "-" : DeskFormat::price(amount / shares),
        .tooltip = note},
       1);
  DeskStat big{.label = "Biggest deal",
               .value = biggest ? DeskFormat::rupees(biggest->amount) : "-"};
  if (biggest) {
    big.sub = DeskFormat::whole(static_cast<double>(biggest->quantity)) + " at " +
              DeskFormat::price(biggest->rate);
  }
  cell(big, 2);
  const DeskPalette& p = DeskPalette::of();
  return ui::named(ui::box(ui::padding(ui::row(cells), Insets::symmetric(16, 12)),
                           Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}))),
                   "desk-bulk-summary");
}

}  // namespace

Gtk::Widget* deskStockBulkDeals(ui::BuildContext& ctx, const std::string& symbol,
                                Gtk::Widget* leading, DeskTablePlace place) {
  auto* container = &ctx.container();
  auto notifier = [container, symbol]() -> SymbolBulkTransactionsNotifier& {
    return container->notifier(symbolBulkTransactionsProvider(symbol));
  };
  auto refresh = [notifier] { notifier().refresh(); };
  // The switch stays put; only the refresh button follows the load.
  Gtk::Widget* refreshButton = ui::consumer(ctx, [=](ui::BuildContext& c) -> Gtk::Widget* {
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
  Gtk::Widget* results = ui::consumer(ctx, [=](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const SymbolBulkTransactionsState& state = c.watch(symbolBulkTransactionsProvider(symbol));
    const std::optional<StockModel> stock = watchDeskStock(c, symbol);
    const double ltp = stock ? stock->ltp : 0;
    const long long total = deskBulkDealsTotal(state.totalItems, state.transactions.size());
    ui::Children actions;
    if (state.isLoadingMore) actions.push_back(ui::spinner(14));
    Gtk::Widget* body = nullptr;
    if (state.isLoading) {
      body = DeskTableSkeleton{.columns = 7, .rows = 12}.build();
    } else if (state.error && state.transactions.empty()) {
      body = DeskError{.onRetry = refresh}.build();
    } else {
      std::vector<DeskColumn<Deal>> columns{
          {.label = "Date",
           .flex = 2,
           .sortKey = [](const Deal& d) -> std::optional<DeskSortKey> {
             if (auto t = dealTime(d)) return DeskSortKey{*t};
             return std::nullopt;
           },
           .cell = [&p](const Deal& d) -> Gtk::Widget* {
             return ui::text(deskDealWhen(d), DeskText::numberSmall(p).size(12.5), {.maxLines = 1});
           }},
          {.label = "Buyer",
           .numeric = true,
           .sortKey = [](const Deal& d) -> std::optional<DeskSortKey> {
             char* end = nullptr;
             const long v = std::strtol(d.buyerBrokerId.c_str(), &end, 10);
             if (d.buyerBrokerId.empty() || *end != '\0') return std::nullopt;
             return DeskSortKey{static_cast<double>(v)};
           },
           .cell =
               [](const Deal& d) {
                 return DeskBrokerTag{.id = d.buyerBrokerId, .name = d.buyerBrokerName}.build();
               }},
          {.label = "Seller",
           .numeric = true,
           .sortKey = [](const Deal& d) -> std::optional<DeskSortKey> {
             char* end = nullptr;
             const long v = std::strtol(d.sellerBrokerId.c_str(), &end, 10);
             if (d.sellerBrokerId.empty() || *end != '\0') return std::nullopt;
             return DeskSortKey{static_cast<double>(v)};
           },
           .cell =
               [](const Deal& d) {
                 return DeskBrokerTag{.id = d.sellerBrokerId, .name = d.sellerBrokerName}.build();
               }},
          {.label = "Shares",
           .numeric = true,
           .sortKey = [](const Deal& d) { return DeskSortKey{static_cast<double>(d.quantity)}; },
           .cell = [&p](const Deal& d) -> Gtk::Widget* {
             return ui::text(DeskFormat::whole(static_cast<double>(d.quantity)),
                             DeskText::number(p));
           }},
          {.label = "Rate",
           .numeric = true,
           .sortKey = [](const Deal& d) { return DeskSortKey{d.rate}; },
           .cell = [&p](const Deal& d) -> Gtk::Widget* {
             return ui::text(DeskFormat::price(d.rate), DeskText::numberSmall(p).size(12.5));
           }},
          {.label = "Amount",
           .numeric = true,
           .sortKey = [](const Deal& d) { return DeskSortKey{d.amount}; },
           .cell = [&p](const Deal& d) -> Gtk::Widget* {
             return ui::text(DeskFormat::rupees(d.amount), DeskText::numberSmall(p).size(12.5));
           }},
          {.label = "Vs LTP",
           .numeric = true,
           .sortKey = [ltp](const Deal& d) -> std::optional<DeskSortKey> {
             if (auto v = deskDealVsLtp(d.rate, ltp)) return DeskSortKey{*v};
             return std::nullopt;
           },
           .cell = [ltp](const Deal& d) { return vsLtp(deskDealVsLtp(d.rate, ltp)); },
           .tooltip = "Deal rate against LTP"},
      };
      DeskTableView* table =
          DeskTable<Deal>{
              .columns = columns,
              .rows = state.transactions,
              .rowHeight = 40,
              .empty = [] { return DeskEmpty{.icon = "package", .title = "0 bulk deals"}.build(); },
              .hPadding = 14,
              .sortState = place.sort,
              .scrollPlace = place.scroll}
              .build();
      table->set_size_request(-1, 520);
      if (ui::VirtualList* list = table->list()) {
        auto adjustment = list->get_vadjustment();
        // Near the end: the next page.
        adjustment->signal_value_changed().connect(sigc::track_obj(
            [adjustment, notifier] {
              if (adjustment->get_value() >=
                  adjustment->get_upper() - adjustment->get_page_size() - 200) {
                notifier().loadMore();
              }
            },
            *list));
        // Rows that do not fill the table: the next page without a scroll.
        if (state.hasMore && !state.isLoadingMore && !state.error) {
          auto lifetime = c.lifetime();
          list->signal_size_allocate().connect(
              sigc::track_obj(
                  [adjustment, notifier, lifetime](Gtk::Allocation& a) {
                    if (a.get_height() <= 1) return;
                    postToMainLoop(lifetime, [adjustment, notifier] {
                      if (adjustment->get_upper() - adjustment->get_page_size() <= 0) {
                        notifier().loadMore();
                      }
                    });
                  },
                  *list),
              true);
        }
      }
      ui::Children col{ui::expanded(table)};
      if (state.isLoadingMore) col.push_back(DeskSkeleton{.height = 3, .radius = 2}.build());
      body = ui::column(col);
    }
    return ui::column(
        {summary(state), ui::gap(14),
         DeskResultsHeader{.title = state.isLoading ? "Bulk deals" : deskBulkDealsTitle(total),
                           .actions = actions}
             .build(),
         DeskPanel{.child = body, .padding = {}}.build()});
  });
  return ui::named(ui::column({toolbar, ui::gap(14), results}), "desk-bulk-deals");
}

}  // namespace veltaro
