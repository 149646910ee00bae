#include "app/features/desk_market/pages/desk_live_sector_page.h"

#include <gtkmm/grid.h>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_market/widgets/desk_market_cells.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

constexpr const char* kIcon = "activity";
constexpr std::array<DeskLiveBoard, 4> kBoards{DeskLiveBoard::gainers, DeskLiveBoard::losers,
                                               DeskLiveBoard::turnover, DeskLiveBoard::volume};

const std::vector<MarketIndexModel>& indexList(const AppState<IndexListPtr>& state) {
  static const std::vector<MarketIndexModel> none;
  const auto* data = state.data();
  return data != nullptr && *data ? **data : none;
}

std::string displayName(const MarketIndexModel& index) {
  return isNepseIndex(index) ? "NEPSE" : deskSectorName(index.index);
}

std::string boardTitle(DeskLiveBoard board) {
  switch (board) {
    case DeskLiveBoard::gainers:
      return "Top gainers";
    case DeskLiveBoard::losers:
      return "Top losers";
    case DeskLiveBoard::turnover:
      return "Turnover leaders";
    case DeskLiveBoard::volume:
      return "Volume leaders";
  }
  return "";
}

std::string boardTab(DeskLiveBoard board) {
  switch (board) {
    case DeskLiveBoard::gainers:
      return "Gainers";
    case DeskLiveBoard::losers:
      return "Losers";
    case DeskLiveBoard::turnover:
      return "Turnover";
    case DeskLiveBoard::volume:
      return "Vol";
  }
  return "";
}

std::string boardEmpty(DeskLiveBoard board) {
  switch (board) {
    case DeskLiveBoard::gainers:
      return "0 gainers";
    case DeskLiveBoard::losers:
      return "0 losers";
    default:
      return "No trades yet";
  }
}

std::optional<DeskSortKey> num(double v) {
  return DeskSortKey{v};
}

// The board table's columns for a panel `width` wide; `ranks` gives each row's place.
std::vector<DeskColumn<DeskMover>> boardColumns(DeskLiveBoard board, double width,
                                                std::shared_ptr<std::map<std::string, int>> ranks,
                                                int& initialColumn) {
  const DeskPalette& p = DeskPalette::of();
  const Color gain = p.gain, loss = p.loss, neutral = p.neutral;
  auto rankOf = [ranks](const DeskMover& m) {
    const auto it = ranks->find(m.symbol);
    return it == ranks->end() ? 0 : it->second;
  };
  std::vector<DeskColumn<DeskMover>> cols{
      {.label = "#",
       .width = 28,
       .sortKey = [rankOf](const DeskMover& m) { return num(-rankOf(m)); },
       .cell = [rankOf](const DeskMover& m) { return DeskRank{.rank = rankOf(m)}; }},
      {.label = "Stock",
       .sortKey = [](const DeskMover& m) -> std::optional<DeskSortKey> {
         return DeskSortKey{m.symbol};
       },
       .cell =
           [](const DeskMover& m) {
             return DeskSymbolCell{.symbol = m.symbol, .badgeSize = 20, .tooltip = m.name};
           }},
      {.label = "LTP",
       .width = 84,
       .numeric = true,
       .sortKey = [](const DeskMover& m) { return num(m.ltp); },
       .cell =
           [](const DeskMover& m) {
             return DeskNum{.text = DeskFormat::price(m.ltp), .emphasized = true};
           }}};
  if (deskLiveSectorShowsCh(board, width)) {
    cols.push_back({.label = "Ch",
                    .width = 70,
                    .numeric = true,
                    .sortKey = [](const DeskMover& m) { return num(m.change); },
                    .cell =
                        [gain, loss, neutral](const DeskMover& m) {
                          const Color c = m.change > 0 ? gain : m.change < 0 ? loss : neutral;
                          return DeskNum{.text = DeskFormat::signedValue(m.change), .color = c};
                        }});
  }
  initialColumn = static_cast<int>(cols.size());
  cols.push_back({.label = "Ch %",
                  .width = 74,
                  .numeric = true,
                  .sortKey = [](const DeskMover& m) { return num(m.changePercent); },
                  .cell =
                      [](const DeskMover& m) {
                        return DeskChangePill{.value = m.changePercent, .showArrow = false};
                      }});
  if (board == DeskLiveBoard::turnover) {
    initialColumn = static_cast<int>(cols.size());
    cols.push_back(
        {.label = "Turnover",
         .width = 84,
         .numeric = true,
         .sortKey = [](const DeskMover& m) { return num(m.turnover); },
         .cell =
             [](const DeskMover& m) { return DeskNum{.text = DeskFormat::compact(m.turnover)}; }});
  }
  if (board == DeskLiveBoard::volume) {
    initialColumn = static_cast<int>(cols.size());
    cols.push_back(
        {.label = "Vol",
         .width = 80,
         .numeric = true,
         .sortKey = [](const DeskMover& m) { return num(m.volume); },
         .cell =
             [](const DeskMover& m) { return DeskNum{.text = DeskFormat::compact(m.volume)}; }});
  }
  return cols;
}

// A cell of the summary strip, after a vertical divider when `divided`.
Gtk::Widget* stripCell(Gtk::Widget* child, bool divided) {
  if (!divided) return child;
  return ui::row({ui::divider({.vertical = true}), ui::gap(16), ui::expanded(child)});
}

}  // namespace

DeskLiveSectorPage::DeskLiveSectorPage(SelectorIndices selectorIndices,
                                       RankingSectorFor rankingSectorFor,
                                       SummaryTurnover summaryTurnover)
    : selectorIndices_(std::move(selectorIndices)),
      rankingSectorFor_(std::move(rankingSectorFor)),
      summaryTurnover_(std::move(summaryTurnover)) {}

DeskLiveSectorPage::~DeskLiveSectorPage() = default;

void DeskLiveSectorPage::refresh() {
  if (container_ == nullptr) return;
  container_->invalidate(stockProvider);
  container_->invalidate(marketIndicesProvider);
  container_->invalidate(sectorsProvider);
  container_->invalidate(liveNepseSectorRankingsProvider);
}

DeskLiveSectorPage::Shown DeskLiveSectorPage::shown(ui::BuildContext& c) {
  Shown s;
  const auto& stockState = c.watch(stockProvider);
  static const std::vector<StockModel> noStocks;
  const auto* data = stockState.data();
  const std::vector<StockModel>& stocks = data != nullptr && *data ? **data : noStocks;
  const auto& indices = indexList(c.watch(marketIndicesProvider));
  const auto& sectors = indexList(c.watch(sectorsProvider));
  const std::optional<MarketSummary>& summary = c.watch(marketSummaryStreamProvider);
  const std::optional<std::int64_t> id = c.watch(indexId_);
  const SectorSortOption sort = c.watch(sort_);
  std::optional<MarketIndexModel> nepse;
  for (const auto& i : indices) {
    if (isNepseIndex(i)) {
      nepse = i;
      break;
    }
  }
  s.choices = selectorIndices_(indices, sectors, sort);
  if (!id) {
    s.scope = nepse;
    if (!s.scope && !s.choices.empty()) s.scope = s.choices.front();
  } else {
    for (const auto& i : s.choices) {
      if (i.id == *id) {
        s.scope = i;
        break;
      }
    }
  }
  if (s.scope) s.scopeName = displayName(*s.scope);
  s.asOf = marketAsOf(s.scope, std::nullopt);
  if (!s.asOf) s.asOf = marketAsOf(nepse, summary);
  std::optional<TopTradersSector> sector;
  if (id && s.scope) sector = rankingSectorFor_(*s.scope);
  s.scoped = deskScopedStocks(stocks, id);
  std::vector<RankingEntry> turnoverEntries;
  for (std::size_t b = 0; b < kBoards.size(); ++b) {
    Board& board = s.boards[b];
    if (!sector) {
      if (stockState.isError()) {
        board.error = stockState.errorValue()->message;
      } else if (data != nullptr && *data) {
        board.rows = deskLocalBoard(kBoards[b], s.scoped);
      }
      continue;
    }
    const LiveNepseRankingRequest request{deskBoardRanking(kBoards[b]), *sector};
    const auto& state = c.watch(liveNepseSectorRankingsProvider(request));
    if (const auto* entries = state.data()) {
      std::vector<DeskMover> rows;
      for (const auto& e : *entries) rows.push_back(DeskMover::of(e));
      ranked_[request] = rows;
      board.rows = std::move(rows);
      if (kBoards[b] == DeskLiveBoard::turnover) turnoverEntries = *entries;
    } else if (auto kept = ranked_.find(request); kept != ranked_.end()) {
      board.rows = kept->second;
    } else if (const auto* error = state.errorValue()) {
      board.error = error->message;
    }
  }
  if (s.scope) s.turnover = summaryTurnover_(*s.scope, stocks, id, turnoverEntries);
  const auto& picked = c.watch(selected_);
  std::optional<std::string> first;
  for (const auto& b : s.boards) {
    if (!b.rows) continue;
    for (const auto& m : *b.rows) {
      if (picked && m.symbol == *picked) s.selected = picked;
      if (!first) first = m.symbol;
    }
  }
  if (!s.selected && c.watch(wide_)) s.selected = first;
  return s;
}

namespace {

// One row of the side pane's list: NEPSE (no id) or a sector, with its change.
struct SectorPaneRow {
  std::optional<std::int64_t> id;
  std::string label;
  bool selected = false;
  double perChange = 0;
  bool operator==(const SectorPaneRow&) const = default;
};

// The side pane's list (no rows while loading) and what fixes its widgets and handlers: the
// rows' scopes in order and the one chosen.
struct SectorPaneView {
  std::vector<SectorPaneRow> rows;
  bool operator==(const SectorPaneView&) const = default;
};
using SectorPaneShape = std::vector<std::pair<std::optional<std::int64_t>, bool>>;

SectorPaneShape sectorPaneShape(const SectorPaneView& v) {
  SectorPaneShape shape;
  for (const auto& r : v.rows) shape.emplace_back(r.id, r.selected);
  return shape;
}

}  // namespace

Gtk::Widget* DeskLiveSectorPage::side(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  // The order control is built once per choice, never by a push.
  Gtk::Widget* dropdown = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    std::vector<DeskOption<SectorSortOption>> options;
    for (SectorSortOption o : kSectorSortOptions) {
      options.push_back({.value = o, .label = deskSectorSortLabel(o)});
    }
    return DeskDropdown<SectorSortOption>{.options = options,
                                          .selected = c.watch(sort_),
                                          .onChanged =
                                              [this, token](const SectorSortOption& o) {
                                                if (token.alive()) sort_.set(o);
                                              }}
        .build();
  });
  // A push changes the rows' figures in place; while the pointer rests on the list, its rows
  // keep their order, and a new order comes once it has left (or the person picks another).
  auto sortHeld = std::make_shared<std::optional<SectorSortOption>>();
  Gtk::Widget* list = ui::patchRegion(
      ctx,
      [this, sortHeld](ui::BuildContext& c) {
        const auto& indices = indexList(c.watch(marketIndicesProvider));
        const auto& sectors = indexList(c.watch(sectorsProvider));
        const SectorSortOption sort = c.watch(sort_);
        const std::optional<std::int64_t> id = c.watch(indexId_);
        c.watch(sectorHold_.released());
        if (*sortHeld != sort) sectorHold_.letGo();
        *sortHeld = sort;
        std::vector<SectorPaneRow> rows;
        std::vector<std::string> keys;
        for (const auto& i : selectorIndices_(indices, sectors, sort)) {
          const bool nepse = isNepseIndex(i);
          rows.push_back({.id = nepse ? std::nullopt : std::optional<std::int64_t>(i.id),
                          .label = displayName(i),
                          .selected = nepse ? !id : (id && *id == i.id),
                          .perChange = i.perChange});
          keys.push_back(nepse ? "nepse" : std::to_string(i.id));
        }
        SectorPaneView v;
        for (std::size_t at : sectorHold_.order(keys)) v.rows.push_back(rows[at]);
        return v;
      },
      sectorPaneShape,
      [this, token](const SectorPaneView& v) -> Gtk::Widget* {
        ui::Children items;
        if (v.rows.empty()) {
          for (int i = 0; i < 8; ++i) {
            if (i > 0) items.push_back(ui::gap(8));
            items.push_back(DeskSkeleton{.height = 26, .radius = 7}.build());
          }
        }
        for (const auto& r : v.rows) {
          items.push_back(deskSectorPaneItem(
              r.label, r.selected,
              [this, token, next = r.id] {
                if (!token.alive()) return;
                selected_.set(std::nullopt);
                indexId_.set(next);
              },
              r.perChange));
        }
        Gtk::Widget* column = ui::column(items);
        sectorHold_.followRows(*column);
        return column;
      });
  sectorHold_.setArea(list);
  return DeskPaneSection{.title = "Sectors", .child = list, .trailing = dropdown}.build();
}

Gtk::Widget* DeskLiveSectorPage::boardPanel(ui::BuildContext& c, const Shown& s,
                                            DeskLiveBoard board, double width, Gtk::Widget* tabs) {
  const Board& data = s.boards[static_cast<std::size_t>(board)];
  Gtk::Widget* child = nullptr;
  if (!data.rows && data.error) {
    auto token = lifetime_.token();
    child = ui::center(DeskError{.onRetry =
                                     [this, token] {
                                       if (token.alive()) refresh();
                                     },
                                 .compact = true}
                           .build());
  } else if (!data.rows) {
    child = DeskSkeleton::rows(8, 34);
  } else {
    auto& [identity, memory] = memories_[static_cast<std::size_t>(board)];
    const std::string key = deskBoardKey(board) + ":" + s.scopeName;
    if (!memory || identity != key) {
      identity = key;
      memory = std::make_shared<DeskMarketTableMemory>();
    }
    auto ranks = std::make_shared<std::map<std::string, int>>();
    for (std::size_t i = 0; i < data.rows->size(); ++i) {
      ranks->emplace((*data.rows)[i].symbol, static_cast<int>(i) + 1);
    }
    int initial = 0;
    auto cols = boardColumns(board, width, ranks, initial);
    const std::string empty = boardEmpty(board);
    DeskMarketTable<DeskMover> table{
        .columns = std::move(cols),
        .rows = *data.rows,
        .selected = s.selected,
        .sort = DeskSort{.column = initial, .ascending = board == DeskLiveBoard::losers},
        .rowHeight = 34,
        .empty =
            [empty] { return DeskEmpty{.icon = "list", .title = empty, .compact = true}.build(); },
        .hPadding = 12,
        .memory = memory};
    deskWireStockRows<DeskMover>(table, c, lifetime_.token(), selected_, c.watch(wide_),
                                 [](const DeskMover& m) { return m.symbol; });
    child = ui::named(table.build(), "live-sector-board-" + deskBoardKey(board));
  }
  child->set_vexpand(true);
  ui::Children actions;
  if (tabs != nullptr) actions.push_back(tabs);
  return DeskPanel{
      .title = boardTitle(board),
      .titleTrailing = data.rows
                           ? DeskCount{.count = static_cast<long long>(data.rows->size())}.build()
                           : nullptr,
      .actions = std::move(actions),
      .child = child,
      .padding = Insets::all(0),
      .expand = true}
      .build();
}

Gtk::Widget* DeskLiveSectorPage::body(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  Gtk::Widget* content = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const Shown s = shown(c);
    const int measured = c.watch(bodyWidth_);
    const double width = measured > 0 ? measured : 900;
    // The summary strip.
    Gtk::Widget* strip = nullptr;
    if (!s.scope) {
      strip = DeskSkeleton{.height = 84, .radius = 12}.build();
    } else {
      const MarketIndexModel& i = *s.scope;
      const DeskSectorSummary sum = deskSectorSummary(&i, s.scoped);
      auto* value = Gtk::make_managed<DeskScaleDown>(ui::text(
          DeskFormat::price(i.currentValue), DeskText::numberLarge(p).size(26), {.maxLines = 1}));
      Gtk::Widget* head = ui::column(
          {ui::text(s.scopeName, DeskText::title(p), {.maxLines = 1}), ui::gap(4),
           ui::row({ui::expanded(value), ui::gap(8), DeskChangeText{.value = i.change}.build(),
                    ui::gap(8), DeskChangePill{.value = i.perChange}.build()})});
      const int total = static_cast<int>(s.scoped.size());
      Gtk::Widget* breadth = ui::column(
          {ui::text(std::to_string(total) + " stocks", DeskText::overline(p), {.maxLines = 1}),
           ui::gap(6),
           DeskBreadthBar{.up = sum.advanced, .flat = sum.unchanged, .down = sum.declined}.build(),
           ui::gap(6),
           DeskBreadthCounts{.up = sum.advanced, .flat = sum.unchanged, .down = sum.declined}
               .build()});
      auto* grid = Gtk::make_managed<Gtk::Grid>();
      grid->set_column_homogeneous(true);
      grid->set_column_spacing(16);
      int col = 0;
      auto put = [&](Gtk::Widget* w, int span) {
        w->set_valign(Gtk::ALIGN_CENTER);
        grid->attach(*w, col, 0, span, 1);
        col += span;
      };
      put(head, 5);
      put(stripCell(DeskStat{.label = "Turnover",
                             .value = s.turnover > 0 ? DeskFormat::rupees(s.turnover) : "-"}
                        .build(),
                    true),
          3);
      put(DeskStat{.label = "Vol", .value = sum.volume > 0 ? DeskFormat::compact(sum.volume) : "-"}
              .build(),
          3);
      if (width >= 720) {
        put(DeskStat{.label = "Trades",
                     .value = sum.trades > 0 ? DeskFormat::whole(sum.trades) : "-"}
                .build(),
            3);
      }
      put(stripCell(breadth, true), 4);
      grid->show_all();
      strip = ui::named(DeskPanel{.child = grid, .padding = Insets::symmetric(16, 14)}.build(),
                        "live-sector-summary");
    }
    // The boards.
    Gtk::Widget* boards = nullptr;
    if (deskLiveSectorGrid(width)) {
      const double cell = (width - 12) / 2;
      auto* grid = Gtk::make_managed<Gtk::Grid>();
      grid->set_column_homogeneous(true);
      grid->set_row_homogeneous(true);
      grid->set_column_spacing(12);
      grid->set_row_spacing(12);
      for (std::size_t b = 0; b < kBoards.size(); ++b) {
        Gtk::Widget* panel = boardPanel(c, s, kBoards[b], cell, nullptr);
        panel->set_hexpand(true);
        panel->set_vexpand(true);
        grid->attach(*panel, static_cast<int>(b % 2), static_cast<int>(b / 2));
      }
      grid->show_all();
      boards = grid;
    } else {
      const DeskLiveBoard current = c.watch(board_);
      Gtk::Widget* tabs = DeskSegmented<DeskLiveBoard>{.values = {kBoards.begin(), kBoards.end()},
                                                       .selected = current,
                                                       .labelOf = boardTab,
                                                       .onChanged =
                                                           [this, token](const DeskLiveBoard& b) {
                                                             if (token.alive()) board_.set(b);
                                                           },
                                                       .dense = true}
                              .build();
      boards = boardPanel(c, s, current, width, ui::named(tabs, "live-sector-tabs"));
    }
    boards->set_vexpand(true);
    return ui::column({strip, ui::gap(12), ui::expanded(boards)});
  });
  return deskMeasured(content, [this, token](int px) {
    if (token.alive()) bodyWidth_.set(px);
  });
}

Gtk::Widget* DeskLiveSectorPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    Gtk::Widget* detail = nullptr;
    if (wide) {
      detail = deskInspectorRegion(c, [this](ui::BuildContext& cc) -> std::optional<std::string> {
        return shown(cc).selected;
      });
    }
    Gtk::Widget* asOf = ui::consumer(
        c, [this](ui::BuildContext& cc) { return DeskMarketFreshness{shown(cc).asOf}.build(cc); });
    return DeskToolLayout{
        .title = "Live NEPSE by Sector",
        .icon = DeskToolIcon{.icon = kIcon}.build(),
        .actions = {DeskButton{.label = "All stocks", .onPressed = [] { LiveNepseRoute{}.push(); }}
                        .build(),
                    deskRefreshButton([this, token] {
                      if (token.alive()) refresh();
                    })},
        .headerTrailing = asOf,
        .filters = {side(c)},
        .body = body(c),
        .detail = detail}
        .build();
  };
  return deskWidthPage(ctx, wide_, 1430, token, frame, "desk-live-sector");
}

}  // namespace veltaro
