/*
 * Turns the ranking state and the chosen sector into one discovery frame with a table, a sector
 * menu and an inspector. One consumer watches both providers, stores fresh data in lastRows_, and
 * derives from that list the rank map and the largest trade count the columns need. The closures
 * given to the frame take copies or shared pointers of these values, so a table drawn later still
 * matches the build that made it. Choosing a sector writes to the sector provider and a reload
 * invalidates the rankings provider; neither edits the rows directly.
 */
#include "app/features/market_lists/pages/desk_hot_trending_page.h"

#include <algorithm>
#include <map>

#include "app/core/gen/assets.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/discovery_frame/kit/disco_rules.h"
#include "app/features/discovery_frame/widgets/disco_frame.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/stock/notifiers/market_rankings.h"

namespace veltaro {

namespace {

using Row = RankingEntry;
constexpr Color kAccent = Color::hex(0x009E72);

std::string sectorLabel(TopTradersSector s) {
  return s == TopTradersSector::all ? "All sectors" : deskSectorName(label(s));
}

std::optional<double> avgTrade(const Row& r) {
  if (r.transactions == 0) return std::nullopt;
  return r.turnover / static_cast<double>(r.transactions);
}

// The cell and sort closures run after this function returns, so they share ownership of the rank
// map. They hold the palette by reference, which therefore has to outlive the table.
std::vector<DiscoCol<Row>> columns(double width,
                                   std::shared_ptr<const std::map<std::string, int>> ranks,
                                   std::int64_t maxTrades) {
  const DeskPalette& p = DeskPalette::of();
  // The rank is the place in the loaded list, not in the current column sort, so a stock keeps its
  // number when the table is reordered. A symbol missing from the map gets 0.
  auto rankOf = [ranks](const Row& r) {
    const auto it = ranks->find(r.symbol);
    return it == ranks->end() ? 0 : it->second;
  };
  auto num = [](double v) { return std::optional<DeskSortKey>(DeskSortKey(v)); };
  auto figure = [&p](std::string text, std::optional<AppTextStyle> style = std::nullopt) {
    return ui::text(text, style.value_or(DeskText::number(p)), {.maxLines = 1});
  };
  // The stock column takes 22% of the table within limits: a width of 1000 gives 220, 600 gives
  // 132 and is raised to 170, 1400 gives 308 and is cut to 260.
  const double stockWidth = std::clamp(width * 0.22, 170.0, 260.0);
  return {
      {.column = {.label = "#",
                  .width = 34,
                  .sortKey = [rankOf, num](const Row& r) { return num(rankOf(r)); },
                  .cell = [rankOf](const Row& r) { return DiscoRank{rankOf(r)}.build(); }}},
      {.column = {
           .label = "Stock",
           .width = stockWidth,
           .sortKey =
               [](const Row& r) { return std::optional<DeskSortKey>(DeskSortKey(r.symbol)); },
           .cell =
               [](const Row& r) {
                 return DiscoStockCell{.symbol = r.symbol, .subtitle = r.companyName}.build();
               }}},
      {.column = {
           .label = "Trades",
           .flex = 1,
           .numeric = true,
           .sortKey = [num](const Row& r) { return num(static_cast<double>(r.transactions)); },
           .cell =
               [maxTrades, figure](const Row& r) {
                 // The bar compares with the busiest stock in the list, not with the total: 300
                 // trades against a maximum of 1,200 fill a quarter. When no stock has traded the
                 // maximum is 0, and the check avoids dividing by it.
                 const double f = maxTrades > 0 ? static_cast<double>(r.transactions) /
                                                      static_cast<double>(maxTrades)
                                                : 0;
                 auto* count = figure(DeskFormat::whole(static_cast<double>(r.transactions)));
                 // Reserving the same minimum width for the count, with the text set to the right,
                 // lets the bars of different rows end at the same place while the counts fit in
                 // 52 pixels.
                 count->set_size_request(52, -1);
                 count->set_xalign(1);
                 return ui::row(
                     {ui::expanded(DiscoBar{.fraction = f, .color = kAccent, .width = 70}.build()),
                      ui::gap(10), count});
               }},
       .minWidth = 140},
      {.column = {.label = "LTP",
                  .width = 92,
                  .numeric = true,
                  .sortKey = [num](const Row& r) { return num(r.ltp); },
                  .cell =
                      [figure](const Row& r) {
                        // A price of zero or less is shown as a dash, though the sort key above
                        // still uses the raw number.
                        return figure(r.ltp > 0 ? DeskFormat::price(r.ltp) : "-");
                      }}},
      {.column = {.label = "Change",
                  .width = 92,
                  .numeric = true,
                  .sortKey = [num](const Row& r) { return num(r.percentChange); },
                  .cell = [](const Row& r) { return DeskChangePill{.value = r.percentChange}; }}},
      {.column = {.label = "Vol",
                  .width = 90,
                  .numeric = true,
                  .sortKey = [num](const Row& r) { return num(static_cast<double>(r.volume)); },
                  .cell =
                      [figure](const Row& r) {
                        return figure(DeskFormat::compact(static_cast<double>(r.volume)));
                      }},
       .priority = 2},
      {.column = {
           .label = "Turnover",
           .width = 108,
           .numeric = true,
           .sortKey = [num](const Row& r) { return num(r.turnover); },
           .cell = [figure](const Row& r) { return figure(DeskFormat::rupees(r.turnover)); }},
       .priority = 1},
      {.column = {.label = "Avg trade",
                  .width = 100,
                  .numeric = true,
                  .sortKey = [num](const Row& r) { return num(avgTrade(r).value_or(0)); },
                  .cell =
                      [figure, &p](const Row& r) {
                        const auto a = avgTrade(r);
                        return figure(a ? DeskFormat::rupees(*a) : "-", DeskText::numberSmall(p));
                      },
                  .tooltip = "Turnover per trade"},
       .priority = 3},
  };
}

// Works out the stock's place and its share of the list in one pass, using the rows the inspector
// was built with. If the symbol is not among them, the rank reads "-" and the other facts still
// show.
Gtk::Widget* hotFacts(const Row& entry, const std::vector<Row>& rows) {
  std::int64_t total = 0;
  std::optional<std::size_t> at;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    total += rows[i].transactions;
    // The first match wins, as it does with emplace in build, so the inspector and the "#" column
    // agree even if a symbol appears twice.
    if (!at && rows[i].symbol == entry.symbol) at = i;
  }
  // The share is a percentage of the listed stocks' trades, not of the whole market: 300 out of
  // 4,000 gives 7.5. An empty or untraded list gives 0 instead of a division by zero.
  const double share =
      total > 0 ? static_cast<double>(entry.transactions) / static_cast<double>(total) * 100 : 0;
  const auto a = avgTrade(entry);
  return DiscoFacts{
      .facts =
          {
              {"Rank",
               at ? "#" + std::to_string(*at + 1) + " of " + std::to_string(rows.size()) : "-"},
              {"Trades", DeskFormat::whole(static_cast<double>(entry.transactions))},
              {"Share of top " + std::to_string(rows.size()), DeskFormat::percent(share, 1, false)},
              {"Avg trade", a ? DeskFormat::rupees(*a) : "-"},
          }}
      .build();
}

}  // namespace

// The header only forward-declares DiscoFrame, so the constructor and destructor are defined here,
// where the type is complete and unique_ptr can delete it.
DeskHotTrendingPage::DeskHotTrendingPage() : frame_(std::make_unique<DiscoFrame<Row>>()) {}
DeskHotTrendingPage::~DeskHotTrendingPage() = default;

// The consumer's closure holds the page itself, so the page must outlive the widget it returns.
Gtk::Widget* DeskHotTrendingPage::build(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const RankingState& state = c.watch(hotTrendingRankingsProvider);
    const TopTradersSector sector = c.watch(hotTrendingSectorProvider);
    // The stored list is replaced only when the state carries data. A loading or failed state
    // without data leaves the previous rows in place, and they stay there after a sector change
    // until new ones arrive.
    if (const auto* data = state.data()) lastRows_ = *data;
    // The callbacks below run long after this build context is gone, so they keep a pointer to the
    // container instead of the context.
    ProviderContainer* container = &c.container();
    const bool loading = state.isLoading() || state.isInitial();
    // Loading with a list already stored counts as a refresh, which dims the rows and marks the
    // button busy. Loading without one is a first load and gets the placeholder table.
    const bool refreshing = loading && lastRows_.has_value();
    // This copy is what the closures capture, so a later change to lastRows_ cannot alter the rows
    // under a table already built.
    const auto rows = lastRows_;
    auto ranks = std::make_shared<std::map<std::string, int>>();
    std::int64_t maxTrades = 0;
    if (rows) {
      for (std::size_t i = 0; i < rows->size(); ++i) {
        // Ranks start at 1, which leaves 0 free to mean "not found" in the columns. For a repeated
        // symbol emplace keeps the better, earlier rank.
        ranks->emplace((*rows)[i].symbol, static_cast<int>(i) + 1);
        maxTrades = std::max(maxTrades, (*rows)[i].transactions);
      }
    }
    auto reload = [container] { container->invalidate(hotTrendingRankingsProvider); };
    const bool failed = state.isError();
    // The pill follows the market on its own; a push rebuilds nothing else.
    Gtk::Widget* freshness = ui::consumer(c, [](ui::BuildContext& fc) {
      return discoMarketFreshness(fc.watch(marketSummaryStreamProvider));
    });

    DiscoFrame<Row>::Fields f{
        .title = "Hot / Trending Stocks",
        .icon = DeskToolIcon{.picture = Assets::images.icons.hotTrendingStock.svg(
                                 {.width = 17, .height = 17}),
                             .color = kAccent}
                    .build(),
        .headerTrailing = freshness,
        .actions = {DiscoRefresh{.busy = refreshing, .onRefresh = reload}.build()},
        .rows = rows,
        .keyOf = [](const Row& r) { return r.symbol; },
        .tableBuilder =
            [this, rows, sector, container, ranks, maxTrades, refreshing, failed, loading, reload](
                ui::BuildContext&, const DiscoSelection<Row>& sel) {
              const bool any = rows && !rows->empty();
              ui::Children parts;
              std::vector<DeskOption<TopTradersSector>> options;
              for (TopTradersSector s : kTopTradersSectors)
                options.push_back({.value = s, .label = sectorLabel(s)});
              parts.push_back(DeskResultsHeader{
                  .title =
                      any ? std::to_string(rows->size()) + " most traded stocks" : "Most traded",
                  .actions = {DeskDropdown<TopTradersSector>{
                      .options = options,
                      .selected = sector,
                      .onChanged =
                          [container, sector](const TopTradersSector& s) {
                            // Picking the current sector again does nothing, so the provider is
                            // not written without a change.
                            if (s == sector) return;
                            container->notifier(hotTrendingSectorProvider).set(s);
                          },
                      .icon = "layers"}
                                  .build()}}
                                  .build());
              Gtk::Widget* body = nullptr;
              // Failure is tested first, so the error replaces the table even when older rows
              // exist; the frame still receives those rows for its inspector.
              if (failed) {
                body = ui::center(DeskError{.onRetry = reload}.build());
              } else if (rows && !rows->empty()) {
                // The table is only as tall as its rows, and the expanded gap below it takes up
                // the remaining height.
                Gtk::Widget* table =
                    frame_->table({.key = "hot",
                                   .columns = columns(frame_->tableWidth(), ranks, maxTrades),
                                   .rows = *rows,
                                   .shrinkWrap = true},
                                  sel);
                body = DiscoDim{.dimmed = refreshing,
                                .child = ui::column({DiscoTablePanel{.child = table}.build(),
                                                     ui::expanded(ui::gap(0))}),
                                .fade = frame_->fade("table")}
                           .build();
              } else if (rows) {
                body = ui::center(DeskEmpty{.icon = "flame", .title = "No trades yet"}.build());
              } else if (loading) {
                body = DiscoLoadingTable{.rows = 10}.build();
              } else {
                // Reached when there is no list, no load under way and no error; it reads the same
                // as a list that came back empty.
                body = ui::center(DeskEmpty{.icon = "flame", .title = "No trades yet"}.build());
              }
              parts.push_back(ui::expanded(body));
              return ui::column(parts);
            },
        .inspector =
            [rows](ui::BuildContext& ic, const Row& r, std::function<void()> close) {
              // The inspector can be asked for facts when no list is held; the empty vector then
              // gives a rank of "-" and a share of 0.
              return DeskStockQuickView{.symbol = r.symbol,
                                        .extra = hotFacts(r, rows.value_or(std::vector<Row>{})),
                                        .extraTitle = std::string("Activity"),
                                        .onClose = std::move(close)}
                  .build(ic);
            },
        .loading = loading && !rows};
    // The same frame object serves each build, and the table, width and fade calls above go to it
    // as well.
    return frame_->build(c, std::move(f));
  });
}

}  // namespace veltaro
