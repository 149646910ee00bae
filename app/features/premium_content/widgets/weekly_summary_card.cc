/*
 * Builds the tappable weekly market card from one summary model. The direction of the index is
 * decided once, from its percentage, and that result picks the arrow, the text colour and the tint
 * of the index box, so they cannot disagree. The small text helpers format the change, and a
 * private helper makes the gainers and losers columns, which are joined in equal widths. Nothing
 * is stored: new figures need a new card, and a tap goes straight to the caller's callback.
 */
#include "app/features/premium_content/widgets/weekly_summary_card.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/features/premium_content/widgets/premium_pick_kit.h"
#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using premium_fields::fixed;
using premium_fields::signedFixed;

// The percentage alone decides; the change in points is not looked at. An unchanged week, 0,
// counts as up.
bool summaryTrendUp(const WeeklySummaryModel& s) {
  return s.nepseIndexChangePercent >= 0;  // not a number counts as down
}

std::string summaryPercentText(const WeeklySummaryModel& s) {
  return signedFixed(s.nepseIndexChangePercent, 2) + "%";
}

std::string summaryPointsText(const WeeklySummaryModel& s) {
  return signedFixed(s.nepseIndexChange, 2) + " pts";
}

namespace {

// Shows at most the first two stocks in the order given, so the caller's sorting decides which
// ones appear. An empty list leaves just the title. The colour comes from the gainers flag and not
// from the sign of each stock.
Gtk::Widget* moversColumn(const char* title, const std::vector<StockSummary>& stocks,
                          bool gainers) {
  ui::Children lines = {ui::text(title, AppTextStyle::text12SemiBold().textSecondary())};
  const Color tone = gainers ? AppColors::gain() : AppColors::loss();
  for (std::size_t i = 0; i < stocks.size() && i < 2; ++i) {
    const auto& s = stocks[i];
    lines.push_back(ui::row(
        {ui::expanded(
             ui::text(s.symbol, AppTextStyle::text12Medium().textPrimary(), {.maxLines = 1})),
         ui::text((gainers ? signedFixed(s.changePercent, 1) : fixed(s.changePercent, 1)) + "%",
                  AppTextStyle::text12SemiBold().color(tone))},
        {.spacing = 6}));
  }
  return ui::column(lines, {.spacing = 4});
}

}  // namespace

// The callback is taken by value and moved into the card at the end, so it outlives this call.
Gtk::Widget* weeklySummaryCard(const WeeklySummaryModel& s, std::function<void()> onTap) {
  const bool up = summaryTrendUp(s);
  const Color trend = up ? AppColors::gain() : AppColors::loss();
  ui::Children parts = {
      ui::row(
          {ui::icon("calendar-range", 18, kBrandGreen),
           ui::expanded(ui::text("Weekly NEPSE Summary",
                                 AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1})),
           ui::box(ui::text(s.weekRangeDisplay(), AppTextStyle::text11Medium().textSecondary()),
                   BoxStyle{.color = AppColors::container(),
                            .radius = 6,
                            .padding = Insets::symmetric(8, 3)})},
          {.spacing = 8}),
      ui::box(
          ui::row(
              {ui::expanded(ui::column(
                   {ui::text("NEPSE Index", AppTextStyle::text11Medium().textSecondary()),
                    ui::text(fixed(s.closingIndex, 2), AppTextStyle::text20Bold().textPrimary())},
                   {.spacing = 2})),
               ui::column({ui::row({ui::icon(up ? "trending-up" : "trending-down", 16, trend),
                                    ui::text(summaryPercentText(s),
                                             AppTextStyle::text14SemiBold().color(trend))},
                                   {.spacing = 4}),
                           ui::text(summaryPointsText(s), AppTextStyle::text12Medium().color(trend),
                                    {.align = ui::TextAlign::end})},
                          {.spacing = 2, .cross = ui::CrossAxis::end})}),
          BoxStyle{
              .color = trend.withOpacityFactor(0.1), .radius = 10, .padding = Insets::all(12)}),
      ui::row(
          {ui::expanded(ui::text("Weekly Turnover", AppTextStyle::text12Regular().textSecondary())),
           ui::text("Rs. " + formatTurnover(s.weeklyTurnover),
                    AppTextStyle::text12SemiBold().textPrimary())})};
  // One list with entries is enough to show both columns, so the other may stand as a bare title
  // beside it. The block is left out, with its spacing, only when both are empty.
  if (!s.topGainers.empty() || !s.topLosers.empty()) {
    parts.push_back(ui::named(premiumEqualColumns({moversColumn("Top Gainers", s.topGainers, true),
                                                   moversColumn("Top Losers", s.topLosers, false)},
                                                  16, ui::CrossAxis::start),
                              "weekly-movers"));
  }
  // Only a hint, with no handler of its own; the tap belongs to the whole card below.
  parts.push_back(
      ui::row({ui::text("Tap to view full analysis", AppTextStyle::text11Regular().textTertiary()),
               ui::icon("chevron-right", 14, AppColors::textTertiary())},
              {.spacing = 4, .main = ui::MainAxis::center}));
  return ui::card(ui::column(parts, {.spacing = 12}),
                  {.radius = 14,
                   .color = AppColors::card(),
                   .padding = Insets::all(16),
                   .shadows = {Shadow{Color::argb(0x14000000), 0, 2, 8, 0}},
                   .onTap = std::move(onTap)});
}

}  // namespace veltaro
