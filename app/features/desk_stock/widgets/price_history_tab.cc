/*
 * Builds the daily price table and asks for further pages as the user scrolls. A region watches
 * the symbol's history state and shows one view for it: spinner, error, empty note or table. The
 * scroll listener sits outside that region and works on the same provider, so the two meet in its
 * state: scrolling calls loadMore(), the state changes and the region builds again.
 */
#include "app/features/desk_stock/widgets/price_history_tab.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/desk_stock/widgets/detail_tab_views.h"
#include "app/features/stock/notifiers/price_history_notifier.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

Gtk::Widget* retryText(const std::string& title, std::function<void()> onRetry) {
  return ui::center(ui::column(
      {ui::text(title, AppTextStyle::text14Medium().textSecondary(),
                {.align = ui::TextAlign::center}),
       ui::gap(8),
       ui::tap(ui::text("Tap to retry", AppTextStyle::text14Medium().color(AppColors::accent())),
               std::move(onRetry), {.name = "Tap to retry"})},
      {.cross = ui::CrossAxis::center}));
}

Gtk::Widget* historyTable(const PriceHistoryState& state) {
  std::vector<TableRow> rows;
  // The raw changes are kept beside the formatted rows, in the same order, because the cell
  // builder below gets a text and needs the sign.
  std::vector<double> changes;
  for (const auto& item : state.items) {
    rows.push_back({item.date, item.formattedVolume(), item.formattedChangePercent(),
                    toFixed(item.close, 2), item.formattedTurnover()});
    changes.push_back(item.changePercent);
  }
  SortableUniversalTable::Options o;
  o.headers = {"DATE", "VOLUME", "CH%", "CLOSE", "TURNOVER"};
  o.rows = std::move(rows);
  o.headerColor = AppColors::card();
  o.rowColor = AppColors::card();
  o.rowHeight = 44;
  o.shrinkWrap = true;
  o.columnAlignments = {CellAlign::left, CellAlign::right, CellAlign::right, CellAlign::right,
                        CellAlign::right};
  o.columnFlex = {{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
  // Key 2 is the CH% column, so a moved header needs this key moved too. The builder holds its own
  // copy of the changes, as the table may call it after this function has returned. A change of 0
  // counts as up, and so does a row past the end of the list.
  o.cellBuilders[2] = [changes](std::size_t row, int, const std::string& text) -> Gtk::Widget* {
    const bool up = row >= changes.size() || changes[row] >= 0;
    return ui::text(
        text, AppTextStyle::text12Regular().color(up ? AppColors::success() : AppColors::loss()),
        {.maxLines = 1, .align = ui::TextAlign::end, .wrap = false});
  };
  return SortableUniversalTable::create(std::move(o))->widget();
}

}  // namespace

Gtk::Widget* priceHistoryTabView(const ui::BuildContext& ctx, const std::string& symbol) {
  auto* content = ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const PriceHistoryState& state = c.watch(priceHistoryProvider(symbol));
    auto* container = &c.container();
    if (state.isLoading) return detailTabSpinner(40);
    // A failed page, the first or a later one, shows the error in place of the rows; the retry
    // starts again from the first page.
    if (state.error) {
      return ui::named(retryText("Error loading price history",
                                 [container, symbol] {
                                   container->notifier(priceHistoryProvider(symbol)).refresh();
                                 }),
                       "error");
    }
    if (state.items.empty()) {
      return ui::named(ui::center(ui::text("No price history available",
                                           AppTextStyle::text14Medium().textSecondary())),
                       "empty");
    }
    std::vector<Gtk::Widget*> parts{historyTable(state)};
    if (state.isLoadingMore) parts.push_back(detailTabSpinner(16));
    return ui::column(std::move(parts));
  });
  // The table runs edge to edge; the window has no bottom inset to keep clear.
  auto* scroller = ui::scroll(content);
  if (auto* window = dynamic_cast<Gtk::ScrolledWindow*>(scroller)) {
    auto adjustment = window->get_vadjustment();
    auto* container = &ctx.container();
    auto token = ctx.lifetime();
    adjustment->signal_value_changed().connect([adjustment, container, symbol, token] {
      // The token stops the handler before it uses the container if the page has gone.
      if (!token.alive()) return;
      // The scroll value tops out at upper less page size: with 3000 and 600 that is 2400, so the
      // next page is asked for from 2200 on. Content that fits its window gives 0 and asks for
      // nothing.
      const double end = adjustment->get_upper() - adjustment->get_page_size();
      if (end > 0 && adjustment->get_value() >= end - 200) {
        const auto& state = container->read(priceHistoryProvider(symbol));
        // After a failed page scrolling no longer asks; the retry is the way on.
        if (!state.error) container->notifier(priceHistoryProvider(symbol)).loadMore();
      }
    });
  }
  return scroller;
}

}  // namespace veltaro
