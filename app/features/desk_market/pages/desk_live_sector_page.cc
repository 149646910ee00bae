/*
 * Builds the desk page that shows one scope, NEPSE or a single sector, as a summary strip with
 * four boards of leading stocks. `shown` gathers the stock list, the index lists, the market
 * summary and the sector rankings into one value, and the strip, each board, the time in the
 * header and the inspector call it from regions of their own. The side pane writes the chosen
 * scope to indexId_, where no id stands for NEPSE, and the regions watching it follow. Pushes are
 * put into the widgets already on screen where possible, and a region builds anew only when its
 * update function refuses. `build` sets the body's width before it builds the body, since the
 * width decides between a grid of boards and a single board with tabs.
 */
#include "app/features/desk_market/pages/desk_live_sector_page.h"

#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>

#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_cells.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_stat_strip.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_market/widgets/desk_shown_table.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/market_views/widgets/live_parts.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

constexpr const char* kIcon = "activity";
// `shown` fills the boards by position in this array, while boardPanel reads them by the enum's
// value. The order here therefore has to match the enum's values. It is also the order in the grid
// and in the tabs.
constexpr std::array<DeskLiveBoard, 4> kBoards{DeskLiveBoard::gainers, DeskLiveBoard::losers,
                                               DeskLiveBoard::turnover, DeskLiveBoard::volume};

// Returns a reference to a static empty list when the state has no data or a null list, so callers
// can loop without a check. The reference otherwise points into the state's own data.
const std::vector<MarketIndexModel>& indexList(const AppState<IndexListPtr>& state) {
  static const std::vector<MarketIndexModel> none;
  const auto* data = state.data();
  return data != nullptr && *data ? **data : none;
}

// The name shown for a scope: the strip, the side pane and the key of a board's table take it from
// here.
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

// Short labels for the tabs of the single board layout, where four of them share the panel's
// header with the title.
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

// Gainers and losers can be empty on a day with trades, so they get a count. The other two boards
// share the text of the default case.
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
  // The colours are copied here so the cell function can capture them by value.
  const Color gain = p.gain, loss = p.loss, neutral = p.neutral;
  // A symbol that is missing from the map gets rank 0. The map is shared by the copies of this
  // function, so it lives as long as the columns do.
  auto rankOf = [ranks](const DeskMover& m) {
    const auto it = ranks->find(m.symbol);
    return it == ranks->end() ? 0 : it->second;
  };
  // The "#" column sorts by the negated rank: ranks 1, 2 and 3 become -1, -2 and -3, so a
  // descending sort puts rank 1 on top.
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
  // This column comes and goes with the width and the board, which is why the positions after it
  // are taken from the vector's size and not written as numbers.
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
  // The size before the push is the index of the column about to be added. Without "Ch" that makes
  // "Ch %" column 3, and with it column 4.
  initialColumn = static_cast<int>(cols.size());
  cols.push_back({.label = "Ch %",
                  .width = 74,
                  .numeric = true,
                  .sortKey = [](const DeskMover& m) { return num(m.changePercent); },
                  .cell =
                      [](const DeskMover& m) {
                        return DeskChangePill{.value = m.changePercent, .showArrow = false};
                      }});
  // These two boards are led by their own figure, so the starting sort moves from "Ch %" to the
  // column added here. For turnover without "Ch" it goes from 3 to 4.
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

}  // namespace

// The three functions are called without a check in `shown` and `side`, so each has to be
// callable. They supply the list of scopes, the ranking sector of a scope and its turnover.
DeskLiveSectorPage::DeskLiveSectorPage(SelectorIndices selectorIndices,
                                       RankingSectorFor rankingSectorFor,
                                       SummaryTurnover summaryTurnover)
    : selectorIndices_(std::move(selectorIndices)),
      rankingSectorFor_(std::move(rankingSectorFor)),
      summaryTurnover_(std::move(summaryTurnover)) {}

DeskLiveSectorPage::~DeskLiveSectorPage() = default;

// The stocks, the index lists and the sector rankings are separate sources, so each is asked
// again. The boards can keep showing the rows held in ranked_ meanwhile. Nothing happens before
// the first `build` has set container_.
void DeskLiveSectorPage::refresh() {
  if (container_ == nullptr) return;
  container_->notifier(stockProvider).refresh();
  refreshIndexLists(*container_);
  container_->invalidate(liveNepseSectorRankingsProvider);
}

// Gathers all that the page shows for the chosen scope and subscribes the calling region to it. It
// also stores the rankings it receives in ranked_, so a later call can fall back on them.
DeskLiveSectorPage::Shown DeskLiveSectorPage::shown(ui::BuildContext& c) {
  Shown s;
  const auto& stockState = c.watch(stockProvider);
  // Static, so the reference taken below has something to point at while there is no stock list.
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
  // With no id the scope is NEPSE, or the first choice when the index list has no NEPSE entry.
  // With an id that is not among the choices the scope stays empty, and the strip then shows its
  // skeleton.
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
  // The scope's own time comes first and is asked for without the market summary. Only when it has
  // none do the NEPSE entry and the summary supply one.
  s.asOf = marketAsOf(s.scope, std::nullopt);
  if (!s.asOf) s.asOf = marketAsOf(nepse, summary);
  // Stays empty for NEPSE, for an unknown id and when the scope has no ranking sector. The boards
  // are then worked out from the stock list instead of the rankings.
  std::optional<TopTradersSector> sector;
  if (id && s.scope) sector = rankingSectorFor_(*s.scope);
  s.scoped = deskScopedStocks(stocks, id);
  std::vector<RankingEntry> turnoverEntries;
  for (std::size_t b = 0; b < kBoards.size(); ++b) {
    Board& board = s.boards[b];
    // A board left with neither rows nor an error is still loading, and boardPanel draws it that
    // way. Here that is the case until the stock list arrives.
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
    // The order of these tests decides what is seen: fresh rows first, then the last rows kept for
    // the same board and sector, and an error only when neither exists. A reload or a failed read
    // therefore does not empty a board that had rows.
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
  // Has to come after the loop, which collects the turnover entries. They are empty for NEPSE and
  // whenever the turnover ranking has no fresh data.
  if (s.scope) s.turnover = summaryTurnover_(*s.scope, stocks, id, turnoverEntries);
  const auto& picked = c.watch(selected_);
  // A pick counts when its symbol is in at least one board. `first` is the top row of the first
  // board that has rows, so gainers come before losers.
  std::optional<std::string> first;
  for (const auto& b : s.boards) {
    if (!b.rows) continue;
    for (const auto& m : *b.rows) {
      if (picked && m.symbol == *picked) s.selected = picked;
      if (!first) first = m.symbol;
    }
  }
  // Only a wide page selects a stock by itself, for its inspector. Without a valid pick on a
  // narrow page nothing is marked. wide_ matters only when no pick was found, so it is watched
  // only then.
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

// The side pane's list (no rows while loading).
struct SectorPaneView {
  std::vector<SectorPaneRow> rows;
  bool operator==(const SectorPaneView&) const = default;
};

// The word used for NEPSE can't equal an id, since ids are written as digits.
std::string sectorPaneKey(const SectorPaneRow& r) {
  return r.id ? std::to_string(*r.id) : std::string("nepse");
}

// The side pane's rows shown, by their scopes, in the order shown.
struct SectorPaneShown {
  std::vector<std::string> keys;
  std::vector<Gtk::Widget*> rows;  // the list's children
};

// Searches depth first, starting with the widget itself, and returns the first hover surface met,
// or null when there is none.
DeskHover* paneHoverIn(Gtk::Widget& w) {
  if (auto* hover = dynamic_cast<DeskHover*>(&w)) return hover;
  if (auto* box = dynamic_cast<Gtk::Container*>(&w)) {
    for (Gtk::Widget* child : box->get_children()) {
      if (DeskHover* hover = paneHoverIn(*child)) return hover;
    }
  }
  return nullptr;
}

// Shows `v` in the rows shown when it holds the same scopes: each row takes its figures and
// whether it is chosen, and a new order moves the rows themselves, so a row keeps its focus,
// hover and press. The pane's scroll follows the chosen row by as far as it moved, so it stays
// where it was in view. False when other rows are needed.
bool showSectorPane(Gtk::Widget& list, SectorPaneShown& shown, const SectorPaneView& v,
                    const std::function<Gtk::Widget*(const SectorPaneRow&)>& item) {
  auto* column = dynamic_cast<Gtk::Box*>(&list);
  // An empty view is refused so that the skeleton gets built, and another number of rows can't be
  // mapped one to one. The skeleton leaves no keys behind, so the first real list is refused here
  // as well.
  if (column == nullptr || v.rows.empty() || v.rows.size() != shown.keys.size()) return false;
  std::map<std::string, std::size_t> slotOf;
  for (std::size_t i = 0; i < shown.keys.size(); ++i) slotOf.emplace(shown.keys[i], i);
  std::vector<std::size_t> from;  // each new row's slot until now
  std::vector<bool> taken(shown.keys.size(), false);
  // With A, B, C shown and C, A, B wanted, `from` becomes 2, 0, 1. `taken` stops two rows with the
  // same key from claiming one slot. The whole mapping is checked before any row is touched.
  for (const SectorPaneRow& r : v.rows) {
    const auto it = slotOf.find(sectorPaneKey(r));
    if (it == slotOf.end() || taken[it->second]) return false;
    taken[it->second] = true;
    from.push_back(it->second);
  }
  for (std::size_t j = 0; j < v.rows.size(); ++j) {
    Gtk::Widget* row = shown.rows[from[j]];
    Gtk::Widget* fresh = item(v.rows[j]);
    DeskHover* surface = paneHoverIn(*row);
    DeskHover* freshSurface = paneHoverIn(*fresh);
    DeskHoverOptions options;
    // The options are copied out first, because a patch that succeeds frees the fresh row along
    // with its surface.
    if (freshSurface != nullptr) options = freshSurface->options();
    if (surface == nullptr || freshSurface == nullptr ||
        !ui::patchAndFree(*row, fresh, ui::PatchScope::shaped)) {
      // A refused patch leaves the fresh row to this function, so it is thrown away here. Rows
      // patched before it don't matter, as false has the whole list built again.
      ui::discardNow(fresh);
      return false;
    }
    // The surface keeps its own look; its click and choice are the fresh one's.
    surface->update(std::move(options));
  }
  // The slots stay where they are: a row moved from one to another moves by their distance.
  std::optional<int> moved;
  for (std::size_t j = 0; j < v.rows.size(); ++j) {
    // Looks for the chosen row and only when it changes place. If it stays in its slot, `moved`
    // remains empty and the scroll is left alone.
    if (!v.rows[j].selected || from[j] == j) continue;
    const Gtk::Allocation was = shown.rows[from[j]]->get_allocation();
    const Gtk::Allocation now = shown.rows[j]->get_allocation();
    // Nothing has been reordered yet, so both allocations come from the last layout. A row going
    // from a slot at y 30 to one at y 90 gives 60. Heights of 1 or less mean no layout has taken
    // place, and no distance is taken from them.
    if (was.get_height() > 1 && now.get_height() > 1) moved = now.get_y() - was.get_y();
    break;
  }
  if (moved) {
    GtkWidget* pane = gtk_widget_get_ancestor(list.gobj(), GTK_TYPE_SCROLLED_WINDOW);
    std::size_t chosen = 0;
    while (chosen < v.rows.size() && !v.rows[chosen].selected) ++chosen;
    // `moved` is set only for a selected row, so the search above ends inside the list and this
    // index is valid.
    Gtk::Widget* row = shown.rows[from[chosen]];
    int x = 0, y = 0;
    // Gives the row's top within the visible pane, measured before the rows are moved. Without a
    // scrolled window around the list there is nothing to follow.
    if (pane != nullptr && gtk_widget_translate_coordinates(row->gobj(), pane, 0, 0, &x, &y)) {
      GtkAdjustment* adj = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(pane));
      const double page = gtk_adjustment_get_page_size(adj);
      // Only a row in view is followed.
      if (y + row->get_allocated_height() > 0 && y < page) {
        // GTK clamps the value to the adjustment's range, so a move near either end can't scroll
        // past it.
        gtk_adjustment_set_value(adj, gtk_adjustment_get_value(adj) + *moved);
      }
    }
  }
  // The new order is collected aside because `from` still indexes the old one. Placing the rows
  // from the first upwards keeps those already placed where they are, as each later row is taken
  // from behind them.
  std::vector<Gtk::Widget*> rows;
  std::vector<std::string> keys;
  for (std::size_t j = 0; j < v.rows.size(); ++j) {
    rows.push_back(shown.rows[from[j]]);
    keys.push_back(sectorPaneKey(v.rows[j]));
    column->reorder_child(*rows.back(), static_cast<int>(j));
  }
  shown.rows = std::move(rows);
  shown.keys = std::move(keys);
  return true;
}

}  // namespace

// The pane with the scopes and the choice of their order. The order control and the list are
// separate regions, so a push to the figures does not touch the dropdown.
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
  // keep their order, and a new order comes once it has left (or the person picks another). A
  // choice or a new order changes the rows shown, never builds them again.
  auto sortHeld = std::make_shared<std::optional<SectorSortOption>>();
  // Written when the list is built and read when it is updated, so both functions share it. It
  // points at the list's children and is emptied whenever a new list is built.
  auto shownRows = std::make_shared<SectorPaneShown>();
  // Makes one row. The same function serves a first build and the fresh copy that an existing row
  // is patched from, so the two can't drift apart.
  auto item = [this, token](const SectorPaneRow& r) {
    return deskSectorPaneItem(
        r.label, r.selected,
        [this, token, next = r.id] {
          if (!token.alive()) return;
          // The pick is dropped before the scope changes, so a stock chosen in one sector is not
          // carried into the next. A wide page then falls back to the new scope's first row.
          selected_.set(std::nullopt);
          indexId_.set(next);
        },
        r.perChange);
  };
  Gtk::Widget* list = ui::viewRegion(
      ctx,
      [this, sortHeld](ui::BuildContext& c) {
        const auto& indices = indexList(c.watch(marketIndicesProvider));
        const auto& sectors = indexList(c.watch(sectorsProvider));
        const SectorSortOption sort = c.watch(sort_);
        const std::optional<std::int64_t> id = c.watch(indexId_);
        // The value is not used. Watching it makes the region run again when the held order is
        // released.
        c.watch(sectorHold_.released());
        // A newly chosen order has to show at once, even with the pointer on the list, so the hold
        // is dropped before `order` is asked below. The first run also gets here, because an empty
        // optional differs from any sort.
        if (*sortHeld != sort) sectorHold_.letGo();
        *sortHeld = sort;
        std::vector<SectorPaneRow> rows;
        std::vector<std::string> keys;
        for (const auto& i : selectorIndices_(indices, sectors, sort)) {
          const bool nepse = isNepseIndex(i);
          // The NEPSE entry has an id of its own, but it is turned into none, which is how
          // indexId_ stands for NEPSE. It is marked as selected when no id is chosen.
          rows.push_back({.id = nepse ? std::nullopt : std::optional<std::int64_t>(i.id),
                          .label = displayName(i),
                          .selected = nepse ? !id : (id && *id == i.id),
                          .perChange = i.perChange});
          keys.push_back(sectorPaneKey(rows.back()));
        }
        SectorPaneView v;
        // `order` returns positions in `keys`, and `rows` was filled in step with them, so the
        // same positions pick the rows.
        for (std::size_t at : sectorHold_.order(keys)) v.rows.push_back(rows[at]);
        return v;
      },
      [this, item, shownRows](const SectorPaneView& v) -> Gtk::Widget* {
        *shownRows = SectorPaneShown{};
        ui::Children items;
        if (v.rows.empty()) {
          // Eight bars stand in while there are no rows. They are not recorded in shownRows, so
          // the next view with rows leads to a new build and not to a patch of the bars.
          for (int i = 0; i < 8; ++i) {
            if (i > 0) items.push_back(ui::gap(8));
            items.push_back(DeskSkeleton{.height = 26, .radius = 7}.build());
          }
        }
        for (const auto& r : v.rows) {
          Gtk::Widget* row = item(r);
          // Key and widget are recorded together, since showSectorPane finds a widget by the
          // position of its key.
          shownRows->keys.push_back(sectorPaneKey(r));
          shownRows->rows.push_back(row);
          items.push_back(row);
        }
        return ui::column(items);
      },
      [item, shownRows](Gtk::Widget& shown, const SectorPaneView& v) {
        return showSectorPane(shown, *shownRows, v, item);
      });
  return DeskPaneSection{
      .title = "Sectors", .child = sectorHold_.follow(list), .trailing = dropdown}
      .build();
}

// One board in its panel. The function inside runs again when what `shown` watches changes, but it
// returns the panel already on screen when that can take the new rows. `tabs` makes the switcher
// for the panel's header and is null in the grid, where all boards are visible.
Gtk::Widget* DeskLiveSectorPage::boardPanel(ui::BuildContext& ctx, DeskLiveBoard board,
                                            double width, std::function<Gtk::Widget*()> tabs) {
  // Made outside the consumer, so it remembers the table on screen from one run to the next.
  auto shownTable = std::make_shared<DeskShownTable>();
  auto token = lifetime_.token();
  return ui::consumer(
      ctx, [this, token, board, width, tabs, shownTable](ui::BuildContext& c) -> Gtk::Widget* {
        const Shown s = shown(c);
        const Board& data = s.boards[static_cast<std::size_t>(board)];
        Gtk::Widget* child = nullptr;
        DeskMarketTableView* view = nullptr;
        std::string key;
        // An error is shown only when there are no rows to show. Without rows and without an error
        // the board is loading.
        if (!data.rows && data.error) {
          child = ui::center(DeskError{.onRetry =
                                           [this, token] {
                                             if (token.alive()) refresh();
                                           },
                                       .compact = true}
                                 .build());
        } else if (!data.rows) {
          // The rows standing in for a table while it loads ask for no more height than the
          // table does (it scrolls in its place): a page taller than the window for a moment
          // would stretch the side pane and drop its scroll.
          auto* clip = Gtk::make_managed<Gtk::ScrolledWindow>();
          // GTK's external policy shows no scrollbar and does not force the window to be as tall
          // as its content, so the rows can be clipped.
          clip->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
          clip->set_propagate_natural_height(true);
          clip->add(*DeskSkeleton::rows(8, 34));
          clip->show_all();
          child = clip;
        } else {
          // One slot per board, held by the page, so the memory outlives the panel when the layout
          // changes between grid and tabs. It is replaced when the key names another scope, so a
          // table does not start from what was remembered for a different list.
          auto& [identity, memory] = memories_[static_cast<std::size_t>(board)];
          key = deskBoardKey(board) + ":" + s.scopeName;
          if (!memory || identity != key) {
            identity = key;
            memory = std::make_shared<DeskMarketTableMemory>();
          }
          // Ranks are places in the rows as delivered, counted from 1, and are fixed before the
          // table sorts. A row that is third by turnover keeps the 3 when the table is sorted by
          // price. If a symbol comes twice, the first place stands.
          auto ranks = std::make_shared<std::map<std::string, int>>();
          for (std::size_t i = 0; i < data.rows->size(); ++i) {
            ranks->emplace((*data.rows)[i].symbol, static_cast<int>(i) + 1);
          }
          int initial = 0;
          // Sets `initial`, which the table's sort needs below, so it has to run first.
          auto cols = boardColumns(board, width, ranks, initial);
          const std::string empty = boardEmpty(board);
          // Losers start ascending, which puts the largest fall first: -8 comes before -2. The
          // other boards start descending.
          DeskMarketTable<DeskMover> table{
              .columns = std::move(cols),
              .rows = *data.rows,
              .selected = s.selected,
              .sort = DeskSort{.column = initial, .ascending = board == DeskLiveBoard::losers},
              .rowHeight = 34,
              .empty =
                  [empty] {
                    return DeskEmpty{.icon = "list", .title = empty, .compact = true}.build();
                  },
              .hPadding = 12,
              .memory = memory};
          deskWireStockRows<DeskMover>(table, c, lifetime_.token(), selected_, c.watch(wide_),
                                       [](const DeskMover& m) { return m.symbol; });
          // New rows of the same board and scope reach the table shown, and its count in place.
          const std::string count = std::to_string(data.rows->size());
          // Tried only once the table is fully described and its rows are wired, so the kept one
          // receives the same handlers a new one would. If it can't be kept, a new table and panel
          // are built below.
          if (Gtk::Widget* kept = shownTable->keep(c, key, count, table)) return kept;
          view = table.build();
          child = ui::named(view, "live-sector-board-" + deskBoardKey(board));
        }
        child->set_vexpand(true);
        ui::Children actions;
        // The switcher is made afresh for each panel, because a GTK widget can have only one
        // parent.
        if (tabs) actions.push_back(tabs());
        Gtk::Widget* panel =
            DeskPanel{
                .title = boardTitle(board),
                .titleTrailing =
                    data.rows
                        ? DeskCount{.count = static_cast<long long>(data.rows->size())}.build()
                        : nullptr,
                .actions = std::move(actions),
                .child = child,
                .padding = Insets::all(0),
                .expand = true}
                .build();
        // Records the panel with its key and count for the next run to compare with. While loading
        // or after an error, the view is null and the key is empty.
        return shownTable->show(panel, view, key,
                                data.rows ? std::to_string(data.rows->size()) : std::string());
      });
}

namespace {

// What the summary strip shows of the scope; a push changes its figures in place.
struct SectorStripView {
  // False until a scope is found; the strip is then a skeleton and the fields below keep their
  // defaults.
  bool known = false;
  bool withTrades = false;
  std::string name;
  double value = 0, change = 0, perChange = 0;
  double turnover = 0, volume = 0, trades = 0;
  int total = 0, advanced = 0, unchanged = 0, declined = 0;
  bool operator==(const SectorStripView&) const = default;
};

}  // namespace

// The strip has three steps: collect the figures, build the widgets while keeping pointers to
// those that change, and later write new figures through these pointers. `withTrades` adds a third
// stat and is decided by the caller from the width.
Gtk::Widget* DeskLiveSectorPage::summaryStrip(ui::BuildContext& ctx, bool withTrades) {
  // The figures the strip shows, found when it is built; a push sets their texts.
  struct Parts {
    SectorStripView view;
    Gtk::Widget* value = nullptr;
    Gtk::Widget* change = nullptr;
    Gtk::Widget* pill = nullptr;
    std::vector<DeskFitText*> stats;  // turnover, volume and trades when shown
    Gtk::Widget* total = nullptr;
    Gtk::Widget* bar = nullptr;
    std::vector<Gtk::Widget*> counts;  // up, flat, down
  };
  auto parts = std::make_shared<Parts>();
  // Used by both build and update, so a figure reads the same however it got there. Zero or less
  // is shown as "-". The result has two texts, or three with trades, in the order of the labels
  // further down.
  auto statValues = [](const SectorStripView& v) {
    std::vector<std::string> out{v.turnover > 0 ? DeskFormat::rupees(v.turnover) : "-",
                                 v.volume > 0 ? DeskFormat::compact(v.volume) : "-"};
    if (v.withTrades) out.push_back(v.trades > 0 ? DeskFormat::whole(v.trades) : "-");
    return out;
  };
  auto valueStyle = [] { return DeskText::numberLarge(DeskPalette::of()).size(26); };
  auto changeStyle = [](double change) {
    const DeskPalette& p = DeskPalette::of();
    return DeskText::number(p).color(p.change(change));
  };
  return ui::viewRegion(
      ctx,
      [this, withTrades](ui::BuildContext& c) {
        const Shown s = shown(c);
        SectorStripView v{.withTrades = withTrades};
        // withTrades is already set here, while `known` stays false.
        if (!s.scope) return v;
        const MarketIndexModel& i = *s.scope;
        const DeskSectorSummary sum = deskSectorSummary(&i, s.scoped);
        v.known = true;
        v.name = s.scopeName;
        v.value = i.currentValue;
        v.change = i.change;
        v.perChange = i.perChange;
        // The turnover comes from `shown`, which has the ranking entries to work with, while
        // volume, trades and the breadth are summed from the scope's stocks.
        v.turnover = s.turnover;
        v.volume = sum.volume;
        v.trades = sum.trades;
        v.total = static_cast<int>(s.scoped.size());
        v.advanced = sum.advanced;
        v.unchanged = sum.unchanged;
        v.declined = sum.declined;
        return v;
      },
      [parts, statValues, valueStyle](const SectorStripView& v) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        *parts = Parts{.view = v};
        // The line above has just replaced the old parts, so no pointer to a removed widget is
        // left. While the skeleton stands they are all null, and the update function refuses until
        // a real strip has been built.
        if (!v.known) return DeskSkeleton{.height = 84, .radius = 12}.build();
        parts->value = ui::text(DeskFormat::price(v.value), valueStyle(), {.maxLines = 1});
        parts->change = DeskChangeText{.value = v.change}.build();
        parts->pill = DeskChangePill{.value = v.perChange}.build();
        Gtk::Widget* head =
            ui::column({ui::text(v.name, DeskText::title(p), {.maxLines = 1}), ui::gap(4),
                        ui::row({ui::expanded(Gtk::make_managed<DeskScaleDown>(parts->value)),
                                 ui::gap(8), parts->change, ui::gap(8), parts->pill})});
        parts->total =
            ui::text(std::to_string(v.total) + " stocks", DeskText::overline(p), {.maxLines = 1});
        parts->bar =
            DeskBreadthBar{.up = v.advanced, .flat = v.unchanged, .down = v.declined}.build();
        Gtk::Widget* counts =
            DeskBreadthCounts{.up = v.advanced, .flat = v.unchanged, .down = v.declined}.build();
        // Gathers the widgets that carry text in the order they are found. The update function
        // relies on there being three of them, for up, flat and down, and refuses any other
        // number.
        for (Gtk::Widget* w : live::all<Gtk::Widget>(counts)) {
          if (ui::shownText(w->gobj()) != nullptr) parts->counts.push_back(w);
        }
        Gtk::Widget* breadth =
            ui::column({parts->total, ui::gap(6), parts->bar, ui::gap(6), counts});
        // The Part's shares while every part is whole in its share; narrower, the parts that no
        // longer hold whole on the line (the breadth first, then the stats) go to further lines.
        auto* strip = Gtk::make_managed<DeskStatStrip>(p.border, DeskStatStrip::Flow::inOrder, 16);
        auto put = [&](Gtk::Widget* w, int share, bool divided) {
          w->set_valign(Gtk::ALIGN_CENTER);
          strip->append(*w, share, divided);
        };
        const auto values = statValues(v);
        const char* const labels[] = {"Turnover", "Vol", "Trades"};
        // The shares are 5 for the heading, 3 for each stat and 4 for the breadth: 18 in all with
        // trades and 15 without. Dividers are asked for only on the first stat and the breadth.
        put(head, 5, false);
        for (std::size_t k = 0; k < values.size(); ++k) {
          Gtk::Widget* stat = DeskStat{.label = labels[k], .value = values[k]}.build();
          // A stat in which no fitting text is found is not recorded. The count then differs from
          // the number of values, and the update function asks for a new build instead of writing
          // to the wrong stat.
          if (auto fit = live::all<DeskFitText>(stat); !fit.empty()) parts->stats.push_back(fit[0]);
          put(stat, 3, k == 0);
        }
        put(breadth, 4, true);
        strip->show_all();
        return ui::named(DeskPanel{.child = strip, .padding = Insets::symmetric(16, 14)}.build(),
                         "live-sector-summary");
      },
      [parts, statValues, valueStyle, changeStyle](Gtk::Widget&, const SectorStripView& v) {
        Parts& shown = *parts;
        const auto values = statValues(v);
        // Another scope, or the trades column shown or not, lays the strip out anew.
        if (!v.known || !shown.view.known || v.name != shown.view.name ||
            v.withTrades != shown.view.withTrades || shown.stats.size() != values.size() ||
            shown.counts.size() != 3 || shown.value == nullptr || shown.change == nullptr ||
            shown.pill == nullptr || shown.total == nullptr || shown.bar == nullptr) {
          return false;
        }
        // These calls can each refuse, and the first refusal ends the chain. Figures already
        // changed by then do no harm, because false has the strip built anew from the same view.
        if (!DeskChangePill{.value = v.perChange}.update(*shown.pill) ||
            !DeskBreadthBar{.up = v.advanced, .flat = v.unchanged, .down = v.declined}.showIn(
                *shown.bar) ||
            !deskShowFigure(*shown.value, DeskFormat::price(v.value), valueStyle()) ||
            !deskShowFigure(*shown.change, DeskFormat::signedValue(v.change),
                            changeStyle(v.change))) {
          return false;
        }
        for (std::size_t k = 0; k < values.size(); ++k) shown.stats[k]->setText(values[k]);
        live::setText(shown.total, std::to_string(v.total) + " stocks");
        const int n[] = {v.advanced, v.unchanged, v.declined};
        const char* const words[] = {" up", " flat", " down"};
        // The counts and words run in the order the labels were collected: 12, 3 and 7 give "12
        // up", "3 flat" and "7 down".
        for (std::size_t k = 0; k < 3; ++k) {
          live::setText(shown.counts[k], std::to_string(n[k]) + words[k]);
        }
        // Kept for the next push, whose name and trades column are compared with these.
        shown.view = v;
        return true;
      });
}

// Stacks the strip on top of the boards and reports its own width back through bodyWidth_, which
// the function inside watches.
Gtk::Widget* DeskLiveSectorPage::body(ui::BuildContext& ctx) {
  auto token = lifetime_.token();
  // Laid out by the width and the board tab alone: the strip and each board take pushes in
  // regions of their own.
  Gtk::Widget* content = ui::consumer(ctx, [this, token](ui::BuildContext& c) -> Gtk::Widget* {
    const int measured = c.watch(bodyWidth_);
    // Stands in until a width is known. At 900 the strip includes trades, and if the grid is used
    // each cell is (900 - 12) / 2 = 444 wide, with 12 being the gap between the columns.
    const double width = measured > 0 ? measured : 900;
    Gtk::Widget* strip = summaryStrip(c, width >= 720);
    Gtk::Widget* boards = nullptr;
    if (deskLiveSectorGrid(width)) {
      const double cell = (width - 12) / 2;
      auto* grid = Gtk::make_managed<Gtk::Grid>();
      grid->set_column_homogeneous(true);
      grid->set_row_homogeneous(true);
      grid->set_column_spacing(12);
      grid->set_row_spacing(12);
      for (std::size_t b = 0; b < kBoards.size(); ++b) {
        Gtk::Widget* panel = boardPanel(c, kBoards[b], cell, nullptr);
        panel->set_hexpand(true);
        panel->set_vexpand(true);
        // Fills the grid row by row: boards 0 and 1 go on top, 2 and 3 below them.
        grid->attach(*panel, static_cast<int>(b % 2), static_cast<int>(b / 2));
      }
      grid->show_all();
      boards = grid;
    } else {
      // Watched only in this layout, so a tab chosen here builds the body again, while the grid
      // does not depend on it.
      const DeskLiveBoard current = c.watch(board_);
      boards = boardPanel(c, current, width, [this, token, current] {
        Gtk::Widget* tabs = DeskSegmented<DeskLiveBoard>{.values = {kBoards.begin(), kBoards.end()},
                                                         .selected = current,
                                                         .labelOf = boardTab,
                                                         .onChanged =
                                                             [this, token](const DeskLiveBoard& b) {
                                                               if (token.alive()) board_.set(b);
                                                             },
                                                         .dense = true}
                                .build();
        return ui::named(tabs, "live-sector-tabs");
      });
    }
    boards->set_vexpand(true);
    return ui::column({strip, ui::gap(12), ui::expanded(boards)});
  });
  // The measured width can arrive after the page is gone, so the token is checked before it is
  // stored.
  return deskMeasured(content, [this, token](int px) {
    if (token.alive()) bodyWidth_.set(px);
  });
}

// Stores the container for `refresh`, then gives deskWidthPage a frame that it calls with whether
// the page is wide. The inspector is added only to a wide frame.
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
    Gtk::Widget* asOf = DeskMarketFreshness{.asOfOf = [this](ui::BuildContext& cc) {
                          return shown(cc).asOf;
                        }}.build(c);
    // The layout is first filled without its body. The side pane and the inspector have to be in
    // it before the room left for the body can be worked out, and that room has to be stored
    // before `body` reads it.
    DeskToolLayout layout{
        .title = "Live NEPSE by Sector",
        .icon = DeskToolIcon{.icon = kIcon}.build(),
        .actions = {DeskButton{.label = "All stocks", .onPressed = [] { LiveNepseRoute{}.push(); }}
                        .build(),
                    deskRefreshButton([this, token] {
                      if (token.alive()) refresh();
                    })},
        .headerTrailing = asOf,
        .filters = {side(c)},
        .detail = detail};
    // The boards' first build already has the room the split gives them: laid out for a guess,
    // they would show one layout and take another once measured.
    if (const int room = deskToolBodyWidth(c, layout); room > 0) bodyWidth_.set(room);
    // The slot for stale lists stands around the body and follows marketListsHealth; its retry
    // reads all the page's sources again.
    layout.body = deskStaleBody(
        c, token, [this] { refresh(); }, body(c), marketListsHealth);
    return layout.build();
  };
  return deskWidthPage(ctx, wide_, 1430, token, frame, "desk-live-sector");
}

}  // namespace veltaro
