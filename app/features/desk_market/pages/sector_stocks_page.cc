/*
 * Turns the shared live stock list into one sector's table on phones, and hands desktop builds to
 * a page object made on first use. Provider state and the sub-index id are first reduced to a
 * small comparable view. The view region then either builds widgets from that view or, when a
 * table is already showing, passes the new rows to it. The build and update callbacks share one
 * pointer to the current table, which has to be reset whenever the body is built again.
 */
#include "app/features/desk_market/pages/sector_stocks_page.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/core/widgets/state_views.h"
#include "app/features/desk_market/pages/desk_sector_stocks_page.h"
#include "app/features/market_lists/models/sector_stocks_rows.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// What the body shows; equal views leave the widgets alone.
struct StocksView {
  // Rows are filled for `table` alone. The other kinds leave them empty, so two loading views in a
  // row compare equal.
  enum class Kind { empty, loading, error, table } kind = Kind::empty;
  std::vector<TableRow> rows;
  bool operator==(const StocksView&) const = default;
};

// Loading and error are tested first, so the list is read only when neither holds. A state without
// data, a null list and a sector without stocks all give `empty`, which means a `table` view has
// at least one row.
StocksView stocksView(const AppState<StockListPtr>& state, std::int64_t subIndexId) {
  if (state.isLoading()) return {StocksView::Kind::loading, {}};
  if (state.isError()) return {StocksView::Kind::error, {}};
  const auto* list = state.data();
  if (list == nullptr || !*list) return {StocksView::Kind::empty, {}};
  auto rows = sectorStocksRows(sectorStocksOf(**list, subIndexId));
  if (rows.empty()) return {StocksView::Kind::empty, {}};
  return {StocksView::Kind::table, std::move(rows)};
}

// The tone is read from the cell's text, and muted text keeps the tertiary colour set at the
// start. The position arguments are ignored, so one builder serves both tinted columns.
Gtk::Widget* changeCell(std::size_t, int, const std::string& text) {
  Color colour = AppColors::textTertiary();
  switch (sectorStocksTone(text)) {
    case SectorStocksTone::gain:
      colour = AppColors::gain();
      break;
    case SectorStocksTone::loss:
      colour = AppColors::loss();
      break;
    case SectorStocksTone::muted:
      break;
  }
  return ui::center(ui::text(text, AppTextStyle::text12Medium().color(colour),
                             {.maxLines = 1, .align = ui::TextAlign::center, .wrap = false}));
}

// The numbers here are column positions counted from 0 and depend on the cell order of
// `sectorStocksRows`: 1 holds the symbol, used for the first sort and the row tap, while 3 and 4
// get the tinted cell. A change of column order there has to be followed here.
SortableUniversalTable::Options tableOptions() {
  SortableUniversalTable::Options o;
  o.headers = sectorStocksHeaders();
  o.sortableColumns = sectorStocksSortable();
  o.initialSortColumn = 1;
  o.initialSortOrder = TableSortOrder::ascending;
  o.columnAlignments.assign(o.headers.size(), CellAlign::center);
  o.rowHeight = scaledPx(44);  // 44 design units
  o.cellBuilders[3] = changeCell;
  o.cellBuilders[4] = changeCell;
  o.onRowTap = [](std::size_t, const TableRow& row) {
    // The symbol is read at index 1, so a row needs two cells; a tap on a shorter one does
    // nothing.
    if (row.size() > 1) {
      ui::Haptics::lightImpact();
      StockDetailRoute{.symbol = row[1]}.push();
    }
  };
  return o;
}

Gtk::Widget* emptyState() {
  return ui::center(ui::column(
      {ui::icon("box", 48, AppColors::textTertiary()), ui::gap(12),
       ui::text("No stocks found in this sector", AppTextStyle::text14Regular().textSecondary(),
                {.align = ui::TextAlign::center})},
      {.cross = ui::CrossAxis::center}));
}

Gtk::Widget* errorState(ProviderContainer* container) {
  return ui::center(
      ui::column({ui::icon("circle-alert", 48, AppColors::loss()), ui::gap(12),
                  ui::text("Failed to load stocks", AppTextStyle::text14Regular().textSecondary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(16),
                  customButton({.label = "Retry",
                                .onPressed =
                                    [container] {
                                      ui::Haptics::lightImpact();
                                      // A refresh attaches the live stream again and reads the
                                      // list anew, as building it again would, without taking
                                      // the list from every other screen that shows it.
                                      container->notifier(stockProvider).refresh();
                                    }})},
                 {.cross = ui::CrossAxis::center}));
}

}  // namespace

SectorStocksPage::SectorStocksPage(std::string indexName, int subIndexId)
    : indexName_(std::move(indexName)), subIndexId_(subIndexId) {}
// Defined here because the header only declares the desktop page's type, and destroying the
// `unique_ptr` needs the full one.
SectorStocksPage::~SectorStocksPage() = default;

Gtk::Widget* SectorStocksPage::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DeskSectorStocksPage>(indexName_, subIndexId_);
  return desk_->build(ctx);
}

Gtk::Widget* SectorStocksPage::buildPhone(ui::BuildContext& ctx) {
  const std::int64_t id = subIndexId_;
  ProviderContainer* container = &ctx.container();
  // Null whenever something other than a table is shown. It lives on the heap because the
  // callbacks holding it are kept after this function returns.
  auto shown = std::make_shared<SortableUniversalTable*>(nullptr);
  Gtk::Widget* body = ui::viewRegion(
      ctx, [id](ui::BuildContext& c) { return stocksView(c.watch(stockProvider), id); },
      [shown, container](const StocksView& v) -> Gtk::Widget* {
        *shown = nullptr;
        switch (v.kind) {
          case StocksView::Kind::empty:
            return emptyState();
          case StocksView::Kind::loading:
            return ui::center(ui::spinner(32, kBrandGreen));
          case StocksView::Kind::error:
            return errorState(container);
          case StocksView::Kind::table:
            break;
        }
        SortableUniversalTable::Options o = tableOptions();
        o.rows = v.rows;
        *shown = SortableUniversalTable::create(std::move(o));
        return (*shown)->widget();
      },
      // New rows go to the table shown, which keeps its sort and scroll.
      [shown](Gtk::Widget& widget, const StocksView& v) {
        // False means the view can't be applied in place. Going from the error message to a table,
        // for example, finds the slot null; the widget check makes sure the remembered table is
        // the one being updated.
        if (v.kind != StocksView::Kind::table || *shown == nullptr || (*shown)->widget() != &widget)
          return false;
        (*shown)->setRows(v.rows);
        return true;
      });
  return ui::box(ui::column({customAppBar({.title = indexName_}), stockListStaleNotice(ctx),
                             ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
