/*
 * Builds the desktop calculators: a side pane picks one of six, and the body shows its form beside
 * a summary. What the user types goes into a state object that lives as long as the view, so
 * switching calculators or rebuilding the page keeps the entries. A field stores its number and
 * then raises a revision counter; the summary watches that counter and computes its result again,
 * while the form's fields stay in place. Widget callbacks hold references into the state, so it
 * must outlive the widgets. The arithmetic itself is done by the shared calculator helpers, not
 * here.
 */
#include "app/features/trade_tools/pages/desk_calculator_view.h"

#include <cairomm/context.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/trade_tools/kit/desk_tool_rules.h"
#include "app/features/trade_tools/models/stock_calculator_service.h"
#include "app/features/trade_tools/widgets/desk_tool_bits.h"

namespace veltaro {

using namespace trade_desk;

namespace {

// The trade tools' money text, not the portfolio's namesake.

using Slot = std::optional<double>;
using FieldState = std::shared_ptr<DeskFormFieldState>;

// Shared ownership lets the same state be handed to each new build of a field.
FieldState fieldState() {
  return std::make_shared<DeskFormFieldState>();
}

// One typed number of a calculator with the text its field keeps.
struct Input {
  // Empty means no number, which differs from a 0.
  Slot value;
  // Each input makes its own state, so two fields do not share their text. A copied `Input` would
  // share it with its source, so copy one only to replace the source.
  FieldState field = fieldState();
  // Left implicit so that a plain number or an empty slot can start an input, as the fee defaults
  // below do.
  Input(Slot initial = std::nullopt) : value(initial) {}  // NOLINT: a number is an input
};

// Buy and sell hold one of these each, so a fee changed in one calculator leaves the other as it
// was.
struct FeesState {
  Input broker{kDefaultBrokerPercent};
  Input sebon{kDefaultSebonPercent};
  Input dp{kDefaultDpFee};
  // The order of the arguments is SEBON, broker, DP, not the order of the fields above. The
  // arguments have the same type, so a swap would compile.
  CalculatorFees fees() const { return deskCalcFees(sebon.value, broker.value, dp.value); }
};

struct Buy {
  FeesState fees;
  Input units, price;
  // Raised by each change of an input in this group and watched by the summary. Its value has no
  // meaning of its own; going from 0 to 1 just says that the result must be computed again.
  ui::Observable<int> rev{0};
};
struct Sell {
  FeesState fees;
  Input units, buyPrice, sellPrice;
  // The seller and the holding time are observables because their own controls must redraw when
  // picked; the summary learns of a pick through `rev`.
  ui::Observable<SellerType> seller{SellerType::individual};
  ui::Observable<HoldTime> hold{HoldTime::moreThanOneYear};
  ui::Observable<int> rev{0};
};
struct Adjustment {
  // This text is both the stored choice and what the code compares with, so it must match the
  // option values in `adjustmentCalc` letter for letter.
  ui::Observable<std::string> type{"Bonus Share"};
  Input market, percent;
  // A right share is paid for: its price enters the adjusted price.
  Input subscription{100.0};
  ui::Observable<int> rev{0};
};
struct Sip {
  Input amount, rate, years;
  ui::Observable<int> rev{0};
  // The month table's sort, scroll place and hold are kept here, outside the summary, because the
  // table is made again whenever an input changes.
  DeskTablePlace table;
};
struct Graham {
  Input eps, book;
  ui::Observable<int> rev{0};
};
// The id belongs to the row for life and goes into its widget names, while the number the user
// sees comes from the row's position. With row 0 removed, the row with id 1 is labelled "Buy 1"
// and its units field is still "calc-avg-units-1".
struct BuyRow {
  int id = 0;
  Input units, price;
};
struct Averaging {
  // Held by pointer so that the fields' references to a row's inputs stay valid when the vector
  // grows or closes a gap.
  std::vector<std::shared_ptr<BuyRow>> rows;
  // The constructor uses 0 and 1. Ids of removed rows are not given out again.
  int nextId = 2;
  // Changes when a row is added or removed, and is what the form watches; `rev` below follows the
  // typed numbers, which must not rebuild the form.
  ui::Observable<int> rowsRev{0};
  ui::Observable<int> rev{0};
  Averaging() {
    rows.push_back(std::make_shared<BuyRow>(BuyRow{0, {}, {}}));
    rows.push_back(std::make_shared<BuyRow>(BuyRow{1, {}, {}}));
  }
};

// Binds a field to an input: the field starts from the stored value and writes back to it. Both
// `in` and `rev` are captured by reference, so they must belong to the calculator's state and not
// to a local of the caller.
Gtk::Widget* numField(Input& in, ui::Observable<int>& rev, std::optional<std::string> suffix,
                      bool decimal, const std::string& name, double width = 156,
                      std::optional<DeskFigure> figure = std::nullopt) {
  return DeskFormField{.value = in.value,
                       .onChanged =
                           [&in, &rev](Slot v) {
                             // Stored before the counter is raised, because whoever watches the
                             // counter reads this value.
                             in.value = v;
                             rev.set(rev.value() + 1);
                           },
                       .suffix = std::move(suffix),
                       .hint = "0",
                       .decimal = decimal,
                       .width = width,
                       .state = in.field,
                       .figure = figure,
                       .name = name}
      .build();
}

Gtk::Widget* numRow(const std::string& label, Input& in, ui::Observable<int>& rev,
                    std::optional<std::string> suffix, bool decimal, const std::string& name) {
  return DeskFormRow{.label = label, .field = numField(in, rev, std::move(suffix), decimal, name)}
      .build();
}

// A row for a price or a count of units, under that figure's one rule.
Gtk::Widget* figureRow(const std::string& label, Input& in, ui::Observable<int>& rev,
                       DeskFigure figure, const std::string& name) {
  // A price carries "Rs" and takes decimals; units have no suffix and take whole numbers.
  const std::optional<std::string> suffix =
      figure == DeskFigure::price ? std::optional<std::string>("Rs") : std::nullopt;
  return DeskFormRow{
      .label = label,
      .field = numField(in, rev, suffix, figure != DeskFigure::units, name, 156, figure)}
      .build();
}

// A row with a segmented control over an observable. The control sits in a consumer of its own, so
// a pick redraws it without rebuilding the rest of the form. `choice` and `rev` are captured by
// reference and must outlive the row.
template <typename T>
Gtk::Widget* choiceRow(ui::BuildContext& ctx, const std::string& label, ui::Observable<T>& choice,
                       std::vector<T> values, std::function<std::string(const T&)> labelOf,
                       ui::Observable<int>& rev) {
  return DeskFormRow{.label = label,
                     .field = ui::consumer(ctx,
                                           [&choice, values, labelOf, &rev](ui::BuildContext& c) {
                                             c.watch(choice);
                                             return DeskSegmented<T>{
                                                 .values = values,
                                                 .selected = choice.value(),
                                                 .labelOf = labelOf,
                                                 .onChanged =
                                                     [&choice, &rev](const T& v) {
                                                       // The choice is set before the counter, so a summary
                                                       // that watches just `rev` already finds the new
                                                       // choice.
                                                       choice.set(v);
                                                       rev.set(rev.value() + 1);
                                                     },
                                                 .dense = true}
                                                 .build();
                                           })}
      .build();
}

// Stacks the sections with a gap between neighbours and none at the ends: two sections get one
// gap.
Gtk::Widget* inputs(ui::Children sections) {
  ui::Children out;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) out.push_back(ui::gap(20));
    out.push_back(sections[i]);
  }
  return ui::column(out);
}

// The prefix keeps the widget names of the two calculators apart: "calc-buy-dp" and
// "calc-sell-dp".
Gtk::Widget* feesSection(FeesState& f, ui::Observable<int>& rev, const std::string& prefix) {
  return DeskFormSection{
      .title = "Fees",
      .rows = {numRow("Broker commission", f.broker, rev, "%", true, prefix + "-broker"),
               numRow("SEBON fee", f.sebon, rev, "%", true, prefix + "-sebon"),
               numRow("DP fee", f.dp, rev, "Rs", true, prefix + "-dp")}}
      .build();
}

Gtk::Widget* smallNote(const std::string& text, std::optional<Color> color = std::nullopt,
                       int weight = 500) {
  const DeskPalette& p = DeskPalette::of();
  return ui::text(text, DeskText::numberSmall(p, color).size(13).weight(weight), {.maxLines = 1});
}

// ----- Buy and sell -----

Gtk::Widget* buyCalc(ui::BuildContext& ctx, Buy& b) {
  // The form is built once for each showing of the calculator. It lies outside the summary's
  // region, so typing does not replace the field being typed in.
  auto* form = inputs(
      {DeskFormSection{
           .title = "Buy",
           .rows = {figureRow("Units", b.units, b.rev, DeskFigure::units, "calc-buy-units"),
                    figureRow("Buy price", b.price, b.rev, DeskFigure::price, "calc-buy-price")}}
           .build(),
       feesSection(b.fees, b.rev, "calc-buy")});
  auto* summary = ui::patchingRegion(ctx, [&b](ui::BuildContext& c) {
    c.watch(b.rev);
    const DeskPalette& p = DeskPalette::of();
    // `calculateBuy` does not check its input, so it runs only when `deskBuyInput` yields one.
    // Otherwise `r` stays empty and the lines read "-".
    const auto input = deskBuyInput(b.units.value, b.price.value, b.fees.fees());
    std::optional<BuyCalculationResult> r;
    if (input) r = StockCalculatorService::instance().calculateBuy(*input);
    // Taking a pointer to a member lets each line below name its figure, with the test for a
    // missing result written once.
    const auto v = [&](double BuyCalculationResult::*f) {
      return r ? trade_desk::deskRs((*r).*f) : std::string("-");
    };
    return DeskSummary{
        .title = "You pay",
        .value = v(&BuyCalculationResult::totalPayingAmount),
        .note = r ? smallNote(trade_desk::deskRs(r->costPerShare) + " per share") : nullptr,
        .lines = {{"Share amount", v(&BuyCalculationResult::totalShareAmount)},
                  {"Broker commission", v(&BuyCalculationResult::brokerCommission)},
                  {"SEBON fee", v(&BuyCalculationResult::sebonCommission)},
                  {"DP fee", v(&BuyCalculationResult::dpFee)},
                  {"Total charges", v(&BuyCalculationResult::totalCharges), p.loss,
                   r ? std::optional(deskPctOf(r->totalCharges, r->totalShareAmount))
                     : std::nullopt},
                  {"Cost per share", v(&BuyCalculationResult::costPerShare)},
                  {"Total", v(&BuyCalculationResult::totalPayingAmount), std::nullopt, std::nullopt,
                   true}},
        .hasResult = r.has_value(),
        .placeholder = "Rs 0.00"}
        .build();
  });
  return DeskFormLayout{
      .form = form, .summary = summary, .breakWidth = 760, .formWidth = 400, .maxWidth = 1040}
      .build();
}

Gtk::Widget* sellCalc(ui::BuildContext& ctx, Sell& s) {
  // Both prices are needed here: the selling price gives the amount sold, and the buying price the
  // profit that is taxed.
  auto* form = inputs(
      {DeskFormSection{
           .title = "Sell",
           .rows = {figureRow("Units", s.units, s.rev, DeskFigure::units, "calc-sell-units"),
                    figureRow("Buy price", s.buyPrice, s.rev, DeskFigure::price, "calc-sell-buy"),
                    figureRow("Sell price", s.sellPrice, s.rev, DeskFigure::price,
                              "calc-sell-price")}}
           .build(),
       DeskFormSection{
           .title = "Tax",
           .rows = {choiceRow<SellerType>(
                        ctx, "Seller", s.seller,
                        {SellerType::individual, SellerType::institutional},
                        [](const SellerType& t) {
                          return t == SellerType::individual ? "Individual" : "Institution";
                        },
                        s.rev),
                    choiceRow<HoldTime>(
                        ctx, "Held", s.hold, {HoldTime::lessThanOneYear, HoldTime::moreThanOneYear},
                        [](const HoldTime& t) {
                          return t == HoldTime::lessThanOneYear ? "Under 1 year" : "Over 1 year";
                        },
                        s.rev)}}
           .build(),
       feesSection(s.fees, s.rev, "calc-sell")});
  auto* summary = ui::patchingRegion(ctx, [&s](ui::BuildContext& c) {
    // Watching `rev` covers the seller and the holding time as well, since `choiceRow` raises it
    // after storing a pick.
    c.watch(s.rev);
    const DeskPalette& p = DeskPalette::of();
    const auto input = deskSellInput(s.units.value, s.buyPrice.value, s.sellPrice.value,
                                     s.seller.value(), s.hold.value(), s.fees.fees());
    std::optional<SellCalculationResult> r;
    if (input) r = StockCalculatorService::instance().calculateSell(*input);
    const auto v = [&](double SellCalculationResult::*f) {
      return r ? trade_desk::deskRs((*r).*f) : std::string("-");
    };
    std::optional<Color> profitColour;
    // A profit of exactly 0 is neither gain nor loss and takes the neutral colour.
    if (r) profitColour = r->profit > 0 ? p.gain : r->profit < 0 ? p.loss : p.neutral;
    Gtk::Widget* note = nullptr;
    Gtk::Widget* badge = nullptr;
    if (r) {
      // Zero is tested first because `isProfit` can tell only two cases apart. The word carries
      // the sign, so the amount is made positive: a profit of -250 is written as a loss of 250.
      const std::string text = r->profit == 0 ? "No profit or loss"
                                              : std::string(r->isProfit ? "Profit" : "Loss") + " " +
                                                    trade_desk::deskRs(std::fabs(r->profit));
      note = smallNote(text, profitColour, 600);
      // Breaking even gets no pill, and below no percentage beside the profit line either.
      if (r->profit != 0) badge = DeskChangePill{.value = r->profitPercentage}.build();
    }
    std::optional<std::string> profitNote;
    if (r && r->profit != 0) profitNote = DeskFormat::percent(r->profitPercentage);
    // The tax rate is a fraction and is multiplied by 100 for its text: 0.075 becomes 7.5. The
    // profit percentage is passed on without scaling. Unlike the note, the profit line keeps the
    // sign of a loss.
    return DeskSummary{
        .title = "You receive",
        .value = v(&SellCalculationResult::receivableAmount),
        .badge = badge,
        .note = note,
        .lines = {{"Sell amount", v(&SellCalculationResult::totalShareAmount)},
                  {"Buy amount", v(&SellCalculationResult::purchasedAmount)},
                  {"Broker commission", v(&SellCalculationResult::brokerCommission)},
                  {"SEBON fee", v(&SellCalculationResult::sebonCommission)},
                  {"DP fee", v(&SellCalculationResult::dpFee)},
                  {"Capital gains tax", v(&SellCalculationResult::capitalGainTax), std::nullopt,
                   r ? std::optional(DeskFormat::percent(r->capitalGainTaxRate * 100, 2, false))
                     : std::nullopt},
                  {"Total charges", v(&SellCalculationResult::totalCharges), p.loss},
                  {r && r->profit < 0 ? "Loss" : "Profit", v(&SellCalculationResult::profit),
                   profitColour, profitNote},
                  {"Total", v(&SellCalculationResult::receivableAmount), std::nullopt, std::nullopt,
                   true}},
        .hasResult = r.has_value(),
        .placeholder = "Rs 0.00"}
        .build();
  });
  return DeskFormLayout{
      .form = form, .summary = summary, .breakWidth = 760, .formWidth = 400, .maxWidth = 1040}
      .build();
}

// ----- Adjustment, SIP, Graham, averaging -----

Gtk::Widget* adjustmentCalc(ui::BuildContext& ctx, Adjustment& a) {
  // Here the form is a consumer because its rows depend on the type. The inputs live in `a`, so a
  // subscription price typed for a right share is still there after a switch to bonus and back.
  auto* form = ui::consumer(ctx, [&a](ui::BuildContext& c) {
    c.watch(a.type);
    // Whatever is not "Bonus Share" is handled as a right share, here and in the summary.
    const bool bonus = a.type.value() == "Bonus Share";
    ui::Children rows{
        choiceRow<std::string>(
            c, "Type", a.type, {"Bonus Share", "Right Share"},
            [](const std::string& t) { return t == "Bonus Share" ? "Bonus" : "Right"; }, a.rev),
        figureRow("Market price", a.market, a.rev, DeskFigure::price, "calc-adj-market"),
        numRow(bonus ? "Bonus" : "Right share", a.percent, a.rev, "%", true, "calc-adj-percent")};
    if (!bonus) {
      rows.push_back(figureRow("Subscription price", a.subscription, a.rev, DeskFigure::price,
                               "calc-adj-paid"));
    }
    return inputs({DeskFormSection{.title = "Book closure", .rows = rows}.build()});
  });
  auto* summary = ui::patchingRegion(ctx, [&a](ui::BuildContext& c) {
    c.watch(a.rev);
    c.watch(a.type);
    const DeskPalette& p = DeskPalette::of();
    const auto kind =
        a.type.value() == "Bonus Share" ? AdjustmentKind::bonus : AdjustmentKind::right;
    // The subscription price is passed for both kinds, even while a bonus hides its field.
    const auto adjusted =
        adjustedPriceOf(kind, a.market.value, a.percent.value, a.subscription.value);
    const double market = a.market.value.value_or(0);
    return DeskSummary{
        .title = "Adjusted price",
        .value = trade_desk::deskRs(adjusted),
        .lines = {{"Market price", trade_desk::deskRs(a.market.value)},
                  {"Price drop", adjusted ? trade_desk::deskRs(market - *adjusted) : "-", p.loss,
                   adjusted ? std::optional(deskPctOf(market - *adjusted, market)) : std::nullopt},
                  {"Adjusted price", trade_desk::deskRs(adjusted), std::nullopt, std::nullopt,
                   true}},
        .hasResult = adjusted.has_value()}
        .build();
  });
  return DeskFormLayout{
      .form = form, .summary = summary, .breakWidth = 760, .formWidth = 400, .maxWidth = 1040}
      .build();
}

// Paints from back to front: the grid with its amounts, the shaded area, the two lines, then the
// years. The plot lies to the right of the gutter, and the lowest 18 units of the height are kept
// for the year labels.
void drawSipChart(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                  const DeskSipPlan& plan) {
  const DeskPalette& p = DeskPalette::of();
  const int n = static_cast<int>(plan.months.size());
  // An empty plan must stop here, as `back()` on the next line needs at least one month.
  if (n == 0) return;
  // The last balance sets the top of the scale. When it is not above zero, 1 takes its place so
  // that `y` does not divide by zero.
  const double top = plan.months.back().balance > 0 ? plan.months.back().balance : 1;
  const double plotH = h - 18;
  // Turns an amount into a height, with cairo's y axis pointing down. At a height of 180 the plot
  // is 162 tall: 0 lands at 162, half of `top` at 81 and `top` at 0.
  const auto y = [&](double v) { return plotH - v / top * plotH; };
  const auto setColour = [&](Color c) { paint::setColor(cr, c); };
  auto layout = Pango::Layout::create(cr);
  Pango::FontDescription font("Inter 10");
  // The absolute size set next replaces the 10 points given in this text, so the labels do not
  // follow the screen's font resolution.
  font.set_absolute_size(11 * PANGO_SCALE);
  layout->set_font_description(font);
  // Grid and its labels.
  for (int i = 0; i <= 3; ++i) {
    // Four evenly spaced lines: with a top of 300000 they stand at 0, 100000, 200000 and 300000.
    const double v = top * i / 3;
    setColour(deskToolHairline(p));
    cr->set_line_width(1);
    // The added half puts a line of width 1 on a single pixel row; on a whole coordinate it would
    // spread faintly over two.
    cr->move_to(kSipChartGutter, std::round(y(v)) + 0.5);
    cr->line_to(w, std::round(y(v)) + 0.5);
    cr->stroke();
    layout->set_text(i == 0 ? "0" : DeskFormat::compact(v));
    int tw = 0, th = 0;
    layout->get_pixel_size(tw, th);
    // The hairline colour is still the source after the stroke, so the text needs its own.
    setColour(p.textMuted);
    // Centred on its line, but kept whole inside the chart: the top line's label is not cut.
    cr->move_to(kSipChartGutter - 8 - tw, std::clamp(y(v) - th / 2.0, 0.0, std::max(0.0, h - th)));
    paint::showLayout(cr, layout);
  }
  const Color value = DeskPalette::brandGreen;
  // Area under the balance.
  cr->move_to(deskSipMonthX(0, n, w), plotH);
  // The path starts on the baseline under the first month, follows the balances and comes back
  // down under the last. A plan of one month has no width and so no visible area.
  for (int i = 0; i < n; ++i) cr->line_to(deskSipMonthX(i, n, w), y(plan.months[i].balance));
  cr->line_to(deskSipMonthX(n - 1, n, w), plotH);
  cr->close_path();
  // Fades from faint green at the top of the plot to nothing at the baseline.
  auto grad = Cairo::LinearGradient::create(0, 0, 0, plotH);
  // Channels on cairo's 0..1 scale.
  grad->add_color_stop_rgba(0, value.red() / 255.0, value.green() / 255.0, value.blue() / 255.0,
                            0.24);
  grad->add_color_stop_rgba(1, value.red() / 255.0, value.green() / 255.0, value.blue() / 255.0, 0);
  cr->set_source(grad);
  // Filling also clears the path, so the lines below start afresh.
  cr->fill();
  // Invested, then value.
  const auto line = [&](auto valueOf, Color c, double width) {
    // With one month there is a starting point and no segment, so the stroke draws nothing.
    for (int i = 0; i < n; ++i) {
      const double px = deskSipMonthX(i, n, w);
      const double py = y(valueOf(plan.months[i]));
      if (i == 0) {
        cr->move_to(px, py);
      } else {
        cr->line_to(px, py);
      }
    }
    setColour(c);
    cr->set_line_width(width);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    cr->stroke();
  };
  // The sum paid in by a month is its amount times its number: 5000 a month makes 60000 at month
  // 12. This line is drawn first so that the balance lies over it.
  line([](const DeskSipMonth& m) { return m.amount * m.month; }, p.textMuted, 1.5);
  line([](const DeskSipMonth& m) { return m.balance; }, value, 2);
  // Year labels.
  setColour(p.textMuted);
  for (int year : deskSipYearLabels(n)) {
    // A year's label stands at its twelfth month: year 2 is index 23. The cap serves a last year
    // that is not full: with 18 months, year 2 goes to index 17.
    const int index = std::min(12 * year - 1, n - 1);
    layout->set_text("Y" + std::to_string(year));
    int tw = 0, th = 0;
    layout->get_pixel_size(tw, th);
    double left = deskSipMonthX(index, n, w) - tw / 2.0;
    // The label is pushed in from the right edge first and then from the gutter, so on a very
    // narrow chart the gutter wins and the amounts stay clear.
    left = std::min(left, w - tw);
    left = std::max(left, kSipChartGutter);
    cr->move_to(left, plotH + 4);
    paint::showLayout(cr, layout);
  }
}

// The colour mark is an empty column forced to 12 by 3, as it has no content to give it a size.
Gtk::Widget* legend(Color c, const std::string& label) {
  const DeskPalette& p = DeskPalette::of();
  return ui::row({ui::box(ui::sized(ui::column({}), 12, 3), Desk::surface(c, Desk::shape(2))),
                  ui::gap(6), ui::text(label, DeskText::caption(p), {.maxLines = 1})});
}

Gtk::Widget* sipCalc(ui::BuildContext& ctx, Sip& s) {
  auto* form = inputs({DeskFormSection{
      .title = "SIP",
      .rows = {numRow("Monthly amount", s.amount, s.rev, "Rs", true, "calc-sip-amount"),
               numRow("Return per year", s.rate, s.rev, "%", true, "calc-sip-rate"),
               numRow("Years", s.years, s.rev, "yrs", true, "calc-sip-years")}}
                           .build()});
  auto* summary = ui::patchingRegion(ctx, [&s](ui::BuildContext& c) {
    c.watch(s.rev);
    const DeskPalette& p = DeskPalette::of();
    // The order is rate, amount, years, which is not the order of the fields in the form. A swap
    // would compile.
    const auto plan = DeskCalcMath::sip(s.rate.value, s.amount.value, s.years.value);
    // A plan without months counts as no result. The code below follows `plan` only where this is
    // true.
    const bool has = plan && !plan->months.empty();
    Gtk::Widget* footer = nullptr;
    if (has) {
      // The painter takes its own copy of the plan, because it also runs after this builder has
      // returned and its local is gone.
      auto* chart =
          ui::named(ui::paint([plan = *plan](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                             double h) { drawSipChart(cr, w, h, plan); },
                              {.height = 180}),
                    "calc-sip-chart");
      footer = ui::column({ui::gap(6), chart, ui::gap(8),
                           ui::row({legend(DeskPalette::brandGreen, "Value"), ui::gap(16),
                                    legend(p.textMuted, "Invested")}),
                           ui::gap(6)});
    }
    std::optional<std::string> gainNote;
    // Nothing invested gives no percentage, which avoids a division by zero. A gain of 12000 on
    // 60000 gives 20.
    if (has && plan->invested > 0)
      gainNote = DeskFormat::percent(plan->gain / plan->invested * 100);
    ui::Children col{DeskSummary{
        .title = "Expected value",
        .value = has ? trade_desk::deskRs(plan->value) : "-",
        .note = has ? smallNote(std::to_string(plan->months.size()) + " months") : nullptr,
        .lines = {{"Invested", has ? trade_desk::deskRs(plan->invested) : "-"},
                  {"Gain", has ? trade_desk::deskRs(plan->gain) : "-", p.gain, gainNote}},
        .footer = footer,
        .hasResult = has}
                         .build()};
    // Tested on the years alone, apart from `has`, so the message can stand under a summary that
    // shows only dashes.
    if (DeskCalcMath::sipTooLong(s.years.value)) {
      col.push_back(ui::gap(12));
      col.push_back(
          ui::row({ui::icon("circle-alert", 14, p.loss), ui::gap(6),
                   ui::expanded(ui::text(kSipTooLongMessage, DeskText::body(p).color(p.loss)))}));
    }
    if (has) {
      DeskTable<DeskSipMonth> table{
          .columns = {{.label = "Month",
                       .flex = 1,
                       .sortKey = [](const DeskSipMonth& m) -> std::optional<DeskSortKey> {
                         // Sorted as a number: as text, month 10 would come before month 2.
                         return static_cast<double>(m.month);
                       },
                       .cell = [](const DeskSipMonth& m) -> Gtk::Widget* {
                         return ui::text(std::to_string(m.month),
                                         DeskText::numberSmall(DeskPalette::of()), {.maxLines = 1});
                       }},
                      {.label = "Invested",
                       .flex = 2,
                       .numeric = true,
                       .cell = [](const DeskSipMonth& m) -> Gtk::Widget* {
                         // The same product as the chart's invested line, so table and chart
                         // agree.
                         return ui::text(trade_desk::deskRs(m.amount * m.month),
                                         DeskText::numberSmall(DeskPalette::of()), {.maxLines = 1});
                       }},
                      {.label = "Return",
                       .flex = 2,
                       .numeric = true,
                       .cell = [](const DeskSipMonth& m) -> Gtk::Widget* {
                         const DeskPalette& pp = DeskPalette::of();
                         return ui::text(trade_desk::deskRs(m.interest),
                                         DeskText::numberSmall(pp, pp.gain), {.maxLines = 1});
                       }},
                      {.label = "Balance",
                       .flex = 2,
                       .numeric = true,
                       .cell = [](const DeskSipMonth& m) -> Gtk::Widget* {
                         return ui::text(trade_desk::deskRs(m.balance),
                                         DeskText::number(DeskPalette::of()), {.maxLines = 1});
                       }}},
          .rows = plan->months,
          .rowHeight = 34,
          .initialSort = 0,
          .initialAscending = true,
          .hPadding = 8,
          .sortState = s.table.sort,
          .scrollPlace = s.table.scroll,
          .hold = s.table.hold};
      auto* t = table.build();
      // The height is fixed so that a long plan does not stretch the page: 120 months at 34 a row
      // would take 4080. The width is left free.
      auto* holder = ui::sized(t, -1, 320);
      col.push_back(ui::gap(20));
      col.push_back(DeskPanel{.title = "Month by month", .child = holder}.build());
    }
    return ui::column(col);
  });
  return DeskFormLayout{
      .form = form, .summary = summary, .breakWidth = 760, .formWidth = 400, .maxWidth = 1040}
      .build();
}

Gtk::Widget* grahamCalc(ui::BuildContext& ctx, Graham& g) {
  auto* form = inputs({DeskFormSection{
      .title = "Company",
      .rows = {numRow("EPS", g.eps, g.rev, "Rs", true, "calc-graham-eps"),
               numRow("Book value per share", g.book, g.rev, "Rs", true, "calc-graham-book")}}
                           .build()});
  auto* summary = ui::patchingRegion(ctx, [&g](ui::BuildContext& c) {
    c.watch(g.rev);
    // The Graham number may be missing while one of the fields is filled in, so the first two
    // lines show the inputs themselves and do not depend on it.
    const auto number = grahamNumberOf(g.eps.value, g.book.value);
    return DeskSummary{
        .title = "Graham number",
        .value = trade_desk::deskRs(number),
        .lines = {{"EPS", trade_desk::deskRs(g.eps.value)},
                  {"Book value", trade_desk::deskRs(g.book.value)},
                  {"Graham number", trade_desk::deskRs(number), std::nullopt, std::nullopt, true}},
        .hasResult = number.has_value()}
        .build();
  });
  return DeskFormLayout{
      .form = form, .summary = summary, .breakWidth = 760, .formWidth = 400, .maxWidth = 1040}
      .build();
}

std::string unitsTimesPrice(double units, double price) {
  // Units are rounded to a whole number for the text alone; the amount beside it is worked out
  // from the unrounded figure. The escape is the multiplication sign.
  return DeskFormat::whole(std::round(units)) + " \u00d7 " + DeskFormat::price(price);
}

// The form follows `rowsRev` and the summary both counters. Typing therefore refreshes the figures
// and leaves the rows alone, while adding or removing a row rebuilds both.
Gtk::Widget* averagingCalc(ui::BuildContext& ctx, Averaging& a) {
  const DeskPalette& p = DeskPalette::of();
  auto caption = [&p](const std::string& t) {
    auto* l = ui::text(t, DeskText::overline(p), {.maxLines = 1, .align = ui::TextAlign::end});
    // The caption ends at the right edge of a 128 wide box, the same width as the field under it.
    l->set_halign(Gtk::ALIGN_END);
    return ui::sized(l, 128, -1);
  };
  // After the price caption: the remove button with its gap (6 + 28) and the row's inset (14),
  // less the title row's own (2), plus the panel's border (1), so that each caption ends where
  // its field's box ends.
  auto* trailing =
      ui::row({caption("Units"), ui::gap(8), caption("Price"), ui::gap(6 + 28 + 14 - 2 + 1)});
  trailing->set_name("calc-avg-captions");
  // `trailing` is made once outside and moved into each new build of the form, so it is captured
  // as a pointer.
  auto* form = ui::consumer(ctx, [&a, trailing](ui::BuildContext& c) {
    c.watch(a.rowsRev);
    const DeskPalette& pp = DeskPalette::of();
    ui::Children rows;
    // One row has to remain. With a single row the remove button gets an empty callback and the
    // muted colour.
    const bool canRemove = a.rows.size() >= 2;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
      // A copy of the pointer, which the remove callback captures, so the row outlives its own
      // removal from the list.
      auto row = a.rows[i];
      const std::string id = std::to_string(row->id);
      auto* remove = DeskIconButton{.icon = "x",
                                    .onPressed = canRemove ? std::function<void()>([&a, row] {
                                      // Compares pointers, so exactly this row goes, even if
                                      // another holds the same numbers.
                                      std::erase(a.rows, row);
                                      // The row is out of the list before either counter is
                                      // raised, so the rebuilds that follow see the shorter list.
                                      a.rowsRev.set(a.rowsRev.value() + 1);
                                      a.rev.set(a.rev.value() + 1);
                                    })
                                                           : std::function<void()>(),
                                    .tooltip = "Remove",
                                    .size = 28,
                                    .iconSize = 15,
                                    .color = canRemove ? pp.textSecondary : pp.textMuted}
                         .build();
      remove->set_margin_top(1);  // centred on the 30 px boxes
      remove->set_valign(Gtk::ALIGN_START);
      auto* fields = ui::row(
          {numField(row->units, a.rev, std::nullopt, false, "calc-avg-units-" + id, 128,
                    DeskFigure::units),
           ui::gap(8),
           numField(row->price, a.rev, "Rs", true, "calc-avg-price-" + id, 128, DeskFigure::price),
           ui::gap(6), remove},
          {.cross = ui::CrossAxis::start});
      // At its own width at the row's end, under the column captions; the remove button level
      // with the boxes, above the lines kept under them.
      fields->set_halign(Gtk::ALIGN_END);
      fields->set_name("calc-avg-fields-" + id);
      // Numbered by position, so the labels run on without a gap after a removal.
      rows.push_back(DeskFormRow{.label = "Buy " + std::to_string(i + 1), .field = fields}.build());
    }
    const Color accent = deskToolAccent(pp);
    auto* add = ui::tap(
        ui::padding(ui::row({ui::icon("plus", 15, accent), ui::gap(6),
                             ui::text("Add buy", DeskText::body(pp).weight(600).color(accent),
                                      {.maxLines = 1})}),
                    Insets::symmetric(14, 0)),
        [&a] {
          // A new row is empty and changes no figure, so `rev` is left alone.
          a.rows.push_back(std::make_shared<BuyRow>(BuyRow{a.nextId++, {}, {}}));
          a.rowsRev.set(a.rowsRev.value() + 1);
        });
    add->set_size_request(-1, 42);
    rows.push_back(add);
    // The captions stand in every build of the rows: give them a fresh parent each time.
    if (Gtk::Container* old = trailing->get_parent()) old->remove(*trailing);
    return inputs({DeskFormSection{.title = "Buys", .trailing = trailing, .rows = rows}.build()});
  });
  auto* summary = ui::patchingRegion(ctx, [&a](ui::BuildContext& c) {
    c.watch(a.rev);
    c.watch(a.rowsRev);
    std::vector<std::pair<Slot, Slot>> pairs;
    // Rows that are not filled in go along as empty slots; they are not filtered out here.
    for (const auto& r : a.rows) pairs.emplace_back(r->units.value, r->price.value);
    const auto avg = DeskCalcMath::average(pairs);
    std::vector<DeskSummaryLine> lines;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
      // An empty field counts as 0 and drops its row from the list below, as a negative number
      // does. The label keeps the row's position: with the second row unfinished, the lines read
      // "Buy 1" and "Buy 3".
      const double u = a.rows[i]->units.value.value_or(0);
      const double pr = a.rows[i]->price.value.value_or(0);
      if (!(u > 0) || !(pr > 0)) continue;
      lines.push_back({"Buy " + std::to_string(i + 1), trade_desk::deskRs(u * pr), std::nullopt,
                       unitsTimesPrice(u, pr)});
    }
    // The pair holds the total units and the average price, so their product is the total cost: 30
    // units at an average of 110 cost 3300.
    lines.push_back({"Total units", avg ? DeskFormat::whole(avg->first) : "-"});
    lines.push_back({"Total cost", avg ? trade_desk::deskRs(avg->first * avg->second) : "-"});
    lines.push_back({"Average price", avg ? trade_desk::deskRs(avg->second) : "-", std::nullopt,
                     std::nullopt, true});
    return DeskSummary{.title = "Average price",
                       .value = avg ? trade_desk::deskRs(avg->second) : "-",
                       .note = avg ? smallNote(DeskFormat::whole(avg->first) + " units") : nullptr,
                       .lines = lines,
                       .hasResult = avg.has_value()}
        .build();
  });
  // The form is wider than in the other calculators because a row holds two fields and a button:
  // 128 + 8 + 128 + 6 + 28 = 298, next to its label.
  return DeskFormLayout{
      .form = form, .summary = summary, .breakWidth = 820, .formWidth = 440, .maxWidth = 1040}
      .build();
}

}  // namespace

// Holds the entries of the six calculators together, including those not shown. It sits on the
// heap behind `s_`, so the references that callbacks keep to its members stay valid.
struct DeskCalculatorView::State {
  ui::Observable<DeskCalc> selected{DeskCalc::buy};
  Buy buy;
  Sell sell;
  Adjustment adjustment;
  Sip sip;
  Graham graham;
  Averaging averaging;
};

DeskCalculatorView::DeskCalculatorView() : s_(std::make_unique<State>()) {}
// Defaulted here, where `State` is complete, as deleting `s_` requires.
DeskCalculatorView::~DeskCalculatorView() = default;

DeskCalc DeskCalculatorView::selected() const {
  return s_->selected.value();
}

Gtk::Widget* DeskCalculatorView::build(ui::BuildContext& ctx) {
  // The lambdas below capture `s` by reference, which binds to the state object and not to this
  // local, so they stay valid after `build` returns.
  State& s = *s_;
  auto* pane = ui::consumer(ctx, [&s](ui::BuildContext& c) {
    // Watched so that the list marks the new choice after a pick.
    c.watch(s.selected);
    return DeskPaneSection{
        .title = "Calculators",
        .child =
            DeskOptionList<DeskCalc>{
                .options = {{DeskCalc::buy, "Buy", {}, {}, "shopping-cart"},
                            {DeskCalc::sell, "Sell", {}, {}, "hand-coins"},
                            {DeskCalc::adjustment, "Adjustment", {}, {}, "split"},
                            {DeskCalc::sip, "SIP", {}, {}, "piggy-bank"},
                            {DeskCalc::graham, "Graham", {}, {}, "scale"},
                            {DeskCalc::averaging, "Averaging", {}, {}, "layers"}},
                .selected = s.selected.value(),
                .onSelect = [&s](const DeskCalc& v) { s.selected.set(v); },
                .dense = false}
                .build()}
        .build();
  });
  auto* body = ui::consumer(ctx, [&s](ui::BuildContext& c) -> Gtk::Widget* {
    // Only the choice of calculator is watched here. Following typed numbers at this level would
    // rebuild the whole form at each keystroke; the summaries inside do that for themselves.
    c.watch(s.selected);
    switch (s.selected.value()) {
      case DeskCalc::buy:
        return buyCalc(c, s.buy);
      case DeskCalc::sell:
        return sellCalc(c, s.sell);
      case DeskCalc::adjustment:
        return adjustmentCalc(c, s.adjustment);
      case DeskCalc::sip:
        return sipCalc(c, s.sip);
      case DeskCalc::graham:
        return grahamCalc(c, s.graham);
      case DeskCalc::averaging:
        return averagingCalc(c, s.averaging);
    }
    // The six cases return, so this serves a value outside the enum and gives the lambda a result
    // on that path too.
    return ui::column({});
  });
  return DeskToolLayout{.title = "Calculator",
                        .icon = DeskToolIcon{.icon = "calculator"}.build(),
                        .filters = {pane},
                        .body = body,
                        .bodyPadding = Insets::symmetric(24, 20),
                        .sideWidth = 264}
      .build();
}

}  // namespace veltaro
