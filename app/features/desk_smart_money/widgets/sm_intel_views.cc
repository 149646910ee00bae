/*
 * Turns the handovers of the broker tools into pages on the smart-money frame. Each build fills
 * one SmToolFields with rows, filters, callbacks and closures, then moves it into the view's
 * frame_, where search, selection and sort place live on between builds. The frame later calls
 * back for columns at the table's current width, for the summary strip and for the inspector of
 * the selected row. Those calls come after build has returned, so the closures hold copies of the
 * rows and never refer to the handover itself.
 */
#include "app/features/desk_smart_money/widgets/sm_intel_views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/features/desk_smart_money/kit/sm_view_rules.h"

namespace veltaro {

namespace {

// The tail follows the last digit with no space, so a unit that needs a gap must bring its own.
std::string fixed(double v, int decimals, const std::string& tail = "") {
  return plainFixed(v, decimals) + tail;
}

Gtk::Widget* num(const std::string& text, std::optional<Color> color = std::nullopt,
                 bool small = false) {
  const DeskPalette& p = DeskPalette::of();
  return ui::text(text, small ? DeskText::numberSmall(p, color) : DeskText::number(p, color),
                  {.maxLines = 1});
}

// Wraps a plain number getter as a table sort key. The row type has to be written out, as in
// numeric<R>, because a lambda passed for a std::function parameter gives the compiler nothing to
// deduce T from.
template <typename T>
DeskColumn<T> numeric(std::string label, double width,
                      std::function<std::optional<double>(const T&)> key,
                      std::function<Gtk::Widget*(const T&)> cell, std::string tooltip = "") {
  return DeskColumn<T>{.label = std::move(label),
                       .width = width,
                       .numeric = true,
                       .sortKey = [key](const T& r) -> std::optional<DeskSortKey> {
                         // A missing value stays none instead of becoming 0, so the table can tell
                         // a row without a figure from one whose figure really is 0.
                         if (auto v = key(r)) return *v;
                         return std::nullopt;
                       },
                       .cell = std::move(cell),
                       .tooltip = std::move(tooltip)};
}

// A missing date gives empty text, so the key of an undated pair simply ends in its last "|".
std::string isoDay(const std::optional<DateTime>& d) {
  return d ? d->toIso8601() : "";
}

// Goes through microseconds since the epoch. If DeskTime counts in a coarser unit, duration_cast
// drops the remainder towards zero.
DeskTime deskTimeOf(const DateTime& d) {
  return DeskTime(std::chrono::duration_cast<DeskTime::duration>(
      std::chrono::microseconds(d.microsecondsSinceEpoch)));
}

}  // namespace

std::optional<double> smOfFloat(const AggressiveHolding& h) {
  // Written as not-above-0 rather than at-or-below-0 so that a NaN float is refused too. This also
  // keeps the division below from ever meeting a zero.
  if (!h.floatedShares || !(*h.floatedShares > 0)) return std::nullopt;
  // For example, 250,000 kept units over a float of 2,000,000 give 12.5. Kept units below 0 give a
  // negative percentage.
  return double(h.accUnits) / *h.floatedShares * 100;
}

// The order matters: buyer 12 with seller 45 is another pair than buyer 45 with seller 12. An
// undated pair in ABC between 12 and 45 gives "ABC|12|45|". The table's row keys and the
// inspector's "other pairs" both rest on this function, so rows equal in all four parts count as
// the same row.
std::string smPairKey(const MatchingPair& p) {
  return p.symbol + "|" + p.buyBrokerId + "|" + p.sellBrokerId + "|" + isoDay(p.date);
}

// ---- Big buys and big sells ---------------------------------------------------------------------

std::vector<DeskColumn<SmShareRow>> SmShareTool::columns(SmSide side, double width,
                                                         const SmStocksPtr& stocks) {
  using R = SmShareRow;
  // Below 640 there are four columns; from 640 Size and the open column join, from 780 Vol, from
  // 960 LTP and change. A width of 800 thus gives seven. On a resize the frame compares only the
  // number of columns to decide whether to build the table again, so a width step that alters a
  // cell's layout should also add or remove a column, as this one does.
  const bool narrow = width < 640;
  const bool buy = side == SmSide::buy;
  auto symbolOf = [](const R& r) { return r.symbol; };
  std::vector<DeskColumn<R>> out;
  out.push_back({.label = "Stock",
                 .flex = 3,
                 .sortKey = [](const R& r) -> std::optional<DeskSortKey> { return r.symbol; },
                 .cell =
                     [stocks, narrow](const R& r) {
                       // The shared pointer is captured, not the stocks behind it. The frame
                       // overwrites the pointed-to stocks on a live push, so a cell drawn
                       // afterwards reads the new ones without new columns.
                       return smStockCell(r.symbol, smCompanyName(*stocks, r.symbol), narrow);
                     }});
  out.push_back({.label = "Broker",
                 .flex = 4,
                 .sortKey = [](const R& r) -> std::optional<DeskSortKey> {
                   // Ids are text, and compared as text "100" would come before "58"; the key is
                   // taken from smBrokerNumber instead.
                   return smBrokerNumber(r.brokerId);
                 },
                 .cell = [](const R& r) { return smBroker(r.brokerId, r.brokerName); }});
  // Sorting goes by tierRank because the labels in alphabetical order would not follow the order
  // of the tiers.
  if (!narrow) {
    out.push_back(
        {.label = "Size",
         .width = 100,
         .sortKey = [](const R& r) -> std::optional<DeskSortKey> { return double(r.tierRank); },
         .cell =
             [](const R& r) {
               return smPill(r.tierLabel, DeskPalette::of().fromApp(r.tierColor));
             }});
  }
  // This label is also how the frame finds the column to sort by at first, so it must stay the
  // same text as initialSort in build.
  out.push_back(numeric<R>(
      buy ? "Bought" : "Sold", 92, [](const R& r) { return double(r.qty); },
      [buy](const R& r) {
        const DeskPalette& p = DeskPalette::of();
        return num(DeskFormat::whole(double(r.qty)), buy ? p.gain : p.loss);
      }));
  // The key is the raw share, not the rounded text, so two rows that both read 12.3% still sort by
  // their real difference.
  out.push_back(numeric<R>(
      "Share", narrow ? 78 : 100, [](const R& r) { return r.pctShare; },
      [narrow, buy](const R& r) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        const Color tier = p.fromApp(r.tierColor);
        if (!narrow) return smShareCell(r.pctShare, tier, buy ? 40 : 20);
        // The narrow table has no Size column, so the dot carries the tier's colour and the
        // tooltip its label.
        auto* dot = ui::box(
            nullptr,
            BoxStyle{.color = tier, .radius = Corners(3), .minWidth = 6.0, .minHeight = 6.0});
        auto* cell = ui::row({ui::sized(dot, 6, 6), ui::gap(7), num(fixed(r.pctShare, 1, "%"))});
        cell->set_tooltip_text(r.tierLabel);
        return cell;
      },
      "Share of the stock's volume"));
  if (width >= 780) {
    out.push_back(numeric<R>(
        "Vol", 100, [](const R& r) { return double(r.totalVolume); },
        [](const R& r) {
          return num(DeskFormat::whole(double(r.totalVolume)), std::nullopt, true);
        }));
  }
  if (width >= 960) {
    out.push_back(smLtpColumn<R>(stocks, symbolOf));
    out.push_back(smChangeColumn<R>(stocks, symbolOf));
  }
  if (!narrow) out.push_back(smOpenColumn<R>(symbolOf));
  return out;
}

// Sorts a copy of the rows, sets up the fields and gives them to the frame. Rows arrive already
// chosen by period, size and sector: nothing here filters them, and the filter lists only show the
// handover's current picks and report new ones through its callbacks.
Gtk::Widget* SmShareTool::build(ui::BuildContext& ctx, const SmShareToolHandover& h) {
  const SmSide side = h.side;
  const bool buy = side == SmSide::buy;
  const std::string word = buy ? "big buys" : "big sells";
  std::vector<SmShareRow> sorted = h.rows;
  // Largest quantity first, with equal quantities left in the order they came. The summary and the
  // inspector walk this same order, which decides their ties.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.qty > b.qty; });
  const DeskPalette& p = DeskPalette::of();
  std::vector<DeskOption<std::optional<SmTier>>> tiers;
  for (const SmTierChoice& c : h.tiers) {
    DeskOption<std::optional<SmTier>> o{.value = c.tier, .label = c.label};
    if (c.color) o.color = p.fromApp(*c.color);
    // The count is left unset while loading, after an error or without allRows, so that an unknown
    // number is not shown as 0.
    if (!h.loading && !h.error && h.allRows) {
      long long n = 0;
      for (const auto& r : *h.allRows) {
        // A choice without a tier counts every row. Counting over allRows instead of the rows
        // shown keeps the other tiers' figures when one tier is picked: with two rows of one tier
        // and one of another, the choices read 3, 2 and 1.
        if (!c.tier || r.tier == *c.tier) ++n;
      }
      o.count = n;
    }
    tiers.push_back(std::move(o));
  }
  SmToolFields<SmShareRow> f;
  f.title = h.title;
  f.icon = buy ? smToolIcon("trending-up") : smToolIcon("trending-down", p.loss);
  f.freshness = smFreshness(h.dateRange);
  f.actions = {smRefreshButton(h.onRefresh)};
  f.filters = {
      DeskPaneSection{
          .title = "Period",
          .child =
              DeskOptionList<AccDistTimeframe>{
                  .options = smPeriodOptions({AccDistTimeframe::oneDay, AccDistTimeframe::oneWeek,
                                              AccDistTimeframe::oneMonth}),
                  .selected = h.period,
                  .onSelect = h.onPeriod}
                  .build()}
          .build(),
      DeskPaneSection{.title = "Size",
                      .child =
                          DeskOptionList<std::optional<SmTier>>{
                              .options = tiers, .selected = h.tier, .onSelect = h.onTier}
                              .build()}
          .build(),
      DeskPaneSection{.title = "Sector", .child = smSectorList(ctx, h.sector, h.onSector)}.build()};
  f.loading = h.loading;
  f.error = h.error;
  f.onRetry = h.onRetry;
  // Copied rather than moved, because the summary and inspector closures below still take their
  // own copies of the sorted rows.
  f.rows = sorted;
  // The frame asks for columns by width and stocks alone, so the side is bound in here.
  f.columnsFor = [side](double w, const SmStocksPtr& s) { return columns(side, w, s); };
  f.keyOf = [](const SmShareRow& r) { return r.key(); };
  f.symbolOf = [](const SmShareRow& r) { return r.symbol; };
  // The spaces keep the parts apart, so a search cannot match across the end of the symbol and the
  // start of the broker id. Company names are not searched here, which is why the stocks go
  // unused.
  f.searchTextOf = [](const SmShareRow& r, const SmStocksBySymbol&) {
    return r.symbol + " " + r.brokerId + " " + r.brokerName;
  };
  f.searchHint = "Stock or broker";
  f.countLabel = [word](std::size_t shown, std::size_t total) {
    return smCountLabel(shown, total, word);
  };
  // Matched by exact text against the column labels; with no match the table would open unsorted.
  // The frame starts this sort descending, so the largest quantity is on top.
  f.initialSort = buy ? "Bought" : "Sold";
  // The strip reads the largest row without a null check, which holds only because an empty list
  // gets no summary at all.
  if (!sorted.empty()) {
    f.summary = [sorted, buy]() {
      const DeskPalette& pal = DeskPalette::of();
      // Sets count each stock and broker once. Rows of ABC by 58, ABC by 44 and XYZ by 58 give two
      // stocks and two brokers, while the quantity still adds all three.
      std::set<std::string> stocks, brokers;
      std::int64_t qty = 0;
      const SmShareRow* largest = nullptr;
      for (const auto& r : sorted) {
        stocks.insert(r.symbol);
        brokers.insert(r.brokerId);
        qty += r.qty;
        // Only a strictly greater share replaces the one held, so on a tie the earlier row wins,
        // which is the one with the larger quantity. The pointer is into the closure's own rows
        // and is not kept past this call.
        if (largest == nullptr || r.pctShare > largest->pctShare) largest = &r;
      }
      return smStatStrip({DeskStat{.label = "Stocks", .value = std::to_string(stocks.size())},
                          DeskStat{.label = "Brokers", .value = std::to_string(brokers.size())},
                          DeskStat{.label = buy ? "Bought" : "Sold",
                                   .value = DeskFormat::compact(double(qty)),
                                   .color = buy ? pal.gain : pal.loss},
                          DeskStat{.label = "Largest share",
                                   .value = fixed(largest->pctShare, 1, "%"),
                                   .sub = largest->symbol + " \xC2\xB7 " + largest->brokerId}});
    };
  }
  f.inspectorTitleOf = [](const SmShareRow& r) { return smBrokerLabel(r.brokerId, r.brokerName); };
  // Adds the facts of the selected row and two lists of related rows. It looks through every row
  // of the build, not just the search matches, so a related row can be listed while the search
  // hides it. What select does is up to the frame: in the pane it moves the selection, in the
  // dialog it also closes it and opens one for the new row.
  f.inspectorExtra = [sorted, buy](ui::BuildContext&, const SmShareRow& r,
                                   std::function<void(const SmShareRow&)> select) {
    const DeskPalette& pal = DeskPalette::of();
    const Color tone = buy ? pal.gain : pal.loss;
    auto* size = smPill(r.tierLabel, pal.fromApp(r.tierColor));
    size->set_tooltip_text(r.tierNote);
    std::vector<SmFact> facts{
        {.label = "Broker", .child = smBrokerTag(r.brokerId, tone)},
        {.label = buy ? "Bought" : "Sold",
         .value = DeskFormat::whole(double(r.qty)),
         .color = tone},
        {.label = "Stock vol", .value = DeskFormat::whole(double(r.totalVolume))},
        {.label = "Share of vol", .value = fixed(r.pctShare, 2, "%")},
        {.label = "Size", .child = size}};
    // Without a date the fact is still added but marked as not shown, and the empty text avoids
    // reading a date that is not there.
    facts.push_back({.label = "Date",
                     .value = r.date ? DeskFormat::date(deskTimeOf(*r.date)) : "",
                     .shown = r.date.has_value()});
    ui::Children parts{smFacts(facts)};
    std::vector<SmShareRow> sameStock, sameBroker;
    for (const auto& o : sorted) {
      // The row itself is left out by its key. The two tests below are independent, so one row may
      // land in both lists.
      if (o.key() == r.key()) continue;
      if (o.symbol == r.symbol) sameStock.push_back(o);
      if (o.brokerId == r.brokerId) sameBroker.push_back(o);
    }
    // The rows come in order of quantity, so the lists are gathered whole and sorted by share
    // before being cut to five. Six shares of 4, 9, 3, 8, 5 and 7 show as 9, 8, 7, 5 and 4;
    // stopping at the first five would have kept 3 and lost 7.
    auto byShare = [](std::vector<SmShareRow>& v) {
      std::stable_sort(v.begin(), v.end(),
                       [](const auto& a, const auto& b) { return a.pctShare > b.pctShare; });
    };
    byShare(sameStock);
    byShare(sameBroker);
    {
      std::vector<SmMiniRow> rows;
      for (std::size_t i = 0; i < sameStock.size() && i < 5; ++i) {
        // The tap closure below copies this row. The list it sits in is local and is gone by the
        // time anyone taps.
        const auto& o = sameStock[i];
        rows.push_back({.title = smBrokerLabel(o.brokerId, o.brokerName),
                        .tag = o.brokerId,
                        .value = fixed(o.pctShare, 1, "%"),
                        .valueColor = pal.fromApp(o.tierColor),
                        .onTap = [select, o] { select(o); }});
      }
      parts.push_back(smMiniSection(buy ? "Other big buyers" : "Other big sellers", rows));
    }
    {
      std::vector<SmMiniRow> rows;
      for (std::size_t i = 0; i < sameBroker.size() && i < 5; ++i) {
        const auto& o = sameBroker[i];
        rows.push_back({.title = o.symbol,
                        .subtitle = DeskFormat::whole(double(o.qty)) + " units",
                        .value = fixed(o.pctShare, 1, "%"),
                        .valueColor = pal.fromApp(o.tierColor),
                        .onTap = [select, o] { select(o); }});
      }
      parts.push_back(
          smMiniSection("Broker " + r.brokerId + (buy ? " also bought" : " also sold"), rows));
    }
    return ui::column(parts);
  };
  f.emptyLabel = "0 " + word;
  return frame_.build(ctx, std::move(f));
}

// ---- Aggressive holdings ------------------------------------------------------------------------

std::vector<DeskColumn<AggressiveHolding>> SmHoldingsView::columns(double width,
                                                                   const SmStocksPtr& stocks) {
  using H = AggressiveHolding;
  // Six columns below 640, then the open column from 640, Float from 760, Market cap from 880 and
  // change from 980, so a width of 900 shows nine. Each step changes the number of columns, which
  // is what the frame looks at when the table is resized.
  const bool compact = width < 640;
  // The holding's own price comes first, even if it is 0, and the live stock's is used only when
  // the holding has none. The same function feeds the sort key and the cell, so the order always
  // agrees with the price shown.
  auto ltpOf = [stocks](const H& h) -> std::optional<double> {
    if (h.ltp) return h.ltp;
    if (const StockModel* s = smStockOf(*stocks, h.symbol)) return s->ltp;
    return std::nullopt;
  };
  // A none draws the missing mark, while a real 0 is still drawn as a number.
  auto orMissing = [](std::optional<double> v, std::function<Gtk::Widget*(double)> cell) {
    return v ? cell(*v) : smMissing();
  };
  std::vector<DeskColumn<H>> out;
  out.push_back({.label = "Stock",
                 .flex = 4,
                 .sortKey = [](const H& h) -> std::optional<DeskSortKey> { return h.symbol; },
                 .cell =
                     [stocks, compact](const H& h) {
                       return smStockCell(h.symbol, smCompanyName(*stocks, h.symbol), compact);
                     }});
  out.push_back(numeric<H>(
      "Shares kept", 108, [](const H& h) { return double(h.accUnits); },
      [](const H& h) { return num(DeskFormat::whole(double(h.accUnits)), DeskPalette::of().gain); },
      "Bought minus sold, all brokers, past year"));
  out.push_back(numeric<H>("Of float", 76, smOfFloat, [orMissing](const H& h) {
    return orMissing(smOfFloat(h), [](double v) { return num(fixed(v, 1, "%")); });
  }));
  out.push_back(numeric<H>("LTP", 84, ltpOf, [orMissing, ltpOf](const H& h) {
    return orMissing(ltpOf(h), [](double v) { return num(DeskFormat::price(v)); });
  }));
  out.push_back(numeric<H>(
      "PBV", 62, [](const H& h) { return h.pbv; },
      [orMissing](const H& h) {
        return orMissing(h.pbv, [](double v) { return num(fixed(v, 2)); });
      }));
  out.push_back(numeric<H>(
      "EPS", 70, [](const H& h) { return h.eps; },
      [orMissing](const H& h) {
        return orMissing(h.eps, [](double v) {
          const DeskPalette& p = DeskPalette::of();
          // Only an EPS below 0 takes the loss colour; 0 keeps the plain text colour.
          return num(fixed(v, 2), v < 0 ? p.loss : p.text);
        });
      }));
  if (width >= 760) {
    out.push_back(numeric<H>(
        "Float", 96, [](const H& h) { return h.floatedShares; },
        [orMissing](const H& h) {
          return orMissing(h.floatedShares, [](double v) { return num(DeskFormat::compact(v)); });
        }));
  }
  if (width >= 880) {
    out.push_back(numeric<H>(
        "Market cap", 108, [](const H& h) { return h.marketCap; },
        [orMissing](const H& h) {
          return orMissing(h.marketCap, [](double v) { return num(DeskFormat::rupees(v)); });
        }));
  }
  auto symbolOf = [](const H& h) { return h.symbol; };
  if (width >= 980) out.push_back(smChangeColumn<H>(stocks, symbolOf));
  if (!compact) out.push_back(smOpenColumn<H>(symbolOf));
  return out;
}

// Fills the frame for the holdings. The threshold and the sort are only shown and reported here;
// applying them is left to whoever supplies the rows.
Gtk::Widget* SmHoldingsView::build(ui::BuildContext& ctx, const SmHoldingsHandover& h) {
  using H = AggressiveHolding;
  // L stands for lakh, 100,000 units, so "5L+" means 500,000 and up.
  const std::vector<DeskOption<HoldingThreshold>> thresholds{
      {.value = HoldingThreshold::fiveLakh, .label = "5L+ units"},
      {.value = HoldingThreshold::sevenLakh, .label = "7L+ units"},
      {.value = HoldingThreshold::tenLakh, .label = "10L+ units"}};
  const std::vector<DeskOption<intel::HoldingSort>> sorts{
      {.value = intel::HoldingSort::accUnits, .label = "Most shares kept"},
      {.value = intel::HoldingSort::pbvLow, .label = "Lowest PBV"},
      {.value = intel::HoldingSort::epsHigh, .label = "Highest EPS"},
      {.value = intel::HoldingSort::floatedShares, .label = "Most floated shares"}};
  SmToolFields<H> f;
  f.title = "Aggressive Holdings";
  f.icon = smSvgToolIcon(Assets::images.icons.aggressiveHolding);
  f.freshness = DeskFreshness{.live = false, .label = "Past year"};
  f.actions = {smRefreshButton(h.refresh)};
  f.filters = {DeskPaneSection{.title = "Shares kept",
                               .child = DeskOptionList<HoldingThreshold>{.options = thresholds,
                                                                         .selected = h.threshold,
                                                                         .onSelect = h.onThreshold}
                                            .build()}
                   .build(),
               DeskPaneSection{.title = "Sort",
                               .child =
                                   DeskOptionList<intel::HoldingSort>{
                                       .options = sorts, .selected = h.sort, .onSelect = h.onSort}
                                       .build()}
                   .build()};
  f.loading = h.loading;
  f.error = h.error;
  f.onRetry = h.refresh;
  // The rows are not sorted here and no initialSort is set, so the frame opens the table in the
  // order given. An initial sort here would override the choice made in the Sort pane.
  f.rows = h.rows;
  f.columnsFor = columns;
  // The symbol alone is the key, which relies on there being one row per stock.
  f.keyOf = [](const H& r) { return r.symbol; };
  f.symbolOf = [](const H& r) { return r.symbol; };
  f.searchTextOf = [](const H& r, const SmStocksBySymbol& stocks) {
    // A stock without a known company name can still be found by its symbol.
    return r.symbol + " " + smCompanyName(stocks, r.symbol).value_or("");
  };
  f.searchHint = "Stock";
  f.countLabel = [](std::size_t shown, std::size_t total) {
    return smCountLabel(shown, total, "stocks");
  };
  if (!h.rows.empty()) {
    f.summary = [rows = h.rows]() {
      const DeskPalette& p = DeskPalette::of();
      std::int64_t kept = 0;
      const H* most = nullptr;
      std::vector<std::optional<double>> pbvs;
      for (const H& r : rows) {
        kept += r.accUnits;
        // Missing values are passed along as none, not as 0, which would pull the median down.
        pbvs.push_back(r.pbv);
        const auto share = smOfFloat(r);
        // A row becomes the leader only when it has a share, so reading the leader's share again
        // here cannot hit a none. With shares of none, 12.5 and 30, the leader goes from nobody to
        // the second row and then to the third.
        if (share && (most == nullptr || *share > *smOfFloat(*most))) most = &r;
      }
      const auto median = smMedian(pbvs);
      // No row may have a usable float, and then the dash stays and no symbol is named below it.
      DeskStat mostStat{.label = "Most of float", .value = "-"};
      if (most != nullptr) {
        mostStat.value = fixed(*smOfFloat(*most), 1, "%");
        mostStat.sub = most->symbol;
      }
      return smStatStrip(
          {DeskStat{.label = "Stocks", .value = DeskFormat::whole(double(rows.size()))},
           DeskStat{
               .label = "Shares kept", .value = DeskFormat::compact(double(kept)), .color = p.gain},
           mostStat,
           DeskStat{.label = "Median PBV",
                    .value = median ? fixed(*median, 2) : std::string("-")}});
    };
  }
  f.inspectorTitleOf = [](const H&) { return std::string("Holding"); };
  // The select callback goes unused because this inspector lists no related rows.
  f.inspectorExtra = [](ui::BuildContext& c, const H& r, std::function<void(const H&)>) {
    const DeskPalette& p = DeskPalette::of();
    const auto& stocks = c.read(smStocksBySymbolProvider);
    std::optional<double> ltp = r.ltp;
    // Follows the same rule as the LTP column, so the worth below uses the price the table shows.
    if (!ltp) {
      if (const StockModel* s = smStockOf(stocks, r.symbol)) ltp = s->ltp;
    }
    std::vector<SmFact> facts{
        {.label = "Shares kept", .value = DeskFormat::whole(double(r.accUnits)), .color = p.gain}};
    // Without a price above 0 the fact is left out instead of claiming a worth of nothing. With
    // 250,000 kept units and a price of 420 it is 105,000,000.
    if (ltp && *ltp > 0) {
      facts.push_back(
          {.label = "Worth at LTP", .value = DeskFormat::rupees(double(r.accUnits) * *ltp)});
    }
    const auto share = smOfFloat(r);
    // Missing figures show a dash here, so these facts stay in place from one holding to the next.
    facts.push_back({.label = "Of float", .value = share ? fixed(*share, 2, "%") : "-"});
    facts.push_back(
        {.label = "Float", .value = r.floatedShares ? DeskFormat::whole(*r.floatedShares) : "-"});
    facts.push_back({.label = "PBV", .value = r.pbv ? fixed(*r.pbv, 2) : "-"});
    SmFact eps{.label = "EPS", .value = r.eps ? "Rs " + fixed(*r.eps, 2) : "-"};
    if (r.eps && *r.eps < 0) eps.color = p.loss;
    facts.push_back(eps);
    facts.push_back(
        {.label = "Market cap", .value = r.marketCap ? DeskFormat::rupees(*r.marketCap) : "-"});
    return smFacts(facts);
  };
  f.emptyLabel = "0 stocks";
  return frame_.build(ctx, std::move(f));
}

// ---- Matching buy/sell --------------------------------------------------------------------------

std::vector<DeskColumn<MatchingPair>> SmMatchingView::columns(double width,
                                                              const SmStocksPtr& stocks) {
  using M = MatchingPair;
  // Below 640 buyer and seller share one column, which makes four in all. From 640 they split and
  // the open column joins, giving six, then seven from 840, eight from 920 and ten from 1080.
  const bool compact = width < 640;
  auto symbolOf = [](const M& m) { return m.symbol; };
  std::vector<DeskColumn<M>> out;
  out.push_back({.label = "Stock",
                 .flex = 3,
                 .sortKey = [](const M& m) -> std::optional<DeskSortKey> { return m.symbol; },
                 .cell =
                     [stocks, width](const M& m) {
                       return smStockCell(m.symbol, smCompanyName(*stocks, m.symbol), width < 560);
                     }});
  if (compact) {
    // The joined column sorts by the buyer alone; the seller has no part in the order.
    out.push_back({.label = "Buyer \xE2\x86\x92 Seller",
                   .width = 118,
                   .sortKey = [](const M& m) -> std::optional<DeskSortKey> {
                     return smBrokerNumber(m.buyBrokerId);
                   },
                   .cell =
                       [](const M& m) {
                         return smBrokerPair(m.buyBrokerId, m.buyBrokerName, m.sellBrokerId,
                                             m.sellBrokerName);
                       }});
  } else {
    out.push_back({.label = "Buyer",
                   .flex = 4,
                   .sortKey = [](const M& m) -> std::optional<DeskSortKey> {
                     return smBrokerNumber(m.buyBrokerId);
                   },
                   .cell =
                       [](const M& m) {
                         return smBroker(m.buyBrokerId, m.buyBrokerName, DeskPalette::of().gain);
                       }});
    out.push_back({.label = "Seller",
                   .flex = 4,
                   .sortKey = [](const M& m) -> std::optional<DeskSortKey> {
                     return smBrokerNumber(m.sellBrokerId);
                   },
                   .cell =
                       [](const M& m) {
                         return smBroker(m.sellBrokerId, m.sellBrokerName, DeskPalette::of().loss);
                       }});
  }
  out.push_back(numeric<M>(
      "Units", 84, [](const M& m) { return double(m.matchedUnits); },
      [](const M& m) { return num(DeskFormat::whole(double(m.matchedUnits))); }));
  out.push_back(numeric<M>(
      "Value", 100, [](const M& m) { return m.valueRs; },
      [](const M& m) { return num(DeskFormat::rupees(m.valueRs)); }));
  if (width >= 840) {
    out.push_back(numeric<M>(
        "Avg price", 86, [](const M& m) { return m.avgPrice; },
        [](const M& m) { return m.avgPrice ? num(DeskFormat::price(*m.avgPrice)) : smMissing(); }));
  }
  if (width >= 920) {
    out.push_back(numeric<M>(
        "Gap", 64, [](const M& m) { return m.tolerancePct; },
        [](const M& m) { return num(fixed(m.tolerancePct, 1, "%")); },
        "Gap between bought and sold units"));
  }
  if (width >= 1080) {
    out.push_back(smLtpColumn<M>(stocks, symbolOf));
    out.push_back(smChangeColumn<M>(stocks, symbolOf));
  }
  if (!compact) out.push_back(smOpenColumn<M>(symbolOf));
  return out;
}

// Follows the same path as the share tool: sort a copy, fill the fields, hand them to the frame.
// The sorted copy also serves the summary and the related lists in the inspector.
Gtk::Widget* SmMatchingView::build(ui::BuildContext& ctx, const SmMatchingHandover& h) {
  using M = MatchingPair;
  std::vector<M> sorted = h.pairs;
  // Most units first. The inspector's lists depend on this order, because they take the first five
  // matches without sorting again.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const M& a, const M& b) { return a.matchedUnits > b.matchedUnits; });
  std::optional<DateTime> latest;
  for (const M& m : sorted) {
    // The rows are ordered by units, so the newest date can be anywhere and all of them are
    // checked. Undated pairs are passed over.
    if (m.date && (!latest || m.date->microsecondsSinceEpoch > latest->microsecondsSinceEpoch)) {
      latest = m.date;
    }
  }
  const std::vector<DeskOption<MatchingBand>> bands{
      {.value = MatchingBand::all, .label = "Any size"},
      {.value = MatchingBand::small, .label = "4K to 11K"},
      {.value = MatchingBand::mid, .label = "11K to 25K"},
      {.value = MatchingBand::high, .label = "25K and up"}};
  SmToolFields<M> f;
  f.title = "Matching Buy/Sell";
  f.icon = smToolIcon("arrow-left-right");
  // When no pair has a date the field stays none and the header gets no date pill.
  if (latest)
    f.freshness = DeskFreshness{.live = false, .label = DeskFormat::day(deskTimeOf(*latest))};
  f.actions = {smRefreshButton(h.refresh)};
  f.filters = {
      DeskPaneSection{.title = "Units matched",
                      .child =
                          DeskOptionList<MatchingBand>{
                              .options = bands, .selected = h.band, .onSelect = h.onBand}
                              .build()}
          .build(),
      DeskPaneSection{.title = "Sector", .child = smSectorList(ctx, h.sector, h.onSector)}.build()};
  f.loading = h.loading;
  f.error = h.error;
  f.onRetry = h.refresh;
  f.rows = sorted;
  f.columnsFor = columns;
  f.keyOf = smPairKey;
  f.symbolOf = [](const M& m) { return m.symbol; };
  f.searchTextOf = [](const M& m, const SmStocksBySymbol&) {
    return m.symbol + " " + m.buyBrokerId + " " + m.buyBrokerName + " " + m.sellBrokerId + " " +
           m.sellBrokerName;
  };
  f.searchHint = "Stock or broker";
  f.countLabel = [](std::size_t shown, std::size_t total) {
    return smCountLabel(shown, total, "matched pairs");
  };
  // Must equal the label of the units column, since the frame looks the column up by its text.
  f.initialSort = "Units";
  // The biggest pair is read without a null check, so the summary exists only when there is at
  // least one row.
  if (!sorted.empty()) {
    f.summary = [sorted]() {
      std::set<std::string> stocks;
      std::int64_t units = 0;
      double value = 0;
      const M* biggest = nullptr;
      for (const M& m : sorted) {
        stocks.insert(m.symbol);
        units += m.matchedUnits;
        value += m.valueRs;
        // Biggest means by value, which need not be the first row. A pair of 5,000 units worth Rs
        // 4,500,000 beats one of 20,000 units worth Rs 4,000,000, although the second is higher in
        // the table.
        if (biggest == nullptr || m.valueRs > biggest->valueRs) biggest = &m;
      }
      return smStatStrip(
          {DeskStat{.label = "Stocks", .value = DeskFormat::whole(double(stocks.size()))},
           DeskStat{.label = "Units", .value = DeskFormat::compact(double(units))},
           DeskStat{.label = "Value", .value = DeskFormat::rupees(value)},
           DeskStat{.label = "Biggest pair",
                    .value = DeskFormat::rupees(biggest->valueRs),
                    .sub = biggest->symbol + " \xC2\xB7 " + biggest->buyBrokerId +
                           " \xE2\x86\x92 " + biggest->sellBrokerId}});
    };
  }
  f.inspectorTitleOf = [](const M&) { return std::string("Matched pair"); };
  f.inspectorExtra = [sorted](ui::BuildContext&, const M& m, std::function<void(const M&)> select) {
    const DeskPalette& p = DeskPalette::of();
    auto brokerValue = [](const std::string& id, const std::string& label, Color c) {
      const DeskPalette& pal = DeskPalette::of();
      return ui::row(
          {ui::text(label, DeskText::body(pal), {.maxLines = 1}), ui::gap(8), smBrokerTag(id, c)});
    };
    std::vector<SmFact> facts{
        {.label = "Buyer",
         .child =
             brokerValue(m.buyBrokerId, smBrokerLabel(m.buyBrokerId, m.buyBrokerName), p.gain)},
        {.label = "Seller",
         .child =
             brokerValue(m.sellBrokerId, smBrokerLabel(m.sellBrokerId, m.sellBrokerName), p.loss)},
        {.label = "Units", .value = DeskFormat::whole(double(m.matchedUnits))},
        {.label = "Value", .value = DeskFormat::rupees(m.valueRs)}};
    // A pair without an average price or a date keeps the fact but hides it, and the value is read
    // only when it exists.
    facts.push_back({.label = "Avg price",
                     .value = m.avgPrice ? DeskFormat::price(*m.avgPrice) : "",
                     .shown = m.avgPrice.has_value()});
    facts.push_back({.label = "Gap", .value = fixed(m.tolerancePct, 1, "%")});
    facts.push_back({.label = "Date",
                     .value = m.date ? DeskFormat::date(deskTimeOf(*m.date)) : "",
                     .shown = m.date.has_value()});
    ui::Children parts{smFacts(facts)};
    // The same key function as the table's, so the pair left out of the lists below is exactly the
    // selected one.
    const std::string key = smPairKey(m);
    std::vector<SmMiniRow> sameStock, sameBroker;
    for (const M& o : sorted) {
      if (smPairKey(o) == key) continue;
      // Full lists are skipped rather than ending the loop, because the other list may still need
      // rows. The tap closure copies the pair, as it runs long after this loop.
      if (o.symbol == m.symbol && sameStock.size() < 5) {
        sameStock.push_back({.title = smBrokerLabel(o.buyBrokerId, o.buyBrokerName) +
                                      " \xE2\x86\x92 " +
                                      smBrokerLabel(o.sellBrokerId, o.sellBrokerName),
                             .subtitle = o.buyBrokerId + " \xE2\x86\x92 " + o.sellBrokerId,
                             .value = DeskFormat::whole(double(o.matchedUnits)),
                             .onTap = [select, o] { select(o); }});
      }
      // Only the selected pair's buyer is followed, on either side of other pairs. For buyer 58, a
      // pair where 58 buys from 44 reads "Bought from 44" in the gain colour, and one where 12
      // buys from 58 reads "Sold to 12" in the loss colour. If 58 is on both sides it is listed
      // once, as the buyer.
      const bool asBuyer = o.buyBrokerId == m.buyBrokerId;
      if ((asBuyer || o.sellBrokerId == m.buyBrokerId) && sameBroker.size() < 5) {
        sameBroker.push_back(
            {.title = o.symbol,
             .subtitle = asBuyer ? "Bought from " + o.sellBrokerId : "Sold to " + o.buyBrokerId,
             .value = DeskFormat::whole(double(o.matchedUnits)),
             .valueColor = asBuyer ? p.gain : p.loss,
             .onTap = [select, o] { select(o); }});
      }
    }
    parts.push_back(smMiniSection("Other pairs in " + m.symbol, sameStock));
    parts.push_back(smMiniSection("Broker " + m.buyBrokerId + " in other pairs", sameBroker));
    return ui::column(parts);
  };
  f.emptyLabel = "0 matched pairs";
  return frame_.build(ctx, std::move(f));
}

}  // namespace veltaro
