/*
 * Turns lists of broker-stock entries into a desktop table with filters, a summary strip, a search
 * and an inspector. The two desk views at the end translate their page's hand-over into
 * SmFlowToolFields and give it to SmFlowTool::build, which orders the entries and passes them,
 * with a set of callbacks, to the SmToolPage frame. The frame uses these callbacks for the columns
 * at a given width, the inspector's extra part and scrolling. As they can run after build has
 * returned, they own copies of what they need. Slow accumulation fills in the paging fields; the
 * sector-wise view leaves them at their defaults.
 */
#include "app/features/desk_smart_money/widgets/sm_flow_views.h"

#include <cmath>
#include <cstdlib>

#include "app/desk_kit/widgets/desk_button.h"
#include "app/features/desk_smart_money/kit/sm_view_rules.h"

namespace veltaro {

namespace {

// Empty when the symbol isn't in the map, so that an unknown price stays apart from a price of 0.
// A stock that is found gives its ltp as it stands, without a check on the value.
std::optional<double> ltpOf(const SmStocksBySymbol& stocks, const std::string& symbol) {
  if (const StockModel* s = smStockOf(stocks, symbol)) return s->ltp;
  return std::nullopt;
}

Gtk::Widget* number(const std::string& text, Color color, bool small = false) {
  const DeskPalette& p = DeskPalette::of();
  return ui::text(text, small ? DeskText::numberSmall(p, color) : DeskText::number(p, color),
                  {.maxLines = 1});
}

// The row under the table. Loading wins over the button, so a page on its way can't be asked for
// again from here. With neither a load running nor a callback the result is null, and the caller
// has no row to show.
Gtk::Widget* loadMoreRow(bool loading, std::function<void()> onLoadMore) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* content = nullptr;
  if (loading) {
    content = ui::row({ui::spinner(12, DeskPalette::brandGreen, 1.6), ui::gap(8),
                       ui::text("Loading", DeskText::caption(p))});
  } else if (onLoadMore) {
    content =
        DeskButton{.label = "Load more", .onPressed = onLoadMore, .icon = "chevrons-down"}.build();
  }
  if (content == nullptr) return nullptr;
  return ui::column({ui::gap(10), ui::align(content, ui::Alignment::center)});
}

}  // namespace

// Builds the column set for one table width. Four columns are there at every width; 640 px adds
// the percentage, the average and the open column, 820 px the bought and sold units, 1000 px the
// LTP and its distance from the average. So 600 px gives 4 columns, 700 px gives 7, 900 px gives 9
// and 1000 px gives 11.
std::vector<DeskColumn<AccDistEntry>> SmFlowTool::columns(SmSide side, double width,
                                                          const SmStocksPtr& stocks) {
  using E = AccDistEntry;
  const bool narrow = width < 640;
  const bool buy = side == SmSide::buy;
  auto symbolOf = [](const E& e) { return e.symbol; };
  // The figures are worked out anew for each cell and each sort key, so the two can't disagree.
  // The lambda holds its own share of the stocks map, since the columns live on after this call
  // returns.
  auto figures = [stocks, side](const E& e) {
    return smFlowFigures(e, side, ltpOf(*stocks, e.symbol));
  };
  std::vector<DeskColumn<E>> out;
  out.push_back({.label = "Stock",
                 .flex = 3,
                 .sortKey = [](const E& e) -> std::optional<DeskSortKey> { return e.symbol; },
                 .cell =
                     [stocks, narrow](const E& e) {
                       return smStockCell(e.symbol, smCompanyName(*stocks, e.symbol), narrow);
                     }});
  out.push_back({.label = "Broker",
                 .flex = 4,
                 .sortKey = [](const E& e) -> std::optional<DeskSortKey> {
                   // Sorts on the number taken from the id, not on its text: as text "58" would
                   // come before "9".
                   return (smBrokerNumber(e.brokerId));
                 },
                 .cell = [](const E& e) { return smBroker(e.brokerId, e.brokerName); }});
  out.push_back({.label = smFlowUnitsLabel(side),
                 .width = 96,
                 .numeric = true,
                 .sortKey = [figures](const E& e) -> std::optional<DeskSortKey> {
                   return double(figures(e).units);
                 },
                 .cell =
                     [figures, buy](const E& e) {
                       const DeskPalette& p = DeskPalette::of();
                       return number(DeskFormat::whole(double(figures(e).units)),
                                     buy ? p.gain : p.loss);
                     },
                 .tooltip = buy ? "Bought minus sold" : "Sold minus bought"});
  out.push_back(
      {.label = smFlowAmountLabel(side),
       .width = 100,
       .numeric = true,
       .sortKey = [figures](const E& e) -> std::optional<DeskSortKey> { return figures(e).amount; },
       .cell =
           [figures, buy](const E& e) {
             const DeskPalette& p = DeskPalette::of();
             return number(DeskFormat::rupees(figures(e).amount), buy ? p.gain : p.loss);
           }});
  if (!narrow) {
    out.push_back(
        {.label = buy ? "Kept %" : "Extra %",
         .width = 70,
         .numeric = true,
         .sortKey = [figures](const E& e) -> std::optional<DeskSortKey> { return figures(e).pct; },
         .cell =
             [figures](const E& e) {
               const DeskPalette& p = DeskPalette::of();
               return number(smPct1(figures(e).pct), p.text, true);
             },
         .tooltip = buy ? "Share of the bought units still held"
                        : "Share of the sold units not bought back"});
    out.push_back(
        {.label = buy ? "Avg buy" : "Avg sell",
         .width = 84,
         .numeric = true,
         .sortKey = [figures](const E& e) -> std::optional<DeskSortKey> { return figures(e).avg; },
         .cell = [figures](const E& e) -> Gtk::Widget* {
           const double avg = figures(e).avg;
           // Written as a negation so that NaN is caught along with zero and negative averages;
           // `avg <= 0` would let NaN through to the price format.
           if (!(avg > 0)) return smMissing();
           const DeskPalette& p = DeskPalette::of();
           return number(DeskFormat::price(avg), p.text);
         }});
  }
  if (width >= 820) {
    // One pass for each of the two columns, bought first. The flag is captured by value, as each
    // column's callbacks need the value of their own pass after the loop has ended.
    for (bool bought : {true, false}) {
      out.push_back({.label = bought ? "Bought" : "Sold",
                     .width = 90,
                     .numeric = true,
                     .sortKey = [bought](const E& e) -> std::optional<DeskSortKey> {
                       return double(bought ? e.buyQty : e.sellQty);
                     },
                     .cell =
                         [bought](const E& e) {
                           const DeskPalette& p = DeskPalette::of();
                           return number(DeskFormat::whole(double(bought ? e.buyQty : e.sellQty)),
                                         p.text, true);
                         }});
    }
  }
  if (width >= 1000) {
    out.push_back(smLtpColumn<E>(stocks, symbolOf));
    out.push_back({.label = "vs avg",
                   .width = 78,
                   .numeric = true,
                   .sortKey = [figures](const E& e) -> std::optional<DeskSortKey> {
                     // A row without a comparison gives an empty key instead of 0, which would
                     // rank it as a stock trading exactly at its average. The cell below makes the
                     // same distinction and shows the missing mark.
                     if (auto v = figures(e).vsAvg) return *v;
                     return std::nullopt;
                   },
                   .cell = [figures](const E& e) -> Gtk::Widget* {
                     const auto v = figures(e).vsAvg;
                     if (!v) return smMissing();
                     const DeskPalette& p = DeskPalette::of();
                     return DeskChangeText{
                         .value = *v, .percent = true, .style = DeskText::numberSmall(p)}
                         .build();
                   },
                   .tooltip = buy ? "LTP against the avg buy" : "LTP against the avg sell"});
  }
  if (!narrow) out.push_back(smOpenColumn<E>(symbolOf));
  return out;
}

// Fills the frame's fields from the tool's own. The fields come in by value and are gone when this
// returns, so the callbacks capture copies of the side, the flags and the ordered entries, not
// references to `f`.
Gtk::Widget* SmFlowTool::build(ui::BuildContext& ctx, SmFlowToolFields f) {
  const SmSide side = f.side;
  // This one ordered list feeds the table rows, the summary and the inspector's lists of related
  // entries. All three therefore cover the entries loaded so far, not those of pages still to
  // come.
  const std::vector<AccDistEntry> sorted = smFlowOrder(f.entries, f.byAmount);
  const bool hasMore = f.hasMore;
  SmToolFields<AccDistEntry> out;
  out.title = f.title;
  out.icon = smToolIcon(f.icon);
  out.freshness = f.freshness;
  out.actions = f.actions;
  out.filters = f.filters;
  out.loading = f.loading;
  out.error = f.error;
  out.onRetry = f.onRetry;
  out.rows = sorted;
  out.columnsFor = [side](double w, const SmStocksPtr& stocks) { return columns(side, w, stocks); };
  out.keyOf = smFlowKey;
  out.symbolOf = [](const AccDistEntry& e) { return e.symbol; };
  // The three texts are joined with spaces, so one search box finds a row by symbol, broker number
  // or broker name.
  out.searchTextOf = [](const AccDistEntry& e, const SmStocksBySymbol&) {
    return e.symbol + " " + e.brokerId + " " + e.brokerName;
  };
  out.searchHint = "Stock or broker";
  out.countLabel = [side, hasMore](std::size_t shown, std::size_t total) {
    return smCountLabel(shown, total, smFlowNoun(side), hasMore);
  };
  // The sort column is named by its label, so the text has to come from the same functions that
  // label the columns in columns(). A label written out here would stop matching once either
  // function changed. The byAmount flag also decided the order of `sorted`, which keeps the rows
  // and the marked column in step.
  out.initialSort = f.byAmount ? smFlowAmountLabel(side) : smFlowUnitsLabel(side);
  // No strip for an empty list, where it would only show zeros. The totals are taken over the
  // whole ordered list, whatever the search leaves in the table.
  if (!sorted.empty()) {
    out.summary = [sorted, side]() {
      const DeskPalette& p = DeskPalette::of();
      const SmFlowSummary s = smFlowSummary(sorted);
      const Color tone = side == SmSide::buy ? p.gain : p.loss;
      return smStatStrip(
          {DeskStat{.label = "Stocks", .value = DeskFormat::whole(double(s.stocks))},
           DeskStat{.label = "Brokers", .value = DeskFormat::whole(double(s.brokers))},
           DeskStat{.label = smFlowUnitsLabel(side),
                    .value = DeskFormat::compact(double(s.units)),
                    .color = tone},
           DeskStat{.label = smFlowAmountLabel(side),
                    .value = DeskFormat::rupees(s.amount),
                    .color = tone}});
    };
  }
  // loadingMore is tested as well, so that the row with the spinner is made even if hasMore is
  // false during the load.
  if (f.hasMore || f.loadingMore) out.loadMore = loadMoreRow(f.loadingMore, f.onLoadMore);
  // Scrolling asks for the next page by itself, next to the button. Whether a callback exists is
  // part of the question, because calling an empty std::function throws. The flags are those of
  // this build; a later build brings a new callback with new flags.
  out.onScroll = [onLoadMore = f.onLoadMore, hasMore, loadingMore = f.loadingMore](
                     double offset, double maxOffset) {
    if (smWantsNextPage(offset, maxOffset, hasMore, loadingMore, bool(onLoadMore))) onLoadMore();
  };
  out.inspectorTitleOf = [](const AccDistEntry& e) {
    return smBrokerLabel(e.brokerId, e.brokerName);
  };
  // Adds the broker's trades in the stock, then up to five related entries of each kind. Tapping
  // one of those calls `select` with that entry, which moves the inspector on to it.
  out.inspectorExtra = [side, sorted](ui::BuildContext& c, const AccDistEntry& e,
                                      std::function<void(const AccDistEntry&)> select) {
    const DeskPalette& p = DeskPalette::of();
    const Color tone = side == SmSide::buy ? p.gain : p.loss;
    // Read when the inspector is built, apart from the map given to the columns, so the comparison
    // uses the prices known at that moment.
    const auto& stocks = c.read(smStocksBySymbolProvider);
    const SmFlowFigures fig = smFlowFigures(e, side, ltpOf(stocks, e.symbol));
    std::vector<SmFact> facts{
        {.label = "Broker", .child = smBrokerTag(e.brokerId, tone)},
        {.label = "Bought",
         .value =
             DeskFormat::whole(double(e.buyQty)) + " \xC2\xB7 " + DeskFormat::rupees(e.buyAmt)},
        {.label = "Sold",
         .value =
             DeskFormat::whole(double(e.sellQty)) + " \xC2\xB7 " + DeskFormat::rupees(e.sellAmt)},
        {.label = smFlowUnitsLabel(side),
         .value = DeskFormat::whole(double(fig.units)),
         .color = tone},
        {.label = smFlowAmountLabel(side), .value = DeskFormat::rupees(fig.amount), .color = tone}};
    // The quantity is tested first, so the division is never by zero; the average itself must then
    // be above zero. 12,500 over 50 units gives 250 and is shown, while a broker with no purchases
    // gets an empty value and shown = false.
    const bool avgBuy = e.buyQty >= 1 && e.buyAmt / double(e.buyQty) > 0;
    const bool avgSell = e.sellQty >= 1 && e.sellAmt / double(e.sellQty) > 0;
    facts.push_back({.label = "Avg buy",
                     .value = avgBuy ? DeskFormat::price(e.buyAmt / double(e.buyQty)) : "",
                     .shown = avgBuy});
    facts.push_back({.label = "Avg sell",
                     .value = avgSell ? DeskFormat::price(e.sellAmt / double(e.sellQty)) : "",
                     .shown = avgSell});
    facts.push_back({.label = side == SmSide::buy ? "LTP vs avg buy" : "LTP vs avg sell",
                     .value = fig.vsAvg ? DeskFormat::percent(*fig.vsAvg) : "",
                     .color = smToneColor(p, fig.vsAvg ? smSignTone(*fig.vsAvg) : SmTone::neutral),
                     .shown = fig.vsAvg.has_value()});
    ui::Children parts{smFacts(facts)};
    const std::string key = smFlowKey(e);
    // Other brokers of the stock, by units; other stocks of the broker, by money.
    std::vector<AccDistEntry> sameStock, sameBroker;
    // Sorts the loaded entries into the two lists, leaving out the one being inspected by its key.
    // For symbol A with broker 7, the entry of A with broker 9 goes to the first list and that of
    // B with broker 7 to the second.
    for (const auto& o : sorted) {
      if (smFlowKey(o) == key) continue;
      if (o.symbol == e.symbol) sameStock.push_back(o);
      if (o.brokerId == e.brokerId) sameBroker.push_back(o);
    }
    sameStock = smFlowOrder(sameStock, false);
    sameBroker = smFlowOrder(sameBroker, true);
    {
      std::vector<SmMiniRow> rows;
      for (std::size_t i = 0; i < sameStock.size() && i < 5; ++i) {
        // The lists die with this call, so each tap handler below takes a copy of its entry.
        const auto& o = sameStock[i];
        rows.push_back({.title = smBrokerLabel(o.brokerId, o.brokerName),
                        .tag = o.brokerId,
                        .value = DeskFormat::whole(double(std::llabs(o.buyQty - o.sellQty))),
                        .valueColor = tone,
                        .onTap = [select, o] { select(o); }});
      }
      parts.push_back(smMiniSection(
          side == SmSide::buy ? "Other brokers buying" : "Other brokers selling", rows));
    }
    {
      std::vector<SmMiniRow> rows;
      for (std::size_t i = 0; i < sameBroker.size() && i < 5; ++i) {
        const auto& o = sameBroker[i];
        // The sign is dropped because the colour already tells the side. NaN passes through fabs
        // unchanged and is then shown as a dash.
        const double amount = std::fabs(o.buyAmt - o.sellAmt);
        rows.push_back(
            {.title = o.symbol,
             .subtitle = DeskFormat::whole(double(std::llabs(o.buyQty - o.sellQty))) + " units",
             .value = std::isnan(amount) ? "-" : "Rs " + DeskFormat::compact(amount, 2),
             .valueColor = tone,
             .onTap = [select, o] { select(o); }});
      }
      parts.push_back(smMiniSection("Broker " + e.brokerId + " in other stocks", rows));
    }
    return ui::column(parts);
  };
  out.emptyLabel = f.emptyLabel;
  return frame_.build(ctx, std::move(out));
}

Gtk::Widget* SmSlowAccumulationDesk::build(ui::BuildContext& ctx, const SmSlowAccumulationView& v) {
  std::vector<DeskOption<int>> bands;
  // An option's value is its place in bandOptions, so onBand receives an index and selectedBand
  // has to be one too.
  for (std::size_t i = 0; i < v.bandOptions.size(); ++i) {
    bands.push_back({.value = static_cast<int>(i), .label = v.bandOptions[i]});
  }
  // Id 0 stands for no sector filter and comes first; the real sectors follow in the order of the
  // hand-over.
  std::vector<DeskOption<std::int64_t>> sectors{{.value = 0, .label = "All sectors"}};
  for (const auto& [id, name] : v.subIndices) {
    sectors.push_back({.value = id, .label = deskSectorName(name)});
  }
  SmFlowToolFields f;
  f.side = SmSide::buy;
  f.title = "Slow Accumulation";
  f.icon = "turtle";
  f.freshness = smFreshness(v.dateRange);
  f.actions = {smRefreshButton(v.onRefresh)};
  f.filters = {
      DeskPaneSection{
          .title = "Period",
          .child =
              DeskOptionList<AccDistTimeframe>{
                  .options = smPeriodOptions({AccDistTimeframe::oneDay, AccDistTimeframe::oneWeek,
                                              AccDistTimeframe::oneMonth}),
                  .selected = v.timeframe,
                  .onSelect = v.onTimeframe}
                  .build()}
          .build(),
      DeskPaneSection{.title = "Shares kept",
                      .child =
                          DeskOptionList<int>{
                              .options = bands, .selected = v.selectedBand, .onSelect = v.onBand}
                              .build()}
          .build(),
      DeskPaneSection{.title = "Sector",
                      .child = DeskOptionList<std::int64_t>{.options = sectors,
                                                            .selected = v.selectedSubIndexId,
                                                            .onSelect = v.onSubIndex,
                                                            .dense = true}
                                   .build()}
          .build()};
  f.loading = v.isLoading;
  // A failed further page keeps the rows shown; only a failure with nothing loaded is an error.
  f.error = v.rows.empty() ? v.error : std::nullopt;
  f.onRetry = v.onRefresh;
  f.entries = v.rows;
  // Ordered by units here, by money in the sector-wise view. The flag also sets the column that is
  // first marked as sorted.
  f.byAmount = false;
  f.onLoadMore = v.onLoadMore;
  f.loadingMore = v.isLoadingMore;
  f.hasMore = v.hasMore;
  f.emptyLabel = "0 brokers buying";
  return tool_.build(ctx, std::move(f));
}

Gtk::Widget* SmSectorwiseDesk::build(ui::BuildContext& ctx, const SmSectorwiseView& v) {
  // The counts come from the full list, while the table gets v.shown, so both sides keep their
  // number whichever one is on display.
  const auto [accumulating, distributing] = smSideCounts(v.all);
  const DeskPalette& p = DeskPalette::of();
  std::vector<DeskOption<bool>> show{{.value = true, .label = "Accumulation", .color = p.gain},
                                     {.value = false, .label = "Distribution", .color = p.loss}};
  // During a load the counts stay unset instead of showing zeros or the numbers of the period
  // before.
  if (!v.isLoading) {
    show[0].count = static_cast<long long>(accumulating);
    show[1].count = static_cast<long long>(distributing);
  }
  SmFlowToolFields f;
  f.side = v.accumulating ? SmSide::buy : SmSide::sell;
  f.title = "Sector-Wise A/D";
  f.icon = "layers";
  f.freshness = smFreshness(v.dateRange);
  f.actions = {smRefreshButton(v.onRefresh)};
  f.filters = {
      DeskPaneSection{.title = "Show",
                      .child =
                          DeskOptionList<bool>{
                              .options = show, .selected = v.accumulating, .onSelect = v.onSide}
                              .build()}
          .build(),
      DeskPaneSection{.title = "Period",
                      .child =
                          DeskOptionList<AccDistTimeframe>{
                              .options = smPeriodOptions({kAccDistTimeframeApiSupported.begin(),
                                                          kAccDistTimeframeApiSupported.end()}),
                              .selected = v.timeframe,
                              .onSelect = v.onTimeframe,
                              .dense = true}
                              .build()}
          .build(),
      DeskPaneSection{.title = "Sector", .child = smSectorList(ctx, v.sectorSlug, v.onSector)}
          .build()};
  f.loading = v.isLoading;
  // A failed fetch is a failure with a retry, never an empty list.
  f.error = v.error;
  f.onRetry = v.onRefresh;
  // The paging fields are left alone, so hasMore is false and the table has neither a load row nor
  // loading on scroll.
  f.entries = v.shown;
  f.byAmount = true;
  f.emptyLabel = v.accumulating ? "0 brokers buying" : "0 brokers selling";
  return tool_.build(ctx, std::move(f));
}

}  // namespace veltaro
