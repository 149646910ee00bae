/*
 * Builds the brokers tab: a side pane of choices, a body with the chosen view and, on wide
 * windows, an inspector for one broker. The three are separate consumers that meet in one shared
 * state object: the controls and the list rows write to it, and each consumer watches what it
 * needs. The top lists, the balance and the inspector read one provider, the accumulation table
 * another. The split view turns its width into yes/no answers in the same state, which decide how
 * many lists show, whether the rate column fits and whether a tap opens a dialog or fills the
 * inspector.
 */
#include "app/features/desk_stock/widgets/desk_stock_brokers.h"

#include <algorithm>
#include <memory>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/broker_views/kit/desk_broker_rules.h"
#include "app/features/broker_views/widgets/desk_acc_dist_view.h"
#include "app/features/broker_views/widgets/desk_broker_kit.h"
#include "app/features/broker_views/widgets/desk_broker_share_button.h"
#include "app/features/brokers/models/acc_dist_table.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/notifiers/acc_dist_notifier.h"
#include "app/features/brokers/notifiers/stock_broker_notifiers.h"
#include "app/features/desk_stock/broker/widgets/dominance_view.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"

namespace veltaro {

namespace {

using Flow = BrokerFlow;
using ShowTrades = std::function<void(std::optional<std::string>, std::optional<std::string>)>;

// The choices and measurements the tab's three parts share. It is made anew with each build of the
// tab, so picks, sorts and scroll places do not carry over to a tab built later.
struct BrokersState {
  ui::Observable<int> view{0};  // top brokers, accumulation, dominance
  ui::Observable<bool> netOnly{false};
  ui::Observable<Flow> flow{Flow::buy};  // the one list shown below 1280 px
  ui::Observable<bool> wide{true};       // the tab is at least 1280 px wide
  ui::Observable<bool> roomy{false};     // at least 1600 px: the inspector pane beside the lists
  // Whether one list, or each of two side by side, is wide enough for "Avg rate".
  ui::Observable<bool> avgRateOne{true};
  ui::Observable<bool> avgRateTwo{true};
  ui::Observable<bool> avgRate{true};  // for the lists being built
  // The picked broker: its list and number.
  ui::Observable<std::optional<std::pair<BrokerFlow, std::string>>> selected;
  // The user's sort and scroll in each list (buy, sell, net), kept as a pick rebuilds the lists.
  std::map<Flow, DeskTablePlace> places;
  // Each list's dimming while a reload runs over its rows, carried across the rebuilds.
  std::map<Flow, std::shared_ptr<ui::CarriedTween>> dims;
  // The accumulation view: its period and side, and the table's place on each side.
  ui::Observable<AccDistTimeframe> accTimeframe{AccDistTimeframe::oneDay};
  ui::Observable<bool> accDistribution{false};
  DeskTablePlace accPlaces[2];
  std::optional<AccDistTimeframe> accAsked;  // the period last asked for
};

// Asks for the stock's accumulation and distribution over `timeframe`, after this frame.
void fetchAccDist(ProviderContainer* container, const std::string& symbol,
                  AccDistTimeframe timeframe, LifetimeToken alive) {
  // Posted rather than called at once, because accDistBody asks for rows in the middle of its own
  // build, while it watches the provider this changes.
  postToMainLoop(alive, [container, symbol, timeframe] {
    container->notifier(accDistProvider(AccDistScope::stock(symbol)))
        .fetchBySymbol(symbol, timeframe);
  });
}

// The brokers that accumulated (or distributed) the stock over the chosen period, as the
// accumulation tool's table without its stock column: every row is this page's stock.
Gtk::Widget* accDistBody(ui::BuildContext& ctx, std::shared_ptr<BrokersState> s,
                         const std::string& symbol) {
  ProviderContainer* container = &ctx.container();
  return ui::consumer(ctx, [s, symbol, container](ui::BuildContext& c) -> Gtk::Widget* {
    const AccDistTimeframe timeframe = c.watch(s->accTimeframe);
    const bool dist = c.watch(s->accDistribution);
    const AccDistState& state = c.watch(accDistProvider(AccDistScope::stock(symbol)));
    LifetimeToken alive = c.region()->lifetime();
    auto retry = [container, symbol, timeframe, alive] {
      fetchAccDist(container, symbol, timeframe, alive);
    };
    // The chosen period's rows are asked for once, when the view or a new period shows.
    if (s->accAsked != timeframe) {
      // Noted before the request goes out, so the rebuilds that the load itself causes do not ask
      // again. At first accAsked is empty and one day is chosen, so a request goes out; after that
      // the two are equal until the user picks another period. A failed load is not repeated here
      // either, only by the retry button.
      s->accAsked = timeframe;
      retry();
    }
    const std::string title = dist ? "Distribution" : "Accumulation";
    Gtk::Widget* content = nullptr;
    // A load in progress wins over an earlier error, so a retry shows the spinner. Unlike the top
    // lists, this table gives way to the spinner on each reload.
    if (state.error && !state.isLoading) {
      content = DeskError{.onRetry = retry}.build();
    } else if (state.isLoading || !state.data) {
      content = ui::center(ui::spinner(22));
    } else {
      // Both sides are cut from the same loaded entries, so switching between them asks for
      // nothing new.
      const auto rows = accDistRows(dist ? AccDistSide::distribution : AccDistSide::accumulation,
                                    state.data->entries);
      DeskTablePlace& place = s->accPlaces[dist ? 1 : 0];
      content = DeskTable<AccDistEntry>{.columns = deskAccDistTableColumns(1200, dist, false),
                                        .rows = rows,
                                        .rowHeight = 40,
                                        .empty =
                                            [dist] {
                                              return DeskEmpty{
                                                  .icon = "inbox",
                                                  .title = dist ? "No distribution data available"
                                                                : "No accumulation data available",
                                                  .compact = true}
                                                  .build();
                                            },
                                        .sortState = place.sort,
                                        .scrollPlace = place.scroll,
                                        .hold = place.hold}
                    .build();
    }
    return DeskPanel{.title = title,
                     .subtitle = std::string(accDistTimeframeDuration(timeframe)),
                     .child = content,
                     .expand = true}
        .build();
  });
}

Color flowColor(const DeskPalette& p, Flow f) {
  return f == Flow::buy ? p.gain : f == Flow::sell ? p.loss : p.info;
}
// The noun goes into the visible texts and also into the lists' widget names, such as
// "desk-brokers-buyer", so changing a word changes both.
const char* flowNoun(Flow f) {
  return f == Flow::buy ? "buyer" : f == Flow::sell ? "seller" : "holder";
}
const char* flowTitle(Flow f) {
  return f == Flow::buy ? "Top buyers" : f == Flow::sell ? "Top sellers" : "Top holders";
}

// The broker's name, without the placeholder the backend gives a number it cannot name.
std::string brokerName(const BrokerStockEntry& e) {
  // In these entries sector holds the broker's number and symbol its name. With sector "58", a
  // symbol of "Broker 58" is the placeholder and gives an empty name; any other symbol is returned
  // as it is.
  return e.symbol == "Broker " + e.sector ? std::string() : e.symbol;
}
std::string brokerTitle(const BrokerStockEntry& e) {
  const std::string name = brokerName(e);
  return name.empty() ? "Broker " + e.sector : shortBrokerName(name);
}

void showTrades(const ShowTrades& fn, Flow flow, const BrokerStockEntry& e) {
  // Only the sell list filters the trades by seller. The net list shares the buyer branch, so a
  // holder's floor sheet is filtered by that broker as buyer.
  if (flow == Flow::sell) {
    fn(std::nullopt, e.sector);
  } else {
    fn(e.sector, std::nullopt);
  }
}

std::string detailLine(Flow flow, const BrokerStockEntry& entry, int rank,
                       AccDistTimeframe timeframe) {
  std::string period(accDistTimeframeLabel(timeframe));
  // Lowered byte by byte for use in the middle of the line; the cast keeps tolower within its
  // allowed range. Broker 58 at rank 3 among the sellers gives "No. 58  ·  Top seller #3", and the
  // period follows.
  for (char& c : period) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "No. " + entry.sector + "  ·  Top " + flowNoun(flow) + " #" + std::to_string(rank) +
         "  ·  " + period;
}

// A broker's trades, its share of the list and the ways on to its trades and its own page.
Gtk::Widget* breakdown(Flow flow, const BrokerStockEntry& entry,
                       const std::vector<BrokerStockEntry>& entries,
                       std::function<void()> onFloorSheet, std::function<void()> onBrokerPage) {
  ui::Children col{deskTradeSummaryView(DeskTradeSummary::of(entry))};
  // The test is for a share being there, not for its size: 0 percent still gets its row, and only
  // an entry with no share goes without.
  if (const auto share = deskShareOfList(entry, flow, entries)) {
    const std::string what = flow == Flow::buy       ? "Share of the buying"
                             : flow == Flow::holding ? "Share of the holding"
                                                     : "Share of the selling";
    col.push_back(ui::gap(14));
    col.push_back(
        DeskKeyValueList{.items = {{.label = what, .value = std::to_string(*share) + "%"}}}
            .build());
  }
  Gtk::Widget* floorSheet =
      DeskButton{
          .label = "Floor sheet", .onPressed = std::move(onFloorSheet), .icon = "receipt-text"}
          .build();
  Gtk::Widget* brokerPage =
      DeskButton{.label = "Broker page", .onPressed = std::move(onBrokerPage), .icon = "landmark"}
          .build();
  col.push_back(ui::gap(18));
  col.push_back(ui::row({ui::expanded(ui::named(floorSheet, "broker-floor-sheet")), ui::gap(8),
                         ui::expanded(ui::named(brokerPage, "broker-page"))}));
  return ui::column(col);
}

void openBreakdown(Gtk::Widget* context, Flow flow, const BrokerStockEntry& entry, int rank,
                   const std::vector<BrokerStockEntry>& entries, AccDistTimeframe timeframe,
                   ShowTrades onShowTrades) {
  // The entry and the whole list are copied into the dialog's builder, because a reload can
  // replace the provider's lists while the dialog is open.
  showDeskDialog(
      context,
      [flow, entry, entries, onShowTrades](ui::ModalRef modal) -> Gtk::Widget* {
        return breakdown(
            flow, entry, entries,
            [modal, flow, entry, onShowTrades]() mutable {
              modal.close();
              showTrades(onShowTrades, flow, entry);
            },
            [modal, entry]() mutable {
              modal.close();
              deskOpenBrokerFocus(entry.sector);
            });
      },
      brokerTitle(entry),
      DeskDialogOptions{.maxWidth = 460,
                        .subtitle = detailLine(flow, entry, rank, timeframe),
                        .followTheme = true});
}

// The inspector pane: the picked broker's heading and breakdown.
Gtk::Widget* inspector(Flow flow, const BrokerStockEntry& entry, int rank,
                       const std::vector<BrokerStockEntry>& entries, AccDistTimeframe timeframe,
                       const ShowTrades& onShowTrades) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* heading = DeskEntryHeading{.rank = rank,
                                          .color = flowColor(p, flow),
                                          .title = brokerTitle(entry),
                                          .subtitle = detailLine(flow, entry, rank, timeframe)}
                             .build();
  return ui::named(
      ui::scroll(ui::padding(
          ui::column({heading, ui::gap(18),
                      breakdown(
                          flow, entry, entries,
                          [onShowTrades, flow, entry] { showTrades(onShowTrades, flow, entry); },
                          [entry] { deskOpenBrokerFocus(entry.sector); })}),
          Insets::all(20))),
      "desk-brokers-inspector");
}

Gtk::Widget* brokerList(const std::string& symbol, Flow flow, const BrokerAnalysisState& state,
                        const ShowTrades& onShowTrades, const std::shared_ptr<BrokersState>& s,
                        std::optional<std::string> selectedId) {
  const DeskPalette& p = DeskPalette::of();
  const auto& entries = flow == Flow::buy    ? state.topBuyStocks
                        : flow == Flow::sell ? state.topSellStocks
                                             : state.topHoldingStocks;
  // The skeleton is only for a load with nothing in any of the three lists. If one has rows, this
  // list keeps its table, even an empty one, and is dimmed instead.
  const bool skeleton = state.isLoading && state.topBuyStocks.empty() &&
                        state.topHoldingStocks.empty() && state.topSellStocks.empty();
  const Color color = flowColor(p, flow);
  // Ranks are fixed by broker number from the order of the load, before the user sorts. The entry
  // at index 0 gets 1 and keeps that dot when the table is sorted by amount. The rows come from
  // the same entries, so the lookups below find their rank rather than adding a 0.
  auto rank = std::make_shared<std::map<std::string, int>>();
  for (std::size_t i = 0; i < entries.size(); ++i)
    (*rank)[entries[i].sector] = static_cast<int>(i + 1);
  // The cell, sort and tap callbacks run after this function has returned, so they share this copy
  // and do not point into the provider's state.
  auto list = std::make_shared<const std::vector<BrokerStockEntry>>(entries);
  using Row = BrokerStockEntry;
  const bool holders = flow == Flow::holding;
  std::vector<DeskColumn<Row>> columns{
      {.label = "#",
       .width = 34,
       .sortKey =
           [rank](const Row& e) { return DeskSortKey{static_cast<double>((*rank)[e.sector])}; },
       .cell = [rank, color](const Row& e) -> Gtk::Widget* {
         return DeskRankDot{.rank = (*rank)[e.sector], .color = color}.build();
       }},
      {.label = "Broker",
       .flex = 1,
       .sortKey = [](const Row& e) { return DeskSortKey{std::atof(e.sector.c_str())}; },
       .cell = [&p](const Row& e) -> Gtk::Widget* {
         Gtk::Widget* tag = DeskBrokerTag{.id = e.sector, .name = brokerName(e)}.build();
         tag->set_halign(Gtk::ALIGN_START);
         return ui::row({tag, ui::gap(8),
                         ui::expanded(ui::text(shortBrokerName(brokerName(e)),
                                               DeskText::label(p).size(12.5), {.maxLines = 1}))});
       }},
      {.label = holders ? "Net shares" : "Shares",
       .width = 84,
       .numeric = true,
       .sortKey = [](const Row& e) { return DeskSortKey{static_cast<double>(e.qty)}; },
       .cell = [&p, color](const Row& e) -> Gtk::Widget* {
         return ui::text(DeskFormat::whole(static_cast<double>(e.qty)), DeskText::number(p, color));
       }},
      {.label = holders ? "Net amount" : "Amount",
       .width = 88,
       .numeric = true,
       .sortKey = [](const Row& e) { return DeskSortKey{e.amount}; },
       .cell = [&p](const Row& e) -> Gtk::Widget* {
         return ui::text(DeskFormat::compact(e.amount), DeskText::numberSmall(p).size(12.5));
       }},
      {.label = "Avg rate",
       .width = 80,
       .numeric = true,
       .sortKey = [](const Row& e) { return DeskSortKey{e.avgRate}; },
       .cell = [&p](const Row& e) -> Gtk::Widget* {
         return ui::text(DeskFormat::price(e.avgRate), DeskText::numberSmall(p).size(12.5));
       }},
      {.label = "Share",
       .width = 58,
       .numeric = true,
       .sortKey =
           [flow, list](const Row& e) {
             // An entry with no share sorts as -1, below one with 0 percent, and its cell shows a
             // muted dash.
             return DeskSortKey{static_cast<double>(deskShareOfList(e, flow, *list).value_or(-1))};
           },
       .cell = [&p, flow, list](const Row& e) -> Gtk::Widget* {
         const auto share = deskShareOfList(e, flow, *list);
         return ui::text(
             share ? std::to_string(*share) + "%" : "-",
             DeskText::numberSmall(p, share ? p.textSecondary : p.textMuted).size(12.5));
       },
       .tooltip = flow == Flow::buy       ? "Share of the buying on this list"
                  : flow == Flow::holding ? "Share of the holding on this list"
                                          : "Share of the selling on this list"},
  };
  // "Avg rate" only where the table has room for it.
  if (!s->avgRate.value()) {
    // The column is found by its label, so this text has to stay the same as the label above. The
    // flag is read, not watched: the tab's body sets it just before it builds the lists.
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [](const DeskColumn<Row>& c) { return c.label == "Avg rate"; }),
                  columns.end());
  }
  const AccDistTimeframe timeframe = state.timeframe;
  // The tap handler needs the frame as the dialog's context, but the frame is built around the
  // table and so comes later. This shared slot starts as null and is filled near the end, before a
  // tap can reach a row.
  auto holder = std::make_shared<Gtk::Widget*>(nullptr);
  Gtk::Widget* body =
      skeleton
          ? DeskTableSkeleton{.columns = 5, .rows = 12}.build()
          : DeskTable<Row>{
                .columns = columns,
                .rows = entries,
                .onTap =
                    [holder, rank, list, flow, timeframe, onShowTrades, s](const Row& e) {
                      // The pick is stored at every width, which marks the row. From 1600 px the
                      // inspector takes it from there; below that the breakdown opens as a dialog
                      // with the same entry, rank and list.
                      s->selected.set(std::pair{flow, e.sector});
                      if (!s->roomy.value()) {
                        openBreakdown(*holder, flow, e, (*rank)[e.sector], *list, timeframe,
                                      onShowTrades);
                      }
                    },
                .rowHeight = 40,
                .isSelected =
                    [selectedId](const Row& e) { return selectedId && e.sector == *selectedId; },
                .empty =
                    [flow] {
                      return DeskEmpty{.icon = "users",
                                       .title = std::string("0 ") + flowNoun(flow) + "s",
                                       .compact = true}
                          .build();
                    },
                .hPadding = 14,
                .sortState = s->places[flow].sort,
                .scrollPlace = s->places[flow].scroll,
                .hold = s->places[flow].hold}
                .build();
  body->set_vexpand(true);
  // A reload over shown rows dims them to 0.55 over 120 ms, and its answer brings them back.
  std::shared_ptr<ui::CarriedTween>& dim = s->dims[flow];
  if (!dim) dim = std::make_shared<ui::CarriedTween>(120, Curve::linear);
  // The skeleton is not dimmed: 0.55 applies only when a load runs over a table already shown.
  ui::fadeOpacity(*body, *dim, state.isLoading && !skeleton ? 0.55 : 1);
  Gtk::Widget* dot = ui::box(ui::sized(ui::gap(0), 8, 8), BoxStyle{.color = color, .radius = 4});
  // The count is left out with the skeleton, so the heading does not claim 0 brokers while the
  // first load runs. The share button gets the rows in load order, whatever sort the table shows.
  Gtk::Widget* head = ui::sized(
      ui::padding(
          ui::row({dot, ui::gap(8), ui::text(flowTitle(flow), DeskText::title(p).size(14)),
                   ui::gap(8),
                   skeleton ? nullptr
                            : DeskCount{.count = static_cast<long long>(entries.size())}.build(),
                   ui::spacer(),
                   DeskBrokerShareButton{.flow = flow,
                                         .subject = BrokerRowSubject::broker,
                                         .label = symbol,
                                         .rows = entries,
                                         .asOf = state.lastUpdated,
                                         .period = std::string(accDistTimeframeLabel(timeframe))}
                       .build()}),
          Insets::symmetric(14, 0)),
      -1, 46);
  Gtk::Widget* frame =
      DeskTradesFrame{
          .child = ui::column({head, ui::divider({.color = p.hairline()}), ui::expanded(body)})}
          .build();
  *holder = frame;
  frame->set_vexpand(true);
  return ui::named(frame, std::string("desk-brokers-") + flowNoun(flow));
}

Gtk::Widget* balance(const BrokerAnalysisState& state) {
  const DeskPalette& p = DeskPalette::of();
  if (state.isLoading && state.topBuyStocks.empty() && state.topSellStocks.empty()) {
    return DeskPanelSkeleton{.rows = 4}.build();
  }
  double a = 0, b = 0;
  // The sums cover just the brokers on the two lists. Buyers count by what they bought and sellers
  // by what they sold, so a broker on both lists adds a different figure to each side.
  for (const auto& e : state.topBuyStocks) a += static_cast<double>(e.buyQty);
  for (const auto& e : state.topSellStocks) b += static_cast<double>(e.sellQty);
  // This is the buy side's percentage, and the sell label takes the rest of 100 so the two labels
  // add up: 60 gives "Buy 60%" and "Sell 40%".
  const int c = deskBuyBalance(a, b);
  // With 500 bought and 300 sold the net is 200, with a plus put before it and the gain colour.
  // With 300 and 500 it is -200, in the loss colour and with no plus added, and an even result is
  // neutral.
  const double net = a - b;
  Gtk::Widget* out = ui::column(
      {DeskSplitBar{.left = a,
                    .right = b,
                    .leftColor = p.gain,
                    .rightColor = p.loss,
                    .leftLabel = "Buy " + std::to_string(c) + "%",
                    .rightLabel = "Sell " + std::to_string(100 - c) + "%"}
           .build(),
       ui::gap(12),
       DeskKeyValueList{
           .items = {{.label = "Top buyers bought", .value = DeskFormat::whole(a), .color = p.gain},
                     {.label = "Top sellers sold", .value = DeskFormat::whole(b), .color = p.loss},
                     {.label = "Net",
                      .value = (net >= 1 ? "+" : "") + DeskFormat::whole(net),
                      .color = a == b  ? p.neutral
                               : a < b ? p.loss
                                       : p.gain}}}
           .build()});
  out->set_opacity(state.isLoading ? 0.55 : 1);
  return out;
}

// The result points into state, so it is good only as long as state is; a caller that keeps an
// entry has to copy it.
const std::vector<BrokerStockEntry>& flowList(const BrokerAnalysisState& state, Flow flow) {
  return flow == Flow::buy    ? state.topBuyStocks
         : flow == Flow::sell ? state.topSellStocks
                              : state.topHoldingStocks;
}

std::vector<Flow> visibleFlows(bool wide, bool netOnly, Flow flow) {
  // Each width uses one of the two settings and ignores the other. With net chosen and the flow at
  // sell, a wide tab shows only holders and a narrow one only sellers. The order matters too:
  // resolveSelected falls back to the first list that has rows, so buyers come before sellers.
  if (!wide) return {flow};
  if (netOnly) return {Flow::holding};
  return {Flow::buy, Flow::sell};
}

// One broker as the highlight and the inspector need it. The entry is a copy, and rank counts from
// 1 in the list's own order.
struct Picked {
  Flow flow;
  BrokerStockEntry entry;
  int rank;
};

// The picked broker when its list is shown, else (with the inspector) the first broker shown.
std::optional<Picked> resolveSelected(const std::optional<std::pair<Flow, std::string>>& selected,
                                      const BrokerAnalysisState& state,
                                      const std::vector<Flow>& flows, bool withInspector) {
  // A pick counts only while its list is on screen. With broker 58 picked among the buyers, a
  // switch to net leaves only holders, so the pick is passed over; it is not cleared, and works
  // again when the buyers return. A broker no longer in its reloaded list falls through in the
  // same way.
  if (selected && std::find(flows.begin(), flows.end(), selected->first) != flows.end()) {
    const auto& list = flowList(state, selected->first);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].sector == selected->second)
        return Picked{selected->first, list[i], static_cast<int>(i + 1)};
    }
  }
  // The inspector should not stand empty while there are rows, so it takes rank 1 of the first
  // list that has any. Without it nothing is picked until the user taps.
  if (withInspector) {
    for (Flow f : flows) {
      const auto& list = flowList(state, f);
      if (!list.empty()) return Picked{f, list.front(), 1};
    }
  }
  return std::nullopt;
}

}  // namespace

Gtk::Widget* deskStockBrokersTab(ui::BuildContext& ctx, const std::string& symbol,
                                 ShowTrades onShowTrades) {
  auto s = std::make_shared<BrokersState>();
  Gtk::Widget* side = ui::consumer(ctx, [s, symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const int view = c.watch(s->view);
    const BrokerAnalysisState& state = c.watch(stockBrokerAnalysisProvider(symbol));
    auto* container = &c.container();
    ui::Children sections{DeskPaneSection{
        .title = "View",
        .child = DeskOptionList<int>{.options = {{.value = 0, .label = "Top brokers"},
                                                 {.value = 1, .label = "Accumulation"},
                                                 {.value = 2, .label = "Dominance"}},
                                     .selected = view,
                                     .onSelect =
                                         [s](const int& v) {
                                           // The accumulation view asks for its rows afresh.
                                           s->accAsked.reset();
                                           // The reset comes before the change of view, so the
                                           // body built for the new view finds accAsked empty and
                                           // sends its request.
                                           s->view.set(v);
                                         },
                                     .dense = true}
                     .build()}
                              .build()};
    if (view == 1) {
      const AccDistTimeframe timeframe = c.watch(s->accTimeframe);
      std::vector<DeskOption<AccDistTimeframe>> periods;
      for (AccDistTimeframe t : kAccDistTimeframeApiSupported) {
        periods.push_back({.value = t, .label = std::string(accDistTimeframeDuration(t))});
      }
      sections.push_back(DeskPaneSection{
          .title = "Show",
          .child =
              DeskOptionList<bool>{
                  .options =
                      {{.value = false, .label = "Accumulation", .color = DeskPalette::of().gain},
                       {.value = true, .label = "Distribution", .color = DeskPalette::of().loss}},
                  .selected = c.watch(s->accDistribution),
                  .onSelect = [s](const bool& d) { s->accDistribution.set(d); },
                  .dense = true}
                  .build()}
                             .build());
      sections.push_back(DeskPaneSection{
          .title = "Period",
          .child = DeskChipWrap<AccDistTimeframe>{.options = periods,
                                                  .selected = {timeframe},
                                                  .onToggle =
                                                      [s](const AccDistTimeframe& t) {
                                                        if (t == s->accTimeframe.value()) return;
                                                        // Another period brings other rows, so both places
                                                        // start over before the change is announced. Nothing
                                                        // is fetched here: accDistBody sees that the period
                                                        // differs from accAsked and asks.
                                                        s->accPlaces[0] = DeskTablePlace{};
                                                        s->accPlaces[1] = DeskTablePlace{};
                                                        s->accTimeframe.set(t);
                                                      }}
                       .build()}
                             .build());
    }
    if (view == 0) {
      std::vector<DeskOption<AccDistTimeframe>> periods;
      for (AccDistTimeframe t : kAccDistTimeframeApiSupported) {
        periods.push_back({.value = t, .label = std::string(accDistTimeframeDuration(t))});
      }
      sections.push_back(DeskPaneSection{
          .title = "Period",
          .child =
              DeskChipWrap<AccDistTimeframe>{
                  .options = periods,
                  .selected = {state.timeframe},
                  .onToggle =
                      [container, symbol, s](const AccDistTimeframe& t) {
                        // The period is read at the moment of the tap, since the one this pane was
                        // built with may have changed.
                        if (t == container->read(stockBrokerAnalysisProvider(symbol)).timeframe)
                          return;
                        // The pick belongs to the old period's rows. Clearing it lets the
                        // inspector fall back to the first broker of the lists shown.
                        s->selected.set(std::nullopt);
                        container->notifier(stockBrokerAnalysisProvider(symbol)).setTimeframe(t);
                      }}
                  .build()}
                             .build());
      const bool hasData = !state.topBuyStocks.empty() || !state.topHoldingStocks.empty() ||
                           !state.topSellStocks.empty();
      // With no rows and no load running, after an error or an empty answer, the section is left
      // out rather than shown with zeros.
      if (hasData || state.isLoading) {
        sections.push_back(DeskPaneSection{.title = "Balance", .child = balance(state)}.build());
      }
    }
    return ui::scroll(ui::column(sections));
  });
  Gtk::Widget* body =
      ui::consumer(ctx, [s, symbol, onShowTrades](ui::BuildContext& c) -> Gtk::Widget* {
        const int view = c.watch(s->view);
        const BrokerAnalysisState& state = c.watch(stockBrokerAnalysisProvider(symbol));
        if (view == 1) return accDistBody(c, s, symbol);
        if (view == 2) return DeskPhonePanel{.child = brokerDominanceTabView(c, symbol)}.build();
        const bool netOnly = c.watch(s->netOnly);
        const bool wide = c.watch(s->wide);
        const Flow flow = c.watch(s->flow);
        const bool roomy = c.watch(s->roomy);
        const bool twoLists = wide && !netOnly;
        // Set before any list is built, because brokerList reads it to keep or drop the rate
        // column. Two lists side by side have less room each than one alone, hence the two
        // measurements.
        s->avgRate.set(twoLists ? c.watch(s->avgRateTwo) : c.watch(s->avgRateOne));
        // The inspector resolves its broker from the same inputs, so the highlighted row and the
        // inspector agree. In a roomy tab that marks the first row even before a tap; otherwise no
        // row is marked until one is picked.
        const auto picked =
            resolveSelected(c.watch(s->selected), state, visibleFlows(wide, netOnly, flow), roomy);
        auto idFor = [&picked](Flow f) -> std::optional<std::string> {
          // The same broker number can be in both the buy and the sell list; only the list the
          // pick came from gets the highlight.
          if (picked && picked->flow == f) return picked->entry.sector;
          return std::nullopt;
        };
        auto* container = &c.container();
        ui::Children actions;
        const bool hasData = !state.topBuyStocks.empty() || !state.topHoldingStocks.empty() ||
                             !state.topSellStocks.empty();
        if (state.isLoading && hasData) actions.push_back(DeskInlineSpinner{}.build());
        if (Gtk::Widget* fresh = deskBrokerFreshness(std::nullopt, state.lastUpdated)) {
          actions.push_back(fresh);
        }
        // The wide and narrow switches write to different settings, so crossing 1280 px brings
        // back what was last chosen at that width.
        if (wide) {
          actions.push_back(DeskSegmented<bool>{
              .values = {false, true},
              .selected = netOnly,
              .labelOf = [](const bool& n) { return n ? "Net" : "Buy and sell"; },
              .onChanged = [s](const bool& n) { s->netOnly.set(n); },
              .dense = true}
                                .build());
        } else {
          actions.push_back(DeskSegmented<Flow>{.values = {Flow::buy, Flow::sell, Flow::holding},
                                                .selected = flow,
                                                .labelOf =
                                                    [](const Flow& f) {
                                                      return f == Flow::buy    ? "Buy"
                                                             : f == Flow::sell ? "Sell"
                                                                               : "Net";
                                                    },
                                                .onChanged = [s](const Flow& f) { s->flow.set(f); },
                                                .dense = true}
                                .build());
        }
        // Each list shown, or in its place (while no load runs) its own framed error.
        auto listOf = [&](Flow f) -> Gtk::Widget* {
          // A finished load that failed replaces the list even if older rows are still in the
          // state. Once the state is loading again the list is drawn as before, as a skeleton or
          // as dimmed rows.
          if (state.error && !state.isLoading) {
            Gtk::Widget* frame =
                DeskTradesFrame{
                    .child = DeskError{.onRetry =
                                           [container, symbol] {
                                             container
                                                 ->notifier(stockBrokerAnalysisProvider(symbol))
                                                 .refresh();
                                           }}
                                 .build()}
                    .build();
            return ui::named(frame, std::string("broker-list-error-") + flowNoun(f));
          }
          return brokerList(symbol, f, state, onShowTrades, s, idFor(f));
        };
        Gtk::Widget* lists = nullptr;
        if (!wide) {
          lists = listOf(flow);
        } else if (netOnly) {
          lists = listOf(Flow::holding);
        } else {
          lists = ui::row(
              {ui::expanded(listOf(Flow::buy)), ui::gap(16), ui::expanded(listOf(Flow::sell))},
              {.cross = ui::CrossAxis::stretch});
        }
        lists->set_vexpand(true);
        return ui::column({DeskResultsHeader{.title = "Top brokers", .actions = actions}.build(),
                           ui::expanded(lists)});
      });
  Gtk::Widget* detail =
      ui::consumer(ctx, [s, symbol, onShowTrades](ui::BuildContext& c) -> Gtk::Widget* {
        const bool roomy = c.watch(s->roomy);
        if (c.watch(s->view) != 0 || !roomy) return ui::gap(0);
        const BrokerAnalysisState& state = c.watch(stockBrokerAnalysisProvider(symbol));
        const auto flows = visibleFlows(c.watch(s->wide), c.watch(s->netOnly), c.watch(s->flow));
        const auto picked = resolveSelected(c.watch(s->selected), state, flows, true);
        if (!picked) return ui::gap(0);
        return inspector(picked->flow, picked->entry, picked->rank, flowList(state, picked->flow),
                         state.timeframe, onShowTrades);
      });
  // The side and detail widths and their limits of 720 and 1600 px are used again in the size
  // handler below, so change them in both places.
  auto* split = Gtk::make_managed<DeskSplitView>(
      DeskSplitView::Options{.side = side,
                             .body = ui::padding(body, Insets::all(20)),
                             .sideWidth = 264,
                             .minSide = 220,
                             .maxSide = 420,
                             .sideMinWidth = 720,
                             .detail = detail,
                             .detailWidth = 360,
                             .detailMinWidth = 1600});
  split->show();
  split->set_vexpand(true);
  split->signal_size_allocate().connect([s](Gtk::Allocation& a) {
    // GTK gives a widget a width of 1 before its first real layout; taking that as a size would
    // flip the tab to its narrow form.
    if (a.get_width() <= 1) return;
    const double w = a.get_width();
    s->wide.set(w >= 1280);
    s->roomy.set(w >= 1600);
    // The body's width: less the side pane, the inspector and the 20 px insets.
    const double body = w - (w >= 720 ? 264 + 1 : 0) - (w >= 1600 ? 360 + 1 : 0) - 40;
    // 28 is the table's padding of 14 on both sides. A single list at 1500 px has 1167 left and
    // shows the rate column.
    s->avgRateOne.set(body - 28 >= 540);
    // 16 is the gap between the lists. At 1500 px each has (1195 - 16) / 2 - 28 = 561.5 and keeps
    // the rate column; at 1600 px the same sum gives 431 and drops it, until 1818 px makes room
    // again.
    s->avgRateTwo.set((body - 16) / 2 - 28 >= 540);
  });
  // The widget owns a holder with one more reference to the state, so the state lasts at least as
  // long as the widget; the deleter drops that reference when the widget is finalized.
  g_object_set_data_full(G_OBJECT(split->gobj()), "vx-desk-brokers",
                         new std::shared_ptr<BrokersState>(s),
                         [](gpointer d) { delete static_cast<std::shared_ptr<BrokersState>*>(d); });
  return ui::named(split, "desk-brokers-tab");
}

}  // namespace veltaro
