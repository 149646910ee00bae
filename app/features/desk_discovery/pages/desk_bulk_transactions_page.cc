/*
 * Builds a desk page for one day's bulk deals, shown as a table of deals, of stocks or of brokers,
 * with a strip of day figures above it and an inspector for the row picked. The day comes from
 * `bulkDayProvider`, and each new state rebuilds the frame's fields. Live prices take another
 * road: a listener stores them in the shared `Live`, works out which rows they touch and has the
 * table bind those again. Rows are a variant of deal, stock rollup and broker rollup, so the
 * columns in use must match the kind of row held. The view and the deal order are page state, and
 * a change to either is followed by a rebuild of the frame.
 */
#include "app/features/desk_discovery/pages/desk_bulk_transactions_page.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <map>
#include <regex>

#include "app/core/router/app_routes.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/bulk_deals/notifiers/bulk_day_notifier.h"
#include "app/features/desk_discovery/kit/bulk_desk_rules.h"
#include "app/features/discovery_frame/widgets/disco_frame.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/market_views/widgets/live_parts.h"

namespace veltaro {

namespace {

using Row = BulkDeskRow;
using Deal = BulkDeskDeal;
}  // namespace

// The prices the table's cells read when they are built: the newest, kept up to date by the
// page's listener, so that a price moves only the cells it changes.
struct DeskBulkTransactionsPage::Live {
  // The cells reach this map through a shared pointer to `Live` and look a price up when they are
  // bound. It must therefore hold the new prices before the table is told to rebind.
  LtpBySymbol prices;
  // Closed in the page's destructor, as cell closures also own `Live` and can keep it alive longer
  // than the page.
  ProviderSubscription subscription;
  WeakWidgetRef table;    // the table shown
  // Must stay in the order given to the table, because `pricesChanged` marks rows by their index
  // here and hands those marks to the table.
  std::vector<Row> rows;  // its rows
};

namespace {

using Prices = std::shared_ptr<const DeskBulkTransactionsPage::Live>;

// A symbol without a price gives nullopt and not 0, so a missing price stays apart from a real
// figure all the way to the "Vs LTP" cell.
std::optional<double> ltpIn(const LtpBySymbol& prices, const std::string& symbol) {
  const auto it = prices.find(symbol);
  return it == prices.end() ? std::nullopt : std::optional<double>(it->second);
}

// Reads through the shared `Live` at the time of the call. A closure that keeps `live` and calls
// this on each bind sees the newest price without being made again.
std::optional<double> ltpOf(const Prices& live, const std::string& symbol) {
  return ltpIn(live->prices, symbol);
}

// The symbol whose price a row's cells show; none for a broker's row.
std::optional<std::string> pricedSymbol(const Row& row) {
  // `get_if` gives null when the row holds another kind, so the tests fall through from deal to
  // stock, and what is left is a broker.
  if (const auto* d = std::get_if<Deal>(&row)) return d->symbol;
  if (const auto* s = std::get_if<BulkStockRollup>(&row)) return s->symbol;
  return std::nullopt;
}

// The identity the frame knows a row by. The "b:" and "s:" prefixes keep a broker and a stock
// apart even if their texts are equal, such as "b:58" and "s:58". The rank lookups in `brokerCols`
// and `stockCols` use the same prefixes, so a change here has to be made there and where the rank
// map is filled too.
std::string keyOf(const Row& row) {
  if (const auto* b = std::get_if<BulkBrokerRollup>(&row)) return "b:" + b->brokerId;
  if (const auto* s = std::get_if<BulkStockRollup>(&row)) return "s:" + s->symbol;
  return std::get<Deal>(row).key;
}

// With an empty name the id stands in, so id 58 gives "Broker 58". Otherwise the name goes through
// `shortBrokerName`, and the full name is not shown.
std::string brokerTitle(const std::string& name, const std::string& id) {
  return name.empty() ? "Broker " + id : shortBrokerName(name);
}

// The id travels inside a `std::any` as a `std::string`. The route's reader has to cast to exactly
// that type, as `std::any` does no conversion.
void openBroker(const std::string& id) {
  router().push(std::string(BrokerFavouriteStocksRoute::kPath), std::any(id));
}

// Any tone but `info` falls back to the secondary text colour, and that includes a tone added
// later.
Color flagColor(const DeskPalette& p, BulkFlagTone tone) {
  return tone == BulkFlagTone::info ? p.info : p.textSecondary;
}

// Three outcomes: no percentage gives the small muted placeholder text, a signed one gives the
// gain or loss colour, and a zero sign takes its colour from `colourZero`. With true a zero
// recedes to the secondary colour; with false it keeps the normal text colour.
Gtk::Widget* vsLtpCell(const DeskPalette& p, std::optional<double> pct, bool colourZero) {
  const BulkVsLtpText t = bulkVsLtpText(pct);
  if (!t.present) return ui::text(t.text, DeskText::numberSmall(p, p.textMuted), {.maxLines = 1});
  const Color c = t.sign > 0   ? p.gain
                  : t.sign < 0 ? p.loss
                               : (colourZero ? p.textSecondary : p.text);
  return ui::text(t.text, DeskText::number(p, c), {.maxLines = 1});
}

// Draws one bar split between bought and sold. The colours and the share are copied into the draw
// callback, because it runs later, after this function's locals are gone.
Gtk::Widget* buySellBar(double bought, double sold, double height) {
  const auto share = bulkBuyShare(bought, sold);
  // With no share to show, an empty gap is returned in place of a bar. The callers here set a
  // tooltip on the result straight away without a null check, so a widget has to come back in this
  // case as well.
  if (!share) return ui::gap(0);
  const DeskPalette& p = DeskPalette::of();
  const double b = *share;
  const Color gain = p.gain;
  const Color loss = p.loss;
  auto* area = ui::paint(
      [b, gain, loss, height](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        // Centres the bar in the height it is given, which can be more than the height it asked
        // for.
        const double y = (h - height) / 2;
        // The share is in thousandths, and a 2 pixel gap is kept between the parts only when both
        // exist. For a width of 102 and a share of 600, 100 pixels are usable: the gain part takes
        // 0 to 60 and the loss part 62 to 102. At 0 or 1000 there is no gap and one colour fills
        // the whole width.
        const bool both = b > 0 && b < 1000;
        const double usable = both ? w - 2 : w;
        const double bw = usable * b / 1000;
        auto bar = [&](double x, double width, Color c) {
          // At a share of 0 or 1000 one side has no width, and this skips it so that no rounded
          // end is drawn for a side with no amount.
          if (width <= 0) return;
          paint::setColor(cr, c);
          paint::roundedRect(cr, x, y, width, height, height / 2);
          cr->fill();
        };
        bar(0, bw, gain);
        bar(both ? bw + 2 : bw, usable - bw, loss);
      },
      {.height = static_cast<int>(height)});
  area->set_valign(Gtk::ALIGN_CENTER);
  return area;
}

// Buyer first in the gain colour, then the seller in the loss colour. An empty id becomes "#-", so
// the pair keeps its shape when one side is unknown.
Gtk::Widget* brokerPair(const BulkTransactionModel& d) {
  const DeskPalette& p = DeskPalette::of();
  return ui::row({ui::text("#" + (d.buyerBrokerId.empty() ? std::string("-") : d.buyerBrokerId),
                           DeskText::numberSmall(p, p.gain), {.maxLines = 1}),
                  ui::text("  →  ", DeskText::caption(p)),
                  ui::text("#" + (d.sellerBrokerId.empty() ? std::string("-") : d.sellerBrokerId),
                           DeskText::numberSmall(p, p.loss), {.maxLines = 1})});
}

// Puts a gap of 4 before each tag but the first, so the row has no loose space at either end. No
// flags gives an empty gap, which still fills the cell.
Gtk::Widget* flagRow(const std::vector<BulkFlag>& flags) {
  if (flags.empty()) return ui::gap(0);
  const DeskPalette& p = DeskPalette::of();
  ui::Children tags;
  for (const auto& f : flags) {
    if (!tags.empty()) tags.push_back(ui::gap(4));
    tags.push_back(DiscoTag{.label = f.text, .color = flagColor(p, f.tone)}.build());
  }
  return ui::row(tags);
}

// One deal on two lines: size, rate and amount above, time and brokers below. With a `brokerId`
// the line is told from that broker's side and names the stock. Without one, both are left out, as
// the lists that pass none show the deals of a single stock.
Gtk::Widget* dealLine(const BulkTransactionModel& d, const std::optional<std::string>& brokerId) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children first;
  if (brokerId) {
    // For broker 58, a deal from 58 to 58 is "Both" and a deal with 58 as the buyer alone is
    // "Bought". Everything else is "Sold", so the caller must pass only deals this broker takes
    // part in. `brokerInspector` filters its list that way first.
    const bool buys = d.buyerBrokerId == *brokerId;
    const bool sells = d.sellerBrokerId == *brokerId;
    first.push_back(buys && sells ? DiscoTag{.label = "Both", .color = p.textSecondary}.build()
                    : buys        ? DiscoTag{.label = "Bought", .color = p.gain}.build()
                                  : DiscoTag{.label = "Sold", .color = p.loss}.build());
    first.push_back(ui::gap(6));
    first.push_back(ui::text(d.symbol, DeskText::title(p).size(12.5), {.maxLines = 1}));
    first.push_back(ui::gap(6));
  }
  // The expanded text takes the spare width, which pushes the amount to the right edge and lines
  // the amounts up from one deal to the next.
  first.push_back(ui::expanded(ui::text(
      DeskFormat::whole(static_cast<double>(d.quantity)) + " @ " + DeskFormat::price(d.rate),
      DeskText::numberSmall(p, p.text), {.maxLines = 1, .wrap = false})));
  first.push_back(ui::text(DeskFormat::rupees(d.amount), DeskText::number(p), {.maxLines = 1}));
  ui::Children second;
  // A deal without a readable time drops the time and its gap together, so the broker pair starts
  // at the left edge.
  if (const auto t = bulkDealTime(d)) {
    second.push_back(ui::text(DeskFormat::time(*t), DeskText::numberSmall(p, p.textMuted)));
    second.push_back(ui::gap(8));
  }
  second.push_back(brokerPair(d));
  return ui::padding(ui::column({ui::row(first), ui::gap(4), ui::row(second)}),
                     Insets::symmetric(10, 8));
}

// Shows the first `limit` deals in the order given, with no sorting here. With 25 deals and a
// limit of 20 there are 20 lines and then "+5 more".
Gtk::Widget* dealList(const std::vector<BulkTransactionModel>& deals,
                      const std::optional<std::string>& brokerId, std::size_t limit) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children lines;
  for (std::size_t i = 0; i < deals.size() && i < limit; ++i)
    lines.push_back(dealLine(deals[i], brokerId));
  // The sizes are unsigned, so the subtraction below has to stay behind this test. With fewer
  // deals than the limit it would wrap round to a huge number.
  if (deals.size() > limit) {
    lines.push_back(ui::padding(
        ui::text("+" + std::to_string(deals.size() - limit) + " more", DeskText::caption(p)),
        Insets::symmetric(10, 8)));
  }
  return DiscoGroup{.children = lines}.build();
}

// Buyer on the left and seller on the right, each half expanded so that the arrow stays in the
// middle. `end` turns the seller's text to the right edge, which mirrors the two halves.
Gtk::Widget* parties(const BulkTransactionModel& d) {
  const DeskPalette& p = DeskPalette::of();
  auto side = [&p](const std::string& role, const std::string& id, const std::string& name, Color c,
                   bool end) {
    const auto align = end ? ui::TextAlign::end : ui::TextAlign::start;
    return ui::column(
        {ui::text(role + (id.empty() ? "" : " #" + id), DeskText::caption(p).weight(600).color(c),
                  {.maxLines = 1, .align = align}),
         ui::text(name.empty() ? "Broker " + id : shortBrokerName(name), DeskText::label(p),
                  {.maxLines = 1, .align = align, .wrap = false})});
  };
  return DiscoGroup{
      .children = {ui::padding(
          ui::row(
              {ui::expanded(side("Buyer", d.buyerBrokerId, d.buyerBrokerName, p.gain, false)),
               ui::icon("arrow-right", 14, p.textMuted),
               ui::expanded(side("Seller", d.sellerBrokerId, d.sellerBrokerName, p.loss, true))},
              {.spacing = 8}),
          Insets::all(10))}}
      .build();
}

// The day's deals of `symbol`, but for the one at the place `except`.
std::vector<BulkTransactionModel> dealsIn(const BulkDay& day, const std::string& symbol,
                                          std::optional<std::size_t> except) {
  std::vector<BulkTransactionModel> out;
  // The deal to leave out is known by its index and not by its contents, so a second deal with the
  // same figures stays in the list. An empty `except` differs from every index, and then nothing
  // is left out.
  for (std::size_t i = 0; i < day.deals.size(); ++i) {
    if (day.deals[i].symbol == symbol && except != i) out.push_back(day.deals[i]);
  }
  return out;
}

// A zero sign gives nullopt and not a colour, which leaves the fact without a colour of its own.
// The inspector's live update turns the same nullopt into the normal text colour.
std::optional<Color> signColor(const DeskPalette& p, const BulkVsLtpText& t) {
  if (t.sign > 0) return p.gain;
  if (t.sign < 0) return p.loss;
  return std::nullopt;
}

// The facts for one deal, built for the price given. "Vs LTP" is added only when a comparison
// exists, so the number of facts depends on `ltp`. The live update in `build` finds that value by
// its label text, so the label must read the same in both places.
Gtk::Widget* dealInspector(const Deal& d, const BulkDay& day, std::optional<double> ltp) {
  const DeskPalette& p = DeskPalette::of();
  std::vector<DiscoFact> facts = {{"Amount", DeskFormat::rupees(d.amount)},
                                  {"Rate", DeskFormat::price(d.rate)}};
  const BulkVsLtpText vs = bulkVsLtpText(bulkVsLtp(d.rate, ltp));
  if (vs.present) facts.push_back({"Vs LTP", vs.text, signColor(p, vs)});
  facts.push_back({"Shares", DeskFormat::whole(static_cast<double>(d.quantity))});
  if (const auto t = bulkDealTime(d)) facts.push_back({"Time", DeskFormat::time(*t)});
  ui::Children parts{DiscoFacts{.facts = facts}.build(), ui::gap(12), parties(d)};
  // Judged against the whole day's summary, as in the table's "Flags" column, but with true as the
  // last argument where the column passes false.
  const auto flags = bulkDeskFlags(d, day.summary, true);
  if (!flags.empty()) {
    ui::Children tags;
    for (const auto& f : flags)
      tags.push_back(DiscoTag{.label = f.text, .color = flagColor(p, f.tone)}.build());
    parts.push_back(ui::gap(12));
    parts.push_back(ui::wrap(tags, {.spacing = 6, .runSpacing = 6}));
  }
  // `position` is used as the index to leave out, so the inspected deal isn't listed among the
  // others. If it was the stock's one deal that day, the whole block is dropped.
  const auto others = dealsIn(day, d.symbol, d.position);
  if (!others.empty()) {
    parts.push_back(DiscoBlock{.title = "Other deals in " + d.symbol,
                               .child = dealList(others, std::nullopt, 8)}
                        .build());
  }
  return ui::column(parts);
}

// The facts for one stock's day. The comparison with the price uses the average rate, the same
// rate that the "Vs LTP" column and the live region in `build` use, so the three figures agree for
// one price.
Gtk::Widget* stockInspector(const BulkStockRollup& s, const BulkDay& day,
                            std::optional<double> ltp) {
  const DeskPalette& p = DeskPalette::of();
  const double avg = bulkAverageRate(s);
  std::vector<DiscoFact> facts = {
      {"Turnover", DeskFormat::rupees(s.amount)},
      {"Share of day", bulkPctOf(s.amount, day.loadedAmount())},
      {"Deals", std::to_string(s.deals)},
      {"Shares", DeskFormat::whole(static_cast<double>(s.quantity))},
      {"Avg rate", DeskFormat::price(avg)},
  };
  const BulkVsLtpText vs = bulkVsLtpText(bulkVsLtp(avg, ltp));
  if (vs.present) facts.push_back({"Vs LTP", vs.text, signColor(p, vs)});
  // A range needs at least two deals at different rates. Two deals both at 450 show none, since
  // the lowest and highest are equal, and a minimum that is infinite or not a number is ruled out
  // before it can be formatted.
  if (s.deals > 1 && std::isfinite(s.minPrice) && s.maxPrice > s.minPrice) {
    facts.push_back(
        {"Range", DeskFormat::price(s.minPrice) + " - " + DeskFormat::price(s.maxPrice)});
  }
  // A rollup may have no top buyer or no top seller. Each is tested apart, so one can be shown
  // without the other.
  if (const auto b = s.topBuyer()) facts.push_back({"Top buyer", "#" + b->brokerId, p.gain});
  if (const auto b = s.topSeller()) facts.push_back({"Top seller", "#" + b->brokerId, p.loss});
  return ui::column(
      {DiscoFacts{.facts = facts}.build(),
       DiscoBlock{.title = "Deals",
                  .child = dealList(dealsIn(day, s.symbol, std::nullopt), std::nullopt, 20)}
           .build()});
}

// Unlike the other two inspectors this one isn't placed inside `DeskStockQuickView`, as a broker
// has no stock to show. It therefore brings its own title, close button, padding and scrolling.
Gtk::Widget* brokerInspector(const BulkBrokerRollup& b, const BulkDay& day,
                             std::function<void()> close) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children header{
      ui::expanded(ui::column({ui::text(brokerTitle(b.brokerName, b.brokerId), DeskText::h2(p),
                                        {.maxLines = 1, .wrap = false}),
                               ui::text("#" + b.brokerId, DeskText::caption(p))}))};
  // An empty `std::function` throws when called, so the button is made only when there is
  // something to call.
  if (close) {
    header.push_back(DeskIconButton{.icon = "x", .onPressed = close, .tooltip = "Close"}.build());
  }
  // Positive when the broker bought more than it sold. Buying 500 and selling 300 gives a net of
  // 200 in the gain colour, and equal sides give 0 in the neutral one.
  const double net = b.buyAmount - b.sellAmount;
  std::vector<BulkTransactionModel> mine;
  for (const auto& d : day.deals) {
    // One test with "or", so a deal with this broker on both sides is taken once, and `dealLine`
    // then tags it "Both".
    if (d.buyerBrokerId == b.brokerId || d.sellerBrokerId == b.brokerId) mine.push_back(d);
  }
  // The button's handler runs after this function has returned, so it keeps its own copy of the id
  // and not the reference `b`.
  const std::string id = b.brokerId;
  Gtk::Widget* bar = buySellBar(b.buyAmount, b.sellAmount, 8);
  bar->set_tooltip_text(bulkBrokerVerdict(b));
  auto* column = ui::column(
      {ui::row(header), ui::gap(12),
       DeskButton{.label = "Open broker",
                  .onPressed = [id] { openBroker(id); },
                  .icon = "external-link",
                  .primary = true}
           .build(),
       ui::gap(14),
       ui::row(
           {ui::expanded(ui::text(DeskFormat::rupees(b.buyAmount), DeskText::number(p, p.gain))),
            ui::text(DeskFormat::rupees(b.sellAmount), DeskText::number(p, p.loss))}),
       ui::gap(6), bar,
       DiscoBlock{.title = "Today in bulk",
                  .child = DiscoFacts{.facts = {{"Bought", DeskFormat::rupees(b.buyAmount), p.gain},
                                                {"Sold", DeskFormat::rupees(b.sellAmount), p.loss},
                                                {"Net", bulkSignedRupees(net),
                                                 net > 0   ? p.gain
                                                 : net < 0 ? p.loss
                                                           : p.neutral},
                                                {"Deals", std::to_string(b.buyDeals + b.sellDeals)},
                                                {"Stocks", std::to_string(b.stocks())}}}
                               .build()}
           .build(),
       DiscoBlock{.title = "Deals", .child = dealList(mine, b.brokerId, 20)}.build()});
  return ui::scroll(ui::padding(column, Insets::all(16)));
}

// Adapts a cell written for one kind of row to the variant the table holds. `std::get` throws
// `std::bad_variant_access` for any other kind, so these columns can be used only with rows of
// kind `R`.
template <typename R>
DeskCellFn<Row> cellOf(std::function<Gtk::Widget*(const R&)> fn) {
  return DeskCellFn<Row>([fn](const Row& row) { return fn(std::get<R>(row)); });
}
// The sort counterpart of `cellOf`, with the same demand on the kind of row. It always returns a
// key, so a column whose value can be missing, such as "Time" or "Vs LTP", writes its own function
// and returns nullopt there.
template <typename R, typename K>
std::function<std::optional<DeskSortKey>(const Row&)> keyBy(K fn) {
  return [fn](const Row& row) {
    return std::optional<DeskSortKey>(DeskSortKey(fn(std::get<R>(row))));
  };
}

// Columns for rows that are all broker rollups. The rank map is shared with the closures because
// they are called long after the page's build has ended. "Broker" sorts by the full name although
// the cell shows the short one, and "Net" sorts by the signed amount, which puts net buyers and
// net sellers at opposite ends.
std::vector<DiscoCol<Row>> brokerCols(std::shared_ptr<const std::map<std::string, int>> ranks) {
  const DeskPalette& p = DeskPalette::of();
  using B = BulkBrokerRollup;
  auto rank = [ranks](const B& b) {
    // Looks up the place the broker has in the day's own list, so the number stays with the broker
    // when the table is sorted by another column. A broker not in the map ranks 0.
    const auto it = ranks->find("b:" + b.brokerId);
    return it == ranks->end() ? 0 : it->second;
  };
  auto money = [&p](double v) {
    return ui::text(DeskFormat::rupees(v), DeskText::number(p), {.maxLines = 1});
  };
  return {
      {.column = {.label = "#",
                  .width = 34,
                  .sortKey = keyBy<B>([rank](const B& b) { return double(rank(b)); }),
                  .cell = cellOf<B>([rank](const B& b) { return DiscoRank{rank(b)}.build(); })}},
      {.column = {.label = "Broker",
                  .flex = 3,
                  .sortKey = keyBy<B>([](const B& b) { return b.brokerName; }),
                  .cell = cellOf<B>([](const B& b) {
                    return DiscoStockCell{.symbol = brokerTitle(b.brokerName, b.brokerId),
                                          .subtitle = "#" + b.brokerId}
                        .build();
                  })},
       .minWidth = 150},
      {.column = {.label = "Bought",
                  .width = 100,
                  .numeric = true,
                  .sortKey = keyBy<B>([](const B& b) { return b.buyAmount; }),
                  .cell = cellOf<B>([money](const B& b) { return money(b.buyAmount); })},
       .priority = 1},
      {.column = {.label = "Sold",
                  .width = 100,
                  .numeric = true,
                  .sortKey = keyBy<B>([](const B& b) { return b.sellAmount; }),
                  .cell = cellOf<B>([money](const B& b) { return money(b.sellAmount); })},
       .priority = 1},
      {.column = {.label = "Net",
                  .width = 108,
                  .numeric = true,
                  .sortKey = keyBy<B>([](const B& b) { return b.buyAmount - b.sellAmount; }),
                  .cell = cellOf<B>([&p](const B& b) {
                    const double net = b.buyAmount - b.sellAmount;
                    return ui::text(bulkSignedRupees(net),
                                    DeskText::number(p, net > 0   ? p.gain
                                                        : net < 0 ? p.loss
                                                                  : p.neutral),
                                    {.maxLines = 1});
                  })}},
      {.column = {.label = "Buy / sell",
                  .width = 132,
                  .sortKey = keyBy<B>([](const B& b) {
                    // The sort key is the bought part of the total: 300 bought and 100 sold gives
                    // 0.75. The test on the sum avoids dividing by zero and puts a broker with no
                    // amounts at 0.
                    const double sum = b.buyAmount + b.sellAmount;
                    return sum > 0 ? b.buyAmount / sum : 0.0;
                  }),
                  .cell = cellOf<B>([](const B& b) {
                    Gtk::Widget* bar = buySellBar(b.buyAmount, b.sellAmount, 6);
                    bar->set_tooltip_text(bulkBrokerVerdict(b));
                    return bar;
                  })},
       .priority = 2},
      {.column = {.label = "Deals",
                  .width = 60,
                  .numeric = true,
                  .sortKey = keyBy<B>([](const B& b) { return double(b.buyDeals + b.sellDeals); }),
                  .cell = cellOf<B>([&p](const B& b) {
                    return ui::text(std::to_string(b.buyDeals + b.sellDeals), DeskText::number(p));
                  })},
       .priority = 3},
      {.column = {.label = "Stocks",
                  .width = 62,
                  .numeric = true,
                  .sortKey = keyBy<B>([](const B& b) { return double(b.stocks()); }),
                  .cell = cellOf<B>([&p](const B& b) {
                    return ui::text(std::to_string(b.stocks()), DeskText::number(p));
                  })},
       .priority = 3},
  };
}

// Columns for rows that are all stock rollups. `dayAmount` is what "Share" divides by, and
// `prices` is the shared `Live` that "Vs LTP" reads.
std::vector<DiscoCol<Row>> stockCols(std::shared_ptr<const std::map<std::string, int>> ranks,
                                     double dayAmount, Prices prices) {
  const DeskPalette& p = DeskPalette::of();
  using S = BulkStockRollup;
  auto rank = [ranks](const S& s) {
    const auto it = ranks->find("s:" + s.symbol);
    return it == ranks->end() ? 0 : it->second;
  };
  // Looks the price up on each call and keeps no result. That is what lets a rebound row show a
  // new price while the columns stay as they were built.
  auto vs = [prices](const S& s) { return bulkVsLtp(bulkAverageRate(s), ltpOf(prices, s.symbol)); };
  auto figure = [&p](const std::string& t) {
    return ui::text(t, DeskText::number(p), {.maxLines = 1});
  };
  return {
      {.column = {.label = "#",
                  .width = 34,
                  .sortKey = keyBy<S>([rank](const S& s) { return double(rank(s)); }),
                  .cell = cellOf<S>([rank](const S& s) { return DiscoRank{rank(s)}.build(); })}},
      {.column = {.label = "Stock",
                  .flex = 3,
                  .sortKey = keyBy<S>([](const S& s) { return s.symbol; }),
                  .cell = cellOf<S>([](const S& s) {
                    return DiscoStockCell{.symbol = s.symbol, .subtitle = s.companyName}.build();
                  })},
       .minWidth = 130},
      {.column = {.label = "Turnover",
                  .width = 104,
                  .numeric = true,
                  .sortKey = keyBy<S>([](const S& s) { return s.amount; }),
                  .cell = cellOf<S>(
                      [figure](const S& s) { return figure(DeskFormat::rupees(s.amount)); })}},
      {.column = {.label = "Share",
                  .width = 70,
                  .numeric = true,
                  .sortKey = keyBy<S>([](const S& s) { return s.amount; }),
                  .cell = cellOf<S>([&p, dayAmount](const S& s) {
                    // Only the text is a percentage; the column sorts by the plain amount. Every
                    // row is measured against the same total, so both give the same order.
                    return ui::text(bulkPctOf(s.amount, dayAmount), DeskText::numberSmall(p));
                  }),
                  .tooltip = "Of the day's bulk turnover"},
       .priority = 1},
      {.column = {.label = "Deals",
                  .width = 60,
                  .numeric = true,
                  .sortKey = keyBy<S>([](const S& s) { return double(s.deals); }),
                  .cell =
                      cellOf<S>([figure](const S& s) { return figure(std::to_string(s.deals)); })},
       .priority = 3},
      {.column = {.label = "Shares",
                  .width = 84,
                  .numeric = true,
                  .sortKey = keyBy<S>([](const S& s) { return double(s.quantity); }),
                  .cell = cellOf<S>([figure](const S& s) {
                    return figure(DeskFormat::compact(static_cast<double>(s.quantity)));
                  })},
       .priority = 4},
      {.column = {.label = "Avg rate",
                  .width = 88,
                  .numeric = true,
                  .sortKey = keyBy<S>([](const S& s) { return bulkAverageRate(s); }),
                  .cell = cellOf<S>([figure](const S& s) {
                    return figure(DeskFormat::price(bulkAverageRate(s)));
                  })},
       .priority = 2},
      {.column = {.label = "Vs LTP",
                  .width = 76,
                  .numeric = true,
                  .sortKey = [vs](const Row& row) -> std::optional<DeskSortKey> {
                    const auto v = vs(std::get<S>(row));
                    // No price means no sort key. Returning 0 here would mix such stocks in with
                    // those trading exactly at their average rate.
                    if (!v) return std::nullopt;
                    return DeskSortKey(*v);
                  },
                  .cell = cellOf<S>([&p, vs](const S& s) { return vsLtpCell(p, vs(s), true); }),
                  .tooltip = "Average bulk rate against today's LTP"},
       .priority = 2},
      {.column = {.label = "Top buyer",
                  .width = 80,
                  .numeric = true,
                  .sortKey = keyBy<S>([](const S& s) {
                    // The sort key for a stock without a top buyer is an empty string, while its
                    // cell shows a muted "-".
                    const auto b = s.topBuyer();
                    return b ? b->brokerId : std::string();
                  }),
                  .cell = cellOf<S>([&p](const S& s) {
                    const auto b = s.topBuyer();
                    return ui::text(b ? "#" + b->brokerId : "-",
                                    DeskText::number(p, b ? p.gain : p.textMuted));
                  })},
       .priority = 5},
      {.column = {.label = "Top seller",
                  .width = 80,
                  .numeric = true,
                  .sortKey = keyBy<S>([](const S& s) {
                    const auto b = s.topSeller();
                    return b ? b->brokerId : std::string();
                  }),
                  .cell = cellOf<S>([&p](const S& s) {
                    const auto b = s.topSeller();
                    return ui::text(b ? "#" + b->brokerId : "-",
                                    DeskText::number(p, b ? p.loss : p.textMuted));
                  })},
       .priority = 5},
  };
}

// Columns for rows that are all single deals. There is no rank column here, so no rank map is
// needed. "Buyer → seller" sorts by the buyer's id alone, and "Flags" has no sort key.
std::vector<DiscoCol<Row>> dealCols(const BulkDaySummary& summary, Prices prices) {
  const DeskPalette& p = DeskPalette::of();
  // Compares the deal's own rate and not the stock's average, so two deals in one stock can show
  // different figures for the same price.
  auto vs = [prices](const Deal& d) { return bulkVsLtp(d.rate, ltpOf(prices, d.symbol)); };
  auto figure = [&p](const std::string& t) {
    return ui::text(t, DeskText::number(p), {.maxLines = 1});
  };
  return {
      {.column = {.label = "Time",
                  .width = 74,
                  .sortKey = [](const Row& row) -> std::optional<DeskSortKey> {
                    const auto t = bulkDealTime(std::get<Deal>(row));
                    // A deal whose time can't be read has no sort key, and its cell shows "-".
                    if (!t) return std::nullopt;
                    return DeskSortKey(*t);
                  },
                  .cell = cellOf<Deal>([&p](const Deal& d) {
                    const auto t = bulkDealTime(d);
                    return ui::text(t ? DeskFormat::time(*t) : "-", DeskText::numberSmall(p));
                  })}},
      {.column = {.label = "Stock",
                  .flex = 1,
                  .sortKey = keyBy<Deal>([](const Deal& d) { return d.symbol; }),
                  .cell = cellOf<Deal>([](const Deal& d) {
                    return DiscoStockCell{.symbol = d.symbol, .subtitle = d.companyName}.build();
                  })},
       .minWidth = 130},
      {.column = {.label = "Amount",
                  .width = 104,
                  .numeric = true,
                  .sortKey = keyBy<Deal>([](const Deal& d) { return d.amount; }),
                  .cell = cellOf<Deal>(
                      [figure](const Deal& d) { return figure(DeskFormat::rupees(d.amount)); })}},
      {.column = {.label = "Rate",
                  .width = 88,
                  .numeric = true,
                  .sortKey = keyBy<Deal>([](const Deal& d) { return d.rate; }),
                  .cell = cellOf<Deal>(
                      [figure](const Deal& d) { return figure(DeskFormat::price(d.rate)); })},
       .priority = 2},
      {.column = {.label = "Vs LTP",
                  .width = 76,
                  .numeric = true,
                  .sortKey = [vs](const Row& row) -> std::optional<DeskSortKey> {
                    const auto v = vs(std::get<Deal>(row));
                    if (!v) return std::nullopt;
                    return DeskSortKey(*v);
                  },
                  .cell =
                      cellOf<Deal>([&p, vs](const Deal& d) { return vsLtpCell(p, vs(d), true); }),
                  .tooltip = "Bulk rate against today's LTP"},
       .priority = 1},
      {.column = {.label = "Shares",
                  .width = 88,
                  .numeric = true,
                  .sortKey = keyBy<Deal>([](const Deal& d) { return double(d.quantity); }),
                  .cell = cellOf<Deal>([figure](const Deal& d) {
                    return figure(DeskFormat::whole(static_cast<double>(d.quantity)));
                  })},
       .priority = 5},
      {.column = {.label = "Buyer → seller",
                  .width = 116,
                  .sortKey = keyBy<Deal>([](const Deal& d) { return d.buyerBrokerId; }),
                  .cell = cellOf<Deal>([](const Deal& d) { return brokerPair(d); })},
       .priority = 3},
      {.column = {.label = "Flags",
                  .flex = 1,
                  .cell = cellOf<Deal>([summary](const Deal& d) {
                    // `summary` was copied into this closure, since the table may bind cells after
                    // the `BulkDay` it came from has been replaced.
                    return flagRow(bulkDeskFlags(d, summary, false));
                  }),
                  .tooltip = "Size against the median deal, same broker both sides"},
       .priority = 4,
       .minWidth = 120},
  };
}

// Searches for a date anywhere in the text, so "2024-03-05T10:15" gives 2024, 3 and 5 and the rest
// is ignored. Missing text or text without such a date gives nullopt, and the page then shows no
// date. The groups hold at most four digits, so `std::stoi` can't overflow.
std::optional<DeskTime> dayOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // Static, so the pattern is compiled on the first call and used again on later ones.
  static const std::regex iso(R"((\d{4})-(\d{2})-(\d{2}))");
  std::smatch m;
  if (!std::regex_search(*text, m, iso)) return std::nullopt;
  return DeskFormat::localDate(std::stoi(m[1].str()), std::stoi(m[2].str()), std::stoi(m[3].str()));
}

}  // namespace

// The frame and `Live` are made once and outlast each rebuild. The callbacks made in `build` hold
// `this` and use `frame_` through it, so neither may be swapped for a new one between builds.
DeskBulkTransactionsPage::DeskBulkTransactionsPage()
    : frame_(std::make_unique<DiscoFrame<Row>>()), live_(std::make_shared<Live>()) {}

namespace {

// Takes in a new set of prices. For rows A and B with A going from 100 to 101 and B staying at 50,
// `same` becomes {false, true} and only the first row is bound again.
void pricesChanged(DeskBulkTransactionsPage::Live& live, const LtpBySymbol& prices) {
  auto* table = live.table.as<DeskTableView>();
  // Every row starts as unchanged, so a row without a priced symbol, such as a broker's, is left
  // alone.
  std::vector<bool> same(live.rows.size(), true);
  bool changed = false;
  for (std::size_t i = 0; i < live.rows.size(); ++i) {
    const auto symbol = pricedSymbol(live.rows[i]);
    // Compares optionals, so a price that appears for the first time or goes away counts as a
    // change, just as a new value does. It has to run before `live.prices` is overwritten, or both
    // sides would be equal.
    if (symbol && ltpIn(live.prices, *symbol) != ltpIn(prices, *symbol)) {
      same[i] = false;
      changed = true;
    }
  }
  // Stored before the rebind, because the cells read this map while they are bound. It is also
  // stored when no row changed or no table is shown, so that the next table starts from the newest
  // prices.
  live.prices = prices;
  // Only the rows of a stock whose price moved are bound again; the table keeps its sort,
  // scroll and selection.
  if (table != nullptr && changed) table->rebind(same);
}

}  // namespace

DeskBulkTransactionsPage::~DeskBulkTransactionsPage() {
  // Closed by hand, as dropping `live_` may not destroy `Live`: the column closures share it
  // through `Prices` and live as long as the table that holds them.
  live_->subscription.close();
}

Gtk::Widget* DeskBulkTransactionsPage::build(ui::BuildContext& ctx) {
  // The prices reach the cells shown through the listener, never through a rebuild.
  live_->prices = ctx.container().read(bulkLtpBySymbolProvider);
  // The callback holds `Live` weakly, so it doesn't prolong its life and does nothing once it is
  // gone. It doesn't capture the page.
  live_->subscription = ctx.container().listen(
      bulkLtpBySymbolProvider, [live = std::weak_ptr<Live>(live_)](const LtpBySymbol& prices) {
        if (auto shown = live.lock()) pricesChanged(*shown, prices);
      });
  // The part built again when the day's state changes. The price provider isn't watched here, so a
  // price tick doesn't run this function.
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    const auto& state = c.watch(bulkDayProvider);
    Prices prices = live_;
    ProviderContainer* container = &c.container();
    std::shared_ptr<const BulkDay> day;
    // Copies the day into a shared constant object. The table builder, the inspector and the tap
    // handlers keep it and run later, when the provider may already hold another state.
    if (const BulkDay* d = state.value()) day = std::make_shared<const BulkDay>(*d);
    // Loading splits in two: with a day at hand the old table stays and is dimmed, and without one
    // a placeholder table is shown. An error is tested on its own and can be true while an earlier
    // day is still held.
    const bool reloading = state.isLoading() && day != nullptr;
    const bool firstLoad = state.isLoading() && day == nullptr && !state.hasError();
    const bool failed = state.hasError();

    // Stays empty until there is a day with deals, which keeps "no rows yet" apart from a list of
    // rows. All rows are of the one kind that `view_` names, as the columns require.
    std::optional<std::vector<Row>> rows;
    if (day && !day->deals.empty()) {
      std::vector<Row> out;
      if (view_ == BulkDeskView::brokers) {
        for (const auto& b : day->brokers) out.emplace_back(b);
      } else if (view_ == BulkDeskView::stocks) {
        for (const auto& s : day->stocks) out.emplace_back(s);
      } else {
        std::vector<Deal> deals = bulkDeskDeals(day->deals);
        // The sort is stable, so deals of equal amount keep the order that `bulkDeskDeals` gave
        // them. For "Newest first" that order is used untouched.
        if (biggestFirst_) {
          std::stable_sort(deals.begin(), deals.end(),
                           [](const Deal& a, const Deal& b) { return a.amount > b.amount; });
        }
        for (auto& d : deals) out.emplace_back(std::move(d));
      }
      rows = std::move(out);
    }
    // `refresh` asks the notifier that already exists to load again, while `retry`, used by the
    // error view, invalidates the provider itself.
    auto refresh = [container] { container->notifier(bulkDayProvider).refresh(); };
    auto retry = [container] { container->invalidate(bulkDayProvider); };
    Gtk::Widget* trailing = nullptr;
    if (day) {
      // With no date or an unreadable one `trailing` stays null and the header goes without a date
      // label.
      if (const auto at = dayOf(day->date))
        trailing = DeskFreshness{.live = false, .label = DeskFormat::day(*at)}.build();
    }

    DiscoFrame<Row>::Fields f{
        .title = "Bulk Transactions",
        .icon = discoIcon("package"),
        .headerTrailing = trailing,
        .actions = {DiscoRefresh{.busy = reloading, .onRefresh = refresh}.build()},
        .rows = rows,
        .keyOf = keyOf,
        .tableBuilder = [this, day, rows, prices, reloading, firstLoad, failed, retry](
                            ui::BuildContext&, const DiscoSelection<Row>& sel) -> Gtk::Widget* {
          // The order of these tests matters. An error wins even over a day still held, then comes
          // the missing day, and only after that may `day` be read. Past the third test the day
          // has at least one deal, so `rows` is set as well.
          if (failed) return ui::center(DeskError{.onRetry = retry}.build());
          if (firstLoad || !day) return DiscoLoadingTable{.rows = 10, .header = true}.build();
          if (day->deals.empty()) {
            return ui::center(DeskEmpty{.icon = "package-open", .title = "0 bulk deals"}.build());
          }
          const BulkStripFigures fig = bulkStripFigures(*day);
          // The strip.
          ui::Children stats;
          // When the figures carry a cap note it takes the place of the number of deals under the
          // turnover.
          stats.push_back(DiscoPickStat{
              .label = "Turnover",
              .value = DeskFormat::rupees(fig.amount),
              .sub = fig.capNote ? *fig.capNote
                                 : DeskFormat::whole(static_cast<double>(fig.deals)) + " deals"}
                              .build());
          stats.push_back(
              DiscoPickStat{.label = "Shares",
                            .value = DeskFormat::compact(static_cast<double>(fig.quantity)),
                            .sub = std::to_string(fig.stocks) + " stocks"}
                  .build());
          // Optional: without a biggest deal the stat shows "-" and gets an empty handler.
          const auto& biggest = day->summary.biggest;
          stats.push_back(DiscoPickStat{
              .label = "Biggest deal",
              .value = biggest ? biggest->symbol : "-",
              .sub = biggest ? std::optional<std::string>(DeskFormat::rupees(biggest->amount))
                             : std::nullopt,
              .onTap = biggest ? std::function<void()>(
                                     [this, day, at = day->summary.biggestIndex.value_or(0)] {
                                       // The index belongs to the list as `bulkDeskDeals` returns
                                       // it, not to the rows shown, which may be sorted by amount
                                       // or be stocks or brokers. The list is therefore made
                                       // afresh here, and the bound is tested before anything on
                                       // the page changes.
                                       std::vector<Deal> deals = bulkDeskDeals(day->deals);
                                       if (at >= deals.size()) return;
                                       // The view has to change before the rebuild, so that the
                                       // row tapped is of the kind the table then shows.
                                       view_ = BulkDeskView::deals;
                                       frame_->tap(Row(std::move(deals[at])));
                                       frame_->rebuild();
                                     })
                               : std::function<void()>()}
                              .build());
          // The first stock of the day's list is taken as the top one, in line with the ranks
          // below, which give that same stock number 1.
          const BulkStockRollup* top = day->stocks.empty() ? nullptr : &day->stocks.front();
          stats.push_back(DiscoPickStat{
              .label = "Top stock",
              .value = top ? top->symbol : "-",
              .sub = top ? std::optional<std::string>(bulkPctOf(top->amount, fig.amount) +
                                                      " of turnover")
                         : std::nullopt,
              .onTap = top ? std::function<void()>([this, t = *top] {
                // `t` is a copy of the rollup. This handler doesn't hold `day`, so a pointer into
                // its list could be left dangling.
                view_ = BulkDeskView::stocks;
                frame_->tap(Row(t));
                frame_->rebuild();
              })
                           : std::function<void()>()}
                              .build());
          // The header.
          const std::size_t count = rows ? rows->size() : 0;
          const char* noun = view_ == BulkDeskView::deals    ? " deals"
                             : view_ == BulkDeskView::stocks ? " stocks"
                                                             : " brokers";
          ui::Children actions;
          // Only the deals view has this choice of order, as `biggestFirst_` isn't read when stock
          // or broker rows are made.
          if (view_ == BulkDeskView::deals) {
            actions.push_back(
                DeskDropdown<bool>{.options = {{.value = false, .label = "Newest first"},
                                               {.value = true, .label = "Biggest first"}},
                                   .selected = biggestFirst_,
                                   .onChanged =
                                       [this](const bool& v) {
                                         // Picking the value already in force changes nothing, so
                                         // the rebuild is skipped.
                                         if (v == biggestFirst_) return;
                                         biggestFirst_ = v;
                                         frame_->rebuild();
                                       },
                                   .icon = "arrow-down-wide-narrow"}
                    .build());
          }
          Gtk::Widget* header =
              DeskResultsHeader{
                  .title = std::to_string(count) + noun,
                  .leading = DeskSegmented<BulkDeskView>{
                      .values = {BulkDeskView::deals, BulkDeskView::stocks, BulkDeskView::brokers},
                      .selected = view_,
                      .labelOf =
                          [](const BulkDeskView& v) {
                            return std::string(v == BulkDeskView::deals    ? "Deals"
                                               : v == BulkDeskView::stocks ? "Stocks"
                                                                           : "Brokers");
                          },
                      .onChanged =
                          [this](const BulkDeskView& v) {
                            // A press on the current segment returns here and doesn't rebuild the
                            // table.
                            if (v == view_) return;
                            view_ = v;
                            frame_->rebuild();
                          }}.build(),
                  .actions = actions}
                  .build();
          // The table.
          auto ranks = std::make_shared<std::map<std::string, int>>();
          // Turns places into ranks counted from 1, so index 0 becomes 1. `emplace` doesn't
          // overwrite, so if a key came twice the better rank would stay. In the deals view the
          // map stays empty.
          if (view_ == BulkDeskView::brokers) {
            for (std::size_t i = 0; i < day->brokers.size(); ++i)
              ranks->emplace("b:" + day->brokers[i].brokerId, static_cast<int>(i) + 1);
          } else if (view_ == BulkDeskView::stocks) {
            for (std::size_t i = 0; i < day->stocks.size(); ++i)
              ranks->emplace("s:" + day->stocks[i].symbol, static_cast<int>(i) + 1);
          }
          std::vector<DiscoCol<Row>> cols = view_ == BulkDeskView::brokers ? brokerCols(ranks)
                                            : view_ == BulkDeskView::stocks
                                                ? stockCols(ranks, fig.amount, prices)
                                                : dealCols(day->summary, prices);
          // Each view has its own key, and the deals have one for each order, "bulk-deals-true" or
          // "bulk-deals-false". A table is thus not taken for one with other columns or another
          // starting order.
          const std::string key =
              view_ == BulkDeskView::brokers ? "bulk-brokers"
              : view_ == BulkDeskView::stocks
                  ? "bulk-stocks"
                  : std::string("bulk-deals-") + (biggestFirst_ ? "true" : "false");
          // Kept in step with the table: the very same rows go to the frame in the next statement,
          // so an index means the same row in both.
          live_->rows = rows.value_or(std::vector<Row>{});
          Gtk::Widget* table =
              frame_->table({.key = key, .columns = cols, .rows = live_->rows}, sel);
          // Cleared first, so that if no table is found below, a price change can't rebind the
          // previous table with marks counted for the new rows.
          live_->table.reset(nullptr);
          // The frame hands back a holder box, and its first child is taken as the table. If the
          // result has another shape the reference stays null, and `pricesChanged` then stores the
          // prices without rebinding.
          if (auto* holder = dynamic_cast<Gtk::Box*>(table)) {
            const auto children = holder->get_children();
            if (!children.empty()) live_->table.reset(children.front());
          }
          return DiscoDim{
              .dimmed = reloading,
              .child = ui::column({DiscoStatStrip{.items = stats}.build(), header,
                                   ui::expanded(DiscoTablePanel{.child = table}.build())}),
              .fade = frame_->fade("content")}
              .build();
        },
        .inspector = [day](ui::BuildContext& ic, const Row& row,
                           std::function<void()> close) -> Gtk::Widget* {
          // The inspector can be asked for while no day is held, and the code below reads `*day`
          // freely.
          if (!day) return ui::gap(0);
          // The facts follow the stock's price: only "Vs LTP" reads it, and a new price sets
          // that text and its colour on the facts shown.
          auto priced = [&ic](const std::string& symbol, double rate,
                              std::function<Gtk::Widget*(std::optional<double>)> facts) {
            // What the live region compares. Equality looks at `vs` alone, so a price that moves
            // without altering that result counts as no change.
            struct Priced {
              std::optional<double> ltp;
              BulkVsLtpText vs;
              bool operator==(const Priced& o) const { return vs == o.vs; }
            };
            // A slot shared by the two callbacks below: the one that builds the facts stores the
            // value's widget in it, and the one that updates them reads it. It is a pointer to a
            // pointer because the facts can be built more than once.
            auto vsText = std::make_shared<Gtk::Widget*>(nullptr);
            return ui::viewRegion(
                ic,
                [symbol, rate](ui::BuildContext& r) {
                  const auto ltp = ltpIn(r.watch(bulkLtpBySymbolProvider), symbol);
                  return Priced{ltp, bulkVsLtpText(bulkVsLtp(rate, ltp))};
                },
                [facts = std::move(facts), vsText](const Priced& v) {
                  // Builds the facts, then looks for the widget to update later. The slot is
                  // emptied first, so a build without a "Vs LTP" fact doesn't leave the widget of
                  // an earlier build in it.
                  Gtk::Widget* built = facts(v.ltp);
                  *vsText = nullptr;
                  bool next = false;
                  // Goes through the widgets in turn, skips those that show no text, and takes the
                  // first text after the label "Vs LTP". This relies on the value following its
                  // label directly, and on the facts using that exact label.
                  for (Gtk::Widget* w : live::all<Gtk::Widget>(built)) {
                    const char* text = ui::shownText(w->gobj());
                    if (text == nullptr) continue;
                    if (next) {
                      *vsText = w;
                      break;
                    }
                    next = std::string(text) == "Vs LTP";
                  }
                  return built;
                },
                [vsText](Gtk::Widget&, const Priced& v) {
                  // Setting a text can't add or remove a fact. When the comparison has gone, or
                  // there was none when the facts were built, false is returned and nothing is
                  // touched.
                  if (!v.vs.present || *vsText == nullptr) return false;
                  const DeskPalette& p = DeskPalette::of();
                  live::setText(*vsText, v.vs.text);
                  // The whole style is set again and not just the colour, as a change from gain to
                  // loss alters the colour while size and weight must stay those of the fact. A
                  // zero sign takes the normal text colour.
                  live::setStyle(*vsText, DeskText::number(p, signColor(p, v.vs).value_or(p.text))
                                              .size(13)
                                              .weight(600));
                  return true;
                });
          };
          // The deal is copied into the closure, since the facts may be built again after the
          // `row` reference has ended. `day` is shared, so keeping it costs no copy.
          if (const auto* d = std::get_if<Deal>(&row)) {
            return DeskStockQuickView{.symbol = d->symbol,
                                      .extra = priced(d->symbol, d->rate,
                                                      [d = *d, day](std::optional<double> ltp) {
                                                        return dealInspector(d, *day, ltp);
                                                      }),
                                      .extraTitle = std::string("Deal"),
                                      .onClose = std::move(close)}
                .build(ic);
          }
          if (const auto* s = std::get_if<BulkStockRollup>(&row)) {
            // The rate passed here is the average, to match what `stockInspector` compares. A
            // different rate would let a live update write a figure that disagrees with the one
            // first built.
            return DeskStockQuickView{.symbol = s->symbol,
                                      .extra = priced(s->symbol, bulkAverageRate(*s),
                                                      [s = *s, day](std::optional<double> ltp) {
                                                        return stockInspector(s, *day, ltp);
                                                      }),
                                      .extraTitle = std::string("Bulk deals"),
                                      .onClose = std::move(close)}
                .build(ic);
          }
          // Deals and stocks have returned above, so a broker is the one kind left and `std::get`
          // can't throw. No live region is needed, as none of the broker's facts read a price.
          return brokerInspector(std::get<BulkBrokerRollup>(row), *day, std::move(close));
        },
        .loading = firstLoad,
        .onOpen =
            [](const Row& row) {
              // Opens the full page for a row: the broker's page for a broker, the stock's page
              // for a stock or a deal. A deal with an empty symbol opens nothing.
              if (const auto* b = std::get_if<BulkBrokerRollup>(&row)) {
                openBroker(b->brokerId);
              } else if (const auto* s = std::get_if<BulkStockRollup>(&row)) {
                StockDetailRoute{.symbol = s->symbol}.push();
              } else if (const auto& d = std::get<Deal>(row); !d.symbol.empty()) {
                StockDetailRoute{.symbol = d.symbol}.push();
              }
            }};
    return frame_->build(c, std::move(f));
  });
}

}  // namespace veltaro
