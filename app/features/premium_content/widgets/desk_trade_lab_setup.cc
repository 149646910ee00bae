/*
 * Turns the setup data of a research pick into GTK widgets, one builder for each section of the
 * card. A build() reads its own fields and the current palette and returns a finished widget, so
 * data runs one way and new values need a new build. Facts, checklist and reasons make bare rows
 * and hand them to the group builder, which adds the tinted card, the insets and the hairlines.
 * The ladder and the stat tiles lay out their own cards on the same tint. The tag builder may
 * return null, and the outer setup builder drops such entries.
 */
#include "app/features/premium_content/widgets/desk_trade_lab_setup.h"

#include <gtkmm/widget.h>

#include "app/core/ui/builders.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"

namespace veltaro {

namespace {

// Cuts whitespace at both ends and keeps it inside: " a b \n" gives b = 1 and e = 3, so substr(1,
// 3) is "a b". Text of blanks alone returns early, which means the second search is sure to find a
// character.
std::string trimmed(const std::string& text) {
  const auto b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  const auto e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

// The one background of the group, note, ladder and stat cards; a change here alters all four
// together.
BoxStyle tint(const DeskPalette& p) {
  return Desk::surface(p.neutralFill(), Desk::shape(10));
}

Gtk::Widget* levelRow(const TradeLevel& level, const TradeLabRef& ref) {
  const DeskPalette& p = DeskPalette::of();
  // An unset distanceTo must not be called, as an empty std::function throws. Both that case and a
  // distance that comes back empty end as a muted "-".
  const std::optional<double> away = ref.distanceTo ? ref.distanceTo(level.price) : std::nullopt;
  ui::Children parts{
      ui::box(
          nullptr,
          BoxStyle{.color = level.color, .radius = Corners(1.5), .minWidth = 3, .minHeight = 14}),
      ui::gap(10),
      ui::expanded(ui::text(level.label, DeskText::label(p).size(12.5), {.maxLines = 1}))};
  if (level.reached) {
    parts.push_back(ui::tooltip(ui::icon("check", 12, level.color), "Reached"));
    parts.push_back(ui::gap(8));
  }
  parts.push_back(ui::text(DeskFormat::price(level.price), DeskText::number(p, level.color)));
  // The distance sits in a fixed 62 px slot, so the prices to its left end at the same x whether
  // the slot holds a percentage or a dash.
  parts.push_back(ui::sized(ui::text(away ? DeskFormat::percent(*away) : "-",
                                     away ? DeskText::numberSmall(p, p.textSecondary)
                                          : DeskText::numberSmall(p, p.textMuted),
                                     {.align = ui::TextAlign::end}),
                            62, -1));
  return ui::box(ui::row(parts), BoxStyle{.padding = Insets::symmetric(12, 0), .minHeight = 32});
}

// The row that marks the reference price among the levels. It shows ref.price in either case;
// alertPrice is only tested here, and the label says "Alert price" when the flag is set and that
// price is above 0.
Gtk::Widget* refRow(const TradeLabRef& ref) {
  const DeskPalette& p = DeskPalette::of();
  const bool alert = ref.fromAlert && ref.alertPrice > 0;
  // The closing 62 px gap stands in for the distance slot of levelRow and keeps this price in line
  // with the level prices. Change both widths together.
  return ui::box(
      ui::row({ui::icon("map-pin", 12, DeskPalette::brandGreen), ui::gap(8),
               ui::expanded(ui::text(alert ? "Alert price" : "LTP",
                                     DeskText::label(p).size(12.5).weight(600).color(p.text))),
               ui::text(DeskFormat::price(ref.price), DeskText::number(p).weight(700)),
               ui::gap(62)}),
      BoxStyle{.color = p.selected(), .padding = Insets::symmetric(12, 0), .minHeight = 30});
}

}  // namespace

Gtk::Widget* TradeLabSetup::build() const {
  ui::Children shown;
  for (Gtk::Widget* child : children) {
    // Lets callers list a section that may be absent, such as tags with no text. Skipping it here
    // also avoids a doubled 10 px space where it would have stood.
    if (child != nullptr) shown.push_back(child);
  }
  return ui::column(shown, {.spacing = 10});
}

Gtk::Widget* TradeLabGroup::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children rows;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // The hairline goes before every row but the first, so three rows give five children and no
    // line touches the card's edge.
    if (i > 0) rows.push_back(ui::divider({.color = p.hairline()}));
    Gtk::Widget* row = ui::padding(children[i], Insets::symmetric(12, 0));
    // A size request is a minimum in GTK: taller content still grows the row, and -1 leaves the
    // width alone. The cast drops any fraction of the height.
    if (rowHeight) row->set_size_request(-1, static_cast<int>(*rowHeight));
    rows.push_back(row);
  }
  return ui::box(ui::column(rows), tint(p));
}

Gtk::Widget* TradeLabFacts::build() const {
  const DeskPalette& p = DeskPalette::of();
  std::vector<Gtk::Widget*> rows;
  for (const auto& [label, value] : facts) {
    rows.push_back(
        ui::row({ui::expanded(ui::text(
                     label, DeskText::label(p).size(12.5).weight(500).color(p.textSecondary),
                     {.maxLines = 1})),
                 ui::text(value, DeskText::number(p, p.text).size(13).weight(600))}));
  }
  return TradeLabGroup{.children = rows, .rowHeight = 34}.build();
}

// The "Added" row is there even without a date, because the optional is handed to DeskFormat::date
// as it is. The default alert price of 0 leaves the second row out.
Gtk::Widget* tradeLabPicked(std::optional<DeskTime> added, double alertPrice) {
  std::vector<std::pair<std::string, std::string>> facts{{"Added", DeskFormat::date(added)}};
  if (alertPrice > 0) facts.push_back({"Alert price", DeskFormat::price(alertPrice)});
  return TradeLabFacts{facts}.build();
}

Gtk::Widget* TradeLabNote::build() const {
  const DeskPalette& p = DeskPalette::of();
  // tint returns by value, so the padding set here stays with this note and does not reach the
  // other cards.
  BoxStyle style = tint(p);
  style.padding = Insets::all(12);
  return ui::box(
      ui::column(
          {ui::text(title, DeskText::label(p).weight(600).color(titleColor.value_or(p.text))),
           ui::text(trimmed(text), DeskText::body(p).size(12.5).height(1.45))},
          {.spacing = 4}),
      style);
}

// The order comes from tradeLabLadderOrder, which gets only prices and answers with positions in
// that list. The prices must therefore be copied in the order of levels, without skipping any, or
// a position would pick the wrong level.
Gtk::Widget* tradeLabLadder(const std::vector<TradeLevel>& levels, const TradeLabRef& ref) {
  const DeskPalette& p = DeskPalette::of();
  std::vector<double> prices;
  for (const TradeLevel& l : levels) prices.push_back(l.price);
  ui::Children rows;
  for (const auto& at : tradeLabLadderOrder(prices, ref.price)) {
    // An entry without a position stands for the reference row. The test asks whether the entry is
    // set, not what it holds, so position 0 still draws levels[0].
    rows.push_back(at ? levelRow(levels[*at], ref) : refRow(ref));
  }
  return ui::named(ui::box(ui::column(rows), tint(p)), "trade-lab-ladder");
}

// Returns null rather than an empty wrap when no tag has text; a caller outside TradeLabSetup has
// to check for that.
Gtk::Widget* TradeLabTags::build() const {
  ui::Children shown;
  for (const auto& [text, color] : tags) {
    if (!text.empty()) shown.push_back(DeskScanTag{.text = text, .color = color}.build());
  }
  if (shown.empty()) return nullptr;
  return ui::wrap(shown, {.spacing = 6, .runSpacing = 6});
}

Gtk::Widget* TradeLabStats::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children rows;
  // Runs on across the rows while k restarts in each. With rows of 3 and 2, the second row begins
  // at stats[3]. The row sizes must not add up to more than stats.size(), since the index is not
  // checked.
  std::size_t next = 0;
  for (std::size_t perRow : tradeLabStatRows(stats.size())) {
    if (!rows.empty()) {
      rows.push_back(ui::padding(ui::divider({.color = p.hairline()}), Insets::symmetric(12, 0)));
    }
    ui::Children tiles;
    for (std::size_t k = 0; k < perRow; ++k, ++next) {
      const TradeLabStat& s = stats[next];
      if (k > 0) tiles.push_back(ui::divider({.color = p.hairline(), .vertical = true}));
      auto* value =
          Gtk::make_managed<DeskFitText>(s.value, DeskText::number(p, s.color).size(15), false);
      // This widget is made directly and not by a ui builder, so it is centred and shown here; GTK
      // 3 widgets start hidden.
      value->set_halign(Gtk::ALIGN_CENTER);
      value->show();
      tiles.push_back(ui::expanded(
          ui::padding(ui::column({ui::text(s.label, DeskText::overline(p),
                                           {.maxLines = 1, .align = ui::TextAlign::center}),
                                  value},
                                 {.spacing = 3}),
                      Insets::symmetric(8, 10))));
    }
    // Stretching gives the vertical dividers the full height of the row.
    rows.push_back(ui::row(tiles, {.cross = ui::CrossAxis::stretch}));
  }
  return ui::named(ui::box(ui::column(rows), tint(p)), "trade-lab-stats");
}

// The colour depends on the count alone, not on the total: 3 passed checks look the same out of 4
// or out of 6.
Color tradeLabScoreColor(const DeskPalette& palette, int score) {
  switch (tradeLabScoreTone(score)) {
    case TradeLabScoreTone::gain:
      return palette.gain;
    case TradeLabScoreTone::brand:
      return DeskPalette::brandGreen;
    case TradeLabScoreTone::warning:
      return palette.warning;
    case TradeLabScoreTone::loss:
      // Loss leaves the switch and shares the final return, which also covers a value outside the
      // listed tones.
      break;
  }
  return palette.loss;
}

Gtk::Widget* TradeLabScoreBar::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color on = tradeLabScoreColor(p, score);
  const Color off = p.isDark ? Color{0xFFFFFF, 0.12} : Color::argb(0x170F172A);
  const int n = std::max(0, total);
  const int lit = score;
  // Each cell is 10 px wide on a 12 px step, and the width drops the gap after the last one: 5
  // cells need 58 px. With a score of 3, the cells at 0, 12 and 24 are lit. The loop stops at n,
  // so a score above the total lights all cells, and the max keeps an empty bar from a width of
  // -2.
  return ui::named(ui::paint(
                       [n, lit, on, off](const Cairo::RefPtr<Cairo::Context>& cr, double, double) {
                         for (int i = 0; i < n; ++i) {
                           paint::roundedRect(cr, i * 12.0, 0, 10, 5, 2.5);
                           paint::setColor(cr, i < lit ? on : off);
                           cr->fill();
                         }
                       },
                       {.width = std::max(0, n * 12 - 2), .height = 5}),
                   "trade-lab-score");
}

Gtk::Widget* TradeLabChecklist::build() const {
  const DeskPalette& p = DeskPalette::of();
  // Counted before any row is built, because the strength row comes first and needs the result.
  // Two passes out of three give "2/3"; an empty list still shows that row, with "0/0".
  int passed = 0;
  for (const auto& check : checks) passed += check.second ? 1 : 0;
  const int total = static_cast<int>(checks.size());
  std::vector<Gtk::Widget*> rows{ui::row(
      {ui::expanded(ui::text("Strength", DeskText::label(p).size(12.5).weight(600).color(p.text))),
       TradeLabScoreBar{.score = passed, .total = total}.build(), ui::gap(8),
       ui::text(std::to_string(passed) + "/" + std::to_string(total),
                DeskText::number(p, tradeLabScoreColor(p, passed)))})};
  for (const auto& [text, ok] : checks) {
    rows.push_back(ui::row(
        {ui::icon(ok ? "circle-check" : "circle", 14, ok ? p.gain : p.textMuted), ui::gap(9),
         ui::expanded(ui::text(
             text, DeskText::label(p).size(12.5).weight(500).color(ok ? p.text : p.textMuted)))}));
  }
  return TradeLabGroup{.children = rows, .rowHeight = 34}.build();
}

// Sets no row height: a reason may wrap over several lines, so each row takes its height from the
// text plus 8 px above and below. Aligning to the top keeps the tick beside the first line.
Gtk::Widget* TradeLabReasons::build() const {
  const DeskPalette& p = DeskPalette::of();
  std::vector<Gtk::Widget*> rows;
  for (const std::string& reason : reasons) {
    rows.push_back(ui::padding(
        ui::row({ui::align(ui::icon("check", 14, p.gain), ui::Alignment::topLeft), ui::gap(8),
                 ui::expanded(ui::text(
                     reason, DeskText::label(p).size(12.5).weight(500).color(p.text).height(1.4)))},
                {.cross = ui::CrossAxis::start}),
        Insets::symmetric(0, 8)));
  }
  return TradeLabGroup{.children = rows}.build();
}

}  // namespace veltaro
