/*
 * Presents one channel row twice: as a compact card in the list and, after a tap, as a sheet with
 * an explanation, a chart and the price levels. Both fill shared range-scan layouts with small
 * pieces built here, and both take the band chip from one helper, so a stock keeps its label and
 * colour between them. The callbacks carry their own copy of the row and don't depend on the list
 * it came from.
 */
#include "app/features/range_scanners/widgets/channel_widgets.h"

#include <cmath>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/class_scans/widgets/range_scan_parts.h"

namespace veltaro::parallel_channel {

namespace {

Gtk::Widget* bandChipOf(const std::string& band) {
  return range_scan::bandChip(channelBandShort(band), channelBandColor(band));
}

// The score is first turned into a word, and both label and colour come from that word, so they
// can't disagree.
Gtk::Widget* fitPill(double fit) {
  const FitWord word = fitWord(fit);
  const Color c = fitColor(word);
  return ui::box(ui::row({ui::icon("sparkles", 11, c), ui::gap(4),
                          ui::text(fitLabel(word), AppTextStyle::text10Bold().color(c))}),
                 BoxStyle{.color = c.withOpacityFactor(0.13),
                          .radius = Corners(8),
                          .padding = Insets::symmetric(7, 3)});
}

// The colours are read when the widget is built, not at each paint, so a theme change shows up
// after a rebuild.
Gtk::Widget* positionBar(double positionPct, Color color) {
  Gtk::Widget* strip = ui::paint(
      [positionPct, color, track = AppColors::border(), ring = AppColors::background()](
          const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        const double mid = h / 2;
        const double thick = 6;
        // Traces a pill from two half circles of radius 3. At width 100 their centres lie at 3 and
        // 97. The max keeps the right centre from passing the left one: at width 4 it stays at 3
        // and the shape is a full 6 px circle. The new sub-path keeps a line from being drawn from
        // an earlier point to the first arc.
        auto bar = [&](double width) {
          const double r = thick / 2;
          cr->begin_new_sub_path();
          cr->arc(r, mid, r, 0.5 * M_PI, 1.5 * M_PI);
          cr->arc(std::max(r, width - r), mid, r, 1.5 * M_PI, 0.5 * M_PI);
          cr->close_path();
        };
        // Painting order matters, as each layer covers the one before: the full-width track, the
        // tinted fill, then the dot.
        bar(w);
        range_scan::setSource(cr, track);
        cr->fill();
        // The same width places the dot's centre, so the dot sits at the end of the fill.
        const double fill = channelFillWidth(positionPct, w);
        bar(fill);
        range_scan::setSource(cr, color, 0.55);
        cr->fill();
        cr->arc(fill, mid, 6, 0, 2 * M_PI);
        range_scan::setSource(cr, color);
        // Keeps the circle's path for the ring; a plain fill would clear it and leave nothing to
        // stroke. The 2 px ring straddles the edge at radius 6 and reaches out to 7, so the dot is
        // 14 px across and fits the strip's height of 16.
        cr->fill_preserve();
        range_scan::setSource(cr, ring);
        cr->set_line_width(2);
        cr->stroke();
      },
      {.height = 16});
  return ui::column(
      {strip, ui::gap(3),
       ui::row({ui::text("Bottom of channel", AppTextStyle().size(9).color(AppColors::gain())),
                ui::spacer(),
                ui::text("Top of channel", AppTextStyle().size(9).color(AppColors::loss()))})});
}

// There is no wording for a flat channel: whatever isn't ascending is described as a downtrend.
std::string meaningOf(const ChannelRow& row) {
  return channelBandBlurb(row.band()) + "\n\n" +
         (row.isAscending() ? "The channel is sloping up (an uptrend)."
                            : "The channel is sloping down (a downtrend).");
}

// The leading box has no child; its 8 px minimum size with a radius of 4 makes it a round dot.
Gtk::Widget* levelRow(const std::string& label, const std::string& tag, double value, Color c) {
  return ui::padding(
      ui::row(
          {ui::box(nullptr,
                   BoxStyle{.color = c, .radius = Corners(4), .minWidth = 8, .minHeight = 8}),
           ui::gap(10), ui::text(label, AppTextStyle::text13Medium().textPrimary()), ui::gap(8),
           ui::box(ui::text(tag, AppTextStyle::text10Medium().color(c)),
                   BoxStyle{.color = c.withOpacityFactor(0.12),
                            .radius = Corners(6),
                            .padding = Insets::symmetric(6, 2)}),
           ui::spacer(),
           ui::text(class_scan::phonePrice(value), AppTextStyle::text14SemiBold().textPrimary())}),
      Insets::symmetric(0, 10));
}

Gtk::Widget* levelsCard(const ChannelRow& row) {
  // Makes a new divider at each call, because a GTK widget can have just one parent.
  auto divider = [] { return ui::divider({.color = AppColors::border(), .indent = 18}); };
  // The rows run from the highest line to the lowest, as on a chart. The percentage in the last
  // row is the place inside the channel, not a price change: 63.4 reads "63% up".
  return ui::card(
      ui::column(
          {levelRow("Upper line", "Resistance", row.upper(), AppColors::loss()), divider(),
           levelRow("Middle", "Trend line", row.middle(), AppColors::info()), divider(),
           levelRow("Lower line", "Support", row.lower(), AppColors::gain()), divider(),
           ui::padding(ui::row({ui::icon("calendar", 13, AppColors::textTertiary()), ui::gap(6),
                                ui::text(fittedRange(row.fromDate(), row.toDate()),
                                         AppTextStyle::text12Regular().textSecondary()),
                                ui::spacer(),
                                ui::text(class_scan::fixed(row.positionPct(), 0) + "% up",
                                         AppTextStyle::text12SemiBold().textPrimary())}),
                       Insets::only(10, 0, 0, 0))}),
      {.radius = 14,
       .color = AppColors::card(),
       .padding = Insets::symmetric(14, 6),
       .border = Border{1, AppColors::border()}});
}

}  // namespace

Color fitColor(FitWord word) {
  // The switch has no default, so a compiler can warn when a new word is left out. `rough` breaks
  // out to the amber below, which also catches a value outside the enum.
  switch (word) {
    case FitWord::veryNeat:
      return AppColors::gain();
    case FitWord::neat:
      return kBrandGreen;
    case FitWord::rough:
      break;
  }
  return range_scan::kAmber;
}

// The tap handler runs later, so it owns copies of the context and the row; it is mutable because
// opening the sheet needs a non-const context. A row without a company name shows its sector
// instead.
Gtk::Widget* channelCard(ui::BuildContext& ctx, const ChannelRow& row) {
  ui::BuildContext c = ctx;
  const std::string trend = row.isAscending() ? "Trending up" : "Trending down";
  return range_scan::ResultCard{
      .symbol = row.symbol(),
      .chip = bandChipOf(row.band()),
      .ltp = row.ltp(),
      .changePct = row.changePct(),
      .name = row.companyName().empty() ? row.sector() : row.companyName(),
      .bar = positionBar(row.positionPct(), channelBandColor(row.band())),
      .bottom = ui::row(
          {ui::icon(row.isAscending() ? "trending-up" : "trending-down", 13,
                    AppColors::textSecondary()),
           ui::gap(5),
           ui::expanded(ui::text(trend + " · " + std::to_string(row.touches()) + " touches",
                                 AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})),
           ui::gap(8), fitPill(row.fit())}),
      .onTap = [c, row]() mutable { showChannelDetailSheet(c, row); },
      .widgetName = "channel-card-" + row.symbol(),
      .pressScale = 0.98}
      .build();
}

// Header and body are built by separate callbacks, each with its own copy of the row, so neither
// needs the caller's reference to stay alive.
void showChannelDetailSheet(ui::BuildContext& ctx, const ChannelRow& row) {
  range_scan::showDetailSheet(
      ctx, 0.78, /*outline=*/false,
      [row](ui::BuildContext&) {
        return range_scan::sheetHeader(row.symbol(), bandChipOf(row.band()), row.companyName(),
                                       row.ltp(), row.changePct());
      },
      [row](ui::BuildContext& root, ui::ModalRef) {
        // The chart is given the symbol and not the row's lines, while the levels card prints the
        // row's own numbers.
        return range_scan::SheetBody{
            .meaning = range_scan::meaningCard(meaningOf(row)),
            .chartIcon = "chart-line",
            .chartTitle = "The channel",
            .chart = FeatureChartCard{.kind = FeatureChartKind::parallelChannel,
                                      .symbol = row.symbol(),
                                      .height = 232}
                         .build(root),
            .figuresIcon = "layers",
            .figuresTitle = "Channel levels",
            .figures = levelsCard(row),
            .open = range_scan::openStockButton(row.symbol())}
            .build();
      });
}

}  // namespace veltaro::parallel_channel
