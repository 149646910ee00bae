/*
 * Shows one ranking at a time as a table, with panes to choose it and an inspector when wide. The
 * ranking type is the page's own state in type_, while range and sector live in shared providers;
 * side() and the range control write these values, and the consumers that watch them draw again.
 * body() turns the ranking's state into an error, a skeleton or a table whose columns come from
 * columnsFor. build() has to run before refresh() has any effect, since it stores the container.
 */
#include "app/features/desk_market/pages/desk_top_traders_page.h"

#include <map>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market_views/widgets/desk_market_cells.h"
#include "app/features/stock/notifiers/market_rankings.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

constexpr double kInspectorWidth = 1180;
// Gives both the order of the list pane and the set that refresh() goes through; a type missing
// here would be neither offered nor read again.
const RankingType kTypes[] = {RankingType::gainers, RankingType::losers, RankingType::turnover,
                              RankingType::volume, RankingType::transactions};
// The order here is the order of the segments in the range control.
const TopTradersRange kRanges[] = {TopTradersRange::d1, TopTradersRange::w1, TopTradersRange::m1,
                                   TopTradersRange::m3, TopTradersRange::m6, TopTradersRange::y1};

const char* iconOf(RankingType type) {
  switch (type) {
    case RankingType::gainers:
      return "trending-up";
    case RankingType::losers:
      return "trending-down";
    case RankingType::turnover:
      return "banknote";
    case RankingType::volume:
      return "chart-column";
    case RankingType::transactions:
      return "activity";
  }
  return "activity";
}

using E = RankingEntry;

// Builds the columns that fit the width and reports two results through references: showNames,
// which sets the row height, and ownColumn, the index of the column the table is first sorted by.
// With the Ch column shown, the order is #, Stock, LTP, Ch, Ch %, Vol, so a volume ranking reports
// 5; without Ch it reports 4.
std::vector<DeskColumn<E>> columnsFor(RankingType type, double width,
                                      std::shared_ptr<std::map<std::string, int>> ranks,
                                      bool& showNames, int& ownColumn) {
  const DeskPalette& p = DeskPalette::of();
  const DeskTopTradersColumns fit = deskTopTradersColumns(type, width);
  showNames = fit.showNames;
  const bool names = fit.showNames;
  const double s = fit.scale;
  // Copied so that the cell lambdas, which outlive this call, hold the colours themselves.
  const Color gain = p.gain, loss = p.loss, neutral = p.neutral;
  // Captures the shared pointer and not the map's contents, because the caller still works on the
  // ranks after the columns are built. A symbol without an entry gets 0.
  auto rankOf = [ranks](const E& e) {
    const auto it = ranks->find(e.symbol);
    return it == ranks->end() ? 0 : it->second;
  };
  // Takes a plain function pointer, so the lambdas passed to it cannot capture anything. The key
  // it makes always holds a value.
  auto key = [](double (*f)(const E&)) {
    return [f](const E& e) -> std::optional<DeskSortKey> { return DeskSortKey{f(e)}; };
  };
  std::vector<DeskColumn<E>> cols{
      {.label = "#",
       .width = 34,
       .sortKey = [rankOf](const E& e) -> std::optional<DeskSortKey> {
         // Rank 1 becomes -1 and rank 5 becomes -5, so sorting from high to low lists the ranks
         // from 1 downwards.
         return DeskSortKey{-static_cast<double>(rankOf(e))};
       },
       .cell = [rankOf](const E& e) { return DeskRank{.rank = rankOf(e)}; }},
      {.label = "Stock",
       .sortKey = [](const E& e) -> std::optional<DeskSortKey> { return DeskSortKey{e.symbol}; },
       .cell =
           [names](const E& e) {
             // The company name appears in one place only: under the symbol when there is room for
             // names, otherwise in the tooltip.
             return DeskSymbolCell{.symbol = e.symbol,
                                   .subtitle = names ? std::optional(e.companyName) : std::nullopt,
                                   .tooltip = names ? std::nullopt : std::optional(e.companyName)};
           }},
      {.label = "LTP",
       .width = 84 * s,
       .numeric = true,
       .sortKey = key([](const E& e) { return e.ltp; }),
       .cell = [](const E& e) {
         return DeskNum{.text = DeskFormat::price(e.ltp), .emphasized = true};
       }}};
  // Whether this column is present moves the index of those after it, which is why ownColumn is
  // worked out from cols.size() and not fixed.
  if (fit.ch) {
    cols.push_back({.label = "Ch",
                    .width = 72 * s,
                    .numeric = true,
                    .sortKey = key([](const E& e) { return e.change; }),
                    .cell = [gain, loss, neutral](const E& e) {
                      // Exactly zero is neither a gain nor a loss and takes the neutral colour.
                      const Color c = e.change > 0 ? gain : e.change < 0 ? loss : neutral;
                      return DeskNum{.text = DeskFormat::signedValue(e.change), .color = c};
                    }});
  }
  cols.push_back({.label = "Ch %",
                  .width = 78 * s,
                  .numeric = true,
                  .sortKey = key([](const E& e) { return e.percentChange; }),
                  .cell = [](const E& e) {
                    return DeskChangePill{.value = e.percentChange, .showArrow = false};
                  }});
  // Ch % is the starting answer: 4 when Ch is present, 3 when it is not. It stays the answer for
  // gainers and losers, and for a ranking whose own column does not fit.
  ownColumn = static_cast<int>(cols.size()) - 1;
  if (fit.volume) {
    // Read before push_back, when the size equals the index the new column is about to get. The
    // turnover and trades columns below depend on the same order.
    if (type == RankingType::volume) ownColumn = static_cast<int>(cols.size());
    cols.push_back({.label = "Vol",
                    .width = 80 * s,
                    .numeric = true,
                    .sortKey = key([](const E& e) { return static_cast<double>(e.volume); }),
                    .cell = [](const E& e) {
                      return DeskNum{.text = DeskFormat::compact(static_cast<double>(e.volume))};
                    }});
  }
  if (fit.turnover) {
    if (type == RankingType::turnover) ownColumn = static_cast<int>(cols.size());
    cols.push_back(
        {.label = "Turnover",
         .width = 86 * s,
         .numeric = true,
         .sortKey = key([](const E& e) { return e.turnover; }),
         .cell = [](const E& e) { return DeskNum{.text = DeskFormat::compact(e.turnover)}; }});
  }
  if (fit.trades) {
    if (type == RankingType::transactions) ownColumn = static_cast<int>(cols.size());
    cols.push_back({.label = "Trades",
                    .width = 72 * s,
                    .numeric = true,
                    .sortKey = key([](const E& e) { return static_cast<double>(e.transactions); }),
                    .cell = [](const E& e) {
                      return DeskNum{.text =
                                         DeskFormat::whole(static_cast<double>(e.transactions))};
                    }});
  }
  return cols;
}

// Null means that no ranking has been read yet, which callers keep apart from a ranking that was
// read and is empty.
const std::vector<E>* rowsOf(const RankingState& state) {
  return state.data();
}

}  // namespace

// The tab only sets the first ranking; afterwards type_ changes through the list pane.
DeskTopTradersPage::DeskTopTradersPage(int tab)
    : type_(deskRankingOf(tab)), memory_(std::make_shared<DeskMarketTableMemory>()) {}

DeskTopTradersPage::~DeskTopTradersPage() = default;

void DeskTopTradersPage::refresh() {
  if (container_ == nullptr) return;
  container_->notifier(stockProvider).refresh();
  // Each ranking read so far is read again; what it shows stays through a failed read.
  for (RankingType t : kTypes) {
    // A ranking that was never opened is skipped, so that a refresh does not start loading it.
    if (container_->exists(topRankingsProvider(t)))
      container_->notifier(topRankingsProvider(t)).refresh();
  }
}

Gtk::Widget* DeskTopTradersPage::side(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const RankingType type = c.watch(type_);
    const TopTradersSector sector = c.watch(topTradersSectorProvider);
    auto token = lifetime_.token();
    std::vector<DeskOption<RankingType>> lists;
    for (RankingType t : kTypes)
      lists.push_back({.value = t, .label = deskRankingLabel(t), .icon = iconOf(t)});
    std::vector<DeskOption<TopTradersSector>> sectors;
    for (TopTradersSector s : kTopTradersSectors) {
      sectors.push_back({.value = s,
                         .label = s == TopTradersSector::all ? std::string("All sectors")
                                                             : deskSectorName(label(s))});
    }
    // The sector handler captures the container and nothing of the page, so unlike the list
    // handler, which sets type_, it needs no lifetime token.
    ProviderContainer* container = &c.container();
    return ui::column(
        {DeskPaneSection{
             .title = "List",
             .child = DeskOptionList<RankingType>{.options = lists,
                                                  .selected = type,
                                                  .onSelect =
                                                      [this, token](const RankingType& t) {
                                                        if (token.alive()) type_.set(t);
                                                      }}
                          .build()}
             .build(),
         DeskPaneSection{.title = "Sector",
                         .child =
                             DeskOptionList<TopTradersSector>{
                                 .options = sectors,
                                 .selected = sector,
                                 .onSelect =
                                     [container](const TopTradersSector& s) {
                                       container->notifier(topTradersSectorProvider).set(s);
                                     },
                                 .dense = true}
                                 .build()}
             .build()});
  });
}

Gtk::Widget* DeskTopTradersPage::body(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const RankingType type = c.watch(type_);
    const TopTradersRange range = c.watch(topTradersRangeProvider);
    const TopTradersSector sector = c.watch(topTradersSectorProvider);
    const RankingState& state = c.watch(topRankingsProvider(type));
    const bool wide = c.watch(wide_);
    const auto& picked = c.watch(selected_);
    const int width = c.watch(tableWidth_);
    const std::vector<E>* list = rowsOf(state);
    Gtk::Widget* area = nullptr;
    // An error takes over the area only when there is nothing to show; with an earlier list still
    // held, the table stays.
    if (state.isError() && list == nullptr) {
      ProviderContainer* container = &c.container();
      area = DeskTableFrame{.child = ui::center(DeskError{
                                .onRetry =
                                    [container, type] {
                                      // Retries just the ranking that failed, whose type was
                                      // captured by value, whereas the page's refresh() also
                                      // renews the stock list.
                                      container->notifier(topRankingsProvider(type)).refresh();
                                    }}.build())}
                 .build();
    } else if (list == nullptr) {
      area = DeskTableLoading{.rows = 12}.build();
    } else {
      // A new list, range or sector starts a fresh table.
      const std::string key =
          std::to_string(static_cast<int>(type)) + ":" + apiValue(range) + ":" + label(sector);
      // The key joins type, range and sector, so changing one of them drops the old memory. A new
      // width or selection leaves the key equal and the memory in place.
      if (key != memoryKey_) {
        memoryKey_ = key;
        memory_ = std::make_shared<DeskMarketTableMemory>();
      }
      auto ranks = std::make_shared<std::map<std::string, int>>();
      // Positions count from 1 in the ranking's order; for a repeated symbol the first position
      // stands.
      for (std::size_t i = 0; i < list->size(); ++i) ranks->emplace((*list)[i].symbol, int(i) + 1);
      bool showNames = false;
      int own = 0;
      // Until the table has been measured its width reads 0, and 900 px is assumed. The call also
      // fills showNames and own, which the sort and the row height below need.
      auto cols = columnsFor(type, width > 0 ? width : 900, ranks, showNames, own);
      // Losers sort upwards because the largest fall is the smallest number: -8 % comes before -3
      // %. The other rankings start with the largest value.
      const DeskSort firstSort{.column = own, .ascending = type == RankingType::losers};
      // Gets the map that the rank cells already share, together with the columns and the first
      // sort, so it must come after both are known.
      deskRankAsShown<E>(*ranks, *list, cols, firstSort, [](const E& e) { return e.symbol; });
      std::optional<std::string> highlighted;
      for (const E& e : *list) {
        if (picked && e.symbol == *picked) highlighted = picked;
      }
      // Falls back to the first row only when wide, where the inspector shows that same stock; a
      // narrow page highlights nothing until a row is picked.
      if (!highlighted && wide && !list->empty()) highlighted = list->front().symbol;
      auto token = lifetime_.token();
      const std::string icon = iconOf(type);
      DeskMarketTable<E> marketTable{
          .columns = cols,
          .rows = *list,
          .selected = highlighted,
          .sort = firstSort,
          .rowHeight = showNames ? 44.0 : 40.0,
          .empty = [icon] { return DeskEmpty{.icon = icon, .title = "No stocks"}.build(); },
          .hPadding = 14,
          .memory = memory_};
      // Wires the rows into the description, so it has to come before marketTable.build() below.
      deskWireStockRows<E>(marketTable, c, token, selected_, wide,
                           [](const E& e) { return e.symbol; });
      // The measured width goes back into tableWidth_, which this consumer watches, so the columns
      // are fitted again when it changes. The token guards against a measurement that arrives
      // after the page is gone.
      area = ui::named(DeskTableFrame{.child = deskMeasured(marketTable.build(),
                                                            [this, token](int px) {
                                                              if (token.alive())
                                                                tableWidth_.set(px);
                                                            })}
                           .build(),
                       "desk-top-traders-table");
    }
    const Color tint = type == RankingType::gainers  ? p.gain
                       : type == RankingType::losers ? p.loss
                                                     : p.textSecondary;
    // Each branch above has set area, so it is not null here, and the error, the skeleton and the
    // table all fill the height left under the header.
    area->set_vexpand(true);
    return ui::column(
        {DeskResultsHeader{.title = deskRankingLabel(type),
                           .subtitle = list != nullptr
                                           ? std::optional(std::to_string(list->size()) + " stocks")
                                           : std::nullopt,
                           .leading = ui::icon(iconOf(type), 16, tint)}
             .build(),
         ui::expanded(area)});
  });
}

Gtk::Widget* DeskTopTradersPage::build(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  auto token = lifetime_.token();
  auto frame = [this, token](ui::BuildContext& c, bool wide) -> Gtk::Widget* {
    // Watched in the frame because both the selected segment and the freshness badge depend on it.
    const TopTradersRange range = c.watch(topTradersRangeProvider);
    ProviderContainer* container = &c.container();
    Gtk::Widget* ranges = DeskSegmented<TopTradersRange>{
        .values = std::vector<TopTradersRange>(std::begin(kRanges), std::end(kRanges)),
        .selected = range,
        .labelOf = [](const TopTradersRange& r) { return std::string(apiValue(r)); },
        .onChanged =
            [container](const TopTradersRange& r) {
              container->notifier(topTradersRangeProvider).set(r);
            },
        .dense = true}
                              .build();
    // Fixes the height at 30 px; -1 leaves the width to the control's natural size.
    ranges->set_size_request(-1, 30);
    Gtk::Widget* detail = nullptr;
    if (wide) {
      detail = deskInspectorRegion(c, [this](ui::BuildContext& cc) -> std::optional<std::string> {
        // Watches the type and then the ranking of that type, so the inspector follows both a
        // switch of list and new data in the list shown.
        const std::vector<E>* list = rowsOf(cc.watch(topRankingsProvider(cc.watch(type_))));
        const auto& picked = cc.watch(selected_);
        std::optional<std::string> symbol;
        if (list != nullptr) {
          for (const E& e : *list) {
            if (picked && e.symbol == *picked) symbol = picked;
          }
          // An empty or unread ranking leaves the symbol unset, so the inspector is told that
          // there is nothing to show.
          if (!symbol && !list->empty()) symbol = list->front().symbol;
        }
        return symbol;
      });
    }
    // The freshness badge belongs to the one-day range; for longer ranges the header's trailing
    // slot is null.
    return DeskToolLayout{
        .title = "Top Traders",
        .icon = DeskToolIcon{.icon = "trophy"}.build(),
        .actions = {ranges, deskRefreshButton([this, token] {
                      if (token.alive()) refresh();
                    })},
        .headerTrailing = range == TopTradersRange::d1 ? DeskMarketFreshness{}.build(c) : nullptr,
        .filters = {side(c)},
        .body = deskStaleBody(
            c, token, [this] { refresh(); }, body(c),
            [this](ui::BuildContext& cc) {
              // Combines the two sources that refresh() renews, the stock list and the ranking on
              // screen, so that trouble in either one counts.
              return combinedHealth({cc.watch(stockListHealthProvider),
                                     cc.watch(topRankingsHealthProvider(cc.watch(type_)))});
            }),
        .detail = detail}
        .build();
  };
  return deskWidthPage(ctx, wide_, kInspectorWidth, token, frame, "desk-top-traders");
}

}  // namespace veltaro
