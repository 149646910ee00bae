/*
 * Builds the Live NEPSE desk page from the stock provider and the page's own search, sort and
 * selection. `build` lays out the frame through deskWidthPage, and `side`, `results` and the
 * inspector are separate regions that listen for themselves. The results and the inspector both go
 * through `shown`, so the row marked in the table and the stock in the inspector come from one
 * rule. Taps and typing only write to observables or shared providers, and the regions watching
 * those then run again. Handlers that touch the page check a lifetime token first, because a
 * widget can outlive the page object.
 */
#include "app/features/desk_market/pages/desk_live_nepse_page.h"

#include <algorithm>
#include <utility>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_icons.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

namespace {

// Handed to deskWidthPage, which tells the frame whether it is wide; only a wide frame gets the
// inspector.
constexpr double kInspectorWidth = 1180;

// The pairs go to deskFitStockFields along with the room there is, and the fields it returns
// become the table's columns. The vector is static, so the reference stays valid after the call.
const std::vector<std::pair<DeskStockField, int>>& liveNepseFields() {
  static const std::vector<std::pair<DeskStockField, int>> fields{
      {DeskStockField::symbol, 0},   {DeskStockField::ltp, 0},    {DeskStockField::ch, 1},
      {DeskStockField::chPct, 0},    {DeskStockField::open, 5},   {DeskStockField::high, 3},
      {DeskStockField::low, 3},      {DeskStockField::pClose, 7}, {DeskStockField::volume, 2},
      {DeskStockField::turnover, 4}, {DeskStockField::trades, 6}, {DeskStockField::range, 8}};
  return fields;
}

}  // namespace

// The search text and the table's memory are made once per page and handed to each widget built
// later, so they survive when a region builds its widgets again.
DeskLiveNepsePage::DeskLiveNepsePage()
    : search_(std::make_shared<TextController>()),
      memory_(std::make_shared<DeskMarketTableMemory>()) {}

DeskLiveNepsePage::~DeskLiveNepsePage() = default;

// Does nothing before the first `build`, which is what sets container_.
void DeskLiveNepsePage::refresh() {
  // The list shown stays while it is read again; a failed read marks it stale.
  if (container_ != nullptr) container_->notifier(stockProvider).refresh();
}

// Works out the rows and the selected stock, and subscribes the calling region to what it watched.
// The results and the inspector each call it with their own context, so each is run again on its
// own.
DeskLiveNepsePage::Shown DeskLiveNepsePage::shown(ui::BuildContext& c) {
  Shown s;
  const auto& state = c.watch(stockProvider);
  // Two things can be missing: the state may hold no data, and the data may be a null list. Both
  // are tested before the list is read.
  const auto* data = state.data();
  // A list read with no stocks in it is an answer, not a wait: "0 stocks" and "No stocks".
  const bool hasData = data != nullptr && *data;
  // An error wins over loading, so the two are never true together, and resultsArea can test them
  // one after the other.
  s.error = state.isError();
  s.loading = !hasData && !s.error;
  // True only while the shared sort is in its default state and no sector is chosen. The sector
  // provider is not watched when the first test already fails.
  const bool firstOrder = c.watch(liveNepseSortProvider) == LiveNepseSortState{} &&
                          c.watch(sectorFilterProvider) == kAllSectors;
  const DeskLiveNepseSort& local = c.watch(sort_);
  const std::string& query = c.watch(query_);
  const StockListFigures* figures = hasData && firstOrder ? figuresOf(*data) : nullptr;
  // The ready order is used only when nothing narrows or reorders the list: default shared sort,
  // all sectors, no local sort and no search. A query whose needle comes out empty counts as no
  // search. Without figures the other branch does the work.
  if (figures != nullptr && !local.extra && deskSearchNeedle(query).empty()) {
    // Every stock in the first order: the stock list's own records in the worker's order.
    s.rows = figureOrder(*data, figures->liveNepse);
  } else {
    // This branch makes a new vector each time it runs, so its rows arrive under a new pointer
    // even when the stocks in them are the same.
    s.rows = Rows(std::make_shared<const std::vector<StockModel>>(
        deskLiveNepseRows(c.watch(liveNepseStocksProvider), local, query)));
  }
  const Rows& rows = s.rows;
  const auto& picked = c.watch(selected_);
  const bool wide = c.watch(wide_);
  // A pick counts only while its row is in the list. If "AAA" is picked and a search leaves only
  // "BBB" and "CCC", a wide page selects "BBB" and a narrow one selects nothing. selected_ itself
  // is not changed, so "AAA" is selected again once the search is cleared.
  const bool present = picked && std::any_of(rows.begin(), rows.end(), [&](const StockModel& r) {
                         return r.symbol == *picked;
                       });
  if (present) {
    s.selected = picked;
  } else if (wide && !rows.empty()) {
    s.selected = rows.front().symbol;
  }
  return s;
}

// Describes the table without building it, so `results` can use the same description for a new
// table or to update the one shown. It reads current values and watches nothing: the region that
// calls it has already subscribed to them.
DeskMarketTable<StockModel> DeskLiveNepsePage::table(const ui::BuildContext& ctx, const Shown& s) {
  const DeskPalette& p = DeskPalette::of();
  // Until the first allocation is measured the table is planned for 900 px. The 28 taken off is
  // the 14 px of hPadding on both sides, so the fields are first fitted into 872 px.
  const double width = tableWidth_.value() > 0 ? tableWidth_.value() : 900;
  const auto fields = deskFitStockFields(liveNepseFields(), width - 28);
  const DeskStockColumns cols = deskStockColumns(p, fields, width);
  const LiveNepseSortState shared = ctx.container().read(liveNepseSortProvider);
  const DeskLiveNepseSort local = sort_.value();
  const DeskStockField activeField = local.active(shared);
  std::optional<DeskSort> shownSort;
  // The sorted field may be one that did not fit in this width. The rows stay in that order, but
  // shownSort is left empty and no header is marked.
  const auto at = std::find(fields.begin(), fields.end(), activeField);
  if (at != fields.end()) {
    shownSort = DeskSort{
        .column = static_cast<int>(at - fields.begin()),
        .ascending = local.extra ? local.extraAscending : shared.order == SortOrder::ascending};
  }
  ProviderContainer* container = &ctx.container();
  auto token = lifetime_.token();
  const bool wide = wide_.value();
  const bool searching = !deskSearchNeedle(query_.value()).empty();
  DeskMarketTable<StockModel> marketTable{
      .columns = cols.columns,
      .sharedRows = s.rows,
      .sameRow = deskStockShowsSame,
      .selected = s.selected,
      .sort = shownSort,
      .onSort =
          [this, token, fields, container](int column) {
            // The column number is an index into the `fields` captured with this table, which are
            // the columns it was built from. The sign is tested before the cast, since a negative
            // number would become a huge index.
            if (!token.alive() || column < 0 || static_cast<std::size_t>(column) >= fields.size()) {
              return;
            }
            // Both sorts are read at the moment of the tap, not captured when the table was
            // described, so a second tap works from the result of the first.
            const LiveNepseSortState sharedNow = container->read(liveNepseSortProvider);
            DeskLiveNepseSort next = sort_.value();
            // `tap` changes the local sort and returns a column only when the shared sort has to
            // be tapped too. The local sort is stored in either case, so a shared column also
            // replaces an earlier local one.
            const auto tapShared = next.tap(fields[column], sharedNow);
            sort_.set(next);
            if (tapShared) container->notifier(liveNepseSortProvider).tapColumn(*tapShared);
          },
      .presorted = true,
      .rowHeight = cols.showNames ? 44.0 : 40.0,
      .empty =
          [searching] {
            return DeskEmpty{.icon = searching ? "search-x" : "list",
                             .title = searching ? "No matches" : "No stocks"}
                .build();
          },
      .hPadding = 14,
      .memory = memory_};
  // selected_ holds symbols, so the rows are told apart by symbol here just as in `shown`.
  deskWireStockRows<StockModel>(marketTable, ctx, token, selected_, wide,
                                [](const StockModel& st) { return st.symbol; });
  return marketTable;
}

// Builds one of three areas: the error with a retry, the loading rows, or the table. `table` is
// cleared first, so it stays null for the first two, and `results` then knows there is nothing to
// update in place.
Gtk::Widget* DeskLiveNepsePage::resultsArea(const ui::BuildContext& ctx, const Results& r,
                                            DeskMarketTableView** table) {
  *table = nullptr;
  const Shown& s = r.s;
  Gtk::Widget* area = nullptr;
  if (s.error) {
    area = DeskTableFrame{.child = ui::center(DeskError{.onRetry = [this] { refresh(); }}.build())}
               .build();
  } else if (s.loading) {
    area = DeskTableLoading{.rows = 12}.build();
  } else {
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    holder->show();
    *table = this->table(ctx, s).build();
    holder->pack_start(**table, true, true);
    auto token = lifetime_.token();
    // Feeds the real width back into tableWidth_, which the results region watches, so the columns
    // are fitted again after a resize. GTK can allocate 1 px before a real layout, and that width
    // is ignored.
    holder->signal_size_allocate().connect([this, token](Gtk::Allocation& a) {
      if (token.alive() && a.get_width() > 1) tableWidth_.set(a.get_width());
    });
    area = DeskTableFrame{.child = holder}.build();
  }
  return deskResults(
      r.title, r.sector == kAllSectors ? std::nullopt : std::optional(deskSectorName(r.sector)),
      area);
}

// A push that changes prices changes the table's cells in place; the results are built again
// when their title, the columns or the sort change.
Gtk::Widget* DeskLiveNepsePage::results(ui::BuildContext& ctx) {
  struct State {
    std::string title;  // the shown results' title and sector
    std::string sector;
    ui::detail::ShownWidget<DeskMarketTableView> table;
  };
  // Shared by the build and update functions below, which run long after this call has returned.
  auto state = std::make_shared<State>();
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        // wide_, query_ and both sorts are read without watching because `shown(c)` has just
        // watched them. The sector is watched here since `shown` skips it whenever the shared sort
        // is not the default one.
        Results r{.s = shown(c),
                  .sector = c.watch(sectorFilterProvider),
                  .width = c.watch(tableWidth_),
                  .wide = wide_.value(),
                  .query = query_.value(),
                  .sort = sort_.value(),
                  .sharedSort = c.read(liveNepseSortProvider)};
        r.title = "Stocks";
        // Loading keeps the plain "Stocks". Otherwise the count leads: one row gives "1 stock", no
        // rows give "0 stocks", and an error also gives "0 stocks" whatever rows are held.
        if (!r.s.loading) {
          const std::size_t n = r.s.rows.size();
          r.title = DeskFormat::whole(static_cast<double>(r.s.error ? 0 : n)) +
                    (n == 1 && !r.s.error ? " stock" : " stocks");
        }
        return r;
      },
      [this, ctx, state](const Results& r) {
        DeskMarketTableView* table = nullptr;
        Gtk::Widget* built = resultsArea(ctx, r, &table);
        state->table.set(table);
        state->title = r.title;
        state->sector = r.sector;
        return built;
      },
      [this, ctx, state](Gtk::Widget& shown, const Results& r) {
        DeskMarketTableView* shownTable = state->table.get();
        // A table can only be updated where one stands and is still wanted. Another sector needs a
        // new build because its name is part of the results' frame.
        if (shownTable == nullptr || r.s.error || r.s.loading || state->sector != r.sector)
          return false;
        // A search that finds another number of stocks names it in the title shown.
        Gtk::Label* title =
            state->title == r.title ? nullptr : ui::labelWithText(&shown, state->title);
        // The title's label is found by the text it shows now, so a label that can't be found
        // means building again. Going from "312 stocks" to "5 stocks" looks for "312 stocks".
        if (state->title != r.title && title == nullptr) return false;
        // The table is tried before the title is touched. When it refuses the new columns or sort,
        // false makes the region build everything again.
        if (!table(ctx, r.s).update(*shownTable)) return false;
        if (title != nullptr) ui::setText(title, r.title);
        // Has to follow the label's text, because the next update searches for the label by this
        // string.
        state->title = r.title;
        return true;
      });
}

Gtk::Widget* DeskLiveNepsePage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  Gtk::Widget* clear = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    // With no query the button's place holds an empty column, so there is nothing to click.
    if (c.watch(query_).empty()) return ui::column({});
    return ui::named(DeskIconButton{.icon = "x",
                                    .onPressed =
                                        [this, token] {
                                          if (!token.alive()) return;
                                          // The field shows the text of search_ while the results
                                          // read query_, so both are emptied.
                                          search_->setText("");
                                          query_.set("");
                                        },
                                    .tooltip = "Clear",
                                    .size = 22,
                                    .iconSize = 13}
                         .build(),
                     "Clear");
  });
  Gtk::Widget* search = ui::padding(DeskSearchField{.controller = search_,
                                                    .hint = "Search",
                                                    .onChanged =
                                                        [this, token](const std::string& text) {
                                                          if (token.alive()) query_.set(text);
                                                        },
                                                    .trailing = clear,
                                                    .height = 32,
                                                    .name = "live-nepse-search"}
                                        .build(),
                                    Insets::only(16, 16, 0, 16));
  Gtk::Widget* breadth = deskBreadthRegion(ctx);
  // The sector list keeps its rows (and their click handlers) while the sectors and the
  // selection stay; the counts change in place.
  auto* container = &ctx.container();
  Gtk::Widget* sectors = deskSectorSection(
      ctx,
      [](ui::BuildContext& c) {
        const auto& state = c.watch(stockProvider);
        const auto* data = state.data();
        // Stands in while there is no list, so the counting below runs on an empty vector without
        // a special case.
        const std::vector<StockModel> none;
        const std::vector<StockModel>& all = data != nullptr && *data ? **data : none;
        const std::vector<std::string>& names = c.watch(availableSectorsProvider);
        const std::string current = c.watch(sectorFilterProvider);
        DeskSectorChoice v;
        bool holds = false;
        for (const std::string& name : names) {
          DeskOption<std::string> o{.value = name};
          long long n = 0;
          if (name == kAllSectors) {
            o.label = "All sectors";
            n = static_cast<long long>(all.size());
          } else {
            o.label = deskSectorName(name);
            for (const StockModel& s : all)
              n += !s.sectorName.empty() && s.sectorName == name ? 1 : 0;
          }
          // "All sectors" carries its count even at 0, while a sector shows one only when it has
          // stocks. Before the list arrives the pane therefore shows one 0 and bare names.
          if (name == kAllSectors || n > 0) o.count = n;
          if (name == current) holds = true;
          v.options.push_back(std::move(o));
        }
        // When the chosen sector is not among the available ones, the pane marks "All sectors".
        // The shared filter keeps its value.
        v.selected = holds ? current : kAllSectors;
        return v;
      },
      [container](const std::string& value) {
        container->notifier(sectorFilterProvider).set(value);
      });
  return ui::column({search, breadth, sectors});
}

// Stores the container before anything can call `refresh`, then leaves it to deskWidthPage to call
// the frame with the width's verdict.
Gtk::Widget* DeskLiveNepsePage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    // The kit's refresh button also answers the shell's refresh keys.
    Gtk::Widget* refreshButton = ui::named(DeskIconButton{.icon = desk_icons::kRefresh,
                                                          .onPressed =
                                                              [this, token] {
                                                                if (token.alive()) refresh();
                                                              },
                                                          .tooltip = "Refresh",
                                                          .size = 32,
                                                          .iconSize = 17}
                                               .build(),
                                           "Refresh");
    Gtk::Widget* detail = nullptr;
    if (wide) {
      const ui::BuildContext base = c;
      // The region depends on the selected symbol alone, so a push that only moves prices does not
      // build the inspector again from here. `shown` gives no symbol when there are no rows, and a
      // faint icon then fills the pane.
      detail = ui::viewRegion(
          c, [this](ui::BuildContext& cc) { return shown(cc).selected; },
          [base](const std::optional<std::string>& symbol) -> Gtk::Widget* {
            if (!symbol) {
              const DeskPalette& p = DeskPalette::of();
              return ui::box(
                  ui::center(ui::icon("chart-line", 28, p.textMuted.withOpacityFactor(0.35))),
                  BoxStyle{.color = p.surface});
            }
            // The captured context is const inside this function, so a copy is made to build with.
            ui::BuildContext cc = base;
            return ui::named(DeskStockQuickView{.symbol = *symbol}.build(cc),
                             "live-nepse-inspector-" + *symbol);
          });
    }
    return DeskToolLayout{
        .title = "Live NEPSE",
        .icon = DeskToolIcon{.icon = "activity"}.build(),
        .actions = {DeskButton{.label = "By sector",
                               .onPressed = [] { LiveNepseSectorRoute{}.push(); }}
                        .build(),
                    refreshButton},
        .headerTrailing = DeskMarketFreshness{}.build(c),
        .filters = {side(c)},
        .body = ui::column(
            {deskStaleSlot(
                 c, [](ui::BuildContext& cc) { return cc.watch(stockListHealthProvider); },
                 [this, token] {
                   if (token.alive()) refresh();
                 }),
             ui::expanded(results(c))}),
        .detail = detail}
        .build();
  };
  return deskWidthPage(ctx, wide_, kInspectorWidth, token, frame, "desk-live-nepse");
}

}  // namespace veltaro
