/*
 * Builds six desk views of picks, one specialisation of DeskTradeLabView per record type. Each
 * build takes the same path: common watches a provider and fills the shared fields, the view adds
 * its columns and, in two cases, filters, then dated or published installs the setup card, and the
 * finished fields are moved into frame_.build. Dated picks show the date and entry price they
 * carry; published ones show their publication or creation date. The callbacks are handed to the
 * frame, so none of them captures the build context.
 */
#include "app/features/premium_content/pages/desk_trade_lab_views.h"

#include <algorithm>
#include <cctype>

#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/premium_content/notifiers/premium_content_notifier.h"
#include "app/features/premium_content/widgets/desk_trade_lab_setup.h"
#include "app/features/research/models/premium_fields.h"

namespace veltaro {
namespace {

// T cannot be deduced from a type nested in a template, which is why dated and published are
// called with it written out.
template <typename T>
using Fields = typename DeskTradeLabFrame<T>::Fields;
template <typename T>
using Row = TradeLabRow<T>;

// No text, an empty one and one of whitespace alone are all blank, since all_of is true for an
// empty range. A false result therefore also guarantees that the optional may be dereferenced.
bool blank(const std::optional<std::string>& text) {
  return !text || std::all_of(text->begin(), text->end(),
                              [](unsigned char c) { return std::isspace(c) != 0; });
}

// What every view hands the frame alike: the watched provider's state, its refresh, the key,
// symbol and name of a pick, and the count phrase.
template <typename T, typename N>
Fields<T> common(ui::BuildContext& ctx, const NotifierProvider<N>& provider, std::string title,
                 std::string icon, std::string one, std::string many) {
  Fields<T> f;
  const auto& state = ctx.watch(provider);
  // Read whether or not the state is loading or failed, so a list kept through a reload is still
  // handed to the frame. A null value leaves items at their default.
  if (state.value() != nullptr) f.items = *state.value();
  f.loading = state.isLoading();
  f.failed = state.hasError();
  // The refresh callback goes to the frame, so it holds the container and the provider's address
  // instead of ctx. Both must outlive the frame's use of it; the providers passed in this file are
  // namespace-scope constants.
  ProviderContainer* container = &ctx.container();
  const NotifierProvider<N>* source = &provider;
  f.onRefresh = [container, source] { container->notifier(*source).refresh(); };
  f.title = std::move(title);
  // Copied here and moved on the next line; the other order would copy from a moved-out string.
  f.icon = icon;
  f.emptyIcon = std::move(icon);
  f.idOf = [](const T& m) { return m.id; };
  f.symbolOf = [](const T& m) { return m.stockSymbol; };
  f.nameOf = [](const T& m) { return m.stockName; };
  f.countLabel = [one, many](std::size_t n) { return tradeLabPlural(n, one, many); };
  return f;
}

// Given a row, returns the widgets that head its setup card, in child order; dated and published
// append their own after them.
template <typename T>
using Parts = std::function<std::vector<Gtk::Widget*>(const Row<T>&)>;

// A dated pick: its date and alert price, and a setup card of the view's own parts over the note
// of the remarks (when not blank), then the added date and the alert price.
template <typename T>
void dated(Fields<T>& f, Parts<T> parts) {
  f.addedOf = [](const T& m) -> std::optional<DeskTime> { return tradeLabTime(m.date); };
  f.alertPriceOf = [](const T& m) -> std::optional<double> { return m.entryPrice; };
  f.setupOf = [parts](ui::BuildContext&, const Row<T>& row) -> Gtk::Widget* {
    const T& m = row.item;
    std::vector<Gtk::Widget*> out = parts(row);
    // The blank test also protects the dereference of remarks.
    if (!blank(m.remarks)) out.push_back(TradeLabNote{.text = *m.remarks, .title = "Note"}.build());
    out.push_back(tradeLabPicked(tradeLabTime(m.date), m.entryPrice));
    return TradeLabSetup{.children = std::move(out)}.build();
  };
}

// A published pick: dated by publication, else creation, with a setup card of the view's own
// parts over that date.
template <typename T>
void published(Fields<T>& f, Parts<T> parts) {
  // A pick published on 5 January but created on 2 January counts as added on the 5th; with no
  // publication date it falls back to the 2nd. The one rule feeds both addedOf and the card, so
  // the two cannot disagree.
  auto when = [](const T& m) { return tradeLabTime(m.publishedAt.value_or(m.createdAt)); };
  f.addedOf = [when](const T& m) -> std::optional<DeskTime> { return when(m); };
  f.setupOf = [parts, when](ui::BuildContext&, const Row<T>& row) -> Gtk::Widget* {
    std::vector<Gtk::Widget*> out = parts(row);
    out.push_back(tradeLabPicked(when(row.item)));
    return TradeLabSetup{.children = std::move(out)}.build();
  };
}

// The level columns of the next resistance and the next support.
template <typename T>
DeskColumn<Row<T>> nextResistanceColumn() {
  return TradeLabCols<T>::level(
      "Next res", [](const T& m) { return m.nextResistance; }, "Next resistance");
}
template <typename T>
DeskColumn<Row<T>> nextSupportColumn() {
  return TradeLabCols<T>::level(
      "Next sup", [](const T& m) { return m.nextSupport; }, "Next support");
}

// The ladder of a band between two levels, with the next resistance above and the next support
// below it.
template <typename T>
Gtk::Widget* bandLadder(const DeskPalette& p, const Row<T>& row, std::string highLabel, double high,
                        std::string lowLabel, double low) {
  const T& m = row.item;
  // Listed from the upper side of the band to the lower; the two upper levels take the loss colour
  // and the two lower ones the gain colour.
  std::vector<TradeLevel> levels{
      {.label = "Next resistance", .price = m.nextResistance, .color = p.loss},
      {.label = std::move(highLabel), .price = high, .color = p.loss},
      {.label = std::move(lowLabel), .price = low, .color = p.gain},
      {.label = "Next support", .price = m.nextSupport, .color = p.gain}};
  return TradeLabLadder<T>{.levels = levels, .row = row}.build();
}

std::vector<TradeLabChoice> choices(
    const std::vector<std::string>& values,
    const std::function<std::string(const std::string&)>& label,
    const std::function<std::optional<Color>(const std::string&)>& color) {
  std::vector<TradeLabChoice> out;
  // The value stays as stored, to match what a filter's valueOf returns, while label only changes
  // how it reads. An empty result from color leaves the choice without one.
  for (const auto& v : values) out.push_back({.value = v, .label = label(v), .color = color(v)});
  return out;
}

std::string plainPercent(double v) {
  return DeskFormat::percent(v, 2, false);
}

}  // namespace

// Carries the instant over as its microsecond count since the epoch. No time zone is applied, so
// 1,000,000 becomes the moment one second after the epoch.
DeskTime tradeLabTime(const DateTime& date) {
  return DeskTime(std::chrono::microseconds(date.microsecondsSinceEpoch));
}

// Support picks have two filters, by support type and by trend, and theirs is the one view here
// that sets `reached` on its levels.
template <>
Gtk::Widget* DeskTradeLabView<StocksNearSupportModel>::build(ui::BuildContext& ctx) {
  using T = StocksNearSupportModel;
  using Cols = TradeLabCols<T>;
  const DeskPalette& p = DeskPalette::of();
  auto f = common<T>(ctx, stocksNearSupportProvider, "Support Setups", "shield-check",
                     "support setup", "support setups");
  f.filters = {{.title = "Support type",
                .choices = choices(
                    supportTypeOptions(), [](const std::string& v) { return tradeLabSentence(v); },
                    [](const std::string&) { return std::nullopt; }),
                .valueOf = [](const T& m) { return m.supportType; }},
               {.title = "Trend",
                .choices = choices(
                    trendDirectionOptions(), [](const std::string& v) { return v; },
                    [&p](const std::string& v) { return tradeLabTrendColor(p, v); }),
                .valueOf = [](const T& m) { return m.trendDirection; }}};
  const Color brand = p.deepBrandGreen();
  f.columns = {{Cols::level("Support", [](const T& m) { return m.immediateSupport; }), 0},
               {Cols::level("Resistance", [](const T& m) { return m.immediateResistance; }), 0},
               {Cols::level(
                    "Major sup", [](const T& m) { return m.majorSupport; }, "Major support"),
                4},
               {Cols::level(
                    "Major res", [](const T& m) { return m.majorResistance; }, "Major resistance"),
                4},
               {Cols::tag([&p](const T& m) { return tradeLabTrendColor(p, m.trendDirection); },
                          "Trend", [](const T& m) { return m.trendDirection; }, 100),
                2},
               {Cols::tag([brand](const T&) { return brand; }, "Support type",
                          [](const T& m) { return tradeLabSentence(m.supportType); }, 186),
                5}};
  // p is captured by reference and brand by value. The palette p refers to must therefore still
  // exist whenever the frame asks for a card, even after build has returned.
  dated<T>(f, [&p, brand](const Row<T>& row) {
    const T& m = row.item;
    const double ref = row.refPrice();
    std::vector<Gtk::Widget*> head;
    // One filled field is enough for the tag row; with both empty the card starts at the ladder.
    if (!m.trendDirection.empty() || !m.supportType.empty()) {
      head.push_back(
          TradeLabTags{.tags = {{m.trendDirection, tradeLabTrendColor(p, m.trendDirection)},
                                {tradeLabSentence(m.supportType), brand}}}
              .build());
    }
    // The resistance flag picks the colour and also goes to tradeLabReached, so one argument
    // decides both and they cannot contradict each other.
    auto level = [&](std::string label, double price, bool resistance) {
      return TradeLevel{.label = std::move(label),
                        .price = price,
                        .color = resistance ? p.loss : p.gain,
                        .reached = tradeLabReached(price, ref, resistance)};
    };
    std::vector<TradeLevel> levels;
    // The next levels are optional, and zero or less means there is none to show; the four others
    // are always listed. With nextResistance 0 and nextSupport 380 the ladder gets five levels.
    if (m.nextResistance > 0) levels.push_back(level("Next resistance", m.nextResistance, true));
    levels.push_back(level("Major resistance", m.majorResistance, true));
    levels.push_back(level("Resistance", m.immediateResistance, true));
    levels.push_back(level("Support", m.immediateSupport, false));
    levels.push_back(level("Major support", m.majorSupport, false));
    if (m.nextSupport > 0) levels.push_back(level("Next support", m.nextSupport, false));
    head.push_back(TradeLabLadder<T>{.levels = levels, .row = row}.build());
    return head;
  });
  // f is moved because the frame takes it over; nothing may read it afterwards.
  return frame_.build(ctx, std::move(f));
}

// This view has no filters, and its card holds just the ladder of the band above what dated
// appends.
template <>
Gtk::Widget* DeskTradeLabView<BreakableResistanceModel>::build(ui::BuildContext& ctx) {
  using T = BreakableResistanceModel;
  using Cols = TradeLabCols<T>;
  const DeskPalette& p = DeskPalette::of();
  auto f = common<T>(ctx, breakableResistanceProvider, "Next Breakouts", "trending-up",
                     "next breakout", "next breakouts");
  f.columns = {{Cols::level("Resistance", [](const T& m) { return m.closingResistance; }), 0},
               {nextResistanceColumn<T>(), 2},
               {Cols::level("Support", [](const T& m) { return m.closingSupport; }), 1},
               {nextSupportColumn<T>(), 4}};
  // The explicit return type lets the braced list become a vector; a lambda cannot deduce a type
  // from such a list.
  dated<T>(f, [&p](const Row<T>& row) -> std::vector<Gtk::Widget*> {
    const T& m = row.item;
    return {bandLadder(p, row, "Resistance", m.closingResistance, "Support", m.closingSupport)};
  });
  return frame_.build(ctx, std::move(f));
}

template <>
Gtk::Widget* DeskTradeLabView<StrongConsolidationModel>::build(ui::BuildContext& ctx) {
  using T = StrongConsolidationModel;
  using Cols = TradeLabCols<T>;
  const DeskPalette& p = DeskPalette::of();
  auto f = common<T>(ctx, strongConsolidationProvider, "Consolidating Picks", "box",
                     "consolidating pick", "consolidating picks");
  // A count of zero days is shown as a dash, while the value behind it remains 0. The cast turns
  // the day count into the double that the formatter takes.
  f.columns = {
      {Cols::level("Range low", [](const T& m) { return m.consolidationRangeLower; }), 0},
      {Cols::level("Range high", [](const T& m) { return m.consolidationRangeUpper; }), 0},
      {Cols::number(
           plainPercent, "Width", [](const T& m) { return m.rangeWidth(); }, 74, {}, "Range width"),
       2},
      {Cols::number([](double v) { return v == 0 ? std::string("-") : DeskFormat::whole(v); },
                    "Days", [](const T& m) { return static_cast<double>(m.consolidationDays); }, 62,
                    {}, "Days in range"),
       3},
      {nextSupportColumn<T>(), 4},
      {nextResistanceColumn<T>(), 4}};
  dated<T>(f, [&p](const Row<T>& row) {
    const T& m = row.item;
    std::vector<Gtk::Widget*> head;
    // The bar needs a range wider than zero and a known price. A range of 400 to 440 with a price
    // of 410 gets a bar; 400 to 400, or a price of 0, gets none.
    if (m.consolidationRangeUpper > m.consolidationRangeLower && row.refPrice() > 0) {
      head.push_back(DeskRangeBar{.label = "Range",
                                  .low = m.consolidationRangeLower,
                                  .high = m.consolidationRangeUpper,
                                  .value = row.refPrice()}
                         .build());
    }
    std::vector<TradeLabStat> stats{{.label = "Width", .value = m.rangeWidthDisplay()}};
    // The touch counts depend on the days: without a positive day count all three figures are left
    // out and only the width remains.
    if (m.consolidationDays > 0) {
      stats.push_back({.label = "Days", .value = std::to_string(m.consolidationDays)});
      stats.push_back(
          {.label = "Top touches", .value = std::to_string(m.upperRangeTouches), .color = p.loss});
      stats.push_back({.label = "Bottom touches",
                       .value = std::to_string(m.lowerRangeTouches),
                       .color = p.gain});
    }
    head.push_back(TradeLabStats{.stats = stats}.build());
    head.push_back(bandLadder(p, row, "Range high", m.consolidationRangeUpper, "Range low",
                              m.consolidationRangeLower));
    return head;
  });
  return frame_.build(ctx, std::move(f));
}

template <>
Gtk::Widget* DeskTradeLabView<BreakoutStockModel>::build(ui::BuildContext& ctx) {
  using T = BreakoutStockModel;
  using Cols = TradeLabCols<T>;
  const DeskPalette& p = DeskPalette::of();
  auto f = common<T>(ctx, breakoutStockProvider, "Breakout Tradable", "rocket", "tradable breakout",
                     "tradable breakouts");
  f.filters = {{.title = "Stage",
                .choices = choices(
                    breakoutTypeOptions(), [](const std::string& v) { return tradeLabSentence(v); },
                    [&p](const std::string& v) { return tradeLabStageColor(p, v); }),
                .valueOf = [](const T& m) { return m.breakoutType; }}};
  // Built field by field because its cell pairs a score bar with the number, unlike the level and
  // tag columns.
  DeskColumn<Row<T>> strength{
      .label = "Strength",
      .width = 96,
      .numeric = true,
      .sortKey = [](const Row<T>& r) -> std::optional<DeskSortKey> {
        return DeskSortKey{static_cast<double>(r.item.strength())};
      },
      .cell = [](const Row<T>& r) -> Gtk::Widget* {
        const DeskPalette& pal = DeskPalette::of();
        const int passed = r.item.strength();
        // The total of 5 matches the five confirmations in the setup card's checklist; adding a
        // check there means changing it here too.
        return ui::align(
            ui::row({TradeLabScoreBar{.score = passed, .total = 5}.build(), ui::gap(6),
                     ui::text(std::to_string(passed),
                              DeskText::number(pal, tradeLabScoreColor(pal, passed)))}),
            ui::Alignment::centerRight);
      }};
  f.columns = {
      {Cols::level("Breakout", [](const T& m) { return m.breakoutLevel; }), 0},
      {nextResistanceColumn<T>(), 2},
      {Cols::level("Support", [](const T& m) { return m.closingSupport; }), 3},
      {strength, 1},
      {Cols::tag([&p](const T& m) { return tradeLabStageColor(p, m.breakoutType); }, "Stage",
                 [](const T& m) { return tradeLabSentence(m.breakoutType); }, 172),
       4}};
  dated<T>(f, [&p](const Row<T>& row) {
    const T& m = row.item;
    std::vector<Gtk::Widget*> head;
    if (!m.breakoutType.empty()) {
      head.push_back(TradeLabTags{
          .tags = {{tradeLabSentence(m.breakoutType), tradeLabStageColor(p, m.breakoutType)}}}
                         .build());
    }
    // Day high and day low are coloured the other way round from resistance and support: gain for
    // the high, loss for the low.
    std::vector<TradeLevel> levels{
        {.label = "Next resistance", .price = m.nextResistance, .color = p.loss}};
    // A zero day high or low is left out: with dayHigh 0 and dayLow 395 the ladder holds four
    // levels.
    if (m.dayHigh > 0) levels.push_back({.label = "Day high", .price = m.dayHigh, .color = p.gain});
    levels.push_back({.label = "Breakout", .price = m.breakoutLevel, .color = p.deepBrandGreen()});
    if (m.dayLow > 0) levels.push_back({.label = "Day low", .price = m.dayLow, .color = p.loss});
    levels.push_back({.label = "Support", .price = m.closingSupport, .color = p.gain});
    head.push_back(TradeLabLadder<T>{.levels = levels, .row = row}.build());
    // With a score of 0 the whole checklist is left out instead of showing a list with nothing
    // confirmed.
    if (m.strength() > 0) {
      head.push_back(TradeLabChecklist{.checks = {{"Volume", m.volumeConfirmation},
                                                  {"Candle close", m.candleClosingConfirmation},
                                                  {"EMA", m.emaConfirmation},
                                                  {"Pullback", m.pullbackConfirmation},
                                                  {"Trend", m.trendConfirmation}}}
                         .build());
    }
    return head;
  });
  return frame_.build(ctx, std::move(f));
}

template <>
Gtk::Widget* DeskTradeLabView<InvestmentStockModel>::build(ui::BuildContext& ctx) {
  using T = InvestmentStockModel;
  using Cols = TradeLabCols<T>;
  const DeskPalette& p = DeskPalette::of();
  auto f = common<T>(ctx, investmentStockProvider, "Investment Picks", "landmark",
                     "investment pick", "investment picks");
  f.setupTitle = "Fundamentals";
  // Gives EPS and P/E two decimals, so 12.5 reads 12.50.
  auto twoDecimals = [](double v) { return premium_fields::fixed(v, 2); };
  f.columns = {{Cols::number(
                    twoDecimals, "EPS", [](const T& m) { return m.eps; }, 84),
                1},
               {Cols::number(
                    twoDecimals, "P/E", [](const T& m) { return m.pe; }, 74),
                1},
               {Cols::number(
                    plainPercent, "Div yield", [](const T& m) { return m.divYield; }, 86,
                    [&p](const T&) { return p.gain; }),
                0}};
  // Investment picks go through published, so no alert price is set and the card ends with a date
  // alone.
  published<T>(f, [&p](const Row<T>& row) {
    const T& m = row.item;
    std::vector<Gtk::Widget*> parts{TradeLabStats{
        .stats = {{.label = "EPS", .value = m.epsDisplay()},
                  {.label = "P/E", .value = m.peDisplay()},
                  {.label = "Div yield", .value = m.divYieldDisplay(), .color = p.gain}}}
                                        .build()};
    // The text is turned into an optional for the blank test, so an empty or whitespace reason
    // adds no note.
    if (!blank(m.reason))
      parts.push_back(TradeLabNote{.text = m.reason, .title = "Reason"}.build());
    // Here the remarks appear as risks in the warning colour, whereas the other views that show
    // them use the title Note.
    if (!blank(m.remarks)) {
      parts.push_back(
          TradeLabNote{.text = *m.remarks, .title = "Risks", .titleColor = p.warning}.build());
    }
    return parts;
  });
  return frame_.build(ctx, std::move(f));
}

template <>
Gtk::Widget* DeskTradeLabView<SipStockModel>::build(ui::BuildContext& ctx) {
  using T = SipStockModel;
  using Cols = TradeLabCols<T>;
  const DeskPalette& p = DeskPalette::of();
  auto f = common<T>(ctx, sipStockProvider, "SIP In Stocks", "piggy-bank", "SIP pick", "SIP picks");
  f.setupTitle = "SIP plan";
  DeskColumn<Row<T>> duration{
      .label = "Duration",
      .width = 104,
      .numeric = true,
      .sortKey = [](const Row<T>& r) -> std::optional<DeskSortKey> {
        return DeskSortKey{r.item.targetDuration};
      },
      .cell = [](const Row<T>& r) -> Gtk::Widget* {
        const DeskPalette& pal = DeskPalette::of();
        const std::string& d = r.item.targetDuration;
        // The dash for an empty duration is repeated in the card below, so both read alike.
        return ui::align(ui::text(d.empty() ? "-" : d, DeskText::label(pal), {.maxLines = 1}),
                         ui::Alignment::centerRight);
      }};
  f.columns = {
      {Cols::number([](double v) { return "Rs " + DeskFormat::whole(v); }, "Monthly",
                    [](const T& m) { return m.suggestedSipAmount; }, 96, {}, "Monthly SIP amount"),
       0},
      {Cols::level("Target", [](const T& m) { return m.targetPrice; }), 0},
      {duration, 2}};
  published<T>(f, [&p](const Row<T>& row) {
    const T& m = row.item;
    std::vector<Gtk::Widget*> parts{TradeLabStats{
        .stats = {{.label = "Monthly", .value = "Rs " + DeskFormat::whole(m.suggestedSipAmount)},
                  {.label = "Target", .value = DeskFormat::price(m.targetPrice), .color = p.gain},
                  {.label = "Duration",
                   .value = m.targetDuration.empty() ? "-" : m.targetDuration}}}
                                        .build()};
    // The ladder needs both a target and a market price. row.stock is tested before ltp is read,
    // since a row may have no stock; a target of 500 with ltp 450 draws it, ltp 0 does not.
    if (m.targetPrice > 0 && row.stock && row.stock->ltp > 0) {
      parts.push_back(TradeLabLadder<T>{
          .levels = {{.label = "Target", .price = m.targetPrice, .color = p.gain}}, .row = row}
                          .build());
    }
    if (!m.reasons.empty()) parts.push_back(TradeLabReasons{.reasons = m.reasons}.build());
    // The remarks close the view's own parts; published then appends the date.
    if (!blank(m.remarks))
      parts.push_back(TradeLabNote{.text = *m.remarks, .title = "Note"}.build());
    return parts;
  });
  return frame_.build(ctx, std::move(f));
}

}  // namespace veltaro
