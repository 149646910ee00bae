/*
 * Builds the detail sheet for one trendline signal, together with the badge, blurb, icon and
 * colour other views can reuse. The signal type decides the look: trendlineSignalColor turns it
 * into one colour that the badge, blurb, chart and legend all take. showTrendlineDetailSheet hands
 * the overlay two builders, one for the body and one for the header with the close button. Both
 * work from their own copy of the row, and the figures and anchor rows come ready-made as text
 * from helpers, so the code here only lays them out.
 */
#include "app/features/breakout_signals/widgets/trendline_sheet.h"

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/features/breakout_signals/utils/trendline_texts.h"
#include "app/features/breakout_signals/widgets/trendline_chart.h"
#include "app/features/class_scans/widgets/range_scan_parts.h"
#include "app/features/class_scans/widgets/trend_scanner_kit.h"

namespace veltaro {

// Only the direction counts, so a signal that is merely near its line is coloured like a break the
// same way.
Color trendlineSignalColor(const std::string& type) {
  return dowIsBullish(type) ? AppColors::gain() : AppColors::loss();
}

std::string trendlineSignalIcon(const std::string& type) {
  // This test has to come first: a near signal has a direction too and would otherwise get a trend
  // arrow as if it had already broken.
  if (!dowIsBreakEvent(type)) return "crosshair";
  return dowIsBullish(type) ? "trending-up" : "trending-down";
}

// Fill, border and text share one colour at strengths 0.12, 0.3 and 1, so a change to
// trendlineSignalColor carries through the whole badge.
Gtk::Widget* trendlineSignalBadge(const std::string& type) {
  const Color c = trendlineSignalColor(type);
  return ui::box(ui::row({ui::icon(trendlineSignalIcon(type), 12, c), ui::gap(4),
                          ui::text(trendlineBadgeWord(type),
                                   AppTextStyle::text10Bold().color(c).letterSpacing(0.4))}),
                 BoxStyle{.color = c.withOpacityFactor(0.12),
                          .radius = Corners(8),
                          .padding = Insets::symmetric(7, 4),
                          .border = Border{1, c.withOpacityFactor(0.3)}});
}

Gtk::Widget* trendlineBlurb(const std::string& type) {
  return range_scan::blurb("info", dowSignalBlurb(type), trendlineSignalColor(type));
}

namespace {

// Picks a figure's colour from its tone; the row is needed because two tones depend on its data.
// An unchanged price counts as a gain. There is no default case, so a compiler can warn when a new
// tone is added without a colour.
Color toneColor(TrendlineTone tone, const DowRow& row) {
  switch (tone) {
    case TrendlineTone::signal:
      return trendlineSignalColor(row.kind());
    case TrendlineTone::change:
      return row.changePct() >= 0 ? AppColors::gain() : AppColors::loss();
    case TrendlineTone::gain:
      return AppColors::gain();
    case TrendlineTone::plain:
      break;
  }
  return AppColors::textPrimary();
}

// Lays the cells out two to a row: six cells give pairs starting at 0, 2 and 4. The list should
// have an even length, because a last cell without a partner is not shown.
Gtk::Widget* statGrid(const DowRow& row) {
  const auto cells = trendlineStatCells(row);
  ui::Children rows;
  // Written as `i + 1 < size` rather than `i < size - 1`, since the unsigned subtraction would
  // wrap around on an empty list.
  for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
    ui::Children pair;
    for (std::size_t k = i; k < i + 2; ++k) {
      pair.push_back(ui::expanded(ui::box(
          ui::column({ui::text(trendUpper(cells[k].caption),
                               AppTextStyle::text10Medium().textTertiary().letterSpacing(0.6),
                               {.maxLines = 1}),
                      ui::gap(4),
                      ui::text(cells[k].value,
                               AppTextStyle::text15Bold().color(toneColor(cells[k].tone, row)),
                               {.maxLines = 1})}),
          BoxStyle{.color = AppColors::card(),
                   .radius = Corners(12),
                   .padding = Insets::all(12),
                   .border = Border{1, AppColors::border()}})));
    }
    rows.push_back(ui::row(pair, {.spacing = 8}));
  }
  return ui::column(rows, {.spacing = 8});
}

Gtk::Widget* anchorPanel(const DowRow& row) {
  const auto rows = trendlineAnchorRows(row);
  ui::Children parts;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The third row is taken to be today's and gets the brand colour. This goes by position alone,
    // so the order of trendlineAnchorRows must not change without this line.
    const bool today = i == 2;
    const Color badge = today ? kBrandGreen : AppColors::textSecondary();
    const Color price = today ? kBrandGreen : AppColors::textPrimary();
    ui::Children title{ui::text(rows[i].title, AppTextStyle::text13SemiBold().textPrimary())};
    if (!rows[i].dateLine.empty()) {
      title.push_back(ui::text(rows[i].dateLine, AppTextStyle::text11Regular().textTertiary()));
    }
    if (i > 0) {
      // The divider starts under the title: 14 of row padding, 28 of badge and a gap of 10 make
      // 52. Change those and the indent has to follow.
      parts.push_back(ui::divider({.color = AppColors::border(), .indent = 52, .endIndent = 14}));
    }
    parts.push_back(ui::padding(
        ui::row(
            {ui::box(ui::center(ui::text(rows[i].badge, AppTextStyle::text12Bold().color(badge))),
                     BoxStyle{.color = badge.withOpacityFactor(0.12),
                              .radius = Corners(8),
                              .minWidth = 28,
                              .minHeight = 28}),
             ui::gap(10), ui::expanded(ui::column(title)),
             ui::text(rows[i].price, AppTextStyle::text14SemiBold().color(price))}),
        Insets::symmetric(14, 10)));
  }
  return ui::box(ui::column(parts), BoxStyle{.color = AppColors::card(),
                                             .radius = Corners(14),
                                             .border = Border{1, AppColors::border()}});
}

// The tap handler keeps its own copy of the symbol because it runs long after this returns. It
// pushes the route without closing the sheet, so going back leads to the sheet again.
Gtk::Widget* openStockButton(const std::string& symbol) {
  Gtk::Widget* content =
      ui::row({ui::icon("external-link", 16, kBrandGreen), ui::gap(8),
               ui::text("Open " + symbol, AppTextStyle::text14SemiBold().color(kBrandGreen))},
              {.main = ui::MainAxis::center});
  return ui::tap(
      ui::box(content, BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                                .radius = Corners(14),
                                .padding = Insets::symmetric(12, 13),
                                .border = Border{1, kBrandGreen.withOpacityFactor(0.3)}}),
      [symbol] {
        ui::Haptics::lightImpact();
        StockDetailRoute{.symbol = symbol}.push();
      },
      {.name = "trendline-open-stock"});
}

Gtk::Widget* sheetHeader(const DowRow& row, ui::ModalRef modal) {
  ui::Children names{
      ui::text(row.symbol(), AppTextStyle::text18Bold().textPrimary(), {.maxLines = 1})};
  std::string sub = row.companyName();
  // The separator is added only when a company name is already there, so a row with just a sector
  // shows it without a leading dot; with neither, the second line is left out altogether.
  if (!row.sector().empty()) sub += (sub.empty() ? "" : " \u00b7 ") + row.sector();
  if (!sub.empty()) {
    names.push_back(ui::text(sub, AppTextStyle::text12Regular().textSecondary(),
                             {.maxLines = 2, .wrap = true}));
  }
  Gtk::Widget* back =
      ui::tap(ui::box(ui::center(ui::icon("chevron-down", 18, AppColors::textPrimary())),
                      BoxStyle{.color = AppColors::card(),
                               .radius = Corners(10),
                               .border = Border{1, AppColors::border()},
                               .minWidth = 36,
                               .minHeight = 36}),
              [modal]() mutable {
                // The handler holds its own copy of the modal reference, and is mutable because a
                // lambda's copies are otherwise const and close() may change it.
                ui::Haptics::selectionClick();
                modal.close();
              },
              {.tooltip = "Close", .name = "trendline-sheet-close"});
  return ui::padding(ui::row({back, ui::gap(12), ui::expanded(ui::column(names)), ui::gap(8),
                              trendlineSignalBadge(row.kind())}),
                     Insets::only(4, 16, 12, 16));
}

}  // namespace

void showTrendlineDetailSheet(const ui::BuildContext& ctx, const DowRow& row) {
  // The builder captures the container and not `ctx`, which is only a reference and may be gone by
  // the time the sheet is built. The container itself must outlive the sheet.
  ProviderContainer* c = &ctx.container();
  ui::Haptics::lightImpact();
  ctx.overlay().showSheet(
      [c, row](ui::ModalRef) -> Gtk::Widget* {
        // A context made from the container alone is enough here, as the chart card uses it just
        // to watch its provider. Widgets that need the other three parts can't be built from it.
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        const Color signal = trendlineSignalColor(row.kind());
        return ui::padding(
            ui::column({trendlineChartCard(root, row, signal), ui::gap(10),
                        trendlineChartLegend(signal), ui::gap(18), trendGroupLabel("What happened"),
                        ui::gap(8), trendlineBlurb(row.kind()), ui::gap(10), statGrid(row),
                        ui::gap(18), trendGroupLabel("The trendline"), ui::gap(8), anchorPanel(row),
                        ui::gap(18), openStockButton(row.symbol())}),
            Insets::only(14, 16, 24, 16));
      },
      {.scrollControlled = true,
       .maxHeightFactor = 0.92,
       .color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       .header = [row](ui::ModalRef modal) -> Gtk::Widget* {
         return ui::column({sheetHeader(row, modal), ui::divider({.color = AppColors::border()})});
       },
       .followTheme = true});
}

}  // namespace veltaro
