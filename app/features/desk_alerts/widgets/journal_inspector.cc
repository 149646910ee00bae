/*
 * Builds the detail panel of one trading plan, from symbol and actions through profit, price bar,
 * position and price levels to risk and free text. build() derives a JournalFigures from the plan
 * and its optional quote, then appends sections to one list from top to bottom, using the local
 * helpers for tables and boxes. A missing quote becomes a last price of zero, which the quote row
 * and the bar test for. The bar's geometry sits in two plain arithmetic functions outside the
 * unnamed namespace, and its painter calls them on every draw. User actions leave through
 * callbacks.
 */
#include "app/features/desk_alerts/widgets/journal_inspector.h"

#include <algorithm>
#include <cmath>

#include <gtkmm/label.h>
#include <pangomm/layout.h>

#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets/paint_text.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_alerts/kit/journal_figures.h"

namespace veltaro {

namespace {

Color accentGreen(const DeskPalette& p) {
  return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
}

// A translucent fill, so the surface behind the box shows through in both themes. It comes back by
// value, which lets callers add padding to their own copy.
BoxStyle group(const DeskPalette& p) {
  return {.color = p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A),
          .radius = Corners(10)};
}

Color rule(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A);
}

// Zero is neither gain nor loss and takes the secondary text colour. So does NaN, since both
// comparisons are false for it.
Color signColor(const DeskPalette& p, double v) {
  return v > 0 ? p.gain : (v < 0 ? p.loss : p.textSecondary);
}

// `count` is ready-made text; when it is absent the gap before it is left out as well.
Gtk::Widget* sectionLabel(const std::string& title, std::optional<std::string> count = {}) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children parts{ui::text(title, DeskText::overline(p).weight(600).color(p.textSecondary))};
  if (count) {
    parts.push_back(ui::gap(6));
    parts.push_back(ui::text(*count, DeskText::overline(p).color(p.textMuted)));
  }
  return ui::padding(ui::row(parts), Insets::only(16, 0, 6, 0));
}

// An absent distance stays absent instead of turning into text, so keyValueBox can drop the whole
// second line.
std::optional<std::string> distanceText(std::optional<double> percent) {
  if (!percent) return std::nullopt;
  return DeskFormat::percent(percent, 1) + " from LTP";
}

Gtk::Widget* bell(const DeskPalette& p) {
  auto* b = ui::icon("bell", 12, accentGreen(p));
  b->set_tooltip_text("Price alert on");
  return b;
}

// Lays the cells out two to a row, in reading order: four cells make two rows, with cells 0 and 1
// in the first.
Gtk::Widget* statGrid(const std::vector<DeskStat>& cells) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children rows;
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    if (i > 0) rows.push_back(ui::divider({.color = rule(p)}));
    // An odd count leaves the last row without a partner. The bounds test avoids reading past the
    // end, and the empty column keeps the left cell at half width.
    Gtk::Widget* right = i + 1 < cells.size() ? cells[i + 1].build() : ui::column({});
    // The middle child is a box one pixel wide; stretching across the row turns it into a vertical
    // rule as tall as the cells.
    rows.push_back(ui::row({ui::expanded(ui::padding(cells[i].build(), Insets::all(10))),
                            ui::box(ui::sized(ui::column({}), 1, -1), {.color = rule(p)}),
                            ui::expanded(ui::padding(right, Insets::all(10)))},
                           {.cross = ui::CrossAxis::stretch}));
  }
  return ui::box(ui::column(rows), group(p));
}

// One line of a level table, used for entries and targets alike. It is filled by position in
// build(), so the order of the fields matters. `amount` is worked out by the caller, because
// entries include a fee and targets do not.
struct Level {
  std::string label;
  double units = 0;
  double price = 0;
  double amount = 0;
  bool alert = false;
  std::string note;
};

// `valueLabel` names the amount column and `accent` colours the dot before each label, the two
// things that differ between entries and targets. `f` supplies each price's distance from the last
// price.
Gtk::Widget* levelTable(const JournalFigures& f, const std::vector<Level>& levels,
                        const std::string& valueLabel, Color accent) {
  const DeskPalette& p = DeskPalette::of();
  auto headerCell = [&p](const std::string& t, bool end) {
    return ui::text(t, DeskText::caption(p).weight(600),
                    {.align = end ? ui::TextAlign::end : ui::TextAlign::start});
  };
  // The fixed widths of 54 and 24 at the ends must match those in the level rows below; the three
  // columns between share the rest, which keeps headings over their figures.
  ui::Children rows{ui::padding(
      ui::row({ui::sized(headerCell("", false), 54, -1), ui::expanded(headerCell("Price", true)),
               ui::expanded(headerCell("Shares", true)), ui::expanded(headerCell(valueLabel, true)),
               ui::sized(ui::column({}), 24, -1)}),
      Insets::symmetric(10, 6))};
  for (const Level& l : levels) {
    ui::Children price{
        ui::text(DeskFormat::price(l.price), DeskText::number(p), {.align = ui::TextAlign::end})};
    // A price for which `f` has no distance shows the price alone.
    if (const auto d = f.distancePercent(l.price)) {
      price.push_back(ui::text(DeskFormat::percent(d, 1), DeskText::caption(p).color(p.textMuted),
                               {.align = ui::TextAlign::end}));
    }
    // The rule goes before every level, not between levels, since the header row is above the
    // first one.
    rows.push_back(ui::divider({.color = rule(p)}));
    rows.push_back(ui::sized(
        ui::padding(ui::row({ui::sized(ui::row({ui::box(ui::sized(ui::column({}), 6, 6),
                                                        {.color = accent, .radius = Corners(3)}),
                                                ui::gap(6), ui::text(l.label, DeskText::label(p))}),
                                       54, -1),
                             ui::expanded(ui::column(price)),
                             ui::expanded(ui::text(DeskFormat::whole(l.units),
                                                   DeskText::numberSmall(p, p.text),
                                                   {.align = ui::TextAlign::end})),
                             ui::expanded(ui::text(DeskFormat::whole(l.amount),
                                                   DeskText::numberSmall(p, p.text),
                                                   {.align = ui::TextAlign::end})),
                             ui::sized(l.alert ? ui::align(bell(p), ui::Alignment::centerRight)
                                               : ui::column({}),
                                       24, -1)}),
                    Insets::symmetric(10, 0)),
        -1, 40));
  }
  // Notes are gathered under the table, not inside the rows, which are given a height of 40. This
  // first pass finds out whether there is any note, so that a table without notes gets no rule and
  // no empty block.
  bool notes = false;
  for (const Level& l : levels) notes = notes || !l.note.empty();
  if (notes) {
    rows.push_back(ui::divider({.color = rule(p)}));
    ui::Children lines;
    for (const Level& l : levels) {
      if (l.note.empty()) continue;
      // The level's label is repeated here, as it is the one link between a note and its row.
      lines.push_back(
          ui::row({ui::text(l.label + "  ", DeskText::caption(p).weight(700).color(p.textMuted)),
                   ui::expanded(ui::text(l.note, DeskText::caption(p).color(p.textSecondary),
                                         {.wrap = true}))}));
    }
    rows.push_back(ui::padding(ui::column(lines, {.spacing = 4}), Insets::all(10)));
  }
  return ui::box(ui::column(rows), group(p));
}

// One line of the risk box, also filled by position. The trailing fields may be left out: the
// value then takes the normal text colour, with no bell and no second line.
struct KV {
  std::string label;
  std::string value;
  std::optional<Color> color;
  bool alert = false;
  std::optional<std::string> detail;
};

Gtk::Widget* keyValueBox(const std::vector<KV>& rows) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children parts;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const KV& r = rows[i];
    ui::Children value{ui::text(r.value,
                                DeskText::number(p).weight(600).color(r.color.value_or(p.text)),
                                {.align = ui::TextAlign::end})};
    if (r.detail) {
      value.push_back(ui::text(*r.detail, DeskText::caption(p).color(p.textMuted),
                               {.align = ui::TextAlign::end}));
    }
    ui::Children line{ui::text(r.label, DeskText::label(p).color(p.textSecondary))};
    if (r.alert) {
      line.push_back(ui::gap(6));
      line.push_back(bell(p));
    }
    line.push_back(ui::spacer());
    line.push_back(ui::column(value));
    parts.push_back(ui::padding(ui::row(line), Insets::symmetric(12, 8)));
    // Rules go between rows only, so the last row has none below it.
    if (i + 1 < rows.size()) parts.push_back(ui::divider({.color = rule(p)}));
  }
  return ui::box(ui::column(parts), group(p));
}

// Draws stop, cost and target on one horizontal scale, with the last price as a ring if there is
// one, and prints the three prices below.
Gtk::Widget* planBar(double stop, double cost, double target, double ltp) {
  const DeskPalette& p = DeskPalette::of();
  // Painting happens after this function has returned, so the prices are captured by value and the
  // palette is looked up again inside the painter.
  auto* area = ui::paint(
      [stop, cost, target, ltp](const Cairo::RefPtr<Cairo::Context>& cr, double w, double) {
        const DeskPalette& p = DeskPalette::of();
        auto x = [&](double v) { return journalPlanBarX(v, stop, cost, target, ltp, w); };
        // The extra factor multiplies the colour's own alpha, so an already translucent colour
        // stays translucent at the default of 1.
        auto set = [&cr](Color c, double alpha = 1) {
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                              c.alpha * alpha);
        };
        set(p.isDark ? Color{0xFFFFFF, 0.12} : Color::argb(0x170F172A));
        // The track goes first because everything after it is painted over it. It spans 23 to 29,
        // so the bar's centre line is at 26.
        paint::roundedRect(cr, 0, 23, w, 6, 3);
        cr->fill();
        set(p.loss, 0.55);
        // min and abs give a proper rectangle whichever end is further left, so a stop above the
        // cost still draws.
        cr->rectangle(std::min(x(stop), x(cost)), 23, std::abs(x(cost) - x(stop)), 6);
        cr->fill();
        set(p.gain, 0.55);
        cr->rectangle(std::min(x(cost), x(target)), 23, std::abs(x(target) - x(cost)), 6);
        cr->fill();
        const std::pair<double, Color> ticks[] = {
            {x(stop), p.loss}, {x(cost), p.textSecondary}, {x(target), p.gain}};
        for (const auto& [tx, c] : ticks) {
          set(c);
          // Two pixels wide and centred on the price. From 19 to 33 the tick stands out four
          // pixels above and below the track, and still fits the area's height of 34.
          cr->rectangle(tx - 1, 19, 2, 14);
          cr->fill();
        }
        // A last price of zero means none is known; journalPlanBarX leaves it out of the scale by
        // the same test.
        if (ltp > 0) {
          set(p.surface);
          cr->arc(x(ltp), 26, 6, 0, 2 * M_PI);
          // Preserving the path lets the stroke below outline the same circle; a plain fill would
          // clear it.
          cr->fill_preserve();
          set(p.text);
          cr->set_line_width(2);
          cr->stroke();
          // Its label above it, one line in a 96 px box kept inside the bar.
          auto layout = Pango::Layout::create(cr);
          Pango::FontDescription font("Inter");
          font.set_absolute_size(11 * PANGO_SCALE);
          font.set_weight(Pango::WEIGHT_SEMIBOLD);
          layout->set_font_description(font);
          // Pango measures in units of 1/PANGO_SCALE pixel. The 96 must agree with
          // journalPlanBarLabelLeft, which places the left edge of this box; centring inside it
          // puts the text over the ring.
          layout->set_width(96 * PANGO_SCALE);
          layout->set_alignment(Pango::ALIGN_CENTER);
          layout->set_ellipsize(Pango::ELLIPSIZE_END);
          layout->set_text("LTP " + DeskFormat::price(ltp));
          set(p.text);
          cr->move_to(journalPlanBarLabelLeft(x(ltp), w), 0);
          paint::showLayout(cr, layout);
        }
      },
      {.height = 34});
  ui::Children parts;
  parts.push_back(area);
  auto label = [&p](const std::string& l, double v, Color c, ui::TextAlign a) {
    return ui::expanded(ui::column(
        {ui::text(l, DeskText::caption(p), {.align = a}),
         ui::text(DeskFormat::price(v), DeskText::numberSmall(p, c).weight(600), {.align = a})}));
  };
  parts.push_back(ui::gap(8));
  parts.push_back(ui::row({label("Stop loss", stop, p.loss, ui::TextAlign::start),
                           label("WACC", cost, p.textSecondary, ui::TextAlign::center),
                           label("Top target", target, p.gain, ui::TextAlign::end)}));
  return ui::named(ui::column(parts), "journal-plan-bar");
}

}  // namespace

// Half of the 96 px box is 48, so the box is centred on the price until it meets an end. At width
// 324, a price at 212 puts it at 164, one at 12 gives 0 and one at 312 gives 228. The inner max
// keeps the upper bound from going below zero on a narrower bar, since std::clamp needs ordered
// bounds.
double journalPlanBarLabelLeft(double ltpX, double width) {
  return std::clamp(ltpX - 48, 0.0, std::max(0.0, width - 96));
}

// Maps a price to a pixel on a scale covering all the known prices, with 4 % of their range added
// at each end. Stop 90, cost 100, target 120 and last price 110 give a range of 30 and a pad of
// 1.2, so the scale runs from 88.8 to 121.2. At width 324 that is ten pixels per unit: the stop
// lands at 12, the cost at 112, the last price at 212 and the target at 312.
double journalPlanBarX(double value, double stop, double cost, double target, double ltp,
                       double width) {
  double lo = std::min({stop, cost, target});
  double hi = std::max({stop, cost, target});
  if (ltp > 0) {
    lo = std::min(lo, ltp);
    hi = std::max(hi, ltp);
  }
  const double pad = (hi - lo) * 0.04;
  const double start = lo - pad;
  double span = (hi + pad) - (lo - pad);
  // Equal prices leave no range to divide by. With a span of 1 they all land at 0, the left end.
  if (span <= 0) span = 1;
  return std::clamp((value - start) / span, 0.0, 1.0) * width;
}

Gtk::Widget* JournalInspector::build() const {
  const DeskPalette& p = DeskPalette::of();
  const JournalFigures f(journal, stock);
  const TradingJournalModel& j = journal;
  // Zero stands for "no quote" from here on.
  const double ltp = stock ? stock->ltp : 0;
  ui::Children parts;
  ui::Children head{
      DeskSymbolBadge{.symbol = j.stockSymbol, .size = 36}.build(), ui::gap(10),
      ui::expanded(ui::column(
          {ui::text(j.stockSymbol, DeskText::title(p).size(18), {.maxLines = 1}),
           ui::text(j.stockName, DeskText::caption(p), {.maxLines = 1, .ellipsis = true})}))};
  // The close button exists only when the caller supplies a handler for it.
  if (onClose) {
    head.push_back(DeskIconButton{.icon = "x", .onPressed = onClose, .tooltip = "Close"}.build());
  }
  parts.push_back(ui::row(head));
  if (!j.title.empty()) {
    parts.push_back(ui::gap(10));
    parts.push_back(ui::text(j.title, DeskText::body(p).weight(600), {.wrap = true}));
  }
  std::vector<DeskOption<JournalStatus>> options;
  for (JournalStatus s : kDeskJournalStatuses) {
    options.push_back(
        {.value = s, .label = deskJournalStatusLabel(s), .icon = deskJournalStatusIcon(s)});
  }
  // Copied into locals so that the dropdown's handler owns what it needs and does not refer back
  // to this inspector, which may be gone by the time of a choice.
  const JournalStatus current = j.status;
  auto change = onStatusChange;
  parts.push_back(ui::gap(12));
  parts.push_back(ui::row(
      {DeskDropdown<JournalStatus>{.options = options,
                                   .selected = current,
                                   .onChanged =
                                       [change, current](const JournalStatus& s) {
                                         // Picking the status the plan already has reports
                                         // nothing, so the caller hears of real changes only.
                                         if (s != current && change) change(s);
                                       }}
           .build(),
       ui::gap(8), DeskButton{.label = "Edit", .onPressed = onEdit, .icon = "pencil"}.build(),
       ui::spacer(),
       DeskIconButton{
           .icon = "external-link", .onPressed = onOpenStock, .tooltip = "Open " + j.stockSymbol}
           .build(),
       DeskIconButton{.icon = "trash-2", .onPressed = onDelete, .tooltip = "Delete plan"}
           .build()}));
  // Now.
  DeskStat left{.label = "LTP", .value = ltp > 0 ? DeskFormat::price(ltp) : "-"};
  // The day's change is shown only beside a real price.
  if (ltp > 0 && stock) {
    left.sub = DeskFormat::percent(stock->changePercent);
    left.subColor = signColor(p, stock->changePercent);
  }
  DeskStat right{
      .label = "Profit", .value = "-", .color = p.textMuted, .align = DeskStat::Align::end};
  if (f.showsProfit()) {
    const double pnl = f.pnl();
    // The sign is written by hand so that it comes before "Rs", and abs keeps a second minus out:
    // a loss of 1250 becomes "-Rs " and the figure for 1250. Zero gets a plus, but signColor
    // leaves it neutral.
    right.value = std::string(pnl >= 0 ? "+" : "-") + "Rs " + DeskFormat::whole(std::abs(pnl));
    right.color = signColor(p, pnl);
    right.sub = DeskFormat::percent(f.pnlPercent());
    right.subColor = signColor(p, pnl);
  }
  ui::Children now{ui::row({ui::expanded(left.build()), ui::expanded(right.build())})};
  // The bar needs all three levels. An unset one is zero and would stretch the scale down to
  // nothing, squeezing the real prices together. The last price may be missing, as planBar copes
  // with that.
  if (j.stopLoss > 0 && f.bestTarget() > 0 && f.wacc() > 0) {
    now.push_back(ui::gap(10));
    now.push_back(planBar(j.stopLoss, f.wacc(), f.bestTarget(), ltp));
  }
  parts.push_back(ui::gap(12));
  auto nowStyle = group(p);
  nowStyle.padding = Insets::all(12);
  parts.push_back(ui::named(ui::box(ui::column(now), nowStyle), "journal-now"));
  // Position.
  parts.push_back(sectionLabel("Position"));
  parts.push_back(
      statGrid({DeskStat{.label = "Shares", .value = DeskFormat::whole(j.totalBuyUnits())},
                DeskStat{.label = "Capital",
                         .value = "Rs " + DeskFormat::whole(j.totalBuyValue() + j.totalBuyFees())},
                DeskStat{.label = "WACC", .value = DeskFormat::price(j.weightedAverageCost())},
                DeskStat{.label = "Fees", .value = DeskFormat::price(j.totalBuyFees())}}));
  if (!j.buyingEntries.empty()) {
    std::vector<Level> levels;
    for (std::size_t i = 0; i < j.buyingEntries.size(); ++i) {
      const BuyingEntry& e = j.buyingEntries[i];
      // Cost includes this entry's fee: 100 shares at 250 with a fee of 95 come to 25,095.
      levels.push_back({"Buy " + std::to_string(i + 1), e.units, e.price,
                        e.units * e.price + e.buyFee, e.alert, e.note});
    }
    parts.push_back(sectionLabel("Entries", std::to_string(levels.size())));
    parts.push_back(levelTable(f, levels, "Cost", p.info));
  }
  if (!j.sellingTargets.empty()) {
    std::vector<Level> levels;
    for (std::size_t i = 0; i < j.sellingTargets.size(); ++i) {
      const SellingTarget& t = j.sellingTargets[i];
      // Value is shares times price alone, with no fee.
      levels.push_back(
          {"Sell " + std::to_string(i + 1), t.units, t.price, t.units * t.price, t.alert, t.note});
    }
    parts.push_back(sectionLabel("Targets", std::to_string(levels.size())));
    parts.push_back(levelTable(f, levels, "Value", p.gain));
  }
  // Risk, reward and ratio appear only inside this section, so a plan with neither stop is shown
  // without them.
  if (j.stopLoss > 0 || j.trailingStopLoss > 0) {
    std::vector<KV> risk;
    if (j.stopLoss > 0) {
      risk.push_back({"Stop loss", DeskFormat::price(j.stopLoss), p.loss, j.stopLossAlert,
                      distanceText(f.distancePercent(j.stopLoss))});
    }
    if (j.trailingStopLoss > 0) {
      // The trailing level passes no distance text, so its row has a single line.
      risk.push_back({"Trailing SL", "Rs " + DeskFormat::price(j.trailingStopLoss), p.loss,
                      j.trailingStopLossAlert, std::nullopt});
    }
    // Each derived figure gets a row only when `f` can supply it.
    if (const auto r = f.risk()) risk.push_back({"Risk / share", DeskFormat::price(*r)});
    if (const auto r = f.reward()) risk.push_back({"Reward / share", DeskFormat::price(*r)});
    if (const auto r = f.ratio()) {
      risk.push_back({"R:R", deskRatioLabel(r), deskRatioColor(p, r)});
    }
    parts.push_back(sectionLabel("Risk"));
    parts.push_back(keyValueBox(risk));
  }
  auto textBox = [&p](const std::string& text) {
    auto style = group(p);
    style.padding = Insets::all(12);
    auto* t = ui::text(text, DeskText::body(p), {.wrap = true});
    // Selectable, so the user can copy the text. The cast tests the widget's real type, and
    // anything but a Gtk::Label is left as it is.
    if (auto* label = dynamic_cast<Gtk::Label*>(t)) label->set_selectable(true);
    return ui::box(t, style);
  };
  if (!j.strategy.empty()) {
    parts.push_back(sectionLabel("Strategy"));
    parts.push_back(textBox(j.strategy));
  }
  if (!j.reasonForTrade.empty()) {
    parts.push_back(sectionLabel("Reason"));
    parts.push_back(textBox(j.reasonForTrade));
  }
  // Turns the model's microseconds since the epoch into the time type that DeskFormat::date takes.
  auto at = [](const DateTime& d) {
    return DeskTime(std::chrono::microseconds(d.microsecondsSinceEpoch));
  };
  parts.push_back(ui::gap(16));
  parts.push_back(ui::text("Created " + DeskFormat::date(at(j.createdAt)) + "  ·  Updated " +
                               DeskFormat::date(at(j.updatedAt)),
                           DeskText::caption(p)));
  // The whole column scrolls, header and buttons included.
  return ui::named(ui::scroll(ui::padding(ui::column(parts), Insets::all(16))),
                   "journal-inspector");
}

}  // namespace veltaro
