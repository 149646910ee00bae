/*
 * Shows a stock's daily price history as a sortable table that loads further pages as it is
 * scrolled. One listener on the history provider passes each state to show(), which sorts it into
 * loading, error, empty or rows and either changes the existing table or swaps the content of a
 * single box. Scrolling near the end and the refresh buttons call back into the same provider's
 * notifier, whose next state comes round through the listener. The box owns the shared body and
 * the body owns the subscription, so removing the tab ends the listening.
 */
#include "app/features/desk_stock/widgets/desk_stock_history.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdio>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/virtual_list.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/stock/notifiers/price_history_notifier.h"

namespace veltaro {

namespace {

// A "2025-03-12" day as "Wed, Mar 12"; other texts unchanged.
std::string dayText(const std::string& date) {
  int y = 0, m = 0, d = 0;
  char a = 0, b = 0;
  // All five parts must be read and both separators must be dashes, so "2025/03/12" comes back as
  // it is. Text after the day is ignored, and a day that localDate can't make falls through to the
  // raw text.
  if (std::sscanf(date.c_str(), "%4d%c%2d%c%2d", &y, &a, &m, &b, &d) == 5 && a == '-' && b == '-') {
    if (auto t = DeskFormat::localDate(y, m, d)) return DeskFormat::day(t);
  }
  return date;
}

// The sort keys take the raw fields and not the cell texts, so numbers sort by size whatever their
// format.
std::vector<DeskColumn<PriceHistoryModel>> columns() {
  const DeskPalette& p = DeskPalette::of();
  using Row = PriceHistoryModel;
  // Makes a plain price column from a pointer to a member, so the sort key and the cell are sure
  // to read the same field.
  auto num = [&p](const char* label, double Row::*field) {
    return DeskColumn<Row>{.label = label,
                           .width = 92,
                           .numeric = true,
                           .sortKey = [field](const Row& r) { return DeskSortKey{r.*field}; },
                           .cell = [field, &p](const Row& r) -> Gtk::Widget* {
                             return ui::text(DeskFormat::price(r.*field), DeskText::numberSmall(p));
                           }};
  };
  // The date column sorts by its raw text; with year-first dates that is also the order in time,
  // which the displayed weekday form would lose.
  return {
      {.label = "Date",
       .flex = 1,
       .sortKey = [](const Row& r) { return DeskSortKey{r.date}; },
       .cell = [&p](const Row& r) -> Gtk::Widget* {
         return ui::text(dayText(r.date), DeskText::body(p).weight(500), {.maxLines = 1});
       }},
      num("Open", &Row::open),
      num("High", &Row::high),
      num("Low", &Row::low),
      {.label = "Close",
       .width = 92,
       .numeric = true,
       .sortKey = [](const Row& r) { return DeskSortKey{r.close}; },
       .cell = [&p](const Row& r) -> Gtk::Widget* {
         return ui::text(DeskFormat::price(r.close), DeskText::number(p));
       }},
      {.label = "Ch",
       .width = 80,
       .numeric = true,
       .sortKey = [](const Row& r) { return DeskSortKey{r.change}; },
       .cell = [](const Row& r) -> Gtk::Widget* {
         return DeskChangeText{.value = r.change}.build();
       }},
      {.label = "Ch %",
       .width = 84,
       .numeric = true,
       .sortKey = [](const Row& r) { return DeskSortKey{r.changePercent}; },
       .cell = [](const Row& r) -> Gtk::Widget* {
         return DeskChangePill{.value = r.changePercent, .showArrow = false, .compact = true}
             .build();
       }},
      {.label = "Vol",
       .width = 100,
       .numeric = true,
       .sortKey = [](const Row& r) { return DeskSortKey{static_cast<double>(r.volume)}; },
       .cell = [&p](const Row& r) -> Gtk::Widget* {
         return ui::text(DeskFormat::whole(static_cast<double>(r.volume)),
                         DeskText::numberSmall(p));
       }},
      {.label = "Turnover",
       .width = 110,
       .numeric = true,
       .sortKey = [](const Row& r) { return DeskSortKey{r.turnover}; },
       .cell = [&p](const Row& r) -> Gtk::Widget* {
         return ui::text(DeskFormat::rupees(r.turnover), DeskText::numberSmall(p));
       }},
      {.label = "Trades",
       .width = 80,
       .numeric = true,
       .sortKey = [](const Row& r) { return DeskSortKey{static_cast<double>(r.transactions)}; },
       .cell = [&p](const Row& r) -> Gtk::Widget* {
         // A day without a trade count shows a dash, yet it still sorts by its number and so lands
         // below the days that have one.
         return ui::text(r.transactions < 1
                             ? std::string("-")
                             : DeskFormat::whole(static_cast<double>(r.transactions)),
                         DeskText::numberSmall(p));
       }},
  };
}

// The body follows the notifier without being built again, so the table keeps its scroll
// position and sort while pages are appended.
struct HistoryBody {
  // The box holds the widgets; `table` and `footer` only point into it and are null unless rows
  // are shown.
  Gtk::Box* box = nullptr;
  DeskTableView* table = nullptr;
  Gtk::Widget* footer = nullptr;
  // Starting at -1 makes the first state differ from what is shown, so it builds some content.
  int shown = -1;  // 0 loading, 1 error, 2 empty, 3 rows
  ProviderSubscription subscription;
};

void show(const std::shared_ptr<HistoryBody>& body, ProviderContainer* container,
          const std::string& symbol, const PriceHistoryState& state) {
  // The order settles mixed states: loading wins over everything, and rows win over an error, so a
  // page that fails to load after the first ones leaves the table standing. An error counts only
  // with no rows.
  const int kind = state.isLoading ? 0 : !state.items.empty() ? 3 : state.error ? 1 : 2;
  // Only the rows and the footer change here, so an appended page does not send the reader back to
  // the top.
  if (kind == 3 && body->shown == 3 && body->table != nullptr) {
    DeskTable<PriceHistoryModel>::setRows(body->table, state.items);
    body->footer->set_visible(state.isLoadingMore);
    return;
  }
  // The loading, error and empty views carry no data from the state, so the same kind again needs
  // no work.
  if (kind == body->shown && kind != 3) return;
  body->shown = kind;
  // Cleared before the children are discarded, so neither pointer is left on a removed widget.
  body->table = nullptr;
  body->footer = nullptr;
  ui::discardChildren(*body->box);
  Gtk::Widget* content = nullptr;
  // Copies the symbol, as the handler outlives the reference passed to this call.
  auto refresh = [container, symbol] {
    container->notifier(priceHistoryProvider(symbol)).refresh();
  };
  if (kind == 0) {
    // In a scroll of its own, so the placeholder never makes the window taller.
    content = ui::scroll(ui::padding(DeskSkeleton::rows(10, 40), Insets::all(12)));
  } else if (kind == 1) {
    content = DeskError{.onRetry = refresh}.build();
  } else if (kind == 2) {
    content = DeskEmpty{.icon = "calendar-x", .title = "No price history"}.build();
  } else {
    body->table =
        DeskTable<PriceHistoryModel>{
            .columns = columns(), .rows = state.items, .rowHeight = 40, .hPadding = 12}
            .build();
    body->table->set_vexpand(true);
    // Without a list there is nothing to scroll, and no further pages are asked for.
    if (ui::VirtualList* list = body->table->list()) {
      auto adjustment = list->get_vadjustment();
      // The handler holds a reference to the adjustment that holds it; tying it to the list breaks
      // that ring when the list is destroyed.
      adjustment->signal_value_changed().connect(sigc::track_obj(
          [adjustment, container, symbol] {
            // Asks for more within 200 px of the end: with a height of 4000 and a view of 600 that
            // is from 3200 on. Each scroll step in that zone calls loadMore again.
            if (adjustment->get_value() >=
                adjustment->get_upper() - adjustment->get_page_size() - 200) {
              container->notifier(priceHistoryProvider(symbol)).loadMore();
            }
          },
          *list));
    }
    body->footer = DeskLoadingMoreBar{}.build();
    // Keeps a show_all on a parent from revealing the bar while no page is loading; set_visible
    // alone decides.
    body->footer->set_no_show_all(true);
    body->footer->set_visible(state.isLoadingMore);
    content =
        ui::named(ui::column({ui::expanded(body->table), body->footer}), "desk-history-table");
  }
  content->set_vexpand(true);
  body->box->pack_start(*content, true, true);
}

}  // namespace

Gtk::Widget* deskStockHistoryTab(ui::BuildContext& ctx, const std::string& symbol) {
  ProviderContainer* container = &ctx.container();
  auto body = std::make_shared<HistoryBody>();
  body->box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  body->box->set_vexpand(true);
  body->box->show();
  // The body owns the subscription, so a strong pointer in its callback would keep the two alive
  // for good. The weak one also makes a late call do nothing.
  std::weak_ptr<HistoryBody> weak = body;
  body->subscription = container->listen(
      priceHistoryProvider(symbol),
      [weak, container, symbol](const PriceHistoryState& state) {
        if (auto b = weak.lock()) show(b, container, symbol, state);
      },
      true);
  // Hands the box a share of the body. It is the one that lasts after this function returns, so
  // the body and its subscription end with the box.
  g_object_set_data_full(G_OBJECT(body->box->gobj()), "vx-desk-history",
                         new std::shared_ptr<HistoryBody>(body),
                         [](gpointer d) { delete static_cast<std::shared_ptr<HistoryBody>*>(d); });
  Gtk::Widget* refresh =
      DeskIconButton{
          .icon = desk_icons::kRefresh,
          .onPressed = [container,
                        symbol] { container->notifier(priceHistoryProvider(symbol)).refresh(); },
          .tooltip = "Refresh"}
          .build();
  Gtk::Widget* panel =
      DeskPanel{.title = "Price history", .actions = {refresh}, .child = body->box, .expand = true}
          .build();
  panel->set_vexpand(true);
  // On a wide window the panel is held to 1040 px, so the columns don't drift far apart.
  Gtk::Widget* frame = deskHeldToWidth(panel, 1040);
  frame->set_vexpand(true);
  return ui::named(ui::padding(frame, Insets::all(24)), "desk-history-tab");
}

}  // namespace veltaro
