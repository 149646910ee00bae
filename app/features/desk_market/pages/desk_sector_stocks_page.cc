/*
 * Shows the stocks of one sector in a table, with a pane to search and switch sector and, when
 * wide, an inspector. The pane writes query_ and sector_; body() and the inspector each filter the
 * provider's stock list by them with the same helpers. Both also settle the shown stock by one
 * rule, the pick in selected_ if it is still listed, else the first symbol, so highlight and
 * inspector agree on wide windows. build() has to run before refresh() can do anything, as it
 * stores the container.
 */
#include "app/features/desk_market/pages/desk_sector_stocks_page.h"

#include <algorithm>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/core/utils/text.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_market/widgets/desk_shown_table.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

constexpr double kInspectorWidth = 1180;
constexpr const char* kIcon = "layers";

// The sector sub-indices with an id, by their shown name.
std::vector<MarketIndexModel> sectorList(const AppState<IndexListPtr>& state) {
  std::vector<MarketIndexModel> out;
  const auto* data = state.data();
  if (data == nullptr || !*data) return out;
  for (const auto& i : **data) {
    // The type is compared in lower case, so "Sector" and "SECTOR" both pass. The id ties stocks
    // to their sector, so entries with an id of 0 or below are dropped.
    if (asciiLower(i.type) == "sector" && i.id > 0) out.push_back(i);
  }
  // Sorted by the shown name, not the raw one, to match what the pane displays. Entries with equal
  // shown names keep the provider's order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return deskSectorName(a.index) < deskSectorName(b.index);
  });
  return out;
}

// Null means no list is held yet, which body() treats as loading or failed. An empty list is a
// loaded result and leads to the empty table.
const std::vector<StockModel>* stocksOf(const AppState<StockListPtr>& state) {
  const auto* data = state.data();
  return data != nullptr && *data ? &**data : nullptr;
}

std::vector<StockModel> sectorStocks(const std::vector<StockModel>* stocks, int id) {
  std::vector<StockModel> out;
  // A missing list gives no rows, so the pane and the inspector can call this before the stocks
  // have loaded.
  if (stocks == nullptr) return out;
  for (const auto& s : *stocks) {
    if (s.subIndexId == id) out.push_back(s);
  }
  return out;
}

// Keeps the stocks whose symbol or company name contains the query anywhere, in their given order.
// The stock's text is lowered before the comparison, so the needle must be lower case too. An
// empty needle keeps every stock.
std::vector<StockModel> matching(const std::vector<StockModel>& stocks, const std::string& query) {
  const std::string q = deskSearchNeedle(query);
  if (q.empty()) return stocks;
  std::vector<StockModel> out;
  for (const auto& s : stocks) {
    if (asciiLower(s.symbol).find(q) != std::string::npos ||
        asciiLower(s.companyName).find(q) != std::string::npos) {
      out.push_back(s);
    }
  }
  return out;
}

const std::vector<std::pair<DeskStockField, int>>& fields() {
  using F = DeskStockField;
  // Built once and shared by later calls. Symbol stands first here, and body() starts the table
  // sorted by column 0, ascending.
  static const std::vector<std::pair<F, int>> f{
      {F::symbol, 0}, {F::ltp, 0}, {F::ch, 1},     {F::chPct, 0},    {F::pClose, 5},
      {F::high, 3},   {F::low, 3}, {F::volume, 2}, {F::turnover, 4}, {F::range, 6}};
  return f;
}

std::optional<std::string> firstSymbol(const std::vector<StockModel>& rows) {
  // The smallest element of an empty list cannot be read, so this check must come first.
  if (rows.empty()) return std::nullopt;
  // Takes the smallest symbol rather than the first row, because the rows come in the provider's
  // order while the table starts sorted by symbol. For rows NMB, ADBL, SCB it gives ADBL.
  return std::min_element(rows.begin(), rows.end(),
                          [](const auto& a, const auto& b) { return a.symbol < b.symbol; })
      ->symbol;
}

}  // namespace

// memorySector_ starts at the opening sector's id, so the first build of the table uses the memory
// made here instead of replacing it.
DeskSectorStocksPage::DeskSectorStocksPage(std::string name, int id)
    : sector_(Sector{std::move(name), id}),
      search_(std::make_shared<TextController>()),
      memory_(std::make_shared<DeskMarketTableMemory>()),
      memorySector_(id) {}

DeskSectorStocksPage::~DeskSectorStocksPage() = default;

void DeskSectorStocksPage::refresh() {
  // Does nothing before build() has stored the container.
  if (container_ != nullptr) container_->notifier(stockProvider).refresh();
}

Gtk::Widget* DeskSectorStocksPage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  // The search field is made outside the region below, so new stock data does not rebuild it while
  // someone is typing. The region does not watch query_ either: the breadth counts the whole
  // sector, not just the matches.
  Gtk::Widget* search = ui::padding(DeskSearchField{.controller = search_,
                                                    .hint = "Search",
                                                    .onChanged =
                                                        [this, token](const std::string& text) {
                                                          if (token.alive()) query_.set(text);
                                                        },
                                                    .height = 32,
                                                    .name = "sector-stocks-search"}
                                        .build(),
                                    Insets::only(16, 16, 0, 16));
  // The sectors keep their rows (and their clicks) while the list and the choice stay; a push
  // changes the figures, the bar and the moves in place.
  struct PaneView {
    Sector sector;
    std::optional<std::pair<double, double>> index;  // the sector's value and move
    int up = 0, flat = 0, down = 0;
    std::vector<Sector> sectors;
    // Runs parallel to `sectors`: moves[k] belongs to sectors[k], so the two must be filled
    // together. The moves are kept apart because the region's key holds only the sector and the
    // list; a new move inside Sector would change the key with each push.
    std::vector<double> moves;
    bool operator==(const PaneView&) const = default;
  };
  Gtk::Widget* rest = ui::patchRegion(
      ctx,
      [this](ui::BuildContext& c) {
        PaneView v;
        v.sector = c.watch(sector_);
        const auto sectors = sectorList(c.watch(sectorsProvider));
        const auto stocks = sectorStocks(stocksOf(c.watch(stockProvider)), v.sector.id);
        for (const auto& s : stocks) {
          // Each comparison adds 1 or 0, and whatever is neither up nor down counts as flat: 10
          // stocks with 6 up and 3 down leave 1 flat.
          v.up += s.change > 0;
          v.down += s.change < 0;
        }
        v.flat = static_cast<int>(stocks.size()) - v.up - v.down;
        for (const auto& i : sectors) {
          // The first entry with the id wins. If the sector is not in the list, `index` stays
          // empty and the value row is left out while the breadth is still drawn.
          if (i.id == v.sector.id && !v.index) v.index = std::pair(i.currentValue, i.perChange);
          v.sectors.push_back(Sector{i.index, static_cast<int>(i.id)});
          v.moves.push_back(i.perChange);
        }
        return v;
      },
      [](const PaneView& v) { return std::pair(v.sector, v.sectors); },
      [this, token](const PaneView& v) {
        const DeskPalette& p = DeskPalette::of();
        ui::Children index;
        if (v.index) {
          // The value is drawn smaller, never cut, when the pane is short of room for it.
          auto* value = Gtk::make_managed<DeskFitText>(DeskFormat::price(v.index->first),
                                                       DeskText::numberLarge(p).size(20), false);
          index.push_back(ui::row({ui::named(value, "sector-index-value"), ui::gap(8),
                                   DeskChangePill{.value = v.index->second}.build()},
                                  {.cross = ui::CrossAxis::center}));
          index.push_back(ui::gap(12));
        }
        index.push_back(DeskBreadthBar{.up = v.up, .flat = v.flat, .down = v.down}.build());
        index.push_back(ui::gap(6));
        index.push_back(DeskBreadthCounts{.up = v.up, .flat = v.flat, .down = v.down}.build());
        ui::Children parts{DeskPaneSection{.title = "Index", .child = ui::column(index)}.build()};
        if (!v.sectors.empty()) {
          ui::Children items;
          for (std::size_t k = 0; k < v.sectors.size(); ++k) {
            // Copied for the click handler, which runs long after this view has been drawn.
            const Sector next = v.sectors[k];
            items.push_back(deskSectorPaneItem(
                deskSectorName(next.name), next.id == v.sector.id,
                [this, token, next] {
                  if (!token.alive()) return;
                  // The pick belongs to the sector being left. It is cleared before sector_
                  // changes, so the new sector starts without one, and so does the old sector when
                  // opened again.
                  selected_.set(std::nullopt);
                  sector_.set(next);
                },
                v.moves[k]));
          }
          parts.push_back(DeskPaneSection{.title = "Sectors", .child = ui::column(items)}.build());
        }
        return ui::column(parts);
      });
  return ui::column({search, rest});
}

Gtk::Widget* DeskSectorStocksPage::body(ui::BuildContext& ctx) {
  // Captured by the consumer's builder, so the same object lives through its rebuilds and can hand
  // back the table from the previous one.
  auto kept = std::make_shared<DeskShownTable>();
  return ui::consumer(ctx, [this, kept](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(stockProvider);
    const std::vector<StockModel>* stocks = stocksOf(state);
    const Sector sector = c.watch(sector_);
    const std::string query = c.watch(query_);
    const bool wide = c.watch(wide_);
    const auto& picked = c.watch(selected_);
    const int width = c.watch(tableWidth_);
    // A held list wins over an error: the table stays as long as there are stocks. Without a list,
    // an error shows the retry view and anything else counts as loading.
    const bool loading = stocks == nullptr && !state.isError();
    const auto rows = matching(sectorStocks(stocks, sector.id), query);
    std::string title = "Stocks";
    // Counts the rows left after the search, giving "1 stock" but "0 stocks". While loading, the
    // plain word stays.
    if (!loading) title = std::to_string(rows.size()) + (rows.size() == 1 ? " stock" : " stocks");
    // The empty table says whether a search found nothing; a search that leaves rows keeps the
    // table shown.
    const std::string shape = std::to_string(sector.id) +
                              (rows.empty() && !deskSearchNeedle(query).empty() ? "|search" : "");
    Gtk::Widget* area = nullptr;
    DeskMarketTableView* table = nullptr;
    if (loading) {
      area = DeskTableLoading{.rows = 12}.build();
    } else if (stocks == nullptr) {
      area =
          DeskTableFrame{.child = ui::center(DeskError{.onRetry = [this] { refresh(); }}.build())}
              .build();
    } else {
      // Another sector starts a fresh table.
      if (sector.id != memorySector_) {
        // The id is recorded along with the new memory, so later rebuilds for the same sector go
        // on using it. Without that, each push would start the table afresh.
        memorySector_ = sector.id;
        memory_ = std::make_shared<DeskMarketTableMemory>();
      }
      // Until the first measurement the table is laid out for 900 px. The 28 taken off below is
      // the 14 px padding on both sides, so the fields are fitted into 872 px.
      const double w = width > 0 ? width : 900;
      const auto fitted = deskFitStockFields(fields(), w - 28);
      const DeskStockColumns cols = deskStockColumns(p, fitted, w);
      std::optional<std::string> shown;
      // A pick that the search or a new list has removed is not shown, but selected_ keeps it, so
      // it comes back once its row does.
      for (const auto& s : rows) {
        if (picked && s.symbol == *picked) shown = picked;
      }
      // Only the wide layout falls back to the first symbol, because its inspector shows that
      // stock. On a narrow window no row is marked without a pick.
      if (!shown && wide) shown = firstSymbol(rows);
      const bool searching = !deskSearchNeedle(query).empty();
      auto token = lifetime_.token();
      DeskMarketTable<StockModel> marketTable{
          .columns = cols.columns,
          .rows = rows,
          .selected = shown,
          .sort = DeskSort{.column = 0, .ascending = true},
          .rowHeight = cols.showNames ? 44.0 : 40.0,
          .empty =
              [searching] {
                return DeskEmpty{.icon = "list", .title = searching ? "No matches" : "No stocks"}
                    .build();
              },
          .hPadding = 14,
          .memory = memory_};
      // Has to come before keep() and build(), which both take marketTable, so that the rows are
      // wired on either path.
      deskWireStockRows<StockModel>(marketTable, c, token, selected_, wide,
                                    [](const StockModel& s) { return s.symbol; });
      // For sector 7 the shape is "7", or "7|search" when a search finds nothing. A widget from
      // keep() ends the build here; a new table is made only when it gives null.
      if (Gtk::Widget* results = kept->keep(c, shape, title, marketTable)) return results;
      table = marketTable.build();
      area = DeskTableFrame{
          .child = deskMeasured(table, [this, token](int px) {
            // The consumer watches tableWidth_, so a new width refits the columns.
            if (token.alive()) tableWidth_.set(px);
          })}.build();
    }
    // `table` is still null here for the loading and error views, which have no table to keep.
    return kept->show(deskResults(title, std::nullopt, area), table, shape, title);
  });
}

Gtk::Widget* DeskSectorStocksPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    Gtk::Widget* detail = nullptr;
    if (wide) {
      detail = deskInspectorRegion(c, [this](ui::BuildContext& cc) -> std::optional<std::string> {
        // Repeats the filter and the choice made in body(), watching through its own context. Keep
        // the two in step, or the inspector will show a different stock from the highlighted row.
        // With no rows the result is empty.
        const auto rows =
            matching(sectorStocks(stocksOf(cc.watch(stockProvider)), cc.watch(sector_).id),
                     cc.watch(query_));
        const auto& picked = cc.watch(selected_);
        std::optional<std::string> symbol;
        for (const auto& s : rows) {
          if (picked && s.symbol == *picked) symbol = picked;
        }
        if (!symbol) symbol = firstSymbol(rows);
        return symbol;
      });
    }
    // The title follows the sector picked in the side pane.
    const Sector sector = c.watch(sector_);
    return DeskToolLayout{.title = deskSectorName(sector.name),
                          .icon = DeskToolIcon{.icon = kIcon}.build(),
                          .actions = {deskRefreshButton([this, token] {
                            if (token.alive()) refresh();
                          })},
                          .headerTrailing = DeskMarketFreshness{}.build(c),
                          .filters = {side(c)},
                          .body = deskStaleBody(
                              c, token, [this] { refresh(); }, body(c)),
                          .detail = detail}
        .build();
  };
  // Hands over wide_ and the width limit; `frame` gets the outcome as `wide`, and body() reads the
  // same state by watching wide_.
  return deskWidthPage(ctx, wide_, kInspectorWidth, token, frame, "desk-sector-stocks");
}

}  // namespace veltaro
