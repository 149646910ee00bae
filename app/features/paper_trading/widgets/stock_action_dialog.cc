/*
 * Builds the modal for one paper holding and turns whatever closes it into a single optional
 * choice. `show` hands the overlay a builder and an onClosed callback. The builder lays out the
 * header, price card, units strip and tiles from captured copies, so it does not need the caller's
 * holding once `show` has returned. A tile closes the modal with its StockAction inside a
 * std::any, and onClosed unwraps that and calls `done`.
 */
#include "app/features/paper_trading/widgets/stock_action_dialog.h"

#include <any>
#include <string>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/wrap_box.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);
constexpr Color kViolet = Color::hex(0x7C3AED);

Gtk::Widget* actionButton(Color color, const char* icon, const std::string& label,
                          std::function<void()> onTap, const std::string& name) {
  // One colour drives the whole tile: full strength for icon and label, a tenth of its opacity for
  // the fill and three tenths for the border. A new tile therefore needs just one colour to stay
  // consistent.
  return ui::tap(ui::box(ui::column({ui::center(ui::icon(icon, 22, color)), ui::gap(6),
                                     ui::text(label, AppTextStyle::text13SemiBold().color(color),
                                              {.align = ui::TextAlign::center})}),
                         BoxStyle{.color = color.withOpacityFactor(0.1),
                                  .radius = 12,
                                  .padding = Insets::symmetric(12, 14),
                                  .border = Border{1, color.withOpacityFactor(0.3)}}),
                 std::move(onTap), {.name = name});
}

}  // namespace

void StockActionDialog::show(ui::BuildContext& ctx, const PortfolioItem& holding, bool isMarketOpen,
                             std::function<void(std::optional<StockAction>)> done) {
  ui::DialogOptions options;
  options.maxWidth = 380;
  options.followTheme = true;
  // The pointer form of any_cast gives null for an empty or differently typed value, where the
  // reference form would throw. A close without a choice therefore ends in `done(std::nullopt)`.
  options.onClosed = [done](std::any result) {
    // Returning here keeps `done` from running a second time with no choice.
    if (const StockAction* action = std::any_cast<StockAction>(&result)) return done(*action);
    done(std::nullopt);
  };
  ctx.overlay().showDialog(
      [holding, isMarketOpen](ui::ModalRef ref) -> Gtk::Widget* {
        // An unchanged price counts as rising, so a change of 0 gets the gain colour, the upward
        // icon and a "+" before the percentage. A negative percentage brings its own minus sign,
        // which is why the other case adds nothing.
        const bool rising = holding.change >= 0;
        const Color move = rising ? AppColors::gain() : AppColors::loss();
        // Without the "?" a holding with an empty symbol would show a blank badge.
        const std::string initial = holding.symbol.empty() ? "?" : holding.symbol.substr(0, 1);
        // Makes one tap handler per action. `ref` and `action` are captured by value because the
        // tap comes after this builder has returned and its locals are gone.
        auto choose = [ref](StockAction action) {
          return [ref, action] {
            ui::Haptics::lightImpact();
            ref.close(std::any(action));
          };
        };
        // The expanded column takes the width left beside the 48 by 48 badge, and the name is held
        // to one line with an ellipsis, so a long company name is cut short and does not add
        // lines.
        Gtk::Widget* header = ui::row(
            {ui::sized(
                 ui::box(ui::center(ui::text(initial, AppTextStyle::text18Bold().color(kGreen))),
                         BoxStyle{.color = kGreen.withOpacityFactor(0.12), .radius = 12}),
                 48, 48),
             ui::gap(12),
             ui::expanded(
                 ui::column({ui::text(holding.symbol, AppTextStyle::text18Bold().textPrimary()),
                             ui::text(holding.name, AppTextStyle::text12Regular().textSecondary(),
                                      {.maxLines = 1, .ellipsis = true, .wrap = false})}))});
        Gtk::Widget* price = ui::card(
            ui::row({ui::expanded(
                         ui::column({ui::text("LTP", AppTextStyle::text11Medium().textTertiary()),
                                     ui::text("Rs. " + indianWhole(holding.lastTradedPrice),
                                              AppTextStyle::text22Bold().textPrimary())})),
                     ui::box(ui::row({ui::icon(rising ? "trending-up" : "trending-down", 14, move),
                                      ui::gap(4),
                                      ui::text((rising ? "+" : "") +
                                                   fixedDecimals(holding.changePercentage, 2) + "%",
                                               AppTextStyle::text13SemiBold().color(move))}),
                             BoxStyle{.color = move.withOpacityFactor(0.12),
                                      .radius = 8,
                                      .padding = Insets::symmetric(10, 6)})}),
            {.radius = 12, .color = AppColors::card(), .padding = Insets::all(14)});
        // Zero decimals are asked for, so a fractional holding appears here as a whole number of
        // units.
        Gtk::Widget* units =
            ui::box(ui::row({ui::expanded(ui::text("Your Holdings",
                                                   AppTextStyle::text13Medium().textSecondary())),
                             ui::text(fixedDecimals(holding.currentUnits, 0) + " units",
                                      AppTextStyle::text14Bold().color(kViolet))}),
                    BoxStyle{.color = kViolet.withOpacityFactor(0.08),
                             .radius = 10,
                             .padding = Insets::symmetric(14, 10)});
        // Just one trade tile is built, from the captured market state. If the market opens or
        // closes while the dialog is up, the tile stays as it was.
        Gtk::Widget* trade = isMarketOpen ? actionButton(AppColors::loss(), "trending-down", "Sell",
                                                         choose(StockAction::sell), "action-sell")
                                          : actionButton(AppColors::gain(), "shopping-cart", "Buy",
                                                         choose(StockAction::buy), "action-buy");
        // Two tiles sharing the dialog's width equally, however wide the window lets it be.
        auto* actions = Gtk::make_managed<ui::ShareRow>(std::vector<int>{1, 1}, 12);
        actions->append(*actionButton(AppColors::info(), "chart-line", "View Detail",
                                      choose(StockAction::viewDetail), "action-detail"));
        actions->append(*trade);
        // The row is created directly with make_managed and not through a ui helper, so it is
        // shown explicitly here. The container that takes it in owns it.
        actions->show();
        // Closing with no value is what onClosed reads as no choice.
        Gtk::Widget* cancel = ui::tap(
            ui::padding(
                ui::center(ui::text("Cancel", AppTextStyle::text14Medium().textSecondary())),
                Insets::symmetric(0, 10)),
            [ref] { ref.close(); }, {.name = "action-cancel"});
        return ui::padding(ui::column({header, ui::gap(16), price, ui::gap(12), units, ui::gap(16),
                                       actions, ui::gap(8), cancel}),
                           Insets::all(20));
      },
      options);
}

}  // namespace veltaro
