#include "app/features/desk_market/pages/desk_sector_stocks_page.h"

#include <algorithm>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/utils/text.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_market/widgets/desk_market_cells.h"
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
    if (asciiLower(i.type) == "sector" && i.id > 0) out.push_back(i);
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return deskSectorName(a.index) < deskSectorName(b.index);
  });
  return out;
}

const std::vector<StockModel>* stocksOf(const AppState<StockListPtr>& state) {
  const auto* data = state.data();
  return data != nullptr && *data ? &**data : nullptr;
}

std::vector<StockModel> sectorStocks(const std::vector<StockModel>* stocks, int id) {
  std::vector<StockModel> out;
  if (stocks == nullptr) return out;
  for (const auto& s : *stocks) {
    if (s.subIndexId == id) out.push_back(s);
  }
  return out;
}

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
  static const std::vector<std::pair<F, int>> f{
      {F::symbol, 0}, {F::ltp, 0}, {F::ch, 1},     {F::chPct, 0},    {F::pClose, 5},
      {F::high, 3},   {F::low, 3}, {F::volume, 2}, {F::turnover, 4}, {F::range, 6}};
  return f;
}

std::optional<std::string> firstSymbol(const std::vector<StockModel>& rows) {
  if (rows.empty()) return std::nullopt;
  return std::min_element(rows.begin(), rows.end(),
                          [](const auto& a, const auto& b) { return a.symbol < b.symbol; })
      ->symbol;
}

}  // namespace

DeskSectorStocksPage::DeskSectorStocksPage(std::string name, int id)
    : sector_(Sector{std::move(name), id}),
      search_(std::make_shared<TextController>()),
      memory_(std::make_shared<DeskMarketTableMemory>()),
      memorySector_(id) {}

DeskSectorStocksPage::~DeskSectorStocksPage() = default;

void DeskSectorStocksPage::refresh() {
  if (container_ != nullptr) container_->invalidate(stockProvider);
}

Gtk::Widget* DeskSectorStocksPage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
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
  Gtk::Widget* rest = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const Sector sector = c.watch(sector_);
    const auto sectors = sectorList(c.watch(sectorsProvider));
    const auto stocks = sectorStocks(stocksOf(c.watch(stockProvider)), sector.id);
    int up = 0, down = 0;
    for (const auto& s : stocks) {
      up += s.change > 0;
      down += s.change < 0;
    }
    const int flat = static_cast<int>(stocks.size()) - up - down;
    ui::Children index;
    for (const auto& i : sectors) {
      if (i.id != sector.id) continue;
      index.push_back(ui::row({ui::text(DeskFormat::price(i.currentValue),
                                        DeskText::numberLarge(p).size(20), {.maxLines = 1}),
                               ui::gap(8), DeskChangePill{.value = i.perChange}.build()}));
      index.push_back(ui::gap(12));
      break;
    }
    index.push_back(DeskBreadthBar{.up = up, .flat = flat, .down = down}.build());
    index.push_back(ui::gap(6));
    index.push_back(DeskBreadthCounts{.up = up, .flat = flat, .down = down}.build());
    ui::Children parts{DeskPaneSection{.title = "Index", .child = ui::column(index)}.build()};
    if (!sectors.empty()) {
      ui::Children items;
      for (const auto& i : sectors) {
        const Sector next{i.index, static_cast<int>(i.id)};
        items.push_back(deskSectorPaneItem(
            deskSectorName(i.index), i.id == sector.id,
            [this, token, next] {
              if (!token.alive()) return;
              selected_.set(std::nullopt);
              sector_.set(next);
            },
            i.perChange));
      }
      parts.push_back(DeskPaneSection{.title = "Sectors", .child = ui::column(items)}.build());
    }
    return ui::column(parts);
  });
  return ui::column({search, rest});
}

Gtk::Widget* DeskSectorStocksPage::body(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(stockProvider);
    const std::vector<StockModel>* stocks = stocksOf(state);
    const Sector sector = c.watch(sector_);
    const std::string query = c.watch(query_);
    const bool wide = c.watch(wide_);
    const auto& picked = c.watch(selected_);
    const int width = c.watch(tableWidth_);
    const bool loading = stocks == nullptr && !state.isError();
    const auto rows = matching(sectorStocks(stocks, sector.id), query);
    std::string title = "Stocks";
    if (!loading) title = std::to_string(rows.size()) + (rows.size() == 1 ? " stock" : " stocks");
    Gtk::Widget* area = nullptr;
    if (loading) {
      area = DeskTableLoading{.rows = 12}.build();
    } else if (stocks == nullptr) {
      area =
          DeskTableFrame{.child = ui::center(DeskError{.onRetry = [this] { refresh(); }}.build())}
              .build();
    } else {
      // Another sector starts a fresh table.
      if (sector.id != memorySector_) {
        memorySector_ = sector.id;
        memory_ = std::make_shared<DeskMarketTableMemory>();
      }
      const double w = width > 0 ? width : 900;
      const auto fitted = deskFitStockFields(fields(), w - 28);
      const DeskStockColumns cols = deskStockColumns(p, fitted, w);
      std::optional<std::string> shown;
      for (const auto& s : rows) {
        if (picked && s.symbol == *picked) shown = picked;
      }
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
      deskWireStockRows<StockModel>(marketTable, c, token, selected_, wide,
                                    [](const StockModel& s) { return s.symbol; });
      area = DeskTableFrame{
          .child = deskMeasured(marketTable.build(), [this, token](int px) {
            if (token.alive()) tableWidth_.set(px);
          })}.build();
    }
    return deskResults(title, std::nullopt, area);
  });
}

Gtk::Widget* DeskSectorStocksPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    Gtk::Widget* detail = nullptr;
    if (wide) {
      detail = ui::consumer(c, [this](ui::BuildContext& cc) -> Gtk::Widget* {
        const auto rows =
            matching(sectorStocks(stocksOf(cc.watch(stockProvider)), cc.watch(sector_).id),
                     cc.watch(query_));
        const auto& picked = cc.watch(selected_);
        std::optional<std::string> symbol;
        for (const auto& s : rows) {
          if (picked && s.symbol == *picked) symbol = picked;
        }
        if (!symbol) symbol = firstSymbol(rows);
        return deskInspector(cc, symbol);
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
                          .body = body(c),
                          .detail = detail}
        .build();
  };
  return deskWidthPage(ctx, wide_, kInspectorWidth, token, frame, "desk-sector-stocks");
}

}  // namespace veltaro
