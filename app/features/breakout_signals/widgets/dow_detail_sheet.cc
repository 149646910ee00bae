/*
 * Builds the modal sheet for one signal row and moves on to the stock's page when its button asks
 * for it. `showDowDetailSheet` gives the overlay a builder that calls `sheetBody`, which stacks
 * the header, the charts, three headline figures, the sections `kindSection` picks for the kind
 * and the button. Leaving works through the close result: the button closes the sheet with the
 * string "open", and the close handler pushes the stock's route for that value alone. The small
 * builders at the top only arrange widgets and keep no state.
 */
#include "app/features/breakout_signals/widgets/dow_detail_sheet.h"

#include <any>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/wrap_box.h"
#include "app/core/utils/plain_number.h"
#include "app/features/breakout_signals/utils/dow_texts.h"
#include "app/features/breakout_signals/widgets/dow_signal_chart.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {

namespace {

// Marks the "Line today" row of a trendline. It has the same value as `kZoneGreen` in the signal
// chart, which is a separate constant, so a change here doesn't reach the chart.
constexpr Color kLineGreen = Color::hex(0x009E72);

std::string fixed(double v, int decimals) {
  return plainFixed(v, decimals);
}

Gtk::Widget* panel(Gtk::Widget* child, Insets padding = Insets::all(12)) {
  return ui::box(child, BoxStyle{.color = AppColors::card(),
                                 .radius = Corners(scaled(16)),
                                 .padding = padding,
                                 .border = Border{1, AppColors::border()}});
}

Gtk::Widget* sectionHeader(const std::string& icon, const std::string& caption) {
  return ui::row({ui::icon(icon, 14, AppColors::textSecondary()), ui::gap(6),
                  ui::expanded(ui::text(
                      caption, AppTextStyle::text11SemiBold().textTertiary().letterSpacing(1.1),
                      {.maxLines = 1}))});
}

Gtk::Widget* softDivider() {
  return ui::divider({.color = AppColors::border().withOpacityFactor(0.5)});
}

Gtk::Widget* bigStat(const std::string& caption, const std::string& value, Color color) {
  return ui::column(
      {ui::text(caption, AppTextStyle::text10Medium().textTertiary().letterSpacing(0.6)),
       ui::text(value, AppTextStyle::text15Bold().color(color), {.maxLines = 1})},
      {.spacing = 4, .cross = ui::CrossAxis::center});
}

// A row of cells of one width each, whatever their texts would like.
Gtk::Widget* equalCells(const ui::Children& cells, int spacing) {
  // Each cell gets a share of 1, so three cells give the shares 1, 1, 1 and equal widths. The
  // round brackets matter: braces would ask for a list of the two numbers, not for `size()` ones.
  auto* row = Gtk::make_managed<ui::ShareRow>(std::vector<int>(cells.size(), 1), spacing);
  for (Gtk::Widget* cell : cells) row->append(*cell);
  // The row is made by hand here and not by a `ui` builder, so it is shown by hand too.
  row->show();
  return row;
}

// One box per stat in a single row, in the order given. Captions pass through `dowCaption` while
// values are shown as they come, and both are held to one line so that a long text can't make its
// box taller than its neighbours.
Gtk::Widget* statGrid(const std::vector<DowStat>& cells) {
  ui::Children row;
  for (const DowStat& cell : cells) {
    row.push_back(ui::box(
        ui::column(
            {ui::text(dowCaption(cell.caption),
                      AppTextStyle::text10Medium().textTertiary().letterSpacing(0.6),
                      {.maxLines = 1}),
             ui::text(cell.value, AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1})},
            {.spacing = 4}),
        BoxStyle{.color = AppColors::surface(),
                 .radius = Corners(12),
                 .padding = Insets::all(10),
                 .border = Border{1, AppColors::border()}}));
  }
  return equalCells(row, scaledPx(8));
}

Gtk::Widget* infoNote(const std::string& text) {
  return ui::box(ui::text(text, AppTextStyle::text13Regular().textSecondary().height(1.4)),
                 BoxStyle{.color = AppColors::surface(),
                          .radius = Corners(12),
                          .padding = Insets::all(12),
                          .border = Border{1, AppColors::border()}});
}

Gtk::Widget* tinted(Gtk::Widget* child, Color color, double radius) {
  return ui::box(child, BoxStyle{.color = color.withOpacityFactor(0.14),
                                 .radius = Corners(radius),
                                 .padding = Insets::symmetric(8, 4)});
}

// `color` tints the icon tile and the upside pill alike; the price itself stays in the primary
// text colour.
Gtk::Widget* targetRow(const DowTarget& t, Color color) {
  return ui::row(
      {ScannerIconTile{.icon = "target", .color = color, .size = 34, .radius = 10}.build(),
       ui::gap(10),
       ui::expanded(ui::column(
           {ui::text(dowRs(t.price()), AppTextStyle::text14SemiBold().textPrimary()),
            ui::text("Target " + t.label(), AppTextStyle::text12Regular().textSecondary())})),
       tinted(ui::text(dowTargetUpside(t.upsidePct()), AppTextStyle::text12SemiBold().color(color)),
              color, 10)},
      {.cross = ui::CrossAxis::center});
}

// `highlight` colours the mark and the price together; without it the mark is grey and the price
// has the primary text colour. Without a date the title stands alone, which is how "Line today" is
// shown, since its price is a projection and not a dated point.
Gtk::Widget* linePointRow(const std::string& mark, const std::string& title,
                          std::optional<std::string> date, double price, bool highlight) {
  const Color c = highlight ? kLineGreen : AppColors::textSecondary();
  ui::Children titles{ui::text(title, AppTextStyle::text13SemiBold().textPrimary())};
  if (date)
    titles.push_back(ui::text(dowDateLabel(*date), AppTextStyle::text11Regular().textTertiary()));
  return ui::row(
      {ui::sized(ui::box(ui::center(ui::text(mark, AppTextStyle::text13Bold().color(c))),
                         BoxStyle{.color = c.withOpacityFactor(0.14), .radius = Corners(8)}),
                 scaledPx(28), scaledPx(28)),
       ui::gap(10), ui::expanded(ui::column(titles)),
       ui::text(dowRs(price), AppTextStyle::text14SemiBold().color(
                                  highlight ? kLineGreen : AppColors::textPrimary()))},
      {.cross = ui::CrossAxis::center});
}

// `broke` marks the edge the price went through: it adds the small icon and puts the value in
// `color`. The other edge ignores `color` and stays in the primary text colour.
Gtk::Widget* boxEdge(const std::string& caption, double value, bool broke, Color color) {
  ui::Children head{
      ui::text(caption, AppTextStyle::text10Medium().textTertiary().letterSpacing(0.8))};
  if (broke) {
    head.push_back(ui::gap(4));
    head.push_back(ui::icon("zap", 12, color));
  }
  return ui::expanded(ui::column(
      {ui::row(head), ui::text(dowRs(value), AppTextStyle::text15Bold().color(
                                                 broke ? color : AppColors::textPrimary()))},
      {.spacing = 4}));
}

Gtk::Widget* metricCell(const std::string& label, const std::string& value) {
  return ui::expanded(
      ui::column({ui::text(label, AppTextStyle::text10Medium().textTertiary()),
                  ui::text(value, AppTextStyle::text13SemiBold().textPrimary(), {.maxLines = 1})}));
}

// The kind's own section: what happened, its three cells and the kind's facts.
ui::Children kindSection(DowKind kind, const DowRow& row) {
  // Two different keys are at work: `kind` is the family that picks the branch below, while `type`
  // is the row's own signal, which picks the blurb and the direction of the targets.
  const std::string type = row.kind();
  // These three open the list for every kind. The branches below only append, and each adds its
  // header together with its content, so a row without the data shows no empty section.
  ui::Children out{sectionHeader("info", "WHAT HAPPENED"), infoNote(dowSignalBlurb(type)),
                   statGrid(dowDetailCells(kind, row))};
  if (kind == DowKind::swing) {
    const auto targets = row.targets();
    if (!targets.empty()) {
      // The heading follows the signal's direction and not a comparison of the prices, so all
      // targets of a row are listed under one heading.
      out.push_back(
          sectionHeader("target", dowIsBullish(type) ? "TARGETS ABOVE" : "TARGETS BELOW"));
      ui::Children rows;
      for (std::size_t i = 0; i < targets.size(); ++i) {
        // A divider goes before each row but the first, so three targets get two dividers and a
        // single one gets none.
        if (i > 0) rows.push_back(softDivider());
        // Targets of a bearish signal take the gain colour too, which matches the target ink of
        // the signal chart below the headline figures.
        rows.push_back(targetRow(targets[i], AppColors::gain()));
      }
      out.push_back(panel(ui::column(rows, {.spacing = 10})));
    }
    // The stop is independent of the targets: a swing may show either section, both or neither.
    if (const auto stop = row.stopReference()) {
      const Color loss = AppColors::loss();
      out.push_back(sectionHeader("shield", "STOP REFERENCE"));
      out.push_back(ui::box(
          ui::row(
              {ui::icon("shield-alert", 18, loss), ui::gap(10),
               ui::expanded(ui::text("Below the last swing \u2014 a common place to set a stop.",
                                     AppTextStyle::text12Regular().textSecondary())),
               ui::gap(10),
               ui::column(
                   {ui::text(dowRs(stop->price), AppTextStyle::text14SemiBold().textPrimary()),
                    ui::text(fixed(stop->distancePct, 1) + "%",
                             AppTextStyle::text11SemiBold().color(loss))},
                   {.cross = ui::CrossAxis::end})},
              {.cross = ui::CrossAxis::center}),
          BoxStyle{.color = loss.withOpacityFactor(0.08),
                   .radius = Corners(14),
                   .padding = Insets::all(12),
                   .border = Border{1, loss.withOpacityFactor(0.25)}}));
    }
  } else if (kind == DowKind::trendline) {
    const auto a = row.anchorA();
    const auto b = row.anchorB();
    // A line needs two points, so with one anchor missing the whole section is left out, the
    // projected price included.
    if (a && b) {
      out.push_back(sectionHeader("trending-up", "THE TRENDLINE"));
      out.push_back(panel(
          ui::column({linePointRow("A", "First point", a->date, a->price, false), softDivider(),
                      linePointRow("B", "Second point", b->date, b->price, false), softDivider(),
                      linePointRow("\u2192", "Line today", std::nullopt, row.projected(), true)},
                     {.spacing = 10})));
    }
  } else if (kind == DowKind::range) {
    if (const auto zone = row.zone()) {
      // Exactly one edge is marked as broken: the top for "up", the bottom for every other value.
      const bool up = row.breakDirection() == "up";
      ui::Children col{
          ui::row({boxEdge("TOP", zone->high(), up, AppColors::loss()),
                   ui::sized(ui::box(ui::gap(0), BoxStyle{.color = AppColors::border()}), 1, 32),
                   ui::gap(12), boxEdge("BOTTOM", zone->low(), !up, AppColors::gain())},
                  {.cross = ui::CrossAxis::center}),
          ui::divider(),
          ui::row({metricCell("Width", fixed(zone->widthPct(), 1) + "%"),
                   metricCell("Quiet days", std::to_string(zone->indecisionBars())),
                   metricCell("Window", std::to_string(zone->window()) + " bars")},
                  {.spacing = 8})};
      // The date line hangs on `fromDate` alone; `toDate` is expected to be set along with it.
      if (!zone->fromDate().empty()) {
        col.push_back(ui::row(
            {ui::icon("calendar", 12, AppColors::textTertiary()), ui::gap(6),
             ui::text(dowDateLabel(zone->fromDate()) + " \u2013 " + dowDateLabel(zone->toDate()),
                      AppTextStyle::text11Regular().textTertiary())}));
      }
      out.push_back(sectionHeader("square-dashed", "THE RANGE BOX"));
      out.push_back(panel(ui::column(col, {.spacing = 10})));
    }
  }
  return out;
}

Gtk::Widget* sheetBody(const ui::BuildContext& ctx, DowKind kind, const DowRow& row,
                       ui::ModalRef ref) {
  const std::string type = row.kind();
  // The colour of the signal's direction, used for the badge, the third figure, the chart and the
  // button. It doesn't follow the day's move: a bullish signal keeps the gain colour on a day the
  // price fell.
  const Color signal = dowIsBullish(type) ? AppColors::gain() : AppColors::loss();
  const std::string symbol = row.symbol();
  // The company's name, else the sector, the same rule as the desktop table's stock column.
  const std::string sub = row.companyName().empty() ? row.sector() : row.companyName();
  Gtk::Widget* header = ui::padding(
      ui::row(
          {ui::expanded(ui::column(
               {ui::text(symbol, AppTextStyle::text20Bold().textPrimary(), {.maxLines = 1}),
                ui::text(sub, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})})),
           ui::box(ui::text(dowSignalLabel(type), AppTextStyle::text12Bold().color(signal)),
                   BoxStyle{.color = signal.withOpacityFactor(0.14),
                            .radius = Corners(10),
                            .padding = Insets::symmetric(10, 5),
                            .border = Border{1, signal.withOpacityFactor(0.4)}})},
          {.cross = ui::CrossAxis::center}),
      Insets::symmetric(16, 8));

  // Coloured by its own sign, apart from `signal`. A change of exactly 0 counts as a gain.
  const double change = row.changePct();
  // The last headline figure depends on the kind, so its caption and value come as a pair.
  const DowStat third = dowDetailThirdStat(kind, row);
  // Three equal stats, a rule of 1 by 32 before the second and the third.
  auto ruled = [](Gtk::Widget* stat) {
    // The rule sits inside its cell and takes its width from that cell's share. The three shares
    // therefore stay equal, and `equalCells` can be given a spacing of 0.
    return ui::row({ui::sized(ui::box(ui::gap(0), BoxStyle{.color = AppColors::border()}), 1, 32),
                    ui::expanded(stat)},
                   {.cross = ui::CrossAxis::center});
  };
  // The order here is the order on the sheet. Only a trendline has a feature chart kind of its
  // own; swing and range rows both use `dow`.
  ui::Children list{
      FeatureChartCard{
          .kind = kind == DowKind::trendline ? FeatureChartKind::trendline : FeatureChartKind::dow,
          .symbol = symbol,
          .height = 232}
          .build(ctx),
      panel(equalCells({bigStat("PRICE", dowPriceOrDash(row.ltp()), AppColors::textPrimary()),
                        ruled(bigStat("CHANGE", dowChangeText(change),
                                      change >= 0 ? AppColors::gain() : AppColors::loss())),
                        ruled(bigStat(third.caption, third.value, signal))},
                       0)),
      dowSignalChartCard(ctx, kind, row, signal)};
  // The sections join this list one by one instead of as a nested column, so the spacing of 12
  // also applies between their headers and boxes.
  for (Gtk::Widget* w : kindSection(kind, row)) list.push_back(w);
  // A tap only closes the sheet with a result; the page is opened by the close handler in
  // `showDowDetailSheet`. The result has to be a `std::string`, as that handler looks for this
  // exact type and a bare literal would be stored as a `const char*`.
  list.push_back(ScannerPrimaryButton{.label = dowOpenDetailsLabel(symbol),
                                      .onTap = [ref] { ref.close(std::string("open")); },
                                      .icon = "arrow-up-right",
                                      .color = signal}
                     .build());
  return ui::column({header, ui::divider(),
                     ui::padding(ui::column(list, {.spacing = 12}), Insets::only(12, 16, 24, 16))});
}

}  // namespace

void showDowDetailSheet(const ui::BuildContext& ctx, DowKind kind, const DowRow& row) {
  const std::string symbol = row.symbol();
  // The builder holds its own copies of the context, the kind and the row, so it doesn't lean on
  // the caller's references when the sheet is built. The close handler needs no more than the
  // symbol and a lifetime token.
  ui::BuildContext bc = ctx;
  ui::Haptics::mediumImpact();
  ctx.overlay().showSheet(
      [bc, kind, row](ui::ModalRef ref) { return sheetBody(bc, kind, row, ref); },
      ui::SheetOptions{.handleWidth = scaledPx(40),
                       .handleHeight = scaledPx(4),
                       .color = AppColors::background(),
                       .radius = Corners::top(scaled(22)),
                       .outline = true,
                       // The stock's page opens only while the scanner page that asked lives.
                       .onClosed =
                           [symbol, alive = ctx.lifetime()](std::any result) {
                             // The pointer form of `any_cast` gives null for an empty result or
                             // another type, where the reference form would throw. A close without
                             // the button's "open" therefore ends here quietly.
                             const auto* text = std::any_cast<std::string>(&result);
                             if (alive.alive() && text != nullptr && *text == "open") {
                               StockDetailRoute{.symbol = symbol}.push();
                             }
                           },
                       .barrierColor = Color{0x000000, 0.55},
                       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95}});
}

}  // namespace veltaro
