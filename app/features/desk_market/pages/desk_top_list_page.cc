/*
 * Builds the page for the one ranked list held in list_. build() stores the container, which
 * refresh() needs, and hands deskWidthPage a frame callback that puts together the sector pane,
 * the table and, when wide, the inspector. Picking a sector writes a shared provider, and the
 * consumers that watch it draw again. The picked symbol, measured width and table memory are kept
 * on the page object, so they outlast a rebuild of the table.
 */
#include "app/features/desk_market/pages/desk_top_list_page.h"

#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_market/widgets/desk_shown_table.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/stock/notifiers/stock_list_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/notifiers/top_turnover_volume_notifier.h"

namespace veltaro {

namespace {

constexpr double kInspectorWidth = 1180;

struct Kind {
  const char* title;
  const char* icon;
};

Kind kindOf(DeskTopList list) {
  switch (list) {
    case DeskTopList::gainers:
      return {"Top Gainers", "trending-up"};
    case DeskTopList::losers:
      return {"Top Losers", "trending-down"};
    case DeskTopList::turnover:
      return {"Turnover Leaders", "banknote"};
    case DeskTopList::volume:
      return {"Volume Leaders", "chart-column"};
  }
  return {"", ""};
}

// Returns a reference to a shared provider object, so that body() and the inspector watch the same
// provider and agree on which rows exist.
const Provider<std::vector<StockModel>>& rowsOf(DeskTopList list) {
  switch (list) {
    case DeskTopList::gainers:
      return filteredTopGainersProvider;
    case DeskTopList::losers:
      return filteredTopLosersProvider;
    case DeskTopList::turnover:
      return filteredTopTurnoverProvider;
    case DeskTopList::volume:
      return filteredTopVolumeProvider;
  }
  return filteredTopGainersProvider;
}

}  // namespace

DeskTopListPage::DeskTopListPage(DeskTopList list)
    : list_(list), memory_(std::make_shared<DeskMarketTableMemory>()) {}

DeskTopListPage::~DeskTopListPage() = default;

void DeskTopListPage::refresh() {
  if (container_ != nullptr) container_->notifier(stockProvider).refresh();
}

Gtk::Widget* DeskTopListPage::sectors(ui::BuildContext& ctx) {
  // The click handler below keeps the container's address and not ctx, because it runs long after
  // this call has returned.
  ProviderContainer* container = &ctx.container();
  return deskSectorSection(
      ctx,
      [this](ui::BuildContext& c) {
        const auto& state = c.watch(stockProvider);
        const auto* data = state.data();
        // Both levels are tested before the double dereference: data may be null, and so may what
        // it points to. With no stock list yet the map stays empty and every option counts 0.
        const std::map<std::string, long long> counts = data != nullptr && *data
                                                            ? deskTopListCounts(list_, **data)
                                                            : std::map<std::string, long long>{};
        // The count for all sectors is the sum over the map: sectors with 12 and 30 stocks give
        // 42.
        long long total = 0;
        for (const auto& [name, n] : counts) total += n;
        const std::vector<std::string>& names = c.watch(availableSectorsProvider);
        const std::string current = c.watch(topTradersSectorFilterProvider);
        DeskSectorChoice v;
        bool holds = false;
        for (const std::string& name : names) {
          DeskOption<std::string> o{.value = name};
          if (name == kAllSectors) {
            o.label = "All sectors";
            o.count = total;
          } else {
            o.label = deskSectorName(name);
            const auto it = counts.find(name);
            o.count = it == counts.end() ? 0 : it->second;
          }
          holds = holds || name == current;
          v.options.push_back(std::move(o));
        }
        // A stored sector that is no longer among the names shows as all sectors in the pane; the
        // provider's own value is left as it is.
        v.selected = holds ? current : kAllSectors;
        return v;
      },
      [container](const std::string& value) {
        container->notifier(topTradersSectorFilterProvider).set(value);
      });
}

Gtk::Widget* DeskTopListPage::body(ui::BuildContext& ctx) {
  // Made once per body() call, outside the consumer, so that a later run of the lambda can still
  // reach the table shown before.
  auto shown = std::make_shared<DeskShownTable>();
  return ui::consumer(ctx, [this, shown](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const Kind kind = kindOf(list_);
    const std::vector<StockModel>& rows = c.watch(rowsOf(list_));
    const auto& state = c.watch(stockProvider);
    const std::string sector = c.watch(topTradersSectorFilterProvider);
    const bool wide = c.watch(wide_);
    const auto& picked = c.watch(selected_);
    const int width = c.watch(tableWidth_);
    // The skeleton needs an empty list; while a reload runs with rows at hand, the table stays up.
    const bool loadingEmpty = rows.empty() && (state.isLoading() || state.isInitial());
    // A failed stock list with nothing to show is an error with a retry, not an empty list.
    const bool failed = rows.empty() && state.isError();

    std::string title = kind.title;
    if (!loadingEmpty && !failed) title = deskTopListCountTitle(list_, rows.size());
    Gtk::Widget* area = nullptr;
    DeskMarketTableView* table = nullptr;
    if (failed) {
      area =
          DeskTableFrame{.child = ui::center(DeskError{.onRetry = [this] { refresh(); }}.build())}
              .build();
    } else if (loadingEmpty) {
      area = DeskTableLoading{.rows = 12}.build();
    } else {
      // A new sector starts a fresh table: the first sort and no cursor.
      if (sector != memorySector_) {
        // A new width or selection also runs this lambda, but then the sector is equal and the
        // memory is kept.
        memorySector_ = sector;
        memory_ = std::make_shared<DeskMarketTableMemory>();
      }
      auto ranks = std::make_shared<std::map<std::string, int>>();
      // Ranks start at 1 in the provider's order, and emplace keeps the first place of a symbol
      // that occurs twice.
      for (std::size_t i = 0; i < rows.size(); ++i) ranks->emplace(rows[i].symbol, int(i) + 1);
      const double w = width > 0 ? width : 900;
      // 28 is the table's 14 px padding on both sides and 34 the rank column. Before the first
      // measurement w is 900, which leaves 838 px for the stock fields.
      const auto fields = deskFitStockFields(deskTopListFields(list_), w - 28 - 34);
      DeskStockColumns cols = deskStockColumns(p, fields, w, 34);
      auto rankOf = [ranks](const StockModel& s) {
        const auto it = ranks->find(s.symbol);
        return it == ranks->end() ? 0 : it->second;
      };
      DeskColumn<StockModel> rank{
          .label = "#",
          .width = 34,
          .sortKey = [rankOf](const StockModel& s) -> std::optional<DeskSortKey> {
            // The rank is negated so that a descending sort puts rank 1 on top, as -1 is greater
            // than -2.
            return DeskSortKey{-static_cast<double>(rankOf(s))};
          },
          .cell = [rankOf](const StockModel& s) { return DeskRank{.rank = rankOf(s)}; }};
      cols.columns.insert(cols.columns.begin(), std::move(rank));
      const std::optional<DeskSort> firstSort = deskTopListInitialSort(list_, fields);
      // Runs after the rank column exists and works on the map that its lambdas share, so a rank
      // changed here is the one the cells and the sort key look up.
      deskRankAsShown<StockModel>(*ranks, rows, cols.columns, firstSort,
                                  [](const StockModel& s) { return s.symbol; });
      std::optional<std::string> highlighted;
      for (const StockModel& s : rows) {
        if (picked && s.symbol == *picked) highlighted = picked;
      }
      // A picked symbol that has left the rows is not highlighted. When wide, the first row takes
      // its place, matching what the inspector shows; when narrow, nothing is highlighted.
      if (!highlighted && wide && !rows.empty()) highlighted = rows.front().symbol;
      auto token = lifetime_.token();
      const std::string icon = kind.icon;
      DeskMarketTable<StockModel> marketTable{
          .columns = cols.columns,
          .rows = rows,
          .selected = highlighted,
          .sort = firstSort,
          .rowHeight = cols.showNames ? 44.0 : 40.0,
          .empty = [icon] { return DeskEmpty{.icon = icon, .title = "No stocks"}.build(); },
          .hPadding = 14,
          .memory = memory_};
      deskWireStockRows<StockModel>(marketTable, c, token, selected_, wide,
                                    [](const StockModel& s) { return s.symbol; });
      // The description has to be complete and its rows wired by now. A widget returned by keep()
      // serves as the result and no new table is built; null goes on to build one, which show()
      // receives further down.
      if (Gtk::Widget* kept = shown->keep(c, sector, title, marketTable)) return kept;
      table = marketTable.build();
      area = DeskTableFrame{
          .child = deskMeasured(table, [this, token](int px) {
            // tableWidth_ is watched above, so a new width runs the lambda again with refitted
            // columns. The token stops a late measurement from touching a destroyed page.
            if (token.alive()) tableWidth_.set(px);
          })}.build();
    }
    // For the error and loading areas table is still null, so show() must accept a result without
    // a table.
    return shown->show(
        deskResults(title,
                    sector == kAllSectors ? std::nullopt : std::optional(deskSectorName(sector)),
                    area),
        table, sector, title);
  });
}

Gtk::Widget* DeskTopListPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const Kind kind = kindOf(list_);
    std::optional<Color> tint;
    if (list_ == DeskTopList::gainers) tint = p.gain;
    if (list_ == DeskTopList::losers) tint = p.loss;
    Gtk::Widget* detail = nullptr;
    if (wide) {
      detail = deskInspectorRegion(c, [this](ui::BuildContext& cc) -> std::optional<std::string> {
        const std::vector<StockModel>& rows = cc.watch(rowsOf(list_));
        const auto& picked = cc.watch(selected_);
        std::optional<std::string> symbol;
        for (const StockModel& s : rows) {
          if (picked && s.symbol == *picked) symbol = picked;
        }
        // The same rule as the table's highlight. It needs no test of the width, because this
        // region is created only when wide.
        if (!symbol && !rows.empty()) symbol = rows.front().symbol;
        return symbol;
      });
    }
    return DeskToolLayout{.title = kind.title,
                          .icon = DeskToolIcon{.icon = kind.icon, .color = tint}.build(),
                          .actions = {deskRefreshButton([this, token] {
                            if (token.alive()) refresh();
                          })},
                          .headerTrailing = DeskMarketFreshness{}.build(c),
                          .filters = {sectors(c)},
                          .body = deskStaleBody(c, token, [this] { refresh(); }, body(c)),
                          .detail = detail}
        .build();
  };
  return deskWidthPage(ctx, wide_, kInspectorWidth, token, frame, "desk-top-list");
}

}  // namespace veltaro
