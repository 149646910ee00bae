/*
 * Shows one broker-dominance row per stock in a table, with a filter pane, a summary strip and an
 * inspector that breaks the chosen stock down by broker. build() puts the handed-over rows in
 * order once, and the table and the summary both work from that ordered list. Filter choices are
 * not applied here: each control shows the value held in the handover and reports a new choice
 * through the handover's callback. The column builder is passed on as a function of the width, and
 * the small helpers at the top turn a row into a colour, a text or the inspector's content.
 */
#include "app/features/desk_smart_money/widgets/sm_dominance_view.h"

#include <cmath>
#include <set>

#include "app/features/desk_smart_money/kit/sm_view_rules.h"

namespace veltaro {

namespace {
using Row = BrokerDominanceRow;

// The side pill, the lead number and the inspector's headline take their colour from here, so a
// row looks the same in the table and in the breakdown.
Color toneOf(const Row& r) {
  return smToneColor(DeskPalette::of(), smDominanceTone(r));
}

// Gives "-" when the row has no share. The table column tests for that itself and shows the muted
// cell instead, so the dash appears only among the breakdown's facts.
std::string topShareText(const Row& r) {
  const auto share = smTopShare(r);
  if (!share) return "-";
  return DeskFormat::whole(*share) + "%";
}

std::string lowerWord(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values, and
  // char may be signed. The loop goes byte by byte, so it suits plain ASCII labels.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Builds one side of the breakdown. `buySide` picks which quantity is the row's value, and the
// opposite one goes into the subtitle. A broker with 900 bought and 300 sold reads 900 with "Also
// sold 300" among the buyers, and 300 with "Also bought 900" among the sellers. Without brokers
// the list says "None".
Gtk::Widget* brokerList(const std::string& title,
                        const std::vector<BrokerDominanceContributor>& brokers, bool buySide,
                        const std::set<std::string>& both, BrokerDominanceGroup group) {
  const DeskPalette& p = DeskPalette::of();
  std::vector<SmMiniRow> rows;
  for (const auto& b : brokers) {
    SmMiniRow r{.title = smBrokerLabel(b.brokerId, b.brokerName), .tag = b.brokerId};
    // The warning colour marks brokers found in both top lists. A broker may have an "Also sold"
    // line and still keep the default tag, when its sales did not put it among the top sellers.
    if (both.contains(b.brokerId)) r.tagColor = p.warning;
    const std::int64_t other = buySide ? b.sellQty : b.buyQty;
    // A broker with nothing on the other side gets no subtitle rather than a zero.
    if (other >= 1) {
      r.subtitle =
          std::string(buySide ? "Also sold " : "Also bought ") + DeskFormat::whole(double(other));
    }
    r.value = DeskFormat::whole(double(buySide ? b.buyQty : b.sellQty));
    r.valueColor = buySide ? p.gain : p.loss;
    rows.push_back(std::move(r));
  }
  // Room for the whole group, so a stock with fewer brokers shows in the same widgets.
  return smMiniList(title, rows, std::string("None"),
                    static_cast<std::size_t>(brokerDominanceGroupSize(group)));
}

// When no side is in control, the headline reads "Even" in place of the ratio and plain text
// replaces the pill, so the dominant side's name is used only when it means something.
Gtk::Widget* breakdown(const Row& row, BrokerDominanceGroup group) {
  const DeskPalette& p = DeskPalette::of();
  const Color color = toneOf(row);
  const bool inControl = smDominanceInControl(row);
  const std::string side = dominanceSideLabel(row.dominantSide());
  Gtk::Widget* beside =
      inControl ? smPill(side + ", " + lowerWord(dominanceStrengthLabel(row.strength())), color)
                : ui::text("No side in control", DeskText::label(p));
  const std::string groupLabel = brokerDominanceGroupLabel(group);
  std::set<std::string> buyers, both;
  for (const auto& b : row.topBuyers) buyers.insert(b.brokerId);
  // Intersects the two lists: with buyers 12 and 40 and sellers 40 and 7, `both` holds only 40. It
  // has to be complete before either list is built, because both lists read it for their tags.
  for (const auto& s : row.topSellers) {
    if (buyers.contains(s.brokerId)) both.insert(s.brokerId);
  }
  // The bar and the first two facts use the same two totals, so the picture and the numbers agree.
  return ui::column(
      {ui::row(
           {ui::text(inControl ? smLeadText(row.ratio()) : "Even", DeskText::numberLarge(p, color)),
            ui::gap(10), beside}),
       ui::gap(12),
       smBuySellBar(double(row.topBuyersBuyQty), double(row.topSellersSellQty), "Buyers", "Sellers",
                    8),
       ui::gap(14),
       smFacts({{.label = groupLabel + " bought",
                 .value = DeskFormat::whole(double(row.topBuyersBuyQty)),
                 .color = p.gain},
                {.label = groupLabel + " sold",
                 .value = DeskFormat::whole(double(row.topSellersSellQty)),
                 .color = p.loss},
                {.label = "Vol", .value = DeskFormat::whole(double(row.totalVol))},
                {.label = "Top share", .value = topShareText(row)}}),
       ui::gap(16), brokerList(groupLabel + " buyers", row.topBuyers, true, both, group),
       ui::gap(16), brokerList(groupLabel + " sellers", row.topSellers, false, both, group)});
}
}  // namespace

// Five columns are present at any width. Open joins from 640, Vol from 760, Top share from 860,
// and LTP with Change from 1030. At 800 that makes seven: the five, Vol and Open.
std::vector<DeskColumn<Row>> SmDominanceView::columns(double width, const SmStocksPtr& stocks) {
  const bool narrow = width < 640;
  auto symbolOf = [](const Row& r) { return r.symbol; };
  std::vector<DeskColumn<Row>> out;
  out.push_back({.label = "Stock",
                 .flex = 4,
                 .sortKey = [](const Row& r) -> std::optional<DeskSortKey> { return r.symbol; },
                 .cell =
                     [stocks, narrow](const Row& r) {
                       // The second line is the live company name, or the row's sector when the
                       // stock is not in the map or its name is empty.
                       const StockModel* s = smStockOf(*stocks, r.symbol);
                       return smStockCell(
                           r.symbol,
                           s != nullptr && !s->companyName.empty() ? s->companyName : r.sector,
                           narrow);
                     }});
  out.push_back(
      {.label = "In control",
       .width = 92,
       .sortKey = [](const Row& r) -> std::optional<DeskSortKey> {
         // Sorting knows two groups only: buyers count as 1 and anything else as 0.
         return r.dominantSide() == DominanceSide::buyers ? 1.0 : 0.0;
       },
       .cell =
           [](const Row& r) { return smPill(dominanceSideLabel(r.dominantSide()), toneOf(r)); }});
  out.push_back({.label = "Lead",
                 .width = 70,
                 .numeric = true,
                 .sortKey = [](const Row& r) -> std::optional<DeskSortKey> { return r.ratio(); },
                 .cell =
                     [](const Row& r) {
                       const DeskPalette& p = DeskPalette::of();
                       return ui::text(smLeadText(r.ratio()),
                                       AppTextStyle(DeskText::number(p, toneOf(r))).weight(700));
                     },
                 .tooltip = "Bigger side over the smaller side"});
  // One body makes both quantity columns. `bought` is captured by value because the cells and sort
  // keys run after the loop variable is gone.
  for (bool bought : {true, false}) {
    out.push_back({.label = bought ? "Top bought" : "Top sold",
                   .width = 96,
                   .numeric = true,
                   .sortKey = [bought](const Row& r) -> std::optional<DeskSortKey> {
                     return double(bought ? r.topBuyersBuyQty : r.topSellersSellQty);
                   },
                   .cell =
                       [bought](const Row& r) {
                         const DeskPalette& p = DeskPalette::of();
                         return ui::text(DeskFormat::whole(double(bought ? r.topBuyersBuyQty
                                                                         : r.topSellersSellQty)),
                                         DeskText::number(p, bought ? p.gain : p.loss));
                       }});
  }
  if (width >= 760) {
    out.push_back(
        {.label = "Vol",
         .width = 104,
         .numeric = true,
         .sortKey = [](const Row& r) -> std::optional<DeskSortKey> { return double(r.totalVol); },
         .cell =
             [](const Row& r) {
               return ui::text(DeskFormat::whole(double(r.totalVol)),
                               DeskText::numberSmall(DeskPalette::of()));
             }});
  }
  if (width >= 860) {
    out.push_back({.label = "Top share",
                   .width = 86,
                   .numeric = true,
                   .sortKey = [](const Row& r) -> std::optional<DeskSortKey> {
                     // A row without a share has no sort key, matching the missing cell below, so
                     // it is not ranked as if its share were 0.
                     if (auto s = smTopShare(r)) return *s;
                     return std::nullopt;
                   },
                   .cell = [](const Row& r) -> Gtk::Widget* {
                     if (!smTopShare(r)) return smMissing();
                     return ui::text(topShareText(r), DeskText::numberSmall(DeskPalette::of()));
                   },
                   .tooltip = "Top brokers' share of all trading"});
  }
  if (width >= 1030) {
    // The row type is spelled out because a lambda cannot be deduced as a std::function parameter.
    out.push_back(smLtpColumn<Row>(stocks, symbolOf));
    out.push_back(smChangeColumn<Row>(stocks, symbolOf));
  }
  // Added after the optional columns so that the button stays last at every width that has it.
  if (!narrow) out.push_back(smOpenColumn<Row>(symbolOf));
  return out;
}

Gtk::Widget* SmDominanceView::build(ui::BuildContext& ctx, const DeskDominanceHandover& h) {
  const auto sorted = smDominanceOrder(h.rows);
  // Shared by the refresh button and the error retry. It holds its own copy of the callback, does
  // nothing when that is empty, and passes a completion handler that does nothing.
  auto onRefresh = [fn = h.onRefresh] {
    if (fn) fn([] {});
  };
  const BrokerDominanceGroup group = h.group;
  SmToolFields<Row> f;
  f.title = "Broker Dominance";
  f.icon = smSvgToolIcon(Assets::images.icons.brokerDominance);
  f.freshness = smFreshness(h.dateRange);
  f.actions = {smRefreshButton(onRefresh)};
  f.filters = {
      DeskPaneSection{.title = "Period",
                      .child =
                          DeskOptionList<AccDistTimeframe>{
                              .options = smPeriodOptions(
                                  {AccDistTimeframe::oneDay, AccDistTimeframe::threeDay,
                                   AccDistTimeframe::oneWeek, AccDistTimeframe::oneMonth}),
                              .selected = h.timeframe,
                              .onSelect = h.onTimeframe}
                              .build()}
          .build(),
      DeskPaneSection{.title = "Brokers",
                      .child =
                          DeskSegmented<BrokerDominanceGroup>{
                              .values = {BrokerDominanceGroup::top5, BrokerDominanceGroup::top10},
                              .selected = h.group,
                              .labelOf = brokerDominanceGroupLabel,
                              .onChanged = h.onGroup}
                              .build()}
          .build(),
      DeskPaneSection{
          .title = "In control",
          .child =
              DeskSegmented<std::optional<DominanceSide>>{
                  .values = {std::nullopt, DominanceSide::buyers, DominanceSide::sellers},
                  .selected = h.side,
                  .labelOf =
                      [](const std::optional<DominanceSide>& s) {
                        // The empty optional is a real third choice here, meaning no restriction
                        // by side.
                        return s ? dominanceSideLabel(*s) : std::string("Both");
                      },
                  .onChanged = h.onSide}
                  .build()}
          .build(),
      DeskPaneSection{.title = "Min lead",
                      .child =
                          DeskSegmented<DominanceRatioThreshold>{
                              .values = {std::begin(kDominanceRatioThresholds),
                                         std::end(kDominanceRatioThresholds)},
                              .selected = h.ratio,
                              .labelOf = dominanceRatioLabel,
                              .onChanged = h.onRatio}
                              .build()}
          .build(),
      DeskPaneSection{.title = "Sector", .child = smSectorList(ctx, h.sector, h.onSector)}.build()};
  f.loading = h.loading;
  f.error = h.error;
  f.onRetry = onRefresh;
  f.rows = sorted;
  f.columnsFor = columns;
  // The symbol identifies a row, which relies on each stock appearing once in the handover.
  f.keyOf = [](const Row& r) { return r.symbol; };
  f.symbolOf = [](const Row& r) { return r.symbol; };
  f.searchTextOf = [](const Row& r, const SmStocksBySymbol&) { return r.symbol + " " + r.sector; };
  f.searchHint = "Stock";
  f.countLabel = [](std::size_t shown, std::size_t total) {
    return smCountLabel(shown, total, "stocks");
  };
  // Must stay equal to the label of the Lead column, since the starting sort is named by that
  // text.
  f.initialSort = "Lead";
  // With no rows the summary stays unset. Otherwise it counts the whole ordered list captured
  // here, not just the rows a search leaves visible.
  if (!sorted.empty()) {
    f.summary = [sorted]() {
      const DeskPalette& p = DeskPalette::of();
      const SmDominanceSummary s = smDominanceSummary(sorted);
      return smStatStrip(
          {DeskStat{.label = "Stocks", .value = std::to_string(s.stocks)},
           DeskStat{.label = "Buyers lead", .value = std::to_string(s.buyersLead), .color = p.gain},
           DeskStat{
               .label = "Sellers lead", .value = std::to_string(s.sellersLead), .color = p.loss},
           DeskStat{.label = "Biggest lead", .value = s.biggestLead, .sub = s.biggestSub}});
    };
  }
  f.inspectorTitleOf = [](const Row&) { return std::string("Dominance"); };
  // The group is captured as a copy, so the breakdown's labels and list sizes belong to the same
  // handover as its rows.
  f.inspectorExtra = [group](ui::BuildContext&, const Row& r, std::function<void(const Row&)>) {
    return breakdown(r, group);
  };
  f.emptyLabel = "0 stocks";
  // The fields are built anew on each call and moved into the frame, which is a member, so nothing
  // may read `f` after this.
  return frame_.build(ctx, std::move(f));
}

}  // namespace veltaro
