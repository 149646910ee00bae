/*
 * Builds the GTK cells, bars, lists and panels that the smart-money views share. Each function
 * reads the current palette and returns a new widget tree; the numbers and labels come from the
 * kit rules, so the bars and their texts agree. Facts and mini lists are built with hidden parts
 * as well, and shownIf decides what is visible, which lets a patch reveal a part later without
 * changing the tree's shape. The sector list is the one piece that watches a provider, and it
 * rebuilds itself when the sectors load, fail or change.
 */
#include "app/features/desk_smart_money/widgets/sm_cells.h"

#include <gtkmm/eventbox.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_hover_tooltip.h"
#include "app/desk_kit/widgets/desk_stat_strip.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"

namespace veltaro {

namespace {
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The first byte is the alpha: 0x14 is about 8 percent white on dark, 0x0D about 5 percent of a
// dark ink on light.
Color softFill(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A);
}

// On the light palette the line has more alpha than softFill, 0x14 against 0x0D, so it still
// stands out when drawn over that fill.
Color hairline(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x140F172A);
}

// Two parts side by side in `height`, weighted `a` to `b`, with a 2 px gap and round ends.
Gtk::Widget* splitBar(int a, int b, Color left, Color right, double height, double width = -1) {
  return ui::paint(
      [a, b, left, right, height](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double y = (h - height) / 2;
        // The gap comes off before the split, and the floor at 0 keeps a very narrow cell from
        // getting a negative length.
        const double usable = std::max(0.0, w - 2);
        // In a cell 44 px wide with weights 625 and 375, usable is 42, the left part 26.25 and the
        // right one 15.75, starting at 28.25 and ending at 44. The weights must not add up to 0;
        // smSplitFlex gives at least 1 for each.
        const double lw = usable * a / double(a + b);
        auto capsule = [&](double x, double len, Color c) {
          // A part shorter than the bar's height gets a smaller radius, so its two round ends meet
          // instead of crossing.
          const double r = std::min(height / 2, len / 2);
          // Starts the outline afresh; otherwise cairo would draw a line from the current point to
          // the first arc.
          cr->begin_new_sub_path();
          cr->arc(x + r, y + height / 2, r, M_PI / 2, 3 * M_PI / 2);
          // Cairo joins the end of the left arc to the start of this one by a straight line, the
          // top edge; close_path then adds the bottom edge.
          cr->arc(x + len - r, y + height / 2, r, -M_PI / 2, M_PI / 2);
          cr->close_path();
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
          cr->fill();
        };
        capsule(0, lw, left);
        capsule(lw + 2, usable - lw, right);
      },
      {.width = width < 0 ? -1 : static_cast<int>(width), .height = static_cast<int>(height)});
}
}  // namespace

Color smToneColor(const DeskPalette& p, SmTone tone) {
  switch (tone) {
    case SmTone::gain:
      return p.gain;
    case SmTone::loss:
      return p.loss;
    case SmTone::neutral:
      // Neutral leaves the switch for the shared return, which also catches a value the switch
      // does not name.
      break;
  }
  return p.neutral;
}

Gtk::Widget* smOpenButton(const std::string& symbol) {
  const DeskPalette& p = DeskPalette::of();
  return deskPatchableHover(
      ui::sized(ui::center(ui::icon("external-link", 14, p.textMuted)), 26, 26),
      DeskHoverOptions{.onTap =
                           [symbol] {
                             // The route is made at the tap, from a copy of the symbol held by the
                             // callback, so the button does not depend on the caller's string.
                             StockDetailRoute route;
                             route.symbol = symbol;
                             route.push();
                           },
                       .borderRadius = Corners(6),
                       .tooltip = "Open " + symbol,
                       .name = "sm-open-" + symbol});
}

Gtk::Widget* smMissing() {
  const DeskPalette& p = DeskPalette::of();
  return ui::text("-", DeskText::number(p, p.textMuted));
}

Gtk::Widget* smPill(const std::string& label, Color color) {
  const DeskPalette& p = DeskPalette::of();
  auto* dot = ui::box(
      nullptr, BoxStyle{.color = color, .radius = Corners(3), .minWidth = 6.0, .minHeight = 6.0});
  auto* content =
      ui::row({ui::sized(dot, 6, 6), ui::gap(5),
               ui::text(label, DeskText::caption(p).weight(600).color(color), {.maxLines = 1})});
  return ui::align(
      ui::box(content, BoxStyle{.color = color.withOpacityFactor(p.isDark ? 0.15 : 0.10),
                                .radius = Corners(6),
                                .padding = Insets::symmetric(8, 3)}),
      ui::Alignment::centerLeft);
}

Gtk::Widget* smShareCell(double value, Color color, double max) {
  const DeskPalette& p = DeskPalette::of();
  const double f = smShareFraction(value, max);
  const Color track = softFill(p);
  auto* bar = ui::paint(
      [f, color, track](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        cr->set_source_rgba(track.red() / 255.0, track.green() / 255.0, track.blue() / 255.0,
                            track.alpha);
        // The track is painted first at full width and the filled part over it. Both are 4 px high
        // and centred, so in a cell 12 px high they start at y 4.
        cr->rectangle(0, (h - 4) / 2, w, 4);
        cr->fill();
        cr->set_source_rgba(color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0, 1);
        cr->rectangle(0, (h - 4) / 2, w * f, 4);
        cr->fill();
      },
      {.width = 34, .height = 12});
  return ui::row({bar, ui::gap(8), ui::text(smPct1(value), DeskText::number(p))});
}

// Bar and percent texts come from one split, so they describe the same share. Buy 50 and sell 30
// give weights 625 and 375 with "62.5%" and "37.5%"; with nothing traded both sides read "50.0%".
Gtk::Widget* smBuySellBar(double buy, double sell, const std::string& buyLabel,
                          const std::string& sellLabel, double height) {
  const DeskPalette& p = DeskPalette::of();
  const SmSplit s = smBuySellSplit(buy, sell);
  return ui::column(
      {splitBar(s.buyFlex, s.sellFlex, p.gain, p.loss, height), ui::gap(6),
       ui::row({ui::text(buyLabel + " " + s.buyPct, DeskText::numberSmall(p, p.gain)), ui::spacer(),
                ui::text(sellLabel + " " + s.sellPct, DeskText::numberSmall(p, p.loss))})});
}

Gtk::Widget* smPressureCell(double buySharePct) {
  const DeskPalette& p = DeskPalette::of();
  // The input is a percentage while the weights need a fraction, hence the division. A value
  // outside 0 to 100 is clamped in the bar only; the text prints it as given.
  const auto [a, b] = smSplitFlex(buySharePct / 100);
  return ui::row({splitBar(a, b, p.gain, p.loss, 5, 44), ui::gap(8),
                  ui::text(smPct1(buySharePct), DeskText::numberSmall(p))});
}

Gtk::Widget* smStatStrip(const std::vector<DeskStat>& stats) {
  const DeskPalette& p = DeskPalette::of();
  // Narrower than its stats whole, the strip takes further lines.
  auto* strip = Gtk::make_managed<DeskStatStrip>(p.border);
  for (const DeskStat& stat : stats)
    strip->append(*ui::padding(stat.build(), Insets::symmetric(16, 12)));
  // GTK 3 widgets start hidden and showing a container does not show its children, so the whole
  // strip is shown after the last stat is in.
  strip->show_all();
  return ui::box(strip, deskBrokerSurface(p));
}

Gtk::Widget* smTablePanel(Gtk::Widget* child) {
  const DeskPalette& p = DeskPalette::of();
  return ui::box(child, deskBrokerSurface(p));
}

// Without loading it returns early with the "Nothing selected" notice; while loading it stacks
// skeleton blocks in place of the details. Both lie on the same surface colour, so the background
// stays the same when one replaces the other.
Gtk::Widget* smInspectorHint(bool loading) {
  const DeskPalette& p = DeskPalette::of();
  if (!loading) {
    return ui::box(ui::center(DeskEmpty{
                       .icon = "mouse-pointer-click", .title = "Nothing selected", .compact = true}
                                  .build()),
                   BoxStyle{.color = p.surface});
  }
  return ui::box(
      ui::padding(
          ui::column({ui::row({DeskSkeleton{.width = 36.0, .height = 36, .radius = 10}.build(),
                               ui::gap(10),
                               ui::expanded(ui::column(
                                   {ui::align(DeskSkeleton{.width = 80.0, .height = 13}.build(),
                                              ui::Alignment::centerLeft),
                                    ui::gap(6),
                                    ui::align(DeskSkeleton{.width = 150.0, .height = 10}.build(),
                                              ui::Alignment::centerLeft)}))}),
                      ui::gap(18),
                      ui::align(DeskSkeleton{.width = 140.0, .height = 24}.build(),
                                ui::Alignment::centerLeft),
                      ui::gap(16), DeskSkeleton{.height = 34, .radius = 8}.build(), ui::gap(16),
                      DeskSkeleton{.height = 210, .radius = 10}.build(), ui::gap(16),
                      DeskSkeleton{.height = 120, .radius = 10}.build()}),
          Insets::all(16)),
      BoxStyle{.color = p.surface});
}

Gtk::Widget* smToolIcon(const std::string& icon, std::optional<Color> color) {
  return DeskToolIcon{.icon = icon, .color = color}.build();
}

// The accent is passed twice, once to colour the picture and once for the tile around it, so the
// two match.
Gtk::Widget* smSvgToolIcon(const SvgGenImage& svg) {
  const Color accent = DeskPalette::brandGreen;
  return DeskToolIcon{.picture = svg.svg({.width = 17, .height = 17, .color = accent}),
                      .color = accent}
      .build();
}

Gtk::Widget* smRefreshButton(std::function<void()> onRefresh) {
  return DeskIconButton{.icon = "refresh-cw",
                        .onPressed = std::move(onRefresh),
                        .tooltip = "Refresh",
                        .size = 32,
                        .iconSize = 17}
      .build();
}

std::optional<DeskFreshness> smFreshness(const std::optional<std::string>& dataDate) {
  const std::string label = DeskFormat::dataDate(dataDate);
  // A date that formats to nothing gives no freshness at all, rather than a badge with an empty
  // label.
  if (label.empty()) return std::nullopt;
  return DeskFreshness{.live = false, .label = label};
}

std::vector<DeskOption<AccDistTimeframe>> smPeriodOptions(
    const std::vector<AccDistTimeframe>& timeframes) {
  std::vector<DeskOption<AccDistTimeframe>> out;
  // The options keep the order of the timeframes given.
  for (AccDistTimeframe t : timeframes) out.push_back({.value = t, .label = smPeriodLabel(t)});
  return out;
}

void smShowQuickView(Gtk::Widget* context, std::function<Gtk::Widget*(ui::ModalRef)> builder) {
  showDeskSheetDialog(
      context, builder,
      DeskSheetDialogOptions{
          .fixedHeight = true, .heightFactor = 0.9, .maxWidth = 420, .followTheme = true});
}

Gtk::Widget* smStockCell(const std::string& symbol, const std::optional<std::string>& name,
                         bool compact) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children texts{ui::text(symbol, DeskText::title(p), {.maxLines = 1})};
  // A name made only of white space counts as missing, so the cell gets no blank second line.
  if (name && !trimmed(*name).empty()) {
    texts.push_back(ui::text(*name, DeskText::caption(p), {.maxLines = 1}));
  }
  auto* column = ui::column(texts, {.main = ui::MainAxis::center});
  // The compact form leaves out the badge and the gap, and the text column itself becomes the
  // cell.
  Gtk::Widget* cell = compact ? column
                              : ui::row({DeskSymbolBadge{.symbol = symbol, .size = 26}.build(),
                                         ui::gap(10), ui::expanded(column)});
  deskFillsColumn(*cell);
  return cell;
}

// One colour makes the whole tag: full strength for the digits and a thin tint of it, 16 percent
// on dark or 11 on light, for the fill. Without a colour it falls back to secondary text on the
// neutral fill. The minimum width of 28 keeps short broker numbers equally wide down a column.
Gtk::Widget* smBrokerTag(const std::string& broker, std::optional<Color> color) {
  const DeskPalette& p = DeskPalette::of();
  const Color ink = color ? *color : p.textSecondary;
  const Color tint = color ? color->withOpacityFactor(p.isDark ? 0.16 : 0.11) : p.neutralFill();
  // An empty broker shows "?", so the tag still reads as a broker whose number is not known.
  auto* label = ui::text(broker.empty() ? "?" : broker,
                         DeskText::numberSmall(p, ink).size(11.5).weight(600), {.maxLines = 1});
  label->set_justify(Gtk::JUSTIFY_CENTER);
  return ui::align(ui::box(ui::center(label), BoxStyle{.color = tint,
                                                       .radius = Corners(5),
                                                       .padding = Insets::symmetric(6, 0),
                                                       .minWidth = 28.0,
                                                       .minHeight = 20.0}),
                   ui::Alignment::centerLeft);
}

namespace {

// A cell that sees the pointer come and go (a row has no window of its own), for a tooltip on a
// delay of its own; a patch carries the tooltip's text into the shown cell.
Gtk::Widget* hoverable(Gtk::Widget* content) {
  auto* box = Gtk::make_managed<Gtk::EventBox>();
  // An event box without a visible window still receives pointer events but paints no background,
  // so the row's own colour shows through.
  box->set_visible_window(false);
  box->add(*content);
  box->show();
  return box;
}

}  // namespace

Gtk::Widget* smBroker(const std::string& broker, const std::string& name,
                      std::optional<Color> color) {
  const DeskPalette& p = DeskPalette::of();
  const std::string label = smBrokerLabel(broker, name);
  // The cell shows the shortened label on one line, and the tooltip carries the full trimmed name.
  // Without a name both use the label, such as "Broker 58".
  const std::string full = trimmed(name).empty() ? label : trimmed(name);
  Gtk::Widget* cell =
      hoverable(ui::row({smBrokerTag(broker, color), ui::gap(8),
                         ui::expanded(ui::text(label, DeskText::body(p), {.maxLines = 1}))}));
  deskHoverTooltip(cell, full, std::chrono::milliseconds(500));
  deskFillsColumn(*cell);
  return cell;
}

// The cell has room for the two numbers only, the buyer in the gain colour and the seller in the
// loss colour; their names go into the tooltip in the same order.
Gtk::Widget* smBrokerPair(const std::string& buyer, const std::string& buyerName,
                          const std::string& seller, const std::string& sellerName) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* cell = hoverable(
      ui::row({smBrokerTag(buyer, p.gain), ui::gap(4), ui::icon("arrow-right", 12, p.textMuted),
               ui::gap(4), smBrokerTag(seller, p.loss)}));
  deskHoverTooltip(
      cell, smBrokerLabel(buyer, buyerName) + " \xE2\x86\x92 " + smBrokerLabel(seller, sellerName),
      std::chrono::milliseconds(400));
  return cell;
}

namespace {

// Built whole and shown or hidden as a unit: a patch that shows it later shows its children too.
Gtk::Widget* shownIf(Gtk::Widget* w, bool shown) {
  // The order matters: show_all has to run before set_no_show_all, which would make it skip this
  // widget. Afterwards the flag protects the chosen state, so a show_all from a parent does not
  // reveal a hidden part. Nested uses work for the same reason: the outer call leaves an inner
  // hidden widget hidden.
  w->show_all();
  w->set_visible(shown);
  w->set_no_show_all(true);
  return w;
}

}  // namespace

// A fact that is not shown still gets its row and rule, so the number of children depends only on
// the number of facts: three facts make three rows and two rules, whatever is visible.
Gtk::Widget* smFacts(const std::vector<SmFact>& facts) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children rows;
  // Tells whether an earlier fact is visible, so that no rule stands above the first visible row.
  // For shown flags false, true, true the second fact's rule stays hidden and the third's shows.
  bool anyShown = false;
  for (const SmFact& f : facts) {
    // A ready-made child takes the place of the text, and the fact's value and colour are then not
    // used.
    Gtk::Widget* value =
        f.child != nullptr
            ? f.child
            : ui::text(f.value,
                       AppTextStyle(DeskText::number(p, f.color ? *f.color : p.text)).weight(600),
                       {.maxLines = 1, .align = ui::TextAlign::end});
    if (!rows.empty()) {
      rows.push_back(shownIf(ui::box(nullptr, BoxStyle{.color = hairline(p), .minHeight = 1.0}),
                             f.shown && anyShown));
    }
    rows.push_back(shownIf(
        ui::sized(
            ui::row({ui::text(f.label, DeskText::label(p).color(p.textSecondary), {.maxLines = 1}),
                     ui::spacer(), value}),
            -1, 32),
        f.shown));
    // Updated only after this fact's rule was decided; done earlier, the first visible fact would
    // get a rule above it.
    anyShown = anyShown || f.shown;
  }
  return ui::box(
      ui::column(rows),
      BoxStyle{.color = softFill(p), .radius = Corners(10), .padding = Insets::symmetric(12, 0)});
}

Gtk::Widget* smOverline(const std::string& text) {
  const DeskPalette& p = DeskPalette::of();
  return ui::text(text, DeskText::overline(p), {.maxLines = 1});
}

Gtk::Widget* smMiniList(const std::string& title, const std::vector<SmMiniRow>& rows,
                        const std::optional<std::string>& emptyText, std::size_t room) {
  const DeskPalette& p = DeskPalette::of();
  ui::Children items;
  // The notice shows only when there are no rows and a text was given, but it is built in each
  // case and keeps the first place among the items.
  items.push_back(
      shownIf(ui::padding(ui::text(emptyText.value_or(""), DeskText::caption(p)), Insets::all(12)),
              rows.empty() && emptyText));
  // Spare slots are built up to `room`: 3 rows with room for 5 make five slots, the last two
  // hidden and ready for a longer list. More rows than `room` simply get a slot each.
  const std::size_t slots = std::max(rows.size(), room);
  for (std::size_t i = 0; i < slots; ++i) {
    const bool used = i < rows.size();
    // A spare slot is built from a blank row, so the code below needs no second path for it.
    const SmMiniRow r = used ? rows[i] : SmMiniRow{};
    auto* subtitle =
        shownIf(ui::text(r.subtitle.value_or(""), DeskText::caption(p), {.maxLines = 1}),
                r.subtitle.has_value());
    ui::Children texts{ui::text(r.title, DeskText::body(p).weight(600), {.maxLines = 1}), subtitle};
    ui::Children parts{
        shownIf(ui::row({smBrokerTag(r.tag.value_or(""), r.tagColor), ui::gap(8)}),
                r.tag.has_value()),
        ui::expanded(ui::column(texts, {.main = ui::MainAxis::center})),
        ui::text(
            r.value,
            AppTextStyle(DeskText::number(p, r.valueColor ? *r.valueColor : p.text)).weight(600),
            {.maxLines = 1})};
    // A row with a subtitle needs two lines and gets 40 px, a row without one gets 34.
    auto* content = ui::sized(ui::row(parts), -1, r.subtitle ? 40 : 34);
    // A row shown for another row of the tool takes its tap in place (it picks a row by value).
    items.push_back(shownIf(
        deskPatchableHover(ui::padding(content, Insets::symmetric(10, 0)),
                           DeskHoverOptions{.onTap = r.onTap, .name = "sm-mini-" + r.title}),
        used));
    // A rule follows each slot but the last and shows only if a used row comes after it: with 3
    // rows in 5 slots, four rules exist and the first two are visible.
    if (i + 1 < slots) {
      items.push_back(shownIf(ui::box(nullptr, BoxStyle{.color = hairline(p), .minHeight = 1.0}),
                              i + 1 < rows.size()));
    }
  }
  // With neither rows nor a notice, the title is hidden together with the list, so no heading
  // stands over nothing.
  return shownIf(ui::column({smOverline(title), ui::gap(8),
                             ui::box(ui::column(items),
                                     BoxStyle{.color = softFill(p), .radius = Corners(10)})}),
                 !rows.empty() || emptyText);
}

Gtk::Widget* smMiniSection(const std::string& title, const std::vector<SmMiniRow>& rows) {
  // The gap above sits inside the hidden unit, so an empty section leaves no blank space behind.
  return shownIf(ui::column({ui::gap(16), smMiniList(title, rows)}), !rows.empty());
}

Gtk::Widget* smSectorList(ui::BuildContext& ctx, const std::optional<std::string>& selected,
                          std::function<void(std::optional<std::string>)> onSelect) {
  // The builder runs again on later changes, after this call has returned, so it holds the
  // selection and the callback as copies.
  return ui::consumer(ctx, [selected, onSelect](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(brokerSectorsProvider);
    // Tested before the value, so a failed load offers the retry even if the state still holds a
    // list.
    if (state.hasError()) {
      // The button is pressed after this build is over, so it keeps a pointer to the container
      // rather than the build context. The container has to outlive the button.
      ProviderContainer* container = &c.container();
      return ui::column(
          {ui::text("Couldn't load", DeskText::caption(p)), ui::gap(6),
           ui::align(DeskLinkButton{.label = "Retry",
                                    .onPressed =
                                        [container] {
                                          container->notifier(brokerSectorsProvider).refresh();
                                        },
                                    .icon = "refresh-cw"}
                         .build(),
                     ui::Alignment::centerLeft)});
    }
    const auto* sectors = state.value();
    // No error and no value yet means the sectors are still loading, so placeholder bars stand in.
    if (sectors == nullptr) {
      ui::Children bars;
      for (int i = 0; i < 6; ++i) {
        // Uneven widths make the bars look like a list of names: for i from 0 to 5 they are 90,
        // 113, 136, 159, 112 and 135.
        bars.push_back(
            DeskSkeleton{.width = 90.0 + (23 * i) % 70, .height = 11, .radius = 6}.build());
        bars.push_back(ui::gap(10));
      }
      return ui::column(bars, {.cross = ui::CrossAxis::start});
    }
    // "All sectors" carries no value, so choosing it hands onSelect an empty optional, and an
    // empty `selected` marks it as the current choice.
    std::vector<DeskOption<std::optional<std::string>>> options{
        {.value = std::nullopt, .label = "All sectors"}};
    for (const BrokerSector& s : *sectors) {
      // The slug is what onSelect receives; the display name serves only for the label.
      options.push_back({.value = s.slug, .label = deskSectorName(s.displayName)});
    }
    return DeskOptionList<std::optional<std::string>>{
        .options = options, .selected = selected, .onSelect = onSelect, .dense = true}
        .build();
  });
}

}  // namespace veltaro
