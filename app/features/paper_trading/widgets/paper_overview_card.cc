/*
 * Builds the wallet card from one PaperTradingSummary, or placeholder blocks while loading, inside
 * the same violet frame. Amounts become text during the call and the summary is not kept, so new
 * figures need a new card. Small helpers build the repeated columns and tiles, while signs and
 * colours are decided once in paperOverviewCard. The only thing kept for later is the
 * `onSetCapital` handler, held by its chip.
 */
#include "app/features/paper_trading/widgets/paper_overview_card.h"

#include <cmath>
#include <string>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/features/paper_trading/utils/order_ticket_rules.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"

namespace veltaro {

namespace {

// The card's accent: the chip, the frame and the background gradient all use it at different
// opacities.
constexpr Color kViolet = Color::hex(0x7C3AED);

// Each item expands, so the three columns share the row's width. The amount stays on one line and
// ends in an ellipsis if it is too long, which keeps the columns equally high.
Gtk::Widget* collateralItem(const std::string& label, const std::string& amount, Color color) {
  return ui::expanded(ui::column(
      {ui::text(label, AppTextStyle::text11Medium().textTertiary(),
                {.align = ui::TextAlign::center}),
       ui::gap(4),
       ui::text(
           amount, AppTextStyle::text14Bold().color(color),
           {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::center, .wrap = false})}));
}

// The line gets a fixed size of 1 by 30, so its height does not depend on the texts beside it.
Gtk::Widget* collateralDivider() {
  return ui::sized(
      ui::divider({.color = AppColors::border().withOpacityFactor(0.5), .vertical = true}), 1, 30);
}

// Expands like collateralItem, so the two tiles split their row; the amount is likewise held to
// one line.
Gtk::Widget* statItem(const std::string& label, const std::string& amount, const char* icon) {
  return ui::expanded(
      ui::box(ui::column({ui::row({ui::icon(icon, 14, AppColors::textTertiary()), ui::gap(6),
                                   ui::text(label, AppTextStyle::text11Medium().textTertiary())}),
                          ui::gap(4),
                          ui::text(amount, AppTextStyle::text15Bold().textPrimary(),
                                   {.maxLines = 1, .ellipsis = true, .wrap = false})}),
              BoxStyle{.color = AppColors::card(), .radius = 10, .padding = Insets::all(12)}));
}

Gtk::Widget* placeholder(int width, int height) {
  return ui::sized(ui::box(ui::gap(0), BoxStyle{.color = AppColors::card(), .radius = 8}), width,
                   height);
}

// Echoes the loaded card in outline: a short title, a large figure and two tiles side by side. The
// tiles pass -1 as width because ui::expanded shares out the row's width between them.
Gtk::Widget* loadingState() {
  return ui::column({placeholder(120, 14), ui::gap(12), placeholder(200, 30), ui::gap(16),
                     ui::row({ui::expanded(placeholder(-1, 56)), ui::gap(12),
                              ui::expanded(placeholder(-1, 56))})});
}

}  // namespace

Gtk::Widget* paperOverviewCard(const PaperTradingSummary& summary,
                               std::function<void()> onSetCapital, bool isLoading) {
  // The minus comes after the prefix: -2501 gives "Rs. -2,501". A caller that wants a plus puts it
  // in front, as in "+Rs. 2,501".
  auto full = [](double v) { return "Rs. " + indianWhole(v); };
  // Used where two or three amounts share a row; the wallet balance, the total profit and the
  // day's gain are written in full.
  auto shortForm = [](double v) { return "Rs. " + paperShortMoney(v); };
  Gtk::Widget* content = nullptr;
  // While loading the summary is not read at all, so a default one will do, and the "Set Capital"
  // chip is absent even with a handler.
  if (isLoading) {
    content = loadingState();
  } else {
    // This flag sets the colour, the icon and the plus of both the amount and the percentage. The
    // percentage's plus therefore follows `totalPnL`, not its own value; for a loss the minus
    // comes from the formatted numbers.
    const bool profit = summary.totalPnL >= 0;  // NaN counts as a loss
    const Color pnl = profit ? AppColors::gain() : AppColors::loss();
    // Without a handler there is no chip, so it cannot appear with nothing to run.
    Gtk::Widget* chip =
        onSetCapital
            ? ui::tap(ui::box(ui::row({ui::icon("settings", 12, kViolet), ui::gap(4),
                                       ui::text("Set Capital",
                                                AppTextStyle::text11SemiBold().color(kViolet))}),
                              BoxStyle{.color = kViolet.withOpacityFactor(0.2),
                                       .radius = 8,
                                       .padding = Insets::symmetric(10, 4)}),
                      onSetCapital, {.name = "overview-set-capital"})
            : nullptr;
    // Only a gain of exactly 0 hides the row: 0.3 still shows, as "+Rs. 0". NaN is shown too, in
    // the loss colour and without a plus, since NaN >= 0 is false.
    const bool todayShown = summary.todaysGain != 0 || std::isnan(summary.todaysGain);
    const bool todayUp = summary.todaysGain >= 0;
    // "Utilized" and "Invested" both read `utilizedCollateral`, so they show the same amount; a
    // change to one usually concerns the other. The gap above today's gain depends on the same
    // flag as its row, so no blank space is left when the row is hidden.
    content = ui::column(
        {ui::row(
             {ui::expanded(ui::text("COLLATERAL", AppTextStyle::text11SemiBold().textSecondary())),
              chip}),
         ui::gap(12),
         ui::row(
             {collateralItem("Total", shortForm(summary.totalCollateral), AppColors::textPrimary()),
              collateralDivider(),
              collateralItem("Utilized", shortForm(summary.utilizedCollateral), kAmberTone),
              collateralDivider(),
              collateralItem("Available", shortForm(summary.availableCollateral),
                             AppColors::gain())}),
         ui::gap(14), ui::divider({.color = AppColors::border().withOpacityFactor(0.5)}),
         ui::gap(14), ui::text("WALLET BALANCE", AppTextStyle::text11SemiBold().textSecondary()),
         ui::gap(4),
         ui::text(full(summary.walletBalance), AppTextStyle::text28Bold().textPrimary()),
         ui::gap(14),
         ui::row({statItem("Invested", shortForm(summary.utilizedCollateral), "briefcase"),
                  ui::gap(12), statItem("Worth", shortForm(summary.currentWorth), "chart-pie")}),
         ui::gap(12),
         ui::box(
             ui::row(
                 {ui::icon(profit ? "trending-up" : "trending-down", 16, pnl), ui::gap(6),
                  ui::expanded(ui::text("Total P&L", AppTextStyle::text12Medium().textSecondary())),
                  ui::text(std::string(profit ? "+" : "") + full(summary.totalPnL),
                           AppTextStyle::text14Bold().color(pnl)),
                  ui::gap(8),
                  ui::box(ui::text(std::string(profit ? "+" : "") +
                                       fixedDecimals(summary.pnLPercentage, 1) + "%",
                                   AppTextStyle::text11Bold().color(pnl)),
                          BoxStyle{.color = pnl.withOpacityFactor(0.2),
                                   .radius = 6,
                                   .padding = Insets::symmetric(8, 3)})}),
             BoxStyle{
                 .color = pnl.withOpacityFactor(0.1), .radius = 10, .padding = Insets::all(12)}),
         todayShown ? ui::gap(10) : nullptr,
         todayShown
             ? ui::center(ui::row(
                   {ui::text("Today's Gain: ", AppTextStyle::text12Regular().textSecondary()),
                    ui::text(std::string(todayUp ? "+" : "") + full(summary.todaysGain),
                             AppTextStyle::text12Bold().color(todayUp ? AppColors::gain()
                                                                      : AppColors::loss()))}))
             : nullptr});
  }
  // The frame is applied after the branch, so the loading and loaded states share the same border,
  // padding and gradient.
  return ui::card(content,
                  {.radius = 16,
                   .padding = Insets::all(16),
                   .border = Border{1, kViolet.withOpacityFactor(0.3)},
                   .gradient = Gradient{
                       {kViolet.withOpacityFactor(0.15), kViolet.withOpacityFactor(0.05)}, 135}});
}

}  // namespace veltaro
