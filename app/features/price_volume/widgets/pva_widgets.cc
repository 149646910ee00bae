/*
 * Builds the widgets that explain one price-volume row: shared panels and metric cells, a painted
 * ratio bar, and the modal stock sheet. The sheet stacks a header, three headline numbers, a
 * verdict card, a chart and a comparison of today's volume with the average, tinted mainly by the
 * colour of the row's bucket. Bars are painted with cairo from fractions computed by the pva view
 * helpers. The sheet's button closes the modal with a result string, and the close handler, not
 * the button, navigates to the stock.
 */
#include "app/features/price_volume/widgets/pva_widgets.h"

#include <cairomm/context.h>

#include <algorithm>
#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/paint_text.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/price_volume/models/pva_views.h"
#include "app/features/stock/utils/turnover_volume_utils.h"

namespace veltaro {

namespace {

// Cairo takes channels from 0 to 1 while Color holds red, green and blue from 0 to 255, so they
// are scaled here; 255 becomes 1.0. Alpha is already a fraction and passes through unscaled.
void source(const Cairo::RefPtr<Cairo::Context>& cr, Color c) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha);
}

// Only lays down the path; the caller sets the colour and fills. The radius is half the shorter
// side, so a 100 by 12 bar gets radius 6 and fully round ends. The new sub-path keeps cairo from
// joining the first arc to an earlier point.
void roundedBar(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h) {
  const double r = std::min(h / 2, w / 2);
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

// The formatter takes whole shares, so the fraction is dropped towards zero: 1234.9 is formatted
// as 1234.
std::string volumeText(double v) {
  return TurnoverVolumeUtils::formatVolume(static_cast<std::int64_t>(std::trunc(v)));
}

// No change counts as a gain, so 0 is drawn in the gain colour.
Color changeColor(double x) {
  return x >= 0 ? AppColors::gain() : AppColors::loss();
}

// Only the sign of the direction matters; zero gives the flat icon.
std::string directionIcon(const std::string& bucket) {
  const int d = pvaDirection(bucket);
  return d > 0 ? "trending-up" : d < 0 ? "trending-down" : "minus";
}

Gtk::Widget* bigStat(const std::string& label, const std::string& value, Color color) {
  return ui::column({ui::text(label, AppTextStyle::text10Medium().textTertiary().letterSpacing(1.0),
                              {.maxLines = 1}),
                     ui::gap(4),
                     ui::text(value, AppTextStyle::text16Bold().color(color), {.maxLines = 1})});
}

// One line of the comparison: a fixed-width label, a bar that takes the remaining room and a
// fixed-width value. The fixed widths make the bars of stacked rows start and end at the same
// places.
Gtk::Widget* volBarRow(const std::string& label, const std::string& value, double fraction,
                       Color color) {
  // The lower bound leaves a visible stub for a volume near zero, and the upper one keeps the bar
  // inside its track.
  const double f = std::clamp(fraction, 0.02, 1.0);
  const Color track = AppColors::surface();
  return ui::row(
      {ui::sized(ui::text(label, AppTextStyle::text11Regular().textSecondary()), 42, -1),
       ui::expanded(ui::paint(
           [f, color, track](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
             source(cr, track);
             roundedBar(cr, 0, 0, w, h);
             cr->fill();
             source(cr, color);
             // A fill narrower than the bar is high would shrink its corner radius, so the height
             // is the least width. With a track of 200 by 12, a fraction of 0.02 gives 4 and is
             // drawn 12 wide.
             roundedBar(cr, 0, 0, std::max(w * f, h), h);
             cr->fill();
           },
           {.height = 12})),
       ui::sized(ui::text(value, AppTextStyle::text12SemiBold().textPrimary(),
                          {.maxLines = 1, .align = ui::TextAlign::end}),
                 64, -1)},
      {.spacing = 8});
}

Gtk::Widget* verdictCard(const PvaRow& row, Color c) {
  const std::string bucket = row.bucket();
  return ui::card(
      ui::row({ui::box(ui::center(ui::icon(directionIcon(bucket), 18, c)),
                       BoxStyle{.color = c.withOpacityFactor(0.14),
                                .radius = 10,
                                .minWidth = 36,
                                .minHeight = 36}),
               ui::expanded(ui::column(
                   {ui::text(pvaVerdictTitle(bucket), AppTextStyle::text14SemiBold().color(c)),
                    ui::gap(4),
                    ui::text(pvaBucketBlurb(bucket),
                             AppTextStyle::text12Regular().textSecondary().height(1.4))}))},
              {.spacing = 12, .cross = ui::CrossAxis::start}),
      {.radius = 14,
       .color = c.withOpacityFactor(0.08),
       .padding = Insets::all(14),
       .border = Border{.width = 1, .color = c.withOpacityFactor(0.25)}});
}

// Both fractions come from a single call on today's and the average volume, so the two bars can be
// compared by length. The ratio and the confirmation are read from the row, not worked out from
// the bars. Yesterday's change takes its own gain or loss colour, while the ratio keeps the bucket
// colour.
Gtk::Widget* volumeCompareCard(const PvaRow& row, Color c) {
  const auto [today, usual] = pvaVolumeFractions(row.volume(), row.avgVolume());
  const double vc = row.volumeChangePct();
  return pvaPanel(
      ui::column(
          {volBarRow("Today", volumeText(row.volume()), today, c), ui::gap(10),
           volBarRow("Avg", volumeText(row.avgVolume()), usual, AppColors::textTertiary()),
           ui::gap(12), ui::divider(), ui::gap(12),
           ui::row(
               {ui::expanded(
                    pvaMetricCell("vs average", pvaTrimNum(row.volumeRatio()) + "\u00d7", c)),
                ui::expanded(pvaMetricCell("vs yesterday", pvaChangeText(vc), changeColor(vc))),
                ui::expanded(pvaMetricCell("Confirmed?", row.volumeConfirmed() ? "Yes" : "No",
                                           row.volumeConfirmed() ? c : AppColors::textTertiary()))},
               {.spacing = 8})}),
      14);
}

Gtk::Widget* detailSheet(const ui::BuildContext& ctx, const PvaRow& row, ui::ModalRef modal) {
  const Color c = pvaBucketColor(row.bucket());
  // The sector stands in when the row has no company name, so the line under the symbol still has
  // something to say.
  const std::string subtitle = row.companyName().empty() ? row.sector() : row.companyName();
  Gtk::Widget* header = ui::row(
      {ui::expanded(ui::column(
           {ui::text(row.symbol(), AppTextStyle::text22Bold().textPrimary()),
            ui::text(subtitle, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})})),
       ui::pill(pvaBucketLabel(row.bucket()), AppTextStyle::text11Bold().color(c),
                {.color = c.withOpacityFactor(0.14),
                 .border = Border{.width = 1, .color = c.withOpacityFactor(0.40)}})});
  auto divider = [] {
    return ui::sized(ui::box(ui::gap(0), BoxStyle{.color = AppColors::border()}), 1, 32);
  };
  Gtk::Widget* stats = pvaPanel(ui::row(
      {ui::expanded(bigStat("PRICE", pvaPriceText(row.ltp()), AppColors::textPrimary())), divider(),
       ui::expanded(
           bigStat("CHANGE", pvaChangeText(row.changePct()), changeColor(row.changePct()))),
       divider(), ui::expanded(bigStat("VOLUME", pvaTrimNum(row.volumeRatio()) + "\u00d7 avg", c))},
      {.spacing = 12}));
  Gtk::Widget* section =
      ui::row({ui::icon("chart-bar", 13, AppColors::textSecondary()),
               ui::text("VOLUME", AppTextStyle::text11SemiBold().textTertiary().letterSpacing(1.1),
                        {.maxLines = 1, .wrap = false})},
              {.spacing = 6});
  // The result must be a std::string: the close handler in openPvaStockSheet casts to exactly that
  // type, and a plain string literal in the std::any would not match.
  Gtk::Widget* open = ui::tap(
      ui::box(
          ui::center(ui::row(
              {ui::icon("external-link", 17, kBrandGreen),
               ui::text("Open stock details", AppTextStyle::text14SemiBold().color(kBrandGreen))},
              {.spacing = 8})),
          BoxStyle{
              .radius = 12, .border = Border{.width = 1.2, .color = kBrandGreen}, .minHeight = 46}),
      [modal] { modal.close(std::string("open")); });
  return ui::padding(
      ui::column({header, ui::gap(14), stats, ui::gap(16), verdictCard(row, c), ui::gap(16),
                  FeatureChartCard{
                      .kind = FeatureChartKind::priceVolume, .symbol = row.symbol(), .height = 232}
                      .build(ctx),
                  ui::gap(16), section, ui::gap(8), volumeCompareCard(row, c), ui::gap(16), open}),
      Insets::only(4, 16, 24, 16));
}

}  // namespace

Color pvaBucketColor(const std::string& bucket) {
  // The muted tone leaves the switch and shares the return below it, which also ends the function
  // for the compiler's sake.
  switch (pvaBucketTone(bucket)) {
    case PvaTone::gain:
      return AppColors::gain();
    case PvaTone::loss:
      return AppColors::loss();
    case PvaTone::muted:
      break;
  }
  return AppColors::textTertiary();
}

Gtk::Widget* pvaPanel(Gtk::Widget* child, std::optional<double> padding) {
  return ui::card(child, {.radius = 16,
                          .color = AppColors::card(),
                          .padding = Insets::all(padding.value_or(12)),
                          .border = Border{.width = 1, .color = AppColors::border()}});
}

// Labels are upper-cased byte by byte, so "vs average" shows as "VS AVERAGE". The unsigned char
// parameter matters because toupper is undefined for negative values other than EOF. Without a
// colour the value uses the primary text colour.
Gtk::Widget* pvaMetricCell(const std::string& label, const std::string& value,
                           std::optional<Color> color) {
  std::string caps = label;
  std::transform(caps.begin(), caps.end(), caps.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return ui::column(
      {ui::text(caps, AppTextStyle::text10Medium().textTertiary().letterSpacing(0.6),
                {.maxLines = 1}),
       ui::gap(3),
       ui::text(value,
                AppTextStyle::text13SemiBold().color(color.value_or(AppColors::textPrimary())),
                {.maxLines = 1})});
}

Gtk::Widget* pvaVolumeRatioBar(double ratio, bool confirmed, Color c) {
  const Color track = AppColors::surface();
  const Color marker = AppColors::textTertiary();
  Gtk::Widget* bar = ui::paint(
      [ratio, c, track, marker](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        source(cr, track);
        roundedBar(cr, 0, 0, w, h);
        cr->fill();
        // The helper receives the width and returns the fill in pixels, not a fraction. A fill of
        // one pixel or less is skipped and leaves the bare track.
        const double f = pvaRatioFill(ratio, w);
        if (f > 1) {
          source(cr, c.withOpacityFactor(0.9));
          roundedBar(cr, 0, 0, f, h);
          cr->fill();
        }
        // A full bar stands for a ratio of 6, so a ratio of 1 lies at a sixth of the width: on a
        // bar 240 wide the marker is at 40.
        const double x = w / 6;
        source(cr, marker);
        cr->set_line_width(1.4);
        // Dashes are 3 long and start every 5, the last one cut at the bottom edge. At a height of
        // 22 they start at 0, 5, 10, 15 and 20, and the last ends at 22. One stroke call then
        // draws them together.
        for (double y = 0; y < h; y += 5) {
          cr->move_to(x, y);
          cr->line_to(x, std::min(y + 3, h));
        }
        cr->stroke();
        auto avg = paint::interText(cr, "avg", 8, 500);
        const paint::TextExtent e = paint::textExtent(avg);
        // The caption sits just right of the marker and is left out when the bar is too narrow to
        // hold it.
        if (e.width + x + 4 < w) paint::showLayoutAt(cr, avg, x + 3, (h - e.height) / 2);
      },
      {.height = 22});
  ui::Children chip{ui::text(pvaTrimNum(ratio) + "\u00d7", AppTextStyle::text12Bold().color(c))};
  // Confirmation adds the check mark here and strengthens the chip's fill and border below; the
  // bar itself does not change.
  if (confirmed) chip.push_back(ui::icon("check", 12, c));
  return ui::row(
      {ui::expanded(bar),
       ui::pill(
           ui::row(chip, {.spacing = 3}),
           {.color = c.withOpacityFactor(confirmed ? 0.16 : 0.10),
            .border = Border{.width = 1, .color = c.withOpacityFactor(confirmed ? 0.40 : 0.20)}})},
      {.spacing = 10});
}

void openPvaStockSheet(ui::BuildContext& ctx, LifetimeToken page, const PvaRow& row) {
  ui::Haptics::mediumImpact();
  // The sheet's builder captures copies of the context and the row, so it does not depend on the
  // caller's references after this function returns.
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, row](ui::ModalRef modal) mutable { return detailSheet(bc, row, modal); },
      {.handleColor = AppColors::border(),
       .color = AppColors::card(),
       .onClosed =
           [page, symbol = row.symbol()](std::any result) {
             // The pointer form of any_cast gives null instead of throwing when the sheet was
             // closed without a string. Navigation needs the "open" result and a page that is
             // still alive.
             const auto* text = std::any_cast<std::string>(&result);
             if (!text || *text != "open" || !page.alive()) return;
             StockDetailRoute{.symbol = symbol}.push();
           },
       .drag = SheetDrag{.initial = 0.85,
                         .min = 0.5,
                         .max = 0.95,
                         .snap = true,
                         .snapSizes = {0.5, 0.85, 0.95}},
       .followTheme = true});
}

}  // namespace veltaro
