/*
 * Builds the phone pages of the four top lists and of the highest dividends, and hands the top
 * lists to a kept desk page on a desktop. In each phone page a selector reads the providers into a
 * ListView, and listBody turns that into a spinner, an error, an empty text or a table, whose rows
 * it replaces in place when the next view is a table as well. The chosen sector lives in a
 * provider that the picker writes and the top-list selector reads, so the four top lists share it.
 * tableOptions and page give both kinds of page the same table settings and frame.
 */
#include "app/features/desk_market/pages/market_list_pages.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/core/widgets/state_views.h"
#include "app/features/desk_market/pages/desk_top_list_page.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/notifiers/top_turnover_volume_notifier.h"

namespace veltaro {

namespace {

DeskTopList deskList(TopListKind kind) {
  switch (kind) {
    case TopListKind::losers:
      return DeskTopList::losers;
    case TopListKind::volume:
      return DeskTopList::volume;
    case TopListKind::turnover:
      return DeskTopList::turnover;
    case TopListKind::gainers:
      break;
  }
  return DeskTopList::gainers;
}

// What a list's body shows; equal views leave the widgets alone.
struct ListView {
  enum class Kind { loading, error, empty, table } kind = Kind::loading;
  std::string message;
  std::vector<TableRow> rows;
  bool operator==(const ListView&) const = default;
};

// Takes the symbol from cell 1 of the tapped row itself and ignores the index, so the right stock
// opens however the table has been sorted. Tables that use it must keep the symbol in the second
// column; a row with fewer than two cells does nothing.
void openRow(std::size_t, const TableRow& row) {
  if (row.size() > 1) {
    ui::Haptics::lightImpact();
    StockDetailRoute{.symbol = row[1]}.push();
  }
}

Gtk::Widget* errorView(ProviderContainer* container, const std::string& message, int gap) {
  return ui::center(
      ui::column({ui::text("Error: " + message, AppTextStyle::text14Regular().textSecondary(),
                           {.align = ui::TextAlign::center}),
                  ui::gap(gap),
                  customButton({.label = "Retry",
                                .onPressed =
                                    [container] {
                                      ui::Haptics::lightImpact();
                                      container->notifier(stockProvider).refresh();
                                    }})},
                 {.cross = ui::CrossAxis::center}));
}

// The body: a spinner, the error, the empty text or the table, which takes new rows in place.
Gtk::Widget* listBody(ui::BuildContext& ctx, std::function<ListView(ui::BuildContext&)> select,
                      SortableUniversalTable::Options table, int errorGap,
                      std::function<Gtk::Widget*(const std::string&)> empty) {
  // Shared by both callbacks below: the table built last, or null when the region shows something
  // else.
  auto shown = std::make_shared<SortableUniversalTable*>(nullptr);
  ProviderContainer* container = &ctx.container();
  return ui::viewRegion(
      ctx, std::move(select),
      [shown, table, errorGap, empty, container](const ListView& v) -> Gtk::Widget* {
        *shown = nullptr;
        switch (v.kind) {
          case ListView::Kind::loading:
            return ui::center(ui::spinner(32, kBrandGreen));
          case ListView::Kind::error:
            return errorView(container, v.message, errorGap);
          case ListView::Kind::empty:
            return empty(v.message);
          case ListView::Kind::table:
            break;
        }
        // The captured options carry no rows and serve each later build, so a copy takes the rows
        // of this view and is moved into the table.
        SortableUniversalTable::Options o = table;
        o.rows = v.rows;
        *shown = SortableUniversalTable::create(std::move(o));
        return (*shown)->widget();
      },
      [shown](Gtk::Widget& widget, const ListView& v) {
        // Patching needs a table in the new view and the same table on screen. A change from
        // spinner to table, or from table to empty text, returns false, as there is no table to
        // update; table to table goes on to setRows.
        if (v.kind != ListView::Kind::table || *shown == nullptr || (*shown)->widget() != &widget)
          return false;
        (*shown)->setRows(v.rows);
        return true;
      });
}

SortableUniversalTable::Options tableOptions(const std::vector<std::string>& headers,
                                             std::vector<SortableColumn> sortable, int column,
                                             TableSortOrder order, std::map<int, Color> colours) {
  SortableUniversalTable::Options o;
  o.headers = headers;
  o.sortableColumns = std::move(sortable);
  o.initialSortColumn = column;
  o.initialSortOrder = order;
  o.columnTextColors = std::move(colours);
  // One entry for each header: four headers give four centred columns.
  o.columnAlignments.assign(headers.size(), CellAlign::center);
  o.rowHeight = scaledPx(44);  // 44 design units
  o.onRowTap = openRow;
  return o;
}

// The page: the app bar, the stale notice of the stock list (a refresh that failed, from here or
// any other page, keeps the rows under it) and the body.
Gtk::Widget* page(ui::BuildContext& ctx, const std::string& title, ui::Children body) {
  // Both calls insert at the front, so the later one ends up first: a body of picker and list
  // becomes app bar, notice, picker, list.
  body.insert(body.begin(), stockListStaleNotice(ctx));
  body.insert(body.begin(), customAppBar({.title = title}));
  return ui::box(ui::column(body), BoxStyle{.color = AppColors::background()});
}

}  // namespace

TopListPage::TopListPage(TopListKind kind) : kind_(kind) {}
TopListPage::~TopListPage() = default;

Gtk::Widget* TopListPage::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DeskTopListPage>(deskList(kind_));
  return desk_->build(ctx);
}

Gtk::Widget* TopListPage::buildPhone(ui::BuildContext& ctx) {
  const TopListKind kind = kind_;
  const TopListSpec& spec = topListSpec(kind);
  // The sector picker: rebuilt only when the options or the choice change.
  Gtk::Widget* picker = ui::consumer(ctx, [](ui::BuildContext& c) {
    const auto& options = c.watch(availableSectorsProvider);
    const std::string& chosen = c.watch(topTradersSectorFilterProvider);
    ProviderContainer* container = &c.container();
    const std::string shown = topListPickerValue(options, chosen);
    // Stays unset when the shown text is not among the options; if an option occurs twice, the
    // loop runs on and the last one counts.
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (options[i] == shown) selected = i;
    }
    // A compact drop-down on the left, as wide as its longest sector: one line a sector, the
    // open list at most 300 high.
    return ui::padding(
        ui::row({marketDropdown(
                     {.shown = shown,
                      .items = options,
                      .selected = selected,
                      .onChosen =
                          [container, options](std::size_t i) {
                            // The callback owns a copy of the options, so an index refers to the
                            // list this drop-down was built with, and one out of range is ignored.
                            if (i >= options.size()) return;
                            container->notifier(topTradersSectorFilterProvider).set(options[i]);
                          },
                      .name = "top-list-sector",
                      .maxMenuHeight = 300,
                      .widestItem = true}),
                 ui::spacer()}),
        Insets::symmetric(16, 8));
  });
  const bool byVolume = kind == TopListKind::volume || kind == TopListKind::turnover;
  auto select = [kind, byVolume](ui::BuildContext& c) {
    const std::string& sector = c.watch(topTradersSectorFilterProvider);
    // Points at a provider's value instead of copying it. Both branches set it before the tests
    // below read it, so it is not null there.
    const std::vector<StockModel>* list = nullptr;
    bool loading = false;
    std::optional<std::string> error;
    if (byVolume) {
      const auto& state = c.watch(topTurnoverVolumeProvider);
      loading = state.isLoading;
      error = state.error;
      list = &c.watch(kind == TopListKind::volume ? filteredTopVolumeProvider
                                                  : filteredTopTurnoverProvider);
    } else {
      loading = c.watch(stocksLoadingProvider);
      error = c.watch(stocksErrorProvider);
      list = &c.watch(kind == TopListKind::gainers ? filteredTopGainersProvider
                                                   : filteredTopLosersProvider);
    }
    // The volume lists have no rows while loading or failed; the change lists keep theirs.
    if (loading && (byVolume || list->empty())) return ListView{ListView::Kind::loading, {}, {}};
    // Ten gainers and a failed refresh pass both tests and the table stays, while ten volume rows
    // with an error give the error view. Loading is tested before this, so with loading and an
    // error both set the spinner wins.
    if (error && (byVolume || list->empty())) return ListView{ListView::Kind::error, *error, {}};
    if (list->empty()) return ListView{ListView::Kind::empty, topListEmptyText(kind, sector), {}};
    return ListView{ListView::Kind::table, {}, topListRows(kind, *list)};
  };
  std::map<int, Color> colours;
  for (int column : spec.colouredColumns) {
    colours[column] = kind == TopListKind::gainers ? AppColors::gain() : AppColors::loss();
  }
  Gtk::Widget* body =
      listBody(ctx, select,
               tableOptions(spec.headers, spec.sortable, spec.initialSortColumn,
                            spec.initialSortOrder, colours),
               byVolume ? 16 : 0, [](const std::string& text) {
                 return ui::center(ui::text(text, AppTextStyle::text14Regular().textSecondary(),
                                            {.align = ui::TextAlign::center}));
               });
  return page(ctx, spec.title, {picker, ui::expanded(body)});
}

Gtk::Widget* HighestDividendPage::buildPhone(ui::BuildContext& ctx) {
  auto select = [](ui::BuildContext& c) {
    const bool loading = c.watch(stocksLoadingProvider);
    const auto error = c.watch(stocksErrorProvider);
    const auto& state = c.watch(stockProvider);
    const auto* list = state.data();
    // A state without data, or with a null list, gives no rows, so the tests below need to look at
    // rows alone. Loading and error count only when there are none: rows at hand stay up through a
    // refresh that fails.
    auto rows = list != nullptr && *list ? highestDividendRows(**list) : std::vector<TableRow>{};
    if (loading && rows.empty()) return ListView{ListView::Kind::loading, {}, {}};
    if (error && rows.empty()) return ListView{ListView::Kind::error, *error, {}};
    // The message stays empty because the empty view of this page has fixed texts and ignores its
    // argument.
    if (rows.empty()) return ListView{ListView::Kind::empty, {}, {}};
    return ListView{ListView::Kind::table, {}, std::move(rows)};
  };
  // Column 2, Div %, is sorted at the start, highest on top; it is compared as a percentage, LTP
  // as a number and SYM as text. SN, column 0, is not sortable.
  Gtk::Widget* body = listBody(
      ctx, select,
      tableOptions({"SN", "SYM", "Div %", "LTP"},
                   {{1, SortType::string}, {2, SortType::percentage}, {3, SortType::numeric}}, 2,
                   TableSortOrder::descending, {{2, AppColors::gain()}}),
      0, [](const std::string&) {
        return emptyStateWidget("No dividend data",
                                "Stocks with dividend information will appear here.", "banknote");
      });
  return page(ctx, "Highest Dividend Stocks", {ui::expanded(body)});
}

}  // namespace veltaro
