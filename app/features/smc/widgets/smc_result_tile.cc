/*
 * Draws one scan row as a tappable phone card: icon, names and badge on the left, price and change
 * on the right, and the concept's figures below. The bucket sets the colour of the icon and badge,
 * while the change is coloured by its own sign, so the two may differ on one card.
 */
#include "app/features/smc/widgets/smc_result_tile.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/features/smc/models/smc_views.h"
#include "app/features/smc/utils/smc_format.h"
#include "app/features/smc/widgets/smc_common.h"

namespace veltaro {

Color smcBucketColor(const SmcRow& row) {
  // The sheet header uses this too, so a stock keeps its colour from the list to its detail sheet.
  return smcToneColor(smcRowTone(row));
}

namespace {

std::string bucketIcon(const SmcRow& row) {
  if (row.pointsUp()) return "trending-up";
  if (row.pointsDown()) return "trending-down";
  // A row that points neither way gets a neutral mark.
  return "activity";
}

}  // namespace

Gtk::Widget* SmcResultTile::build() const {
  const Color color = smcBucketColor(row);
  // The sector fills the second line when the company name is empty.
  const std::string second = row.companyName().empty() ? row.sector() : row.companyName();
  const double change = row.changePct();
  Gtk::Widget* iconTile =
      ui::named(ui::box(ui::center(ui::icon(bucketIcon(row), scaledPx(18), color)),
                        BoxStyle{.color = color.withOpacityFactor(0.14),
                                 .radius = Corners(scaled(10)),
                                 .minWidth = scaled(38),
                                 .minHeight = scaled(38)}),
                "smc-tile-icon");
  Gtk::Widget* badge = ui::box(
      ui::text(smcBucketLabel(row), AppTextStyle::text10Bold().color(color), {.maxLines = 1}),
      BoxStyle{.color = color.withOpacityFactor(0.13),
               .radius = 999,
               .padding = Insets::symmetric(scaled(7), scaled(2)),
               .border = Border{1, color.withOpacityFactor(0.35)}});
  // The name column takes the width left over by the icon and the price, and its texts are held to
  // one line so that cards keep an even height.
  Gtk::Widget* name = ui::expanded(ui::column(
      {ui::row(
           {ui::text(row.symbol(), AppTextStyle::text14SemiBold().color(AppColors::textPrimary()),
                     {.maxLines = 1}),
            badge},
           {.spacing = scaledPx(6)}),
       ui::text(second, AppTextStyle::text12Regular().color(AppColors::textSecondary()),
                {.maxLines = 1, .wrap = false})},
      {.spacing = scaledPx(3)}));
  Gtk::Widget* price = ui::column(
      {ui::text(smcFmt(row.ltp()), AppTextStyle::text14SemiBold().color(AppColors::textPrimary()),
                {.align = ui::TextAlign::end}),
       ui::text(smcSignedPct(change),
                AppTextStyle::text12SemiBold().color(smcToneColor(smcChangeTone(change))),
                {.align = ui::TextAlign::end})},
      {.spacing = scaledPx(3), .cross = ui::CrossAxis::end});
  Gtk::Widget* body = ui::column({ui::row({iconTile, name, price}, {.spacing = scaledPx(10)}),
                                  ui::gap(scaledPx(12)), smcStatStrip(smcTileStats(row))});
  // The handler gets its own copy, because the tile may be a temporary that is gone by the time of
  // the tap.
  auto fn = onTap;
  return ui::tap(SmcPanel{.child = body}.build(),
                 [fn] {
                   // An unset handler makes the tap do nothing; calling an empty std::function
                   // would throw.
                   if (fn) fn();
                 },
                 {.name = "smc-tile-" + row.symbol()});
}

}  // namespace veltaro
