/*
 * Draws one state of a ranked, two-sided list from the fields of its struct and hands user actions
 * back through the struct's callbacks. build() first settles which response to show, then derives
 * the actions, the body, the heading and the stale notice from that response together with the
 * error and loading flags. The body is an error view, an empty view or two calls to side(), which
 * turns one list into a titled panel with its own placeholder and empty state. The response is
 * only read, so a change on screen needs new field values and another build().
 */
#include "app/features/broker_tools/pages/desk_top_brokers_tool.h"

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"
#include "app/features/broker_views/widgets/desk_broker_kit.h"
#include "app/features/broker_views/widgets/desk_broker_picker.h"

namespace veltaro {

namespace {

using Ranked = std::pair<int, TopBrokerEntry>;

// `rows` has three meanings: null is no response yet and gives placeholder rows, empty is a
// response without brokers, and anything else becomes the table. The entries are copied into the
// table's rows, so the pointer only has to hold for the length of this call.
Gtk::Widget* side(const std::string& title, Color color, const std::vector<TopBrokerEntry>* rows,
                  const std::function<void(const TopBrokerEntry&)>& onOpen,
                  const std::string& name) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* body = nullptr;
  if (rows == nullptr) {
    body = DeskSkeleton::rows(8);
  } else if (rows->empty()) {
    body = ui::center(ui::text("0 brokers", DeskText::bodyMuted(p)));
  } else {
    // The rank comes from the position in the response, so index 0 becomes 1, and it is stored
    // beside the entry. The third entry thus keeps its 3 when the rows are ordered by broker or
    // amount, which a number counted while drawing would not.
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < rows->size(); ++i) {
      ranked.emplace_back(static_cast<int>(i) + 1, (*rows)[i]);
    }
    using Col = DeskColumn<Ranked>;
    // The cell functions hold `color` by value, so they rely on nothing in this function's frame
    // when the table calls them. The chevron column has no sort key, as it carries no data.
    std::vector<Col> cols{
        Col{.label = "#",
            .width = 36,
            .sortKey = [](const Ranked& r) { return DeskSortKey{static_cast<double>(r.first)}; },
            .cell = [color](const Ranked& r) -> Gtk::Widget* {
              return ui::align(DeskRankDot{.rank = r.first, .color = color}.build(),
                               ui::Alignment::centerLeft);
            }},
        Col{.label = "Broker",
            .sortKey =
                [](const Ranked& r) { return DeskSortKey{deskBrokerNumber(r.second.brokerId)}; },
            .cell = [](const Ranked& r) -> Gtk::Widget* {
              // Fetched again here instead of capturing `p`, which leaves this cell function
              // without captures.
              const DeskPalette& pp = DeskPalette::of();
              return ui::row({deskBrokerNumberChip(r.second.brokerId), ui::gap(8),
                              ui::expanded(ui::text(
                                  deskBrokerShownName(r.second.brokerName, r.second.brokerId),
                                  DeskText::label(pp).color(pp.text), {.maxLines = 1}))});
            }},
        Col{.label = "Amount",
            .width = 112,
            .numeric = true,
            .sortKey = [](const Ranked& r) { return DeskSortKey{r.second.amount}; },
            .cell = [color](const Ranked& r) -> Gtk::Widget* {
              return ui::align(
                  ui::text(DeskFormat::rupees(r.second.amount),
                           DeskText::number(DeskPalette::of(), color), {.maxLines = 1}),
                  ui::Alignment::centerRight);
            }},
        Col{.label = "", .width = 26, .numeric = true, .cell = [](const Ranked&) -> Gtk::Widget* {
              return ui::align(ui::icon("chevron-right", 14, DeskPalette::of().textMuted),
                               ui::Alignment::centerRight);
            }}};
    auto* table = DeskTable<Ranked>{.columns = cols,
                                    .rows = ranked,
                                    .onTap =
                                        [onOpen](const Ranked& r) {
                                          // The entry goes out without its rank. The check matters
                                          // because calling an empty std::function throws, and the
                                          // owner may leave onOpenBroker unset.
                                          if (onOpen) onOpen(r.second);
                                        },
                                    .rowHeight = 40,
                                    .hPadding = 12}
                      .build();
    // Lets the table take the height left in the panel.
    table->set_vexpand(true);
    body = table;
  }
  // A radius of 3.5 is half of the 7 by 7 box, which makes it a round dot in the side's color.
  auto* dot =
      ui::box(nullptr, BoxStyle{.color = color, .radius = 3.5, .minWidth = 7, .minHeight = 7});
  return ui::named(DeskPanel{.title = title,
                             .titleTrailing = ui::align(dot, ui::Alignment::center),
                             .child = body,
                             .expand = true}
                       .build(),
                   name);
}

}  // namespace

Gtk::Widget* DeskTopBrokersTool::build() const {
  const DeskPalette& p = DeskPalette::of();
  // Null means there is nothing to show, neither from this load nor from the one before.
  // `previous` is passed as a pointer into the optional, so the result must not be kept beyond
  // this build.
  const TopBrokersResponse* shown = deskTopBrokersShown(data, previous ? &*previous : nullptr);
  const bool failed = data.hasError();
  // True only when a longer list is on its way and the shorter one stands in for it. A first load
  // has no `previous` and shows placeholders instead, and a refresh that still holds its value
  // does not count either.
  const bool loadingMore = data.isLoading() && previous.has_value() && data.value() == nullptr;
  ui::Children actions;
  if (loadingMore) {
    Gtk::Widget* spinner = ui::spinner(12, DeskPalette::brandGreen, 1.6);
    actions.push_back(ui::row({spinner, ui::gap(6), ui::text("Loading", DeskText::caption(p))}));
  } else if (shown && shown->success && onShowMore) {
    // Offered only over a successful response and never beside the spinner, so a second request
    // can't be started from here while the longer list loads. An unset onShowMore hides the
    // button.
    actions.push_back(
        DeskButton{.label = "Show more", .onPressed = onShowMore, .icon = "chevrons-down"}.build());
  }
  Gtk::Widget* body = nullptr;
  // The order of the cases matters: an error takes over the body only when there is nothing to
  // show, next comes a response that reports failure itself, and what remains is a good response
  // or a load still running.
  if (shown == nullptr && failed) {
    body = DeskTableSurface{.child = ui::center(DeskError{.onRetry = onRefresh}.build())}.build();
  } else if (shown != nullptr && !shown->success) {
    // The repository's own sentence says why the list is empty.
    body = DeskTableSurface{.child = ui::center(DeskEmpty{.icon = "users",
                                                          .title = "0 brokers",
                                                          .message = shown->error,
                                                          .actionLabel = std::string("Retry"),
                                                          .onAction = onRefresh}
                                                    .build())}
               .build();
  } else {
    // With no response yet both sides get null and draw their placeholders, so the layout is
    // already in place when the rows arrive.
    body = ui::row({ui::expanded(side("Top buyers", p.gain, shown ? &shown->topBuyers : nullptr,
                                      onOpenBroker, "desk-top-buyers")),
                    ui::gap(16),
                    ui::expanded(side("Top sellers", p.loss, shown ? &shown->topSellers : nullptr,
                                      onOpenBroker, "desk-top-sellers"))},
                   {.cross = ui::CrossAxis::stretch});
  }
  ui::Children resultParts{
      DeskResultsHeader{.title = deskTopBrokersHeading(shown, failed), .actions = actions}.build(),
      ui::gap(10)};
  // Needs something on show, because without it the body is already the error view with its own
  // retry.
  if (failed && shown != nullptr) {
    // A failed refresh: both sides stay, marked with when they arrived.
    resultParts.push_back(DeskStale{.asOf = data.asOf(), .onRetry = onRefresh}.build());
    resultParts.push_back(ui::gap(10));
  }
  // The body takes the height that the heading and the notice leave.
  resultParts.push_back(ui::expanded(body));
  // The two sides stay readable on a wide window: at most 1200 across, from the left.
  auto* results = deskHeldToWidth(ui::column(resultParts), 1200, true);
  // The refresh icon and the retries in the views above share onRefresh, so they all lead to the
  // same request. The freshness label gets no date range while there is no response.
  return ui::named(
      DeskToolLayout{
          .title = "Top Brokers",
          .icon = DeskToolIcon{.icon = "trophy"}.build(),
          .actions = {DeskIconButton{.icon = "refresh-cw",
                                     .onPressed = onRefresh,
                                     .tooltip = "Refresh",
                                     .size = 32,
                                     .iconSize = 17}
                          .build()},
          .headerTrailing = deskBrokerFreshness(shown ? shown->dateRange : std::nullopt),
          .filters = {DeskPaneSection{
              .title = "Timeframe",
              .child = DeskTimeframeList{.selected = timeframe, .onChanged = onTimeframe}.build()}
                          .build()},
          .body = results,
          .sideWidth = 264,
          .showFilters = true}
          .build(),
      "desk-top-brokers-tool");
}

}  // namespace veltaro
