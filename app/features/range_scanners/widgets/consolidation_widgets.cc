/*
 * Builds the GTK widgets for one consolidation row at two depths: a compact card for the list and
 * a detail sheet opened by tapping it. Both take their figures from the same ConsolidationRow and
 * share the score badge, so the score reads the same in each. The builders hold no state between
 * calls; the closures for the tap and the sheet carry their own copy of the row. Badge colours
 * follow the score's tier, while the position bar's colour follows the band the price is in.
 */
#include "app/features/range_scanners/widgets/consolidation_widgets.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/class_scans/widgets/range_scan_parts.h"

namespace veltaro::consolidation {

using class_scan::fixed;

namespace {

// The score is turned into a tier once, and that tier gives both the label and the colour, so the
// two can't disagree. Icon, text, fill and border share the one colour, the fill at 13% and the
// border at 30% opacity.
Gtk::Widget* scoreBadge(std::int64_t score) {
  const CoilTier tier = scoreTier(score);
  const Color c = phoneTierColor(tier);
  return ui::box(ui::row({ui::icon("target", 11, c), ui::gap(4),
                          ui::text(std::string(tierLabel(tier)) + " " + std::to_string(score),
                                   AppTextStyle::text10Bold().color(c))}),
                 BoxStyle{.color = c.withOpacityFactor(0.13),
                          .radius = Corners(8),
                          .padding = Insets::symmetric(7, 3),
                          .border = Border{1, c.withOpacityFactor(0.3)}});
}

// Without a colour the stat is drawn in the muted tertiary tone, which is how the card's range
// figure stays quieter than its green breakout figure.
Gtk::Widget* miniStat(const std::string& icon, const std::string& text,
                      std::optional<Color> color = std::nullopt) {
  const Color c = color.value_or(AppColors::textTertiary());
  return ui::row(
      {ui::icon(icon, 12, c), ui::gap(4), ui::text(text, AppTextStyle::text11Medium().color(c))});
}

// The surface colour, radius 11 and padding 12 are repeated in qualityCard's breakout tile; change
// both places together or the four tiles stop matching.
Gtk::Widget* statTile(const std::string& label, Gtk::Widget* value, const std::string& caption) {
  return ui::box(
      ui::column({ui::text(label, AppTextStyle::text11Regular().textTertiary()), ui::gap(4), value,
                  ui::gap(2), ui::text(caption, AppTextStyle().size(9).textTertiary())}),
      BoxStyle{.color = AppColors::surface(), .radius = Corners(11), .padding = Insets::all(12)});
}

Gtk::Widget* statValue(const std::string& text, Color color) {
  return ui::text(text, AppTextStyle::text18Bold().color(color));
}

// Lays out a two by two grid of tiles. The breakout tile is built by hand because it sets two
// figures side by side, up to the ceiling and down to the floor, and has no caption, which
// statTile would require.
Gtk::Widget* qualityCard(const ConsolidationRow& row) {
  Gtk::Widget* breakout = ui::box(
      ui::column({ui::text("To break out", AppTextStyle::text11Regular().textTertiary()),
                  ui::gap(6),
                  ui::row({ui::icon("arrow-up", 13, AppColors::gain()),
                           ui::text(fixed(row.distanceToBreakoutPct(), 1) + "%",
                                    AppTextStyle::text13SemiBold().color(AppColors::gain())),
                           ui::gap(10), ui::icon("arrow-down", 13, AppColors::loss()),
                           ui::text(fixed(row.distanceToBreakdownPct(), 1) + "%",
                                    AppTextStyle::text13SemiBold().color(AppColors::loss()))})}),
      BoxStyle{.color = AppColors::surface(), .radius = Corners(11), .padding = Insets::all(12)});
  // Both halves expand to share the width, and the stretch makes the shorter tile as tall as its
  // neighbour; the breakout tile has a different build from the captioned one beside it.
  auto pair = [](Gtk::Widget* a, Gtk::Widget* b) {
    return ui::row({ui::expanded(a), ui::gap(10), ui::expanded(b)},
                   {.cross = ui::CrossAxis::stretch});
  };
  // The indecision ratio is a fraction, so it is multiplied by 100 for its caption: 0.35 reads
  // "35% of box". Box width keeps one decimal here, while the card rounds it to a whole percent.
  return ui::card(
      ui::column(
          {pair(statTile("Coil score", statValue(std::to_string(row.score()), kBrandGreen),
                         "out of 100"),
                statTile("Box width", statValue(fixed(row.widthPct(), 1) + "%", AppColors::info()),
                         "tighter is better")),
           ui::gap(10),
           pair(
               statTile("Quiet candles",
                        statValue(std::to_string(row.indecisionBars()), AppColors::textSecondary()),
                        fixed(row.indecisionRatio() * 100, 0) + "% of box"),
               breakout)}),
      {.radius = 14,
       .color = AppColors::card(),
       .padding = Insets::all(12),
       .border = Border{1, AppColors::border()}});
}

}  // namespace

// The loose tier leaves the switch and takes the amber return below, which also covers a value
// outside the enum. With no default case, a compiler that checks switches can point out a newly
// added tier.
Color phoneTierColor(CoilTier tier) {
  switch (tier) {
    case CoilTier::tight:
      return AppColors::gain();
    case CoilTier::good:
      return kBrandGreen;
    case CoilTier::loose:
      break;
  }
  return range_scan::kAmber;
}

// The painter captures the theme colours, the percentage and the marker colour by value, so it
// needs nothing from this call's arguments when it draws. Theme colours are therefore those in
// force when the bar was built.
Gtk::Widget* coilPositionBar(double positionPct, Color color) {
  Gtk::Widget* strip = ui::paint(
      [positionPct, color, surface = AppColors::surface(), border = AppColors::border(),
       ring = AppColors::background()](const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                       double h) {
        const double r = 3;
        // Centres a track 8 px high. At the height of 14 set below, it runs from y = 3 to y = 11,
        // with its middle at y = 7.
        const double top = (h - 8) / 2;
        // Four quarter circles trace a rounded rectangle clockwise from the top left. Cairo joins
        // each arc to the previous one with a straight line, and close_path adds the left side.
        cr->begin_new_sub_path();
        cr->arc(r, top + r, r, M_PI, 1.5 * M_PI);
        cr->arc(w - r, top + r, r, 1.5 * M_PI, 0);
        cr->arc(w - r, top + 8 - r, r, 0, 0.5 * M_PI);
        cr->arc(r, top + 8 - r, r, 0.5 * M_PI, M_PI);
        cr->close_path();
        range_scan::setSource(cr, surface);
        // Preserving the path lets the border be stroked along the same outline; a plain fill
        // would clear it. The stroke then does clear it, so the marker's arc starts without a line
        // leading to it.
        cr->fill_preserve();
        range_scan::setSource(cr, border);
        cr->set_line_width(1);
        cr->stroke();
        const double x = markerX(positionPct, w);
        // The centre at y = 7 is half the fixed height of 14. Radius 6 plus half of the 2 px ring
        // comes to 7, so the marker just fits from top to bottom; a change to the height, radius
        // or ring must keep these in step.
        cr->arc(x, 7, 6, 0, 2 * M_PI);
        range_scan::setSource(cr, color);
        cr->fill_preserve();
        range_scan::setSource(cr, ring);
        cr->set_line_width(2);
        cr->stroke();
      },
      {.height = 14});
  return ui::column(
      {strip, ui::gap(3),
       ui::row({ui::text("Floor", AppTextStyle().size(9).color(AppColors::loss())), ui::spacer(),
                ui::text("Ceiling", AppTextStyle().size(9).color(AppColors::gain()))})});
}

// The context is copied because the tap handler runs after this call has returned, when the
// caller's reference may be gone. The handler is mutable since opening the sheet needs a non-const
// context. An empty company name is replaced by the sector.
Gtk::Widget* consolidationCard(ui::BuildContext& ctx, const ConsolidationRow& row) {
  ui::BuildContext c = ctx;
  return range_scan::ResultCard{
      .symbol = row.symbol(),
      .chip = scoreBadge(row.score()),
      .ltp = row.ltp(),
      .changePct = row.changePct(),
      .name = row.companyName().empty() ? row.sector() : row.companyName(),
      .bar = coilPositionBar(row.positionPct(), bandColor(row.position())),
      .bottom = ui::row(
          {miniStat("ruler", fixed(row.widthPct(), 0) + "% range"), ui::gap(12),
           miniStat("arrow-up-right", fixed(row.distanceToBreakoutPct(), 0) + "% to breakout",
                    AppColors::gain()),
           ui::spacer()}),
      .onTap = [c, row]() mutable { showConsolidationDetailSheet(c, row); },
      .widgetName = "coil-card-" + row.symbol(),
      .pressScale = 0.98}
      .build();
}

// Hands over two builders, one for the header and one for the body, each with its own copy of the
// row so neither depends on the caller's row staying alive.
void showConsolidationDetailSheet(ui::BuildContext& ctx, const ConsolidationRow& row) {
  range_scan::showDetailSheet(
      ctx, 0.82, /*outline=*/true,
      [row](ui::BuildContext&) {
        return range_scan::sheetHeader(row.symbol(), scoreBadge(row.score()), row.companyName(),
                                       row.ltp(), row.changePct());
      },
      [row](ui::BuildContext& root, ui::ModalRef) {
        // The chart is built with the context given to this builder, not the one the sheet was
        // opened from, and receives only the symbol, so it takes none of the row's figures.
        return range_scan::SheetBody{
            .meaning = range_scan::meaningCard(meaningText(row)),
            .chartIcon = "box",
            .chartTitle = "The box",
            .chart =
                FeatureChartCard{
                    .kind = FeatureChartKind::consolidation, .symbol = row.symbol(), .height = 232}
                    .build(root),
            .figuresIcon = "gauge",
            .figuresTitle = "Coil quality",
            .figures = qualityCard(row),
            .open = range_scan::openStockButton(row.symbol())}
            .build();
      });
}

}  // namespace veltaro::consolidation
